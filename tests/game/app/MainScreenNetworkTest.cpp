// The main screen's abandon confirmation over ENet: two processes of the
// game on 127.0.0.1, each at its strategy main screen. The joining player
// confirms abandoning its home colony in the screen's dialog (its OK clicked
// through the application's event entry) and ends the turn by the button;
// at the next turn both machines have given the colony up.
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MessageDialog.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/screens/MainScreenDialogs.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace mainscreennetwork {

namespace fs = std::filesystem;
using appprocess::StartApplication;
using appprocess::TickUntil;

// When set, this variable turns the first test below into the joining process; its value carries
// the control descriptor, the working folder and the result path.
constexpr const char* kEnvironment = "QV_APP_ABANDON_JOIN";
// The host puts it in its setup and the joiner passes it to JoinByAddress, so both sides must use
// this one constant.
constexpr const char* kPassword = "abandon";
constexpr double kStepSeconds = 30.0;

// Clicks the centre of the panel's rectangle: with x 100 and width 50 the click lands at 125. The
// pointer is moved there first, then the left button goes down and up through HandleEvent.
void ClickPanel(Application& application, const Panel& panel)
{
    const Rect& rect = panel.GetRect();
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
    // The press event is reused, so the release has the same position and button and differs only
    // in this field.
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

// Null while there is no client or it is of another type, so callers can poll it until the game is
// up.
StrategyClient* GameOf(Application& application)
{
    return dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
}

// Ends the open turn by the screen's button; false while there is none to end.
bool EndTurnByButton(Application& application)
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    StrategyClient* client = GameOf(application);
    // The null checks must stay first, as the later terms use both pointers. An ended or pending
    // turn also gives false, so calling this every tick does not click twice for one turn.
    if (!screen || !client || client->AreOrdersClosed() || client->HasEndedTurn() ||
        client->IsEndTurnPending() || !screen->GetEndTurnButton()->IsEnabled())
        return false;
    ClickPanel(application, *screen->GetEndTurnButton());
    return true;
}

// The joining machine: confirms the abandon of its home, ends the turn and
// waits for the next turn to give the colony up; writes "ordered given-up".
int RunJoining(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    // SIGALRM ends the process after 200 seconds, so a joiner that hangs cannot stay behind for
    // good.
    alarm(200);
    uint16_t port = 0;
    // Blocks until the host has written its port; a timeout or a port of 0 ends the process with
    // code 10.
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    // resultPath is opened after this change of folder, so it has to be absolute to reach the file
    // the host reads.
    fs::current_path(dir);
    appprocess::WriteSettings();
    // Holds the code of the first step that failed. Later steps run only while it is 0, so that
    // code survives and Shutdown is still reached.
    int result = 0;
    int ordered = 0;
    int givenUp = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application))
            result = 12;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 13;
        StrategyClient* client = nullptr;
        // The predicate stores the client on each tick, so once the wait succeeds the pointer is
        // the one whose orders are open.
        if (result == 0 && !TickUntil(
                               application,
                               [&] {
                                   client = GameOf(application);
                                   return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                               },
                               60.0))
            result = 14;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        auto* home = client && client->GetLocalPlayer()
                         ? dynamic_cast<StarSystem*>(client->GetLocalPlayer()->m_pHomeSystem)
                         : nullptr;
        if (result == 0 && (!screen || !home))
            result = 15;
        // Taken before the order is given, so the wait below can tell a later turn from this one.
        const int32_t turn = client ? client->GetCurrentTurn() : 0;
        if (result == 0) {
            screen->ShowAbandonDialog(home);
            auto* dialog =
                screen->GetDialogRecords().empty()
                    ? nullptr
                    : dynamic_cast<AbandonSystemDialog*>(screen->GetDialogRecords().back().m_pDialog.get());
            if (!dialog)
                result = 16;
            else
                ClickPanel(application, dialog->GetOKButton());
            // Read right after the click with no frame in between: the OK has to enter the order
            // while HandleEvent runs. One abandon gives 1, which the host checks.
            ordered = static_cast<int>(client->GetOrders().m_Abandons.size());
        }
        // The button is tried only once the dialog is gone, because && stops at the first false
        // term. The click is a side effect of the predicate, repeated until one is accepted.
        if (result == 0 &&
            !TickUntil(
                application,
                [&] { return screen->GetDialogRecords().empty() && EndTurnByButton(application); },
                kStepSeconds))
            result = 17;
        if (result == 0 &&
            !TickUntil(
                application, [&] { return client->GetCurrentTurn() > turn && !home->GetOwner(); }, 60.0))
            result = 20;
        // Also reached after a failed step, hence the null check; the result file is then still
        // written and the host need not wait out its time for it.
        givenUp = home && !home->GetOwner() ? 1 : 0;
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %d\n", ordered, givenUp);
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        // Keeps this machine in the game until the host sends its byte; leaving earlier would
        // disturb the host's last checks.
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
    }
    return result;
}

} // namespace mainscreennetwork

using namespace mainscreennetwork;

// Skipped in an ordinary run. As the joining process it leaves through _exit, so RunJoining's code
// becomes the exit status the host test examines.
TEST(MainScreenNetworkTest, JoiningProcessOfTheAbandonGame)
{
    const char* role = getenv(kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the abandon game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    // %s stops at a blank, so neither path may contain one; 4095 leaves room for the terminating
    // zero. A role with fewer than three parts exits with 9.
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = RunJoining(controlFd, dir, result);
    // _exit does not flush stdio buffers, so pending output would be lost without this.
    fflush(nullptr);
    _exit(code);
}

TEST(MainScreenNetworkTest, AnAbandonConfirmedOnAClientIsAppliedOnBothMachinesNextTurn)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    // The role's paths must keep the order the sscanf above reads, and the test name must match
    // that test exactly.
    const pid_t pid = appprocess::StartJoiningTest(
        kEnvironment, (dir.Path() / "joining").string() + " " + (dir.Path() / "joining.txt").string(),
        "MainScreenNetworkTest.JoiningProcessOfTheAbandonGame", controlFd);
    ASSERT_GE(pid, 0);
    // Writing to a joiner that has died would otherwise kill this process; ignored, the write
    // returns -1 and its EXPECT reports it.
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    appprocess::WriteSettings("HostPort=-1\n");
    int status = -1;
    {
        Application application;
        if (StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 40);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            // One joined player is the host itself; the wait for two below covers the joiner.
            const bool hosted =
                server && TickUntil(
                              application, [&] { return appprocess::Joined(*server, 1); }, kStepSeconds);
            EXPECT_TRUE(hosted);
            const uint16_t port = Network::GetService().GetHostPort();
            // Sent even if hosting failed, so the joiner is not left waiting in its read. The raw
            // bytes suffice, as both ends run on the same machine.
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined =
                hosted && TickUntil(
                              application, [&] { return appprocess::Joined(*server, 2); }, kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined &&
                TickUntil(
                    application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds)) {
                application.LaunchStrategyGame();
                StrategyServer* game = nullptr;
                StrategyClient* client = nullptr;
                EXPECT_TRUE(TickUntil(
                    application,
                    [&] {
                        client = GameOf(application);
                        game = application.GetStrategyApp()->GetStrategyServer();
                        return StarMapScreen::GetCurrent() && client && game;
                    },
                    kStepSeconds));
                // The joining player's home: its id from the game this machine serves.
                StarSystem* theirHome = nullptr;
                // Picks the player whose id is not the local one, then finds the same system by id
                // among the client's objects, so the host's view can be checked apart from the
                // server's.
                if (game && client)
                    for (int32_t i = 0; i < game->GetPlayerCount(); ++i)
                        if (StrategyPlayer* player = game->GetPlayerAt(i);
                            player && player->GetID() != client->GetLocalPlayerId())
                            if (auto* served = dynamic_cast<StarSystem*>(player->m_pHomeSystem))
                                theirHome = client->LookupObject<StarSystem>(served->GetID());
                EXPECT_NE(theirHome, nullptr);
                const uint32_t homeId = theirHome ? theirHome->GetID() : 0;
                const int32_t turn = game ? game->GetCurrentTurn() : 0;
                // This player ends its turns by the button until the colony is given up.
                auto givenUp = [&] {
                    // Looked up by id on every call, so no pointer into the server's game is kept
                    // across turns.
                    auto* served = game ? game->LookupObject<StarSystem>(homeId) : nullptr;
                    return game && game->GetCurrentTurn() > turn && served && !served->GetOwner();
                };
                EXPECT_TRUE(TickUntil(application, givenUp, 90.0, [&] { EndTurnByButton(application); }))
                    << "the server did not apply the abandon";
                // The server's system and the client's are separate objects, so the change may
                // show here some ticks later.
                EXPECT_TRUE(TickUntil(
                    application, [&] { return theirHome && !theirHome->GetOwner(); }, kStepSeconds))
                    << "the host's view still shows the colony";
                const fs::path resultPath = dir.Path() / "joining.txt";
                EXPECT_TRUE(TickUntil(
                    application, [&] { return fs::exists(resultPath); }, 60.0));
                // The predicate is never true, so this just runs frames for 0.2 seconds: the file
                // exists from fopen on, before its numbers are written.
                TickUntil(
                    application, [] { return false; }, 0.2);
                // Starting at -1 makes both comparisons below fail if the file cannot be opened or
                // parsed.
                int ordered = -1;
                int clientGivenUp = -1;
                if (FILE* file = fopen(resultPath.c_str(), "r")) {
                    EXPECT_EQ(fscanf(file, "%d %d", &ordered, &clientGivenUp), 2);
                    fclose(file);
                }
                EXPECT_EQ(ordered, 1) << "the dialog's OK ordered the abandon";
                EXPECT_EQ(clientGivenUp, 1) << "the joining machine gave the colony up too";
                EXPECT_EQ(application.GetStrategyClient()->GetSyncErrorFrame(), -1);
            }
            // Releases the joiner's final wait; it stands outside the joined branch so that a
            // failed run frees it too.
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            // WNOHANG lets frames go on here while the joiner shuts down, and status receives its
            // exit state once it has ended.
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    // False if a signal ended the joiner, such as its alarm. Only after a normal exit does
    // WEXITSTATUS mean anything: 14, for instance, says it never reached an open turn.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the joining process's step that failed";
}
