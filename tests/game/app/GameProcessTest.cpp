// The built game run as a player would start it, in a fresh folder each time,
// headless (offscreen video, OpenAL's null device) and told to quit by itself
// after a few frames.
#include <gtest/gtest.h>

#include "engine/ui/KeyLabels.h"
#include "game/strategy/server/StrategyServerLabels.h"

#include "DeclaredEntries.h"
#include "GameProcess.h"
#include "TestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qvtest::GameBinary;
using qvtest::RunGame;
using qvtest::StartGame;
using qvtest::WaitGame;

// Settings that mount the repository's data tree beside the folder itself.
void WriteSettings(const std::string& config)
{
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    if (!config.empty())
        qvtest::WriteFile("qvne.cfg", config);
}

// Waits until the session log holds text (or gives up after 30 seconds).
bool WaitForLogLine(const std::string& text)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (qvtest::ReadFile("session.log").find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Each line must appear after the one before it.
void ExpectLinesInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t position = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, position);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        position = found + line.size();
    }
}

const std::vector<std::string> kStartupSteps = {
    "Root directory: \"",
    "# console verbosity set to 4\n",
    "Attempting to load display.cfg...\n",
    "Attempting to load audio.cfg...\n",
    "D3D available (SDK version 00000033).\n",
    "Creating application window...\n",
    "Creating DrawDevice...\n",
    "  Driver Name:  ",
    "  Resolution:  ",
    "Windows Locale:\n",
    "Initalizing timers...\n",
    "Initializing Streaming sound update thread...\n",
    "Initalizing GlobalConsts...\n",
    "Initalizing textures...\n",
    "Initalizing effect pool...\n",
    "Initalizing sprites...\n",
    "Initializing keymap...\n",
    "Initializing Font...\n",
    "Creating SimplePainter...\n",
    "Creating PanelManager...\n",
    "Executing IApplication::OnStartup()...\n",
    "Quorvane: Vexholm ",
    "Initializing SpeciesEdict...\n",
    "Initializing ShipClassEdict...\n",
    "Initializing ParticleSystemManager...\n",
    "Initializing Mesh...\n",
    "Initializing Model...\n",
    "Initializing StringTable...\n",
    "Initializing Species Translation...\n",
    "Initializing GUIResources...\n",
    "Initializing SoundSystem...\n",
    "Initializing UIEvent sounds...\n",
    "Initializing SpeechEvents...\n",
    "Initializing GUIAppearances...\n",
    "Initializing PlayerColorDictionary...\n",
    "Initializing BadgeDictionary...\n",
    "Initializing AvatarDictionary...\n",
    "Initializing PlanetPainter::ResourceAuthority...\n",
};

TEST(GameProcessTest, StartsRunsFramesAndQuitsWithEveryStartupLineInOrder)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("conlevel 4\n");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "3"}}), 0);
    std::string log = qvtest::ReadFile("session.log");
    ExpectLinesInOrder(log, kStartupSteps);
    EXPECT_EQ(log.find("Warning: ** D3D"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found in script"), std::string::npos) << log;
    EXPECT_EQ(log.find("already registered"), std::string::npos) << log;
    // The shipped interface sound table loads whole.
    EXPECT_EQ(log.find("LoadUIEventSounds"), std::string::npos) << log;
    EXPECT_EQ(log.find("Empty UI event name"), std::string::npos) << log;
    // The GUI resources find their font, the white block and the selection image.
    EXPECT_EQ(log.find("Texture load failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Sprite Table: Sprite"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to load font"), std::string::npos) << log;
    // The particle quad buffer and its built-in program are made.
    EXPECT_EQ(log.find("ParticleSystemManager:"), std::string::npos) << log;
    EXPECT_EQ(log.find("ParticleQuadBuffer"), std::string::npos) << log;
}

// The start-up check covers the labels of every part of the game, also those
// whose code the game does not call yet: each one the table lacks is reported.
TEST(GameProcessTest, LabelsMissingFromTheStringTableAreReportedAtStartup)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("conlevel 4\n");
    const std::vector<std::string> removed = {
        "COMMON_PERCENT",    "CHATERR_SYSTEMNICK",          "PLAGUENAME_NANO", "EVENTSUM_RESEARCH_OVERBUDGET",
        "SPECIESNAME_HUMAN", "SYSTEMMSG_TIMECHANGE_NOTIFY", "AIPOLICY_DEFEND", "LOBBY_AIPLAYERNAME"};
    // The folder's own table comes first in the mounts and lacks those rows.
    std::string table;
    size_t dropped = 0;
    const std::string english = qvtest::ReadFile(qvtest::DataDir() / "Locale" / "English" / "Strings.csv");
    for (size_t start = 0; start < english.size();) {
        size_t end = english.find('\n', start);
        end = end == std::string::npos ? english.size() : end + 1;
        const std::string line = english.substr(start, end - start);
        bool keep = true;
        for (const std::string& label : removed)
            if (line.rfind(label + ",", 0) == 0)
                keep = false;
        dropped += keep ? 0 : 1;
        table += keep ? line : std::string();
        start = end;
    }
    ASSERT_EQ(dropped, removed.size());
    fs::create_directories("Locale/English");
    qvtest::WriteFile("Locale/English/Strings.csv", table);

    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"}}), 0);
    std::string log = qvtest::ReadFile("session.log");
    for (const std::string& label : removed)
        EXPECT_NE(log.find("StringTable: " + label + " not found in script.\n"), std::string::npos)
            << label << "\n"
            << log;
    EXPECT_EQ(log.find("COMMON_PENDING not found"), std::string::npos) << log;
}

// The first start-up step that fails ends the program with -1 and a line
// naming the step; no later step runs.
TEST(GameProcessTest, AFailingStartupStepEndsWithMinusOneNamingTheStep)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("conlevel 4\nlanguage Nowhere\n");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"}}), -1);
    std::string log = qvtest::ReadFile("session.log");
    ExpectLinesInOrder(
        log, {"Initializing StringTable...\n", "Application::Init: step 15 (StringTable::Load) failed.\n"});
    EXPECT_EQ(log.find("Initializing Species Translation"), std::string::npos) << log;
}

// A copy of the data tree made of links, without the one file at hidden
// (a path inside the tree): every folder on the way is a real folder whose
// other entries link to the tree's own.
void MirrorDataWithout(const fs::path& mirror, const fs::path& hidden)
{
    fs::path from = qvtest::DataDir();
    fs::path to = mirror;
    fs::create_directories(to);
    for (const fs::path& part : hidden) {
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.path().filename() != part)
                fs::create_symlink(entry.path(), to / entry.path().filename());
        from /= part;
        to /= part;
        if (!fs::is_directory(from))
            return;
        fs::create_directory(to);
    }
}

// The AI runner cannot start without the AI agent script: the game ends with
// the fatal line and exit code 1, and without the runner's own line twice.
TEST(GameProcessTest, WithoutTheAIAgentScriptTheGameEndsWithTheFatalLine)
{
    qvtest::ScopedTempDir dir;
    MirrorDataWithout(dir.Path() / "data", fs::path("Data") / "Strategy" / "AI" / "lua" / "ai_agent.lua");
    ASSERT_FALSE(fs::exists(dir.Path() / "data" / "Data" / "Strategy" / "AI" / "lua" / "ai_agent.lua"));
    ASSERT_TRUE(fs::exists(dir.Path() / "data" / "Data" / "Strategy" / "AI" / "weapon_replacements.csv"));
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + (dir.Path() / "data").string() + "\n");
    // A demo battle makes the AI runner during start-up (the main menu makes
    // it only after the intro).
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "5"}}, GameBinary(), "fatal.err"), 1);
    const std::string errors = qvtest::ReadFile("fatal.err");
    EXPECT_NE(errors.find("Error: Failed to create StrategyAIContext.\n"), std::string::npos) << errors;
    EXPECT_NE(qvtest::ReadFile("session.log").find("Error: Failed to create StrategyAIContext.\n"),
              std::string::npos);
}

TEST(GameProcessTest, ConsoleLevelThreeHidesTheStepLines)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("// quieter\nconlevel 3\nlanguage English\n");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"}}), 0);
    std::string log = qvtest::ReadFile("session.log");
    EXPECT_NE(log.find("# console verbosity set to 3\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Root directory: "), std::string::npos) << log;
    for (const char* hidden :
         {"Attempting to load display.cfg", "Creating DrawDevice", "Initalizing GlobalConsts"})
        EXPECT_EQ(log.find(hidden), std::string::npos) << hidden;
}

TEST(GameProcessTest, WithoutGraphicsStartupFailsCleanlyAndStillLoadsConstants)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("conlevel 4\n");
    // The dummy video driver offers no OpenGL at all.
    EXPECT_EQ(RunGame({{"SDL_VIDEODRIVER", "dummy"}}), -1);
    std::string log = qvtest::ReadFile("session.log");
    ExpectLinesInOrder(log, {"Attempting to load audio.cfg...\n",
                             "Quorvane could not start its graphics: it needs OpenGL 3.3",
                             "Warning: ** D3D not available! **\n", "Initalizing timers...\n",
                             "Initalizing GlobalConsts...\n", "[Data/globals.txt] BRIM_TEXT_MARGIN = 4",
                             "Initalizing textures...\n", "Initializing Font...\n"});
    for (const char* skipped : {"Creating application window", "Creating DrawDevice",
                                "Creating SimplePainter", "Executing IApplication::OnStartup"})
        EXPECT_EQ(log.find(skipped), std::string::npos) << skipped;
}

TEST(GameProcessTest, SecondInstanceExitsWithMinusTwo)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("conlevel 4\n");
    pid_t first = StartGame({});
    // Wait until the first copy is in its frame loop.
    WaitForLogLine("Initializing SoundSystem");

    fs::create_directory("second");
    fs::current_path("second");
    // Same runtime folder as the first copy.
    EXPECT_EQ(RunGame({{"XDG_RUNTIME_DIR", fs::current_path().parent_path().string()},
                       {"QUORVANE_QUIT_AFTER_FRAMES", "1"}}),
              -2);
    EXPECT_FALSE(fs::exists("session.log"));
    fs::current_path("..");

    kill(first, SIGTERM);
    EXPECT_EQ(WaitGame(first), 0);
}

TEST(GameProcessTest, TerminateSignalQuitsThroughTheShutdown)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        qvtest::ScopedTempDir dir;
        WriteSettings("conlevel 4\n");
        pid_t game = StartGame({});
        ASSERT_TRUE(WaitForLogLine("Initializing AvatarDictionary")) << qvtest::ReadFile("session.log");
        kill(game, signalNumber);
        EXPECT_EQ(WaitGame(game), 0);
        std::string log = qvtest::ReadFile("session.log");
        std::string name = signalNumber == SIGTERM ? "SIGTERM" : "SIGINT";
        ExpectLinesInOrder(log,
                           {"Quit requested by " + name + ".\n", "Executing Application::OnShutdown()...\n",
                            "Releasing game definitions...\n", "Shutting down SoundSystem...\n"});
        // The shutdown's last line ends the log.
        const std::string last = "Shutting down SoundSystem...\n";
        ASSERT_GE(log.size(), last.size());
        EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    }
}

// The game's own stderr: OpenAL's null device plays nothing and says nothing,
// and a machine without a sound device gets one warning, not the audio
// libraries' errors.
TEST(GameProcessTest, SoundStartsQuietlyOrWithOneWarning)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"}}, GameBinary(), "null.err"), 0);
    EXPECT_EQ(qvtest::ReadFile("null.err"), "");

    // An ALSA device that no machine has stands for a machine without sound.
    qvtest::WriteFile("openal.conf", "[alsa]\ndevice = qv-no-such-device\n");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"},
                       {"ALSOFT_DRIVERS", "alsa"},
                       {"ALSOFT_CONF", (dir.Path() / "openal.conf").string()}},
                      GameBinary(), "silent.err"),
              0);
    EXPECT_EQ(qvtest::ReadFile("silent.err"),
              "Warning: Failed to initialize DirectSound manager.  Application will run silent.\n");
}

// Started from a folder of its own with no settings, the game takes its data
// archives from beside its executable.
TEST(GameProcessTest, FindsItsArchivesBesideTheExecutable)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.cfg", "conlevel 4\n");
    EXPECT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"}}), 0);
    std::string log = qvtest::ReadFile("session.log");
    std::string beside = GameBinary().parent_path().string();
    ExpectLinesInOrder(log, {"Mounting " + beside + "/qvne_local_en.gob... OK\n",
                             "Mounting " + beside + "/qvne.gob... OK\n", "Initializing SoundSystem...\n"});
}

// Neither the current folder nor the executable's has the archives: one line
// says where the game looked, and it ends with an error code.
TEST(GameProcessTest, WithoutArchivesEndsWithOneLineNamingWhereItLooked)
{
    qvtest::ScopedTempDir dir;
    fs::create_directory("bin");
    fs::create_directory("play");
    std::error_code error;
    fs::create_hard_link(GameBinary(), "bin/quorvane", error);
    if (error) {
        ASSERT_TRUE(fs::copy_file(GameBinary(), "bin/quorvane"));
    }
    fs::path binary = dir.Path() / "bin" / "quorvane";
    fs::current_path("play");
    EXPECT_EQ(RunGame({}, binary, (dir.Path() / "game.err").string()), -1);
    EXPECT_EQ(qvtest::ReadFile(dir.Path() / "game.err"),
              "Warning: MountDataSources: cannot find qvne_local_en.gob, qvne.gob in \"" +
                  (dir.Path() / "play").string() + "\" nor beside the game in \"" +
                  (dir.Path() / "bin").string() + "\"\n");
    fs::current_path(dir.Path());
}

// The game's start-up registers exactly the labels and constant keys that the
// engine's and the game's sources declare, whichever files its code calls into.
TEST(GameProcessTest, StartupRegistersEveryDeclaredLabelAndConstant)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("");
    const std::string written = (fs::current_path() / "registered.txt").string();
    ASSERT_EQ(RunGame({{"QUORVANE_QUIT_AFTER_FRAMES", "1"}, {"QUORVANE_WRITE_REGISTERED", written}}), 0);
    qvtest::DeclaredEntries registered;
    std::istringstream lines(qvtest::ReadFile(written));
    for (std::string kind, name; lines >> kind >> name;)
        (kind == "label" ? registered.m_Labels : registered.m_Constants).insert(name);

    qvtest::DeclaredEntries declared =
        qvtest::ScanSourceFolders(QV_SOURCE_DIR, {"engine", "game", "platform"});
    // The server's list of labels that no rule step declares yet.
    for (int32_t i = 0; *GetStrategyServerLabel(i) != '\0'; ++i)
        declared.m_Labels.insert(GetStrategyServerLabel(i));
    // The key and modifier labels, made from the key name table.
    for (const std::string& label : GetKeyLabelNames())
        declared.m_Labels.insert(label);
    ASSERT_GT(declared.m_Labels.size(), 200u);
    ASSERT_GT(declared.m_Constants.size(), 50u);
    for (const auto& [name, wanted, got] :
         {std::tuple{"label", &declared.m_Labels, &registered.m_Labels},
          std::tuple{"constant", &declared.m_Constants, &registered.m_Constants}}) {
        for (const std::string& key : *wanted)
            EXPECT_TRUE(got->count(key)) << name << " " << key << " is declared but not registered";
        for (const std::string& key : *got)
            EXPECT_TRUE(wanted->count(key)) << name << " " << key << " is registered but declared nowhere";
    }
    // With every constant registered, the shared data files hold no unknown key.
    const std::string log = qvtest::ReadFile("session.log");
    EXPECT_EQ(log.find("not recognized or is multiply defined"), std::string::npos) << log;
}

} // namespace
