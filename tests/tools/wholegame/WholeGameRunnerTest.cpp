// The headless whole-game runner as a person runs it: the built program
// (build/run/quorvane-whole-game) plays short games of eight computer players
// on 200 systems, host and observer as two processes over ENet on 127.0.0.1.
// A run passes only when both machines had the same state checksum after
// every turn and neither saw a lockstep error (its exit code); two runs of the
// same seeds print the same summary lines, timing aside; a game saved as text
// and compressed loads and plays on, as the game that went on; a game handed
// to the observer by a host migration goes on from the observer's copy.
//
// The games are short (CI's time, two cores): the full 300-turn game is the
// program's own default and is run by hand (README). The sanitized build
// skips them: its AI runs many times slower.
#include "tools/wholegame/WholeGameRunner.h"
#include "TestSupport.h"
#include "tools/wholegame/GameSummary.h"
#include "tools/wholegame/HeadlessMachine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The CI game: 60 turns, a few seconds a run today (the AI's turns grow
// slower as the empires grow: a 300-turn game takes many minutes).
constexpr int32_t kTurns = 60;

struct RunResult {
    int m_ExitCode = -1;
    std::vector<std::string> m_Lines;
};

// Runs the program with those arguments and the test tree's data; its
// standard output by lines.
RunResult RunProgram(const std::string& arguments)
{
    const std::string command = std::string(QV_BINARY_DIR) + "/run/quorvane-whole-game --data " +
                                qvtest::DataDir().string() + " " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char line[4096];
    while (fgets(line, sizeof(line), pipe)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        result.m_Lines.push_back(text);
    }
    const int status = pclose(pipe);
    result.m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> SummaryLines(const RunResult& run)
{
    std::vector<std::string> lines;
    for (const std::string& line : run.m_Lines)
        if (line.rfind("turn ", 0) == 0)
            lines.push_back(ComparedPart(line));
    return lines;
}

// The observer's checksums of a run in dir, by turn (the last one a turn
// had: a turn with battles is compared after its update and after them).
std::map<int32_t, uint32_t> ObservedChecksums(const std::filesystem::path& dir)
{
    std::map<int32_t, uint32_t> checksums;
    FILE* file = fopen((dir / "observer-checksums.txt").c_str(), "r");
    if (!file)
        return checksums;
    int32_t turn = 0;
    uint32_t checksum = 0;
    while (fscanf(file, "%d %u", &turn, &checksum) == 2)
        checksums[turn] = checksum;
    fclose(file);
    return checksums;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(WholeGameSummary, TheComparedPartLeavesOutOnlyTheTiming)
{
    GameSummary summary;
    summary.m_Turn = 20;
    summary.m_Alive = 2;
    summary.m_Players = {{0, 'p', 1, 1, 2, 3}, {1, 'a', 4, 5, 6, 7}};
    summary.m_Treaties = 1;
    summary.m_Wars = 0;
    summary.m_Rebellions = 1;
    summary.m_RebelColonies = 2;
    summary.m_Checksum = 0xBEEF;
    const std::string slow = FormatSummaryLine(summary, {{0.5, 0.01}, {0.25, 0.03}});
    const std::string fast = FormatSummaryLine(summary, {{0.001, 0.001}});
    EXPECT_EQ(ComparedPart(slow),
              "turn   20 | alive  2 | 0p:1/1/2/3 1a:4/5/6/7 | treaties 1 wars 0 | rebellions 1/2 | checksum "
              "0000beef");
    EXPECT_EQ(ComparedPart(slow), ComparedPart(fast));
    EXPECT_NE(slow.find("ai max 500.0 ms mean 375.0 ms, server 20.0 ms"), std::string::npos) << slow;
    // A game with no turn timed yet prints zeros, not a division by zero.
    EXPECT_NE(FormatSummaryLine(summary, {}).find("ai max 0.0 ms mean 0.0 ms, server 0.0 ms"),
              std::string::npos);
}

TEST(WholeGameOptions, BadCommandLinesAreRefused)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--turns"},           {"--turns", "0"},          {"--turns", "ten"},     {"--systems", "5"},
        {"--game-seed", "-1"}, {"--ai-seed", "1x"},       {"--dir", ""},          {"--stall", "0"},
        {"--unknown", "1"},    {"--computers", "11"},     {"--migrate-at", "-1"}, {"--research", "0"},
        {"--research", "x"},   {"--initial-techs", "-2"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        std::vector<std::string> words = {"quorvane-whole-game"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        WholeGameOptions options;
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(ParseWholeGameOptions(static_cast<int>(argv.size()), argv.data(), options))
            << Joined(arguments);
    }
    std::vector<std::string> words = {"x",     "--turns",         "150", "--game-seed", "0x10", "--load",
                                      "a.sav", "--initial-techs", "30",  "--research",  "2.5"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    WholeGameOptions options;
    ASSERT_TRUE(ParseWholeGameOptions(static_cast<int>(argv.size()), argv.data(), options));
    EXPECT_EQ(options.m_Turns, 150);
    EXPECT_EQ(options.m_GameSeed, 16u);
    EXPECT_EQ(options.m_Load, "a.sav");
    EXPECT_EQ(options.m_InitialTechs, 30);
    EXPECT_FLOAT_EQ(options.m_ResearchModifier, 2.5f);
}

// The host's machine asks its computer players about their encounters, as
// the application does, instead of leaving every battle to the rules.
TEST(WholeGameHost, TheHostsServerAsksItsComputerPlayersAboutEncounters)
{
    HeadlessMachine host(true);
    ASSERT_NE(host.m_pServer, nullptr);
    EXPECT_TRUE(host.m_pServer->HasAIEncounterDecider());
}

// Eight computer players play; the machines agree on every turn's checksum,
// and a second run of the same seeds prints the same summary lines.
TEST(WholeGameRunner, TwoRunsOfTheSameSeedsPlayTheSameGameInStep)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    qvtest::ScopedTempDir dir;
    const std::string common = " --turns " + std::to_string(kTurns) + " --game-seed 7 --ai-seed 11";
    const std::filesystem::path timings = dir.Path() / "timings.txt";
    const RunResult first =
        RunProgram("--dir " + (dir.Path() / "first").string() + " --timings " + timings.string() + common);
    ASSERT_EQ(first.m_ExitCode, 0) << Joined(first.m_Lines);
    const RunResult second = RunProgram("--dir " + (dir.Path() / "second").string() + common);
    ASSERT_EQ(second.m_ExitCode, 0) << Joined(second.m_Lines);

    const std::vector<std::string> lines = SummaryLines(first);
    // The first turn's line, then every tenth turn's.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kTurns / 10 + 1)) << Joined(first.m_Lines);
    EXPECT_EQ(Joined(lines), Joined(SummaryLines(second)));
    // The last line: the turn, eight computer players and the two people alive.
    EXPECT_EQ(lines.back().rfind("turn   " + std::to_string(kTurns) + " | alive 10 |", 0), 0u)
        << lines.back();
    bool agreed = false;
    for (const std::string& line : first.m_Lines)
        agreed = agreed || line.rfind("both machines agreed on ", 0) == 0;
    EXPECT_TRUE(agreed) << Joined(first.m_Lines);

    // The timings: one line per turn played, turns 2 to the last in order,
    // each with the two parts of the host's time and the turn's wall time.
    FILE* file = fopen(timings.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::vector<int32_t> turns;
    int32_t turn = 0;
    double ai = -1.0;
    double server = -1.0;
    double wall = -1.0;
    while (fscanf(file, "%d %lf %lf %lf", &turn, &ai, &server, &wall) == 4) {
        turns.push_back(turn);
        EXPECT_GE(ai, 0.0);
        EXPECT_GT(server, 0.0);
        EXPECT_GE(wall, ai + server);
    }
    fclose(file);
    ASSERT_EQ(turns.size(), static_cast<size_t>(kTurns - 1));
    for (size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i], static_cast<int32_t>(i) + 2);
}

// An AI rebellion in the whole game: six computer players and two people
// (room for a rebel of every species beside them), thirty free techs each and
// research four times as fast, so the computers reach the AI techs within a
// short run. With these seeds a computer player's work on Artificial
// Intelligence goes wrong around turn 30: its AIs rebel, the rebel of its
// species takes one of its colonies, and the rebellion stays under way. The
// rules of the rebellion are the game's own; only the pace is the test's.
// Both machines agree on every turn's checksum, the rebellion's record
// (state, rebel, taken systems) included.
TEST(WholeGameRunner, AnAIRebellionBreaksOutAndTakesAColonyAlikeOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    qvtest::ScopedTempDir dir;
    const RunResult run = RunProgram("--dir " + dir.Path().string() +
                                     " --turns 34 --computers 6 --game-seed 14 --ai-seed 11 --initial-techs 30"
                                     " --research 4");
    ASSERT_EQ(run.m_ExitCode, 0) << Joined(run.m_Lines);
    const std::vector<std::string> lines = SummaryLines(run);
    ASSERT_FALSE(lines.empty()) << Joined(run.m_Lines);
    // None at turn 30; one player in rebellion and one colony with the rebels
    // at the end.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("| rebellions 0/0 |"), std::string::npos)
        << lines[lines.size() - 2];
    EXPECT_EQ(lines.back().rfind("turn   34 | alive  8 |", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("| rebellions 1/1 |"), std::string::npos) << lines.back();
    bool agreed = false;
    for (const std::string& line : run.m_Lines)
        agreed = agreed || line.rfind("both machines agreed on ", 0) == 0;
    EXPECT_TRUE(agreed) << Joined(run.m_Lines);
}

// The game saved as turn 10 begins (with the end-of-turn save of turn 9), as
// text and compressed, loads from either file and plays to turn 20 with both
// machines in step, and both files give the same game. (The computer
// players' own saved state is the AI's part; this checks the game.)
TEST(WholeGameRunner, AGameSavedAsTextAndCompressedLoadsAndPlaysOn)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    qvtest::ScopedTempDir dir;
    const std::string seeds = " --game-seed 3 --ai-seed 5";
    const RunResult saving =
        RunProgram("--dir " + (dir.Path() / "saving").string() + " --turns 12 --save-at 10" + seeds);
    ASSERT_EQ(saving.m_ExitCode, 0) << Joined(saving.m_Lines);
    const std::filesystem::path saved = dir.Path() / "saving" / "host" / "SavedGames";
    ASSERT_TRUE(std::filesystem::exists(saved / "wholegame-10-text.sav")) << Joined(saving.m_Lines);
    ASSERT_TRUE(std::filesystem::exists(saved / "wholegame-10.sav"));
    // The text form is the larger.
    EXPECT_GT(std::filesystem::file_size(saved / "wholegame-10-text.sav"),
              std::filesystem::file_size(saved / "wholegame-10.sav"));

    std::vector<std::vector<std::string>> games;
    for (const char* name : {"wholegame-10-text.sav", "wholegame-10.sav"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path run = dir.Path() / name;
        std::filesystem::create_directories(run / "host" / "SavedGames");
        std::filesystem::copy_file(saved / name, run / "host" / "SavedGames" / name);
        const RunResult loaded =
            RunProgram("--dir " + run.string() + " --turns 20 --load " + std::string(name) + seeds);
        ASSERT_EQ(loaded.m_ExitCode, 0) << Joined(loaded.m_Lines);
        games.push_back(SummaryLines(loaded));
        ASSERT_EQ(games.back().size(), 2u) << Joined(loaded.m_Lines);
        EXPECT_EQ(games.back().front().rfind("turn   10 | alive 10 |", 0), 0u) << games.back().front();
        EXPECT_EQ(games.back().back().rfind("turn   20 |", 0), 0u) << games.back().back();
    }
    EXPECT_EQ(Joined(games[0]), Joined(games[1]));
    // The loaded game begins as the saved one began turn 10: the same
    // players, colonies, fleets, ships, techs and relations.
    const std::vector<std::string> original = SummaryLines(saving);
    const auto tenth = std::find_if(original.begin(), original.end(), [](const std::string& line) {
        return line.rfind("turn   10 |", 0) == 0;
    });
    ASSERT_NE(tenth, original.end()) << Joined(original);
    EXPECT_EQ(games[0].front().substr(0, games[0].front().find(" | checksum")),
              tenth->substr(0, tenth->find(" | checksum")));
}

// Plays 60 turns saving as turn 30 begins, and the loaded save from turn 30
// to turn 60; both runs' checksums (the observer's, the last of each turn),
// by turn.
struct SavedAndLoaded {
    std::map<int32_t, uint32_t> m_WentOn;
    std::map<int32_t, uint32_t> m_Continued;
};
// Computer players make the game; a small galaxy keeps it quick.
const std::string kSmallGame = " --turns 60 --computers 3 --systems 40 --game-seed 23 --ai-seed 5";

void PlaySavedAndLoaded(const std::filesystem::path& dir, SavedAndLoaded& out)
{
    const std::string& common = kSmallGame;
    const RunResult whole = RunProgram("--dir " + (dir / "whole").string() + " --save-at 30" + common);
    ASSERT_EQ(whole.m_ExitCode, 0) << Joined(whole.m_Lines);
    const std::filesystem::path loadedDir = dir / "loaded";
    std::filesystem::create_directories(loadedDir / "host" / "SavedGames");
    std::filesystem::copy_file(dir / "whole" / "host" / "SavedGames" / "wholegame-30.sav",
                               loadedDir / "host" / "SavedGames" / "wholegame-30.sav");
    const RunResult loaded = RunProgram("--dir " + loadedDir.string() + " --load wholegame-30.sav" + common);
    ASSERT_EQ(loaded.m_ExitCode, 0) << Joined(loaded.m_Lines);
    out.m_WentOn = ObservedChecksums(dir / "whole");
    out.m_Continued = ObservedChecksums(loadedDir);
}

// The turn a loaded game plays first is the turn the game that went on
// unsaved played: everything that turn depends on comes back from the save
// (the computer players' tasks, plans and random sources, their clients' id
// counters, what their turn's preparation sent; who is at war with whom; the
// host's battle source), and the computer players' clients see the game as
// the live ones did (the research under way, their designs' creation turns).
TEST(WholeGameRunner, ALoadedGamePlaysItsFirstTurnAsTheGameThatWentOn)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    qvtest::ScopedTempDir dir;
    SavedAndLoaded runs;
    PlaySavedAndLoaded(dir.Path(), runs);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(runs.m_WentOn.contains(31) && runs.m_Continued.contains(31));
    EXPECT_EQ(runs.m_WentOn.at(31), runs.m_Continued.at(31));
}

// All 30 turns after the load as the game that went on.
TEST(WholeGameRunner, ALoadedGamePlaysEveryTurnAsTheGameThatWentOn)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    qvtest::ScopedTempDir dir;
    SavedAndLoaded runs;
    PlaySavedAndLoaded(dir.Path(), runs);
    if (HasFatalFailure())
        return;
    for (int32_t turn = 31; turn <= 60; ++turn) {
        ASSERT_TRUE(runs.m_WentOn.contains(turn) && runs.m_Continued.contains(turn)) << turn;
        ASSERT_EQ(runs.m_WentOn.at(turn), runs.m_Continued.at(turn)) << "turn " << turn;
    }
}

// The host hands the game over as turn 30 begins, as a host that leaves
// does: the rejoin save reaches the observer whole, and a new host that
// continues it from the observer's copy plays turns 31 to 60 as the game
// that went on.
TEST(WholeGameRunner, ANewHostAfterAHostMigrationResumesFromTheSave)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the whole game runs in the plain build only";
    qvtest::ScopedTempDir dir;
    const std::string& common = kSmallGame;
    const RunResult old = RunProgram("--dir " + (dir.Path() / "old").string() + " --migrate-at 30" + common);
    ASSERT_EQ(old.m_ExitCode, 0) << Joined(old.m_Lines);
    EXPECT_NE(std::find(old.m_Lines.begin(), old.m_Lines.end(), "migrated turn 30 as SavedGames/Rejoin.sav"),
              old.m_Lines.end())
        << Joined(old.m_Lines);
    const std::filesystem::path received = dir.Path() / "old" / "observer" / "SavedGames" / "Rejoin.sav";
    ASSERT_TRUE(std::filesystem::exists(received)) << Joined(old.m_Lines);
    EXPECT_EQ(qvtest::ReadFile(received),
              qvtest::ReadFile(dir.Path() / "old" / "host" / "SavedGames" / "Rejoin.sav"));

    const std::filesystem::path newHost = dir.Path() / "new";
    std::filesystem::create_directories(newHost / "host" / "SavedGames");
    std::filesystem::copy_file(received, newHost / "host" / "SavedGames" / "Rejoin.sav");
    const RunResult resumed = RunProgram("--dir " + newHost.string() + " --load Rejoin.sav" + common);
    ASSERT_EQ(resumed.m_ExitCode, 0) << Joined(resumed.m_Lines);
    const std::map<int32_t, uint32_t> wentOn = ObservedChecksums(dir.Path() / "old");
    const std::map<int32_t, uint32_t> continued = ObservedChecksums(newHost);
    for (int32_t turn = 31; turn <= 60; ++turn) {
        ASSERT_TRUE(wentOn.contains(turn) && continued.contains(turn)) << turn;
        ASSERT_EQ(wentOn.at(turn), continued.at(turn)) << "turn " << turn;
    }
}

} // namespace
