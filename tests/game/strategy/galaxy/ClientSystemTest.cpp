/*
 * Drives a client-side system with the two views a server produces and checks what ends up in its
 * fields. One test fills an owner's view from a populated server system and feeds it to a client
 * copy, which also moves the owning player's home pointer. The other hands over a hand-written
 * player's view plus four sensor masks. The world has to outlive the copy, because the copy
 * borrows its game and its first player.
 */
#include "game/strategy/galaxy/ClientSystem.h"

#include "game/strategy/galaxy/SystemWorld.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using modeltest::LogCapture;
using namespace systemtest;

// A client's copy of the world's system, in the same game.
struct ClientCopy {
    explicit ClientCopy(SystemWorld& world)
    {
        // The copy shares the world's game, which is why an order's design can be compared by
        // address with the world's own design below.
        m_System.m_pGame = &world.m_Sim;
        m_System.m_Name = "Veyra";
        m_System.SetOwner(&world.Player(0));
    }
    // Releases the owner while the player still exists. Each test declares the world before the
    // copy, so the copy is destroyed first.
    ~ClientCopy() { m_System.SetOwner(nullptr); }

    ClientSystem m_System;
};

TEST(ClientSystem, TakesTheOwnersViewOfTheServersSystem)
{
    SystemWorld world;
    world.Populate();
    StrategyPlayer& owner = world.Player(0);
    // The home pointer starts at the server's system. This makes the view report a home system,
    // and the client must later redirect the pointer to itself.
    owner.m_pHomeSystem = &world.m_System;
    SystemOwnerView view;
    world.m_System.FillOwnerView(&owner, view);
    EXPECT_TRUE(view.m_bHomeSystem);
    ASSERT_EQ(view.m_Builds.size(), 2u);

    ClientCopy copy(world);
    ClientSystem& client = copy.m_System;
    LogCapture log;
    client.SetOwnerView(view);
    // One of the two orders names a design that isn't found. It is logged and stays in the queue
    // with a null design and its order ID, so the count remains 2.
    EXPECT_NE(log.Err().find("ClientSystem::SetOwnerView(): ShipDesign 2457 not found.\n"), std::string::npos)
        << log.Err();
    EXPECT_FLOAT_EQ(client.m_RepairCapacity, 3.5f);
    EXPECT_FLOAT_EQ(client.m_RepairCapacityMax, 8.0f);
    EXPECT_FLOAT_EQ(client.m_OutputModifier, 1.25f);
    EXPECT_EQ(client.m_Slaves.GetSpeciesCount(4), 9);
    EXPECT_EQ(client.GetPlagueTypes(), world.m_System.GetPlagueTypes());
    ASSERT_EQ(client.GetBuildOrderCount(), 2);
    EXPECT_EQ(client.m_BuildQueue[0].m_pDesign, &world.m_Design);
    EXPECT_EQ(client.m_BuildQueue[0].m_RemainingConCost, 120);
    EXPECT_EQ(client.m_BuildQueue[0].m_pSystem, &client);
    EXPECT_EQ(client.m_BuildQueue[1].m_pDesign, nullptr);
    EXPECT_EQ(client.m_BuildQueue[1].m_OrderID, 12);
    EXPECT_EQ(owner.m_pHomeSystem, &client);

    // Not the home system any more.
    view.m_bHomeSystem = false;
    // An empty list must replace the two orders already queued, not add to them.
    view.m_Builds.clear();
    client.SetOwnerView(view);
    EXPECT_EQ(owner.m_pHomeSystem, nullptr);
    EXPECT_EQ(client.GetBuildOrderCount(), 0);
}

TEST(ClientSystem, AppliesThePlayersViewAndSensorMasks)
{
    SystemWorld world;
    ClientCopy copy(world);
    ClientSystem& client = copy.m_System;
    SystemPlayerView view;
    view.m_TurnStamp = 9;
    view.m_ViewTurn = 7;
    view.m_Population = 1200;
    view.m_Infrastructure = 0.5f;
    view.m_Suitability = 8.5f;
    view.m_Resources = 60;
    view.m_AsteroidResources = 6;
    view.m_ProhibitiveForRebelAI = true;
    view.m_PopulationBonus = 30;
    view.m_InfrastructureBonus = 0.25f;
    view.m_PrevPopulation = 1100;
    view.m_PrevInfrastructure = 0.375f;
    view.m_PrevSuitability = 8.0f;
    view.m_PrevResources = 61;
    view.m_PrevAsteroidResources = 7;
    view.m_PrevProhibitiveForRebelAI = true;
    client.ApplyPlayerView(view);
    EXPECT_EQ(client.m_ViewTurnStamp, 9);
    EXPECT_EQ(client.m_ViewTurn, 7);
    // The bonus is added on reading: 1200 + 30 = 1230 here, and 0.5 + 0.25 = 0.75 for
    // infrastructure.
    EXPECT_EQ(client.GetPopulation(), 1230);
    EXPECT_FLOAT_EQ(client.GetInfrastructure(), 0.75f);
    EXPECT_FLOAT_EQ(client.m_Suitability, 8.5f);
    EXPECT_EQ(client.m_AsteroidResources, 6);
    EXPECT_TRUE(client.m_ProhibitiveForRebelAI);
    // The previous population was 1100, below the current one, so the trend is 1.
    EXPECT_EQ(client.GetPopulationTrend(), 1);
    EXPECT_EQ(client.m_PrevAsteroidResources, 7);
    EXPECT_TRUE(client.m_PrevProhibitiveForRebelAI);
    // The client's own view is the figures it holds.
    SystemPlayerView seen;
    // Player 1 does not own this system, yet gets the resources the client was given.
    client.GetPlayerView(&world.Player(1), seen);
    EXPECT_EQ(seen.m_Resources, 60);

    // Each mask has a different bit set, so two masks stored in each other's place would fail the
    // checks.
    client.ApplySensorMasks(0x1, 0x2, 0x4, 0x8);
    EXPECT_EQ(client.m_PlayerHasGate, 0x1u);
    EXPECT_EQ(client.m_PlayerHasMinedRecently, 0x2u);
    EXPECT_EQ(client.m_PlayerHasRefinedRecently, 0x4u);
    EXPECT_EQ(client.m_PlayerHasCloakedShips, 0x8u);
}

} // namespace
