/*
 * Checks the shipped game data that the research code relies on: the event texts and the gate
 * traffic constants. The first test loads the English texts and compares the placeholders in each
 * listed one with a fixed count. The second mounts the data directory, loads the strategy
 * variables into cleared globals and checks their order of size.
 */
#include "ResearchWorld.h"
#include "engine/core/GlobalConsts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using servertest::EnglishTexts;

// Moves on by two characters after a match, past the whole placeholder, so "%s and %s" counts as
// 2.
int32_t CountArguments(const std::string& text)
{
    int32_t count = 0;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
        ++count;
    return count;
}

// Each research and lab-accident text takes exactly the texts the code passes.
TEST(ResearchContentTest, EventTextsTakeTheirArguments)
{
    EnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    const struct {
        const char* m_Label;
        int32_t m_Arguments;
    } kTexts[] = {
        {"EVENTSUM_NO_RESEARCH", 0},
        {"EVENTMSG_NO_RESEARCH", 0},
        {"EVENTSUM_LABACCIDENT", 0},
        {"EVENTSUM_LABACCIDENT_AT_SYSTEM", 1},
        {"EVENTMSG_LABACCIDENT", 1},
        {"EVENTMSG_LABACCIDENT_AT_SYSTEM", 2},
        {"EVENTMSG_LABACCIDENT_PROGRESS", 1},
        {"EVENTMSG_LABACCIDENT_INFRA", 1},
        {"EVENTMSG_LABACCIDENT_POPULATION", 1},
        {"EVENTMSG_LABACCIDENT_COLONY", 0},
        {"EVENTSUM_PLAGUE_ACCIDENT", 0},
        {"EVENTMSG_PLAGUE_ACCIDENT", 2},
        {"EVENTSUM_RESEARCH_COMPLETE", 1},
        {"EVENTMSG_RESEARCH_COMPLETE", 1},
        {"EVENTSUM_RESEARCH_UNDERBUDGET", 1},
        {"EVENTMSG_RESEARCH_UNDERBUDGET", 1},
    };
    for (const auto& entry : kTexts) {
        const std::string text = EnglishTexts::Text(entry.m_Label);
        EXPECT_FALSE(text.empty()) << entry.m_Label;
        EXPECT_EQ(CountArguments(text), entry.m_Arguments) << entry.m_Label << ": " << text;
        // Together with the count above, this means that each percent sign starts a %s. A literal
        // or doubled percent sign would raise the total and fail.
        EXPECT_EQ(std::count(text.begin(), text.end(), '%'), entry.m_Arguments)
            << entry.m_Label << " holds a % that is no argument";
    }
}

TEST(ResearchContentTest, GateTrafficComesFromTheStrategyVariables)
{
    // Shuts down whatever an earlier test left mounted, so only the data directory is searched.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    GlobalConstTable table;
    for (const char* key : {"PERGATETRAFFIC_DRV_TpGate", "PERGATETRAFFIC_DRV_GatAmp"}) {
        auto found = GlobalConsts::GetEntries().find(key);
        ASSERT_NE(found, GlobalConsts::GetEntries().end()) << key;
        table.emplace(key, found->second);
    }
    // Cleared so that the positive values checked below must come from the file.
    g_PerGateTrafficTpGate = 0;
    g_PerGateTrafficGatAmp = 0;
    qvtest::CaptureFd err(2);
    GlobalConsts::LoadFile("Data/Strategy/StrategyVars.txt", table);
    FileSystem::Shutdown();
    // Loading removes an entry once its key is found, so an empty table means that both keys were
    // present.
    EXPECT_TRUE(table.empty());
    EXPECT_GT(g_PerGateTrafficTpGate, 0);
    EXPECT_GT(g_PerGateTrafficGatAmp, g_PerGateTrafficTpGate);
}

} // namespace
