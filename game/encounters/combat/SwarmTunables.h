#pragma once
// The tunable constants of Data/encounters.txt that the swarm's battle side
// reads: the hive's arrival, launches and carried swarmers. A key the file
// lacks leaves 0. The savings bonuses, which the automatic resolution shares,
// live with the strategy model's encounter rewards.
#include <cstdint>

extern float g_SwarmEncounterThinkPeriod; // SWARM_ENCOUNTER_THINK_PERIOD
extern float g_SwarmHiveArriveAtRange;    // SWARM_HIVE_ARRIVE_AT_RANGE
extern float g_SwarmSwarmerLaunchRange;   // SWARM_SWARMER_LAUNCH_RANGE
extern int32_t g_SwarmNumSwarmers;        // SWARM_NUM_SWARMERS
extern float g_SwarmLaunchPeriod;         // SWARM_LAUNCH_PERIOD
extern int32_t g_SwarmLaunchCount;        // SWARM_LAUNCH_COUNT
// Registered for the data file's sake; the battle reads neither.
extern float g_SwarmAsteroidFieldRadius; // SWARM_ASTEROID_FIELD_RADIUS
extern int32_t g_SwarmAsteroidCount;     // SWARM_ASTEROID_COUNT

// Registers the constants above (RegisterEncounterCombatTunables calls it).
void RegisterSwarmTunables();
