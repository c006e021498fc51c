#pragma once
// The swarm, encounter kind 3: an infested system's hive, a carrier fixed at
// the arrival point that keeps launching swarmers, or the hive's mother
// larva, which only runs. The strategy side's combat data says which (0
// hive, 1 larva, anything else nothing). A dying hive may leave a larva
// behind (SwarmHive). The result tells the strategy side the stage the
// system's swarm is left in (0 hive, 1 larva, -1 none) and, for a larva that
// escaped a hive battle, its section health; the swarm is resolved, with a
// savings bonus for its enemies, when neither hive nor larva survives.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

class ShipBase;
class SwarmHive;
class SwarmLarva;

class SwarmEncounter : public CombatEncounterBase {
public:
    SwarmEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Think() override;
    void HandlePostInit() override;
    void FillResult(EncounterResult& result) override;

    // The live hive and larva, or null.
    SwarmHive* GetHive() const;
    SwarmLarva* GetLarva() const;
    void SetLarva(ShipBase* larva);
    // 0 while the hive lives, 1 when only the larva does, -1 when both are gone.
    int32_t GetStageOutcome() const;

    static ClassDesc s_ClassDesc;

private:
    // The combat data value; 0 without combat data.
    int32_t GetStage() const;

    NetworkObjectRef m_Hive;
    NetworkObjectRef m_Larva;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkSwarmEncounter();
