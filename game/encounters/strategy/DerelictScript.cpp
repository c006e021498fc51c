/*
 * Adds five wreck designs through AddMissionDesign, one per section name, in the fixed order of
 * the list.
 */
#include "game/encounters/strategy/DerelictScript.h"

#include "game/strategy/model/EncounterKinds.h"

DerelictScript::DerelictScript() : DesignListEncounterScript(ENCOUNTER_DERELICT)
{
}

void DerelictScript::CreateDesigns(StrategyPlayer* npc)
{
    for (const char* section : {"_Wreckage_A", "_Wreckage_B", "_Wreckage_C", "_Wreckage_D", "_Wreckage_E"})
        AddMissionDesign(npc, section);
}
