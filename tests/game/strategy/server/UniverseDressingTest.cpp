/*
 * Runs the server's set-up and turn bookkeeping passes on small built worlds and checks what each
 * leaves behind: placed moons and belts, the easter egg report, the player statistics, the upkeep
 * totals and the sync checksum. The placement test copies the server's random source before the
 * call and replays the same draws beside the result, so the order and number of draws are part of
 * what it pins. The statistics tests share one fixture and take a snapshot first, because the
 * reset is then judged by which snapshot values survive it. Log texts are compared word for word.
 */
#include "ShipActionWorld.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "engine/core/GlobalConsts.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using servertest::ServerWorld;
using servertest::ShipActionWorld;

// Sets the dressing odds for one test and puts the old values back.
class ScopedDressingOdds {
public:
    // The initialisers read the globals before the body overwrites them, so the destructor
    // restores the values from before the test, even when an ASSERT leaves it early.
    ScopedDressingOdds(int32_t moons, int32_t belts)
        : m_Moons(g_StarmapMoonOdds), m_Belts(g_StarmapAsteroidBeltOdds)
    {
        g_StarmapMoonOdds = moons;
        g_StarmapAsteroidBeltOdds = belts;
    }
    ~ScopedDressingOdds()
    {
        g_StarmapMoonOdds = m_Moons;
        g_StarmapAsteroidBeltOdds = m_Belts;
    }

private:
    int32_t m_Moons;
    int32_t m_Belts;
};

TEST(UniverseDressing, OddsComeFromTheStarMapFile)
{
    // -1 lies outside the accepted 0 to 100, so the range checks at the end pass only if the load
    // really wrote both values.
    ScopedDressingOdds odds(-1, -1);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // The table holds just the two keys under test. The load is expected to take out each entry it
    // finds, so a key left over means the data file does not set it.
    GlobalConstTable table;
    for (const char* key : {"STARMAP_MOON_ODDS", "STARMAP_ASTEROIDBELT_ODDS"}) {
        auto found = GlobalConsts::GetEntries().find(key);
        ASSERT_NE(found, GlobalConsts::GetEntries().end()) << key;
        table.emplace(key, found->second);
    }
    qvtest::CaptureFd err(2);
    GlobalConsts::LoadFile("Data/Strategy/starmap.txt", table);
    FileSystem::Shutdown();
    EXPECT_TRUE(table.empty());
    for (int32_t value : {g_StarmapMoonOdds, g_StarmapAsteroidBeltOdds}) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 100);
    }
}

TEST(UniverseDressing, MoonsOnEveryZeroDrawEvenAtOddsZero)
{
    // Draws run from 0 to 99. Belt odds of 100 therefore hit on every system, while moon odds of 0
    // still hit on a draw of 0, about one system in a hundred.
    ScopedDressingOdds odds(0, 100);
    ServerWorld world(1, 1000);
    // The draws the placement will make: moons, then belt, system by system.
    RandomSource replay = world.m_Server.GetRandom();
    modeltest::LogCapture log(2);
    world.m_Server.PlaceMoonsAndAsteroidBelts();

    int32_t moons = 0;
    for (int32_t i = 0; i < 1000; ++i) {
        const uint32_t moonDraw = replay.GetGenerator().NextBelow(100);
        // The belt draw's value does not matter here, but it must be taken: without it the next
        // system's moon draw would be compared with this system's belt draw.
        replay.GetGenerator().NextBelow(100);
        const int32_t terrain = world.System(i).m_TerrainFlags;
        EXPECT_EQ((terrain & ServerSystem::TERRAIN_MOONS) != 0, moonDraw == 0) << i;
        EXPECT_NE(terrain & ServerSystem::TERRAIN_ASTEROIDS, 0) << i;
        moons += moonDraw == 0 ? 1 : 0;
    }
    // Without at least one zero draw the loop would have checked only systems that get no moons.
    EXPECT_GT(moons, 0);
    // Equal states mean the placement took exactly two draws per system, 2000 in all, even for the
    // belts whose outcome is certain.
    EXPECT_EQ(replay.StateChecksum(), world.m_Server.GetRandom().StateChecksum());

    const std::string text = log.Out();
    const std::string beltLine = "Asteroid belts placed on 1000 of 1000 systems.\n";
    const std::string moonLine = "Moons placed on " + std::to_string(moons) + " of 1000 systems.\n";
    ASSERT_NE(text.find(beltLine), std::string::npos) << text;
    ASSERT_NE(text.find(moonLine), std::string::npos) << text;
    // The belt line is logged first although the moon is drawn first for each system.
    EXPECT_LT(text.find(beltLine), text.find(moonLine));
}

// The pirate system is listed by name but gets no line in the tally above the list, and system 2,
// which is given no encounter, is not listed at all.
TEST(UniverseDressing, EasterEggReportCountsOnlyEasterEggKinds)
{
    ServerWorld world(1, 4);
    world.System(0).m_EasterEggID = ENCOUNTER_SWARM;
    world.System(1).m_EasterEggID = ENCOUNTER_PIRATE;
    world.System(3).m_EasterEggID = ENCOUNTER_SWARM;
    {
        // At level 1 the report must print nothing on either stream. The block ends this capture
        // before the next one starts.
        modeltest::LogCapture quiet(1);
        world.m_Server.ReportEasterEggs();
        EXPECT_EQ(quiet.Out() + quiet.Err(), "");
    }
    modeltest::LogCapture log(2);
    world.m_Server.ReportEasterEggs();
    EXPECT_EQ(log.Out(), "Easter Egg Distribution:\n"
                         "          Swarm: 2\n"
                         "       System 0: Swarm\n"
                         "       System 1: Pirate\n"
                         "       System 3: Swarm\n"
                         "\n");
}

// Player 0 owns two of the three systems, with two class 1 ships in one fleet and one class 2
// defence platform in another, so each expected count differs from its neighbours.
class TurnStatisticsTest : public ::testing::Test {
protected:
    TurnStatisticsTest()
    {
        m_World.m_Server.SetCurrentTurn(7);
        ServerPlayer& player = m_World.Player(0);
        player.SetSavings(5000);
        // Income is taken as the change in savings: 5000 - 3500 = 1500.
        player.m_PreviousSavings = 3500;
        for (int32_t i = 0; i < 2; ++i) {
            m_World.System(i).SetOwner(&player);
            m_World.System(i).m_Population = 1000 * (i + 1);
        }
        ShipDesign* cruiser = m_World.MakeDesign(0, 1);
        ShipDesign* satellite = m_World.MakeDesign(SECTIONFLAG_DEFENCEPLATFORM, 2);
        StarFleet* fleet = m_World.AddFleet(0, 0);
        m_World.AddShip(fleet, cruiser);
        m_World.AddShip(fleet, cruiser);
        m_World.AddShip(m_World.AddFleet(0, 1), satellite);
    }

    PlayerStats& Stats() { return m_World.Player(0).m_Statistics; }

    ShipActionWorld m_World{2, 3};
};

TEST_F(TurnStatisticsTest, SnapshotFillsTheRecordAndTheHistory)
{
    m_World.m_Server.SnapshotPlayerStatistics();
    const PlayerStats& stats = Stats();
    EXPECT_EQ(stats.m_Savings, 5000);
    EXPECT_EQ(stats.m_Income, 1500);
    EXPECT_EQ(stats.m_Colonies, 2);
    EXPECT_EQ(stats.m_Population,
              static_cast<int64_t>(m_World.System(0).GetPopulation()) + m_World.System(1).GetPopulation());
    EXPECT_GT(stats.m_Population, 0);
    EXPECT_EQ(stats.m_Techs, 0);
    // The counters lie in one flat array with three ship classes per counter, so the index is
    // counter * 3 + class.
    EXPECT_EQ(stats.m_ClassCounters[PlayerStats::COUNTER_SHIPS * 3 + 1], 2);
    EXPECT_EQ(stats.m_ClassCounters[PlayerStats::COUNTER_SATELLITES * 3 + 2], 1);
    // The platform counts as a satellite only, not as a class 2 ship as well.
    EXPECT_EQ(stats.m_ClassCounters[PlayerStats::COUNTER_SHIPS * 3 + 2], 0);

    // Every player is filed under its index and the turn.
    for (int32_t i = 0; i < 2; ++i) {
        const PlayerStatsMap* history = m_World.m_Server.GetStatsHistory().Find(i);
        ASSERT_NE(history, nullptr) << i;
        ASSERT_EQ(history->m_Turns.count(7), 1u) << i;
    }
    EXPECT_EQ(m_World.m_Server.GetStatsHistory().Find(0)->m_Turns.at(7).m_Savings, 5000);
}

TEST_F(TurnStatisticsTest, ResetKeepsTheSnapshotAndClearsTheTurnsAdditions)
{
    m_World.m_Server.SnapshotPlayerStatistics();
    PlayerStats& stats = Stats();
    stats.m_TradeIncome = 40;
    stats.m_Battles = 2;
    // Adding 5 to every counter makes kept and cleared ones easy to tell apart, as a kept counter
    // ends at its snapshot count plus 5.
    for (int32_t counter = 0; counter < PlayerStats::kCountersPerClass; ++counter)
        for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
            stats.ClassCounter(counter, shipClass) += 5;
    stats.m_SystemsAcquired.resize(2);
    stats.m_SystemsLost.resize(1);
    // The turn is wider than 16 bits on purpose: the record keeps the low 16 bits, so 0x10008 is
    // stored as 8.
    m_World.m_Server.SetCurrentTurn(0x10008);

    m_World.m_Server.ResetTurnStatistics();
    EXPECT_EQ(stats.m_Turn, 8);
    // Income is cleared with the turn's additions, though the savings it was derived from stay.
    EXPECT_EQ(stats.m_Income, 0);
    EXPECT_EQ(stats.m_TradeIncome, 0);
    EXPECT_EQ(stats.m_Battles, 0);
    EXPECT_EQ(stats.m_Savings, 5000);
    EXPECT_EQ(stats.m_Colonies, 2);
    EXPECT_GT(stats.m_Population, 0);
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        // Class 1 had 2 ships in the snapshot, so 2 + 5 = 7; the other classes had none and show
        // 5.
        EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SHIPS, shipClass), shipClass == 1 ? 7 : 5);
        EXPECT_EQ(stats.ClassCounter(PlayerStats::COUNTER_SATELLITES, shipClass), shipClass == 2 ? 6 : 5);
        for (int32_t counter : {PlayerStats::COUNTER_SHIPS_LOST, PlayerStats::COUNTER_SHIPS_KILLED,
                                PlayerStats::COUNTER_SATS_LOST, PlayerStats::COUNTER_SATS_KILLED})
            EXPECT_EQ(stats.ClassCounter(counter, shipClass), 0) << counter << "/" << shipClass;
    }
    EXPECT_TRUE(stats.m_SystemsAcquired.empty());
    EXPECT_TRUE(stats.m_SystemsLost.empty());
}

// The tenth is cut to a whole number for each ship before summing: 2.5 becomes 2, and two ships
// cost 4, where a tenth of the total would give 5.
TEST(UpkeepTotals, RebelAIPaysATenthAndShipsInServiceAreRecounted)
{
    ShipActionWorld world(2, 1);
    world.Player(1).m_bRebelAI = true;
    for (int32_t i = 0; i < 2; ++i) {
        ShipDesign* dreadnought = world.MakeDesign(0, 2);
        dreadnought->m_BaseUpkeep = 25;
        dreadnought->m_pOwner = &world.Player(i);
        world.AddShip(world.AddFleet(i, 0), dreadnought);
        // The second fleet is given -1 in place of a system index, and its ship must still be
        // charged and counted.
        world.AddShip(world.AddFleet(i, -1), dreadnought);
        // A stale total shows that the update replaces the old value and does not add to it.
        world.Player(i).m_Maintenance = 999;
    }
    world.m_Server.UpdateUpkeepTotals();
    EXPECT_EQ(world.Player(0).m_Maintenance, 50);
    // 25 x 0.1 is 2 per ship.
    EXPECT_EQ(world.Player(1).m_Maintenance, 4);
    EXPECT_EQ(world.Player(1).m_ShipRecords.GetClassCount(ShipRecords::COUNTER_IN_SERVICE, 2), 2);
}

// Two worlds built alike must agree, and one extra colonist in a single system must change the
// state.
TEST(ServerSyncLog, SystemsJoinTheServersRecord)
{
    ServerWorld first(2, 3);
    ServerWorld second(2, 3);
    EXPECT_EQ(first.m_Server.SyncLogState(), second.m_Server.SyncLogState());
    EXPECT_EQ(static_cast<uint32_t>(first.m_Server.ComputeSyncChecksum()), first.m_Server.SyncLogState());
    second.System(2).m_Population += 1;
    EXPECT_NE(first.m_Server.SyncLogState(), second.m_Server.SyncLogState());
}

} // namespace
