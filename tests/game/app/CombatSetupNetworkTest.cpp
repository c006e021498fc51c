// The combat setup of a networked game over ENet: two processes of the game
// on 127.0.0.1. Both machines queue a monitor at the joining player's home
// (as the kind's script does on every machine of a lockstep game) and end
// the turn; the host asks, the joining machine's own combat setup dialog
// opens as the main screen's mode 9 and lists the encounter, its player picks
// an action on the card and presses Done with the mouse, and the host takes
// that player's answers as places of its own. The picked settlement without
// a fight ends the encounter phase on the host with no battle hosted (the
// default answer, a fight, has the host ask the joining player to host one).
#include "AppDriving.h"
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "LoggedCall.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "game/app/Application.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/panels/CombatSetupCard.h"
#include "game/ui/panels/CombatSetupDialog.h"
#include "game/ui/panels/EncounterList.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace combatsetupnetwork {

namespace fs = std::filesystem;
using appprocess::StartApplication;
using appprocess::TickUntil;

constexpr const char* kEnvironment = "QV_APP_COMBATSETUP_JOIN";
constexpr const char* kPassword = "setup";
constexpr double kStepSeconds = 60.0;

StrategyClient* GameOf(Application& application)
{
    return dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
}

// The first human player of the game other than the local one.
StrategyPlayer* OtherPlayer(StrategyServer& game, int32_t localId)
{
    for (int32_t i = 0; i < game.GetPlayerCount(); ++i)
        if (StrategyPlayer* player = game.GetPlayerAt(i);
            player && static_cast<int32_t>(player->GetID()) != localId && !player->IsNPC())
            return player;
    return nullptr;
}

// A monitor meets the player at its home this turn.
bool QueueMonitorAt(StrategyServer* game, StrategyPlayer* player)
{
    auto* home = player ? dynamic_cast<StarSystem*>(player->m_pHomeSystem) : nullptr;
    return game && home && game->QueueScriptedEncounter(home, ENCOUNTER_MONITOR);
}

// The command-fleet dialog of the shown encounter: the ships the player
// brings are listed, Cancel leaves the answer alone, the fleet's group and
// OK record it. 1 when all holds, else the step that failed.
int ChooseCommandFleet(Application& application, CombatSetupDialog& dialog, StrategyClient& client)
{
    const TurnEncounter* encounter = dialog.GetCard().GetEncounter();
    int32_t index = -1;
    for (size_t i = 0; encounter && i < encounter->m_Participants.size(); ++i)
        if (const StrategyPlayer* player = encounter->m_Participants[i].m_pPlayer;
            player && player->GetID() == client.GetPlayerId())
            index = static_cast<int32_t>(i);
    if (index < 0 || encounter->m_Participants[index].m_Fleets.empty())
        return 3;
    const uint32_t fleetId = encounter->m_Participants[index].m_Fleets.front()->GetID();
    auto answer = [&] {
        const CombatParticipantList::Entry* entry = dialog.GetChoices().Find(encounter->m_ID, index);
        return entry ? entry->m_Value : 0;
    };
    const int32_t before = answer();
    // The player's badge on the card opens it.
    if (!dialog.OpenCommandFleetDialog() || !dialog.GetCommandFleetDialog())
        return 2;
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    std::vector<uint32_t> listed;
    dialog.GetCommandFleetDialog()->GetFleetList().GetFleetIds(listed);
    if (std::find(listed.begin(), listed.end(), fleetId) == listed.end())
        return 2;
    qvtest::ClickPanel(application, dialog.GetCommandFleetDialog()->GetCancelButton());
    application.RunFrame();
    if (dialog.GetCommandFleetDialog() || answer() != before)
        return 4;
    dialog.OpenCommandFleetDialog();
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    CommandFleetDialog* fleets = dialog.GetCommandFleetDialog();
    FleetShipEntry* entry = fleets ? fleets->GetFleetList().EntryOfFleet(fleetId) : nullptr;
    if (!entry)
        return 2;
    const Rect& header = entry->m_HeaderRect;
    qvtest::ClickAt(application, header.x + header.width / 2, header.y + header.height / 2);
    application.RunFrame();
    qvtest::ClickPanel(application, fleets->GetOkButton());
    application.RunFrame();
    return !dialog.GetCommandFleetDialog() && answer() == static_cast<int32_t>(fleetId) ? 1 : 5;
}

// The joining machine: its player meets the monitor, sees the dialog and
// presses Done. Writes whether the dialog opened in mode 9 and was sent.
int RunJoining(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    alarm(240);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    appprocess::WriteSettings();
    int result = 0;
    int opened = 0, sent = 0, closed = 0, rows = 0, picked = -1, command = 0;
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
        if (result == 0 && !TickUntil(
                               application,
                               [&] {
                                   client = GameOf(application);
                                   return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                               },
                               kStepSeconds))
            result = 14;
        StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
        if (result == 0 &&
            !QueueMonitorAt(game, game ? game->FindPlayerById(client->GetPlayerId()) : nullptr))
            result = 15;
        if (result == 0)
            client->EndTurn(true);
        StarMapScreen* screen = nullptr;
        CombatSetupDialog* dialog = nullptr;
        if (result == 0 &&
            TickUntil(
                application,
                [&] {
                    screen = StarMapScreen::GetCurrent();
                    CombatSetupFrame* frame = screen ? screen->GetCombatSetupFrame() : nullptr;
                    dialog = frame ? dynamic_cast<CombatSetupDialog*>(frame->GetCombatSetup()) : nullptr;
                    return screen && screen->GetMode() == StarMapScreen::MODE_COMBAT_SETUP && dialog;
                },
                kStepSeconds))
            opened = 1;
        if (opened) {
            // Drawn frames lay the dialog out where the player sees it.
            for (int i = 0; i < 3; ++i)
                application.RunFrame();
            // The list shows the monitor; the player selects its row, settles
            // it without a fight with the card's button, then presses Done.
            rows = dialog->GetEncounterList().GetItemCount();
            if (rows > 0 && dialog->GetEncounterList().GetRow(0))
                qvtest::ClickPanel(application, *dialog->GetEncounterList().GetRow(0));
            for (int i = 0; i < 3; ++i)
                application.RunFrame();
            command = ChooseCommandFleet(application, *dialog, *client);
            qvtest::ClickPanel(application, dialog->GetCard().GetActionButton(ENCACTION_AUTOPEACE));
            if (rows > 0)
                picked = dialog->GetEncounterList().GetRow(0)->GetChooser().GetAction();
            qvtest::ClickPanel(application, dialog->GetDoneButton());
            // The main screen may close the dialog within the click: look it up again.
            {
                StarMapScreen* now = StarMapScreen::GetCurrent();
                CombatSetupFrame* frame = now ? now->GetCombatSetupFrame() : nullptr;
                auto* still = frame ? dynamic_cast<CombatSetupDialog*>(frame->GetCombatSetup()) : nullptr;
                sent = !still || still->IsSent() ? 1 : 0;
                dialog = nullptr;
            }
            closed = TickUntil(
                         application,
                         [&] {
                             StarMapScreen* now = StarMapScreen::GetCurrent();
                             return now && !now->GetCombatSetupFrame();
                         },
                         kStepSeconds)
                         ? 1
                         : 0;
        }
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 120.0);
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %d %d %d %d %d\n", opened, sent, closed, rows, picked, command);
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        application.Shutdown();
    }
    return result;
}

TEST(CombatSetupNetworkTest, JoiningProcessOfTheEncounterGame)
{
    const char* role = getenv(kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the encounter game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = RunJoining(controlFd, dir, result);
    fflush(nullptr);
    _exit(code);
}

TEST(CombatSetupNetworkTest, TheJoiningPlayersDialogOpensAndItsDoneReachesTheHost)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const fs::path resultPath = dir.Path() / "joining.txt";
    const pid_t pid = appprocess::StartJoiningTest(
        kEnvironment, (dir.Path() / "joining").string() + " " + resultPath.string(),
        "CombatSetupNetworkTest.JoiningProcessOfTheEncounterGame", controlFd);
    ASSERT_GE(pid, 0);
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
            // Only these species start with a fleet, which the command-fleet
            // dialog lists.
            setup.m_Game.m_Settings.m_SpeciesMask = (1u << SPECIES_REZID) | (1u << SPECIES_VARU);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            const bool hosted =
                server && TickUntil(
                              application, [&] { return appprocess::Joined(*server, 1); }, kStepSeconds);
            EXPECT_TRUE(hosted);
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined =
                hosted && TickUntil(
                              application, [&] { return appprocess::Joined(*server, 2); }, kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined &&
                TickUntil(
                    application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds)) {
                application.LaunchStrategyGame();
                StrategyClient* client = nullptr;
                EXPECT_TRUE(TickUntil(
                    application,
                    [&] {
                        client = GameOf(application);
                        return StarMapScreen::GetCurrent() && client && !client->AreOrdersClosed();
                    },
                    kStepSeconds));
                StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
                StrategyPlayer* joining =
                    client && game ? OtherPlayer(*game, client->GetPlayerId()) : nullptr;
                ASSERT_NE(joining, nullptr);
                const std::string joiningName = joining->m_Name;
                EXPECT_TRUE(QueueMonitorAt(game, joining));
                // The answers come while the host waits for the encounter
                // query; the turn's end is not awaited.
                const std::string log = qvtest::Logged([&] {
                    client->EndTurn(true);
                    TickUntil(
                        application, [] { return false; }, 20.0);
                });
                EXPECT_EQ(log.find("name no place"), std::string::npos) << log;
                EXPECT_EQ(log.find("outside the encounter phase"), std::string::npos) << log;
                EXPECT_NE(log.find("Received encounter query results from " + joiningName), std::string::npos)
                    << log;
                // Settled as picked: the phase ends and no battle is hosted.
                EXPECT_NE(log.find("All combat complete"), std::string::npos) << log;
                EXPECT_EQ(log.find("to host encounter"), std::string::npos) << log;
            }
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            EXPECT_TRUE(TickUntil(
                application, [&] { return fs::exists(resultPath); }, 60.0));
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    int opened = -1, sent = -1, closed = -1, rows = -1, picked = -1, command = -1;
    if (FILE* file = fopen(resultPath.c_str(), "r")) {
        EXPECT_EQ(fscanf(file, "%d %d %d %d %d %d", &opened, &sent, &closed, &rows, &picked, &command), 6);
        fclose(file);
    }
    EXPECT_EQ(opened, 1) << "the joining machine's combat setup dialog opened in mode 9";
    EXPECT_EQ(rows, 1) << "the list shows the player's encounter with the monitor";
    EXPECT_EQ(sent, 1) << "its Done sent the answers";
    EXPECT_EQ(closed, 1) << "the main screen closed the dialog after Done";
    EXPECT_EQ(picked, ENCACTION_AUTOPEACE) << "the card's button set the encounter's action";
    EXPECT_EQ(command, 1) << "the command-fleet dialog's step that failed (2: no fleet listed, 3: no own "
                             "participant, 4: Cancel changed the answer, 5: OK did not record the fleet)";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the joining process's step that failed";
}

} // namespace combatsetupnetwork
