// Research chosen on the research screen of a joining machine is researched
// on both machines: two processes over ENet on 127.0.0.1; the joining person
// opens the research screen with its key, selects a researchable technology,
// starts it through the confirmation, leaves the screen and ends the turn.
// The next turn both machines' copies of that player hold the technology in
// the same research state, researching or researched.
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MessageDialog.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace researchnetwork {

namespace fs = std::filesystem;
using appprocess::Joined;
using appprocess::StartApplication;
using appprocess::TickUntil;
using appprocess::WriteSettings;

// The variable carries "<descriptor> <directory> <result file>" to the child process. When it is
// unset, the joining test skips itself.
constexpr const char* kEnvironment = "QV_RESEARCH_NETWORK_JOIN";
constexpr const char* kPassword = "secret";
constexpr double kStepSeconds = 30.0;

// Sends a move to the spot first, then the press, then the release as the same button event with
// `up` set to 1. Coordinates are absolute, in the same space as the widgets' rectangles.
void ClickAt(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

// Aims at the middle by integer division, so a rectangle at x 10 with width 5 is clicked at x 12.
void Click(Application& application, const Rect& rect)
{
    ClickAt(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void PressKey(Application& application, int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

// Ends the local person's turn by the end-turn button once the turn is open.
bool ClickEndTurn(Application& application)
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
    StrategyNetworkClient* network = application.GetStrategyClient();
    // Callers poll this, so a turn that is not ready yet gives false rather than a failure. A turn
    // already ended or pending also stops here, which keeps repeated calls from clicking the
    // button twice in one turn.
    if (!screen || !client || !network || network->GetState() != StrategyNetworkClient::STATE_PLAYING ||
        client->AreOrdersClosed() || client->HasEndedTurn() || client->IsEndTurnPending() ||
        !screen->GetEndTurnButton()->IsEnabled() || screen->GetMode() != StarMapScreen::MODE_STAR_MAP)
        return false;
    Click(application, screen->GetEndTurnButton()->GetRect());
    // A pending end counts as success too, because the turn need not be finished when the click
    // returns.
    return client->HasEndedTurn() || client->IsEndTurnPending();
}

// The joining person's part: a technology started on the research screen,
// the screen left, the turn ended; the result file tells the technology and
// its state the next turn ("<tech index> <state> <player id>").
int StartResearchAndReport(Application& application, const fs::path& resultPath)
{
    // Each step that fails returns its own code, 21 to 31, which becomes the child's exit status
    // and so tells the host's test where the joining side stopped.
    auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (!client || !screen ||
        !TickUntil(
            application, [&] { return !client->AreOrdersClosed(); }, 60.0))
        return 21;
    StrategyPlayer* player = client->GetLocalPlayer();
    TechTree* tree = player ? player->GetTechTree() : nullptr;
    if (!tree)
        return 22;
    // The research key of the profile's bindings.
    Command* command = application.GetCommandRegistry()->Find(13);
    // A key of 0 is treated as unbound, as there would be nothing to press.
    if (!command || command->m_Key == 0)
        return 23;
    // Static storage lets the lambda below read the value without a capture. The separate
    // assignment is needed because a static's initialiser runs only once.
    static uint32_t s_Modifiers = 0;
    s_Modifiers = command->m_Modifiers;
    // The binding may need modifiers, so the source reports exactly those during the key press. It
    // is cleared right after, before the later clicks and the Escape key.
    SetModifierStateSource([] { return s_Modifiers; });
    PressKey(application, command->m_Key);
    SetModifierStateSource(nullptr);
    ResearchScreen* research = screen->GetResearchScreen();
    if (screen->GetMode() != StarMapScreen::MODE_RESEARCH || !research)
        return 24;
    const Tech* chosen = nullptr;
    // The first researchable entry wins: `!chosen` turns the remaining passes into no-ops. Null
    // entries are skipped.
    for (const auto& te : tree->GetTechList())
        if (!chosen && te && te->m_State == TECHSTATE_RESEARCHABLE)
            chosen = te->m_pTech;
    if (!chosen)
        return 25;
    // The selection is made by a direct call, then one frame runs before the action button's
    // rectangle is read and clicked.
    research->SelectTech(chosen);
    application.RunFrame();
    Click(application, research->GetActionButton()->GetRect());
    // Starting research takes two clicks: the action button has to bring up this dialog at once,
    // and its OK button then confirms.
    MessageDialog* confirm = research->GetConfirmStart();
    if (!confirm)
        return 26;
    Click(application, confirm->GetOKButton().GetRect());
    if (!TickUntil(
            application, [&] { return research->GetConfirmStart() == nullptr; }, 10.0))
        return 27;
    // Comparing pointers is enough here, since `chosen` came from this same player's tree in this
    // process.
    if (player->m_pResearchTarget != chosen)
        return 28;
    PressKey(application, KEY_ESCAPE);
    if (screen->GetMode() != StarMapScreen::MODE_STAR_MAP)
        return 29;
    // Read before the turn is ended, so the wait below has a fixed point to compare with: from
    // turn 1 it finishes at turn 2 or later, once orders are open again.
    const int32_t turn = client->GetCurrentTurn();
    if (!TickUntil(
            application, [&] { return ClickEndTurn(application); }, 60.0))
        return 30;
    if (!TickUntil(
            application, [&] { return client->GetCurrentTurn() > turn && !client->AreOrdersClosed(); }, 90.0))
        return 31;
    // The state is looked up after the turn change, so it shows the result of the processed turn.
    // A missing entry is reported as -1, which the host's check rejects.
    const TechEx* te = tree->GetTechEx(chosen);
    // The appearance of this file is what the host waits for, so it is written only after every
    // earlier step has succeeded.
    if (FILE* file = fopen(resultPath.c_str(), "w")) {
        fprintf(file, "%d %d %u\n", chosen->m_Index, te ? te->m_State : -1, client->GetLocalPlayerId());
        fclose(file);
    }
    return 0;
}

// Runs the whole life of the joining process and returns its exit code. After the application has
// started, a failure sets `result`, which skips the remaining steps but still goes through the
// final wait and the shutdown.
int RunJoiningProcess(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    // SIGALRM ends the process after 300 seconds by default, so a hung child cannot outlive the
    // test for long.
    alarm(300);
    uint16_t port = 0;
    // Blocks until the host has sent its port, which happens only after its hosting attempt. A
    // port of 0 or no answer within 60 seconds ends the child before any application is built.
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    // Settings and profiles use relative paths, so this process moves to its own directory, apart
    // from the host's "hosting" one.
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteSettings();
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application))
            result = 12;
        fs::create_directories("Profiles");
        if (result == 0 && !(CreateProfileFile("Profiles/Profile_Joiner.ini", "Joiner") &&
                             SwitchProfile("Profiles/Profile_Joiner.ini")))
            result = 15;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 13;
        if (result == 0 && !TickUntil(
                               application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0))
            result = 14;
        if (result == 0)
            result = StartResearchAndReport(application, resultPath);
        // Keeps the application ticking, after success or failure, until the host writes its
        // closing byte or 90 seconds pass. Leaving at once could drop the player while the host is
        // still comparing.
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 90.0);
        application.Shutdown();
    }
    return result;
}

TEST(ResearchScreenNetworkTest, JoiningProcessOfTheResearchGame)
{
    const char* role = getenv(kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the research game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    // The width 4095 leaves room for the terminating null in each 4096-byte buffer. `%s` stops at
    // white space, so neither path may contain any.
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = RunJoiningProcess(controlFd, dir, result);
    // `_exit` does not flush stdio buffers, so they are flushed by hand. It also skips the exit
    // handlers and the rest of the test runner, leaving `code` as the process's status.
    fflush(nullptr);
    _exit(code);
}

TEST(ResearchScreenNetworkTest, ResearchChosenOnAJoiningMachineIsResearchedOnBothMachines)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const fs::path resultPath = dir.Path() / "joining.txt";
    const pid_t pid = appprocess::StartJoiningTest(
        kEnvironment, (dir.Path() / "joining").string() + " " + resultPath.string(),
        "ResearchScreenNetworkTest.JoiningProcessOfTheResearchGame", controlFd);
    ASSERT_GE(pid, 0);
    // Writing to the control descriptor after the child has gone would otherwise kill this
    // process. With the signal ignored, `write` returns an error and the expectation reports it.
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    WriteSettings("HostPort=-1\n");
    int status = -1;
    {
        Application application;
        if (StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 60);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            const bool hosted = server && TickUntil(
                                              application, [&] { return Joined(*server, 1); }, kStepSeconds);
            EXPECT_TRUE(hosted);
            // The port is asked for once hosting has been tried, then sent as two raw bytes, which
            // suits two processes on one machine.
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined = hosted && TickUntil(
                                              application, [&] { return Joined(*server, 2); }, kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined &&
                TickUntil(
                    application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds)) {
                application.LaunchStrategyGame();
                EXPECT_TRUE(TickUntil(
                    application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, kStepSeconds));
                // The host's person ends each turn until the joining machine reports.
                EXPECT_TRUE(TickUntil(
                    application, [&] { return fs::exists(resultPath); }, 150.0,
                    [&] { ClickEndTurn(application); }));
                // The condition is never true, so this simply runs the application for 0.2
                // seconds. The child's file exists as soon as it is opened, slightly before its
                // line is written out.
                TickUntil(
                    application, [] { return false; }, 0.2);
                // The starting values make the checks below fail if the file cannot be read, as -1
                // is neither of the accepted states.
                int techIndex = -1;
                int state = -1;
                unsigned playerId = 0;
                if (FILE* file = fopen(resultPath.c_str(), "r")) {
                    EXPECT_EQ(fscanf(file, "%d %d %u", &techIndex, &state, &playerId), 3);
                    fclose(file);
                }
                EXPECT_TRUE(state == TECHSTATE_RESEARCHING || state == TECHSTATE_RESEARCHED)
                    << "the joining machine researches it: " << state;
                // The host machine's game holds the joining player's tree alike.
                StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
                StrategyPlayer* owner = game ? game->FindPlayerById(static_cast<int32_t>(playerId)) : nullptr;
                TechTree* tree = owner ? owner->GetTechTree() : nullptr;
                // The technology crosses between the processes as an index, since a pointer means
                // nothing in the other one.
                const TechEx* te = tree ? tree->GetTechExByIndex(techIndex) : nullptr;
                EXPECT_NE(te, nullptr) << "the host's machine knows the player's tree";
                if (te)
                    EXPECT_EQ(te->m_State, state) << "both machines agree";
                EXPECT_EQ(application.GetStrategyClient()->GetSyncErrorFrame(), -1);
            }
            // Sent even when an earlier step failed, so a child still waiting can shut down. Only
            // its arrival matters, not its value.
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            // `WNOHANG` lets the host go on ticking while the child leaves. The status is kept,
            // because a child can be reaped only once, and is handed on to the cleanup below.
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    // A child killed by a signal, such as its alarm, fails here. Otherwise the exit code names the
    // failed step: 25, for example, means no researchable technology was found.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace researchnetwork
