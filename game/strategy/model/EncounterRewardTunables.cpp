/*
 * Defines the encounter reward numbers as plain globals and ties each to a key of one text file.
 * An entry object carries the variable's address, its key, a parser and the file. The globals
 * start from constants, so they already hold their starting values when the entries are
 * constructed during static initialization. RegisterEncounterRewardTunablesLabels is the call from
 * outside that registers the constants by source file.
 */
#include "game/strategy/model/EncounterRewardTunables.h"

#include "engine/core/GlobalConsts.h"

// Every constant starts at 0, the value a file without the key leaves.
int32_t g_BlasteroidsHitPlanetResBonus = 0;
int32_t g_BlasteroidsDestroyedPlanetResBonus = 0;
int32_t g_BlasteroidsPerShip = 0;
int32_t g_BlasteroidsMin = 0;
int32_t g_VNeumannNumShipsPerChild = 0;
int32_t g_VNeumannNumSatsPerChild = 0;
int32_t g_VNeumannNumRUsPerPlanetRU = 0;
// Research bonuses are floats while the savings and resource bonuses are whole numbers; the parser
// in the matching entry below follows the type.
float g_VNeumannSalvageResearchBonus = 0.0f;
// Starts at 10000, not 0, so that is the rate until a value is read for its key.
float g_BerserkerSterilizerBeamDamagePopRate = 10000.0f;
int32_t g_PirateNumSatsPerPirate = 0;
int32_t g_PirateNumShipsPerPirate = 0;
int32_t g_PirateSavingsBonusPerCruiser = 0;
int32_t g_LocustNestDeathResourceBonus = 0;
int32_t g_SwarmMinSavingsBonus = 0;
int32_t g_SwarmMaxSavingsBonus = 0;
int32_t g_SwarmQueenMinSavingsBonus = 0;
int32_t g_SwarmQueenMaxSavingsBonus = 0;
float g_DerelictDestroyedResearchBonus = 0.0f;

namespace {

// A constant character array is ready before the constructors below run, and a change of path here
// reaches every entry.
const char kEncountersFile[] = "Data/encounters.txt";

// The parser must suit the variable: ParseConstInt for an int32_t, ParseConstFloat for a float.
// The key is the file's own spelling and does not follow from the variable's name: it is RESBONUS
// here but RESOURCE_BONUS for the locust nest.
GlobalConstEntry s_HitResBonus(&g_BlasteroidsHitPlanetResBonus, "BLASTEROIDS_HIT_PLANET_RESBONUS",
                               ParseConstInt, kEncountersFile);
GlobalConstEntry s_DestroyedResBonus(&g_BlasteroidsDestroyedPlanetResBonus,
                                     "BLASTEROIDS_DESTROYED_PLANET_RESBONUS", ParseConstInt, kEncountersFile);
GlobalConstEntry s_PerShip(&g_BlasteroidsPerShip, "BLASTEROIDS_PER_SHIP", ParseConstInt, kEncountersFile);
GlobalConstEntry s_Min(&g_BlasteroidsMin, "BLASTEROIDS_MIN", ParseConstInt, kEncountersFile);
GlobalConstEntry s_ShipsPerChild(&g_VNeumannNumShipsPerChild, "VNEUMANN_NUM_SHIPS_PER_CHILD", ParseConstInt,
                                 kEncountersFile);
GlobalConstEntry s_SatsPerChild(&g_VNeumannNumSatsPerChild, "VNEUMANN_NUM_SATS_PER_CHILD", ParseConstInt,
                                kEncountersFile);
GlobalConstEntry s_RUsPerPlanetRU(&g_VNeumannNumRUsPerPlanetRU, "VNEUMANN_NUM_RUS_PER_PLANETRU",
                                  ParseConstInt, kEncountersFile);
GlobalConstEntry s_SalvageBonus(&g_VNeumannSalvageResearchBonus, "VNEUMANN_SALVAGE_RESEARCH_BONUS",
                                ParseConstFloat, kEncountersFile);
GlobalConstEntry s_SterilizerRate(&g_BerserkerSterilizerBeamDamagePopRate,
                                  "BERSERKER_STERILIZER_BEAM_DAMAGE_POP_RATE", ParseConstFloat,
                                  kEncountersFile);
GlobalConstEntry s_SatsPerPirate(&g_PirateNumSatsPerPirate, "PIRATE_NUM_SATS_PER_PIRATE", ParseConstInt,
                                 kEncountersFile);
GlobalConstEntry s_ShipsPerPirate(&g_PirateNumShipsPerPirate, "PIRATE_NUM_SHIPS_PER_PIRATE", ParseConstInt,
                                  kEncountersFile);
GlobalConstEntry s_PirateBounty(&g_PirateSavingsBonusPerCruiser, "PIRATE_SAVINGS_BONUS_PER_CRUISER",
                                ParseConstInt, kEncountersFile);
GlobalConstEntry s_NestBonus(&g_LocustNestDeathResourceBonus, "LOCUSTNEST_DEATH_RESOURCE_BONUS",
                             ParseConstInt, kEncountersFile);
// Minimum and maximum are separate keys, each set on its own; nothing here puts the two in order.
GlobalConstEntry s_SwarmMin(&g_SwarmMinSavingsBonus, "SWARM_MIN_SAVINGSBONUS", ParseConstInt,
                            kEncountersFile);
GlobalConstEntry s_SwarmMax(&g_SwarmMaxSavingsBonus, "SWARM_MAX_SAVINGSBONUS", ParseConstInt,
                            kEncountersFile);
GlobalConstEntry s_QueenMin(&g_SwarmQueenMinSavingsBonus, "SWARMQUEEN_MIN_SAVINGSBONUS", ParseConstInt,
                            kEncountersFile);
GlobalConstEntry s_QueenMax(&g_SwarmQueenMaxSavingsBonus, "SWARMQUEEN_MAX_SAVINGSBONUS", ParseConstInt,
                            kEncountersFile);
GlobalConstEntry s_DerelictBonus(&g_DerelictDestroyedResearchBonus, "DERELICT_DESTROYED_RESEARCH_BONUS",
                                 ParseConstFloat, kEncountersFile);

} // namespace

void RegisterEncounterRewardTunablesLabels()
{
    // __FILE__ stands for the source file it is written in, so this call has to stay in the same
    // file as the entries.
    RegisterConstantsDeclaredIn(__FILE__);
}
