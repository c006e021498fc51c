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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using clienttest::ClientWorld;

// Systems 3 map units apart on a line, node lines known to player 0 between
// each neighbouring pair.
class RouteWorld : public ::testing::Test {
protected:
    // Two players and six systems. The indices come first because the paths name their ends by
    // index, and the finder is rebuilt last so that it takes up the lines just set.
    RouteWorld() : m_World(2, 6, false)
    {
        // As the client numbers them when it takes up a game.
        for (int32_t i = 0; i < 6; ++i)
            m_World.System(i).m_Index = i;
        // Five lines for six systems: i = 0 gives path 1 from system 0 to system 1, and i = 4
        // gives path 5 from system 4 to system 5.
        std::vector<NodePath> paths;
        for (int32_t i = 0; i + 1 < 6; ++i) {
            NodePath path;
            path.m_ID = i + 1;
            path.m_From = i;
            path.m_To = i + 1;
            // Only player 0's bit is set, so player 1 knows none of the lines. The node route test
            // relies on this when it switches the local player.
            path.m_PlayerCanUse = m_World.Player(0).GetPlayerBit();
            paths.push_back(path);
        }
        m_World.m_Client.GetClientNodeGraph()->SetPaths(paths);
        m_World.m_Client.RebuildRouteFinder();
    }

    // Asks the client on each call instead of keeping a reference, so a test may rebuild the
    // finder between two searches.
    RouteFinder& Finder() { return *m_World.m_Client.GetRouteFinder(); }
    StarSystem* System(int32_t i) { return &m_World.System(i); }

    ClientWorld m_World;
    // A route through all six systems needs six records, so a cut happens only where a test passes
    // a smaller maximum than 16.
    RouteRecord m_Out[16];
    // Starts at a value no search reports, so a count of 0 after the first failed search shows
    // that the finder wrote it.
    int32_t m_Count = -1;
};

TEST_F(RouteWorld, SearchesThatCannotStartFailWithNoRecords)
{
    const int32_t warp = DRIVE_WARP;
    // Start and target are the same system, which counts as a failure and not as a route with a
    // single record.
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

TEST_F(RouteWorld, AKeptRouteGivesWayWhenItsTargetIsDestroyedOrItsRoomDiffers)
{
    const int32_t warp = DRIVE_WARP;
    // This first search gives the finder a route it may keep. The same search is then asked again
    // with the target destroyed, and without a rebuild, so a kept route must not be handed out
    // unchecked.
    ASSERT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
    System(4)->m_bDestroyed = true;
    EXPECT_FALSE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
    EXPECT_EQ(m_Count, 0);
    System(4)->m_bDestroyed = false;
    // The target is open again, and the rebuild makes the finder take up the galaxy afresh before
    // the room is varied.
    m_World.m_Client.RebuildRouteFinder();
    ASSERT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
    EXPECT_EQ(m_Count, 2);
    EXPECT_EQ(m_Out[1].m_pNode, System(4));
    // Less room than the route needs: cut as a fresh search cuts it.
    const std::string log = qvtest::Logged([&] {
        // The route needs two records, start and target, but only one fits. The search still
        // succeeds, reports a count of 1 and logs the cut.
        EXPECT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 1));
    });
    EXPECT_EQ(m_Count, 1);
    EXPECT_NE(log.find("maxWaypoints"), std::string::npos) << log;
}

TEST_F(RouteWorld, WithinAHoldTheSystemsStandAsTheFirstSearchSawThem)
{
    const int32_t warp = DRIVE_WARP;
    const StrategyPlayer* local = &m_World.Player(0);
    {
        // The hold lasts until the closing brace. The gates must be set inside it, after a first
        // search, to show that a change made in between stays unseen.
        const RouteTransitHold hold(&Finder());
        ASSERT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
        EXPECT_EQ(m_Out[1].m_Kind, RouteFinder::KIND_WARP);
        System(0)->SetGate(local, true);
        System(4)->SetGate(local, true);
        // Both ends have the gate by now, yet the same search still answers with a warp hop, as it
        // did before the gates were set.
        ASSERT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
        EXPECT_EQ(m_Out[1].m_Kind, RouteFinder::KIND_WARP);
    }
    // The hold has ended and no rebuild took place, so the finder has to notice the gates by
    // itself.
    ASSERT_TRUE(Finder().FindRoute(0, nullptr, &warp, 0.0f, System(0), System(4), m_Out, m_Count, 16));
    EXPECT_EQ(m_Out[1].m_Kind, RouteFinder::KIND_GATE);
    EXPECT_EQ(m_Out[1].m_Time, 0.0f);
}

TEST_F(RouteWorld, AWarpRouteStartsAtTheStartAndFliesStraight)
{
    // Systems 0 and 4 are four steps of 3 units apart, so the hop is 12 units long and takes 12 *
    // 0.5 = 6 in time. With 0 passed as the range, the range left is counted down from
    // kDefaultRange.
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
    // A range of 4 admits each line of length 3. The straight hop from system 0 to system 5 is
    // never the cheaper choice, so the route visits every system on the way.
    ASSERT_TRUE(Finder().FindRoute(RouteFinder::kNodeLines, nullptr, &node, 4.0f, System(0), System(5), m_Out,
                                   m_Count, 16));
    // The start has a record of its own, so five hops give six records.
    ASSERT_EQ(m_Count, 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m_Out[i].m_pNode, System(i)) << i;
    EXPECT_EQ(m_Out[5].m_Kind, RouteFinder::KIND_NODE);
    // Times add up along the route: five hops of 3 units at 0.05 per unit make 0.75 at the last
    // record.
    EXPECT_FLOAT_EQ(m_Out[5].m_Time, 15.0f * 0.05f);

    // Lines the player does not know are no hops: the route flies straight.
    const int32_t other = 1;
    // The id is set first, then resolved to a player, and only then is the finder rebuilt, so that
    // it reads the lines as player 1 knows them.
    m_World.m_Client.SetLocalPlayerId(clienttest::PlayerId(other));
    m_World.m_Client.ResolveLocalPlayer();
    m_World.m_Client.RebuildRouteFinder();
    ASSERT_TRUE(Finder().FindRoute(RouteFinder::kNodeLines, nullptr, &node, 4.0f, System(0), System(5), m_Out,
                                   m_Count, 16));
    ASSERT_EQ(m_Count, 2);
    // The hop is neither a node line nor a warp flight, and its kind says so. Node-line mode still
    // reaches the target without any known line.
    EXPECT_EQ(m_Out[1].m_Kind, RouteFinder::KIND_NONE);
    // Back to player 0 in the same order, since the cut below needs a route of more than four
    // records.
    m_World.m_Client.SetLocalPlayerId(clienttest::PlayerId(0));
    m_World.m_Client.ResolveLocalPlayer();
    m_World.m_Client.RebuildRouteFinder();

    bool found = false;
    const std::string log = qvtest::Logged([&] {
        // Four of the six records fit. The route is cut at its far end, so the records run from
        // system 0 to system 3 and the search still returns true. A true result therefore does not
        // mean that the last record is the target.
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
    // The range of a million is far beyond any distance here, so only the gates decide the kind of
    // link.
    EXPECT_EQ(Finder().LinkKind(DRIVE_WARP, 1e6f, System(0), System(3)), RouteFinder::KIND_WARP);
    System(0)->SetGate(local, true);
    // A gate at one end alone changes nothing.
    EXPECT_EQ(Finder().LinkKind(DRIVE_WARP, 1e6f, System(0), System(3)), RouteFinder::KIND_WARP);
    System(3)->SetGate(local, true);
    EXPECT_EQ(Finder().LinkKind(DRIVE_WARP, 1e6f, System(0), System(3)), RouteFinder::KIND_GATE);
    float time = -1.0f;
    int32_t kind = -1;
    // A gate hop costs nothing however far apart its ends are. The call also works without a
    // fleet.
    EXPECT_EQ(Finder().EdgeCost(nullptr, System(0), System(3), DRIVE_WARP, 1e6f, time, kind), 0.0f);
    EXPECT_EQ(kind, RouteFinder::KIND_GATE);
}

TEST_F(RouteWorld, ANodeLineIsUsableOnlyWithinRangeAndWhenKnown)
{
    // Neighbours stand 3 units apart, so a range of 3.5 admits the line and a range of 2.5 does
    // not.
    EXPECT_TRUE(Finder().NodeLineUsable(System(1), System(2), 3.5f, true));
    EXPECT_FALSE(Finder().NodeLineUsable(System(1), System(2), 2.5f, true)) << "farther than the range";
    // The two systems are 6 units apart and within range, but only joined by way of system 2. The
    // check looks for one direct line and does not chain lines together.
    EXPECT_FALSE(Finder().NodeLineUsable(System(1), System(3), 10.0f, true)) << "no line";
    EXPECT_FALSE(Finder().NodeLineUsable(System(1), System(1), 10.0f, true)) << "the same node";
}

TEST_F(RouteWorld, AFleetPaysForHopsFromHostileSystems)
{
    // The fleet belongs to player 0 and stands at system 0, which matters for the exemption tested
    // further down.
    StarFleet* fleet = m_World.AddFleet(0, 0);
    System(1)->m_pOwner = &m_World.Player(1);
    System(2)->m_pOwner = &m_World.Player(0);
    float time = 0.0f;
    int32_t kind = 0;
    // Leaving a system of the fleet's own player gives the baseline: the cost equals the flight
    // time.
    const float own = Finder().EdgeCost(fleet, System(2), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_EQ(own, time);
    // The penalty follows the owner of the system the hop leaves. It raises only the returned
    // cost, while the time output stays the plain flight time, so a route can avoid a place
    // without misstating its duration.
    const float hostile = Finder().EdgeCost(fleet, System(1), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_GT(time, 0.0f);
    EXPECT_EQ(hostile, time * RouteFinder::kPenalty);
    // The system the fleet stands at costs no more, whoever owns it.
    System(0)->m_pOwner = &m_World.Player(1);
    const float here = Finder().EdgeCost(fleet, System(0), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_EQ(here, time);
    // An ally's system is no hostile place.
    m_World.Player(0).m_Team.m_AllianceMask |= m_World.Player(1).GetPlayerBit();
    // This is the same hop that paid the penalty above, and system 1 still belongs to player 1.
    // Only player 0's alliance mask has changed, and that is enough to lift the penalty.
    const float allied = Finder().EdgeCost(fleet, System(1), System(3), DRIVE_WARP, 1e6f, time, kind);
    EXPECT_EQ(allied, time);
}

// On random galaxies a node-line route costs what a plain shortest-path
// search over the known lines (plus the straight hop to the target) costs:
// the search's neighbour shortcuts change nothing.
TEST(RouteFinderRandom, NodeRoutesMatchAPlainShortestPathSearch)
{
    // Fixed seeds give the same galaxies on each run, so a failure can be repeated from the seed
    // in its message.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        ClientWorld world(1, 40, false);
        uint32_t draw = seed * 2654435761u;
        // A linear congruential generator that relies on unsigned wraparound. The low eight bits
        // are dropped because they repeat after very few draws, which would show in the small
        // remainders taken below.
        auto next = [&draw] {
            draw = draw * 1664525u + 1013904223u;
            return draw >> 8;
        };
        for (int32_t i = 0; i < 40; ++i) {
            world.System(i).m_Index = i;
            world.System(i).m_Position = Vec3(static_cast<float>(next() % 4000u) / 100.0f,
                                              static_cast<float>(next() % 4000u) / 100.0f, 0.0f);
        }
        std::vector<NodePath> paths;
        // The plain search's own symmetric table of pairs joined by a path the player knows. It
        // must be kept in step with the paths given to the client.
        std::vector<std::vector<uint8_t>> line(40, std::vector<uint8_t>(40, 0));
        for (int32_t k = 0; k < 80; ++k) {
            const int32_t a = static_cast<int32_t>(next() % 40u);
            const int32_t b = static_cast<int32_t>(next() % 40u);
            // Only known lines are marked, so a pair first drawn with an unknown path may be drawn
            // again. A pair with a known line is skipped, so the assignment below can never clear
            // one.
            if (a == b || line[a][b])
                continue;
            NodePath path;
            path.m_ID = k + 1;
            path.m_From = a;
            path.m_To = b;
            // About three paths in four are known. The rest are there to show that the finder
            // leaves unknown lines out.
            path.m_PlayerCanUse = (next() % 4u) != 0 ? world.Player(0).GetPlayerBit() : 0;
            line[a][b] = line[b][a] = path.m_PlayerCanUse != 0;
            paths.push_back(path);
        }
        world.m_Client.GetClientNodeGraph()->SetPaths(paths);
        world.m_Client.RebuildRouteFinder();
        RouteFinder& finder = *world.m_Client.GetRouteFinder();
        auto distance = [&world](int32_t a, int32_t b) {
            const Vec3 p = world.System(a).m_Position;
            const Vec3 q = world.System(b).m_Position;
            return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                             (p.z - q.z) * (p.z - q.z));
        };
        // Rounds 1 and 2 take up the same lines again with another jump
        // range and then back; round 3 takes up lines the player learnt or
        // forgot: the routes the finder kept must follow.
        for (int32_t round = 0; round < 4; ++round) {
            // With the shorter range some lines usable at 15 drop out, and in round 2 they come
            // back. Routes kept for one range must not answer for the other.
            const float jump = round == 1 ? 8.0f : 15.0f;
            if (round == 3) {
                for (size_t k = 0; k < paths.size(); k += 3)
                    paths[k].m_PlayerCanUse =
                        paths[k].m_PlayerCanUse != 0 ? 0 : world.Player(0).GetPlayerBit();
                // Two paths may join the same pair.
                line.assign(40, std::vector<uint8_t>(40, 0));
                // The table is built from nothing because one known path is enough to join a pair.
                // Flipping entries along with the paths would lose a line when a second path on
                // the same pair is still known.
                for (const NodePath& path : paths)
                    if (path.m_PlayerCanUse != 0)
                        line[path.m_From][path.m_To] = line[path.m_To][path.m_From] = 1;
                world.m_Client.GetClientNodeGraph()->SetPaths(paths);
            }
            // Round 0 uses the finder built before the loop.
            if (round > 0)
                world.m_Client.RebuildRouteFinder();
            // The strides of 3 and 7 give 14 starts and 6 targets. Two of those pairs are equal
            // and skipped, which leaves 82 searches a round.
            for (int32_t from = 0; from < 40; from += 3) {
                for (int32_t to = 0; to < 40; to += 7) {
                    if (from == to)
                        continue;
                    // Dijkstra: known lines within the jump range, and the target from anywhere.
                    std::vector<double> best(40, 1e300);
                    std::vector<uint8_t> done(40, 0);
                    best[from] = 0.0;
                    for (;;) {
                        int32_t at = -1;
                        // Picks the nearest system not yet finished. The bound of 1e299 keeps out
                        // those still at the starting value of 1e300, which no hop has reached.
                        for (int32_t i = 0; i < 40; ++i)
                            if (!done[i] && best[i] < 1e299 && (at < 0 || best[i] < best[at]))
                                at = i;
                        // The start prices the straight hop to the target on the first pass, so
                        // the target is always reached and best[to] is finite.
                        if (at < 0 || at == to)
                            break;
                        done[at] = 1;
                        for (int32_t i = 0; i < 40; ++i) {
                            const float d = distance(at, i);
                            // A negative cost means no hop. With a jump range of 8, a known line
                            // of 12 units is no hop to a system on the way, but to the target it
                            // costs 12 * 0.05 = 0.6. Without a line, the same 12 units to the
                            // target cost 120.
                            double cost = -1.0;
                            if (line[at][i] && d <= jump)
                                cost = d * 0.05;
                            else if (i == to)
                                cost = d * (line[at][i] ? 0.05 : 10.0);
                            if (cost >= 0.0 && best[at] + cost < best[i])
                                best[i] = best[at] + cost;
                        }
                    }
                    // Sixty-four records are more than the 40 systems, so no route is cut.
                    RouteRecord out[64];
                    int32_t count = 0;
                    const int32_t drive = DRIVE_NODE;
                    ASSERT_TRUE(finder.FindRoute(RouteFinder::kNodeLines, nullptr, &drive, jump,
                                                 &world.System(from), &world.System(to), out, count, 64));
                    EXPECT_EQ(out[count - 1].m_pNode, &world.System(to));
                    // Only the total is compared, since two different routes may cost the same.
                    // The tolerance grows with the cost because the finder reports a float and the
                    // search here adds in double: for a cost of 9 it is 0.01.
                    EXPECT_NEAR(out[count - 1].m_Time, best[to], 1e-3 * (1.0 + best[to]))
                        << "seed " << seed << " round " << round << " from " << from << " to " << to;
                }
            }
        }
    }
}

// Free flight with the local player's gates on random galaxies: a hop
// between two gated systems costs nothing, so the straight hop is often not
// the route taken. Each route is the one a plain A* search gives with the
// finder's figures (the straight free hop to the target as its estimate, the
// smallest total first, ties to the lowest index), and a system that moves
// is measured anew.
TEST(RouteFinderRandom, WarpRoutesWithGatesMatchAPlainSearch)
{
    constexpr int32_t kCount = 30;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        ClientWorld world(1, kCount, false);
        uint32_t draw = seed * 2246822519u;
        auto next = [&draw] {
            draw = draw * 1664525u + 1013904223u;
            return draw >> 8;
        };
        const StrategyPlayer* local = &world.Player(0);
        // Mirrors the gates set on the systems, for the plain search. Each change must be made in
        // both places.
        std::vector<uint8_t> gate(kCount, 0);
        for (int32_t i = 0; i < kCount; ++i) {
            world.System(i).m_Index = i;
            world.System(i).m_Position = Vec3(static_cast<float>(next() % 4000u) / 100.0f,
                                              static_cast<float>(next() % 4000u) / 100.0f, 0.0f);
            gate[i] = (next() % 4u) == 0 ? 1 : 0;
            world.System(i).SetGate(local, gate[i] != 0);
        }
        world.m_Client.RebuildRouteFinder();
        RouteFinder& finder = *world.m_Client.GetRouteFinder();
        // Counts the routes with at least one stop between start and target, over all four rounds
        // of a seed.
        int32_t indirect = 0;
        // Round 1 moves systems, round 2 gives and takes gates, round 3 takes
        // up the same galaxy again: the routes the finder kept must follow.
        for (int32_t round = 0; round < 4; ++round) {
            // Swaps x and y of every fourth system and lifts it to z = 3, so that (5, 20, 0)
            // becomes (20, 5, 3). There is no rebuild, so the finder has to notice the move
            // itself.
            if (round == 1) {
                for (int32_t i = 0; i < kCount; i += 4)
                    world.System(i).m_Position =
                        Vec3(world.System(i).m_Position.y, world.System(i).m_Position.x, 3.0f);
            } else if (round == 2) {
                // Flips the gate of every fifth system from system 1 on, again without a rebuild.
                for (int32_t i = 1; i < kCount; i += 5) {
                    gate[i] = gate[i] ? 0 : 1;
                    world.System(i).SetGate(local, gate[i] != 0);
                }
            } else if (round == 3) {
                world.m_Client.RebuildRouteFinder();
            }
            // Everything here stays in single precision, because the times are compared exactly
            // further down.
            auto distance = [&world](int32_t a, int32_t b) {
                const Vec3 p = world.System(a).m_Position;
                const Vec3 q = world.System(b).m_Position;
                const float dx = p.x - q.x;
                const float dy = p.y - q.y;
                const float dz = p.z - q.z;
                return std::sqrt(dx * dx + dy * dy + dz * dz);
            };
            // Serves both as the cost of a hop and as the estimate to the target. Without a gate
            // at both ends, 10 units cost 5.
            auto hop = [&](int32_t a, int32_t b) {
                return gate[a] && gate[b] ? 0.0f : distance(a, b) * 0.5f;
            };
            for (int32_t from = 0; from < kCount; from += 2) {
                for (int32_t to = 1; to < kCount; to += 3) {
                    if (from == to)
                        continue;
                    std::vector<float> total(kCount, 0.0f);
                    std::vector<float> estimate(kCount, 0.0f);
                    std::vector<float> time(kCount, 0.0f);
                    std::vector<int32_t> parent(kCount, -1);
                    // 0 is not yet seen, 1 is open and 2 is closed. The start opens with a total
                    // and an estimate of 0, so its cost so far also comes out as 0.
                    std::vector<int32_t> state(kCount, 0);
                    state[from] = 1;
                    for (;;) {
                        int32_t at = -1;
                        // The strict comparison leaves ties with the lowest index. Changing it
                        // could pick another route of equal cost and break the record-by-record
                        // comparison.
                        for (int32_t i = 0; i < kCount; ++i)
                            if (state[i] == 1 && (at < 0 || total[i] < total[at]))
                                at = i;
                        // Any system can hop to any other, so the target is open from the first
                        // pass on and the open set cannot run empty before it is taken.
                        ASSERT_GE(at, 0);
                        if (at == to)
                            break;
                        state[at] = 2;
                        // The cost so far is taken back out of the total, not read from time. In
                        // floats the two can differ in the last bits, and that could decide a
                        // close comparison differently.
                        const float soFar = total[at] - estimate[at];
                        for (int32_t i = 0; i < kCount; ++i) {
                            // Closed systems are not opened again. A system without a gate may be
                            // estimated at its full flight although a gate close by would be
                            // quicker, so the estimate can be too high and the result need not be
                            // the cheapest route. That is why the finder is compared with this
                            // same search and not with a shortest path.
                            if (state[i] == 2)
                                continue;
                            const float cost = hop(at, i);
                            // An open system changes its parent only for a strictly smaller cost,
                            // so among equal ways the first one found stays.
                            if (state[i] == 1 && !(total[i] - estimate[i] > soFar + cost))
                                continue;
                            if (state[i] == 0)
                                estimate[i] = hop(i, to);
                            state[i] = 1;
                            parent[i] = at;
                            time[i] = time[at] + cost;
                            total[i] = soFar + cost + estimate[i];
                        }
                    }
                    std::vector<int32_t> chain;
                    // The start's parent stays -1, which ends the walk. Inserting at the front
                    // turns the chain into start-to-target order.
                    for (int32_t at = to; at >= 0; at = parent[at])
                        chain.insert(chain.begin(), at);
                    RouteRecord out[64];
                    int32_t count = 0;
                    const int32_t drive = DRIVE_WARP;
                    ASSERT_TRUE(finder.FindRoute(0, nullptr, &drive, 0.0f, &world.System(from),
                                                 &world.System(to), out, count, 64));
                    // Stops the test on a mismatch, because the loop below indexes the chain by
                    // the finder's count.
                    ASSERT_EQ(count, static_cast<int32_t>(chain.size()))
                        << "seed " << seed << " round " << round << " from " << from << " to " << to;
                    for (int32_t k = 0; k < count; ++k) {
                        EXPECT_EQ(out[k].m_pNode, &world.System(chain[k])) << k;
                        EXPECT_EQ(out[k].m_Time, time[chain[k]]) << k;
                    }
                    indirect += count > 2 ? 1 : 0;
                }
            }
        }
        // Makes sure each seed's galaxy really has routes through gates. With straight hops alone
        // the comparison would prove little.
        EXPECT_GT(indirect, 0) << "seed " << seed;
    }
}

} // namespace
