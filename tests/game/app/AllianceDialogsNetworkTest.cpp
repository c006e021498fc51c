// The alliance dialogs over ENet: two processes of the game on 127.0.0.1.
// The host's player invites the joining player, who is in no alliance, to
// an alliance: the joining machine's queue opens the Accept/Decline dialog
// worded for a new alliance with the inviter; its Accept goes to the host,
// whose negotiation concludes, and the host's player gets the acceptance
// notice with both species at the table. The joining player then grants
// the host's player standing research aid in its aid dialog; after the turn
// the host's game holds the grant.
#include "AppDriving.h"
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/diplomacy/AllianceAidDialog.h"
#include "game/ui/diplomacy/AllianceDialog.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace alliancedialogsnetwork {

namespace fs = std::filesystem;

// Holds what the joining process needs, as a descriptor number, a directory and a result path.
// When it is unset, the joining test skips itself.
constexpr const char* kEnvironment = "QV_APP_ALLIANCE_JOIN";
constexpr const char* kPassword = "envoys";
// Limit for one wait, not for the whole run. Waits that span several steps of the other process
// use longer limits of their own.
constexpr double kStepSeconds = 60.0;
constexpr int32_t kGiveAidCommand = 22;
// Set on the slider in the joining process and expected again in two places: that process's own
// aid record and the host's server model.
constexpr int32_t kResearchShare = 10;

// Gives null when there is no client yet or it is of another type, so callers can poll this while
// the game is still loading.
StrategyClient* GameOf(Application& application)
{
    return dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
}

// The last record counts as the top dialog. The pointer is borrowed from the record and is good
// only while that record stands. With no dialogs the result is null, which a dynamic_cast passes
// through as null, so callers can cast without a check.
Dialog* TopDialog(StarMapScreen& screen)
{
    return screen.GetDialogRecords().empty() ? nullptr : screen.GetDialogRecords().back().m_pDialog.get();
}

// Takes the first player that is neither the local one nor an NPC. With two humans in the game
// that is the other machine's player, whichever process asks.
StrategyPlayer* OtherHuman(StrategyClient& client)
{
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (StrategyPlayer* player = client.GetPlayer(i);
            player && player != client.GetLocalPlayer() && !player->IsNPC())
            return player;
    return nullptr;
}

// Returns a copy, so callers can pass c_str() of the result straight into FormatToString: the
// temporary lives until that call has finished.
std::string Label(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The joining machine; writes "<worded for a new alliance> <accepted> <aid ordered>".
int RunJoining(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    // Bounds the whole joining run. Unless SIGALRM is handled, it ends the process by signal,
    // which the host test sees as a status that is not a normal exit.
    alarm(280);
    uint16_t port = 0;
    // Blocks until the host sends its port, before any application exists here. The number crosses
    // as raw bytes, which is fine as both ends run on one machine. Zero counts as no port.
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    // The process moves into a directory of its own before the settings are written and the
    // application starts, so files with relative paths do not mix with the host's.
    fs::create_directories(dir);
    fs::current_path(dir);
    appprocess::WriteSettings();
    // Keeps the code of the first step that failed: later steps run only while it is 0, so 15, for
    // instance, means the game was reached but the invitation dialog did not open. A failure from
    // 12 on still goes through the result file and the shutdown below.
    int result = 0;
    int worded = 0;
    int accepted = 0;
    int aided = 0;
    {
        Application application;
        if (!appprocess::StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application))
            result = 12;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 13;
        StrategyClient* client = nullptr;
        // The lambda fetches the client anew on every tick, as it appears only once the game has
        // launched. Waiting for open orders as well makes sure the player can act when the wait
        // ends.
        if (result == 0 && !appprocess::TickUntil(
                               application,
                               [&] {
                                   client = GameOf(application);
                                   return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                               },
                               kStepSeconds))
            result = 14;
        AllianceInviteDialog* invite = nullptr;
        // Looks at the top dialog only, so the invitation must be the last record to be found.
        if (result == 0 && !appprocess::TickUntil(
                               application,
                               [&] {
                                   StarMapScreen* screen = StarMapScreen::GetCurrent();
                                   invite = screen ? dynamic_cast<AllianceInviteDialog*>(TopDialog(*screen))
                                                   : nullptr;
                                   return invite != nullptr;
                               },
                               kStepSeconds))
            result = 15;
        // The client can still be null here if an earlier step failed, hence the guard.
        StrategyPlayer* inviter = client ? OtherHuman(*client) : nullptr;
        if (result == 0 && !inviter)
            result = 16;
        if (result == 0) {
            // The expected texts come from the string table and the inviter's name as this machine
            // knows it. The check is thus about which label the dialog chose, not about the
            // wording in a given language.
            const std::string title = FormatToString(
                Label("ALLIANCEDLG_TITLE_INVITED_CREATE_ALLIANCE").c_str(), inviter->m_Name.c_str());
            const std::string description = FormatToString(
                Label("ALLIANCEDLG_DESC_INVITED_CREATE_ALLIANCE").c_str(), inviter->m_Name.c_str());
            worded = invite->GetTitleBox().GetText() == title &&
                             invite->GetDescriptionBox().GetText() == description &&
                             !invite->GetGuestEntry().empty()
                         ? 1
                         : 0;
            // A condition that is never true turns TickUntil into plain running time: the
            // application ticks for 0.2 seconds with the dialog up before the click.
            appprocess::TickUntil(
                application, [] { return false; }, 0.2);
            qvtest::ClickPanel(application, invite->GetAcceptButton());
            StarMapScreen* screen = StarMapScreen::GetCurrent();
            // A timeout leaves 0 here but does not stop the run, so the aid step is still tried
            // and reported separately.
            accepted =
                appprocess::TickUntil(
                    application,
                    [&] {
                        return screen->GetQueuedInvitations().empty() && screen->GetDialogRecords().empty();
                    },
                    kStepSeconds)
                    ? 1
                    : 0;

            // Standing research aid to the inviter, through the aid dialog.
            client->GetLocalPlayer()->MarkDiscovered(inviter);
            screen->GetAidDialog()->RefreshPlayers();
            // If the command is refused or the row is not found, aided stays 0 and the turn is
            // still ended below.
            if (application.GetCommandRegistry()->Execute(kGiveAidCommand, true)) {
                auto* aid = dynamic_cast<AllianceAidDialog*>(screen->GetAidDialog());
                AidPlayerRow* row = aid ? aid->FindRow(inviter) : nullptr;
                if (row) {
                    appprocess::TickUntil(
                        application, [] { return false; }, 0.2);
                    qvtest::ClickPanel(application, *row);
                    AidSettingsPanel& panel = aid->GetAidPanel();
                    panel.GetResearchSlider().GetNumberSlider().SetValue(kResearchShare);
                    // The top of the turns slider stands for aid without end: the record read back
                    // is expected to hold kEndless, not a number of turns.
                    panel.GetResearchTurnsSlider().GetNumberSlider().SetValue(
                        AidSettingsPanel::kTurnsMaximum);
                    qvtest::ClickPanel(application, panel.GetConfirmButton());
                    // Read from this client's own player before the turn ends, so it shows that
                    // the order was entered here. Whether it reached the host is checked in the
                    // host's process.
                    AidRecord grant;
                    client->GetLocalPlayer()->GetAidRecord(inviter, grant);
                    aided = grant.m_ResearchShare == kResearchShare &&
                                    grant.m_ResearchTurns == AidRecord::kEndless
                                ? 1
                                : 0;
                    qvtest::ClickPanel(application, aid->GetCloseButton());
                }
            }
            // The turn number is taken before EndTurn, so the change cannot be missed. The outcome
            // of the wait is not recorded.
            const int32_t turn = client->GetCurrentTurn();
            client->EndTurn(true);
            appprocess::TickUntil(
                application, [&] { return client->GetCurrentTurn() != turn; }, kStepSeconds);
        }
        // Written after failed steps too, since the host waits for the file to exist. A full
        // success reads "1 1 1"; a run that never saw the invitation reads "0 0 0".
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %d %d\n", worded, accepted, aided);
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        // Keeps the game ticking, and so the connection served, while the host finishes its
        // checks. The host's closing byte ends the wait early; it is never read, as its arrival is
        // enough.
        appprocess::TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 90.0);
        application.Shutdown();
    }
    return result;
}

} // namespace alliancedialogsnetwork

// The second process's entry point, not a test in its own right: in an ordinary run it skips. The
// host test starts it by its full name, so the string there must change along with this one.
TEST(AllianceDialogsNetworkTest, JoiningProcessOfTheAllianceGame)
{
    const char* role = getenv(alliancedialogsnetwork::kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the alliance game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    // The widths leave room for the terminator in the 4096-byte buffers. %s stops at white space,
    // so neither path may contain any.
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = alliancedialogsnetwork::RunJoining(controlFd, dir, result);
    // _exit does not flush stdio, so that is done by hand. It also hands the step code over
    // directly as the exit status, past the test framework's own result.
    fflush(nullptr);
    _exit(code);
}

// Plays the host and judges both sides. The control descriptor carries two messages to the joining
// process: first the port, last a byte that lets it finish. Results come back through a text file
// and the exit status.
TEST(AllianceDialogsNetworkTest, AnInvitationAnsweredOnTheJoiningMachineIsNoticedOnTheHostAndAidReachesIt)
{
    namespace an = alliancedialogsnetwork;
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    // Passes the two paths; the joining test expects the descriptor number in front of them. The
    // new process then waits for the port, so it can be started before hosting begins.
    const pid_t pid = appprocess::StartJoiningTest(
        an::kEnvironment, (dir.Path() / "joining").string() + " " + (dir.Path() / "joining.txt").string(),
        "AllianceDialogsNetworkTest.JoiningProcessOfTheAllianceGame", controlFd);
    ASSERT_GE(pid, 0);
    // Should the joining process end early, a write to it would otherwise kill this process by
    // SIGPIPE. Ignored, the write returns -1 and fails its expectation instead. The former handler
    // is put back at the end.
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path hostDir = dir.Path() / "hosting";
    std::filesystem::create_directories(hostDir);
    std::filesystem::current_path(hostDir);
    appprocess::WriteSettings("HostPort=-1\n");
    // Stays -1 until waitpid collects the joining process.
    int status = -1;
    {
        Application application;
        if (appprocess::StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 40);
            setup.m_bFlag = true;
            // Must equal the password that the joining process gives to JoinByAddress, so both use
            // the one constant.
            setup.m_Text = an::kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            // The count is 1 with the host alone in the lobby and 2 once the joining player is in.
            const bool hosted =
                server && appprocess::TickUntil(
                              application, [&] { return appprocess::Joined(*server, 1); }, an::kStepSeconds);
            EXPECT_TRUE(hosted);
            // Asked for only after the wait for hosting. It is sent even if hosting failed: a port
            // of 0 makes the joining process stop at once with code 10.
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined =
                hosted && appprocess::TickUntil(
                              application, [&] { return appprocess::Joined(*server, 2); }, an::kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined && appprocess::TickUntil(
                              application, [&] { return application.IsStrategyServerReadyToLaunch(); },
                              an::kStepSeconds)) {
                application.LaunchStrategyGame();
                StrategyClient* client = nullptr;
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        client = an::GameOf(application);
                        return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                    },
                    an::kStepSeconds));
                StarMapScreen* screen = StarMapScreen::GetCurrent();
                ASSERT_NE(screen, nullptr);
                StrategyPlayer* local = client->GetLocalPlayer();
                StrategyPlayer* other = an::OtherHuman(*client);
                ASSERT_NE(other, nullptr);
                // Met on this machine's view, so that the client offers it.
                local->MarkDiscovered(other);
                // The server's model has player objects of its own, so the players are looked up
                // there by ID later, not by these client pointers.
                const uint32_t localId = local->GetID();
                const uint32_t otherId = other->GetID();
                EXPECT_TRUE(client->SendAllianceInvite(other, AllianceInvitation::ALINVITE_ALLIANCE));

                AllianceNoticeDialog* notice = nullptr;
                // Longer than a single step, because it spans the invitation's way out, the other
                // machine's dialog and click, and the answer's way back.
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        notice = dynamic_cast<AllianceNoticeDialog*>(an::TopDialog(*screen));
                        return notice != nullptr;
                    },
                    90.0))
                    << "the joining player's answer came back as a notice";
                if (notice) {
                    EXPECT_EQ(notice->GetCode(), Alliances::ALNOTICE_ALLIANCE_ACCEPTED);
                    EXPECT_EQ(notice->GetOtherPlayerId(), static_cast<int32_t>(otherId));
                    EXPECT_EQ(std::string(AllianceNoticeDialog::GetSoundEvent(notice->GetCode())),
                              "UI_ALLIANCE_ACCEPTED");
                    EXPECT_EQ(notice->GetTitleBox().GetText(),
                              FormatToString(an::Label("ALLIANCEDLG_ALLIANCE_INVITE_ACCEPTED_TITLE").c_str(),
                                             other->m_Name.c_str()));
                    // The local player's species sits on the host side of the table and the other
                    // player's on the guest side.
                    EXPECT_EQ(notice->GetHostEntry(),
                              std::string("DIPTABLE_HOST_") +
                                  AllianceDialog::GetSpeciesTableName(local->GetSpeciesIndex()));
                    EXPECT_EQ(notice->GetGuestEntry(),
                              std::string("DIPTABLE_GUEST_") +
                                  AllianceDialog::GetSpeciesTableName(other->GetSpeciesIndex()));
                    // Pictures are taken only when the variable names a directory. A frame is run
                    // first so that the back buffer shows the notice, and this comes before the
                    // click that closes it.
                    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                        if (DrawDevice* device = application.GetDrawDevice()) {
                            application.RunFrame();
                            device->SaveBackBufferToTGA(
                                0, (std::string(shots) + "/alliance-accepted.tga").c_str(), false);
                        }
                    appprocess::TickUntil(
                        application, [] { return false; }, 0.2);
                    qvtest::ClickPanel(application, notice->GetOkButton());
                    EXPECT_TRUE(appprocess::TickUntil(
                        application, [&] { return screen->GetDialogRecords().empty(); }, an::kStepSeconds));
                }

                // The turn ends on both machines; the host's game holds the grant.
                client->EndTurn(true);
                // The server runs inside this process, so its model can be read directly, without
                // going through the client's view.
                const StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
                ASSERT_NE(game, nullptr);
                // The grant is kept with the giver, here the joining player, and is asked for by
                // recipient. It is polled because it depends on the other machine's orders
                // arriving.
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        const StrategyPlayer* giver = game->FindPlayer(otherId);
                        const StrategyPlayer* recipient = game->FindPlayer(localId);
                        if (!giver || !recipient)
                            return false;
                        AidRecord grant;
                        giver->GetAidRecord(recipient, grant);
                        return grant.m_ResearchShare == an::kResearchShare &&
                               grant.m_ResearchTurns == AidRecord::kEndless;
                    },
                    120.0))
                    << "the joining player's research aid is the host's game's";
                const std::filesystem::path resultPath = dir.Path() / "joining.txt";
                EXPECT_TRUE(appprocess::TickUntil(
                    application, [&] { return std::filesystem::exists(resultPath); }, 120.0));
                // fopen creates the file before its line is written, so existence alone does not
                // mean it is complete. The half second leaves time for the write and close.
                appprocess::TickUntil(
                    application, [] { return false; }, 0.5);
                // Starting at -1 keeps a file that could not be read apart from a 0, which reports
                // a failed step.
                int worded = -1;
                int accepted = -1;
                int aided = -1;
                if (FILE* file = fopen(resultPath.c_str(), "r")) {
                    EXPECT_EQ(fscanf(file, "%d %d %d", &worded, &accepted, &aided), 3);
                    fclose(file);
                }
                EXPECT_EQ(worded, 1) << "the joining dialog names the inviter for a new alliance";
                EXPECT_EQ(accepted, 1) << "Accept closed the dialog and the invitation left the queue";
                EXPECT_EQ(aided, 1) << "the aid dialog ordered the grant on the joining machine";
            }
            // Releases the joining process from its last wait. This side keeps ticking while it
            // polls: with WNOHANG, waitpid returns 0 as long as the process runs and its pid once
            // it has ended.
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            appprocess::TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    // Receives the status gathered so far, which is still -1 if the process had not ended in time
    // or the application never started.
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    // An exit code exists only after a normal exit; an end by signal, such as the alarm, stops
    // here with the raw status shown.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the joining process's step that failed";
}
