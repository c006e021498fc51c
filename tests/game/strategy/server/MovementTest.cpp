/*
 * Drives the server's MoveFleets on a small row of systems and checks where fleets end up, what
 * range they spend, which legs remain and what the players are told. The fixture supplies designs
 * with a chosen speed, fleets at a system or in open space, flight plans and node paths. Each test
 * sets positions, ranges and plans first, then calls MoveFleets once per turn. One test carries
 * the result further, into the launch data of a battle, to see which ships arrive during it.
 */
#include "ShipActionWorld.h"

#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/server/CombatLaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// Systems stand at x = 0, 3, 6, ... (ServerWorld).
class Movement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShipClassEdict::Init();
        m_Design = Design(0, 0);
    }

    StrategyServer& Server() { return m_World.m_Server; }

    // One speed serves free flight and node lines, so a test's numbers hold for either drive. The
    // range of 10 is the full tank that refilled ships return to.
    ShipDesign* Design(uint32_t abilities, int32_t shipClass, float speed = 1.0f)
    {
        ShipDesign* design = m_World.MakeDesign(abilities, shipClass);
        design->m_Summary.m_FtlSpeed = speed;
        design->m_Summary.m_NodeSpeed = speed;
        design->m_Summary.m_Range = 10.0f;
        return design;
    }

    // With -1 as the system the fleet stands in open space, and the test sets its position
    // afterwards.
    StarFleet* Fleet(int32_t player, int32_t system, const std::vector<ShipDesign*>& ships, const char* name)
    {
        StarFleet* fleet = m_World.AddFleet(player, system, name);
        for (ShipDesign* design : ships)
            m_World.AddShip(fleet, design);
        return fleet;
    }

    // Legs to the systems by the drive, each node leg on the line from the
    // system before it; the plan departs from where the fleet stands.
    void Plan(StarFleet* fleet, int32_t drive, const std::vector<int32_t>& systems)
    {
        std::vector<Waypoint> legs;
        for (int32_t system : systems) {
            NodeRoute route;
            if (drive == DRIVE_NODE)
                route = NodeRoute(-1, m_World.System(system - 1).GetID(), m_World.System(system).GetID());
            legs.emplace_back(m_World.System(system).GetID(), drive, route);
        }
        // A fleet in open space has no location, and its plan departs from id 0.
        const StarMapNode* origin = fleet->GetLocation();
        fleet->SetFlightPlan(legs.data(), static_cast<int32_t>(legs.size()), origin ? origin->GetID() : 0);
    }

    // A laid-out node path between neighbouring systems that every player may use.
    void NodePathBetween(int32_t a, int32_t b)
    {
        // The path's ends are system indices, while the routes in Plan are built from object ids.
        NodePath path;
        path.m_From = a;
        path.m_To = b;
        auto* graph = static_cast<NodeGraph*>(Server().GetNodePathStore());
        const int32_t id = graph->AddPath(path);
        for (int32_t i = 0; i < Server().GetPlayerCount(); ++i)
            graph->FindPathById(id)->SetCanUse(&m_World.Player(i), true);
    }

    // Filters the player's events by image, so notices of other kinds do not disturb the counts.
    std::vector<PlayerEvent> Arrivals(int32_t player)
    {
        std::vector<PlayerEvent> out;
        for (const PlayerEvent& event : m_World.Events(player))
            if (event.m_Image == "EVENT_FLEET_ARRIVED")
                out.push_back(event);
        return out;
    }

    // Three players and six systems, the last of them at x = 15.
    ShipActionWorld m_World{3, 6};
    ShipDesign* m_Design = nullptr;
};

// The fleet goes from 2.0 to 2.35, a step of 0.35 set by the ship with 0.3 left rather than by the
// speed of 1.0. That ship ends at exactly 0 instead of below it, and the second pays the full
// step: 5.0 - 0.35 = 4.65.
TEST_F(Movement, TheShortestRangeLimitsTheStepAndEveryShipSpendsIt)
{
    m_World.Player(0).m_Species = SPECIES_REDEDO;
    ShipDesign* scoop = Design(SECTIONFLAG_RAMSCOOP, 0);
    StarFleet* fleet = Fleet(0, -1, {m_Design, m_Design, scoop}, "Wanderers");
    fleet->m_Position = Vec3(2.0f, 0.0f, 0.0f);
    fleet->GetShip(0)->m_Range = 0.3f;
    fleet->GetShip(1)->m_Range = 5.0f;
    fleet->GetShip(2)->m_Range = 4.0f;
    Plan(fleet, DRIVE_WARP, {1}); // a leg of 1.0 at a movement of 1.0

    // A fleet at a system whose shortest range is exactly 0 stays there.
    StarFleet* dry = Fleet(0, 0, {m_Design, m_Design}, "Dry");
    dry->GetShip(0)->m_Range = 0.0f;
    Plan(dry, DRIVE_WARP, {1});

    Server().MoveFleets();

    EXPECT_NEAR(fleet->m_Position.x, 2.35f, 1e-5f);
    EXPECT_EQ(fleet->GetShip(0)->m_Range, 0.0f);
    EXPECT_NEAR(fleet->GetShip(1)->m_Range, 4.65f, 1e-5f);
    // The ram scoop ship spends nothing and is filled up besides.
    EXPECT_FLOAT_EQ(fleet->GetShip(2)->m_Range, fleet->GetShip(2)->GetRange());
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_MOVED));
    EXPECT_EQ(fleet->m_PreviousPosition.x, 2.0f);
    EXPECT_EQ(fleet->GetLocation(), nullptr);
    // The leg is unfinished and stays in the plan.
    EXPECT_FALSE(fleet->IsPathEmpty());

    EXPECT_EQ(dry->GetLocation(), &m_World.System(0));
    EXPECT_EQ(dry->m_Position.x, 0.0f);
    // The ship with a full tank spends nothing, since its fleet stayed for the sake of the empty
    // one.
    EXPECT_EQ(dry->GetShip(1)->m_Range, 10.0f);
    EXPECT_FALSE(dry->HasFlags(StarFleet::FLAG_MOVED));
}

TEST_F(Movement, AHeldFleetStaysAndItsGateLegCountsAsTraffic)
{
    StarFleet* fleet = Fleet(0, -1, {Design(0, SHIPCLASS_CRUISER), Design(0, SHIPCLASS_DREADNOUGHT)}, "Gate");
    fleet->m_Position = Vec3(1.0f, 0.0f, 0.0f);
    Plan(fleet, DRIVE_TELEPORT, {4});
    fleet->SetFlags(StarFleet::FLAG_ENCOUNTER_TURN, true);
    // A leftover value for a player without gate legs: it must become 0, which shows that traffic
    // is counted anew and not added up.
    m_World.Player(1).m_GateTraffic = 7;

    Server().MoveFleets();

    EXPECT_EQ(fleet->m_Position.x, 1.0f);
    // The hold lasts for one call: MoveFleets clears the flag, and the next call moves the fleet.
    EXPECT_FALSE(fleet->HasFlags(StarFleet::FLAG_ENCOUNTER_TURN));
    // The cruiser and the dreadnought together make 18, although the fleet did not move.
    EXPECT_EQ(m_World.Player(0).m_GateTraffic, 18);
    EXPECT_EQ(m_World.Player(1).m_GateTraffic, 0);

    // Unheld, the teleport lands on its system in one step and frees the gate.
    Server().MoveFleets();
    // The jump from x = 1 to x = 12 is far beyond the design's speed of 1.0, so speed does not
    // limit a teleport.
    EXPECT_EQ(fleet->GetLocation(), &m_World.System(4));
    EXPECT_TRUE(fleet->IsPathEmpty());
    EXPECT_EQ(m_World.Player(0).m_GateTraffic, 0);
}

TEST_F(Movement, ANodeFleetGoesOnThroughAWaypointAndAWarpFleetStopsThere)
{
    for (int32_t i = 0; i + 1 < 6; ++i)
        NodePathBetween(i, i + 1);
    ShipDesign* fast = Design(0, 0, 4.0f);
    StarFleet* node = Fleet(0, 0, {fast}, "Node");
    // With speed 4 the first leg takes 3.0 and the remaining 1.0 carries the fleet from x = 3 to x
    // = 4.
    Plan(node, DRIVE_NODE, {1, 2});
    m_World.Player(1).m_Species = SPECIES_REDEDO;
    StarFleet* warp = Fleet(1, -1, {fast}, "Warp");
    warp->m_Position = Vec3(4.5f, 0.0f, 0.0f);
    Plan(warp, DRIVE_WARP, {2, 3});
    // Enough for the 1.5 to system 2, but far from full, so the 10.0 checked later can only come
    // from refilling. The system gets its owner below for that purpose.
    warp->GetShip(0)->m_Range = 2.0f;
    m_World.System(2).SetOwner(&m_World.Player(1));

    Server().MoveFleets();

    // 3.0 to the first waypoint leaves a quarter of the turn for the next leg.
    EXPECT_NEAR(node->m_Position.x, 4.0f, 1e-5f);
    EXPECT_EQ(node->GetLocation(), nullptr);
    ASSERT_FALSE(node->IsPathEmpty());
    EXPECT_EQ(node->m_FlightPlan.m_Waypoints.size(), 1u);
    // The finished leg is gone from the plan, and the departure has moved up to the system passed.
    EXPECT_EQ(node->m_FlightPlan.m_DepartureId, m_World.System(1).GetID());
    EXPECT_TRUE(Arrivals(0).empty()) << "a fleet that only passed through is no arrival";

    EXPECT_EQ(warp->GetLocation(), &m_World.System(2));
    EXPECT_EQ(warp->m_Position.x, 6.0f);
    // The leg to system 3 is kept for the next turn, although 2.5 of this turn's movement was
    // left.
    EXPECT_EQ(warp->m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(warp->GetShip(0)->m_Range, 10.0f) << "an own system fills the tanks";
    const std::vector<PlayerEvent> arrivals = Arrivals(1);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_NE(arrivals[0].m_Message.find("Warp"), std::string::npos);
    EXPECT_NE(arrivals[0].m_Description.find("System 2"), std::string::npos);

    // The arrival notices keep each fleet's latest arrival, once per fleet.
    int32_t warpNotices = 0;
    for (const auto& notice : Server().m_ArrivalNotices)
        if (notice.m_FleetID == warp->GetID()) {
            ++warpNotices;
            EXPECT_EQ(notice.m_NodeID, m_World.System(2).GetID());
        }
    EXPECT_EQ(warpNotices, 1);
}

// A fleet's ships enter a battle by the drive of the fleet's last leg only
// in the turn the fleet moved; in the next turn it stayed, and its ships are
// there from the start with transport 0.
TEST_F(Movement, ShipsArriveInBattleOnlyInTheTurnTheirFleetMoved)
{
    m_World.Player(0).m_Species = SPECIES_REDEDO;
    StarFleet* warp = Fleet(0, -1, {m_Design}, "Warp");
    warp->m_Position = Vec3(5.5f, 0.0f, 0.0f);
    Plan(warp, DRIVE_WARP, {2});
    // Builds the launch data for a battle at system 2 from the fleet's present state. The seed is
    // the same in both calls, so a difference in the result comes from the turn that was played
    // between them.
    const auto launch = [&] {
        CombatLauncher launcher(&Server(), nullptr);
        launcher.m_SeedState = 99;
        EncounterLaunchSource encounter;
        encounter.m_ID = 5;
        encounter.m_pSystem = &m_World.System(2);
        encounter.m_Position = m_World.System(2).m_Position;
        EncounterLaunchSource::Participant participant;
        participant.m_pPlayer = &m_World.Player(0);
        participant.m_Fleets = {warp};
        encounter.m_Participants.push_back(participant);
        EncounterLaunchParams params;
        BuildEncounterLaunchParams(launcher, encounter, CombatParticipantList(), params);
        return params;
    };

    // The half unit from 5.5 to 6.0 is within one turn's movement, so the fleet arrives in this
    // turn.
    Server().BeginTurn();
    Server().MoveFleets();
    ASSERT_EQ(warp->GetLocation(), &m_World.System(2));
    const EncounterLaunchParams arrived = launch();
    ASSERT_EQ(arrived.m_Ships.size(), 1u);
    EXPECT_EQ(arrived.m_Ships[0].m_Ship.m_Transport, DRIVE_WARP);
    EXPECT_TRUE(arrived.m_Ships[0].m_Ship.m_bArriving);

    Server().BeginTurn();
    Server().MoveFleets();
    ASSERT_EQ(warp->GetLocation(), &m_World.System(2));
    // The fleet stands at the same system as before; only the turn without a move changes how its
    // ship enters.
    const EncounterLaunchParams stayed = launch();
    ASSERT_EQ(stayed.m_Ships.size(), 1u);
    EXPECT_EQ(stayed.m_Ships[0].m_Ship.m_Transport, 0);
    EXPECT_FALSE(stayed.m_Ships[0].m_Ship.m_bArriving);
}

TEST_F(Movement, AChaserThatCatchesItsTargetStopsItHalfWay)
{
    m_World.Player(0).m_Species = SPECIES_REDEDO;
    m_World.Player(1).m_Species = SPECIES_REDEDO;
    ShipDesign* fast = Design(0, 0, 4.0f);
    // The target flies from x = 20 toward system 5 (x = 15) at 4 a turn.
    StarFleet* target = Fleet(1, -1, {fast}, "Target");
    target->m_Position = Vec3(20.0f, 0.0f, 0.0f);
    Plan(target, DRIVE_WARP, {5});
    StarFleet* chaser = Fleet(0, -1, {fast}, "Chaser");
    chaser->m_Position = Vec3(19.5f, 0.0f, 0.0f);
    // The waypoint names a fleet by its id instead of a system, which makes the leg a pursuit.
    // Both chasers use the same one.
    const Waypoint pursuit(target->GetID(), DRIVE_WARP);
    chaser->SetFlightPlan(&pursuit, 1, 0);
    // Another chaser too far behind takes its two half steps.
    StarFleet* late = Fleet(0, -1, {fast}, "Late");
    late->m_Position = Vec3(30.0f, 0.0f, 0.0f);
    late->SetFlightPlan(&pursuit, 1, 0);

    Server().MoveFleets();

    // In half a turn the target flies 2.0, from 20 to 18. The chaser can also fly 2.0 and needs
    // only 1.5 to get there, so both end at 18, where the target would otherwise have reached 16.
    EXPECT_NEAR(target->m_Position.x, 18.0f, 1e-5f);
    EXPECT_EQ(chaser->m_Position.x, target->m_Position.x);
    // Two half steps of 2.0 take it from 30 to 26, still 8 behind the target.
    EXPECT_NEAR(late->m_Position.x, 26.0f, 1e-5f);
}

TEST_F(Movement, ALegWithoutItsNodePathStopsTheFleetAndAMissingNodeKeepsThePath)
{
    StarFleet* fleet = Fleet(0, 0, {m_Design}, "Lost");
    // No node path is laid in this test, so the line from system 0 to system 1 does not exist for
    // this leg.
    Plan(fleet, DRIVE_NODE, {1});
    StarFleet* stray = Fleet(1, -1, {m_Design}, "Stray");
    stray->m_Position = Vec3(1.0f, 0.0f, 0.0f);
    // An id that belongs to no object in this world.
    const Waypoint nowhere(0x7E000001u, DRIVE_WARP);
    stray->SetFlightPlan(&nowhere, 1, 0);

    Server().MoveFleets();

    // The two failures end differently: a missing line clears the plan and tells the owner in one
    // event, while a missing destination leaves plan and position as they were.
    EXPECT_TRUE(fleet->IsPathEmpty());
    EXPECT_EQ(fleet->GetLocation(), &m_World.System(0));
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_FLEET_MULTIPOINT_NONODE");
    EXPECT_NE(events[0].m_Description.find("Lost"), std::string::npos);

    EXPECT_FALSE(stray->IsPathEmpty());
    EXPECT_EQ(stray->m_Position.x, 1.0f);
}

} // namespace
