/*
 * Checks how a ServerSystem's economy runs from turn to turn: output split, growth, build queue,
 * trade, decay and bonuses. The fixture gives player 0 a developed colony, and a test changes a
 * few of its fields before it runs a single step such as ProgressBuildQueue, a whole UpdateTurn,
 * or a fresh output report. Results are read back from the report, from the system's own fields,
 * and from the ships and events that the world's m_Sim has recorded. The last two tests work as a
 * pair: one runs a long simulation in a child process, and the other compares that text with its
 * own run.
 */
#include "game/strategy/galaxy/ServerSystem.h"

#include "ChildProcess.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/galaxy/SystemWorld.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace systemtest;

// A colony at its owner's ideal climate, half built, with 500,000,000 people under a maximum of 6
// x 100,000,000, so it is neither overcrowded nor full. Tests depend on these starting values
// where they set only some fields. Googletest builds a new fixture for each test, but cases looped
// over inside one test share the same colony.
class Colony : public ::testing::Test {
protected:
    void SetUp() override
    {
        Owner().m_Species = SPECIES_HUMAN;
        Owner().m_IdealSuitability = 10.0f;
        Owner().m_SuitabilityTolerance = 6.0f;
        m_System.SetOwner(&Owner());
        m_System.m_Size = 6;
        m_System.m_Suitability = 10.0f;
        m_System.m_Resources = 3000;
        m_System.m_Population = 500000000;
        m_System.m_Infrastructure = 0.5f;
    }
    StrategyPlayer& Owner() { return m_World.Player(0); }
    // Works from the system's fields as they stand at the call, so a test has to ask again after
    // changing one; an earlier report keeps its old numbers.
    SystemOutputReport Report()
    {
        SystemOutputReport report;
        m_System.ComputeOutputReport(report);
        return report;
    }

    SystemWorld m_World;
    // Bound to a member of m_World, so m_World has to stay declared before it: members are
    // initialised in order of declaration.
    ServerSystem& m_System = m_World.m_System;
};

TEST_F(Colony, OverharvestConsumesItsShareOfTheResourcesPlusTheSpeciesBonus)
{
    m_System.m_Resources = 8000;
    m_System.m_Population = 10000;
    EXPECT_EQ(m_System.GetOverharvestYield(0.01), 8.0); // 8000 x 0.01 x 0.1
    EXPECT_EQ(m_System.GetOverharvestYield(0.0), 0.0);
    // The plain share would be 8000 x 0.0001 x 0.1 = 0.08, which is lifted to 1. Only a rate of
    // exactly zero is seen to give nothing.
    EXPECT_EQ(m_System.GetOverharvestYield(0.0001), 1.0); // at least one unit
    Owner().m_Species = SPECIES_VARU;                     // bonus 10
    EXPECT_EQ(m_System.GetOverharvestYield(0.01), 18.0);
    // The cap comes after the bonus: the Varu's 10 alone would already exceed the 5 units left.
    m_System.m_Resources = 5;
    EXPECT_EQ(m_System.GetOverharvestYield(0.01), 5.0); // never more than there is

    // A turn consumes what the report says.
    Owner().m_Species = SPECIES_HUMAN;
    // Species and resources go back to the first case, so the expected 8 can be followed through:
    // the report announces it, UpdateTurn takes it from the stock (8000 - 8 = 7992) and counts one
    // turn of overharvesting.
    m_System.m_Resources = 8000;
    m_System.m_OutputRates.m_OverHarvest = 0.01f;
    EXPECT_EQ(Report().m_OverHarvest, 8);
    m_System.UpdateTurn();
    EXPECT_EQ(m_System.m_Resources, 7992);
    EXPECT_EQ(m_System.m_NumTurnsOverHarvesting, 1);
}

TEST_F(Colony, OvercrowdedColoniesShrinkSlowlyAndNeverToNothing)
{
    // A crowded colony loses its excess, but no more than 50,000,000 in one step. At size 1 the
    // maximum is 100,000,000: 300,000,000 has 200,000,000 too many and drops by the full step,
    // while 120,000,000 loses just its 20,000,000. Size 0 makes the maximum 0, which leaves the
    // floor of 100 to stop the fall; a colony that starts at 60 is not raised to that floor.
    struct Case {
        int32_t size, population, expected;
    };
    // Maximum: size x 100,000,000 at the ideal climate.
    const Case cases[] = {
        {1, 300000000, 250000000}, // at most 50,000,000 a turn
        {1, 120000000, 100000000}, // down to the maximum
        {0, 150, 100},             // not below 100
        {0, 60, 60},               // nor below its own smaller count
    };
    for (const Case& c : cases) {
        m_System.m_Size = c.size;
        m_System.m_Population = c.population;
        m_System.GrowPopulation();
        EXPECT_EQ(m_System.m_Population, c.expected) << c.population;
    }
    // A colony below its maximum grows up to it.
    m_System.m_Size = 1;
    // Only 1,000,000 short of the maximum, so the growth of one step has to be cut off to land on
    // it exactly.
    m_System.m_Population = 99000000;
    m_System.GrowPopulation();
    EXPECT_EQ(m_System.m_Population, 100000000);
}

// All output is assigned to ship construction while the build queue is empty, so none of it can be
// used there. The shares are then passed on, and dropping one taker at a time (first the climate,
// then the infrastructure) shows the division go from thirds to halves to trade alone.
TEST_F(Colony, UnusedConstructionGoesEquallyToTheUsesThatStillNeedIt)
{
    m_System.m_OutputRates = PlayerRates();
    m_System.m_OutputRates.m_Trade = 0.0f;
    m_System.m_OutputRates.m_ShipConstruction = 1.0f;
    m_System.m_OutputRates.m_Terraforming = 0.0f;
    m_System.m_OutputRates.m_Infrastructure = 0.0f;
    Owner().m_TerraformModifier = 1.0f;
    // Suitability gained for each unit of output spent on terraforming, with the owner's modifier
    // at 1.
    const double unit = 1.5 * 0.00005;

    // Off the ideal climate and below full infrastructure: thirds.
    m_System.m_Suitability = 4.0f;
    SystemOutputReport report = Report();
    const double output = report.m_TotalOutput;
    // Keeps the comparisons below meaningful: with an output near zero every share would round to
    // nothing and the gains would match trivially.
    ASSERT_GT(output, 1000.0);
    EXPECT_EQ(report.m_ShipConstructionOutput, report.m_TotalOutput);
    EXPECT_EQ(report.m_ShipConstructionUsed, 0);
    // Shares are rounded to whole units before they are converted. An output of 1000, for example,
    // would give 333 units, an infrastructure gain of 333 x 0.00002 x 1.65 = 0.010989 and a
    // climate change of 333 x 0.000075 = 0.024975.
    const double third = std::nearbyint(output / 3.0);
    EXPECT_FLOAT_EQ(report.m_InfrastructureGain, static_cast<float>(third * 0.00002 * 1.65));
    EXPECT_FLOAT_EQ(report.m_SuitabilityChange, static_cast<float>(third * unit));
    EXPECT_EQ(report.m_TradeIncome, static_cast<int32_t>(m_System.GetTradeIncome(third)));

    // At the ideal climate: halves between trade and infrastructure.
    m_System.m_Suitability = 10.0f;
    report = Report();
    // Still uses the total of the first report, so this also expects the better climate to leave
    // the output as it was.
    const double half = std::nearbyint(output / 2.0);
    EXPECT_FLOAT_EQ(report.m_InfrastructureGain, static_cast<float>(half * 0.00002 * 1.65));
    EXPECT_EQ(report.m_SuitabilityChange, 0.0f);
    EXPECT_EQ(report.m_TradeIncome, static_cast<int32_t>(m_System.GetTradeIncome(half)));

    // Fully built as well: everything trades.
    m_System.m_Infrastructure = 1.0f;
    report = Report();
    EXPECT_EQ(report.m_InfrastructureGain, 0.0f);
    // The total is taken from the new report here, since the infrastructure has changed too.
    EXPECT_EQ(report.m_TradeIncome, static_cast<int32_t>(m_System.GetTradeIncome(report.m_TotalOutput)));
    EXPECT_EQ(report.m_TotalIncome, report.m_TradeIncome);
}

TEST_F(Colony, SpendingStopsAtWhatClosesTheGapAndTheRestTrades)
{
    // Infrastructure 0.99 takes at most ceiling(0.01 x 30303.03) = 304 units.
    m_System.m_Infrastructure = 0.99f;
    m_System.m_OutputRates.m_Trade = 0.0f;
    m_System.m_OutputRates.m_ShipConstruction = 0.0f;
    m_System.m_OutputRates.m_Terraforming = 0.0f;
    m_System.m_OutputRates.m_Infrastructure = 1.0f;
    const SystemOutputReport report = Report();
    // One unit builds 0.00002 x 1.65 = 0.000033 of infrastructure, so a full 1.0 costs 30303.03
    // units. The gap is computed from 0.99f widened to double because the system stores a float.
    // Rounding up to 304 makes the reported gain 0.010032, slightly more than the gap of 0.01.
    const double limit = std::ceil((1.0 - static_cast<double>(0.99f)) * 30303.0303030303);
    EXPECT_FLOAT_EQ(report.m_InfrastructureGain, static_cast<float>(limit * 0.00002 * 1.65));
    EXPECT_EQ(report.m_TradeIncome,
              static_cast<int32_t>(m_System.GetTradeIncome(report.m_TotalOutput - limit)));
}

// The queue is worked in order, but an order that lacks crew is passed over and takes none of the
// budget. Of the 250 units, order 1 gets nothing, order 2 is finished for 100, and order 3
// receives the remaining 150 of its 300. Unfinished orders keep their places in the queue.
TEST_F(Colony, AnOrderWhoseCrewTheColonyCannotSpareWaitsWhileLaterOnesAreBuilt)
{
    SectionDictionary::Section bigCrew;
    bigCrew.m_Crew = 1000;
    ShipDesign crewed;
    crewed.m_pSections[0] = &bigCrew;
    m_World.m_Ids.Insert(&crewed, 0x210);
    // The population has to exceed the crew of 1000, so an equal count still makes the order wait.
    m_System.m_Population = 1000; // not above the crew
    BuildOrder waiting;
    waiting.m_pDesign = &crewed;
    waiting.m_DesignID = 0x210;
    waiting.m_RemainingConCost = 100;
    waiting.m_OrderID = 1;
    // Copied from the waiting order, so it costs the same 100 and differs only in its design and
    // number.
    BuildOrder next = waiting;
    next.m_pDesign = &m_World.m_Design;
    next.m_DesignID = kDesignId;
    next.m_OrderID = 2;
    BuildOrder partial = next;
    partial.m_OrderID = 3;
    partial.m_RemainingConCost = 300;
    m_System.m_BuildQueue = {waiting, next, partial};

    m_System.ProgressBuildQueue(250);
    ASSERT_EQ(m_System.m_BuildQueue.size(), 2u);
    EXPECT_EQ(m_System.m_BuildQueue[0].m_OrderID, 1);
    EXPECT_EQ(m_System.m_BuildQueue[0].m_RemainingConCost, 100);
    EXPECT_EQ(m_System.m_BuildQueue[1].m_OrderID, 3);
    EXPECT_EQ(m_System.m_BuildQueue[1].m_RemainingConCost, 150); // 250 - 100 paid in
    ASSERT_NE(m_System.m_pDefaultFleet, nullptr);
    EXPECT_EQ(m_System.m_pDefaultFleet->GetShipCount(), 1);
    ASSERT_EQ(m_World.m_Sim.m_Built.size(), 1u);
    EXPECT_EQ(m_World.m_Sim.m_Built[0].m_OrderID, 2);
    EXPECT_EQ(m_World.m_Sim.m_Built[0].m_SystemID, kSystemId);
    ASSERT_EQ(m_World.m_Sim.m_Events.size(), 1u);
    EXPECT_EQ(m_World.m_Sim.m_Events[0].m_Label, "EVENT_SHIPS_BUILT");
    // The owner's ship records must count the finished ship under its design, besides the build
    // record and the event.
    const ShipRecords::DesignCounts* counts =
        Owner().m_ShipRecords.FindDesign(static_cast<int32_t>(kDesignId));
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->m_Built, 1);
}

// Freighters are reported in one event of their own, ahead of the warship's, even though the
// warship stands between them in the queue. If the owner trades in the sector, they join the
// sector's freighter fleet; otherwise they stay in the system's default fleet.
TEST_F(Colony, FreightersGoIntoServiceInTheSectorTheOwnerTradesIn)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // The event messages are compared word for word, so the real English strings are needed. They
    // stay loaded after the file system is shut down.
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();
    SectionDictionary::Section hold;
    hold.m_Crew = 0;
    hold.m_Flags = StarFleet::kFreighterAbility;
    ShipDesign freighter;
    freighter.m_pSections[0] = &hold;
    freighter.m_AbilityFlags = StarFleet::kFreighterAbility;
    m_World.m_Ids.Insert(&freighter, 0x220);
    TradeSector sector;
    sector.SetName("Kessel Reach");
    sector.m_Position = Vec3(9.0f, 0.0f, 0.0f);
    sector.AddSystem(&m_System);
    m_World.m_Trade.m_SystemTable = {nullptr, &sector};
    BuildOrder order;
    order.m_pDesign = &freighter;
    order.m_DesignID = 0x220;
    order.m_RemainingConCost = 10;
    BuildOrder warship = order;
    warship.m_pDesign = &m_World.m_Design;
    warship.m_DesignID = kDesignId;

    struct Case {
        bool trading;
        std::string message;
    };
    const Case cases[] = {
        {true,
         "2 new freighters have left the yards of Veyra.  All of them have entered service in Kessel Reach."},
        {false, "2 new freighters have left the yards of Veyra."},
    };
    for (const Case& c : cases) {
        // Events are cleared for each case, but ships and fleets carry over, which the totals
        // after the loop count on.
        m_World.m_Sim.m_Events.clear();
        sector.m_TradingMask = c.trading ? Owner().GetPlayerBit() : 0u;
        m_System.m_BuildQueue = {order, warship, order};
        // Three orders of 10 units each fit into the 100, so the queue is emptied.
        m_System.ProgressBuildQueue(100);
        EXPECT_TRUE(m_System.m_BuildQueue.empty());
        ASSERT_EQ(m_World.m_Sim.m_Events.size(), 2u);
        EXPECT_EQ(m_World.m_Sim.m_Events[0].m_Label, "EVENT_FREIGHTERS_BUILT");
        EXPECT_EQ(m_World.m_Sim.m_Events[0].m_Message, c.message);
        EXPECT_EQ(m_World.m_Sim.m_Events[1].m_Label, "EVENT_SHIPS_BUILT");
        EXPECT_EQ(m_World.m_Sim.m_Events[1].m_Message, "A new ship has left the yards of Veyra.");
    }
    // The sector's freighter fleet holds the first two; the others wait at the system.
    ASSERT_EQ(sector.GetFleetCount(), 1);
    EXPECT_EQ(static_cast<StarFleet*>(sector.GetFleet(0))->GetShipCount(), 2);
    EXPECT_EQ(static_cast<StarFleet*>(sector.GetFleet(0))->GetLocation(), &sector);
    ASSERT_NE(m_System.m_pDefaultFleet, nullptr);
    // One warship from the first case, then two freighters and a warship from the second.
    EXPECT_EQ(m_System.m_pDefaultFleet->GetShipCount(), 4);
}

TEST_F(Colony, UnownedSystemsDecayAndKeepNoBonus)
{
    m_System.SetOwner(nullptr);
    m_System.m_Infrastructure = 0.03f;
    m_System.m_PopulationBonus = 500;
    m_System.UpdateTurn();
    // Without an owner 0.02 of infrastructure is lost in a turn. The second turn would take 0.01
    // below zero, so it stops at 0.
    EXPECT_FLOAT_EQ(m_System.m_Infrastructure, 0.01f);
    EXPECT_EQ(m_System.m_PopulationBonus, 0);
    m_System.UpdateTurn();
    EXPECT_EQ(m_System.m_Infrastructure, 0.0f);
    EXPECT_EQ(m_System.m_Income, 0);
}

TEST_F(Colony, TheSystemBonusGrowsOnlyAfterLongOwnershipAndDevelopment)
{
    const int32_t minTurns = g_SystemBonusMinTurns;
    // Full population for size 1 and complete infrastructure, so development cannot hold the bonus
    // back and only the turn counts decide.
    m_System.m_Size = 1;
    m_System.m_Population = 100000000;
    m_System.m_Infrastructure = 1.0f;
    m_System.m_TurnAcquired = 0;
    m_System.m_BonusTurnCount = minTurns;
    m_World.m_Sim.m_Turn = minTurns + 1;
    m_System.IncreaseSystemBonus();
    EXPECT_EQ(m_System.m_PopulationBonus, 0); // not yet more than the minimum
    m_System.m_BonusTurnCount = minTurns + 1;
    m_System.IncreaseSystemBonus();
    // One step adds a fraction of the 100,000,000 people, cut to a whole number.
    EXPECT_EQ(m_System.m_PopulationBonus,
              static_cast<int32_t>(100000000.0 * static_cast<double>(g_SystemBonusPopBonusInc)));
    EXPECT_FLOAT_EQ(m_System.m_InfrastructureBonus, g_SystemBonusInfraBonusInc);

    // Every species but the Varu earns the bonus.
    for (int32_t species : {SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU}) {
        Owner().m_Species = species;
        // Both bonuses are zeroed for each species, otherwise the gain of the one before would
        // still be there when the Varu are checked.
        m_System.m_PopulationBonus = 0;
        m_System.m_InfrastructureBonus = 0.0f;
        m_System.IncreaseSystemBonus();
        EXPECT_EQ(m_System.m_PopulationBonus > 0, species != SPECIES_VARU) << species;
        EXPECT_EQ(m_System.m_InfrastructureBonus > 0.0f, species != SPECIES_VARU) << species;
    }
}

TEST_F(Colony, TheBudgetReadsNetAndRouteIncomeApart)
{
    int32_t net = 0, trade = 0;
    m_System.GetBudgetIncome(net, trade);
    const SystemOutputReport report = Report();
    // Net income leaves out the trade sector's part, so the two figures add up to the report's
    // total and no income is counted twice.
    EXPECT_EQ(net, report.m_TotalIncome - report.m_TradeSectorIncome);
    EXPECT_EQ(trade, report.m_TradeSectorIncome);
    EXPECT_EQ(m_System.EstimateBudgetIncome(), report.m_TotalIncome - report.m_TradeSectorIncome);

    // The upkeep estimate leaves the colony as it was.
    const int32_t population = m_System.m_Population;
    const PlayerRates rates = m_System.m_OutputRates;
    // Asked on behalf of player 1, who does not own the colony; owner, population and rates must
    // be the same afterwards.
    EXPECT_GE(m_System.EstimateColonyUpkeep(&m_World.Player(1)), 0);
    EXPECT_EQ(m_System.m_Population, population);
    EXPECT_EQ(m_System.m_OutputRates.m_Trade, rates.m_Trade);
    EXPECT_EQ(m_System.GetOwner(), &Owner());
    EXPECT_GE(m_System.GetFullTradeIncome(), 0);
}

// Lockstep: two colonies that build, terraform, overharvest, grow and earn for
// 100 turns give the same checksums, ships and events in two processes.
constexpr const char* kTurnRunVariable = "QV_SYSTEM_TURN_RUN";

// Plays the whole simulation and returns it as text. Both processes call this one function, so
// whatever it depends on has to be set up here and not inherited from an earlier test.
std::string RunSystemTurns()
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // The event messages become part of the compared text. EXPECT is used because googletest's
    // ASSERT macros need a function that returns void.
    EXPECT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();
    SystemWorld world;
    SystemSim& sim = world.m_Sim;
    sim.m_IncomeFactor = 1.1;
    ServerSystem* systems[] = {&world.m_System, &world.m_Other};
    world.Player(1).m_Species = SPECIES_VARU;
    world.Player(1).m_bAsteroidMining = true;
    world.m_System.SetOwner(&world.Player(0));
    world.m_Other.SetOwner(&world.Player(1));
    world.Player(0).m_pHomeSystem = &world.m_System;
    float suitability = 3.5f;
    for (ServerSystem* system : systems) {
        system->m_Size = 3;
        // The two colonies start at 3.5 and 12.5, so they develop under different climates.
        system->m_Suitability = suitability;
        suitability += 9.0f;
        system->m_Resources = 6000;
        system->m_AsteroidResources = 900;
        system->m_Population = 40000000;
        system->m_Infrastructure = 0.2f;
        system->m_OutputRates.m_Trade = 0.3f;
        system->m_OutputRates.m_ShipConstruction = 0.4f;
        system->m_OutputRates.m_Terraforming = 0.2f;
        system->m_OutputRates.m_Infrastructure = 0.1f;
        system->m_OutputRates.m_OverHarvest = 0.013f;
        system->SetPopulationBonus(system == &world.m_System);
        system->SetInfrastructureBonus(false);
    }
    world.m_System.SetGate(&world.Player(0), true);

    std::ostringstream out;
    int32_t orderID = 0;
    for (int32_t turn = 1; turn <= 100; ++turn) {
        sim.m_Turn = turn;
        for (ServerSystem* system : systems) {
            // Due on turns 1, 8, 15 and so on up to 99, which is 15 orders for each colony. The
            // cost rises from 163 on turn 1 to 1437 on turn 99.
            if (turn % 7 == 1) {
                BuildOrder order;
                order.m_pDesign = &world.m_Design;
                order.m_DesignID = kDesignId;
                order.m_InitialConCost = order.m_RemainingConCost = 150 + turn * 13;
                order.m_OrderID = ++orderID;
                system->m_BuildQueue.push_back(order);
            }
            system->m_TempResources = turn % 5 == 0 ? 40 : 0;
            system->UpdateTurn();
        }
        // Unsigned, so the sum may wrap round, and a negative income converts to the same value in
        // both processes.
        uint32_t sum = 0;
        for (ServerSystem* system : systems) {
            SystemOutputReport report;
            system->ComputeOutputReport(report);
            sum += system->WriteSyncLog() + static_cast<uint32_t>(report.m_TotalIncome) +
                   static_cast<uint32_t>(report.m_TotalOutput);
        }
        out << turn << " " << sum << " " << world.m_System.m_Population << " " << world.m_Other.m_Suitability
            << "\n";
    }
    for (const BuildCompletionRecord& record : sim.m_Built)
        out << record.m_OwnerID << "|" << record.m_OrderID << "|" << record.m_ShipID << "\n";
    // Players are written by index and not by pointer, since addresses can differ between two
    // processes.
    for (const SystemSim::Event& event : sim.m_Events)
        out << event.m_pPlayer->GetPlayerIndex() << "|" << event.m_Label << "|" << event.m_Summary << "|"
            << event.m_Message << "\n";
    return out.str();
}

// Does its work only when the environment variable names an output file; in an ordinary test run
// it skips itself.
TEST(LockstepChild, RunSystemTurns)
{
    const char* path = std::getenv(kTurnRunVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the two-process system turn test";
    std::ofstream(path) << RunSystemTurns();
}

TEST(SystemTurnLockstep, TwoProcessesRunTheSameHundredTurns)
{
    qvtest::ScopedTempDir dir;
    const std::string here = RunSystemTurns();
    // Two runs in which nothing happened would match as well, so the text has to show that ships
    // were built.
    EXPECT_NE(here.find("EVENT_SHIPS_BUILT"), std::string::npos); // the colonies built ships
    const std::string path = (dir.Path() / "turns.txt").string();
    // The string must match the suite and test name of the child test above; renaming one means
    // changing the other. The path reaches the child through the environment variable, and dir has
    // to live until the file is read.
    ASSERT_TRUE(qvtest::RunTestInChild("LockstepChild.RunSystemTurns", kTurnRunVariable, path));
    EXPECT_EQ(qvtest::ReadFile(path), here);
}

} // namespace
