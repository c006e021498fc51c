/*
 * Binds two integer variables to their keys in the strategy variables file through static entries
 * that hold the address, key, parser and path.
 */
#include "game/strategy/model/BattlePrizeTunables.h"

#include "engine/core/GlobalConsts.h"

int32_t g_TradeFreighterCapturedBonus = 0;
int32_t g_TradeFreighterKilledBonus = 0;

namespace {

const char kStrategyVarsFile[] = "Data/Strategy/StrategyVars.txt";

GlobalConstEntry s_FreighterCapturedEntry(&g_TradeFreighterCapturedBonus, "TRADE_FREIGHTER_CAPTURED_BONUS",
                                          ParseConstInt, kStrategyVarsFile);
GlobalConstEntry s_FreighterKilledEntry(&g_TradeFreighterKilledBonus, "TRADE_FREIGHTER_KILLED_BONUS",
                                        ParseConstInt, kStrategyVarsFile);

} // namespace

int32_t BattlePrizeTunableCount()
{
    // Kept by hand: a third entry above needs a 3 here.
    return 2;
}

void RegisterBattlePrizeTunablesLabels()
{
    // Passes this source file's own path, so the entries belong in this file.
    RegisterConstantsDeclaredIn(__FILE__);
}
