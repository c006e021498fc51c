// The communication window over ENet: two processes of the game on
// 127.0.0.1. The host's player composes a rally request to everyone on its
// window (clicks through the application) and sends it: it stands in the
// host's outbox. The joining machine sees it in its inbox before any turn
// ends; a double click on the row shows the target system on its star map,
// and its delete button removes it there while the host's outbox keeps it.
// The host's relation actions and agreements popup towards the joining player
// follow whether the two can talk.
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "CommScreenDriving.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/diplomacy/AllianceManagerPanel.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/diplomacy/RelationActionPanel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace commscreennetwork {

namespace fs = std::filesystem;

// Names the environment variable that turns a run of the test binary into the joining machine. Its
// value holds three fields separated by blanks: the control descriptor, the joiner's folder and
// the path of its result file.
constexpr const char* kCommEnvironment = "QV_APP_COMM_JOIN";
// Shared by both processes: the host puts it into its game setup and the joiner passes it to
// JoinByAddress.
constexpr const char* kCommPassword = "comms";
// Limit for each of the host's waits up to the start of the game. The joiner's waits and the
// host's wait for the result file have longer limits of their own.
constexpr double kCommStepSeconds = 30.0;
constexpr int32_t kCommBeginCommand = 52;
// Serves twice: as the kind clicked in the composer and as the kind the message in the outbox must
// report.
constexpr int32_t kCommRallyAt = 6;

StrategyClient* CommGameOf(Application& application)
{
    // Gives null while there is no client or it is of another class, so both processes ask again
    // on each tick and test the pointer before using it.
    return dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
}

void DoubleClickAt(Application& application, int32_t x, int32_t y)
{
    // One event object is reused for the move, the press and the release. Only `up` changes
    // between the last two, so the release keeps the position and button of the press. The double
    // click is this one pair, not two.
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 1};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

// The joining machine; writes "<arrived before a turn ended> <shown> <deleted>".
int RunCommJoining(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    // The default action of SIGALRM ends the process, so a hung joiner is gone after 200 seconds.
    // The host then sees a process that did not exit normally and fails at its WIFEXITED check.
    alarm(200);
    uint16_t port = 0;
    // The port comes as the raw bytes of a uint16_t, so the host must write the same type. A
    // timeout or a port of 0 ends the process with code 10 before any application exists.
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    // The folder has to be current before the settings are written, so that the two processes keep
    // theirs apart. The result file is opened after this change, so its path must be absolute.
    fs::current_path(dir);
    appprocess::WriteSettings();
    // Holds the number of the first step that failed. Later steps run only while it is 0, so the
    // exit code names that step, while the result file, the final wait and the shutdown still
    // follow.
    int result = 0;
    int early = 0;
    int shown = 0;
    int deleted = 0;
    {
        Application application;
        if (!appprocess::StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application))
            result = 12;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kCommPassword, nullptr, true))
            result = 13;
        // Set by the lambda of the wait below, which captures it by reference. When that wait
        // succeeds it is not null.
        StrategyClient* client = nullptr;
        if (result == 0 && !appprocess::TickUntil(
                               application,
                               [&] {
                                   client = CommGameOf(application);
                                   return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                               },
                               60.0))
            result = 14;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        CommScreen* comm = screen ? screen->GetCommScreen() : nullptr;
        if (result == 0 && !comm)
            result = 15;
        // Taken before the wait for the message, as the reference for `early`: turn 1 here and
        // turn 1 on arrival gives 1, turn 2 on arrival gives 0.
        const int32_t turn = client ? client->GetCurrentTurn() : 0;
        // With no window the result is already 15, so the short circuit keeps the lambda from
        // using a null `comm`.
        if (result == 0 && !appprocess::TickUntil(
                               application, [&] { return comm->GetInbox().GetItemCount() == 1; }, 60.0))
            result = 16;
        if (result == 0) {
            early = client->GetCurrentTurn() == turn ? 1 : 0;
            comm->ShowWindow(true, CommScreen::PAGE_INBOX);
            commdriving::Settle(application);
            CommMessageRow* row = comm->GetInbox().GetRow(0);
            // Target and id are copied out before the clicks, because the message they belong to
            // is deleted further down and both are still compared afterwards.
            const uint32_t target = row->GetMessage()->GetTargetSystem();
            const int32_t commId = row->GetMessage()->GetId();
            const Rect rect = row->GetRect();
            DoubleClickAt(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
            commdriving::Settle(application);
            // Both must hold: the right system is selected and the screen has changed to the star
            // map.
            shown = screen->GetSelectedSystem() && screen->GetSelectedSystem()->GetID() == target &&
                            screen->GetMode() == StarMapScreen::MODE_STAR_MAP
                        ? 1
                        : 0;
            // The row is fetched anew rather than reused after the double click, and the count
            // guards GetRow(0) against an empty list.
            if (comm->GetInbox().GetItemCount() == 1) {
                qvtest::ClickPanel(application, comm->GetInbox().GetRow(0)->GetDeleteButton());
                commdriving::Settle(application);
            }
            // The window and the player's own list are both checked. IndexOfId equal to the count
            // means not found: after the only message is deleted both are 0, while a message still
            // there would give index 0 against a count of 1.
            const CommMessageList& list = client->GetLocalPlayer()->m_CommMessages;
            deleted =
                comm->GetInbox().GetItemCount() == 0 && list.IndexOfId(commId) == list.GetCount() ? 1 : 0;
        }
        // Written after a failure too, since the host waits for the file to exist. Flags of steps
        // not reached stay 0: a full success gives "1 1 1", a failed join "0 0 0".
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %d %d\n", early, shown, deleted);
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        // Keeps this game ticking until the host's closing byte makes the descriptor readable, so
        // the host still has its second player during the relation checks.
        appprocess::TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
    }
    return result;
}

// The relation actions and the agreements popup towards the other player:
// first as met at the start (they cannot talk), then as if they had met and
// understood each other (set on this machine's view, as the game ends here).
void CheckRelationsTowards(Application& application, StrategyClient& client)
{
    StrategyPlayer* local = client.GetLocalPlayer();
    // Takes the first player that is neither the local one nor an NPC.
    const StrategyPlayer* other = nullptr;
    for (int32_t i = 0; i < client.GetPlayerCount() && !other; ++i)
        if (client.GetPlayer(i) && client.GetPlayer(i) != local && !client.GetPlayer(i)->IsNPC())
            other = client.GetPlayer(i);
    // A failed ASSERT returns from this function only, so the host's test goes on to release and
    // collect the joining process.
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(local->CanCommunicateWith(other));
    PanelManager* manager = PanelManager::GetCurrent();
    Panel* root = manager->GetRootPanel();
    ShowChatWindow(false, -1);
    {
        // This panel gets no parent and is never clicked; only its state is checked. Its block
        // ends before the second panel is made.
        RelationActionPanel relation(client);
        relation.SetPlayer(other);
        relation.SetRelation(0, 0);
        EXPECT_EQ(relation.GetMenu().GetItemCount(), 0) << "at war with a player it cannot talk to";
        EXPECT_TRUE(relation.GetActionButton().IsHidden());
        // Called directly, because the hidden button offers no way to click. The refused
        // invitation must leave both the pending relation and the menu as they were.
        relation.DoAction(RelationActionPanel::ACTION_INVITE_ALLIANCE);
        EXPECT_EQ(relation.GetPendingRelation(), 0) << "an invitation that was not sent is not pending";
        EXPECT_EQ(relation.GetMenu().GetItemCount(), 0) << "no withdraw item";
    }
    AllianceManagerPanel* popup = AllianceManagerPanel::Popup(client, other, 40, 40);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsCommunicating());
    EXPECT_FALSE(popup->GetNotice().IsHidden());
    EXPECT_FALSE(popup->GetNotice().GetText().empty());
    manager->SetPopup(nullptr, nullptr); // the closed popup goes

    // The OR adds the other player's bit and keeps those already set: a mask of 1 and a bit of 2
    // give 3. This has to come before the panel and popup below, which are expected to show the
    // new state.
    local->m_CommunicationMask |= other->GetPlayerBit();
    local->MarkDiscovered(other);
    RelationActionPanel relation(client);
    // Placed under the root panel so that clicks sent through the application can reach it.
    relation.SetParent(root);
    relation.SetPlayer(other);
    // The right edge is 200 + 240 = 440, the x at which the menu is expected further down.
    relation.SetRect(Rect{200, 200, 240, 24});
    relation.SetRelation(0, 0);
    // An ASSERT, because the next lines read items 0 and 1.
    ASSERT_EQ(relation.GetMenu().GetItemCount(), 2);
    EXPECT_EQ(relation.GetMenu().GetItemId(0), RelationActionPanel::ACTION_INVITE_ALLIANCE);
    EXPECT_EQ(relation.GetMenu().GetItemId(1), RelationActionPanel::ACTION_INVITE_NONAGGRESSION);
    EXPECT_FALSE(relation.GetActionButton().IsHidden());
    // Gives the button its laid out rectangle before the click is aimed at it.
    commdriving::Settle(application);
    qvtest::ClickPanel(application, relation.GetActionButton());
    commdriving::Settle(application);
    ASSERT_FALSE(relation.GetMenu().IsHidden());
    EXPECT_EQ(relation.GetMenu().GetRect().x, 440) << "the menu opens right of the panel";
    // Item 1 is the non-aggression invitation, as checked above; the click goes to its centre.
    const Rect item = relation.GetMenu().GetItemRect(1);
    qvtest::ClickAt(application, item.x + item.width / 2, item.y + item.height / 2);
    commdriving::Settle(application);
    EXPECT_TRUE(relation.GetMenu().IsHidden());
    EXPECT_EQ(relation.GetPendingRelation(), 1) << "the pact invitation went to the host";
    // The count stays 2: the alliance invitation remains and the withdrawal takes the place of the
    // pact invitation just sent.
    ASSERT_EQ(relation.GetMenu().GetItemCount(), 2);
    EXPECT_EQ(relation.GetMenu().GetItemId(0), RelationActionPanel::ACTION_INVITE_ALLIANCE);
    EXPECT_EQ(relation.GetMenu().GetItemId(1), RelationActionPanel::ACTION_WITHDRAW_INVITATION);
    // The panel is a local object and the root panel outlives it, so it is detached before it
    // goes.
    relation.SetParent(nullptr);

    // No alliance, no pacts: both empty texts, the others it has met among the enemies.
    popup = AllianceManagerPanel::Popup(client, other, 40, 40);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsCommunicating());
    EXPECT_TRUE(popup->GetNotice().IsHidden());
    for (int32_t list : {AllianceManagerPanel::LIST_ALLIES, AllianceManagerPanel::LIST_NONAGGRESSION}) {
        EXPECT_TRUE(popup->GetList(list).m_Buttons.empty());
        EXPECT_FALSE(popup->GetList(list).m_Empty.IsHidden());
    }
    const AgreementList& enemies = popup->GetList(AllianceManagerPanel::LIST_ENEMIES);
    std::vector<const StrategyPlayer*> listed;
    for (const auto& button : enemies.m_Buttons) {
        listed.push_back(button->GetPlayer());
        // The buttons only display the relation: shown as pressed, but not open to input.
        EXPECT_TRUE(button->IsChecked());
        EXPECT_FALSE(button->IsEnabled());
    }
    // Built in the order of player indices, and the comparison below covers order as well as
    // content. The player the popup is about is left out; the local player has no such exclusion
    // and counts if HasDiscovered accepts it.
    std::vector<const StrategyPlayer*> expected;
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = client.GetPlayer(i);
            player && player != other && !player->IsNPC() && local->HasDiscovered(player))
            expected.push_back(player);
    EXPECT_EQ(listed, expected);
    // The empty text must be hidden exactly when at least one enemy is expected, so the check
    // holds for an empty list too.
    EXPECT_TRUE(enemies.m_Empty.IsHidden() == !expected.empty());
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice()) {
            // Draws a frame first, so that the back buffer holds the popup when it is saved.
            application.RunFrame();
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/agreements.tga").c_str(), false);
        }
    manager->SetPopup(nullptr, nullptr);
}

} // namespace commscreennetwork

// Skipped in an ordinary run, where the variable is not set. The host's test starts it by its full
// name, so a new name must be changed there as well.
TEST(CommScreenNetworkTest, JoiningProcessOfTheCommGame)
{
    const char* role = getenv(commscreennetwork::kCommEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the comm game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    // The width 4095 leaves room for the closing zero in each buffer. %s stops at white space, so
    // neither path may contain a blank. Code 9 lies outside the codes of RunCommJoining.
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = commscreennetwork::RunCommJoining(controlFd, dir, result);
    // _exit does not flush the stdio buffers, so this is done by hand. Leaving this way makes the
    // code the exit status the host checks, instead of the test framework's own result.
    fflush(nullptr);
    _exit(code);
}

TEST(CommScreenNetworkTest, ARallyRequestComposedOnTheHostReachesTheJoiningInbox)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    // The second path is the result file, which the host looks for again further down under the
    // same name.
    const pid_t pid = appprocess::StartJoiningTest(
        commscreennetwork::kCommEnvironment,
        (dir.Path() / "joining").string() + " " + (dir.Path() / "joining.txt").string(),
        "CommScreenNetworkTest.JoiningProcessOfTheCommGame", controlFd);
    ASSERT_GE(pid, 0);
    // Writing to a joiner that has already died would otherwise end the whole test process by
    // signal. Ignored, the write fails with an error and its EXPECT reports it.
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path hostDir = dir.Path() / "hosting";
    std::filesystem::create_directories(hostDir);
    std::filesystem::current_path(hostDir);
    appprocess::WriteSettings("HostPort=-1\n");
    // Stays -1 until waitpid collects the process; EndJoiningProcess is handed whichever value it
    // has by then.
    int status = -1;
    {
        Application application;
        if (appprocess::StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            // A profile of its own gives the host the default key bindings.
            std::filesystem::create_directories("Profiles");
            EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Comms.ini", "Comms"));
            EXPECT_TRUE(SwitchProfile("Profiles/Profile_Comms.ini"));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 40);
            setup.m_bFlag = true;
            setup.m_Text = commscreennetwork::kCommPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            const bool hosted = server && appprocess::TickUntil(
                                              application, [&] { return appprocess::Joined(*server, 1); },
                                              commscreennetwork::kCommStepSeconds);
            EXPECT_TRUE(hosted);
            // The port in use is read back from the service, so the joiner needs no number agreed
            // in advance.
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            // The short circuit skips this wait when hosting failed, when `server` may be null.
            const bool joined = hosted && appprocess::TickUntil(
                                              application, [&] { return appprocess::Joined(*server, 2); },
                                              commscreennetwork::kCommStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined && appprocess::TickUntil(
                              application, [&] { return application.IsStrategyServerReadyToLaunch(); },
                              commscreennetwork::kCommStepSeconds)) {
                application.LaunchStrategyGame();
                StrategyClient* client = nullptr;
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        client = commscreennetwork::CommGameOf(application);
                        return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                    },
                    commscreennetwork::kCommStepSeconds));
                StarMapScreen* screen = StarMapScreen::GetCurrent();
                CommScreen* comm = screen ? screen->GetCommScreen() : nullptr;
                ASSERT_NE(comm, nullptr);
                // Goes through the key bound to the command, which is why the profile with the
                // default bindings is set up earlier.
                EXPECT_TRUE(qvtest::PressCommandKey(application, commscreennetwork::kCommBeginCommand));
                commdriving::Settle(application);
                EXPECT_TRUE(comm->IsOpen());
                CommComposerPage& page = comm->GetComposerPage();
                // In no alliance: all, then the players this one can talk to.
                const StrategyPlayer* local = client->GetLocalPlayer();
                // Value 0 stands for everyone and each player the host can talk to adds a 2: {0}
                // with none, {0, 2} with one. The order is compared too.
                std::vector<int32_t> expected = {0};
                for (int32_t i = 0; i < client->GetPlayerCount(); ++i)
                    if (const StrategyPlayer* player = client->GetPlayer(i);
                        player && player != local && local->CanCommunicateWith(player))
                        expected.push_back(2);
                std::vector<int32_t> offered;
                for (const CommChoice& choice : page.GetComposer().GetChoices())
                    offered.push_back(choice.m_Value);
                EXPECT_EQ(offered, expected);
                // The four clicks must keep this order, since ClickChoice sees only the choices of
                // the current step: recipients, kind, target system, expiry.
                EXPECT_TRUE(commdriving::ClickRecipientsAll(application, page));
                EXPECT_TRUE(commdriving::ClickKind(application, page, commscreennetwork::kCommRallyAt));
                // Matches by type alone, so the first system offered becomes the target. The
                // joiner reads it from the message rather than knowing it beforehand.
                EXPECT_TRUE(commdriving::ClickType(application, page, CommChoice::TYPE_SYSTEM));
                EXPECT_TRUE(commdriving::ClickChoice(application, page, [](const CommChoice& choice) {
                    return choice.m_Type == CommChoice::TYPE_EXPIRY && choice.m_Value == 0;
                }));
                EXPECT_TRUE(page.GetSendButton().IsEnabled());
                EXPECT_FALSE(page.GetPreviewText().empty()) << "the finished message's text";
                qvtest::ClickPanel(application, page.GetSendButton());
                commdriving::Settle(application);
                // An ASSERT, since the checks below read row 0.
                ASSERT_EQ(comm->GetOutbox().GetItemCount(), 1);
                EXPECT_EQ(comm->GetInbox().GetItemCount(), 0)
                    << "the sender's own message is only in its outbox";
                EXPECT_EQ(comm->GetOutbox().GetRow(0)->GetMessage()->GetKind(),
                          commscreennetwork::kCommRallyAt);
                // rfind with position 0 can match only at the start, so this tests that the text
                // begins with the recipient line.
                EXPECT_EQ(comm->GetOutbox().GetRow(0)->GetText().rfind("Everyone:\n", 0), 0u)
                    << comm->GetOutbox().GetRow(0)->GetText();
                comm->ShowPage(CommScreen::PAGE_OUTBOX);
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice()) {
                        application.RunFrame();
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/comm-outbox.tga").c_str(),
                                                    false);
                    }
                const std::filesystem::path resultPath = dir.Path() / "joining.txt";
                // The host keeps ticking while it waits, so its side of the game goes on running
                // for the joiner.
                EXPECT_TRUE(appprocess::TickUntil(
                    application, [&] { return std::filesystem::exists(resultPath); }, 90.0));
                // The condition is never true, so this simply runs for half a second. The file
                // exists from the moment the joiner opens it, and the pause gives it time to write
                // the line and close it.
                appprocess::TickUntil(
                    application, [] { return false; }, 0.5);
                // -1 differs from both values the joiner writes, so a file that could not be read
                // shows up as such in the failures.
                int early = -1;
                int shown = -1;
                int deleted = -1;
                if (FILE* file = fopen(resultPath.c_str(), "r")) {
                    EXPECT_EQ(fscanf(file, "%d %d %d", &early, &shown, &deleted), 3);
                    fclose(file);
                }
                EXPECT_EQ(early, 1) << "the request reached the inbox before a turn ended";
                EXPECT_EQ(shown, 1) << "the double click showed the target on the star map";
                EXPECT_EQ(deleted, 1) << "the delete button removed it from the inbox";
                // Checked after the joiner has deleted its message, which shows that the deletion
                // there does not reach the host's copy.
                EXPECT_EQ(comm->GetOutbox().GetItemCount(), 1) << "the sender's copy stays";
                EXPECT_EQ(client->GetLocalPlayer()->m_CommMessages.GetCount(), 1);
                // Comes last because it alters the host's view of the other player, and before the
                // closing byte because the joiner has to be still in the game.
                commscreennetwork::CheckRelationsTowards(application, *client);
            }
            // Sent even when the game never started, so a joiner in its final wait leaves at once
            // instead of after 60 seconds.
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            // WNOHANG lets the host go on ticking while the joiner shuts down; a blocking wait
            // would halt its application.
            appprocess::TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    // Runs on every path that gets here, also when the host's application did not start, so the
    // joining process is dealt with in that case too.
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    // Restored before the ASSERT below, which could leave the function early.
    signal(SIGPIPE, previousSigpipe);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // The number tells how far the joiner came: 13 is a failed join, 16 a message that never
    // arrived, 30 a result file that could not be opened.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the joining process's step that failed";
}
