// The galaxy generator: every shape's record, the generator's own rules, and a
// checksum per shape that catches any drift in the generated maps.
#include "game/strategy/galaxy/StarMapGen.h"
#include "GalaxyTestSupport.h"
#include "engine/core/Random.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/SpiralArms.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using galaxytest::TestSettings;

// Runs the galaxy generator and its helpers on fixed seeds and compares the resulting records with
// known rules, counts and checksums. The generator tests build a settings record, pass it to
// StarMapGen and read back positions, node lines and start lists from a MapGenParams. They depend
// on global tunables, so the fixture pins those before and after each test body, and a body may
// overwrite one freely. The record, shape name and spiral arm tests call their subjects directly
// and need no fixture. Several tests replay the random draws on a local state to predict the
// outcome.
class StarMapGenTest : public ::testing::Test {
protected:
    void SetUp() override { galaxytest::PinStarMapTunables(); }
    // Pinned a second time because some bodies overwrite globals such as g_StarmapNumSystemsMax,
    // and a changed value would otherwise outlive the test and reach tests that do not use this
    // fixture.
    void TearDown() override { galaxytest::PinStarMapTunables(); }
};

// Every generated shape: n finite positions, node lines between existing
// systems, start lists of at most the start count, no system in two lists.
TEST_F(StarMapGenTest, EveryShapeMakesAWellFormedMap)
{
    for (int32_t shape : galaxytest::kGeneratedShapes) {
        SCOPED_TRACE(StarMapShape::GetName(shape));
        MapGenParams map;
        const MapGenSettings settings = TestSettings(shape);
        // An ASSERT stops at the first shape that fails, since the checks below would say little
        // about a map that was not generated.
        ASSERT_TRUE(StarMapGen(map, settings));
        EXPECT_EQ(map.GetShape(), shape);
        ASSERT_EQ(map.GetPositionCount(), settings.m_NumSystems);
        for (const Vec3& p : map.GetPositionList())
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        for (const MapNodeLine& line : map.GetNodeLines()) {
            EXPECT_GE(line.GetFirst(), 0);
            EXPECT_LT(line.GetFirst(), map.GetPositionCount());
            EXPECT_GE(line.GetSecond(), 0);
            EXPECT_LT(line.GetSecond(), map.GetPositionCount());
            EXPECT_NE(line.GetFirst(), line.GetSecond());
        }
        ASSERT_EQ(map.GetStartListCount(), settings.m_NumPlayers);
        // One set serves all players of a shape, so a system listed twice is caught both within
        // one start list and across two: the second insert returns false.
        std::set<int32_t> assigned;
        for (int32_t p = 0; p < settings.m_NumPlayers; ++p) {
            // The settings used here are expected to leave room for everybody, so each list must
            // hold the full number asked for and not merely stay below it.
            EXPECT_EQ(map.GetRowValue(p), settings.m_StartCount[p]) << "player " << p;
            for (int32_t system : map.GetStartList(p))
                EXPECT_TRUE(assigned.insert(system).second) << "system " << system << " twice";
        }
    }
}

TEST_F(StarMapGenTest, SameSettingsSameMap)
{
    for (int32_t shape : galaxytest::kGeneratedShapes) {
        MapGenParams a, b;
        StarMapGen(a, TestSettings(shape));
        // The second record starts with a foreign seed and offset. The maps can match only if
        // StarMapGen replaces both with the values from the settings.
        b.SetSeed(99);
        b.SetSeparationOffset(1.5f);
        StarMapGen(b, TestSettings(shape));
        EXPECT_EQ(galaxytest::DumpMap(a), galaxytest::DumpMap(b)) << StarMapShape::GetName(shape);
    }
}

// A fixed seed gives fixed maps: a changed number means every saved custom
// setup and every replay would see a different galaxy.
TEST_F(StarMapGenTest, ChecksumsPerShapeAtAFixedSeed)
{
    // Keyed by shape number, with no entry for 7 and 12, which are not generated. The lookup uses
    // at(), which throws for a missing key, so a shape added to kGeneratedShapes needs an entry
    // here too.
    const std::map<int32_t, uint64_t> expected = {
        {0, 0x94192fe247e8556aull},  {1, 0xdc86e2de80160279ull},  {2, 0xa0b9735e16c3d84bull},
        {3, 0x71e13a05eb6bc78full},  {4, 0x454cabd66396fc5aull},  {5, 0x8e7e58018b663c2aull},
        {6, 0xa4f4f8fcf9d16825ull},  {8, 0x5cbd81e100a2868ull},   {9, 0x7b78175eaa1cb8cbull},
        {10, 0xd35ea8de47dc8aa3ull}, {11, 0x12e8b622370e276eull}, {13, 0xa5643416e940f89eull},
        {14, 0x2ee36d3d99ffa9dcull}, {15, 0x9b35a390cf7c8a92ull}, {16, 0xc18e9ede74c31c0cull},
        {17, 0xfeb9757917710b04ull},
    };
    for (int32_t shape : galaxytest::kGeneratedShapes) {
        MapGenParams map;
        StarMapGen(map, TestSettings(shape));
        // On a mismatch the message prints the shape and its new checksum in the form of a table
        // entry, so an intended change can be copied into the table.
        EXPECT_EQ(galaxytest::MapChecksum(map), expected.at(shape))
            << "{" << shape << ", 0x" << std::hex << galaxytest::MapChecksum(map) << "ull},";
    }
}

TEST_F(StarMapGenTest, RandomShapeNeverPicksTournamentCustomOrRandom)
{
    std::set<int32_t> seen;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        MapGenParams map;
        // The unsigned product wraps modulo 2^32, and because the multiplier is odd, different
        // loop values give different seeds. They spread over the whole range: 0 stays 0, while 1
        // becomes 2654435761, which is -1640531535 as a signed seed.
        map.SetSeed(static_cast<int32_t>(seed * 2654435761u));
        // The seed has to be set before the shape, because asking for the random shape draws at
        // once and the record then reports the drawn shape.
        map.SetShape(StarMapShape::SHAPE_RANDOM);
        seen.insert(map.GetShape());
    }
    const std::set<int32_t> table(StarMapShape::kRandomTable, StarMapShape::kRandomTable + 15);
    // Equality checks both directions: no shape outside the table is drawn, and every shape in it
    // turns up within the 3000 draws. Repeated table entries collapse in the set.
    EXPECT_EQ(seen, table);
    // Checked apart from the table, so that adding 6, 7 or 12 to the table itself would also fail.
    EXPECT_EQ(seen.count(6) + seen.count(7) + seen.count(12), 0u);

    // The generator resolves Random with one step of the seeded state.
    MapGenParams map;
    MapGenSettings settings = TestSettings(StarMapShape::SHAPE_RANDOM, 40, 2, 1, 17);
    EXPECT_TRUE(StarMapGen(map, settings));
    // The same seed as in the settings, so drawing once from this local state must give the shape
    // the generator chose.
    uint32_t state = 17;
    EXPECT_EQ(map.GetShape(), StarMapShape::DrawRandom(state));
}

TEST_F(StarMapGenTest, SeparationOffsetIsLimited)
{
    // Pairs of the offset given and the offset kept. Values are limited to -2 to 2, so 3.5 becomes
    // 2 and -7 becomes -2, while 1.25 passes unchanged. NaN becomes 0; it needs a rule of its own
    // because comparisons with it are false and a plain clamp would let it through.
    const std::pair<float, float> cases[] = {
        {3.5f, 2.0f}, {-7.0f, -2.0f}, {-9.0f, -2.0f}, {1.25f, 1.25f}, {NAN, 0.0f}};
    for (const auto& [given, used] : cases) {
        MapGenParams map;
        MapGenSettings settings = TestSettings(StarMapShape::SHAPE_DISK, 20, 1, 1);
        settings.m_SeparationOffset = given;
        StarMapGen(map, settings);
        EXPECT_EQ(map.GetSeparationOffset(), used) << given;
        // The setter must apply the same limit as the generator, so both ways into the record are
        // tried with each value.
        map.SetSeparationOffset(given);
        EXPECT_EQ(map.GetSeparationOffset(), used) << given;
    }
    // 3.5 generates exactly the map of 2.
    MapGenParams a, b;
    // Reading back a limited value does not prove that the positions were made with it. Comparing
    // whole maps shows that the limit applies before generation.
    MapGenSettings settings = TestSettings(StarMapShape::SHAPE_TUBE, 60);
    settings.m_SeparationOffset = 3.5f;
    StarMapGen(a, settings);
    settings.m_SeparationOffset = 2.0f;
    StarMapGen(b, settings);
    EXPECT_EQ(galaxytest::DumpMap(a), galaxytest::DumpMap(b));
}

TEST_F(StarMapGenTest, UngeneratedShapesGiveFalseAndAnEmptyMap)
{
    for (int32_t shape : {7, 18, -1, 99}) {
        // A new capture for each shape keeps a message logged for an earlier one from satisfying
        // the search below.
        modeltest::LogCapture log;
        MapGenParams map;
        // A leftover line from before the call; a rejected shape must still clear the record.
        map.AddNodeLine(1, 2);
        EXPECT_FALSE(StarMapGen(map, TestSettings(shape)));
        EXPECT_EQ(map.GetPositionCount(), 0);
        EXPECT_EQ(map.GetPositions(), nullptr);
        EXPECT_TRUE(map.GetNodeLines().empty());
        // The start lists are still sized for the four players of the settings, although no system
        // is put into the first one.
        EXPECT_EQ(map.GetStartListCount(), 4);
        EXPECT_EQ(map.GetRowValue(0), 0);
        if (shape == 7)
            EXPECT_NE(log.Err().find("StarMapGen: \"Custom\" starmaps are not supported.\n"),
                      std::string::npos);
        else
            EXPECT_NE(log.Err().find("StarMapGen: Unsupported starmap type " + std::to_string(shape) + ".\n"),
                      std::string::npos);
    }
}

TEST_F(StarMapGenTest, NoPlayersNoStartLists)
{
    MapGenParams map;
    // Zero players is a valid request: the call succeeds and places all 50 systems, only without
    // start lists.
    EXPECT_TRUE(StarMapGen(map, TestSettings(StarMapShape::SHAPE_SPHERE, 50, 0)));
    EXPECT_EQ(map.GetStartListCount(), 0);
    EXPECT_EQ(map.GetPositionCount(), 50);
}

TEST_F(StarMapGenTest, OversizedSettingsAreBounded)
{
    modeltest::LogCapture log;
    MapGenParams map;
    MapGenSettings settings = TestSettings(StarMapShape::SHAPE_DISK, 30, 40, 1);
    EXPECT_TRUE(StarMapGen(map, settings));
    // The player count is cut to the limit and the cut is logged, but the map is still generated
    // and the call returns true.
    EXPECT_EQ(map.GetStartListCount(), MapGenSettings::kMaxPlayers);
    EXPECT_NE(log.Err().find("StarMapGen: 30 systems and 40 players asked for"), std::string::npos);
    // A negative system count is treated as zero. The result is an empty map and still a success,
    // unlike an unsupported shape, which returns false.
    settings = TestSettings(StarMapShape::SHAPE_DISK, -5, 2, 1);
    EXPECT_TRUE(StarMapGen(map, settings));
    EXPECT_EQ(map.GetPositionCount(), 0);
}

TEST(StarMapShapeTest, NamesLabelsAndLookups)
{
    int32_t shape = -1;
    for (const char* name : {"arm", "ARM", "Arm"}) {
        EXPECT_TRUE(StarMapShape::FromName(&shape, name)) << name;
        EXPECT_EQ(shape, 3);
    }
    // A marker value: the three failed lookups below must leave the output argument untouched, so
    // it still reads 42 afterwards.
    shape = 42;
    EXPECT_FALSE(StarMapShape::FromName(&shape, ""));
    EXPECT_FALSE(StarMapShape::FromName(&shape, nullptr));
    EXPECT_FALSE(StarMapShape::FromName(&shape, "Spiralish"));
    EXPECT_EQ(shape, 42);
    EXPECT_TRUE(StarMapShape::FromName(&shape, "2d"));
    EXPECT_EQ(shape, 10);
    EXPECT_STREQ(StarMapShape::GetName(6), "Tournament");
    EXPECT_STREQ(StarMapShape::GetName(17), "Disk");

    modeltest::LogCapture log;
    EXPECT_STREQ(StarMapShape::GetName(18), "");
    EXPECT_NE(log.Err().find("StarMapShape: Unknown type 18.\n"), std::string::npos);
    // Unknown labels fall back to Custom's; Tournament shares Disk's.
    EXPECT_STREQ(StarMapShape::GetLabel(-3), StarMapShape::GetLabel(7));
    EXPECT_STREQ(StarMapShape::GetLabel(6), StarMapShape::GetLabel(17));
}

// ---- Homes and start colonies ----

TEST(MapGenParamsTest, RecordAccessorsAnswerOutsideTheirRange)
{
    MapGenParams map;
    EXPECT_EQ(map.GetPositions(), nullptr);
    map.SetSystemCount(5);
    map.SetPlayerCount(2);
    // This point lies 5 from the origin (3, 4, 5 triangle), while the other four systems stay at
    // the origin. The radius, distance and recentring checks below build on these numbers.
    map.GetPositionList()[3] = Vec3(3, 4, 0);
    for (int32_t s = 0; s < 5; ++s)
        map.AddToGroup(0, s);
    map.AddToGroup(1, 5); // == the number of positions: nothing
    map.AddToGroup(2, 1); // no such player
    EXPECT_EQ(map.GetRowValue(0), 5);
    EXPECT_EQ(map.GetRowValue(1), 0);
    EXPECT_EQ(map.GetRowValue(7), 0);
    EXPECT_EQ(map.GetCell(0, 4), 4);
    // Player 0 holds five systems in columns 0 to 4, so column 5 is the first one outside. Cells
    // outside the record answer -1, which cannot be mistaken for a system index.
    EXPECT_EQ(map.GetCell(0, 5), -1);
    EXPECT_EQ(map.GetCell(-1, 0), -1);
    EXPECT_TRUE(map.IsSystemAssigned(3));
    EXPECT_FALSE(map.IsSystemAssigned(5));
    const Vec3& outside = map.GetPosition(-1);
    EXPECT_EQ(outside.x, 0.0f);
    EXPECT_EQ(outside.y, 0.0f);
    EXPECT_EQ(outside.z, 0.0f);
    // The radius is the distance of (3, 4, 0) from the origin. Measured from the mean position
    // (0.6, 0.8, 0) it would be 4.
    EXPECT_EQ(map.GetExtent().radius, 5.0f);
    // The nearest grouped system is number 3 at (3, 4, 0), directly below the query point, which
    // leaves the height difference of 2.
    EXPECT_EQ(map.DistanceToNearestGrouped(Vec3(3, 4, 2)), 2.0f);
    // Moves the mean of all positions to the given point. The mean x is 3 / 5 = 0.6, so system 3
    // goes from 3 to 2.4, and system 0 rises from z 0 to 1.
    map.Recentre(Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(map.GetPosition(3).x, 3.0f - 0.6f);
    EXPECT_FLOAT_EQ(map.GetPosition(0).z, 1.0f);
    map.SetSystemCount(-3);
    EXPECT_EQ(map.GetPositionCount(), 0);

    map.SetSeed(-5);
    map.SetSeparationOffset(1.0f);
    map.AddNodeLine(0, 1);
    // Reset drops the generated content but keeps the inputs, the seed and the separation offset,
    // with the random state equal to the seed as an unsigned value. Clear, further down, drops the
    // inputs as well.
    map.Reset();
    EXPECT_EQ(map.GetSeed(), -5);
    EXPECT_EQ(map.GetRandomStateValue(), static_cast<uint32_t>(-5));
    EXPECT_EQ(map.GetSeparationOffset(), 1.0f);
    EXPECT_TRUE(map.GetNodeLines().empty());
    EXPECT_EQ(map.GetStartListCount(), 0);
    map.Clear();
    EXPECT_EQ(map.GetSeed(), 0);
    EXPECT_EQ(map.GetSeparationOffset(), 0.0f);
}

TEST(MapGenParamsTest, HomesFirstRandomThenFarthest)
{
    MapGenParams map;
    map.SetSystemCount(6);
    for (int32_t i = 0; i < 6; ++i)
        map.GetPositionList()[static_cast<size_t>(i)] = Vec3(static_cast<float>(i * 10), 0, 0);
    map.SetPlayerCount(4);
    map.SetSeed(1234);
    MapGenSettings settings;
    settings.m_StartCount[0] = settings.m_StartCount[1] = settings.m_StartCount[3] = 1;
    uint32_t state = 1234;
    // Repeats the draw expected for the first home, with both bounds included, and advances the
    // local state for the comparison at the end.
    const int32_t first = RandomIntInRange(state, 0, 5);
    map.AssignHomeSystems(settings, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(map.GetCell(0, 0), first);
    // Systems stand at x = 0, 10 up to 50. From system 2 the far end is system 5 (30 against 20),
    // from system 3 it is system 0. With six evenly spaced points no start is equally far from
    // both ends.
    EXPECT_EQ(map.GetCell(1, 0), first < 3 ? 5 : 0) << "the farthest from player 0";
    EXPECT_EQ(map.GetRowValue(2), 0) << "a start count of 0 gets no home";
    EXPECT_EQ(map.GetRowValue(3), 1);
    EXPECT_EQ(map.GetRandomStateValue(), state) << "one step for the first home only";
}

TEST(MapGenParamsTest, TopUpServesOnlyPlayersWithAHome)
{
    MapGenParams map;
    map.SetSystemCount(8);
    for (int32_t i = 0; i < 8; ++i)
        map.GetPositionList()[static_cast<size_t>(i)] = Vec3(static_cast<float>(i), 0, 0);
    map.SetPlayerCount(3);
    // Players 0 and 2 get homes at opposite ends of the line and player 1 gets none, although all
    // three ask for colonies below.
    map.AddToGroup(0, 0);
    map.AddToGroup(2, 7);
    MapGenSettings settings;
    settings.m_StartCount[0] = 3;
    settings.m_StartCount[1] = 3;
    settings.m_StartCount[2] = 2;
    map.TopUpStartColonies(settings, {0, 1, 2, 3, 4, 5, 6, 7});
    // The home counts towards the start count: player 0 asks for 3 and receives the two nearest
    // free systems, 1 and 2. Player 2 asks for 2 and receives only system 6.
    EXPECT_EQ(map.GetStartList(0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(map.GetRowValue(1), 0);
    EXPECT_EQ(map.GetStartList(2), (std::vector<int32_t>{7, 6}));

    // Requests share out the candidates one per pass until none is left.
    MapGenParams small;
    small.SetSystemCount(4);
    for (int32_t i = 0; i < 4; ++i)
        small.GetPositionList()[static_cast<size_t>(i)] = Vec3(static_cast<float>(i), 0, 0);
    small.SetPlayerCount(2);
    small.AddToGroup(0, 0);
    small.AddToGroup(1, 3);
    // Each pair is a player and a number of colonies. Systems 1 and 2 are free: the first pass
    // gives 1 to player 0 and 2 to player 1, then nothing is left. Serving player 0 in full first
    // would have given it both.
    small.PlaceStartColonies({0, 1, 2, 3}, {{0, 5}, {1, 5}});
    EXPECT_EQ(small.GetStartList(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(small.GetStartList(1), (std::vector<int32_t>{3, 2}));
}

// ---- Shape edge cases ----

TEST_F(StarMapGenTest, ClustersMakeOneClusterPerPlayerWhenPlayersOutnumberThem)
{
    // 30 systems hold two clusters of 15, but six players ask for six: the
    // open variant joins each later cluster to one earlier one.
    g_StarmapMaxSystemsPerCluster = 15;
    MapGenParams map;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_CLUSTERS, 30, 6, 1));
    // Joining six clusters with one line for each later one takes 6 - 1 = 5 lines; the two
    // clusters that the size alone calls for would give a single line.
    EXPECT_EQ(map.GetNodeLines().size(), 5u);
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_CLUSTERS, 30, 1, 1));
    EXPECT_EQ(map.GetNodeLines().size(), 1u);
    // Values below 1 mean 15 systems per cluster; a map smaller than one
    // cluster and without players is still one cluster.
    g_StarmapMaxSystemsPerCluster = 0;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_CLUSTERS, 10, 0, 1));
    EXPECT_EQ(map.GetPositionCount(), 10);
    EXPECT_TRUE(map.GetNodeLines().empty());
}

TEST_F(StarMapGenTest, SpiralGivesHomesOnlyToTheFirstEightPlayers)
{
    MapGenParams map;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_SPIRAL, 200, 10, 1));
    for (int32_t p = 0; p < 8; ++p)
        EXPECT_EQ(map.GetRowValue(p), 1) << p;
    // Players 8 and 9 keep their start lists, but these stay empty.
    EXPECT_EQ(map.GetRowValue(8), 0);
    EXPECT_EQ(map.GetRowValue(9), 0);
}

TEST_F(StarMapGenTest, HourglassPutsEvenPlayersInTheFirstCone)
{
    MapGenParams map;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_HOURGLASS, 99, 3, 1));
    ASSERT_EQ(map.GetPositionCount(), 99);
    // An odd count gives the extra system to the first cone: 50 of 99. Its systems take indices 0
    // to 49 and the second cone 50 to 98, so the index of a home tells its cone.
    const int32_t firstCone = 50;
    EXPECT_LT(map.GetCell(0, 0), firstCone);
    EXPECT_LT(map.GetCell(2, 0), firstCone);
    EXPECT_GE(map.GetCell(1, 0), firstCone);
    // The cones open in opposite directions along z and both checks allow 0, the height at which
    // they meet.
    for (int32_t i = 0; i < firstCone; ++i)
        EXPECT_GE(map.GetPosition(i).z, 0.0f);
    for (int32_t i = firstCone; i < 99; ++i)
        EXPECT_LE(map.GetPosition(i).z, 0.0f);
}

TEST_F(StarMapGenTest, SizeInterpolationSurvivesASmallLargestMap)
{
    // Each value is below the 60 systems requested, and 0 leaves no positive range between
    // smallest and largest map to divide by.
    for (int32_t largest : {40, 30, 0}) {
        g_StarmapNumSystemsMax = largest;
        for (int32_t shape : {StarMapShape::SHAPE_HOURGLASS, StarMapShape::SHAPE_RIFT}) {
            MapGenParams map;
            EXPECT_TRUE(StarMapGen(map, TestSettings(shape, 60, 2, 1)));
            // f = 0: cones and cylinder of the smallest radius, 15.
            for (const Vec3& p : map.GetPositionList()) {
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                // The cones stand around the z axis, so their width is measured in x and y
                // together. The rift's sides are moved apart along x, so only y is compared with
                // the radius.
                const float across =
                    shape == StarMapShape::SHAPE_HOURGLASS ? std::hypot(p.x, p.y) : std::fabs(p.y);
                EXPECT_LE(across, 15.0f + 1e-3f);
            }
        }
    }
}

TEST_F(StarMapGenTest, RiftPutsEvenPlayersOnSideAAndLinksAcross)
{
    MapGenParams map;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_RIFT, 100, 3, 1));
    EXPECT_LT(map.GetPosition(map.GetCell(0, 0)).x, 0.0f);
    EXPECT_LT(map.GetPosition(map.GetCell(2, 0)).x, 0.0f);
    EXPECT_GT(map.GetPosition(map.GetCell(1, 0)).x, 0.0f);
    ASSERT_EQ(map.GetNodeLines().size(), 3u);
    // Lines across the rift have a fixed direction: the first end lies on side A at negative x,
    // the second on side B at positive x.
    for (const MapNodeLine& line : map.GetNodeLines()) {
        EXPECT_LT(map.GetPosition(line.GetFirst()).x, 0.0f);
        EXPECT_GT(map.GetPosition(line.GetSecond()).x, 0.0f);
    }
    // The gap between the sides is the rift's width.
    float eastOfA = -1e30f, westOfB = 1e30f;
    for (const Vec3& p : map.GetPositionList()) {
        if (p.x < 0.0f)
            eastOfA = std::max(eastOfA, p.x);
        else
            westOfB = std::min(westOfB, p.x);
    }
    // The systems nearest the gap need not lie exactly on its edges, so the measured distance may
    // differ from 18 by up to 0.5.
    EXPECT_NEAR(westOfB - eastOfA, 18.0f, 0.5f);
}

TEST_F(StarMapGenTest, RiftWithOneSystemOnASideDrawsOneLine)
{
    // 66 systems ask for two lines across, but side A holds one system.
    MapGenParams map;
    std::vector<int32_t> a, b;
    // The third argument is side A's share of the systems. 66 times 1/66 could round to just under
    // 1, so the added 1e-4 brings the product to about 1.007 and the whole part is surely 1.
    map.MakeRift(66, 10.0f, 1.0f / 66.0f + 1e-4f, &a, &b);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 65u);
    ASSERT_EQ(map.GetNodeLines().size(), 1u);
    EXPECT_EQ(map.GetNodeLines()[0].GetFirst(), a[0]);
    // No system at all on side A: no lines.
    MapGenParams none;
    // The lists still hold 1 and 65 systems from the first call. Sizes of 0 and 40 show that they
    // are replaced and not extended.
    none.MakeRift(40, 10.0f, 0.0f, &a, &b);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), 40u);
    EXPECT_TRUE(none.GetNodeLines().empty());
}

TEST_F(StarMapGenTest, RingServesPlayersBeyondTheEighthFarthestFirst)
{
    MapGenParams map;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_RING, 150, 10, 1));
    std::set<int32_t> homes;
    for (int32_t p = 0; p < 10; ++p) {
        EXPECT_EQ(map.GetRowValue(p), 1) << p;
        homes.insert(map.GetCell(p, 0));
    }
    // Ten different systems: players 8 and 9 must not share a home with any of the first eight.
    EXPECT_EQ(homes.size(), 10u);
    // Generation consumes random numbers from a running state and must leave the stored seed
    // alone, so the record still names the seed that rebuilds this map.
    EXPECT_EQ(map.GetSeed(), static_cast<int32_t>(0x5EEDF00Du)) << "the seed word keeps its value";
}

TEST_F(StarMapGenTest, HollowOfFortyIsAllShell)
{
    MapGenParams map;
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_HOLLOW, 40, 2, 1));
    const float radius = map.GetExtent().radius;
    // Every system must lie at the same distance from the origin, within a thousandth of the
    // radius.
    for (const Vec3& p : map.GetPositionList())
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), radius, 1e-3f * radius);
    EXPECT_TRUE(map.GetNodeLines().empty());
    // A larger map has a core joined to the shell by six lines.
    StarMapGen(map, TestSettings(StarMapShape::SHAPE_HOLLOW, 100, 2, 1));
    EXPECT_EQ(map.GetNodeLines().size(), 6u);
    for (const MapNodeLine& line : map.GetNodeLines()) {
        // The 100 systems split at index 85. Each line must have one end in 0 to 84 and the other
        // in 85 to 99, so no line stays within one part.
        EXPECT_LT(line.GetFirst(), 85);
        EXPECT_GE(line.GetSecond(), 85);
    }
}

TEST_F(StarMapGenTest, DiskAnd2DGivePlayerZeroTheOutermostSystem)
{
    for (int32_t shape : {StarMapShape::SHAPE_DISK, StarMapShape::SHAPE_2D, StarMapShape::SHAPE_TOURNAMENT}) {
        MapGenParams map;
        StarMapGen(map, TestSettings(shape, 60, 2, 1));
        // Player 0's home is not drawn at random here, unlike the first home in AssignHomeSystems.
        // It must equal the result of searching all 60 systems for the one farthest from the
        // origin.
        EXPECT_EQ(map.GetCell(0, 0), FarthestFromPoint(Vec3(), map.GetPositionList(), [&] {
                      std::vector<int32_t> all;
                      for (int32_t i = 0; i < 60; ++i)
                          all.push_back(i);
                      return all;
                  }()));
    }
}

TEST_F(StarMapGenTest, DiskWithFewSystemsKeepsARadiusOfFive)
{
    // Two systems give a formula radius of about 4.3: the disk is 5 wide.
    float widest = 0.0f;
    // A single map has just two points and may miss the rim, so the widest distance is taken over
    // 300 seeds, 600 points in all.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        MapGenParams map;
        StarMapGen(map, TestSettings(StarMapShape::SHAPE_DISK, 2, 0, 0, seed));
        for (const Vec3& p : map.GetPositionList())
            widest = std::max(widest, std::hypot(p.x, p.y));
    }
    // A disk of the formula radius could never reach past 4.4, so a wider point proves that the
    // minimum of 5 is in effect; the next check keeps it from being exceeded.
    EXPECT_GT(widest, 4.4f);
    EXPECT_LE(widest, 5.0f);
}

TEST(MapGenParamsTest, NoFreeCandidateNoColony)
{
    MapGenParams map;
    map.SetSystemCount(3);
    map.SetPlayerCount(2);
    map.AddToGroup(0, 0);
    map.AddToGroup(1, 1);
    map.AddToGroup(1, 2);
    // All three systems are already assigned, so the request for two colonies must end without
    // adding any, and player 0 keeps only its home.
    map.PlaceStartColonies({0, 1, 2}, {{0, 2}});
    EXPECT_EQ(map.GetRowValue(0), 1);
}

TEST(SpiralArmsTest, ArmsAreDealtOncePerPlayerBySeed)
{
    std::vector<int32_t> arms(5), again(5);
    uint32_t state = 2024, same = 2024;
    DealArmsToPlayers(arms, state, 5);
    DealArmsToPlayers(again, same, 5);
    EXPECT_EQ(arms, again);
    EXPECT_EQ(std::set<int32_t>(arms.begin(), arms.end()), (std::set<int32_t>{0, 1, 2, 3, 4}));
    // Replays five random steps from the same seed and ignores the numbers, since only the number
    // of steps matters. Anything drawn afterwards from the shared state depends on it.
    uint32_t expected = 2024;
    for (int i = 0; i < 5; ++i)
        RandomFloat(expected);
    EXPECT_EQ(state, expected) << "one step per player";
    // Fewer players than arms: the rest stay without a player.
    DealArmsToPlayers(arms, state, 2);
    EXPECT_EQ(std::count(arms.begin(), arms.end(), -1), 3);
}

TEST(SpiralArmsTest, ChainsRunInwardAsFarAsTheReach)
{
    // Distances from the origin fall with the index after the first.
    const std::vector<Vec3> points = {Vec3(0, 0, 0),  Vec3(30, 0, 0), Vec3(26, 0, 0),
                                      Vec3(23, 0, 0), Vec3(12, 0, 0), Vec3(10, 0, 0)};
    std::vector<MapNodeLine> links;
    // Each step goes to the farthest-along point within reach, or to the next one if none is. From
    // 30 the reach of 8 covers 26 (4 away) and 23 (7 away), so the line skips index 2 and goes to
    // index 3.
    LinkArmChain(0, 6, points.data(), 8.0f, links);
    // 30 reaches 26 and 23, not 12; 23 reaches nothing but goes on to 12;
    // 12 reaches 10 and the origin is beyond.
    const std::vector<MapNodeLine> expected = {MapNodeLine(1, 3), MapNodeLine(3, 4), MapNodeLine(4, 5),
                                               MapNodeLine(5, 0)};
    EXPECT_EQ(links, expected);

    links.clear();
    uint32_t copy = 5;
    // Adds the same four chain lines and then one from the returned system to the farthest: index
    // 2 at x = 26, which the chain had skipped, to index 1 at x = 30. That makes five, with the
    // extra line last.
    EXPECT_EQ(LinkArmRoot(0, 6, points.data(), 8.0f, links, copy), 2) << "the second-farthest";
    ASSERT_EQ(links.size(), 5u);
    EXPECT_EQ(links.back(), MapNodeLine(2, 1));
    EXPECT_NE(copy, 5u);
    // Equal bounds describe an empty arm, which has no system to return, so the answer is -1.
    EXPECT_EQ(LinkArmRoot(3, 3, points.data(), 8.0f, links, copy), -1);
}

} // namespace
