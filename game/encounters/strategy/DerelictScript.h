#pragma once
// The derelicts' script, encounter kind 4: a drifting wreck of the non-player
// side guards each Derelict system, one of the five wreck designs drawn for
// each. Destroying or disarming the wreck (its battle entity,
// DerelictEncounter, reports the kind resolved) clears the system.
#include "game/encounters/strategy/SystemEncounterScript.h"

class DerelictScript : public DesignListEncounterScript {
public:
    DerelictScript();

    // One design per wreck section, "_Wreckage_A" to "_Wreckage_E" in order.
    void CreateDesigns(StrategyPlayer* npc) override;
};
