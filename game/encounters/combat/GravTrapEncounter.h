#pragma once
// The gravity trap, encounter kind 13, sprung by the "traps" script on a ship
// that mines or refines in a trapped system. The fleet finds itself in an
// asteroid ring around player 0's reserve point, with the planet moved far
// away and untargetable; ten seconds in, the trap springs: every ship is
// braked to 0.6 of its velocity each frame and the rocks are dragged towards
// the centre. The battle lasts exactly 120 seconds and is never resolved.
#include "engine/core/Math.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <memory>
#include <string>

class GameCombatSim;
class GravTrapEncounter;

// True when no player of the battle has an asset left other than, possibly,
// the planet it owns.
bool AllPlayersSpent(const GameCombatSim& battle);

// Met (5) when every player is spent, with COMBAT_DEFEAT; else not met (4),
// with COMBAT_VICTORY.
class GravTrapCondition final : public BattleCondition {
public:
    explicit GravTrapCondition(GravTrapEncounter& encounter) : m_Encounter(encounter) {}
    uint32_t Evaluate() override;
    std::string Describe() override;

private:
    GravTrapEncounter& m_Encounter;
};

class GravTrapEncounter : public CombatEncounterBase {
public:
    static constexpr float kTimeLimit = 120.0f;
    static constexpr float kSpringDelay = 10.0f;
    static constexpr float kRingInner = 2000.0f;
    static constexpr float kRingOuter = 9000.0f;
    static constexpr int32_t kAsteroidCount = 200;
    static constexpr float kShipBrake = 0.6f;
    static constexpr float kMaxPull = 9.0f;
    static constexpr float kPullRange = 10000.0f;

    GravTrapEncounter();
    // Takes its condition off the battle's end condition.
    ~GravTrapEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    void Update() override;
    void FillResult(EncounterResult& result) override;

    // The pull in units per second squared on a rock at that distance from
    // the centre: 9 at the centre falling to none at 10000.
    static float PullAt(float distance);
    static Vec3 PlanetPlace() { return Vec3(10000.0f, 10000.0f, 0.0f); }

    const Vec3& GetCentre() const { return m_Centre; }
    float GetSpringTime() const { return m_SpringTime; }
    bool IsSprung() const { return m_bSprung; }
    GravTrapCondition* GetCondition() const { return m_pCondition.get(); }

    static ClassDesc s_ClassDesc;

private:
    GameCombatSim* Battle() const;
    void Spring(GameCombatSim& battle);

    std::unique_ptr<GravTrapCondition> m_pCondition;
    Vec3 m_Centre;
    float m_SpringTime = 0.0f;
    bool m_bSprung = false;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkGravTrapEncounter();
