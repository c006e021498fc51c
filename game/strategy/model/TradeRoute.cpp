/*
 * Binds the route income and timing constants to keys in the strategy data file, saves and loads a
 * route through one field walk, and decides whether a route is still starting up. That decision
 * reads the start-up length at each call, so a changed value also applies to routes that already
 * exist.
 */
#include "game/strategy/model/TradeRoute.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/GlobalConsts.h"

int32_t g_TradeRouteMaxIncome = 25000;
int32_t g_TradeRouteMinIncome = 2000;
int32_t g_TradeRouteReqFreighters = 5;
int32_t g_TradeRouteStartupTurns = 3;
int32_t g_TradeRouteStartupIncome = 0;
int32_t g_TradeRouteReqPopulation = 0;
int32_t g_TradeRouteFreighterWarningTurns = 5;

namespace {

constexpr const char* kStrategyVars = "Data/Strategy/StrategyVars.txt";
GlobalConstEntry s_MaxIncomeEntry(&g_TradeRouteMaxIncome, "TRADE_ROUTE_MAX_INCOME", ParseConstInt,
                                  kStrategyVars);
GlobalConstEntry s_MinIncomeEntry(&g_TradeRouteMinIncome, "TRADE_ROUTE_MIN_INCOME", ParseConstInt,
                                  kStrategyVars);
GlobalConstEntry s_ReqFreightersEntry(&g_TradeRouteReqFreighters, "TRADE_ROUTE_REQ_FREIGHTERS", ParseConstInt,
                                      kStrategyVars);
GlobalConstEntry s_StartupTurnsEntry(&g_TradeRouteStartupTurns, "TRADE_ROUTE_STARTUP_TURNS", ParseConstInt,
                                     kStrategyVars);
GlobalConstEntry s_StartupIncomeEntry(&g_TradeRouteStartupIncome, "TRADE_ROUTE_STARTUP_INCOME", ParseConstInt,
                                      kStrategyVars);
GlobalConstEntry s_ReqPopulationEntry(&g_TradeRouteReqPopulation, "TRADE_ROUTE_REQ_POPULATION", ParseConstInt,
                                      kStrategyVars);
GlobalConstEntry s_FreighterWarningTurnsEntry(&g_TradeRouteFreighterWarningTurns,
                                              "TRADE_ROUTE_FREIGHTER_WARNING_TURNS", ParseConstInt,
                                              kStrategyVars);

} // namespace

template <class F> void TradeRoute::Fields(F& f)
{
    f.Int("tro", m_OwnerId);
    f.Int("trfr", m_FromIndex);
    f.Int("trto", m_ToIndex);
    f.Int("trtc", m_ActivationTurn);
    // Older games saved a value here that nothing uses any more.
    int32_t unused = 0;
    f.Legacy().Int("frnd", unused);
    // A loaded route is an accepted one in use.
    f.LoadOnly([&] {
        // Neither flag is in the stream. Left at their constructed values, they would make
        // IsActive answer false for a loaded route.
        m_bProposed = false;
        m_bInUse = true;
    });
}

DEFINE_FIELD_SAVE_LOAD(TradeRoute)

bool TradeRouteIsStarting(const TradeRoute* route, int32_t currentTurn)
{
    if (!route)
        return false;
    // Tested before the turn arithmetic, because the activation turn is still -1 until the route
    // becomes active.
    if (route->m_bProposed)
        return true;
    // Without this case a turn 1 route would count as starting on turns 1 to 3 with a start-up
    // time of 3.
    if (route->m_ActivationTurn == 1)
        return false;
    // With a start-up time of 3, a route activated on turn 5 gives 0, 1 and 2 on turns 5 to 7
    // (starting) and 3 on turn 8 (established). The subtraction is done in 64 bits so that it
    // cannot overflow.
    return static_cast<int64_t>(currentTurn) - route->m_ActivationTurn < g_TradeRouteStartupTurns;
}

void RegisterTradeRouteLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
