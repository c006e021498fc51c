// The test-driving input script: its lines, a run it stops with a clear log
// line and exit code 1, and the single-player proof of the front end and the
// strategy game: the built game started twice in a fresh player folder and
// played only by the scripts under scripts/, whose screenshots are checked.
#include "game/app/InputScript.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "GameProcess.h"
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace inputscripttest {

namespace fs = std::filesystem;

TEST(InputScript, ReadsEveryCommandAndItsDeadline)
{
    std::vector<InputScript::Command> commands;
    ASSERT_TRUE(InputScript::Parse("# a comment\n"
                                   "\n"
                                   "wait MAINMENU_BTN_PROFILES 60\n"
                                   "wait screen StarMapScreen\n"
                                   "wait turn 12 300\n"
                                   "  click COMMON_OK  \r\n"
                                   "rightclick system Puorom 5\n"
                                   "edit GAMESETUP_SYSTEM_COUNT\n"
                                   "clicktext Proof Save\n"
                                   "waittext Player 2 180\n"
                                   "key Ctrl+Shift+F6\n"
                                   "key Backspace 4\n"
                                   "type Proof Game\n"
                                   "screenshot main-screen_1\n"
                                   "frames 30\n"
                                   "maybe click LOBBY_LAUNCH 15\n"
                                   "quit\n",
                                   commands));
    ASSERT_EQ(commands.size(), 15u);
    using C = InputScript::Command;
    EXPECT_EQ(commands[0].m_Kind, C::WAIT);
    EXPECT_EQ(commands[0].m_Argument, "MAINMENU_BTN_PROFILES");
    EXPECT_EQ(commands[0].m_Seconds, 60.0);
    EXPECT_EQ(commands[0].m_Line, 3);
    EXPECT_EQ(commands[1].m_Kind, C::WAIT_SCREEN);
    EXPECT_EQ(commands[1].m_Seconds, InputScript::kDefaultWaitSeconds);
    EXPECT_EQ(commands[2].m_Kind, C::WAIT_TURN);
    EXPECT_EQ(commands[2].m_Frames, 12);
    EXPECT_EQ(commands[3].m_Kind, C::CLICK);
    EXPECT_EQ(commands[3].m_Argument, "COMMON_OK");
    EXPECT_EQ(commands[4].m_Kind, C::CLICK_SYSTEM);
    EXPECT_EQ(commands[4].m_Argument, "Puorom");
    EXPECT_NE(commands[4].m_Button, commands[3].m_Button);
    EXPECT_EQ(commands[5].m_Kind, C::EDIT);
    EXPECT_EQ(commands[6].m_Kind, C::CLICK);
    EXPECT_TRUE(commands[6].m_bLiteral);
    EXPECT_EQ(commands[6].m_Argument, "Proof Save");
    // A literal wait's last number is its deadline.
    EXPECT_EQ(commands[7].m_Kind, C::WAIT);
    EXPECT_TRUE(commands[7].m_bLiteral);
    EXPECT_EQ(commands[7].m_Argument, "Player 2");
    EXPECT_EQ(commands[7].m_Seconds, 180.0);
    commands.erase(commands.begin() + 7);
    EXPECT_EQ(commands[7].m_Keys.size(), 3u);
    EXPECT_EQ(commands[7].m_Frames, 1);
    EXPECT_EQ(commands[8].m_Keys.size(), 1u);
    EXPECT_EQ(commands[8].m_Frames, 4);
    EXPECT_EQ(commands[9].m_Argument, "Proof Game");
    EXPECT_EQ(commands[10].m_Kind, C::SCREENSHOT);
    EXPECT_EQ(commands[11].m_Frames, 30);
    EXPECT_TRUE(commands[12].m_bOptional);
    EXPECT_FALSE(commands[3].m_bOptional);
    EXPECT_EQ(commands[13].m_Kind, C::QUIT);
}

TEST(InputScript, ALineThatIsNoCommandIsRefusedWithItsNumber)
{
    const char* bad[] = {
        "jump MAINMENU_BTN_EXIT",      // no such command
        "wait",                        // nothing to wait for
        "wait COMMON_OK soon",         // no number of seconds
        "wait COMMON_OK -3",           // not a deadline
        "wait COMMON_OK 999999",       // beyond the longest wait
        "wait turn twelve",            // no turn number
        "click system",                // no system name
        "key Hyper+Q",                 // no such key
        "key Backspace 0",             // pressed no times
        "type",                        // nothing to type
        "screenshot ../../etc/passwd", // not a plain name
        "screenshot",                  // no name
        "frames 0",                    // no frames
        "frames many",                 // no number
        "quit now",                    // quit takes nothing
        "maybe key Return",            // only waits and clicks may be maybes
    };
    for (const char* line : bad) {
        std::vector<InputScript::Command> commands;
        qvtest::LogCapture log;
        EXPECT_FALSE(InputScript::Parse(std::string("frames 1\n") + line + "\n", commands)) << line;
        EXPECT_NE(log.Text().find("InputScript: line 2 \""), std::string::npos) << line << "\n" << log.Text();
    }
}

// The settings of a fresh player folder: the data tree mounted beside it.
void WritePlayerFolder()
{
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
}

int RunScript(const std::string& script, double seconds, const std::string& seed = "7")
{
    return qvtest::WaitGameWithin(
        qvtest::StartGame({{"QUORVANE_INPUT_SCRIPT", script}, {"QUORVANE_TEST_SEED", seed}}), seconds);
}

TEST(InputScriptProcess, ABadLineOrAWaitThatRunsOutEndsTheGameWithExitCodeOne)
{
    struct Case {
        const char* script;
        const char* logged;
    } cases[] = {
        {"wait MAINMENU_BTN_EXIT 120\nclick MAINMENU_BTN_EXIT\nwiggle the mouse\n",
         "InputScript: line 3 \"wiggle the mouse\": unknown command\n"},
        {"wait screen NoSuchScreen 1\nclick MAINMENU_BTN_EXIT\n",
         "InputScript: line 1: no shown NoSuchScreen in time\n"},
        {"maybe wait screen NoSuchScreen 1\nwait COMMON_NO_SUCH_LABEL 1\n",
         "InputScript: line 2: no shown control captioned COMMON_NO_SUCH_LABEL in time\n"},
    };
    for (const Case& c : cases) {
        qvtest::ScopedTempDir dir;
        WritePlayerFolder();
        qvtest::WriteFile("script.txt", c.script);
        EXPECT_EQ(RunScript("script.txt", 300), 1) << c.script;
        const std::string log = qvtest::ReadFile("session.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // A script that cannot be read at all.
    qvtest::ScopedTempDir dir;
    WritePlayerFolder();
    EXPECT_EQ(RunScript("no-such-script.txt", 300), 1);
    EXPECT_NE(qvtest::ReadFile("session.log").find("InputScript: cannot read \"no-such-script.txt\"\n"),
              std::string::npos);
}

// A shown panel of a screenshot's list: its class, rectangle and caption.
struct ShownPanel {
    std::string m_Class;
    int m_X = 0, m_Y = 0, m_Width = 0, m_Height = 0;
    std::string m_Caption;
};

std::vector<ShownPanel> ReadPanels(const fs::path& file, int& width, int& height)
{
    std::vector<ShownPanel> panels;
    std::istringstream lines(qvtest::ReadFile(file));
    std::string line;
    std::getline(lines, line);
    std::istringstream(line.substr(line.find(' ') + 1)) >> width >> height;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int depth = 0;
        ShownPanel panel;
        in >> depth >> panel.m_Class >> panel.m_X >> panel.m_Y >> panel.m_Width >> panel.m_Height;
        std::getline(in, panel.m_Caption);
        if (!panel.m_Caption.empty() && panel.m_Caption[0] == ' ')
            panel.m_Caption.erase(0, 1);
        panels.push_back(panel);
    }
    return panels;
}

// The screenshot is not one flat colour, and each panel named (by class, or
// by class and caption as "Class:Caption") lies inside the window with
// pixels that differ from the picture's background, its most common colour.
void CheckScreenshot(const std::string& name, const std::vector<std::string>& wanted)
{
    SCOPED_TRACE(name);
    const fs::path folder = "Screenshots";
    const qvtest::BackBufferPixels pixels = qvtest::ReadTgaFile((folder / (name + ".tga")).string());
    ASSERT_FALSE(pixels.IsEmpty());
    int width = 0, height = 0;
    const std::vector<ShownPanel> panels = ReadPanels(folder / (name + ".panels"), width, height);
    ASSERT_EQ(pixels.m_Width, width);
    ASSERT_EQ(pixels.m_Height, height);

    std::map<uint32_t, size_t> counts;
    for (uint32_t argb : pixels.m_Argb)
        ++counts[argb & 0xFFFFFFu];
    ASSERT_GT(counts.size(), 1u) << "one flat colour";
    const uint32_t background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first;

    for (const std::string& want : wanted) {
        const size_t colon = want.find(':');
        const std::string type = want.substr(0, colon);
        const std::string caption = colon == std::string::npos ? std::string() : want.substr(colon + 1);
        auto found = std::find_if(panels.begin(), panels.end(), [&](const ShownPanel& panel) {
            return panel.m_Class == type && (caption.empty() || panel.m_Caption == caption);
        });
        ASSERT_NE(found, panels.end()) << want << " is not shown";
        EXPECT_GE(found->m_X, 0) << want;
        EXPECT_GE(found->m_Y, 0) << want;
        EXPECT_LE(found->m_X + found->m_Width, width) << want;
        EXPECT_LE(found->m_Y + found->m_Height, height) << want;
        size_t differing = 0, total = 0;
        for (int y = std::max(0, found->m_Y); y < std::min(height, found->m_Y + found->m_Height); ++y)
            for (int x = std::max(0, found->m_X); x < std::min(width, found->m_X + found->m_Width); ++x) {
                ++total;
                differing += pixels.Rgb(x, y) != background ? 1 : 0;
            }
        ASSERT_GT(total, 0u) << want;
        // Some of the panel (a hundredth: a star map's preview is mostly
        // dark sky) is drawn in something else.
        EXPECT_GE(differing * 100, total) << want << ": " << differing << " of " << total << " pixels drawn";
    }
}

fs::path ScriptFile(const char* name)
{
    return fs::path(QV_SOURCE_DIR) / "tests" / "game" / "app" / "scripts" / name;
}

// The game from its first start: a profile, a custom game of eight empires
// on 200 systems, ten turns, F6 and a save, the menu and Exit; started again,
// the save loaded from the menu and two more turns played.
TEST(ScriptedProof, SinglePlayerFromTheMenuTenTurnsSavedThenLoadedAndPlayedOn)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the sanitized game plays its computer players' turns many times slower";
    qvtest::ScopedTempDir dir;
    WritePlayerFolder();
    ASSERT_EQ(RunScript(ScriptFile("single_player_new.txt").string(), 280), 0)
        << qvtest::ReadFile("session.log");
    EXPECT_TRUE(fs::exists("SavedGames/Proof Save.sav"));
    const std::vector<std::string> menuButtons = {
        "LCRButton:Profiles",         "LCRButton:Single Player", "LCRButton:Host Multiplayer",
        "LCRButton:Join Multiplayer", "LCRButton:Load Game",     "LCRButton:Tutorial",
        "LCRButton:Options",          "LCRButton:Credits",       "LCRButton:Exit"};
    CheckScreenshot("menu", menuButtons);
    CheckScreenshot("profiles", {"ProfileManager", "TextItem:Vessa"});
    CheckScreenshot("setup",
                    {"MapShapesPanel", "StarmapPreviewPanel", "SpeciesPanel", "TimersPanel",
                     "GameOptionsPanel", "AIDifficultyPanel", "StartingConditionsPanel", "EconomyPanel"});
    const std::vector<std::string> mainScreen = {"ScreenBar",        "LCRButton:END TURN", "EmpireInfoPanel",
                                                 "SysInfoButtonBar", "SystemInfoPanel",    "StatusBox"};
    CheckScreenshot("mainscreen", mainScreen);
    CheckScreenshot("savedialog", {"SaveGameDialog", "SavedGameList"});

    // The program started again in the same folder.
    ASSERT_EQ(RunScript(ScriptFile("single_player_load.txt").string(), 280), 0)
        << qvtest::ReadFile("session.log");
    CheckScreenshot("loadgame", {"LoadGamePanel", "SavedGameSummaryPanel:Proof Save"});
    CheckScreenshot("loaded", mainScreen);
    const std::string log = qvtest::ReadFile("session.log");
    EXPECT_EQ(log.find("InputScript: line"), log.find("InputScript: line 14: skipped")) << log;
}

} // namespace inputscripttest
