#pragma once
// The tunable constants of the random encounters: the host's per-player odds
// and their drift (Data/encounters.txt) and the chance of an easter egg at a
// system when the galaxy is populated (Data/Strategy/starmap.txt). A key the
// file lacks leaves 0.
#include <cstdint>

extern int32_t g_RandEncMinTurn;          // RANDENC_MIN_TURN
extern int32_t g_RandEncBaseOdds;         // RANDENC_BASE_ODDS
extern int32_t g_RandEncMinOdds;          // RANDENC_MIN_ODDS
extern int32_t g_RandEncMaxOdds;          // RANDENC_MAX_ODDS
extern int32_t g_RandEncDecOddsCombat;    // RANDENC_DEC_ODDS_COMBAT
extern int32_t g_RandEncIncOddsIdle;      // RANDENC_INC_ODDS_IDLE
extern int32_t g_RandEncIncOddsRounds;    // RANDENC_INC_ODDS_ROUNDS
extern int32_t g_RandEncTurnsToResetOdds; // RANDENC_TURNS_TO_RESET_ODDS
extern int32_t g_RandEncTurnsToExclude;   // RANDENC_TURNS_TO_EXCLUDE
extern int32_t g_RandEncSinglePlayerOdds; // RANDENC_SINGLEPLAYER_ODDS
extern int32_t g_StarMapEasterEggOdds;    // STARMAP_EASTEREGG_ODDS

// The constants register through this file's statics; calling in makes sure a
// program that holds no other code of the file still knows them.
int32_t RandomEncounterTunableCount();
