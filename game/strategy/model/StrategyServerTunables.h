#pragma once
// Tunable constants of the strategy server that no rule step registers beside
// itself: trade sector geometry and route traffic, the moon and asteroid belt
// odds of a new galaxy, and the bankrupt player's grace turns. The values come
// from Data/Strategy/StrategyVars.txt and Data/Strategy/starmap.txt.
#include <cstdint>

extern float g_TradeSectorSize;
extern float g_TradeRouteReqTradeRate;
extern int32_t g_StarmapMoonOdds;
extern int32_t g_StarmapAsteroidBeltOdds;
extern int32_t g_BankruptcyEliminationTurns;

// The number of constants registered here; calling it keeps them linked in.
int32_t StrategyServerTunableCount();
// The key at the index, in registration order; "" outside the list.
const char* StrategyServerTunableKey(int32_t index);
