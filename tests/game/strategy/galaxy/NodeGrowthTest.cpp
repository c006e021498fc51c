// The laid-out node paths of a new game: the seed record's stream, the
// neighbour search, the growth's limits and blocking rules, and a checksum per
// map shape that catches any drift in the grown paths.
#include "GalaxyTestSupport.h"
#include "GrowthTestSupport.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using growthtest::GrowthWorld;
using modeltest::LogCapture;

NodeGraphSeeds MakeSeeds(int32_t randomSeed, std::vector<int32_t> starts, std::vector<MapNodeLine> lines = {})
{
    NodeGraphSeeds seeds;
    seeds.m_RandomSeed = randomSeed;
    seeds.m_StartSystems = std::move(starts);
    seeds.m_NodeLines = std::move(lines);
    return seeds;
}

TEST(NodeGraphSeeds, SavedAndReloadedSeedsKeepEveryField)
{
    qvtest::ScopedTempDir dir;
    NodeGraphSeeds seeds = MakeSeeds(-123456789, {4, 0, 17}, {{32767, -32768}, {2, 9}});
    const std::string saved = modeltest::SaveText(seeds);
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        NodeGraphSeeds loaded = MakeSeeds(5, {1, 2, 3, 4, 5}, {{1, 1}, {2, 2}, {3, 3}});
        modeltest::RoundTrip(kind, seeds, loaded);
        EXPECT_EQ(loaded.m_RandomSeed, -123456789) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_StartSystems, seeds.m_StartSystems) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_NodeLines, seeds.m_NodeLines) << modeltest::StreamName(kind);
    }

    // An index outside 16 bits fails the record, which then keeps what it held.
    LogCapture log;
    std::string damaged = saved;
    damaged.replace(damaged.find("32767"), 5, "40000");
    NodeGraphSeeds kept = MakeSeeds(5, {1});
    modeltest::LoadText(kept, damaged);
    EXPECT_EQ(kept.m_RandomSeed, 5);
    EXPECT_EQ(kept.m_StartSystems, std::vector<int32_t>{1});
    EXPECT_TRUE(kept.m_NodeLines.empty());
    EXPECT_NE(log.Err().find("NodeGraphSeeds::Load: "), std::string::npos) << log.Err();
}

TEST(NodeGraphGrowth, NeighboursWithinTwentyNearestFirstTiesByIndex)
{
    GrowthWorld world({{0, 0, 0}, {0, 20, 0}, {5, 0, 0}, {0, 20.01f, 0}, {-5, 0, 0}, {3, 4, 0}, {0, 0, -1}});
    std::vector<int32_t> out(9, 77);
    EXPECT_EQ(world.m_Graph.ComputeNeighbors(0, out), 5);
    EXPECT_EQ(out, (std::vector<int32_t>{6, 2, 4, 5, 1, 77, 77, 77, 77}));
    std::vector<int32_t> small;
    EXPECT_EQ(world.m_Graph.ComputeNeighbors(3, small), 2); // grows to hold the other systems
    EXPECT_EQ(small, (std::vector<int32_t>{1, 5, -1, -1, -1, -1}));
    EXPECT_EQ(world.m_Graph.ComputeNeighbors(7, small), 0);
    EXPECT_EQ(world.m_Graph.ComputeNeighbors(-1, small), 0);
}

TEST(NodeGraphGrowth, EmptySeedsOrNoSystemsGiveNoPaths)
{
    LogCapture log(2);
    GrowthWorld world({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    world.m_Graph.AddPath(NodePath());
    world.m_Graph.AddPath([] {
        NodePath path;
        path.m_From = 0;
        path.m_To = 1;
        return path;
    }());
    world.m_Graph.Generate(MakeSeeds(42, {}));
    EXPECT_EQ(world.m_Graph.GetPathCount(), 0);
    EXPECT_EQ(world.m_Graph.GetNextId(), 3); // ids are never handed out twice
    const std::string text = log.Out() + log.Err();
    EXPECT_NE(text.find("Generating node drive paths for 0/3 systems...\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DONE (0/3 potential paths)\n"), std::string::npos) << text;

    GrowthWorld empty({});
    empty.m_Graph.Generate(MakeSeeds(42, {0, 1}, {{0, 1}}));
    EXPECT_EQ(empty.m_Graph.GetPathCount(), 0);
}

// Seeds come from saved games and maps: those naming systems the game lacks go.
TEST(NodeGraphGrowth, SeedsNamingAbsentSystemsAreDropped)
{
    LogCapture log;
    GrowthWorld world({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
    world.m_Graph.Generate(MakeSeeds(7, {-1, 3, 400}, {{0, 3}, {2, 2}, {-4, 1}}));
    EXPECT_EQ(world.m_Graph.GetPathCount(), 0);
    for (const char* expected :
         {"start system -1 ", "start system 400 ", "node line 0-3 ", "node line 2-2 ", "node line -4-1 "})
        EXPECT_NE(log.Err().find(std::string("NodeGraph::Generate: ") + expected), std::string::npos)
            << expected << "\n"
            << log.Err();

    world.m_Graph.Generate(MakeSeeds(7, {5}, {{2, 1}}));
    ASSERT_EQ(world.m_Graph.GetPathCount(), 3); // the line, and growth from both its ends
    const NodePath& line = world.m_Graph.GetPaths()[0];
    EXPECT_EQ(line.m_From, 1);
    EXPECT_EQ(line.m_To, 2);
    EXPECT_EQ(line.m_Type, NodePath::TYPE_LAID_OUT);
    EXPECT_EQ(line.m_CreatedTurn, 1);
    EXPECT_EQ(line.m_DecayTurns, INT_MAX);
    EXPECT_EQ(line.m_PlayerCanUse, 0u);
}

// The blocking rules, each on a layout where one candidate decides the result:
// a path from system 0 near a long node line from 0 to 1 (angle at the shared end),
// a path from 2 to 3 across a long node line 0-1 (distance between segments),
// and two systems at the edge of the neighbour range.
TEST(NodeGraphGrowth, AngleDistanceAndRangeDecideWhetherAPathGrows)
{
    const float kDegree = 0.0174532925f;
    struct Case {
        const char* name;
        std::vector<Vec3> positions;
        std::vector<MapNodeLine> lines;
        std::vector<int32_t> starts;
        bool grows; // a path beyond the node lines
    };
    const Case cases[] = {
        {"4.9 degrees",
         {{0, 0, 0}, {30, 0, 0}, {10 * std::cos(4.9f * kDegree), 10 * std::sin(4.9f * kDegree), 0}},
         {{0, 1}},
         {},
         false},
        {"5.1 degrees",
         {{0, 0, 0}, {30, 0, 0}, {10 * std::cos(5.1f * kDegree), 10 * std::sin(5.1f * kDegree), 0}},
         {{0, 1}},
         {},
         true},
        {"passes at 0.95", {{-30, 0, 0}, {30, 0, 0}, {0, 0.95f, -5}, {0, 0.95f, 5}}, {{0, 1}}, {2}, false},
        {"passes at 1.05", {{-30, 0, 0}, {30, 0, 0}, {0, 1.05f, -5}, {0, 1.05f, 5}}, {{0, 1}}, {2}, true},
        {"crosses", {{-30, 0, 0}, {30, 0, 0}, {0, -5, 0}, {0, 5, 0}}, {{0, 1}}, {3}, false},
        {"20.0 apart", {{0, 0, 0}, {0, 0, 20}}, {}, {0}, true},
        {"20.01 apart", {{0, 0, 0}, {0, 0, 20.01f}}, {}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        // Several seeds: the outcome must not depend on the path count draws.
        for (int32_t seed : {1, 2, 3, 99, -5}) {
            GrowthWorld world(c.positions);
            world.m_Graph.Generate(MakeSeeds(seed, c.starts, c.lines));
            const int32_t grown = world.m_Graph.GetPathCount() - static_cast<int32_t>(c.lines.size());
            EXPECT_EQ(grown, c.grows ? 1 : 0) << c.name << " seed " << seed << "\n"
                                              << growthtest::DumpPaths(world.m_Graph);
        }
    }
}

// Generated maps of every shape: no system grows over 4 paths (node lines come
// on top) and every grown path keeps its angle to the paths before it. (A grown
// path may be longer than the neighbour range: after a deeper level returns, a
// system reads on in the neighbour list that level left behind.)
TEST(NodeGraphGrowth, GrownPathsKeepTheLimitAndTheBlockingRules)
{
    galaxytest::PinStarMapTunables();
    bool limitReached = false;
    for (int32_t shape : galaxytest::kGeneratedShapes) {
        SCOPED_TRACE(StarMapShape::GetName(shape));
        MapGenParams map;
        ASSERT_TRUE(
            StarMapGen(map, galaxytest::TestSettings(shape, 150, 6, 3, 77u + static_cast<uint32_t>(shape))));
        GrowthWorld world(map.GetPositionList());
        // Every system grows: the most paths the rules allow.
        NodeGraphSeeds seeds = growthtest::SeedsFromMap(map, 1000 + shape);
        for (int32_t i = 0; i < map.GetPositionCount(); ++i)
            seeds.m_StartSystems.push_back(i);
        world.m_Graph.Generate(seeds);
        const size_t lines = map.GetNodeLines().size();
        const std::vector<NodePath>& paths = world.m_Graph.GetPaths();
        ASSERT_GT(paths.size(), lines + 100);
        for (int32_t count : world.GrownPerSystem(lines)) {
            EXPECT_LE(count, 4);
            limitReached = limitReached || count == 4;
        }
        for (size_t j = 0; j < paths.size(); ++j) {
            EXPECT_EQ(paths[j].m_ID, world.m_Graph.GetPaths()[0].m_ID + static_cast<int32_t>(j));
            EXPECT_LT(paths[j].m_From, paths[j].m_To);
            if (j < lines)
                continue;
            for (size_t e = 0; e < j; ++e) {
                const NodePath& earlier = paths[e];
                int32_t shared = -1;
                for (int32_t end : {paths[j].m_From, paths[j].m_To})
                    if (shared < 0 && (earlier.m_From == end || earlier.m_To == end))
                        shared = end;
                if (shared < 0)
                    continue;
                // Only the angle rule is checked here; the distance rule has its own cases.
                const int32_t mine = paths[j].m_From == shared ? paths[j].m_To : paths[j].m_From;
                const int32_t theirs = earlier.m_From == shared ? earlier.m_To : earlier.m_From;
                const Vec3 o = map.GetPosition(shared), p = map.GetPosition(mine),
                           q = map.GetPosition(theirs);
                const double u[3] = {p.x - o.x, p.y - o.y, p.z - o.z},
                             v[3] = {q.x - o.x, q.y - o.y, q.z - o.z};
                const double cosine = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) /
                                      std::sqrt((u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) *
                                                (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
                EXPECT_LE(cosine, std::cos(0.0174532925 * 5.0) + 1e-6) << "paths " << e << " and " << j;
            }
        }
    }
    EXPECT_TRUE(limitReached);
}

// A fixed seed gives fixed paths: a changed number means old saved games,
// which rebuild their paths from the seeds, would see other paths.
TEST(NodeGraphGrowth, ChecksumsPerShapeAtAFixedSeed)
{
    galaxytest::PinStarMapTunables();
    const std::map<int32_t, uint64_t> expected = {
        {0, 0xa6a0d48fac2f16d6ull},  {1, 0x2cbab54ed3b37556ull},  {2, 0x36c4aa8c42206b31ull},
        {3, 0x3fb41085a11ccf34ull},  {4, 0xdb85d92a068ef529ull},  {5, 0xfa544ad76938294eull},
        {6, 0x63b561bc96eccdf3ull},  {8, 0x15168a0cc81ab8abull},  {9, 0x27129e174aa65c92ull},
        {10, 0x850387f3b5cfa0d1ull}, {11, 0xdfcaced747331205ull}, {13, 0x54cf78cb820a5cc3ull},
        {14, 0x5bc01783a894b25full}, {15, 0x3844f98425d889d6ull}, {16, 0xa8ce1c56d262b9abull},
        {17, 0xd14d1aa19a339089ull},
    };
    for (int32_t shape : galaxytest::kGeneratedShapes) {
        MapGenParams map;
        StarMapGen(map, galaxytest::TestSettings(shape));
        const uint64_t sum = growthtest::Fnv1a(growthtest::GrowAndDump(map, 0x600D5EED));
        EXPECT_EQ(sum, expected.at(shape)) << "{" << shape << ", 0x" << std::hex << sum << "ull},";
    }
}

} // namespace
