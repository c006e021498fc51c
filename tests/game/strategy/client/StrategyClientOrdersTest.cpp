// The local player's orders: each runs the simulation's handler on the view
// first and is recorded only when that succeeds; the open-or-any-time rule.
#include "game/strategy/client/ClientWorld.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

using clienttest::ClientWorld;
using clienttest::PlayerId;
using clienttest::SystemId;

namespace {

// Gives the fleet a one-leg plan to the node, as a server update would.
void SetMoving(StarFleet* fleet, const StarMapNode& to)
{
    fleet->m_FlightPlan.m_Waypoints.push_back(Waypoint(to.GetID(), 1));
}

// The orders that must wait for open orders, and those taken at any time.
TEST(StrategyClientOrdersTest, ClosedOrdersRefuseAllButTheAnyTimeKinds)
{
    ClientWorld world(2, 2);
    StrategyClient& client = world.m_Client;
    world.System(0).SetOwner(&world.Player(0));
    StarFleet* fleet = world.AddFleet(0, 0);
    client.SetOrdersClosed(true);

    struct Case {
        const char* name;
        std::function<bool()> order;
    };
    const Case closed[] = {
        {"research rate", [&] { return client.OrderResearchRate(0.3f); }},
        {"cancel research", [&] { return client.CancelResearch(); }},
        {"abandon", [&] { return client.OrderAbandon(&world.System(0), true); }},
        {"fleet name", [&] { return client.OrderFleetName(fleet, "Vanguard"); }},
        {"guard", [&] { return client.OrderGuard(fleet, true); }},
        {"auto support", [&] { return client.OrderAutoSupport(fleet, 0, true); }},
        {"give savings", [&] { return client.OrderGiveSavings(&world.Player(1), 10, 1); }},
        {"build queue", [&] { return client.OrderBuildQueue(&world.System(0), {1}); }},
        {"transfer", [&] { return client.OrderTransfer(&world.System(0), {}, nullptr) != nullptr; }},
    };
    for (const Case& c : closed)
        EXPECT_FALSE(c.order()) << c.name;
    EXPECT_EQ(fleet->m_Name.find("Vanguard"), std::string::npos);
    EXPECT_TRUE(client.GetOrders().m_FleetNames.empty());
    EXPECT_FALSE(client.GetOrders().m_bResearchRateSet);

    EXPECT_TRUE(client.AddNote(&world.System(0), "noted"));
    EXPECT_TRUE(client.OrderPerformanceMods(0.5f, 1.0f, 1.0f));
    EXPECT_TRUE(client.OrderSurrender(nullptr));
    EXPECT_TRUE(client.GetOrders().m_bSurrenderSet);
    EXPECT_EQ(client.GetOrders().m_SurrenderTarget, 0);
    EXPECT_TRUE(client.WithdrawSurrender());
    EXPECT_FALSE(client.GetOrders().m_bSurrenderSet);
    EXPECT_TRUE(client.OrderFleetLayout(fleet, FleetLayout()));
    EXPECT_EQ(client.GetOrders().m_Notes.size(), 1u);

    // Opened, the same orders run their handlers and are recorded.
    client.SetOrdersClosed(false);
    EXPECT_TRUE(client.OrderFleetName(fleet, "Vanguard"));
    EXPECT_EQ(fleet->m_Name, "Vanguard");
    EXPECT_TRUE(client.OrderGuard(fleet, true));
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_GUARD));
    EXPECT_EQ(client.GetOrders().m_FleetNames.size(), 1u);
    EXPECT_EQ(client.GetOrders().m_Guards.size(), 1u);
}

// A refused handler records nothing.
TEST(StrategyClientOrdersTest, RefusedHandlersRecordNothing)
{
    ClientWorld world(2, 1);
    StrategyClient& client = world.m_Client;
    StarFleet* theirs = world.AddFleet(1, 0);
    modeltest::LogCapture log;
    EXPECT_FALSE(client.OrderFleetName(theirs, "Stolen"));
    EXPECT_FALSE(client.AddNote(nullptr, "about nothing"));
    EXPECT_FALSE(client.OrderFleetMove(theirs, nullptr, 0));
    EXPECT_FALSE(client.OrderCancelBuild(&world.System(0), 42));
    EXPECT_FALSE(client.OrderCancelBuild(nullptr, 42));
    EXPECT_FALSE(client.OrderBuildQueue(&world.System(0), {}));
    EXPECT_TRUE(client.GetOrders().m_FleetNames.empty());
    EXPECT_TRUE(client.GetOrders().m_Notes.empty());
    EXPECT_TRUE(client.GetOrders().m_FleetMoves.empty());
    EXPECT_TRUE(client.GetOrders().m_CancelBuilds.empty());
}

// Surrender only to a live ally: a player of the local player's alliance
// mask who is still in the game.
TEST(StrategyClientOrdersTest, SurrenderOnlyToALiveAlly)
{
    ClientWorld world(3, 1);
    StrategyClient& client = world.m_Client;
    EXPECT_FALSE(client.OrderSurrender(&world.Player(1)));
    world.Player(0).m_Team.m_AllianceMask = world.Player(1).GetPlayerBit() | world.Player(2).GetPlayerBit();
    world.Player(2).m_bEliminated = true;
    EXPECT_FALSE(client.OrderSurrender(&world.Player(2)));
    EXPECT_FALSE(client.OrderSurrender(&world.Player(0)));
    EXPECT_FALSE(client.GetOrders().m_bSurrenderSet);
    EXPECT_TRUE(client.OrderSurrender(&world.Player(1)));
    EXPECT_EQ(client.GetOrders().m_SurrenderTarget, static_cast<int32_t>(PlayerId(1)));
}

// A transfer without a destination makes a fleet under a fresh id; a human
// player's new fleet takes the default automatic refuelling.
TEST(StrategyClientOrdersTest, TransferToANewFleetTakesTheDefaultRefuel)
{
    for (const bool defaultRefuel : {true, false}) {
        ClientWorld world(1, 1);
        StrategyClient& client = world.m_Client;
        client.SetDefaultAutoRefuel(defaultRefuel);
        ShipDesign* design = world.MakeDesign(0);
        StarFleet* fleet = world.AddFleet(0, 0);
        StarShip* a = world.AddShip(fleet, design);
        world.AddShip(fleet, design);

        StarFleet* made = client.OrderTransfer(&world.System(0), {static_cast<int32_t>(a->GetID())}, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, fleet);
        EXPECT_EQ(made->GetShipCount(), 1);
        const PlayerOrders& orders = client.GetOrders();
        ASSERT_EQ(orders.m_Transfers.size(), 1u);
        EXPECT_EQ(orders.m_Transfers.front().m_DestFleetId, static_cast<int32_t>(made->GetID()));
        ASSERT_EQ(orders.m_AutoSupports.size(), 1u) << defaultRefuel;
        EXPECT_EQ(orders.m_AutoSupports.front().m_FleetId, static_cast<int32_t>(made->GetID()));
        EXPECT_EQ(orders.m_AutoSupports.front().m_SupportType, 0);
        EXPECT_EQ(orders.m_AutoSupports.front().m_bOn, defaultRefuel);

        // Back into the old fleet: no refuel choice is made for it, and the
        // emptied new fleet goes with its orders.
        const uint32_t madeId = made->GetID();
        EXPECT_EQ(client.OrderTransfer(&world.System(0), {static_cast<int32_t>(a->GetID())}, fleet), fleet);
        EXPECT_EQ(orders.m_Transfers.size(), 2u);
        EXPECT_TRUE(orders.m_AutoSupports.empty());
        EXPECT_EQ(client.GetRemovedFleetIds(), (std::vector<uint32_t>{madeId}));
    }
}

// A computer player's new fleet keeps its choice open.
TEST(StrategyClientOrdersTest, DefaultRefuelOnlyForAHumanPlayer)
{
    ClientWorld world(1, 1);
    world.Player(0).m_bComputerControlled = true;
    StarFleet* fleet = world.AddFleet(0, 0);
    fleet->SetFlags(StarFleet::FLAG_REFUEL_UNSET, true);
    world.m_Client.OrderDefaultAutoRefuel(fleet);
    EXPECT_TRUE(world.m_Client.GetOrders().m_AutoSupports.empty());
    world.Player(0).m_bComputerControlled = false;
    world.m_Client.OrderDefaultAutoRefuel(fleet);
    EXPECT_EQ(world.m_Client.GetOrders().m_AutoSupports.size(), 1u);
    // Chosen once, never again.
    world.m_Client.OrderDefaultAutoRefuel(fleet);
    EXPECT_EQ(world.m_Client.GetOrders().m_AutoSupports.size(), 1u);
}

// Mining stops a moving fleet where it stands (the move recorded before the
// action); scuttling leaves it on its way.
TEST(StrategyClientOrdersTest, WorkingShipActionStopsAMovingFleet)
{
    ClientWorld world(1, 2);
    StrategyClient& client = world.m_Client;
    ShipDesign* miner = world.MakeDesign(SECTIONFLAG_MINING);
    miner->m_Summary.m_MiningCapacity = 10;
    world.System(0).m_Resources = 50;
    StarFleet* fleet = world.AddFleet(0, 0);
    StarShip* mining = world.AddShip(fleet, miner);
    StarShip* scuttled = world.AddShip(fleet, miner);
    SetMoving(fleet, world.System(1));

    ASSERT_TRUE(client.OrderShipAction(scuttled, SHIP_ACTION_SCUTTLE));
    EXPECT_FALSE(fleet->IsPathEmpty());
    EXPECT_TRUE(client.GetOrders().m_FleetMoves.empty());

    ASSERT_TRUE(client.OrderShipAction(mining, SHIP_ACTION_MINE));
    EXPECT_EQ(mining->m_Action, SHIP_ACTION_MINE);
    EXPECT_TRUE(fleet->IsPathEmpty());
    const PlayerOrders& orders = client.GetOrders();
    ASSERT_EQ(orders.m_FleetMoves.size(), 1u);
    EXPECT_EQ(orders.m_FleetMoves.front().m_FleetId, static_cast<int32_t>(fleet->GetID()));
    EXPECT_TRUE(orders.m_FleetMoves.front().m_Path.empty());
    ASSERT_EQ(orders.m_ShipActions.size(), 2u);
    EXPECT_EQ(orders.m_ShipActions.back().m_Action, SHIP_ACTION_MINE);

    client.SetOrdersClosed(true);
    EXPECT_FALSE(client.OrderShipAction(mining, SHIP_ACTION_IDLE));
}

// A move of the player's own fleet is applied to the view and recorded; a
// stop records an empty path.
TEST(StrategyClientOrdersTest, FleetMoveAndStop)
{
    ClientWorld world(1, 2);
    StrategyClient& client = world.m_Client;
    StarFleet* fleet = world.AddFleet(0, 0);
    world.AddShip(fleet, world.MakeDesign(0));
    StarMapNode* target = &world.System(1);
    ASSERT_TRUE(client.OrderFleetMove(fleet, &target, 1));
    EXPECT_FALSE(fleet->IsPathEmpty());
    ASSERT_EQ(client.GetOrders().m_FleetMoves.size(), 1u);
    EXPECT_EQ(client.GetOrders().m_FleetMoves.front().m_Path,
              (std::vector<int32_t>{static_cast<int32_t>(SystemId(1))}));
    // The same path again changes nothing and is refused.
    EXPECT_FALSE(client.OrderFleetMove(fleet, &target, 1));

    ASSERT_TRUE(client.OrderFleetMove(fleet, nullptr, 0));
    EXPECT_TRUE(fleet->IsPathEmpty());
    ASSERT_EQ(client.GetOrders().m_FleetMoves.size(), 1u);
    EXPECT_TRUE(client.GetOrders().m_FleetMoves.front().m_Path.empty());
}

// A fleet the player's own orders delete takes its orders with it.
TEST(StrategyClientOrdersTest, DeletedFleetTakesItsOrders)
{
    ClientWorld world(1, 2);
    StrategyClient& client = world.m_Client;
    StarFleet* fleet = world.AddFleet(0, 0);
    ASSERT_TRUE(client.OrderFleetName(fleet, "Doomed"));
    ASSERT_TRUE(client.EndTurn(false));
    ASSERT_TRUE(client.OrderFleetLayout(fleet, FleetLayout()));
    EXPECT_EQ(client.GetLateOrders().m_FleetLayouts.size(), 1u);
    // Closed orders: a fleet the server removes is no order of the player's.
    client.DeleteFleet(fleet, true, 0);
    EXPECT_TRUE(client.GetRemovedFleetIds().empty());
    EXPECT_EQ(client.GetOrders().m_FleetNames.size(), 1u);

    ClientWorld open(1, 1);
    StarFleet* other = open.AddFleet(0, 0);
    const uint32_t otherId = other->GetID();
    ASSERT_TRUE(open.m_Client.OrderFleetName(other, "Doomed"));
    ASSERT_TRUE(open.m_Client.OrderGuard(other, true));
    open.m_Client.GetNewFleets().push_back({otherId, true});
    open.m_Client.DeleteFleet(other, true, 0);
    EXPECT_EQ(open.m_Client.GetRemovedFleetIds(), (std::vector<uint32_t>{otherId}));
    EXPECT_TRUE(open.m_Client.GetOrders().m_FleetNames.empty());
    EXPECT_TRUE(open.m_Client.GetOrders().m_Guards.empty());
    EXPECT_TRUE(open.m_Client.GetNewFleets().empty());
}

} // namespace
