/*
 * Holds two battle constants and ties each to its key in the encounters file.
 */
#include "game/strategy/model/EncounterBattleTunables.h"

#include "engine/core/GlobalConsts.h"

// Every constant starts at 0, the value a file without the key leaves.
float g_EncounterStartPointSeparation = 0.0f;
float g_AsteroidMonitorStartRangeOwned = 0.0f;

namespace {

// The floats above are constant-initialised, so they already hold 0 when these entries are
// constructed with their addresses.
GlobalConstEntry s_StartPointSeparation(&g_EncounterStartPointSeparation, "ENCOUNTER_STARTPOINT_SEPARATION",
                                        ParseConstFloat, "Data/encounters.txt");
GlobalConstEntry s_MonitorStartRange(&g_AsteroidMonitorStartRangeOwned, "ASTEROIDMONITOR_START_RANGE_OWNED",
                                     ParseConstFloat, "Data/encounters.txt");

} // namespace

void RegisterEncounterBattleTunablesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
