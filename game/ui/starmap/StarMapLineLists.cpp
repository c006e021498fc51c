/*
 * Turns the galaxy model into two flat lists of lines, one for node paths and fleet legs, one for
 * trade routes. Each rebuild empties its own list first and then reads the client afresh, so the
 * lists are snapshots: kinds and end points stay as they were until the next rebuild. Both depend
 * on the client's local player and leave an empty list without one.
 */
#include "game/ui/starmap/StarMapLineLists.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"

namespace {

// The line stores plain pointers and owns neither end, so it must not be used after either node is
// gone.
std::unique_ptr<StarMapLineObject> MakeLine(StarMapNode* from, StarMapNode* to, int32_t kind, uint32_t flags)
{
    auto line = std::make_unique<StarMapLineObject>();
    line->m_pFrom = from;
    line->m_pTo = to;
    line->m_Kind = kind;
    line->m_Flags = flags;
    return line;
}

} // namespace

void StarMapLineLists::RebuildNodeLines(const StrategyClient& client)
{
    m_NodeLines.clear();
    const StrategyPlayer* local = client.GetPlayer();
    if (!local)
        return;
    if (const NodePathStore* store = client.GetNodePathStore()) {
        const int32_t turn = client.GetCurrentTurn();
        for (const NodePath& path : store->GetPaths()) {
            const bool enemy = path.IsEnemyPathFor(local);
            const bool known = path.IsKnownTo(local);
            // A path that is neither seen in enemy use nor known to the local player stays off the
            // map.
            if (!enemy && !known)
                continue;
            StarSystem* from = client.GetSystem(path.m_From);
            StarSystem* to = client.GetSystem(path.m_To);
            if (!from || !to) {
                LogWarning("StarMapLineLists::RebuildNodeLines: path %d joins unknown systems %d and %d\n",
                           path.GetID(), path.m_From, path.m_To);
                continue;
            }
            // Both bits may be set together: a known path that enemies also travel gets 0x2 | 0x4
            // = 0x6.
            uint32_t flags = (enemy ? StarMapLineObject::FLAG_ENEMY_PATH : 0u) |
                             (known ? StarMapLineObject::FLAG_KNOWN : 0u);
            m_NodeLines.push_back(MakeLine(from, to, path.GetHealthClass(turn), flags));
        }
    }
    // Fleet legs need the id map to resolve their destinations; without it the path lines built
    // above remain.
    const NetworkIDMap* ids = client.GetNetworkIDMap();
    if (!ids)
        return;
    for (int32_t i = 0; i < client.GetFleetCount(); ++i) {
        StarFleet* fleet = client.GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != local)
            continue;
        const std::vector<Waypoint>* legs = fleet->GetWaypoints();
        if (!legs)
            continue;
        // Only a map node counts as the leg's end: any other object under the id is skipped.
        auto* target = dynamic_cast<StarMapNode*>(ids->Find(legs->front().GetDestID()));
        if (!target)
            continue;
        // The kind is a fixed 0 here, so the flags (0x1 | 0x4 = 0x5) are what mark the line as a
        // fleet leg.
        m_NodeLines.push_back(
            MakeLine(fleet, target, 0, StarMapLineObject::FLAG_FLEET_PATH | StarMapLineObject::FLAG_KNOWN));
    }
}

void StarMapLineLists::RebuildTradeRoutes(const StrategyClient& client)
{
    m_TradeRoutes.clear();
    const StrategyPlayer* local = client.GetPlayer();
    TradeSectorList* trade = client.GetTradeSectors();
    // The list is already cleared, so a player who loses the right to trade also loses the drawn
    // routes.
    if (!local || !trade || !local->m_bCanTrade)
        return;
    for (int32_t i = 0; i < trade->GetRouteCount(); ++i) {
        const TradeRoute* route = trade->GetRoute(i);
        if (!route || route->m_OwnerId != static_cast<int32_t>(local->GetID()))
            continue;
        StarSystem* from = client.GetSystem(route->m_FromIndex);
        StarSystem* to = client.GetSystem(route->m_ToIndex);
        if (!from || !to) {
            LogWarning("StarMapLineLists::RebuildTradeRoutes: route %d joins unknown systems %d and %d\n", i,
                       route->m_FromIndex, route->m_ToIndex);
            continue;
        }
        // The route's status becomes the line's kind, and no flags are set, so HasFlag is false
        // for every flag on these lines.
        m_TradeRoutes.push_back(MakeLine(from, to, trade->GetRouteStatus(route), 0));
    }
}

// Destroys the line objects too, so line pointers taken from either list dangle afterwards.
void StarMapLineLists::Clear()
{
    m_NodeLines.clear();
    m_TradeRoutes.clear();
}
