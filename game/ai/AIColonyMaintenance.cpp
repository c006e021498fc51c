/*
 * Sets each colony's output shares and overharvest rate, then hands over to the AI's script; a
 * separate entry point starts waiting special projects. For each colony the figures are read
 * through client script calls and the trade sector, tested for trade, and turned into shares by a
 * rule that looks at nothing but those figures and its arguments. The shares go out as orders
 * inside one rates batch. The script client is pushed before the figures are read and popped after
 * the last order.
 */
#include "game/ai/AIColonyMaintenance.h"

#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/script/ScriptClientOrders.h"
#include "game/script/ScriptClientRead.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemCategoryTable.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <vector>

namespace {

// The trade one freighter carries.
constexpr double kFreighterCapacity = 1500.0;
// A colony under this threat within the turns below may trade.
constexpr int32_t kTradeThreatLimit = 14;
constexpr int32_t kTradeThreatTurns = 4;
constexpr float kOverharvestInfrastructure = 20.0f;
constexpr int32_t kOverharvestResources = 4000;

// Two freighters for a production of 6000 carry 2 * 1500 / 6000 = 0.5; more than enough freighters
// clamp to 1. The double capacity keeps the division from being an integer one.
double FreighterFraction(int32_t freighters, int32_t production)
{
    if (freighters <= 0)
        return 0.0;
    // No production: any freighter carries all of it.
    if (production <= 0)
        return 1.0;
    return std::clamp(freighters * kFreighterCapacity / production, 0.0, 1.0);
}

void ColonyList(const StrategyClient& client, std::vector<StarSystem*>& out)
{
    const SystemCategoryTable& categories = client.GetSystemCategories();
    int32_t begin = 0;
    int32_t end = 0;
    categories.GetRange(0, begin, end);
    for (int32_t at = begin; at < end; ++at)
        out.push_back(categories.GetSortedSystem(at));
}

} // namespace

// Drops one freighter at a time until the rest carry less than the whole production. With 5
// freighters and a production of 4000, 5, 4 and 3 give 1 and 2 give 0.75. One freighter for a
// production of 1000 ends at 0, as does a production of zero.
float AITradeShareFor(int32_t freighters, int32_t production)
{
    int32_t n = freighters;
    if (n <= 0)
        return 0.0f;
    while (FreighterFraction(n, production) >= 1.0) {
        if (n < 1)
            return 0.0f;
        --n;
    }
    return n > 0 ? static_cast<float>(FreighterFraction(n, production)) : 0.0f;
}

AIColonyOutput AIColonyOutputFor(const AIColonyFigures& figures, bool buildPass, bool tradeReady,
                                 float tradeShare)
{
    AIColonyOutput out;
    const bool wantsConstruction = buildPass || figures.m_BuildOrders > 0;
    if (tradeReady) {
        out.m_Trade = tradeShare;
        out.m_Construction = 1.0f - tradeShare;
    } else {
        // These are weights, not parts of 1: with construction, infrastructure and terraforming
        // all wanted they stand 5 : 5 : 1, so terraforming gets one eleventh.
        out.m_Construction = wantsConstruction ? 5.0f : 0.0f;
        out.m_Infrastructure = figures.m_Infrastructure < 100.0f ? 5.0f : 0.0f;
        out.m_Terraforming = figures.m_Hazard > 0.0f ? 1.0f : 0.0f;
    }
    // Reached by a finished colony without hazard, build orders or trade on the first pass: it
    // gets construction rather than four zeros.
    if (out.m_Trade == 0.0f && out.m_Construction == 0.0f && out.m_Infrastructure == 0.0f &&
        out.m_Terraforming == 0.0f)
        out.m_Construction = 1.0f;
    // Both bounds are strict: infrastructure 15 with resources 5000 gives 1, while exactly 20 or
    // exactly 4000 gives 0.
    out.m_Overharvest =
        figures.m_Infrastructure < kOverharvestInfrastructure && figures.m_Resources > kOverharvestResources
            ? 1.0f
            : 0.0f;
    return out;
}

// Counts over the whole trade sector, so two colonies in one sector are each credited with the
// same freighters.
int32_t AIColonyFreighters(const AIPlayerContext& context, const StarSystem& colony)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    const TradeSectorList* list = client ? client->GetTradeSectorList() : nullptr;
    const TradeSector* sector = list ? list->GetSectorOfSystem(&colony) : nullptr;
    if (!sector || !own)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < sector->GetFleetCount(); ++i) {
        const auto* fleet = GalaxyFleetOf(sector->GetFleet(i));
        if (!fleet || fleet->m_pOwner != own)
            continue;
        for (int32_t n = 0; n < fleet->GetShipCount(); ++n)
            count += IsFreighterShip(fleet->GetShip(n)) ? 1 : 0;
    }
    return count;
}

AIColonyFigures AIReadColonyFigures(AIPlayerContext& context, StarSystem& colony)
{
    AIColonyFigures figures;
    const cl_System handle(&colony);
    figures.m_Hazard = cl_GetClimateHazard(&handle);
    figures.m_Infrastructure = cl_GetInfrastructure(&handle);
    figures.m_Resources = AIResourcesFor(context, colony);
    figures.m_BuildOrders = cl_GetNumBuildOrders(&handle);
    figures.m_Freighters = AIColonyFreighters(context, colony);
    SystemOutputReport report;
    colony.ComputeOutputReport(report);
    figures.m_Production = report.m_TotalOutput;
    return figures;
}

bool AIColonyTradeReady(AIPlayerContext& context, StarSystem& colony)
{
    const AIColonyFigures figures = AIReadColonyFigures(context, colony);
    return AIHasResearched(context, "CCC_FTLEcon") && figures.m_Hazard <= 0.0f &&
           figures.m_Infrastructure >= 100.0f && figures.m_Freighters != 0 &&
           AIThreatPoints(context, colony.GetID(), kTradeThreatTurns) < kTradeThreatLimit;
}

// Can be 0 for a colony that is ready to trade; AIColonyOutputFor then gives construction the full
// 1.
float AIColonyTradeShare(AIPlayerContext& context, StarSystem& colony)
{
    const AIColonyFigures figures = AIReadColonyFigures(context, colony);
    return AITradeShareFor(figures.m_Freighters, figures.m_Production);
}

void AIStartProjects(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || own->m_Policy == 0)
        return;
    // Ids are gathered first, so the orders do not go out while the player's project list is being
    // walked.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < own->GetSpecialProjectCount(); ++i) {
        const SpecialProjectInfo* project = own->GetSpecialProjectAt(i);
        if (project && project->m_Status == 0)
            ids.push_back(project->m_ID);
    }
    for (int32_t id : ids)
        client->OrderStartProject(id);
}

// --- The context's step ---

void AIPlayerContext::DoColonyMaintenance(int32_t pass)
{
    // Pass 0 asks for construction just where build orders wait; any other pass asks for it at
    // every colony that is not ready to trade.
    if (m_pClient && m_pOwnPlayer) {
        PushScriptClient(m_pClient);
        std::vector<StarSystem*> colonies;
        ColonyList(*m_pClient, colonies);
        // Between these orders only the colonies' rates change: the route
        // updates they cause read the rest of the game once.
        TradeSectorList* trade = m_pClient->GetTradeSectorList();
        if (trade)
            trade->BeginRatesBatch();
        for (StarSystem* colony : colonies) {
            if (!colony)
                continue;
            const bool ready = AIColonyTradeReady(*this, *colony);
            const AIColonyOutput output =
                AIColonyOutputFor(AIReadColonyFigures(*this, *colony), pass != 0, ready,
                                  ready ? AIColonyTradeShare(*this, *colony) : 0.0f);
            const cl_System handle(colony);
            cl_SetOutput(&handle, output.m_Trade, output.m_Construction, output.m_Infrastructure,
                         output.m_Terraforming);
            cl_SetOverharvest(&handle, output.m_Overharvest);
        }
        // Pairs with BeginRatesBatch, and comes before the script call, whose own orders then fall
        // outside the batch.
        if (trade)
            trade->EndRatesBatch();
        PopScriptClient();
    }
    // Runs last, so the script can change the shares just set; it is called even when there is no
    // client or player.
    CallAgent("ai_doColonyMaintenance");
}
