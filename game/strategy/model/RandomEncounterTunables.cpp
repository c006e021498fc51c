/*
 * Binds a set of global integers to keys in two data files through static entry objects that are
 * constructed at program start. Each entry ties together a variable's address, its key, the
 * integer parser and the file that holds the key. The two functions at the end give other code
 * something to call, which brings this file and its entries into the program.
 */
#include "game/strategy/model/RandomEncounterTunables.h"

#include "engine/core/GlobalConsts.h"
#include "game/strategy/model/SpecialProjects.h"

// Every constant starts at 0, the value a file without the key leaves.
int32_t g_RandEncMinTurn = 0;
// These zeros are constant initialisation, which C++ completes before any entry object below is
// constructed, so they cannot overwrite a value set through an entry.
int32_t g_RandEncBaseOdds = 0;
int32_t g_RandEncMinOdds = 0;
int32_t g_RandEncMaxOdds = 0;
int32_t g_RandEncDecOddsCombat = 0;
int32_t g_RandEncIncOddsIdle = 0;
int32_t g_RandEncIncOddsRounds = 0;
int32_t g_RandEncTurnsToResetOdds = 0;
int32_t g_RandEncTurnsToExclude = 0;
int32_t g_RandEncSinglePlayerOdds = 0;
int32_t g_StarMapEasterEggOdds = 0;

namespace {

const char kEncountersFile[] = "Data/encounters.txt";
const char kStarMapFile[] = "Data/Strategy/starmap.txt";

// A new constant needs its variable, its extern declaration in the header, an entry here and a
// higher count in RandomEncounterTunableCount.
GlobalConstEntry s_MinTurnEntry(&g_RandEncMinTurn, "RANDENC_MIN_TURN", ParseConstInt, kEncountersFile);
GlobalConstEntry s_BaseOddsEntry(&g_RandEncBaseOdds, "RANDENC_BASE_ODDS", ParseConstInt, kEncountersFile);
GlobalConstEntry s_MinOddsEntry(&g_RandEncMinOdds, "RANDENC_MIN_ODDS", ParseConstInt, kEncountersFile);
GlobalConstEntry s_MaxOddsEntry(&g_RandEncMaxOdds, "RANDENC_MAX_ODDS", ParseConstInt, kEncountersFile);
GlobalConstEntry s_DecOddsCombatEntry(&g_RandEncDecOddsCombat, "RANDENC_DEC_ODDS_COMBAT", ParseConstInt,
                                      kEncountersFile);
GlobalConstEntry s_IncOddsIdleEntry(&g_RandEncIncOddsIdle, "RANDENC_INC_ODDS_IDLE", ParseConstInt,
                                    kEncountersFile);
GlobalConstEntry s_IncOddsRoundsEntry(&g_RandEncIncOddsRounds, "RANDENC_INC_ODDS_ROUNDS", ParseConstInt,
                                      kEncountersFile);
GlobalConstEntry s_TurnsToResetOddsEntry(&g_RandEncTurnsToResetOdds, "RANDENC_TURNS_TO_RESET_ODDS",
                                         ParseConstInt, kEncountersFile);
GlobalConstEntry s_TurnsToExcludeEntry(&g_RandEncTurnsToExclude, "RANDENC_TURNS_TO_EXCLUDE", ParseConstInt,
                                       kEncountersFile);
GlobalConstEntry s_SinglePlayerOddsEntry(&g_RandEncSinglePlayerOdds, "RANDENC_SINGLEPLAYER_ODDS",
                                         ParseConstInt, kEncountersFile);
// The one entry that reads from the star map file instead of the encounters file.
GlobalConstEntry s_EasterEggOddsEntry(&g_StarMapEasterEggOdds, "STARMAP_EASTEREGG_ODDS", ParseConstInt,
                                      kStarMapFile);

} // namespace

// Taking the address of the monitor constant makes the linker bring in the code that defines it.
// The pointer itself is volatile so that the compiler keeps the otherwise unused reference.
int32_t RandomEncounterTunableCount()
{
    // Data/encounters.txt also holds the asteroid monitor's constants: a
    // program that loads the file for these must know those as well.
    const int32_t* volatile monitor = &g_AsteroidMonitorResearchMin;
    (void)monitor;
    // Ten entries for the encounters file and one for the star map file.
    return 11;
}

void RegisterRandomEncounterTunablesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
