/*
 * Tests the server's executors for mining, dumping ore and refining by calling them directly on
 * ships placed at a system. A ship gets its abilities from its design and its order from its
 * action; the executor moves ore or fuel between ship and system and sets the action to idle when
 * the job is over. An executor returns true even when nothing was moved, and false when the ship
 * cannot act at all. Results are read from the ship, the system, the player's events and the
 * posted notifications.
 */
#include "ShipActionWorld.h"

#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/FleetAction.h"

#include <gtest/gtest.h>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// Player 0 has a fleet at the unowned system 0 and a colony at system 1.
class ResourceActions : public ::testing::Test {
protected:
    ResourceActions()
    {
        m_World.System(1).SetOwner(&m_World.Player(0));
        m_Fleet = m_World.AddFleet(0, 0, "Prospectors");
    }

    // The same member name means two things: on the design's summary m_MiningCapacity is the size
    // of the hold, on the ship it is the ore now in it. A design is made for each miner, so its
    // figures can be set without touching other ships.
    StarShip* AddMiner(int32_t capacity, int32_t rate)
    {
        ShipDesign* design = m_World.MakeDesign(SECTIONFLAG_MINING);
        design->m_Summary.m_MiningCapacity = capacity;
        design->m_Summary.m_MiningRate = rate;
        StarShip* ship = m_World.AddShip(m_Fleet, design);
        ship->m_Action = SHIP_ACTION_MINE;
        return ship;
    }

    StrategyServer& Server() { return m_World.m_Server; }
    ShipActionWorld m_World{2, 2};
    StarFleet* m_Fleet = nullptr;
};

// The load is the smallest of room, rate and what the system has. With 100 available the rate of 4
// decides and mining goes on; with exactly 4 the same load empties the system, so the ship goes
// idle and the owner is told; with 3 the system itself is the limit.
TEST_F(ResourceActions, MiningLoadsTheSmallerOfRoomAndRateWhileResourcesLast)
{
    struct Case {
        int32_t available;
        int32_t loaded;
        bool goesOn;
    };
    // Room 10, rate 4.
    for (const Case c : {Case{100, 4, true}, Case{4, 4, false}, Case{3, 3, false}}) {
        // Each case gets a world of its own, so the events and notifications checked below come
        // from that case alone.
        ShipActionWorld world(1, 1);
        StarFleet* fleet = world.AddFleet(0, 0);
        ShipDesign* design = world.MakeDesign(SECTIONFLAG_MINING);
        design->m_Summary.m_MiningCapacity = 10;
        design->m_Summary.m_MiningRate = 4;
        StarShip* ship = world.AddShip(fleet, design);
        ship->m_Action = SHIP_ACTION_MINE;
        world.System(0).m_Resources = c.available;
        world.System(0).m_Name = "Cinder";

        EXPECT_TRUE(world.m_Server.MineAction(ship));
        EXPECT_EQ(ship->m_MiningCapacity, c.loaded) << c.available;
        EXPECT_EQ(world.System(0).m_Resources, c.available - c.loaded);
        EXPECT_TRUE(world.System(0).MinedRecently(&world.Player(0)));
        EXPECT_EQ(ship->m_Action, c.goesOn ? SHIP_ACTION_MINE : SHIP_ACTION_IDLE);
        const std::vector<PlayerEvent> events = world.Events(0);
        if (c.goesOn) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        // The system is mined out.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_Image, "EVENT_MINE_REFINE_NEGNEWS");
        EXPECT_EQ(events[0].m_Description, "Cinder mined out");
        EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(world.System(0).GetID()));
        EXPECT_EQ(world.m_Notifications.m_Posted, (std::vector<std::pair<int32_t, int32_t>>{{0, 21}}));
    }
}

TEST_F(ResourceActions, AFullHoldWithResourcesLeftIsGoodNews)
{
    StarShip* ship = AddMiner(10, 4);
    ship->m_MiningCapacity = 8;
    m_World.System(0).m_Resources = 50;
    // The player's rate multiplies the design's: 4 * 1.5 = 6, but only 2 fit into the hold. The
    // system drops from 50 to 48, and since it still has resources the ship stops with the good
    // news and notification 32, not 21.
    m_World.Player(0).m_MiningRate = 1.5f; // rate 6, room 2
    EXPECT_TRUE(Server().MineAction(ship));
    EXPECT_EQ(ship->m_MiningCapacity, 10);
    EXPECT_EQ(m_World.System(0).m_Resources, 48);
    EXPECT_EQ(ship->m_Action, SHIP_ACTION_IDLE);
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_MINE_REFINE_POSNEWS");
    EXPECT_NE(events[0].m_Message.find(m_World.System(0).m_Name), std::string::npos);
    EXPECT_EQ(m_World.m_Notifications.m_Posted, (std::vector<std::pair<int32_t, int32_t>>{{0, 32}}));
}

TEST_F(ResourceActions, AnOverfullHoldTakesNothingAndAsteroidMinersTakeAsteroidsFirst)
{
    StarShip* ship = AddMiner(10, 4);
    // A load of 12 in a hold of 10 makes the room -2. It must count as no room, or the ship would
    // hand ore back to the system.
    ship->m_MiningCapacity = 12;
    m_World.System(0).m_Resources = 50;
    EXPECT_TRUE(Server().MineAction(ship));
    EXPECT_EQ(ship->m_MiningCapacity, 12);
    EXPECT_EQ(m_World.System(0).m_Resources, 50);

    StarShip* second = AddMiner(10, 4);
    m_World.Player(0).m_bAsteroidMining = true;
    m_World.System(0).m_AsteroidResources = 3;
    // The rate of 4 is shared between the two sources: 3 from the asteroids, which empties them,
    // and the last 1 from the system, 50 to 49.
    EXPECT_TRUE(Server().MineAction(second));
    EXPECT_EQ(second->m_MiningCapacity, 4);
    EXPECT_EQ(m_World.System(0).m_AsteroidResources, 0);
    EXPECT_EQ(m_World.System(0).m_Resources, 49);
}

// The permanent share is truncated and the rest becomes temporary, so no ore is lost: 10 * 0.25 =
// 2.5 gives 2 and 8, and 9 * 0.2 = 1.8 gives 1 and 8. The hold is set to 0 in each case, even when
// it held a negative amount.
TEST_F(ResourceActions, DumpingOreSplitsItByPurity)
{
    struct Case {
        int32_t ore;
        float purity;
        int32_t permanent;
        int32_t temporary;
    };
    // Negative ore dumps nothing, but the drop-off is still reported; a purity
    // above 1 counts as 1.
    for (const Case c :
         {Case{10, 0.25f, 2, 8}, Case{-5, 0.25f, 0, 0}, Case{7, 3.0f, 7, 0}, Case{9, 0.2f, 1, 8}}) {
        ShipActionWorld world(1, 1);
        world.System(0).SetOwner(&world.Player(0));
        world.System(0).m_Resources = 100;
        world.Player(0).m_MiningPurity = c.purity;
        StarShip* ship = world.AddShip(world.AddFleet(0, 0), world.MakeDesign(SECTIONFLAG_MINING));
        ship->m_MiningCapacity = c.ore;
        ship->m_Action = SHIP_ACTION_DUMPORE;

        EXPECT_TRUE(world.m_Server.DumpOreAction(ship));
        EXPECT_EQ(world.System(0).m_Resources, 100 + c.permanent) << c.ore;
        EXPECT_EQ(world.System(0).m_TempResources, c.temporary) << c.ore;
        EXPECT_EQ(ship->m_MiningCapacity, 0);
        EXPECT_EQ(ship->m_Action, SHIP_ACTION_IDLE);
        const std::vector<PlayerEvent> events = world.Events(0);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_Image, "EVENT_MINING_DUMPORE");
        EXPECT_EQ(world.m_Notifications.m_Posted, (std::vector<std::pair<int32_t, int32_t>>{{0, 36}}));
    }
}

TEST_F(ResourceActions, RefiningRestocksTheOwnersTankersFromTheSystem)
{
    ShipDesign* refinery = m_World.MakeDesign(SECTIONFLAG_REFINERY);
    ShipDesign* tankerDesign = m_World.MakeDesign(SECTIONFLAG_TANKER);
    tankerDesign->m_Summary.m_RefuelingCapacity = 10.0f;
    StarShip* refiner = m_World.AddShip(m_Fleet, refinery);
    refiner->m_Action = SHIP_ACTION_REFINE;
    StarShip* tanker = m_World.AddShip(m_Fleet, tankerDesign);
    // This tanker is in another fleet of the same player, and the next one belongs to the rival.
    // Restocking goes by owner and system and not by fleet, so the first is filled and the rival's
    // stays empty.
    StarShip* other = m_World.AddShip(m_World.AddFleet(0, 0), tankerDesign);
    StarShip* rival = m_World.AddShip(m_World.AddFleet(1, 0), tankerDesign);
    tanker->m_RefuelCapacity = 6.5f;
    other->m_RefuelCapacity = 8.0f;
    rival->m_RefuelCapacity = 0.0f;
    m_World.System(0).m_Resources = 20;

    EXPECT_TRUE(Server().RefineAction(refiner));
    EXPECT_FLOAT_EQ(tanker->m_RefuelCapacity, 10.0f);
    EXPECT_FLOAT_EQ(other->m_RefuelCapacity, 10.0f);
    EXPECT_FLOAT_EQ(rival->m_RefuelCapacity, 0.0f);
    // 3.5 + 2 = 5.5, truncated.
    EXPECT_EQ(m_World.System(0).m_Resources, 15);
    EXPECT_TRUE(m_World.System(0).m_PlayerHasRefinedRecently & m_World.Player(0).GetPlayerBit());
    EXPECT_EQ(refiner->m_Action, SHIP_ACTION_REFINE);

    // Fully stocked: nothing is used and the refining goes on.
    EXPECT_TRUE(Server().RefineAction(refiner));
    EXPECT_EQ(m_World.System(0).m_Resources, 15);
    EXPECT_EQ(refiner->m_Action, SHIP_ACTION_REFINE);
    EXPECT_TRUE(m_World.m_Notifications.m_Posted.empty());

    // The last resources go: the refinery stops.
    tanker->m_RefuelCapacity = -10.0f;
    // A stock of -10 in a tanker of 10 asks for 20, more than the 15 left. The resources stop at 0
    // instead of going negative, the refinery goes idle, and the same notification 21 is posted as
    // for a system that was mined out.
    EXPECT_TRUE(Server().RefineAction(refiner));
    EXPECT_EQ(m_World.System(0).m_Resources, 0);
    EXPECT_EQ(refiner->m_Action, SHIP_ACTION_IDLE);
    EXPECT_EQ(m_World.m_Notifications.m_Posted, (std::vector<std::pair<int32_t, int32_t>>{{0, 21}}));
}

TEST_F(ResourceActions, ExecutorsRefuseShipsOutsideAFleetOrAwayFromASystem)
{
    StarShip* miner = AddMiner(10, 4);
    m_World.System(0).m_Resources = 10;
    StarFleet* travelling = m_World.AddFleet(0, -1);
    // The ship reuses the miner's design, the last one made, so mining is refused because its
    // fleet is at no system and not because it lacks the equipment.
    StarShip* away = m_World.AddShip(travelling, m_World.m_Designs.back().get());
    // The cast gives both list elements the type StarShip*; a bare nullptr would keep the compiler
    // from deducing the list's type.
    for (StarShip* ship : {static_cast<StarShip*>(nullptr), away}) {
        EXPECT_FALSE(Server().MineAction(ship));
        EXPECT_FALSE(Server().RefineAction(ship));
        EXPECT_FALSE(Server().DumpOreAction(ship));
    }
    EXPECT_EQ(miner->m_MiningCapacity, 0);
}

} // namespace
