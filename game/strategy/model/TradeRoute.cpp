#include "game/strategy/model/TradeRoute.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordFields.h"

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

constexpr RecordField<TradeRoute> kRouteFields[] = {
    {"tro", &TradeRoute::m_OwnerId},
    {"trfr", &TradeRoute::m_FromIndex},
    {"trto", &TradeRoute::m_ToIndex},
    {"trtc", &TradeRoute::m_ActivationTurn},
};

} // namespace

void TradeRoute::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kRouteFields);
}

void TradeRoute::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kRouteFields);
    // Older games saved a value here that nothing uses any more. A positional
    // stream holds only what Save wrote.
    if (stream.UsesLabels()) {
        stream.SuppressMissingLabelWarning();
        StreamReadInt32(stream, "frnd", nullptr);
    }
    m_bProposed = false;
    m_bInUse = true;
}

bool TradeRouteIsStarting(const TradeRoute* route, int32_t currentTurn)
{
    if (!route)
        return false;
    if (route->m_bProposed)
        return true;
    if (route->m_ActivationTurn == 1)
        return false;
    return static_cast<int64_t>(currentTurn) - route->m_ActivationTurn < g_TradeRouteStartupTurns;
}

void RegisterTradeRouteLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
