/*
 * Feeds hand-written id tables to the server's load step and checks which blank objects it makes,
 * registers and later drops. WriteTables encodes the six tables in their fixed order, Tables keeps
 * the bytes together with a stream over them, and LoadObjectIdTables reads that stream. Ships need
 * a second step: those not handed to a fleet after the load are removed by ReleaseUnadoptedShips.
 * The failure cases check that a bad table leaves the server empty.
 */
#include "ServerWorld.h"
#include "engine/net/BitStream.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using servertest::ServerWorld;

namespace {

// The order is the order in the stream, and a group's index in WriteTables picks its label. The
// load's error messages use the same names.
const char* const kLabels[] = {"PlayerIDs", "DesignIDs", "SystemIDs", "FleetIDs", "ShipIDs", "TradeIDs"};

struct Tables {
    explicit Tables(std::vector<uint8_t> bytes)
        : m_Bytes(std::move(bytes)),
          m_In(static_cast<const void*>(m_Bytes.data()), static_cast<int32_t>(m_Bytes.size()))
    {
    }
    // Must stay declared before m_In. Members are built in declaration order, and m_In is
    // constructed from this vector's data and size.
    std::vector<uint8_t> m_Bytes;
    BitStream m_In;
};

// The six tables as a game state carries them; a short table claims one id
// more than it holds.
std::vector<uint8_t> WriteTables(const std::vector<std::vector<int32_t>>& groups, int32_t shortGroup = -1)
{
    BitStream out;
    for (size_t g = 0; g < 6; ++g) {
        // Groups left out at the end are written as empty tables with a count of 0, so
        // WriteTables({}) still gives six complete tables.
        const std::vector<int32_t> ids = g < groups.size() ? groups[g] : std::vector<int32_t>();
        const int32_t claimed =
            static_cast<int32_t>(ids.size()) + (static_cast<int32_t>(g) == shortGroup ? 1 : 0);
        out.WriteInt(kLabels[g], claimed);
        for (int32_t id : ids)
            out.WriteInt(nullptr, id);
        // Writing stops here so that the stream ends where the extra id should be. For {{0x100}}
        // with group 0 short it holds the count 2 and one id. Were the later tables written, the
        // reader could take the next count for the missing id.
        if (static_cast<int32_t>(g) == shortGroup)
            break;
    }
    const auto* data = static_cast<const uint8_t*>(out.GetData());
    return std::vector<uint8_t>(data, data + out.GetSize());
}

} // namespace

TEST(ObjectIdTables, EmptyTablesMakeNothing)
{
    ServerWorld world(1, 1);
    StrategyServer& server = world.m_Server;
    Tables tables(WriteTables({}));
    BitStream& in = tables.m_In;
    // Empty tables are valid input. The load adds nothing and leaves the world's existing player
    // and system in place, still registered under their ids.
    EXPECT_TRUE(server.LoadObjectIdTables(in));
    EXPECT_EQ(server.GetPlayerCount(), 1);
    EXPECT_EQ(server.GetSystemCount(), 1);
    EXPECT_EQ(server.GetFleetCount(), 0);
    EXPECT_EQ(server.GetNetworkIDMap()->Find(servertest::PlayerId(0)), &world.Player(0));
}

TEST(ObjectIdTables, EveryIdGetsABlankObjectOfItsClass)
{
    ServerWorld world(0, 0);
    StrategyServer& server = world.m_Server;
    Tables tables(WriteTables({{0x100, 0x110}, {0x200}, {0x300, 0x310}, {0x400}, {0x500, 0x510}, {0x600}}));
    BitStream& in = tables.m_In;
    ASSERT_TRUE(server.LoadObjectIdTables(in));

    ASSERT_EQ(server.GetPlayerCount(), 2);
    EXPECT_EQ(server.FindPlayer(0x110), server.GetPlayerAt(1));
    EXPECT_EQ(server.GetPlayerAt(1)->GetOwnerClient(), &server);
    EXPECT_NE(server.GetServerPlayer(0), nullptr);
    EXPECT_NE(server.LookupObject<ShipDesign>(0x200), nullptr);
    ASSERT_EQ(server.GetSystemCount(), 2);
    EXPECT_EQ(server.GetServerSystem(1)->GetID(), 0x310u);
    EXPECT_EQ(server.GetServerSystem(1)->m_pGame, &server);
    ASSERT_EQ(server.GetFleetCount(), 1);
    StarFleet* fleet = server.LookupObject<StarFleet>(0x400);
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->m_pGame, &server);
    StarShip* kept = server.LookupObject<StarShip>(0x500);
    ASSERT_NE(kept, nullptr);
    // The objects are blank: at this stage a ship has an id and a class but no design or owner.
    EXPECT_EQ(kept->m_pDesign, nullptr);
    EXPECT_EQ(kept->m_pOwner, nullptr);
    ASSERT_NE(server.LookupObject<StarShip>(0x510), nullptr);
    TradeSector* sector = server.LookupObject<TradeSector>(0x600);
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->m_pGame, &server);

    // The fleet's load takes one ship; the other is dropped once the load is over.
    fleet->AddShip(std::unique_ptr<StarShip>(kept));
    server.ReleaseUnadoptedShips();
    EXPECT_EQ(server.LookupObject<StarShip>(0x500), kept);
    EXPECT_EQ(server.GetNetworkIDMap()->Find(0x510), nullptr);
}

TEST(ObjectIdTables, RepeatedAndZeroIdsAreReportedAndSkipped)
{
    ServerWorld world(0, 0);
    StrategyServer& server = world.m_Server;
    Tables tables(WriteTables({{}, {}, {0x300, 0x300, 0}, {}, {0x500, 0x500}, {}}));
    BitStream& in = tables.m_In;
    modeltest::LogCapture log;
    // A bad id does not fail the load; it is logged and skipped. Log ids are decimal: 0x300 is 768
    // and 0x500 is 1280. Three system ids thus give one system.
    ASSERT_TRUE(server.LoadObjectIdTables(in));
    const std::string err = log.Err();
    EXPECT_NE(err.find("IDMap: Object already exists with id 768.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("IDMap: Object already exists with id 1280.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("IDMap: Object with INVALID_NETWORK_ID not inserted.\n"), std::string::npos) << err;
    ASSERT_EQ(server.GetSystemCount(), 1);
    EXPECT_EQ(server.LookupObject<StarSystem>(0x300), server.GetStarSystem(0));
    // The repeated ship id must also leave nothing behind: the one ship registered under it was
    // never adopted, so it goes.
    server.ReleaseUnadoptedShips();
    EXPECT_EQ(server.GetNetworkIDMap()->Find(0x500), nullptr);
}

// A table that ends early, or claims more players than a game holds, fails
// the load before anything is made.
TEST(ObjectIdTables, ShortOrOversizedTablesFailTheLoad)
{
    struct Case {
        const char* m_Name;
        std::vector<std::vector<int32_t>> m_Groups;
        int32_t m_ShortGroup;
        const char* m_Log;
    };
    // One more than the limit of 14. This table is complete, so the claimed count alone makes the
    // load fail.
    const std::vector<int32_t> fifteen = {0x100, 0x110, 0x120, 0x130, 0x140, 0x150, 0x160, 0x170,
                                          0x180, 0x190, 0x1a0, 0x1b0, 0x1c0, 0x1d0, 0x1e0};
    const Case cases[] = {
        {"short ships", {{0x100}, {}, {0x300}, {}, {0x500}}, 4, "ShipIDs ends after 1 of 2 ids"},
        {"short players", {{0x100}}, 0, "PlayerIDs ends after 1 of 2 ids"},
        {"fifteen players", {fifteen}, -1, "PlayerIDs claims 15 ids (at most 14)"},
    };
    for (const Case& c : cases) {
        ServerWorld world(0, 0);
        StrategyServer& server = world.m_Server;
        Tables tables(WriteTables(c.m_Groups, c.m_ShortGroup));
        BitStream& in = tables.m_In;
        modeltest::LogCapture log;
        EXPECT_FALSE(server.LoadObjectIdTables(in)) << c.m_Name;
        // The stream is marked as failed as well, even for the oversized table, where the data
        // itself did not run out.
        EXPECT_TRUE(in.HasFailed()) << c.m_Name;
        EXPECT_NE(log.Err().find(std::string("StrategyServer::LoadObjectIdTables: ") + c.m_Log),
                  std::string::npos)
            << c.m_Name << ": " << log.Err();
        EXPECT_EQ(server.GetPlayerCount(), 0) << c.m_Name;
        EXPECT_EQ(server.GetSystemCount(), 0) << c.m_Name;
        EXPECT_EQ(server.GetNetworkIDMap()->Find(0x100), nullptr) << c.m_Name;
    }
}
