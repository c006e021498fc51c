#pragma once
// The tunable constants of Data/encounters.txt that the encounters' rules and
// the automatic resolution read: meteor numbers and their rewards, the Von
// Neumann machines' children and harvest, the berserker's sterilizer, pirate
// numbers and bounty, and the bonuses paid for locust nests, swarms, swarm
// queens and derelicts. A key the file lacks leaves 0.
#include <cstdint>

extern int32_t g_BlasteroidsHitPlanetResBonus;       // BLASTEROIDS_HIT_PLANET_RESBONUS
extern int32_t g_BlasteroidsDestroyedPlanetResBonus; // BLASTEROIDS_DESTROYED_PLANET_RESBONUS
extern int32_t g_BlasteroidsPerShip;                 // BLASTEROIDS_PER_SHIP
extern int32_t g_BlasteroidsMin;                     // BLASTEROIDS_MIN
extern int32_t g_VNeumannNumShipsPerChild;           // VNEUMANN_NUM_SHIPS_PER_CHILD
extern int32_t g_VNeumannNumSatsPerChild;            // VNEUMANN_NUM_SATS_PER_CHILD
extern int32_t g_VNeumannNumRUsPerPlanetRU;          // VNEUMANN_NUM_RUS_PER_PLANETRU
extern float g_VNeumannSalvageResearchBonus;         // VNEUMANN_SALVAGE_RESEARCH_BONUS
extern float g_BerserkerSterilizerBeamDamagePopRate; // BERSERKER_STERILIZER_BEAM_DAMAGE_POP_RATE
extern int32_t g_PirateNumSatsPerPirate;             // PIRATE_NUM_SATS_PER_PIRATE
extern int32_t g_PirateNumShipsPerPirate;            // PIRATE_NUM_SHIPS_PER_PIRATE
extern int32_t g_PirateSavingsBonusPerCruiser;       // PIRATE_SAVINGS_BONUS_PER_CRUISER
extern int32_t g_LocustNestDeathResourceBonus;       // LOCUSTNEST_DEATH_RESOURCE_BONUS
extern int32_t g_SwarmMinSavingsBonus;               // SWARM_MIN_SAVINGSBONUS
extern int32_t g_SwarmMaxSavingsBonus;               // SWARM_MAX_SAVINGSBONUS
extern int32_t g_SwarmQueenMinSavingsBonus;          // SWARMQUEEN_MIN_SAVINGSBONUS
extern int32_t g_SwarmQueenMaxSavingsBonus;          // SWARMQUEEN_MAX_SAVINGSBONUS
extern float g_DerelictDestroyedResearchBonus;       // DERELICT_DESTROYED_RESEARCH_BONUS
