// The client's route finder over a small view: failures, the first record,
// node-line routes and their cut, gate links and the penalties of hostile
// places for a fleet.
#include "game/strategy/client/RouteFinder.h"
#include "ClientWorld.h"
#include "LoggedCall.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using clienttest::ClientWorld;

// Systems 3 map units apart on a line, node lines known to player 0 between
// each neighbouring pair.
class RouteWorld : public ::testing::Test {
protected:
    RouteWorld() : m_World(2, 6, false)
    {
        // As the client numbers them when it takes up a game.
        for (int32_t i = 0; i < 6; ++i)
            m_World.System(i).m_Index = i;
        std::vector<NodePath> paths;
        for (int32_t i = 0; i + 1 < 6; ++i) {
            NodePath path;
            path.m_ID = i + 1;
            path.m_From = i;
            path.m_To = i + 1;
            path.m_PlayerCanUse = m_World.Player(0).GetPlayerBit();
            paths.push_back(path);
        }
        m_World.m_Client.GetClientNodeGraph()->SetPaths(paths);
        m_World.m_Client.RebuildRouteFinder();
    }

    RouteFinder& Finder() { return *m_World.m_Client.GetRouteFinder(); }
    StarSystem* System(int32_t i) { return &m_World.System(i); }

    ClientWorld m_World;
    RouteRecord m_Out[16];
    int32_t m_Count = -1;
};

TEST_F(RouteWorld, SearchesThatCannotStartFailWithNoRecords)
{
    const int32_t warp = DRIVE_WARP;
    EXPECT_FALSE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(2), System(2), m_Out, m_Count, 16));
    EXPECT_EQ(m_Count, 0);
    // No drive given, and node-line mode for a drive other than the node drive.
    EXPECT_FALSE(Finder().FindRoute(0, nullptr, nullptr, 0.0f, System(0), System(2), m_Out, m_Count, 16));
    EXPECT_FALSE(Finder().FindRoute(RouteFinder::kNodeLines, nullptr, &warp, 10.0f, System(0), System(2),
                                    m_Out, m_Count, 16));
    EXPECT_EQ(m_Count, 0);
    // A destroyed target is closed to travel.
    System(4)->m_bDestroyed = true;
    EXPECT_FALSE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
    EXPECT_EQ(m_Count, 0);
}

TEST_F(RouteWorld, AWarpRouteStartsAtTheStartAndFliesStraight)
{
    const int32_t warp = DRIVE_WARP;
    ASSERT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
    ASSERT_EQ(m_Count, 2);
    EXPECT_EQ(m_Out[0].m_pNode, System(0));
    EXPECT_EQ(m_Out[0].m_Time, 0.0f);
    EXPECT_EQ(m_Out[1].m_pNode, System(4));
    EXPECT_EQ(m_Out[1].m_Kind, RouteFinder::KIND_WARP);
    EXPECT_FLOAT_EQ(m_Out[1].m_Time, 12.0f * 0.5f);
    EXPECT_FLOAT_EQ(m_Out[1].m_Distance, 12.0f);
    EXPECT_FLOAT_EQ(m_Out[1].m_RangeLeft, RouteFinder::kDefaultRange - 12.0f);
}

TEST_F(RouteWorld, ANodeRouteFollowsTheKnownLinesAndIsCutAtTheOutputRoom)
{
    const int32_t node = DRIVE_NODE;
    ASSERT_TRUE(Finder().FindRoute(RouteFinder::kNodeLines, nullptr, &node, 4.0f, System(0), System(5), m_Out,
                                   m_Count, 16));
    ASSERT_EQ(m_Count, 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m_Out[i].m_pNode, System(i)) << i;
    EXPECT_EQ(m_Out[5].m_Kind, RouteFinder::KIND_NODE);
    EXPECT_FLOAT_EQ(m_Out[5].m_Time, 15.0f * 0.05f);

    // Lines the player does not know are no hops: the route flies straight.
    const int32_t other = 1;
    m_World.m_Client.SetLocalPlayerId(clienttest::PlayerId(other));
    m_World.m_Client.ResolveLocalPlayer();
    m_World.m_Client.RebuildRouteFinder();
    ASSERT_TRUE(Finder().FindRoute(RouteFinder::kNodeLines, nullptr, &node, 4.0f, System(0), System(5), m_Out,
                                   m_Count, 16));
    ASSERT_EQ(m_Count, 2);
    EXPECT_EQ(m_Out[1].m_Kind, RouteFinder::KIND_NONE);
    m_World.m_Client.SetLocalPlayerId(clienttest::PlayerId(0));
    m_World.m_Client.ResolveLocalPlayer();
    m_World.m_Client.RebuildRouteFinder();

    bool found = false;
    const std::string log = qvtest::Logged([&] {
        found = Finder().FindRoute(RouteFinder::kNodeLines, nullptr, &node, 4.0f, System(0), System(5), m_Out,
                                   m_Count, 4);
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(m_Count, 4);
    EXPECT_EQ(m_Out[3].m_pNode, System(3));
    EXPECT_NE(log.find("maxWaypoints"), std::string::npos) << log;
}

TEST_F(RouteWorld, GateLinksNeedTheLocalPlayersGateAtBothEnds)
{
    const StrategyPlayer* local = &m_World.Player(0);
    EXPECT_EQ(Finder().LinkKind(DRIVE_WARP, 1e6f, System(0), System(3)), RouteFinder::KIND_WARP);
    System(0)->SetGate(local, true);
    EXPECT_EQ(Finder().LinkKind(DRIVE_WARP, 1e6f, System(0), System(3)), RouteFinder::KIND_WARP);
    System(3)->SetGate(local, true);
    EXPECT_EQ(Finder().LinkKind(DRIVE_WARP, 1e6f, System(0), System(3)), RouteFinder::KIND_GATE);
    float time = -1.0f;
    int32_t kind = -1;
    EXPECT_EQ(Finder().EdgeCost(nullptr, System(0), System(3), DRIVE_WARP, 1e6f, time, kind), 0.0f);
    EXPECT_EQ(kind, RouteFinder::KIND_GATE);
}

TEST_F(RouteWorld, ANodeLineIsUsableOnlyWithinRangeAndWhenKnown)
{
    EXPECT_TRUE(Finder().NodeLineUsable(System(1), System(2), 3.5f, true));
    EXPECT_FALSE(Finder().NodeLineUsable(System(1), System(2), 2.5f, true)) << "farther than the range";
    EXPECT_FALSE(Finder().NodeLineUsable(System(1), System(3), 10.0f, true)) << "no line";
    EXPECT_FALSE(Finder().NodeLineUsable(System(1), System(1), 10.0f, true)) << "the same node";
}

TEST_F(RouteWorld, AFleetPaysForHopsFromHostileSystems)
{
    StarFleet* fleet = m_World.AddFleet(0, 0);
    System(1)->m_pOwner = &m_World.Player(1);
    System(2)->m_pOwner = &m_World.Player(0);
    float time = 0.0f;
    int32_t kind = 0;
    const float own = Finder().EdgeCost(fleet, System(2), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_EQ(own, time);
    const float hostile = Finder().EdgeCost(fleet, System(1), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_GT(time, 0.0f);
    EXPECT_EQ(hostile, time * RouteFinder::kPenalty);
    // The system the fleet stands at costs no more, whoever owns it.
    System(0)->m_pOwner = &m_World.Player(1);
    const float here = Finder().EdgeCost(fleet, System(0), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_EQ(here, time);
    // An ally's system is no hostile place.
    m_World.Player(0).m_Team.m_AllianceMask |= m_World.Player(1).GetPlayerBit();
    const float allied = Finder().EdgeCost(fleet, System(1), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_EQ(allied, time);
}

} // namespace
