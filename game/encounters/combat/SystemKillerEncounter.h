#pragma once
// The system killer, encounter kind 7: the roaming monster that destroys the
// systems it stops in. In battle its one huge ship (SystemKiller) comes in
// through the reserves, takes a stand-off point before the planet and, once
// the fixed 240-second battle has the beam's volley and 4 seconds left, burns
// the planet with its "SysKillerBeam" bank. The beam ends 1 second before the
// time limit, the view fades to white 1 second before that, and the
// encounter's condition then ends the battle as the defenders' defeat.
// Destroying the ship at any time resolves the encounter (1); while it lives
// the outcome is 2 with a planet, 0 without.
//
// The camera shake and the fade touch only this machine's view; nothing of
// the battle's state hangs on them.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/EliminationCondition.h"

#include <memory>
#include <string>

class GameCombatSim;
class SystemKiller;
class WeaponBank;

// The battle's end while a system killer is in it.
class SystemKillerCondition final : public BattleCondition {
public:
    explicit SystemKillerCondition(GameCombatSim& battle) : m_Battle(battle), m_Elimination(battle) {}
    ~SystemKillerCondition() = default;

    // 0 no system killer encounter (or its ship still lives, the beam not
    // done); 1 the ship is gone; 2 the planet is lost and the non-player
    // side won by elimination; 3 the beam has run its course.
    int32_t GetState();
    // 1 (met) for states 1 and 2, 3 (met and final) for 3, 0 otherwise.
    uint32_t Evaluate() override;
    // COMBAT_VICTORY, the elimination's text, COMBAT_DEFEAT by state; empty otherwise.
    std::string Describe() override;

private:
    GameCombatSim& m_Battle;
    EliminationCondition m_Elimination;
};

class SystemKillerEncounter : public CombatEncounterBase {
public:
    static constexpr float kTimeLimit = 240.0f;
    static constexpr float kThinkPeriod = 3.0f;
    static constexpr float kStandOff = 1000.0f;
    static constexpr float kInPlace = 5.0f;
    static constexpr float kBeamLead = 4.0f;
    static constexpr float kBeamEndLead = 1.0f;
    static constexpr float kFadeLead = 1.0f;
    static constexpr float kFadeSeconds = 5.0f;
    static constexpr float kMaxShake = 0.1f;
    static constexpr const char* kBeamWeapon = "SysKillerBeam";

    SystemKillerEncounter();
    ~SystemKillerEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Fixes the time limit, builds the ship from the first entry (or the
    // kind's section), takes its beam bank in hand and adds the condition.
    void HandlePostInit() override;
    // Every 3 s: the stand-off order, the beam's trigger, the shake and fade.
    void Think() override;
    void FillResult(EncounterResult& result) override;

    // The live ship, or null.
    SystemKiller* GetShip() const;
    WeaponBank* GetBeam() const { return m_pBeam; }
    bool IsFiring() const { return m_bFiring; }
    bool HasFlashed() const { return m_bFlashed; }
    float GetBeamStart() const { return m_BeamStart; }
    float GetBeamEnd() const { return m_BeamEnd; }
    // The battle time the beam fires at: 0 without a time limit, else the
    // limit less the beam's volley and 4 seconds.
    float GetTriggerTime() const;
    // The shake this machine's camera was last given.
    float GetShake() const { return m_Shake; }
    // Where the ship waits: D = its radius + the planet's + 1000 from the
    // planet's centre toward the ship; false without a ship or planet.
    bool GetStandOffPoint(Vec3& point, Quat& orientation) const;

    static ClassDesc s_ClassDesc;

private:
    std::unique_ptr<SystemKillerCondition> m_pCondition;
    NetworkObjectRef m_Ship;
    WeaponBank* m_pBeam = nullptr;
    bool m_bFiring = false;
    bool m_bFlashed = false;
    float m_BeamStart = 0.0f;
    float m_BeamEnd = 0.0f;
    float m_Shake = 0.0f;
};

// The battle's system killer encounter, or null.
SystemKillerEncounter* GetSystemKillerEncounter(const GameCombatSim* battle);

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkSystemKillerEncounter();
