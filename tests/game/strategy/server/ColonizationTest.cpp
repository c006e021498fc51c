#include "ShipActionWorld.h"

#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/PlayerStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;

class Colonization : public ::testing::Test {
protected:
    Colonization()
    {
        for (int32_t i = 0; i < 3; ++i) {
            m_World.System(i).m_Size = 10;
            m_World.System(i).m_Suitability = 10.0f;
        }
        for (int32_t i = 0; i < 2; ++i)
            m_World.Player(i).m_IdealSuitability = 10.0f;
    }

    StrategyServer& Server() { return m_World.m_Server; }

    // A colony ship of the player at the system carrying the load.
    StarShip* AddColonyShip(int32_t player, int32_t system, int32_t population, float infrastructure,
                            float step)
    {
        ShipDesign* design = m_World.MakeDesign(SECTIONFLAG_COLONIZER);
        design->m_Summary.m_Colonists = population;
        design->m_Summary.m_Infrastructure = infrastructure;
        design->m_Summary.m_Terraforming = step;
        return m_World.AddShip(m_World.AddFleet(player, system), design);
    }

    std::vector<std::string> EventLabels(int32_t player)
    {
        std::vector<std::string> labels;
        for (const PlayerEvent& event : m_World.Events(player))
            labels.push_back(event.m_Image);
        return labels;
    }

    ShipActionWorld m_World{2, 3};
};

// The turn's own ship-action pass founds the colony: the ship and its fleet
// are gone, the system is the player's with default shares, the colonisation
// is in the turn's statistics and the owner hears of it.
TEST_F(Colonization, TheTurnsColoniseActionFoundsAColonyAtAnEmptySystem)
{
    ServerSystem& system = m_World.System(1);
    system.m_OutputRates.m_Trade = 0.7f;
    system.m_OutputRates.m_ShipConstruction = 0.1f;
    system.m_OutputRates.m_Terraforming = 0.1f;
    system.m_OutputRates.m_Infrastructure = 0.1f;
    StarShip* ship = AddColonyShip(0, 1, 120, 0.3f, 0.0f);
    const uint32_t shipId = ship->GetID();
    const uint32_t fleetId = ship->m_pFleet->GetID();
    Server().SetShipAction(ship, SHIP_ACTION_COLONIZE);

    Server().BeginTurn();
    Server().ProcessTurn(1.0f);

    EXPECT_EQ(system.GetOwner(), &m_World.Player(0));
    // The colony grew on in the rest of the turn.
    EXPECT_GE(system.GetPopulation(), 120);
    EXPECT_GE(system.GetInfrastructure(), 0.3f);
    EXPECT_EQ(Server().LookupObject<StarShip>(shipId), nullptr);
    EXPECT_EQ(Server().LookupObject<StarFleet>(fleetId), nullptr);
    const PlayerStats* stats = m_World.Player(0).GetTurnStatistics();
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(stats->m_SystemsAcquired.size(), 1u);
    EXPECT_EQ(stats->m_SystemsAcquired[0].m_Type, SystemChangeRecord::kKindColonized);
    EXPECT_EQ(stats->m_SystemsAcquired[0].m_System, static_cast<int32_t>(system.GetID()));
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_COLONY_ESTABLISHED");
    EXPECT_EQ(events[0].m_Description, "Colony founded at System 1");
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(system.GetID()));
}

// Settlers at an own colony keep the owner and its shares; "new settlers" is
// posted unless the colony was acquired this very turn.
TEST_F(Colonization, SettlersAtAnOwnColonyReinforceItAndSayItUnlessItIsNew)
{
    for (const bool acquiredNow : {false, true}) {
        SCOPED_TRACE(acquiredNow);
        ShipActionWorld world{1, 1};
        ServerSystem& system = world.System(0);
        system.m_Size = 10;
        system.m_Suitability = 10.0f;
        world.Player(0).m_IdealSuitability = 10.0f;
        system.SetOwner(&world.Player(0));
        system.m_TurnAcquired =
            acquiredNow ? world.m_Server.GetCurrentTurn() : world.m_Server.GetCurrentTurn() - 3;
        system.SetPopulation(100);
        system.m_OutputRates.m_Trade = 0.7f;
        system.m_OutputRates.m_ShipConstruction = 0.1f;
        system.m_OutputRates.m_Terraforming = 0.1f;
        system.m_OutputRates.m_Infrastructure = 0.1f;
        ShipDesign* design = world.MakeDesign(SECTIONFLAG_COLONIZER);
        design->m_Summary.m_Colonists = 40;
        StarShip* ship = world.AddShip(world.AddFleet(0, 0), design);

        EXPECT_TRUE(world.m_Server.ColonizeAction(ship));
        EXPECT_EQ(system.GetOwner(), &world.Player(0));
        EXPECT_EQ(system.GetPopulation(), 140);
        EXPECT_FLOAT_EQ(system.m_OutputRates.m_Trade, 0.7f);
        const std::vector<PlayerEvent> events = world.Events(0);
        if (acquiredNow) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].m_Image, "EVENT_COLONY_NEWSETTLERS");
            EXPECT_EQ(events[0].m_Description, "Settlers arrive at System 0");
        }
        const PlayerStats* stats = world.Player(0).GetTurnStatistics();
        EXPECT_TRUE(!stats || stats->m_SystemsAcquired.empty());
    }
}

TEST_F(Colonization, InfrastructureAndPopulationStopAtTheirLimits)
{
    ServerSystem& system = m_World.System(0);
    const int32_t limit = system.GetMaxPopulation(&m_World.Player(0));
    ASSERT_GT(limit, 0);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Server().ColonizeAction(AddColonyShip(0, 0, limit / 2, 0.4f, 0.0f)));
    EXPECT_FLOAT_EQ(system.GetInfrastructure(), 1.0f);
    EXPECT_EQ(system.GetPopulation(), limit);
    // The later ships land in the turn the colony was founded: no news.
    EXPECT_EQ(EventLabels(0), std::vector<std::string>{"EVENT_COLONY_ESTABLISHED"});
}

// The step moves the suitability toward the owner's ideal and stops there,
// from below and from above.
TEST_F(Colonization, SuitabilityNeverPassesTheOwnersIdeal)
{
    struct Case {
        float start;
        float step;
        float expected;
    };
    const Case cases[] = {{7.0f, 2.0f, 9.0f},
                          {9.5f, 2.0f, 10.0f},
                          {13.0f, 2.0f, 11.0f},
                          {10.5f, 2.0f, 10.0f},
                          {10.0f, 2.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ShipActionWorld world{1, 1};
        world.System(0).m_Size = 10;
        world.System(0).m_Suitability = c.start;
        world.Player(0).m_IdealSuitability = 10.0f;
        world.Player(0).m_SuitabilityTolerance = 10.0f;
        world.m_Server.SettleColony(&world.System(0), &world.Player(0), 10, 0.1f, c.step);
        EXPECT_FLOAT_EQ(world.System(0).m_Suitability, c.expected);
    }
}

// A new colony starts from the default shares, applied to the system.
TEST_F(Colonization, ANewColonyStartsFromTheDefaultShares)
{
    ServerSystem& system = m_World.System(2);
    system.m_OutputRates.m_Trade = 0.7f;
    system.m_OutputRates.m_ShipConstruction = 0.1f;
    system.m_OutputRates.m_Terraforming = 0.1f;
    system.m_OutputRates.m_Infrastructure = 0.1f;
    system.m_OutputRates.m_OverHarvest = 0.5f;
    Server().SettleColony(&system, &m_World.Player(1), 80, 0.2f, 0.0f);
    PlayerRates expected;
    StarSystem::SetOutput(expected, &system, PlayerRates::SHARE_NONE);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_Trade, expected.m_Trade);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_ShipConstruction, expected.m_ShipConstruction);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_Terraforming, expected.m_Terraforming);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_Infrastructure, expected.m_Infrastructure);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_OverHarvest, 0.0f);
    EXPECT_EQ(system.GetOwner(), &m_World.Player(1));
    EXPECT_EQ(system.GetPopulation(), 80);
    EXPECT_FLOAT_EQ(system.GetInfrastructure(), 0.2f);
}

// A colonise action that no longer holds does nothing and says so to the caller.
TEST_F(Colonization, AColonyShipOutsideAFleetOrSystemDoesNotSettle)
{
    EXPECT_FALSE(Server().ColonizeAction(nullptr));
    StarShip* inFlight = AddColonyShip(0, -1, 50, 0.1f, 0.0f);
    EXPECT_FALSE(Server().ColonizeAction(inFlight));
    EXPECT_NE(Server().LookupObject<StarShip>(inFlight->GetID()), nullptr);
    Server().SettleColony(nullptr, &m_World.Player(0), 50, 0.1f, 0.0f);
    EXPECT_TRUE(m_World.Events(0).empty());
}

// At the end of the encounter results rebels take the empty systems they
// stand in alone or among friends: the first rebel occupant decides.
TEST_F(Colonization, RebelsSettleEmptySystemsWhereNoStrangerStands)
{
    StrategyPlayer& rebel = m_World.Player(1);
    rebel.m_bRebelAI = true;
    m_World.AddFleet(1, 0); // alone: settles
    m_World.AddFleet(1, 1); // with an enemy: does not
    m_World.AddFleet(0, 1);
    m_World.AddFleet(1, 2); // barred to rebels: does not
    m_World.System(2).m_ProhibitiveForRebelAI = true;

    Server().BeginTurn();
    Server().ApplyEncounterResults({});

    EXPECT_EQ(m_World.System(0).GetOwner(), &rebel);
    EXPECT_EQ(m_World.System(0).GetPopulation(), 50);
    EXPECT_FLOAT_EQ(m_World.System(0).GetInfrastructure(), 0.01f);
    EXPECT_EQ(m_World.System(1).GetOwner(), nullptr);
    EXPECT_EQ(m_World.System(2).GetOwner(), nullptr);

    // Once the enemy is an ally the rebel settles beside it.
    rebel.m_Team.m_AllianceMask = m_World.Player(0).GetPlayerBit();
    Server().BeginTurn();
    Server().ApplyEncounterResults({});
    EXPECT_EQ(m_World.System(1).GetOwner(), &rebel);
}

} // namespace
