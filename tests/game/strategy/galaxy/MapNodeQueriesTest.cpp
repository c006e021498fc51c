// The small questions every screen asks of a map node: its kind, owner, place,
// names and distance, the map/world scale, the position's stream value and the
// node's entries in the sync log.
#include "TestSupport.h"
#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/SyncLog.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

namespace {

// Each test gets its own owner, system, sector and fleet, because the test framework builds a
// fresh fixture object per test; only the string table is shared by the whole suite. The sector is
// left without an owner and the fleet without a location, and several tests rely on both.
class MapNodeQueriesTest : public ::testing::Test {
protected:
    // The place names and prepositions come from the string table.
    static void SetUpTestSuite()
    {
        RegisterMapNodeLabels();
        // The file system is restarted on the test data directory alone so that the relative
        // locale path resolves there, whatever an earlier suite had set up. It can close again
        // after the load, since the tests only use strings already held in memory.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
        FileSystem::Shutdown();
    }
    // The string table is static state that outlives this suite, so its loaded flags are reset for
    // suites that run later in the same process.
    static void TearDownTestSuite() { StringTable::ClearLoadedFlags(); }

    void SetUp() override
    {
        m_System.m_Name = "Kessa";
        m_System.m_pOwner = &m_Owner;
        m_Sector.SetName("Amber Reach");
        m_Fleet.m_Name = "Second Picket";
        m_Fleet.m_pOwner = &m_Owner;
    }

    // Declared before the system and the fleet, so it is destroyed after them and their owner
    // pointers do not dangle during teardown.
    StrategyPlayer m_Owner;
    StarSystem m_System;
    TradeSector m_Sector;
    StarFleet m_Fleet;
};

TEST_F(MapNodeQueriesTest, KindCastsOwnersAndPlaces)
{
    // Kind 7 is treated as neither system, fleet nor sector, so this node reaches the fallback of
    // each query it is passed to.
    StarMapNode other(7);
    EXPECT_EQ(StarMapNode::AsSystem(&m_System), &m_System);
    EXPECT_EQ(StarMapNode::AsSystem(&m_Fleet), nullptr);
    EXPECT_EQ(StarMapNode::AsFleet(&m_Fleet), &m_Fleet);
    EXPECT_EQ(StarMapNode::AsFleet(&m_Sector), nullptr);
    // The cast gives the null pointer a node type, which a bare nullptr does not have.
    EXPECT_EQ(StarMapNode::AsSystem(static_cast<StarMapNode*>(nullptr)), nullptr);

    EXPECT_EQ(StarSystem::GetOwnerIfSystemOrFleet(&m_System), &m_Owner);
    EXPECT_EQ(StarSystem::GetOwnerIfSystemOrFleet(&m_Fleet), &m_Owner);
    // A trade sector belongs to no one on the map.
    EXPECT_EQ(StarSystem::GetOwnerIfSystemOrFleet(&m_Sector), nullptr);
    EXPECT_EQ(StarSystem::GetOwnerIfSystemOrFleet(nullptr), nullptr);

    EXPECT_EQ(StarMapNode::GetLocationNode(&m_System), &m_System);
    EXPECT_EQ(StarMapNode::GetLocationNode(&m_Sector), &m_Sector);
    EXPECT_EQ(StarMapNode::GetLocationNode(&m_Fleet), nullptr); // in flight
    m_Fleet.SetLocation(&m_System);
    EXPECT_EQ(StarMapNode::GetLocationNode(&m_Fleet), &m_System);
    EXPECT_EQ(StarMapNode::GetLocationNode(&other), nullptr);
    EXPECT_EQ(StarMapNode::GetLocationNode(nullptr), nullptr);

    EXPECT_STREQ(StarSystem::GetName(&m_Fleet), "Second Picket");
    EXPECT_STREQ(StarSystem::GetName(&m_Sector), "Amber Reach");
    // An unknown kind yields an empty string, not a null pointer: the string comparison tells the
    // two apart.
    EXPECT_STREQ(StarSystem::GetName(&other), "");
}

TEST_F(MapNodeQueriesTest, DisplayNameNamesThePlaceANodeStandsFor)
{
    StarMapNode other(7);
    EXPECT_STREQ(StarSystem::GetDisplayName(nullptr), g_strCommonDeepSpace);
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_System), "Kessa");
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_Sector), "Amber Reach");
    EXPECT_STREQ(StarSystem::GetDisplayName(&other), g_strCommonDeepSpace);

    // In flight: plain flight is deep space, a node leg node space.
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_Fleet), g_strCommonDeepSpace);
    // One waypoint is enough to put the fleet in flight with a known drive. The next step changes
    // only its transport, so the drive alone accounts for the new name.
    m_Fleet.m_FlightPlan.m_Waypoints.emplace_back(1u, DRIVE_WARP);
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_Fleet), g_strCommonDeepSpace);
    m_Fleet.m_FlightPlan.m_Waypoints.front().m_Transport = DRIVE_NODE;
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_Fleet), g_strCommonNodeSpace);
    // Arrived: the system names it.
    m_Fleet.SetLocation(&m_System);
    // The node leg is still in the flight plan here, which shows that a set location takes
    // precedence over the plan.
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_Fleet), "Kessa");
    m_Fleet.SetLocation(&m_Sector);
    EXPECT_STREQ(StarSystem::GetDisplayName(&m_Fleet), "Amber Reach");
}

TEST_F(MapNodeQueriesTest, PrepositionDistanceAndScale)
{
    EXPECT_STREQ(StarMapNode::GetLocationPreposition(&m_System), "at");
    // No node at all reads like a place in space, which matches the deep space display name for
    // null.
    EXPECT_STREQ(StarMapNode::GetLocationPreposition(nullptr), "in");
    EXPECT_STREQ(StarMapNode::GetLocationPreposition(&m_Fleet), "in");
    EXPECT_STREQ(StarMapNode::GetLocationPreposition(&m_Sector), "in");

    m_System.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    m_Sector.m_Position = Vec3(4.0f, 6.0f, 3.0f);
    // The offsets are 3, 4 and 0, so the distance is the root of 9 + 16.
    EXPECT_FLOAT_EQ(StarMapNode::Distance(&m_System, &m_Sector), 5.0f);
    // A missing end gives zero, so the result alone cannot tell a null node from two nodes at the
    // same place.
    EXPECT_FLOAT_EQ(StarMapNode::Distance(&m_System, nullptr), 0.0f);

    // One map unit is two world units. Scaling by two is exact in floating point, which is why
    // these checks can compare without a tolerance.
    const Vec3 world = MapToWorld(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(world.x, 2.0f);
    EXPECT_EQ(world.y, 4.0f);
    EXPECT_EQ(world.z, 6.0f);
    EXPECT_EQ(MapToWorldLength(3.5f), 7.0f);
    EXPECT_EQ(WorldToMapLength(10.0f), 5.0f);
}

TEST_F(MapNodeQueriesTest, PositionStreamsAsPosAndSyncLogsIdKindAndPosition)
{
    // These fractions have exact binary forms and short decimal ones, so they can pass through
    // text and still compare equal.
    m_System.m_Position = Vec3(1.5f, -2.0f, 0.25f);
    qvtest::ScopedTempDir dir;
    TextFileStream out;
    ASSERT_TRUE(out.OpenWrite("pos.txt"));
    m_System.WritePosition(out);
    // Closed before the file is read back, so that no text is left in the stream's buffer.
    ASSERT_TRUE(out.Close());
    const std::string text = qvtest::ReadFile("pos.txt");
    EXPECT_NE(text.find("Pos"), std::string::npos) << text;
    StarSystem loaded;
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    loaded.ReadPosition(in);
    EXPECT_EQ(loaded.m_Position.x, 1.5f);
    EXPECT_EQ(loaded.m_Position.y, -2.0f);
    EXPECT_EQ(loaded.m_Position.z, 0.25f);

    SyncLog log;
    log.Open("node");
    log.BeginFrame(true);
    // Taken inside an open frame, so the same call both returns the sum and writes the labels
    // looked for below.
    const uint32_t sum = m_System.NodeSyncLogState();
    log.EndFrame();
    log.CloseFiles();
    // The file's label table lists the labels in the order they were first written.
    std::string logged;
    // The log is gzip data, so it is unpacked through zlib before the search. The loop ends on
    // zero at the end of the file and on a negative result after an error.
    gzFile file = gzopen("SyncLog/node-A.sync", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    for (int n; (n = gzread(file, buffer, sizeof(buffer))) > 0;)
        logged.append(buffer, static_cast<size_t>(n));
    gzclose(file);
    const size_t id = logged.find("NetworkObject"), kind = logged.find("m_Type"),
                 pos = logged.find("m_Position");
    // Presence is asserted before order, because npos is the largest size_t and a missing label
    // could otherwise satisfy the comparisons below.
    ASSERT_NE(id, std::string::npos);
    ASSERT_NE(kind, std::string::npos);
    ASSERT_NE(pos, std::string::npos);
    EXPECT_LT(id, kind);
    EXPECT_LT(kind, pos);
    EXPECT_EQ(m_System.NodeSyncLogState(), sum); // the same sum without a log
    // Another kind at the same place hashes apart.
    StarMapNode system(StarMapNode::KIND_STARSYSTEM), sector(StarMapNode::KIND_LOCATION);
    system.m_Position = sector.m_Position = m_System.m_Position;
    EXPECT_NE(system.NodeSyncLogState(), sector.NodeSyncLogState());
}

} // namespace
