#pragma once
// Tunable constants of the battle results, from Data/Strategy/StrategyVars.txt.
// GlobalConsts::LoadAll fills them; a key the file lacks keeps the value given
// here. Readers use the variables directly; only the loader and tests write them.
#include <cstdint>

// Savings a player earns for each enemy freighter captured in a battle.
extern int32_t g_TradeFreighterCapturedBonus; // TRADE_FREIGHTER_CAPTURED_BONUS
// ... and for each enemy freighter destroyed.
extern int32_t g_TradeFreighterKilledBonus; // TRADE_FREIGHTER_KILLED_BONUS

// The number of these constants; calling it keeps them in a program that does
// not use them yet.
int32_t BattlePrizeTunableCount();
