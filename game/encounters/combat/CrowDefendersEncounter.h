#pragma once
// The crow defenders, encounter kind 16: the cloaked ships that the "crowdefs"
// script sends against a fleet intruding on the crows' region. They come from
// the encounter's launch entries and fight as ordinary ships that never
// retreat. The encounter reports 2 when the intruders have no ships left, 1
// when no defender is left and 0 otherwise.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <vector>

class CrowDefendersEncounter : public CombatEncounterBase {
public:
    CrowDefendersEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    void FillResult(EncounterResult& result) override;

    const std::vector<NetworkObjectRef>& GetDefenders() const { return m_Defenders; }

    static ClassDesc s_ClassDesc;

private:
    std::vector<NetworkObjectRef> m_Defenders;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkCrowDefendersEncounter();
