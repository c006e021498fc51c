#include "ServerWorld.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>

using servertest::ServerWorld;

TEST(StrategySimTest, PlayersTakeIndexesUpToFourteen)
{
    ServerWorld world(0, 0);
    for (int32_t i = 0; i < StrategySim::kMaxPlayers; ++i) {
        StrategyPlayer* player = world.m_Server.AddPlayer(servertest::PlayerId(i));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetPlayerIndex(), i);
        EXPECT_EQ(world.m_Server.FindPlayer(servertest::PlayerId(i)), player);
    }
    EXPECT_EQ(world.m_Server.AddPlayer(servertest::PlayerId(20)), nullptr);
    EXPECT_EQ(world.m_Server.GetPlayerCount(), StrategySim::kMaxPlayers);
}

TEST(StrategySimTest, RefusedIdsMakeNothingAndOtherKindsAreNotFound)
{
    ServerWorld world(1, 1);
    // Taken, zero and node-less ids are refused.
    EXPECT_EQ(world.m_Server.CreateSystem(servertest::SystemId(0)), nullptr);
    EXPECT_EQ(world.m_Server.AddPlayer(0), nullptr);
    EXPECT_EQ(world.m_Server.CreateSystem(0x8003u), nullptr);
    EXPECT_EQ(world.m_Server.GetSystemCount(), 1);
    EXPECT_EQ(world.m_Server.GetPlayerCount(), 1);
    // A system's id does not name a player.
    EXPECT_EQ(world.m_Server.FindPlayer(servertest::SystemId(0)), nullptr);
    EXPECT_EQ(world.m_Server.LookupObject<StarSystem>(servertest::SystemId(0)), &world.System(0));
}

TEST(StrategySimTest, FleetsAreMadeAndDeletedWithTheirShips)
{
    ServerWorld world(1, 1);
    StrategyServer& server = world.m_Server;
    uint32_t fleetId = server.NextObjectID();
    StarFleet* fleet = server.CreateFleet(fleetId, &world.Player(0), Vec3(1.0f, 2.0f, 3.0f), nullptr);
    ASSERT_NE(fleet, nullptr);
    EXPECT_FALSE(fleet->m_Name.empty());
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_REFUEL_UNSET));
    EXPECT_EQ(fleet->m_PreviousPosition.y, 2.0f);
    uint32_t shipId = server.NextObjectID();
    fleet->AddShip(std::unique_ptr<StarShip>(server.CreateShip(shipId, &world.Player(0), nullptr)));
    world.System(0).AddFleet(fleet);
    ASSERT_EQ(server.GetFleetCount(), 1);

    server.DeleteFleet(fleet, true, 0);
    EXPECT_EQ(server.GetFleetCount(), 0);
    EXPECT_EQ(server.GetNetworkIDMap()->Find(shipId), nullptr);
    EXPECT_EQ(server.GetNetworkIDMap()->Find(fleetId), nullptr);
    EXPECT_EQ(world.System(0).GetFleetCount(), 0);
}

TEST(StrategySimTest, AIDifficultyTakesOnlyNewLevelsBelowThree)
{
    ServerWorld world(0, 0);
    world.m_Server.SetAIDifficulty(3);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 3);
    world.m_Server.SetAIDifficulty(1);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 1);
    world.m_Server.SetAIDifficulty(-1);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 1);
}
