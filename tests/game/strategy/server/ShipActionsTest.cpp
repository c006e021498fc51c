/*
 * Checks the orders a ship can carry out, among them deploying a gate, scuttling, landing
 * prisoners and mining. The tests call an executor directly or go through RunShipActions, which
 * takes a set of action bits and a flag that picks the checking pass or the executing pass. An
 * action that fails in either pass falls back to SHIP_ACTION_IDLE. Results are read from the ship,
 * the system and the player's events of the current turn, with some event texts compared against
 * the loaded English strings.
 */
#include "ShipActionWorld.h"

#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipActionTunables.h"

#include <gtest/gtest.h>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

class ShipActions : public ::testing::Test {
protected:
    StrategyServer& Server() { return m_World.m_Server; }
    ShipActionWorld m_World{2, 2};
};

// The ship is moved from its fleet into a permanent station fleet, and the emptied fleet is
// deleted.
TEST_F(ShipActions, DeployingTheLastShipDeletesItsFleetAndStationsTheShip)
{
    StarFleet* fleet = m_World.AddFleet(0, 1);
    StarShip* gate = m_World.AddShip(fleet, m_World.MakeDesign(SECTIONFLAG_GATESHIP));
    gate->m_Action = SHIP_ACTION_DEPLOYGATE;
    // Kept because the fleet pointer is dead after the deployment; the lookup by id shows the
    // deletion without touching it.
    const uint32_t fleetId = fleet->GetID();

    EXPECT_TRUE(Server().DeployGateAction(gate));
    EXPECT_EQ(Server().LookupObject<StarFleet>(fleetId), nullptr);
    ServerSystem& system = m_World.System(1);
    ASSERT_EQ(system.m_StationFleets.size(), 1u);
    StarFleet* station = system.m_StationFleets[0];
    EXPECT_EQ(station->GetShip(0), gate);
    EXPECT_TRUE(station->m_bPermanent);
    EXPECT_EQ(station->m_pOwner, &m_World.Player(0));
    EXPECT_TRUE(gate->m_bDeployed);
    EXPECT_EQ(gate->m_Action, SHIP_ACTION_IDLE);
    // The gate is kept in two places, the player's count and the system's flag, and both must
    // change together.
    EXPECT_EQ(m_World.Player(0).m_NumGates, 1);
    EXPECT_TRUE(system.HasGate(&m_World.Player(0)));
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_GATE_DEPLOYED");
    EXPECT_EQ(events[0].m_Description, "Gate deployed at System 1");
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(system.GetID()));
}

TEST_F(ShipActions, ASilentDeploymentPostsNothingButDeploysAllTheSame)
{
    StarFleet* fleet = m_World.AddFleet(0, 0);
    ShipDesign* design = m_World.MakeDesign(SECTIONFLAG_GATESHIP);
    StarShip* gate = m_World.AddShip(fleet, design);
    StarShip* escort = m_World.AddShip(fleet, design);
    // The second argument suppresses the event; the move into a station fleet and the gate count
    // are the same as in a normal deployment.
    EXPECT_TRUE(Server().DeployGate(gate, true));
    EXPECT_TRUE(m_World.Events(0).empty());
    EXPECT_TRUE(gate->m_bDeployed);
    EXPECT_EQ(fleet->GetShipCount(), 1);
    EXPECT_EQ(fleet->GetShip(0), escort);
    EXPECT_EQ(m_World.Player(0).m_NumGates, 1);

    // Breaking the gate up takes the gate away with it.
    EXPECT_TRUE(Server().ScuttleShip(gate));
    EXPECT_EQ(m_World.Player(0).m_NumGates, 0);
    EXPECT_FALSE(m_World.System(0).HasGate(&m_World.Player(0)));
    EXPECT_TRUE(m_World.System(0).m_StationFleets.empty());
}

// Scuttling adds resources according to class at either kind of system, but m_TempResources grows
// only where the ship's owner holds the colony.
TEST_F(ShipActions, ScuttlingPaysResourcesByClassAndOutputOnlyAtOwnColonies)
{
    // The factors are globals shared by the whole test program, so the old values are put back
    // after the loop.
    const float saved[] = {g_ShipScuttleDEOutputBoostFactor, g_ShipScuttleCROutputBoostFactor,
                           g_ShipScuttleDNOutputBoostFactor};
    g_ShipScuttleDEOutputBoostFactor = 1.0f;
    g_ShipScuttleCROutputBoostFactor = 1.5f;
    g_ShipScuttleDNOutputBoostFactor = 2.5f;
    struct Case {
        int32_t shipClass;
        bool ownColony;
        int32_t resources;
        // At an own colony this is 7 times the class factor with the fraction cut off: 7 * 2.5 =
        // 17.5 gives 17, 7 * 1.5 = 10.5 gives 10 and 7 * 1.0 gives 7.
        int32_t temporary;
    };
    // Supply value 7 (command points 7, factor 1).
    for (const Case c : {Case{SHIPCLASS_DREADNOUGHT, false, 3, 0}, Case{SHIPCLASS_DREADNOUGHT, true, 3, 17},
                         Case{SHIPCLASS_CRUISER, true, 2, 10}, Case{SHIPCLASS_DESTROYER, true, 1, 7},
                         Case{5, false, 1, 0}}) {
        ShipActionWorld world(2, 1);
        world.System(0).SetOwner(&world.Player(c.ownColony ? 0 : 1));
        world.System(0).m_Resources = 10;
        ShipDesign* design = world.MakeDesign(0, c.shipClass);
        design->m_BaseCommandPoints = 7;
        design->m_pOwner = &world.Player(0);
        StarFleet* fleet = world.AddFleet(0, 0);
        StarShip* ship = world.AddShip(fleet, design);
        const uint32_t shipId = ship->GetID();
        const uint32_t fleetId = fleet->GetID();
        // The view the other player keeps of the system learns the new resources.
        SystemPlayerView& kept = world.m_Server.m_SavedSystemViews[world.System(0).GetNodeIndex()][1];
        // Seeded with the real value of 10, so that it matches the system after scuttling only if
        // the gain is applied to the view as well.
        kept.m_Resources = 10;

        EXPECT_TRUE(world.m_Server.ScuttleShip(ship));
        EXPECT_EQ(world.System(0).m_Resources, 10 + c.resources) << c.shipClass;
        EXPECT_EQ(kept.m_Resources, 10 + c.resources) << c.shipClass;
        EXPECT_EQ(world.System(0).m_TempResources, c.temporary) << c.shipClass;
        // The ship was alone, so its fleet goes with it and both have to be looked up by id.
        EXPECT_EQ(world.m_Server.LookupObject<StarShip>(shipId), nullptr);
        EXPECT_EQ(world.m_Server.LookupObject<StarFleet>(fleetId), nullptr);
    }
    g_ShipScuttleDEOutputBoostFactor = saved[0];
    g_ShipScuttleCROutputBoostFactor = saved[1];
    g_ShipScuttleDNOutputBoostFactor = saved[2];

    // In flight a ship is broken up for nothing.
    StarFleet* travelling = m_World.AddFleet(0, -1);
    StarShip* ship = m_World.AddShip(travelling, m_World.MakeDesign(0));
    m_World.AddShip(travelling, m_World.MakeDesign(0));
    EXPECT_TRUE(Server().ScuttleShip(ship));
    EXPECT_EQ(travelling->GetShipCount(), 1);
    EXPECT_FALSE(Server().ScuttleShip(nullptr));
}

TEST_F(ShipActions, PrisonersAreLandedAsSlaves)
{
    m_World.System(0).SetOwner(&m_World.Player(0));
    StarShip* transport = m_World.AddShip(m_World.AddFleet(0, 0), m_World.MakeDesign(SECTIONFLAG_PRISONERS));
    transport->m_PrisonerHold.SetCapacity(100);
    transport->m_PrisonerHold.SetSpeciesCount(SPECIES_REZID, 5);
    transport->m_Action = SHIP_ACTION_DUMPSLAVES;
    EXPECT_TRUE(Server().DumpSlaves(transport));
    EXPECT_EQ(transport->m_Action, SHIP_ACTION_IDLE);
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_DUMP_SLAVES");
    EXPECT_EQ(events[0].m_Description, "Prisoners landed at System 0");

    // A system index of -1 leaves the fleet in flight, where there is nowhere to land and the call
    // returns false.
    StarShip* loose = m_World.AddShip(m_World.AddFleet(0, -1), m_World.MakeDesign(SECTIONFLAG_PRISONERS));
    EXPECT_FALSE(Server().DumpSlaves(loose));
}

// Both ships start with the same order; a rival fleet then spoils it for one, and the checking
// pass must stop that one and leave the other alone.
TEST_F(ShipActions, TheCheckingPassHaltsActionsThatNoLongerValidate)
{
    ShipDesign* minerDesign = m_World.MakeDesign(SECTIONFLAG_MINING);
    minerDesign->m_Summary.m_MiningCapacity = 10;
    minerDesign->m_Summary.m_MiningRate = 2;
    StarShip* blocked = m_World.AddShip(m_World.AddFleet(0, 0), minerDesign);
    StarShip* free = m_World.AddShip(m_World.AddFleet(0, 1), minerDesign);
    Server().SetShipAction(blocked, SHIP_ACTION_MINE);
    Server().SetShipAction(free, SHIP_ACTION_MINE);
    m_World.System(0).m_Resources = 10;
    m_World.System(1).m_Resources = 10;
    // A rival fleet makes system 0 unsafe.
    m_World.AddFleet(1, 0);

    const uint32_t mining = StrategyServer::ActionBit(SHIP_ACTION_MINE);
    // With true the pass validates and does not execute, so the free miner keeps its order and has
    // loaded nothing yet.
    Server().RunShipActions(mining, true);
    EXPECT_EQ(blocked->m_Action, SHIP_ACTION_IDLE);
    EXPECT_EQ(free->m_Action, SHIP_ACTION_MINE);
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_MINE_REFINE_NEGNEWS");
    EXPECT_EQ(events[0].m_Description, Text("EVENTSUM_MININGHALTED_ENEMY"));
    EXPECT_NE(events[0].m_Message.find("System 0"), std::string::npos);

    // The executing pass: the scenario may take an action over; otherwise the
    // executor runs.
    std::vector<int32_t> offered;
    // Returning false tells the server that the action was not taken over, so the executor still
    // runs. That happens here for the free miner; the blocked one is idle by now and is not
    // offered at all.
    Server().SetShipActionHook([&](StarShip* ship, int32_t action) {
        offered.push_back(action);
        return ship != free;
    });
    Server().RunShipActions(mining, false);
    EXPECT_EQ(offered, (std::vector<int32_t>{SHIP_ACTION_MINE}));
    // One executed turn loads m_MiningRate, which is 2, towards a capacity of 10.
    EXPECT_EQ(free->m_MiningCapacity, 2);
    // Actions outside the set are left alone.
    Server().SetShipAction(free, SHIP_ACTION_DUMPORE);
    Server().RunShipActions(mining, false);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(free->m_Action, SHIP_ACTION_DUMPORE);
}

// DumpSlaves returns false for a ship in flight, and RunShipActions answers by setting the ship to
// idle, so the order does not linger.
TEST_F(ShipActions, ARefusingExecutorEndsTheAction)
{
    // A dump-slaves order away from any system.
    StarShip* transport = m_World.AddShip(m_World.AddFleet(0, -1), m_World.MakeDesign(SECTIONFLAG_PRISONERS));
    Server().SetShipAction(transport, SHIP_ACTION_DUMPSLAVES);
    Server().RunShipActions(StrategyServer::ActionBit(SHIP_ACTION_DUMPSLAVES), false);
    EXPECT_EQ(transport->m_Action, SHIP_ACTION_IDLE);
}

// Four calls give one event: a gate deployment has no such event, null is ignored and a ship in
// flight has no system to report.
TEST_F(ShipActions, HaltedEventsOnlyForMiningAndRefiningAtASystem)
{
    StarShip* refiner = m_World.AddShip(m_World.AddFleet(0, 1), m_World.MakeDesign(SECTIONFLAG_REFINERY));
    Server().PostActionHaltedEvent(refiner, SHIP_ACTION_REFINE);
    Server().PostActionHaltedEvent(refiner, SHIP_ACTION_DEPLOYGATE);
    Server().PostActionHaltedEvent(nullptr, SHIP_ACTION_MINE);
    StarShip* away = m_World.AddShip(m_World.AddFleet(0, -1), m_World.MakeDesign(SECTIONFLAG_REFINERY));
    Server().PostActionHaltedEvent(away, SHIP_ACTION_REFINE);
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Description, Text("EVENTSUM_REFININGHALTED_ENEMY"));
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(m_World.System(1).GetID()));
}

// Damage that takes a ship's refinery or mining gear stops the action.
TEST_F(ShipActions, BattleDamageHaltsWhatTheShipCanNoLongerDo)
{
    // Designs without sections: every ability is gone once refreshed.
    struct Case {
        // The summary is null for the action that damage does not halt; the loop moves on before
        // it would be used.
        int32_t action;
        const char* summary;
        bool halted;
    };
    for (const Case c : {Case{SHIP_ACTION_REFINE, "EVENTSUM_REFININGHALTED_DAMAGED", true},
                         Case{SHIP_ACTION_MINE, "EVENTSUM_MININGHALTED_DAMAGED", true},
                         Case{SHIP_ACTION_DUMPORE, "EVENTSUM_DUMPINGHALTED_DAMAGED", true},
                         Case{SHIP_ACTION_DEPLOYGATE, nullptr, false}}) {
        ShipActionWorld world(1, 1);
        // The flags exist on the design alone; with no sections behind them, the refresh in
        // CheckActionDamage leaves the ship without abilities.
        ShipDesign* design = world.MakeDesign(SECTIONFLAG_MINING | SECTIONFLAG_REFINERY | SECTIONFLAG_TANKER);
        StarFleet* fleet = world.AddFleet(0, 0);
        StarShip* ship = world.AddShip(fleet, design);
        ship->m_Action = c.action;
        ship->m_MiningCapacity = 6;
        ship->m_RefuelCapacity = 4.0f;
        ship->m_RepairCapacity = 3.0f;
        ship->m_Range = 5.0f;

        StarShip::CheckActionDamage(ship);
        EXPECT_EQ(ship->m_MiningCapacity, 0);
        EXPECT_EQ(ship->m_RefuelCapacity, 0.0f);
        EXPECT_EQ(ship->m_RepairCapacity, 0.0f);
        EXPECT_EQ(ship->m_Range, 0.0f);
        EXPECT_EQ(ship->m_Action, c.halted ? SHIP_ACTION_IDLE : c.action);
        const std::vector<PlayerEvent> events = world.Events(0);
        ASSERT_EQ(events.size(), c.halted ? 1u : 0u) << c.action;
        if (!c.halted)
            continue;
        EXPECT_EQ(events[0].m_Image, "EVENT_MINE_REFINE_NEGNEWS");
        EXPECT_EQ(events[0].m_Description, Text(c.summary));
        // The location is the fleet's id here, whereas the halt caused by an enemy reports the
        // system's id.
        EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(fleet->GetID()));
    }
    // Null must be accepted without effect.
    StarShip::CheckActionDamage(nullptr);
}

TEST_F(ShipActions, AShipThatKeepsItsSectionsKeepsItsAction)
{
    // A section that carries the mining flag gives the ability back in the refresh, so the action
    // goes on and no event is posted.
    SectionDictionary::Section mining;
    mining.m_Flags = SECTIONFLAG_MINING | SECTIONFLAG_RANGE;
    ShipDesign* design = m_World.MakeDesign(SECTIONFLAG_MINING);
    design->m_pSections[0] = &mining;
    design->m_Summary.m_Range = 8.0f;
    StarShip* ship = m_World.AddShip(m_World.AddFleet(0, 0), design);
    ship->m_Action = SHIP_ACTION_MINE;
    ship->m_MiningCapacity = 6;
    // Set to 12 against a summary range of 8, so a clamp to the maximum would show as 8.
    ship->m_Range = 12.0f;
    StarShip::CheckActionDamage(ship);
    EXPECT_EQ(ship->m_Action, SHIP_ACTION_MINE);
    EXPECT_EQ(ship->m_MiningCapacity, 6);
    // A ship with the range ability keeps range beyond its maximum.
    EXPECT_EQ(ship->m_Range, 12.0f);
    EXPECT_TRUE(m_World.Events(0).empty());
}

} // namespace
