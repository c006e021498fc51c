/*
 * Ties eight global numbers to named keys of one data file: each static entry holds a variable's
 * address, its key and the parser for its type. RegisterSwarmTunables then hands the entries over
 * for registration, so the numbers stay 0 until the file has been read.
 */
#include "game/encounters/combat/SwarmTunables.h"

#include "engine/core/GlobalConsts.h"

// A constant initialiser takes effect before the entries below are constructed, whatever the link
// order, so it cannot wipe out a value set later.
float g_SwarmEncounterThinkPeriod = 0.0f;
float g_SwarmHiveArriveAtRange = 0.0f;
float g_SwarmSwarmerLaunchRange = 0.0f;
int32_t g_SwarmNumSwarmers = 0;
float g_SwarmLaunchPeriod = 0.0f;
int32_t g_SwarmLaunchCount = 0;
float g_SwarmAsteroidFieldRadius = 0.0f;
int32_t g_SwarmAsteroidCount = 0;

namespace {

const char kTunablesFile[] = "Data/encounters.txt";

// The parser must match the variable's type, ParseConstFloat for float and ParseConstInt for
// int32_t, since the entry is given both separately.
GlobalConstEntry s_Think(&g_SwarmEncounterThinkPeriod, "SWARM_ENCOUNTER_THINK_PERIOD", ParseConstFloat,
                         kTunablesFile);
GlobalConstEntry s_Arrive(&g_SwarmHiveArriveAtRange, "SWARM_HIVE_ARRIVE_AT_RANGE", ParseConstFloat,
                          kTunablesFile);
GlobalConstEntry s_LaunchRange(&g_SwarmSwarmerLaunchRange, "SWARM_SWARMER_LAUNCH_RANGE", ParseConstFloat,
                               kTunablesFile);
GlobalConstEntry s_Swarmers(&g_SwarmNumSwarmers, "SWARM_NUM_SWARMERS", ParseConstInt, kTunablesFile);
GlobalConstEntry s_Period(&g_SwarmLaunchPeriod, "SWARM_LAUNCH_PERIOD", ParseConstFloat, kTunablesFile);
GlobalConstEntry s_Count(&g_SwarmLaunchCount, "SWARM_LAUNCH_COUNT", ParseConstInt, kTunablesFile);
GlobalConstEntry s_FieldRadius(&g_SwarmAsteroidFieldRadius, "SWARM_ASTEROID_FIELD_RADIUS", ParseConstFloat,
                               kTunablesFile);
GlobalConstEntry s_AsteroidCount(&g_SwarmAsteroidCount, "SWARM_ASTEROID_COUNT", ParseConstInt, kTunablesFile);

} // namespace

void RegisterSwarmTunables()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
