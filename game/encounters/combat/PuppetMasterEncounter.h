#pragma once
// The puppet master, encounter kind 8: the roaming monster that seizes ships.
// In battle its ship (PuppetMaster) comes in through the reserves; every
// enemy ship its "PuppetMasterBeam" strikes, while the non-player side has
// the command to hold it, is frozen for 4 seconds and then fights for the
// non-player side as a puppet. After the first minute a nearly spent command
// capacity (below a destroyer's 2) sends the master and its puppets away.
// The encounter is resolved (1) once the master is gone; while it lives the
// outcome is 2 once it has begun to leave, else 0.
//
// At the end of combat the strategy side asks the battle for the ships the
// master holds (GetControlledShips: the strategy ids of the living puppets in
// the order they turned) and lists them in the kind's result record, which
// answers IPuppetMasterReport; the puppet master's script hands them over.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <vector>

class Actor;
class GameCombatSim;
class PuppetMaster;
class ShipBase;

class PuppetMasterEncounter : public CombatEncounterBase {
public:
    static constexpr float kThinkPeriod = 1.0f;
    static constexpr float kConversionDelay = 4.0f;
    static constexpr float kPauseSeconds = 5.0f;
    static constexpr float kWithdrawalTime = 60.0f;
    static constexpr int32_t kWithdrawalCapacity = 2;
    static constexpr float kRetargetGain = 20.0f;
    static constexpr const char* kBeamWeapon = "PuppetMasterBeam";

    // A ship the beam took, turning at its time.
    struct Conversion {
        NetworkObjectRef m_Ship;
        int32_t m_Cost = 0;
        float m_Time = 0.0f;
    };

    PuppetMasterEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Builds the master from the first entry (or the kind's section), sends it
    // in through the reserves; its beam never takes the planet.
    void HandlePostInit() override;
    // Every second: conversions, withdrawal, the beam's aim.
    void Think() override;
    void FillResult(EncounterResult& result) override;
    // A strike of the master's beam on a ship the side can hold starts its conversion.
    void OnWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo& info) override;
    bool GetControlledShips(std::vector<int32_t>& out) const override;
    // The kind's record, which takes the held ships at the end of combat.
    std::unique_ptr<EncounterResult> MakeResultRecord() const override;

    // The live master, or null.
    PuppetMaster* GetMaster() const;
    const std::vector<Conversion>& GetPending() const { return m_Pending; }
    // The living puppets, in the order they turned.
    std::vector<ShipBase*> GetPuppets() const;
    Actor* GetBeamTarget() const;
    bool HasWithdrawn() const { return m_bWithdrawn; }

    // The command costs of the pending conversions.
    int32_t PendingConversionCost() const;
    // The non-player side's command limit less what it fields.
    int32_t FreeCommandCapacity() const;
    // Not the side's own, and the free capacity less the pending costs
    // covers the ship's cost, and no deployed gate.
    bool CanControlShip(const ShipBase& ship) const;
    // Higher is better: minus the distance (at least 0.01) for a ship, a
    // tiny negative for a populated planet, -FLT_MAX for none or an
    // unpopulated planet.
    static float BeamTargetScore(const Vec3& position, Actor* entity);
    // The best-scoring ship not allied to the side (the later on ties), else
    // the populated planet when it is not allied; null for none.
    Actor* PickBeamTarget(const Vec3& position) const;

    static ClassDesc s_ClassDesc;

private:
    bool IsPending(const ShipBase& ship) const;
    void DropDeadPuppets();

    NetworkObjectRef m_Master;
    std::vector<Conversion> m_Pending;
    std::vector<NetworkObjectRef> m_Puppets;
    NetworkObjectRef m_BeamTarget;
    bool m_bWithdrawn = false;
};

// The battle's encounter of kind 8 when it is a puppet master encounter, else null.
PuppetMasterEncounter* GetPuppetMasterEncounter(const GameCombatSim* battle);

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkPuppetMasterEncounter();
