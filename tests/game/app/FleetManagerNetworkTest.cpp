// A fleet renamed in the fleet manager of a joining machine carries the new
// name on both machines, and the layouts the manager commits are the fleet's
// on both: two processes over ENet on 127.0.0.1. The joining person selects a
// fleet of its own at home, opens the fleet manager with its key, renames the
// fleet "Vanguard" through the rename button and its dialog, leaves with
// Escape (which commits the layouts) and ends the turn. The next turn both
// machines' copies of the fleet carry the name and the same layout.
// Only Rezid (gate ships) and Varu (a node bore) begin a game with a fleet;
// the host's set-up allows those two species alone, and the game is launched
// from the host's lobby once the joining person is ready, as people do.
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextInputDialog.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/setup/LobbyScreen.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fleetmannetwork {

namespace fs = std::filesystem;
using appprocess::Joined;
using appprocess::StartApplication;
using appprocess::TickUntil;
using appprocess::WriteSettings;

constexpr const char* kEnvironment = "QV_FLEETMAN_NETWORK_JOIN";
constexpr const char* kPassword = "secret";
constexpr double kStepSeconds = 30.0;

void ClickAt(Application& application, int32_t x, int32_t y, int32_t button = KEY_MOUSE_LEFT)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, button, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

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
    if (!screen || !client || !network || network->GetState() != StrategyNetworkClient::STATE_PLAYING ||
        client->AreOrdersClosed() || client->HasEndedTurn() || client->IsEndTurnPending() ||
        !screen->GetEndTurnButton()->IsEnabled() || screen->GetMode() != StarMapScreen::MODE_STAR_MAP)
        return false;
    Click(application, screen->GetEndTurnButton()->GetRect());
    return client->HasEndedTurn() || client->IsEndTurnPending();
}

// A fleet of the joining person that takes orders and stands at a star system.
StarFleet* OwnFleetAtHome(StrategyClient& client)
{
    StrategyPlayer* player = client.GetLocalPlayer();
    for (int32_t i = 0; player && i < client.GetFleetCount(); ++i) {
        auto* fleet = dynamic_cast<StarFleet*>(client.GetFleetAt(i));
        if (fleet && fleet->m_pOwner == player && !fleet->m_bPermanent && fleet->GetShipCount() > 0 &&
            dynamic_cast<StarSystem*>(fleet->GetLocation()))
            return fleet;
    }
    return nullptr;
}

// The layout as text: the placements (ship, x, y, squad), then the reserves.
std::string LayoutText(const FleetLayout& layout)
{
    std::string text;
    for (const FleetTemplatePosition& entry : layout.m_FormationPoints.m_Positions)
        text += "p" + std::to_string(entry.m_ShipId) + ":" + std::to_string(entry.m_X) + ":" +
                std::to_string(entry.m_Y) + ":" + std::to_string(entry.m_Squad);
    for (int32_t id : layout.m_ExtraShipIds)
        text += "r" + std::to_string(id);
    return text.empty() ? "-" : text;
}

// The joining person's part: an own fleet selected, the fleet manager's key,
// the rename, Escape, the end of the turn; the result file tells what the
// next turn shows ("<fleet> <named> <layout>").
int EditFleetAndReport(Application& application, const fs::path& resultPath)
{
    auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (!client || !screen ||
        !TickUntil(
            application, [&] { return !client->AreOrdersClosed() && OwnFleetAtHome(*client); }, 90.0)) {
        if (client) {
            StrategyPlayer* player = client->GetLocalPlayer();
            int32_t own = 0;
            for (int32_t i = 0; player && i < client->GetFleetCount(); ++i)
                if (auto* fleet = dynamic_cast<StarFleet*>(client->GetFleetAt(i));
                    fleet && fleet->m_pOwner == player)
                    ++own;
            printf("joining: turn %d, orders closed %d, player %p, species %d, fleets %d, own %d, state %d\n",
                   client->GetCurrentTurn(), client->AreOrdersClosed() ? 1 : 0, static_cast<void*>(player),
                   player ? player->GetSpeciesIndex() : -1, client->GetFleetCount(), own,
                   application.GetStrategyClient()
                       ? static_cast<int>(application.GetStrategyClient()->GetState())
                       : -1);
        }
        return 21;
    }
    StarFleet* fleet = OwnFleetAtHome(*client);
    const uint32_t fleetId = fleet->GetID();
    screen->SelectFleet(fleet);
    application.RunFrame();
    Command* command = application.GetCommandRegistry()->Find(16);
    if (!command || command->m_Key == 0)
        return 23;
    static uint32_t s_Modifiers = 0;
    s_Modifiers = command->m_Modifiers;
    SetModifierStateSource([] { return s_Modifiers; });
    PressKey(application, command->m_Key);
    SetModifierStateSource(nullptr);
    FleetManager* manager = screen->GetFleetManager();
    if (screen->GetMode() != StarMapScreen::MODE_FLEET_MANAGER || !manager ||
        manager->GetLocation() != fleet->GetLocation())
        return 24;
    for (int32_t i = 0; i < 3; ++i)
        application.RunFrame();
    // The rename: the fleet's group alone selected, the main button, the name, OK.
    FleetShipList& list = manager->GetFleetList();
    list.SelectAll(false);
    list.SetFleetRowsSelected(fleetId, true);
    Click(application, manager->GetScreenBar().GetMainButton()->GetRect());
    application.RunFrame();
    TextInputDialog* dialog = manager->GetRenameDialog();
    if (!dialog)
        return 25;
    dialog->SetText("");
    for (char c : std::string("Vanguard")) {
        InputEvent event;
        event.type = InputEventType::Character;
        event.character = CharacterEventData{static_cast<uint8_t>(c), 1};
        application.HandleEvent(event);
    }
    Click(application, dialog->GetOKButton().GetRect());
    if (!TickUntil(
            application, [&] { return manager->GetRenameDialog() == nullptr; }, 10.0))
        return 26;
    PressKey(application, KEY_ESCAPE);
    if (screen->GetMode() != StarMapScreen::MODE_STAR_MAP)
        return 29;
    const int32_t turn = client->GetCurrentTurn();
    if (!TickUntil(
            application, [&] { return ClickEndTurn(application); }, 60.0))
        return 30;
    if (!TickUntil(
            application, [&] { return client->GetCurrentTurn() > turn && !client->AreOrdersClosed(); }, 90.0))
        return 31;
    auto* after = dynamic_cast<StarFleet*>(client->GetNetworkIDMap()->Find(fleetId));
    if (!after)
        return 32;
    if (FILE* file = fopen(resultPath.c_str(), "w")) {
        fprintf(file, "%u %d %s\n", fleetId, after->m_Name == "Vanguard" ? 1 : 0,
                LayoutText(after->m_Layout).c_str());
        fclose(file);
    }
    return 0;
}

// The lobby on the screen, once it holds the host's slot list.
LobbyScreen* ActiveLobby(Application& application)
{
    LobbyScreen* lobby = LobbyScreen::GetCurrent();
    return lobby && application.GetActivePanelRoot() == lobby && lobby->GetSlots().FindLocalSlot() != -1
               ? lobby
               : nullptr;
}

// The joining person ticks Ready in the lobby (again each second until the
// host's answer shows it) and waits for the host to launch.
bool GetReadyInTheLobby(Application& application)
{
    int32_t frames = 0;
    return TickUntil(
        application,
        [&] {
            if (StarMapScreen::GetCurrent())
                return true;
            LobbyScreen* lobby = ActiveLobby(application);
            if (!lobby || lobby->GetReadyBox().IsHidden())
                return false;
            const PlayerSlotList& slots = lobby->GetSlots();
            if (slots.GetSlot(slots.FindLocalSlot())->GetState() != PlayerSlotInfo::STATE_NOT_READY)
                return true;
            if (frames++ % 50 == 0)
                qvtest::ClickPanel(application, lobby->GetReadyBox());
            return false;
        },
        60.0);
}

int RunJoiningProcess(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    alarm(300);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteSettings();
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        if (!appprocess::ReachMainMenu(application))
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
        if (result == 0 && !GetReadyInTheLobby(application))
            result = 16;
        if (result == 0 && !TickUntil(
                               application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0))
            result = 14;
        if (result == 0)
            result = EditFleetAndReport(application, resultPath);
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 90.0);
        application.Shutdown();
    }
    return result;
}

TEST(FleetManagerNetworkTest, JoiningProcessOfTheFleetGame)
{
    const char* role = getenv(kEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the fleet game";
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = RunJoiningProcess(controlFd, dir, result);
    fflush(nullptr);
    _exit(code);
}

TEST(FleetManagerNetworkTest, ANameAndALayoutEditedOnAJoiningMachineAreTheFleetsOnBothMachines)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const fs::path resultPath = dir.Path() / "joining.txt";
    const pid_t pid = appprocess::StartJoiningTest(
        kEnvironment, (dir.Path() / "joining").string() + " " + resultPath.string(),
        "FleetManagerNetworkTest.JoiningProcessOfTheFleetGame", controlFd);
    ASSERT_GE(pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    WriteSettings("HostPort=-1\n");
    int status = -1;
    {
        Application application;
        if (StartApplication(application)) {
            EXPECT_TRUE(appprocess::ReachMainMenu(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 60);
            setup.m_Game.m_Settings.m_SpeciesMask = (1u << SPECIES_REZID) | (1u << SPECIES_VARU);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            const bool hosted = server && TickUntil(
                                              application, [&] { return Joined(*server, 1); }, kStepSeconds);
            EXPECT_TRUE(hosted);
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined = hosted && TickUntil(
                                              application, [&] { return Joined(*server, 2); }, kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            // The host's Launch button takes the click once the joining person is ready.
            LobbyScreen* lobby = nullptr;
            const bool ready =
                joined && TickUntil(
                              application,
                              [&] {
                                  lobby = ActiveLobby(application);
                                  return lobby && lobby->CanLaunch() && lobby->GetLaunchButton().IsEnabled();
                              },
                              60.0);
            EXPECT_TRUE(ready) << "the joining person did not get ready in the lobby";
            if (ready) {
                qvtest::ClickPanel(application, lobby->GetLaunchButton());
                EXPECT_TRUE(TickUntil(
                    application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, kStepSeconds));
                // A lambda, so that a failed check still shuts both machines down.
                [&] {
                    StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
                    // The host's person ends each turn until the joining machine reports.
                    EXPECT_TRUE(TickUntil(
                        application, [&] { return fs::exists(resultPath); }, 180.0,
                        [&] { ClickEndTurn(application); }));
                    TickUntil(
                        application, [] { return false; }, 0.2);
                    unsigned fleetId = 0;
                    int named = 0;
                    char layout[4096] = {};
                    if (FILE* file = fopen(resultPath.c_str(), "r")) {
                        EXPECT_EQ(fscanf(file, "%u %d %4095s", &fleetId, &named, layout), 3);
                        fclose(file);
                    }
                    EXPECT_EQ(named, 1) << "the joining machine's fleet is named Vanguard";
                    // The host machine's game holds the same.
                    auto* hostFleet =
                        game ? dynamic_cast<StarFleet*>(game->GetNetworkIDMap()->Find(fleetId)) : nullptr;
                    ASSERT_NE(hostFleet, nullptr);
                    EXPECT_EQ(hostFleet->m_Name, "Vanguard");
                    EXPECT_EQ(LayoutText(hostFleet->m_Layout), std::string(layout));
                }();
                EXPECT_EQ(application.GetStrategyClient()->GetSyncErrorFrame(), -1);
            }
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    status = appprocess::EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace fleetmannetwork
