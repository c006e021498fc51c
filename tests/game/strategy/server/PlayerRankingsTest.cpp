/*
 * Builds a three-player world with fixed colony figures and checks the numbers the strategy code
 * works out from it. The tests read one player's statistics, turn them into ranks, capture the
 * ranking table from the console, and fill a GameInfo from the same server. RankingWorld gives
 * each test a fresh world, so a test may eliminate players or change the server without touching
 * the next one. The expected values follow from the colony figures in its constructor and change
 * with them.
 */
#include "ServerWorld.h"

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/TextFileStream.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/PlayerRankings.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using servertest::ServerWorld;

namespace {

// A colony with fixed figures.
class RankedColony : public IOwnedSystem {
public:
    RankedColony(int32_t income, int32_t population, int32_t output)
        : m_Income(income), m_Population(population), m_Output(output)
    {
    }
    int32_t GetIncome() const override { return m_Income; }
    bool IsAbandoned() const override { return false; }
    int32_t GetBuildCount() const override { return 0; }
    int32_t CancelLastBuild() override { return 0; }
    int32_t GetColonyPopulation() const override { return m_Population; }
    int32_t GetColonyOutput() const override { return m_Output; }

    int32_t m_Income;
    int32_t m_Population;
    int32_t m_Output;
};

// Three players: Alpha with two rich colonies and two ships, Beta and Gamma
// with one poorer colony each.
class RankingWorld {
public:
    RankingWorld() : m_World(3, 1)
    {
        // Beta's and Gamma's colonies differ only in output, 40 against 20. That makes them tie on
        // income, population, colonies and ships, while output still separates them.
        m_Colonies.push_back(std::make_unique<RankedColony>(600, 12000, 50));
        m_Colonies.push_back(std::make_unique<RankedColony>(400, 3000, 30));
        m_Colonies.push_back(std::make_unique<RankedColony>(300, 9000, 40));
        m_Colonies.push_back(std::make_unique<RankedColony>(300, 9000, 20));
        // The players get raw pointers; m_Colonies keeps the ownership. Growing that vector moves
        // the unique_ptrs but not the colonies, so these addresses stay good.
        Player(0).m_OwnedSystems = {m_Colonies[0].get(), m_Colonies[1].get()};
        Player(1).m_OwnedSystems = {m_Colonies[2].get()};
        Player(2).m_OwnedSystems = {m_Colonies[3].get()};
        Player(0).m_Name = "Alpha";
        Player(1).m_Name = "Beta";
        Player(2).m_Name = "Gamma";
        StrategyServer& server = m_World.m_Server;
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &Player(0), Vec3(), nullptr);
        // CreateShip hands back a raw pointer, which is wrapped at once so that the fleet takes
        // over ownership.
        for (int i = 0; i < 2; ++i)
            fleet->AddShip(
                std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), &Player(0), nullptr)));
    }

    ServerPlayer& Player(int32_t i) { return m_World.Player(i); }
    const IStrategySim* Game() { return &m_World.m_Server; }

    ServerWorld m_World;
    std::vector<std::unique_ptr<RankedColony>> m_Colonies;
};

} // namespace

TEST(PlayerRankings, StatisticsOfEachPlayer)
{
    RankingWorld world;
    PlayerStatistics stats;
    ASSERT_TRUE(ComputePlayerStatistics(world.Game(), stats, static_cast<int32_t>(world.Player(0).GetID())));
    // The sums run over both of Alpha's colonies: income 600 + 400 = 1000, population 12000 + 3000
    // = 15000, output 50 + 30 = 80.
    EXPECT_EQ(stats.m_Values[RANKSTAT_INCOME], 1000);
    EXPECT_EQ(stats.m_Values[RANKSTAT_COLONIES], 2);
    EXPECT_EQ(stats.m_Values[RANKSTAT_POPULATION], 15000);
    EXPECT_EQ(stats.m_Values[RANKSTAT_OUTPUT], 80);
    EXPECT_EQ(stats.m_Values[RANKSTAT_SHIPS], 2);
    // An id that resolves to no player and a null game are both answered with false.
    EXPECT_FALSE(ComputePlayerStatistics(world.Game(), stats, 0x7777));
    EXPECT_FALSE(ComputePlayerStatistics(nullptr, stats, static_cast<int32_t>(world.Player(0).GetID())));
}

TEST(PlayerRankings, TiesShareTheWorstPlaceAndOverallFollowsTheSumOfRanks)
{
    RankingWorld world;
    std::vector<PlayerRanking> rankings;
    ASSERT_TRUE(ComputePlayerRankings(world.Game(), rankings));
    ASSERT_EQ(rankings.size(), 3u);
    EXPECT_EQ(rankings[0].m_PlayerId, static_cast<int32_t>(world.Player(0).GetID()));
    // Beta and Gamma tie for colonies, income, population and ships.
    EXPECT_EQ(rankings[0].m_Ranks[RANKSTAT_COLONIES], 1);
    // A tie takes the worst place of its group: Alpha is first with 2 colonies, and the two
    // players with 1 colony fill places 2 and 3, so both get 3.
    EXPECT_EQ(rankings[1].m_Ranks[RANKSTAT_COLONIES], 3);
    EXPECT_EQ(rankings[2].m_Ranks[RANKSTAT_COLONIES], 3);
    // Outputs of 80, 40 and 20 have no tie, so the ranks are 1, 2 and 3.
    EXPECT_EQ(rankings[1].m_Ranks[RANKSTAT_OUTPUT], 2);
    EXPECT_EQ(rankings[2].m_Ranks[RANKSTAT_OUTPUT], 3);
    EXPECT_EQ(rankings[0].m_Overall, 1);
    // Over the five statistics used here Beta's ranks add up to 3 + 3 + 3 + 3 + 2 = 14 and Gamma's
    // to 15, so the better output alone puts Beta ahead.
    EXPECT_EQ(rankings[1].m_Overall, 2);
    EXPECT_EQ(rankings[2].m_Overall, 3);

    // An eliminated player counts with zeros; the non-player player not at all.
    world.Player(1).m_bEliminated = true;
    world.Player(2).m_bNPC = true;
    std::vector<PlayerStatistics> statistics;
    // The vector still holds the three rows of the first call; the size of 2 afterwards shows that
    // old rows are replaced, not added to.
    ASSERT_TRUE(ComputePlayerRankings(world.Game(), rankings, statistics));
    ASSERT_EQ(rankings.size(), 2u);
    // Beta still has its colony in m_OwnedSystems, so the zero comes from the eliminated flag and
    // not from an empty list.
    EXPECT_EQ(statistics[1].m_Values[RANKSTAT_COLONIES], 0);
    EXPECT_EQ(rankings[1].m_Ranks[RANKSTAT_INCOME], 2);
    EXPECT_EQ(rankings[1].m_Overall, 2);
}

TEST(PlayerRankings, AnUnresolvedPlayerLeavesNoRankings)
{
    RankingWorld world;
    // Starts with one stale row, so the check for an empty vector proves that a failed call clears
    // its output.
    std::vector<PlayerRanking> rankings(1);
    // The player object stays in the game, but its id can no longer be looked up. One such player
    // makes the whole ranking fail instead of being left out.
    world.m_World.m_Server.GetNetworkIDMap()->Remove(&world.Player(1));
    EXPECT_FALSE(ComputePlayerRankings(world.Game(), rankings));
    EXPECT_TRUE(rankings.empty());
    EXPECT_FALSE(ComputePlayerRankings(nullptr, rankings));
}

TEST(PlayerRankings, LogListsEveryStatisticWhenVerbose)
{
    RankingWorld world;
    std::vector<PlayerRanking> rankings;
    std::vector<PlayerStatistics> statistics;
    ASSERT_TRUE(ComputePlayerRankings(world.Game(), rankings, statistics));
    // The verbosity is global to the process, so it is saved here and put back below for the tests
    // that follow.
    const unsigned verbosity = GetConsoleVerbosity();
    std::string quiet;
    std::string verbose;
    {
        SetConsoleVerbosity(1);
        // Descriptor 1 is the standard output. The text is taken before Restore, and the block
        // ends this capture before the next one starts.
        qvtest::CaptureFd out(1);
        LogPlayerRankings(world.Game(), rankings, statistics);
        quiet = out.Text();
        out.Restore();
    }
    {
        SetConsoleVerbosity(2);
        qvtest::CaptureFd out(1);
        LogPlayerRankings(world.Game(), rankings, statistics);
        verbose = out.Text();
        out.Restore();
    }
    SetConsoleVerbosity(verbosity);
    EXPECT_EQ(quiet, "");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(verbose.rfind("\nPlayer Rankings:\n", 0), 0u) << verbose;
    // Names padded to the longest, values right-aligned with separators.
    EXPECT_NE(verbose.find("*    1  P0(Alpha) 15,000\n"), std::string::npos) << verbose;
    // "Beta" is filled up to the five letters of "Alpha", and "9,000" to the six characters of
    // "15,000", which gives the second space before it. The 3 is the shared place of the tie.
    EXPECT_NE(verbose.find("*    3  P1(Beta )  9,000\n"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("*    1  P0(Alpha) 2\n"), std::string::npos) << verbose;
}

TEST(GameInfoFromGame, EntriesForEveryPlayerButTheNonPlayer)
{
    RankingWorld world;
    StrategyServer& server = world.m_World.m_Server;
    server.m_GameName = "Outer Rim";
    server.m_Map = 3;
    server.m_bEnAl = false;
    server.SetCurrentTurn(12);
    world.Player(0).m_Team.m_AllianceId = 4;
    world.Player(0).m_ProfileId = 77;
    ASSERT_TRUE(world.Player(0).m_PasswordHash.empty());
    SlotPasswordText password;
    ASSERT_TRUE(password.SetClearText("opensesame"));
    // The player gets the stored form, while CheckPassword below is asked with the clear text;
    // both must fit together after the trip through GameInfo.
    world.Player(0).m_PasswordHash = password.GetStored();
    world.Player(1).m_bEliminated = true;
    world.Player(2).m_bNPC = true;

    GameInfo info;
    info.InitFromGame(server);
    EXPECT_EQ(info.m_GameName, "Outer Rim");
    EXPECT_EQ(info.m_Turn, 12);
    // RankingWorld makes its ServerWorld with one system; the stand-alone colonies are not
    // counted.
    EXPECT_EQ(info.m_NumSystems, 1);
    EXPECT_EQ(info.m_MapShape, 3);
    EXPECT_FALSE(info.m_bAlliances);
    ASSERT_EQ(info.m_Players.size(), 2u);
    // This refers into info.m_Players, which the later InitFromGame on the same object fills
    // again, so alpha must not be read after that call.
    const PlayerSlotSettings& alpha = info.m_Players[0].m_Slot;
    EXPECT_TRUE(alpha.m_bPlay);
    EXPECT_TRUE(alpha.m_bRequired);
    EXPECT_EQ(alpha.m_FixedName, "Alpha");
    EXPECT_TRUE(alpha.m_bFixedName);
    EXPECT_EQ(alpha.m_Team, 4);
    EXPECT_EQ(alpha.m_Tag, 77);
    EXPECT_TRUE(alpha.CheckPassword("opensesame"));
    EXPECT_EQ(info.m_Players[0].m_Rank, 1);
    EXPECT_TRUE(info.m_Players[1].m_Slot.m_bDead);
    EXPECT_FALSE(info.m_Players[1].m_Slot.m_bPlay);
    // An eliminated player keeps its entry but gets rank 0, although ComputePlayerRankings would
    // still place it.
    EXPECT_EQ(info.m_Players[1].m_Rank, 0);
    EXPECT_EQ(info.m_Checksum, server.ComputeSyncChecksum());

    // The slots' refresh reads only the players: without the checksum's walk
    // they come out the same, and the checksum stays 0.
    GameInfo playersOnly;
    playersOnly.InitFromGame(server, false);
    EXPECT_EQ(playersOnly.m_Checksum, 0u);
    EXPECT_EQ(playersOnly.m_Turn, 12);
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(playersOnly.m_Players.size(), info.m_Players.size());
    for (size_t i = 0; i < info.m_Players.size(); ++i) {
        EXPECT_EQ(playersOnly.m_Players[i].m_Slot.m_FixedName, info.m_Players[i].m_Slot.m_FixedName);
        EXPECT_EQ(playersOnly.m_Players[i].m_Slot.m_bPlay, info.m_Players[i].m_Slot.m_bPlay);
        EXPECT_EQ(playersOnly.m_Players[i].m_Slot.m_bDead, info.m_Players[i].m_Slot.m_bDead);
        EXPECT_EQ(playersOnly.m_Players[i].m_Slot.m_Team, info.m_Players[i].m_Slot.m_Team);
        EXPECT_EQ(playersOnly.m_Players[i].m_Rank, info.m_Players[i].m_Rank);
    }

    // The saved summary holds the hash, never the text.
    qvtest::ScopedTempDir dir;
    TextFileStream out;
    ASSERT_TRUE(out.OpenWrite("summary.txt"));
    info.Save(out);
    // The stream is closed before the file is read back, so that nothing is still waiting in a
    // buffer.
    ASSERT_TRUE(out.Close());
    const std::string text = qvtest::ReadFile("summary.txt");
    EXPECT_EQ(text.find("opensesame"), std::string::npos);
    EXPECT_NE(text.find(password.GetStored()), std::string::npos);

    // With alliances the team is not fixed.
    server.m_bEnAl = true;
    info.InitFromGame(server);
    // Alpha still has alliance id 4; turning on m_bEnAl is what changes the slot's team from 4 to
    // -1.
    EXPECT_EQ(info.m_Players[0].m_Slot.m_Team, -1);
}
