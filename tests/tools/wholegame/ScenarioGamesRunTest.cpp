// Each shipped scenario as the whole-game runner plays it: a new game from
// the scenario's key file, every slot the two watchers do not hold played by
// a computer, 20 turns on the host's and the observer's processes over ENet
// on 127.0.0.1 with equal checksums after every turn. The first turn's
// summary shows the galaxy the scenario built: the players its key file
// names, each with the systems the scenario gave it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ScenarioRun {
    int m_ExitCode = -1;
    std::vector<std::string> m_Lines;
};

ScenarioRun RunScenario(const std::string& scenario, const std::filesystem::path& dir)
{
    const std::string command = std::string(QV_BINARY_DIR) + "/run/quorvane-whole-game --data " +
                                qvtest::DataDir().string() + " --scenario " + scenario +
                                " --turns 20 --game-seed 3 --dir " + dir.string() + " 2>&1";
    ScenarioRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char line[4096];
    while (fgets(line, sizeof(line), pipe)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        run.m_Lines.push_back(text);
    }
    const int status = pclose(pipe);
    run.m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string AllLines(const ScenarioRun& run)
{
    std::string all;
    for (const std::string& line : run.m_Lines)
        all += line + "\n";
    return all;
}

// The systems of each player of a summary line ("0a:8/0/0/13" holds 8).
std::vector<int> SystemsPerPlayer(const std::string& line)
{
    std::vector<int> systems;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const size_t colon = word.find(':');
        if (colon == std::string::npos || colon < 2 || (word[colon - 1] != 'a' && word[colon - 1] != 'p'))
            continue;
        systems.push_back(std::stoi(word.substr(colon + 1)));
    }
    return systems;
}

TEST(ScenarioGamesRun, EachShippedScenarioPlaysTwentyTurnsInStepOnTwoProcesses)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    const struct {
        const char* m_Scenario;
        std::vector<int> m_FirstTurnSystems;
    } cases[] = {
        {"CivilWar", {8, 4, 6, 6, 6}},      {"Tournament", {1, 1, 1, 1}},
        {"EndFlesh", {10, 10, 10}},         {"BrokenEmpire", {5, 5, 5, 3, 8, 8, 8, 8}},
        {"RezidInvasion", {5, 5, 5, 5, 0}}, {"MasterVoice", {1, 1, 1, 1, 1}},
        {"CrownJewels", {1, 1, 1, 15, 1}},
        {"HolyLands", {1, 1, 1, 1}},
        {"UpstartApes", {5, 3}},
    };
    qvtest::ScopedTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Scenario);
        const ScenarioRun run = RunScenario(c.m_Scenario, dir.Path() / c.m_Scenario);
        ASSERT_EQ(run.m_ExitCode, 0) << AllLines(run);
        std::vector<std::string> summaries;
        bool agreed = false;
        for (const std::string& line : run.m_Lines) {
            if (line.rfind("turn ", 0) == 0)
                summaries.push_back(line);
            agreed = agreed || line.rfind("both machines agreed on ", 0) == 0;
        }
        EXPECT_TRUE(agreed) << AllLines(run);
        ASSERT_FALSE(summaries.empty()) << AllLines(run);
        EXPECT_EQ(summaries.front().rfind("turn    1 |", 0), 0u) << summaries.front();
        EXPECT_EQ(SystemsPerPlayer(summaries.front()), c.m_FirstTurnSystems) << summaries.front();
        EXPECT_EQ(summaries.back().rfind("turn   20 |", 0), 0u) << summaries.back();
    }
}

} // namespace
