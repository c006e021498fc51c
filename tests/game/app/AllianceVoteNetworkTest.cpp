// The group vote over ENet: three processes of the game on 127.0.0.1. The
// host's player A forms an alliance with the first joining player C (its
// Accept through the dialog), then invites the other joining player B.
// B, alone, is asked to join A's alliance (Accept/Decline); C and A vote
// together: C's group vote dialog opens, C ticks Quit-if (an unconfirmed
// answer), leaves for the design screen and comes back to find Quit-if
// ticked, and C's chat line about the invitation reaches A's dialog.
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
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/diplomacy/AllianceDialog.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace alliancevotenetwork {

namespace fs = std::filesystem;

// Holds "<pipe read end> <folder> <result file>" in a child process, as StartJoiningTest sets it.
// In an ordinary run it is unset, and that is how the joining test knows to skip itself.
constexpr const char* kEnvironment = "QV_APP_ALLIANCE_VOTE_JOIN";
constexpr const char* kPassword = "voters";
// Limit for one wait, not for the whole run: each TickUntil given this value starts its own 90
// seconds.
constexpr double kStepSeconds = 90.0;
constexpr const char* kChatText = "Agreed, if we must";

// Needs a running strategy application, since GetStrategyApp() is dereferenced unchecked. Null
// when its client is absent or is not a StrategyClient, which the waits below take as "not ready
// yet".
StrategyClient* GameOf(Application& application)
{
    return dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
}

// The last dialog record counts as the top one; null without a star map screen or without dialogs.
// The pointer stays owned by the record, so the waits ask again on every frame instead of holding
// on to an old dialog.
Dialog* TopDialog()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen && !screen->GetDialogRecords().empty() ? screen->GetDialogRecords().back().m_pDialog.get()
                                                         : nullptr;
}

// Expected titles are built from the same string table the game uses, so the checks follow its
// wording instead of a copy kept here.
std::string Label(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The condition is never true, so this runs frames for the full 0.2 seconds and drops the false
// that TickUntil returns. ClickPanel aims at the middle of the panel's rectangle as it stands at
// that moment, so a newly opened dialog gets some frames first.
void Settle(Application& application)
{
    appprocess::TickUntil(
        application, [] { return false; }, 0.2);
}

// A joining machine. The one invited first to a new alliance accepts and
// then votes ("ally <voted> <quit-if kept> <chat sent>"); the one asked to
// join the alliance only checks its dialog ("invitee <worded>").
int RunJoining(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    // Caps all the waits below taken together. If it fires, SIGALRM ends the process, and the host
    // sees a death by signal rather than an exit code.
    alarm(280);
    uint16_t port = 0;
    // The port arrives as raw bytes, which works because both ends are the same binary. Nothing
    // has been started yet, so returning here leaves nothing to shut down.
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 90.0) || port == 0)
        return 10;
    // Each process works in its own folder because WriteSettings writes qvne.ini relative to the
    // current one, and that must happen before the application starts. The result path is opened
    // after this change of folder, so it has to be absolute.
    fs::create_directories(dir);
    fs::current_path(dir);
    appprocess::WriteSettings();
    // The first failing step sets the code and every later step is skipped while it is nonzero,
    // yet control still reaches Shutdown. The code becomes the process's exit status: 14, for
    // example, means the star map with open orders did not come in time.
    int result = 0;
    std::string line = "none";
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
        // Waits for the screen, the client and open orders together; once it succeeds, client is
        // non-null, which the steps below rely on.
        if (result == 0 && !appprocess::TickUntil(
                               application,
                               [&] {
                                   client = GameOf(application);
                                   return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                               },
                               kStepSeconds))
            result = 14;
        // The condition assigns the pointer as it tests it. A different dialog on top makes the
        // cast null, so the wait goes on until the invitation is uppermost.
        AllianceInviteDialog* invite = nullptr;
        if (result == 0 &&
            !appprocess::TickUntil(
                application,
                [&] { return (invite = dynamic_cast<AllianceInviteDialog*>(TopDialog())) != nullptr; },
                kStepSeconds))
            result = 15;
        if (result == 0) {
            const AllianceInvitation& invitation = invite->GetInvitation();
            const StrategyPlayer* inviter = client->FindPlayerById(invitation.m_Inviter.m_PlayerId);
            // Both processes run the same code and are not told their part. The host picks its
            // ally by player order, so the kind of invitation received decides which branch this
            // process plays.
            if (invitation.m_JoinCase == AllianceInvitation::ALJOIN_INVITEE_JOINS) {
                // The invitee's dialog is only read: neither Accept nor Decline is pressed, so the
                // invitation stays unanswered from this side.
                const std::string title =
                    FormatToString(Label("ALLIANCEDLG_TITLE_INVITED_JOIN_ALLIANCE").c_str(),
                                   inviter ? inviter->m_Name.c_str() : "");
                line = std::string("invitee ") + (invite->GetTitleBox().GetText() == title ? "1" : "0");
            } else {
                Settle(application);
                qvtest::ClickPanel(application, invite->GetAcceptButton());
                AllianceResponsesDialog* vote = nullptr;
                // Each flag stays 0 until its step is seen to work. If the vote dialog does not
                // come, the line is "ally 0 0 0" while the exit code stays 0, so that failure
                // shows in the host's comparison of the text.
                int voted = 0;
                int kept = 0;
                int chatted = 0;
                if (appprocess::TickUntil(
                        application,
                        [&] {
                            return (vote = dynamic_cast<AllianceResponsesDialog*>(TopDialog())) != nullptr;
                        },
                        kStepSeconds)) {
                    // Copied so that the search through the queued invitations need not read the
                    // dialog while frames run.
                    const uint32_t id = vote->GetInvitation().m_Id;
                    Settle(application);
                    qvtest::ClickPanel(application, vote->GetChoice(AllianceResponse::ALRESPONSE_QUITIF));
                    voted = vote->GetSelectedAnswer() == AllianceResponse::ALRESPONSE_QUITIF ? 1 : 0;
                    // The host's progress message stores the unconfirmed answer.
                    StarMapScreen* screen = StarMapScreen::GetCurrent();
                    const int32_t localId = static_cast<int32_t>(client->GetLocalPlayer()->GetID());
                    // Must come before the change of screen: leaving closes the dialog, so the
                    // tick can return only from an answer stored outside it. A timeout is not
                    // reported here; it can show later as a lost tick.
                    appprocess::TickUntil(
                        application,
                        [&] {
                            for (const auto& queued : screen->GetQueuedInvitations())
                                if (queued->m_Invitation.m_Id == id)
                                    if (const AllianceResponse* own =
                                            queued->m_Invitation.FindResponse(localId))
                                        return own->m_Response == AllianceResponse::ALRESPONSE_QUITIF;
                            return false;
                        },
                        kStepSeconds);
                    // The chat line: typed into the dialog's input, sent by Enter.
                    qvtest::ClickPanel(application, vote->GetChatInput());
                    qvtest::TypeText(application, kChatText);
                    qvtest::PressKey(application, KEY_RETURN);
                    // Read right after Enter, with no frame in between: an emptied input stands
                    // for a sent line. Its arrival is checked separately by the host.
                    chatted = vote->GetChatInput().GetText().empty() ? 1 : 0;
                    screen->SwitchMode(StarMapScreen::MODE_DESIGN);
                    // The old dialog has to be gone before returning, or the next wait could find
                    // it again and the tick would prove nothing. From here vote is stale until
                    // that wait assigns it anew.
                    appprocess::TickUntil(
                        application, [&] { return screen->GetDialogRecords().empty(); }, kStepSeconds);
                    screen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
                    if (appprocess::TickUntil(
                            application,
                            [&] {
                                return (vote = dynamic_cast<AllianceResponsesDialog*>(TopDialog())) !=
                                       nullptr;
                            },
                            kStepSeconds))
                        kept = vote->GetChoice(AllianceResponse::ALRESPONSE_QUITIF).IsChecked() ? 1 : 0;
                }
                line = "ally " + std::to_string(voted) + " " + std::to_string(kept) + " " +
                       std::to_string(chatted);
            }
        }
        // Written after failed steps too, then holding "none", because the host waits for both
        // files to exist before it compares them.
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%s\n", line.c_str());
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        // Stays in the game, still running frames, until the host writes its byte, so that no
        // player leaves while the host is checking. The byte itself is not read; a readable pipe
        // is enough.
        appprocess::TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 120.0);
        application.Shutdown();
    }
    return result;
}

// Takes the first match in player order. With players A (local), C and B, a null besides gives C,
// and passing C then gives B; null when no such player is left.
StrategyPlayer* OtherHuman(StrategyClient& client, const StrategyPlayer* besides)
{
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (StrategyPlayer* player = client.GetPlayer(i);
            player && player != client.GetLocalPlayer() && player != besides && !player->IsNPC())
            return player;
    return nullptr;
}

// Gives an empty string for a file that is missing or empty, and drops line ends so the text
// compares directly.
std::string ReadLine(const fs::path& path)
{
    std::string text;
    if (FILE* file = fopen(path.c_str(), "r")) {
        char buffer[256] = {};
        if (fgets(buffer, sizeof(buffer), file))
            text = buffer;
        fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace alliancevotenetwork

TEST(AllianceVoteNetworkTest, JoiningProcessOfTheVote)
{
    const char* role = getenv(alliancevotenetwork::kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as a joining process of the vote";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    // The fields are split at white space, so neither path may contain any. The width of 4095
    // leaves room for the terminating zero in each buffer.
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = alliancevotenetwork::RunJoining(controlFd, dir, result);
    // _exit skips the test framework's own ending, so the host receives RunJoining's code
    // unchanged. It does not flush stdio either, hence the flush first.
    fflush(nullptr);
    _exit(code);
}

TEST(AllianceVoteNetworkTest, AnAllyVotesOnTheInvitationAndItsChatReachesTheInviter)
{
    namespace av = alliancevotenetwork;
    qvtest::ScopedTempDir dir;
    int firstFd = -1;
    int secondFd = -1;
    // Both children start before the host has an application of its own; they wait on their pipes
    // until the port is known.
    const pid_t first = appprocess::StartJoiningTest(
        av::kEnvironment, (dir.Path() / "first").string() + " " + (dir.Path() / "first.txt").string(),
        "AllianceVoteNetworkTest.JoiningProcessOfTheVote", firstFd);
    ASSERT_GE(first, 0);
    const pid_t second = appprocess::StartJoiningTest(
        av::kEnvironment, (dir.Path() / "second").string() + " " + (dir.Path() / "second.txt").string(),
        "AllianceVoteNetworkTest.JoiningProcessOfTheVote", secondFd);
    ASSERT_GE(second, 0);
    // A write to a child that has already quit then fails its EXPECT instead of killing the host.
    // Set after both children start, because an ignored signal would stay ignored across exec.
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path hostDir = dir.Path() / "hosting";
    std::filesystem::create_directories(hostDir);
    std::filesystem::current_path(hostDir);
    // Naming HostPort keeps WriteSettings from adding its own line, so the section becomes
    // "CombatHostPort=-1" followed by "HostPort=-1". The port actually taken is asked for after
    // hosting.
    appprocess::WriteSettings("HostPort=-1\n");
    // -1 means not collected yet; a normal exit with code 0 gives 0.
    int firstStatus = -1;
    int secondStatus = -1;
    {
        Application application;
        if (appprocess::StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(3, 40);
            setup.m_bFlag = true;
            setup.m_Text = av::kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            // The count includes the host's own client, so 1 here is the host alone and 3 below is
            // the host with both children.
            const bool hosted =
                server && appprocess::TickUntil(
                              application, [&] { return appprocess::Joined(*server, 1); }, av::kStepSeconds);
            EXPECT_TRUE(hosted);
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(firstFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            EXPECT_EQ(write(secondFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined =
                hosted && appprocess::TickUntil(
                              application, [&] { return appprocess::Joined(*server, 3); }, av::kStepSeconds);
            EXPECT_TRUE(joined) << "both joining processes reach the lobby";
            if (joined && appprocess::TickUntil(
                              application, [&] { return application.IsStrategyServerReadyToLaunch(); },
                              av::kStepSeconds)) {
                application.LaunchStrategyGame();
                StrategyClient* client = nullptr;
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        client = av::GameOf(application);
                        return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                    },
                    av::kStepSeconds));
                StarMapScreen* screen = StarMapScreen::GetCurrent();
                ASSERT_NE(screen, nullptr);
                StrategyPlayer* local = client->GetLocalPlayer();
                StrategyPlayer* ally = av::OtherHuman(*client, nullptr);
                StrategyPlayer* invited = av::OtherHuman(*client, ally);
                ASSERT_TRUE(ally && invited);
                local->MarkDiscovered(ally);
                local->MarkDiscovered(invited);

                // The alliance with the first: its Accept comes back as a notice.
                EXPECT_TRUE(client->SendAllianceInvite(ally, AllianceInvitation::ALINVITE_ALLIANCE));
                AllianceNoticeDialog* notice = nullptr;
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] { return (notice = dynamic_cast<AllianceNoticeDialog*>(av::TopDialog())); },
                    av::kStepSeconds));
                // EXPECT does not stop the test, so the pointer may still be null here. The notice
                // is then dismissed, as TopDialog sees just the uppermost dialog and the vote is
                // looked for there next.
                if (notice) {
                    EXPECT_EQ(notice->GetCode(), Alliances::ALNOTICE_ALLIANCE_ACCEPTED);
                    av::Settle(application);
                    qvtest::ClickPanel(application, notice->GetOkButton());
                }

                // Then the second is invited to join: the inviter votes with its ally.
                EXPECT_TRUE(client->SendAllianceInvite(invited, AllianceInvitation::ALINVITE_ALLIANCE));
                AllianceResponsesDialog* vote = nullptr;
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        return (vote = dynamic_cast<AllianceResponsesDialog*>(av::TopDialog())) != nullptr;
                    },
                    av::kStepSeconds))
                    << "the inviter's side votes together";
                if (vote) {
                    // The host words the line for its reader (players who cannot
                    // talk read it translated), so the speaker is what is known.
                    const std::string expected = ally->m_Name + ": ";
                    EXPECT_TRUE(appprocess::TickUntil(
                        application,
                        [&] {
                            auto* open = dynamic_cast<AllianceResponsesDialog*>(av::TopDialog());
                            if (!open)
                                return false;
                            // rfind from position 0 is a test for a prefix: for an ally named C, a
                            // line beginning "C: " matches whatever words follow.
                            for (const auto& line : open->GetChatLog().GetView().GetLines())
                                if (line.m_Text.rfind(expected, 0) == 0)
                                    return true;
                            return false;
                        },
                        av::kStepSeconds))
                        << "the ally's chat line reaches the inviter's dialog";
                    EXPECT_EQ(vote->GetTitleBox().GetText(),
                              FormatToString(av::Label("ALLIANCEDLG_TITLE_ALLOW_PLAYER_INVITED").c_str(),
                                             invited->m_Name.c_str()));
                }
                const auto firstResult = dir.Path() / "first.txt";
                const auto secondResult = dir.Path() / "second.txt";
                EXPECT_TRUE(appprocess::TickUntil(
                    application,
                    [&] {
                        return std::filesystem::exists(firstResult) && std::filesystem::exists(secondResult);
                    },
                    av::kStepSeconds));
                // A result file exists from the moment it is opened, slightly before its line is
                // written; this half second lets the text arrive.
                appprocess::TickUntil(
                    application, [] { return false; }, 0.5);
                std::string lines[2] = {av::ReadLine(firstResult), av::ReadLine(secondResult)};
                // Either process may have become the ally, so its line is moved to the front:
                // "invitee 1", "ally 1 1 1" is swapped. If neither is an ally's line, the
                // comparisons fail in either order.
                if (lines[0].rfind("ally", 0) != 0)
                    std::swap(lines[0], lines[1]);
                EXPECT_EQ(lines[0], "ally 1 1 1") << "voted Quit-if, kept after returning, chat sent";
                EXPECT_EQ(lines[1], "invitee 1") << "asked alone to join the inviter's alliance";
            }
            // Sent also when joining or launching failed, so children still waiting on the pipe
            // are released.
            const char done = 'd';
            EXPECT_EQ(write(firstFd, &done, 1), 1);
            EXPECT_EQ(write(secondFd, &done, 1), 1);
            // The host keeps running frames while the children leave. waitpid gives 0 for a child
            // still running, which puts the status back to -1; a collected child is not waited for
            // again.
            appprocess::TickUntil(
                application,
                [&] {
                    if (firstStatus == -1 && waitpid(first, &firstStatus, WNOHANG) != first)
                        firstStatus = -1;
                    if (secondStatus == -1 && waitpid(second, &secondStatus, WNOHANG) != second)
                        secondStatus = -1;
                    return firstStatus != -1 && secondStatus != -1;
                },
                30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    // Closes the pipes and passes through a status already collected; a child still running gets
    // ten seconds and is then killed.
    firstStatus = appprocess::EndJoiningProcess(first, firstFd, firstStatus);
    secondStatus = appprocess::EndJoiningProcess(second, secondFd, secondStatus);
    signal(SIGPIPE, previousSigpipe);
    for (const int status : {firstStatus, secondStatus}) {
        // Fails for a child ended by a signal, be it its own alarm or the kill after the ten
        // seconds; such a child has no exit code to compare.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the joining process's step that failed";
    }
}
