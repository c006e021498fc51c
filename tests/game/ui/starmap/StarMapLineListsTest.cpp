// The view's line objects over a launched game: node paths by what the local
// player knows and has seen, fleets' next legs, and the local player's trade routes.
#include "game/ui/starmap/StarMapLineLists.h"
#include "StarMapServedGame.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/model/TradeSectorList.h"

#include <gtest/gtest.h>

namespace {

using StarMapLineListsTest = starmaptest::ServedGame;

TEST_F(StarMapLineListsTest, NodePathsFollowTheLocalPlayersKnowledge)
{
    StrategyClient& client = Client(1);
    NodePathStore* store = client.GetNodePathStore();
    ASSERT_NE(store, nullptr);
    // Three paths of the galaxy as the client's graph holds them.
    std::vector<NodePath> paths(3);
    // The paths run 0 to 5, 1 to 6 and 2 to 7. No two share an end, so a line can be matched to
    // its path by its ends alone.
    for (int32_t i = 0; i < 3; ++i) {
        paths[i].m_ID = 50 + i;
        paths[i].m_From = i;
        paths[i].m_To = i + 5;
    }
    // The paths are handed over first and the store is rebuilt from them before anything is looked
    // up by index.
    store->SetPaths(paths);
    store->Rebuild();
    ASSERT_EQ(store->GetPathCount(), 3);
    const StrategyPlayer* local = client.GetPlayer();
    // Path 0 known only, path 1 an enemy path only, path 2 neither.
    store->GetPathAt(0)->SetEnemyPath(local, false);
    store->GetPathAt(0)->SetCanUse(local, true);
    store->GetPathAt(1)->SetCanUse(local, false);
    store->GetPathAt(1)->SetEnemyPath(local, true);
    store->GetPathAt(2)->SetCanUse(local, false);
    store->GetPathAt(2)->SetEnemyPath(local, false);

    StarMapLineLists lists;
    lists.RebuildNodeLines(client);
    int32_t pathLines = 0;
    // Fleet legs live in the same list as node paths, so they are left out of this count.
    for (const auto& line : lists.GetNodeLines())
        pathLines += line->HasFlag(StarMapLineObject::FLAG_FLEET_PATH) ? 0 : 1;
    int32_t expected = 0;
    // The expected count comes from the paths' own predicates: one of the two is enough for a
    // line, and a path that meets both still counts once.
    for (const NodePath& path : store->GetPaths())
        expected += (path.IsKnownTo(local) || path.IsEnemyPathFor(local)) ? 1 : 0;
    EXPECT_EQ(pathLines, expected);

    // Finds a path's line by its two end systems in the from-to direction; a line laid the other
    // way round would not match. Null means the path has no line.
    auto lineOf = [&](const NodePath& path) -> const StarMapLineObject* {
        for (const auto& line : lists.GetNodeLines())
            if (line->m_pFrom == client.GetSystem(path.m_From) && line->m_pTo == client.GetSystem(path.m_To))
                return line.get();
        return nullptr;
    };
    const StarMapLineObject* known = lineOf(*store->GetPathAt(0));
    ASSERT_NE(known, nullptr);
    // The whole flag word is compared, so a stray enemy or fleet flag would fail too.
    EXPECT_EQ(known->m_Flags, uint32_t(StarMapLineObject::FLAG_KNOWN));
    // A node line's kind is the path's health class for the current turn, so it can change from
    // turn to turn.
    EXPECT_EQ(known->m_Kind, store->GetPathAt(0)->GetHealthClass(client.GetCurrentTurn()));
    const StarMapLineObject* enemy = lineOf(*store->GetPathAt(1));
    ASSERT_NE(enemy, nullptr);
    // A path known only as an enemy's must not carry the known flag as well.
    EXPECT_EQ(enemy->m_Flags, uint32_t(StarMapLineObject::FLAG_ENEMY_PATH));
    EXPECT_EQ(lineOf(*store->GetPathAt(2)), nullptr);
}

TEST_F(StarMapLineListsTest, OwnFleetsWithAPlanJoinTheirNextNode)
{
    StrategyClient& client = Client(0);
    std::vector<StarFleet*> fleets = OwnFleets(client);
    ASSERT_FALSE(fleets.empty());
    StarFleet* mover = fleets.front();
    // The target has to differ from where the fleet stands, or the leg would join a place to
    // itself.
    StarMapNode* target =
        client.GetSystem(0) == mover->GetLocation() ? client.GetSystem(1) : client.GetSystem(0);

    StarMapLineLists lists;
    lists.RebuildNodeLines(client);
    for (const auto& line : lists.GetNodeLines())
        EXPECT_FALSE(line->HasFlag(StarMapLineObject::FLAG_FLEET_PATH)); // no plans yet

    // A plan of one waypoint, passed as an array with its count; the last argument is the node the
    // fleet starts from.
    const Waypoint plan(target->GetID(), DRIVE_NODE);
    mover->SetFlightPlan(&plan, 1, mover->GetLocation()->GetID());
    // The other player's client sees nothing of it.
    StarMapLineLists other;
    other.RebuildNodeLines(Client(1));
    for (const auto& line : other.GetNodeLines())
        EXPECT_FALSE(line->HasFlag(StarMapLineObject::FLAG_FLEET_PATH));

    lists.RebuildNodeLines(client); // the old objects go
    const StarMapLineObject* leg = nullptr;
    for (const auto& line : lists.GetNodeLines())
        if (line->HasFlag(StarMapLineObject::FLAG_FLEET_PATH)) {
            // The leg must still be null when a flagged line turns up, so a second fleet leg fails
            // the test.
            EXPECT_EQ(leg, nullptr);
            leg = line.get();
        }
    ASSERT_NE(leg, nullptr);
    // The leg starts at the fleet itself, not at the system it is standing in.
    EXPECT_EQ(leg->m_pFrom, mover);
    EXPECT_EQ(leg->m_pTo, target);
    EXPECT_EQ(leg->m_Flags, uint32_t(StarMapLineObject::FLAG_FLEET_PATH | StarMapLineObject::FLAG_KNOWN));
}

TEST_F(StarMapLineListsTest, TradeRoutesOfTheLocalPlayerWhileItMayTrade)
{
    StrategyClient& client = Client(0);
    TradeSectorList* trade = client.GetTradeSectors();
    ASSERT_NE(trade, nullptr);
    // New routes are appended, so this count is also the index of the first route added below.
    const int32_t before = trade->GetRouteCount();
    auto addRoute = [&](const StrategyPlayer* owner, int32_t from, int32_t to) {
        TradeRoute route;
        // Routes name their owner by player ID, not by player index, and the filter below compares
        // the same ID.
        route.m_OwnerId = static_cast<int32_t>(owner->GetID());
        route.m_FromIndex = from;
        route.m_ToIndex = to;
        trade->AddRoute(route);
    };
    addRoute(client.GetPlayer(), 0, 1);
    addRoute(client.GetPlayer(1), 2, 3);   // another player's
    addRoute(client.GetPlayer(), 4, 9999); // a broken record: skipped with a log line
    int32_t ownBefore = 0;
    // The game may already hold routes of the local player. Of the three added above only the
    // first should show, hence ownBefore + 1 further down.
    for (int32_t i = 0; i < before; ++i)
        ownBefore +=
            trade->GetRoute(i)->m_OwnerId == static_cast<int32_t>(client.GetPlayer()->GetID()) ? 1 : 0;

    StarMapLineLists lists;
    // The routes stay in the store; the player's trade permission alone keeps the list empty.
    client.GetPlayer()->m_bCanTrade = false;
    lists.RebuildTradeRoutes(client);
    EXPECT_TRUE(lists.GetTradeRoutes().empty());

    client.GetPlayer()->m_bCanTrade = true;
    lists.RebuildTradeRoutes(client);
    ASSERT_EQ(static_cast<int32_t>(lists.GetTradeRoutes().size()), ownBefore + 1);
    // Lines follow the store's order, so the newest valid route is last. The reference dies with
    // the Clear below.
    const StarMapLineObject& line = *lists.GetTradeRoutes().back();
    EXPECT_EQ(line.m_pFrom, client.GetSystem(0));
    EXPECT_EQ(line.m_pTo, client.GetSystem(1));
    // For a trade route the kind holds the route's status, not a health class as on node paths.
    EXPECT_EQ(line.m_Kind, trade->GetRouteStatus(trade->GetRoute(before)));
    EXPECT_EQ(line.m_Flags, 0u);
    lists.Clear();
    EXPECT_TRUE(lists.GetTradeRoutes().empty());
}

} // namespace
