/*
 * Defines five tunables with start values and ties each to a key, a parser and one of two data
 * files through a single table. The count and the key lookup both read that table, so a new entry
 * extends them without further edits.
 */
#include "game/strategy/model/StrategyServerTunables.h"

#include "engine/core/GlobalConsts.h"

// Values before the data files are read.
float g_TradeSectorSize = 7.0f;
float g_TradeRouteReqTradeRate = 0.1f;
int32_t g_StarmapMoonOdds = 0;
int32_t g_StarmapAsteroidBeltOdds = 0;
int32_t g_BankruptcyEliminationTurns = 0;

namespace {

constexpr const char* kStrategyVars = "Data/Strategy/StrategyVars.txt";
constexpr const char* kStarMap = "Data/Strategy/starmap.txt";

// The order here is the index order of StrategyServerTunableKey, so moving an entry changes which
// key an index names.
GlobalConstEntry s_Entries[] = {
    GlobalConstEntry(&g_TradeSectorSize, "TRADE_SECTOR_SIZE", ParseConstFloat, kStrategyVars),
    GlobalConstEntry(&g_TradeRouteReqTradeRate, "TRADE_ROUTE_REQ_TRADERATE", ParseConstFloat, kStrategyVars),
    GlobalConstEntry(&g_StarmapMoonOdds, "STARMAP_MOON_ODDS", ParseConstInt, kStarMap),
    GlobalConstEntry(&g_StarmapAsteroidBeltOdds, "STARMAP_ASTEROIDBELT_ODDS", ParseConstInt, kStarMap),
    GlobalConstEntry(&g_BankruptcyEliminationTurns, "BANKRUPTCY_ELIMINATION_TURNS", ParseConstInt,
                     kStrategyVars),
};

constexpr int32_t kEntryCount = static_cast<int32_t>(sizeof(s_Entries) / sizeof(s_Entries[0]));

} // namespace

int32_t StrategyServerTunableCount()
{
    return kEntryCount;
}

const char* StrategyServerTunableKey(int32_t index)
{
    // The bounds test runs before the table is touched, so -1 or 5 gives "". The pointer belongs
    // to the entry's own key, and callers must not free it.
    return index >= 0 && index < kEntryCount ? s_Entries[index].m_Key.c_str() : "";
}

void RegisterStrategyServerTunablesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
