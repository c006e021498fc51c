/*
 * Runs the same sixty-turn research game in two processes and compares the transcripts byte for
 * byte, as lockstep play needs identical results on separate machines. The parent test builds its
 * transcript, then starts the child test with an output path in an environment variable and reads
 * back what it wrote. Anything that varies between processes, such as an address or an unordered
 * walk, would show as a difference.
 */
#include "ChildProcess.h"
#include "ResearchWorld.h"
#include "engine/core/LockstepMath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using servertest::ResearchWorld;

constexpr const char* kRunVariable = "QV_RESEARCH_LOCKSTEP_OUT";

// Floats enter by their bit patterns, so even a difference in the last bit changes the sum.
// Unsigned overflow simply wraps. A missing AI record counts as 0 and a present one as 100 plus
// its state; 999 marks a player without a research target.
uint32_t PlayerChecksum(const ServerPlayer& player)
{
    using lockstep::Bits;
    uint32_t sum = player.SyncLogState();
    sum +=
        Bits(player.m_TempResearchModifier) + Bits(player.m_ResearchModifier) + Bits(player.m_OutputModifier);
    for (float factor : player.m_ConstructionModifier)
        sum += Bits(factor);
    sum += player.m_ImmunityMask * 7u + player.m_SpeciesMask * 13u + (player.m_bResearchErrorRoll ? 1u : 0u);
    sum += player.GetAIRecord() ? 100u + static_cast<uint32_t>(player.GetAIRecord()->GetState()) : 0u;
    sum += player.m_pResearchTarget ? static_cast<uint32_t>(player.m_pResearchTarget->m_Index) : 999u;
    return sum;
}

// Four players research with boosts for sixty turns; every turn's tree and
// player checksums, then every event, one line each.
std::string RunResearch()
{
    servertest::EnglishTexts texts; // both processes show the same texts
    ResearchWorld world(4, 8);
    StrategyServer& server = world.m_Server;
    // Each player owns two systems: an even one filled to its maximum population and an odd one
    // with 200000 more people for each later player, so the four do not develop alike.
    for (int32_t i = 0; i < 4; ++i) {
        world.Colonise(2 * i, i, 4, 0);
        world.System(2 * i).m_Population = world.System(2 * i).GetMaxPopulation(&world.Player(i));
        world.Colonise(2 * i + 1, i, 4, 200000 * (i + 1));
        world.Player(i).SetSavings(200000);
    }
    std::ostringstream out;
    for (int32_t turn = 1; turn <= 60; ++turn) {
        server.SetCurrentTurn(turn);
        for (int32_t i = 0; i < 4; ++i) {
            ServerPlayer& player = world.Player(i);
            // A player without a target waits on turns where turn % 7 is 3, so idle research turns
            // can occur as well.
            if (!player.m_pResearchTarget && turn % 7 != 3) {
                std::vector<Tech*> open;
                player.GetTechTree()->ListResearchable(open);
                // The choice uses turn and player instead of a random draw, leaving the server's
                // random state to the game code. On turn 1, player 2 with five open techs takes
                // index 3.
                if (!open.empty())
                    player.SetResearchProject(open[static_cast<size_t>(turn + i) % open.size()]->m_Index);
            }
            player.BoostResarch(1500 + 500 * i, 0.1f + 0.1f * static_cast<float>(i));
            // Staggers the bonus: player 0 gets it on turns 11, 22 and so on, player 3 on turns 3,
            // 14 and so on.
            if (turn % 11 == i)
                player.AddResearchBonus(0.3f, 3);
            server.ResearchTurn(&player);
        }
        out << turn << " " << server.GetRandom().StateChecksum();
        for (int32_t i = 0; i < 4; ++i)
            out << " " << world.Player(i).GetTechTree()->ComputeChecksum() << "/"
                << PlayerChecksum(world.Player(i));
        for (int32_t s = 0; s < 8; ++s)
            out << " " << world.System(s).GetPopulation();
        out << "\n";
    }
    for (int32_t i = 0; i < 4; ++i)
        for (const PlayerEventTurn& bucket : world.Player(i).m_Events.m_Turns)
            for (const PlayerEvent& event : bucket.m_Events)
                out << i << "|" << bucket.m_Turn << "|" << event.m_Image << "|" << event.m_Description << "|"
                    << event.m_Message << "|" << event.m_Location << "\n";
    for (const ServerEventRecord& event : server.GetServerEvents())
        out << "server|" << event.m_ObjectID << "|" << event.m_Code << "\n";
    return out.str();
}

TEST(LockstepChild, RunResearch)
{
    const char* path = std::getenv(kRunVariable);
    // In an ordinary test run the variable is unset and this test skips itself; the parent test
    // supplies it.
    if (!path)
        GTEST_SKIP() << "runs only inside the two-process research test";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child exits.
    std::ofstream(path) << RunResearch();
}

TEST(ResearchLockstep, TwoProcessesResearchTheSameSixtyTurns)
{
    qvtest::ScopedTempDir dir;
    const std::string here = RunResearch();
    // The run did what it is meant to compare.
    EXPECT_NE(here.find("EVENT_RESEARCH_"), std::string::npos);
    EXPECT_NE(here.find("EVENT_LABACCIDENT_"), std::string::npos);
    EXPECT_NE(here.find("Laboratory accident on System"), std::string::npos);
    const std::string path = (dir.Path() / "research.txt").string();
    // An assertion, because without a successful child there is no transcript to compare.
    ASSERT_TRUE(qvtest::RunTestInChild("LockstepChild.RunResearch", kRunVariable, path));
    EXPECT_EQ(qvtest::ReadFile(path), here);
}

} // namespace
