#pragma once
// The swarm queen, encounter kind 10: the brood's travelling carrier, met in
// flight. The queen comes in through the battle's reserves with one swarmer
// per "Swarmer" runway frame and one drone per "Drone" frame of its model;
// the first time the local player has it in sight the battle announces it
// (on that machine only: nothing of the battle's state hangs on it).
// The encounter is resolved, with a savings bonus for the queen's enemies,
// once the queen is gone.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

class SwarmQueen;

class SwarmQueenEncounter : public CombatEncounterBase {
public:
    static constexpr float kRunwayLength = 100.0f;
    static constexpr float kTurretHealth = 2400.0f;
    // How often it looks whether the local player has the queen in sight.
    static constexpr float kAnnouncePeriod = 0.25f;

    SwarmQueenEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    // Announces the queen the first time the local player sees her; thinks
    // on the same schedule on every machine while she lives.
    void Think() override;
    void FillResult(EncounterResult& result) override;

    // The live queen, or null.
    SwarmQueen* GetQueen() const;
    bool IsAnnounced() const { return m_bAnnounced; }

    static ClassDesc s_ClassDesc;

private:
    NetworkObjectRef m_Queen;
    bool m_bAnnounced = false;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkSwarmQueenEncounter();
