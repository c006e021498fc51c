// A skirmish between two machines, each a whole application in a process of
// its own, over ENet on 127.0.0.1: the host's application hosts the battle
// and launches it from its lobby; the other joins it by the host's address
// from its main menu. On both the battle's combat screen becomes the active
// root. The host's player gives three orders to three of its ships through
// the application's event entry and the selection's orders (F4 stands off, a
// right click moves, an attack on an enemy ship); each reaches both machines
// as one lockstep command, and the sync checks find no difference.
// QV_TEST_SHOTS=<folder> keeps a picture of the host's tactical view there.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/net/StringTriple.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

#include "../combat/session/ForkedMachine.h"
#include "IntroSkip.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace screennetwork {

constexpr const char* kSkirmish = "CombatMissions/Skirmish/OpenSpace.combat";
constexpr double kStepSeconds = 30.0;

bool Readable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}

// Frames of the application, each followed by a short sleep, until done or
// the time is up.
bool RunUntil(Application& application, const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Press(Application& application, int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

void RightClick(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_RIGHT, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

// Settings in the current folder, read as the application is made: the
// battle's port is any free one.
void WriteSettings()
{
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini",
                      "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                          "\n[Network]\nHostPort=-1\nCombatHostPort=-1\nConnectionTimeout=10000\n");
}

// The application started as the program starts it, past its intro, with a
// profile for its key bindings.
bool StartApplication(Application& application)
{
    StartupInfo info;
    info.m_ShowCommand = 0;
    if (!application.Startup(info) || !qvtest::RunIntroToItsEnd(application))
        return false;
    std::filesystem::create_directories("Profiles");
    return CreateProfileFile("Profiles/Profile_Tester.ini", "Tester") &&
           SwitchProfile("Profiles/Profile_Tester.ini");
}

// The three orders' command types.
const char* OrderType(int i)
{
    const NetMessageType* types[3] = {&CombatCommandShipSetStance::s_Type,
                                      &CombatCommandShipSetWaypoint::s_Type,
                                      &CombatCommandShipAttack::s_Type};
    return types[i]->m_pName;
}

// The orders each machine executed, by OrderType.
struct Executed {
    int32_t m_Counts[3] = {-1, -1, -1};
};

Executed ExecutedOrders(Application& application)
{
    Executed executed;
    if (auto* client = dynamic_cast<CombatNetworkClient*>(application.GetCombatClient()))
        for (int i = 0; i < 3; ++i)
            executed.m_Counts[i] = client->GetExecutedCount(OrderType(i));
    return executed;
}

bool EachExecutedOnce(const Executed& executed)
{
    return executed.m_Counts[0] == 1 && executed.m_Counts[1] == 1 && executed.m_Counts[2] == 1;
}

int32_t SyncErrorFrame(Application& application)
{
    auto* client = dynamic_cast<CombatNetworkClient*>(application.GetCombatClient());
    return client ? client->GetSyncErrorFrame() : -2;
}

// What the joining machine saw once the host's orders had arrived.
struct Report {
    int32_t m_bJoined = 0;
    int32_t m_bScreenRoot = 0;
    int32_t m_StandingOff = 0; // of the host's three ships
    Executed m_Executed;
    int32_t m_SyncErrorFrame = -2;
    int32_t m_Frames = 0;
};

// The joining machine: its own folder and application; it joins at the
// port it is given and, once told the host's three ships, waits for their
// orders and reports.
int RunJoiner(int fromHost, int toHost)
{
    alarm(300);
    std::filesystem::create_directories("joiner");
    std::filesystem::current_path("joiner");
    Report report;
    int result = 0;
    {
        WriteSettings();
        Application application;
        if (!StartApplication(application))
            return 10;
        uint16_t port = 0;
        if (!RunUntil(
                application, [&] { return Readable(fromHost); }, kStepSeconds) ||
            read(fromHost, &port, sizeof(port)) != sizeof(port))
            result = 11;
        // From the main menu, on no network yet: the join connects first.
        report.m_bJoined = result == 0 && application.JoinCombatGame(StringTriple("127.0.0.1", port), "");
        if (result == 0 && !report.m_bJoined)
            result = 12;
        uint32_t ships[3] = {};
        if (result == 0 && !RunUntil(
                               application, [&] { return Readable(fromHost); }, 4 * kStepSeconds))
            result = 13;
        if (result == 0 && read(fromHost, ships, sizeof(ships)) != sizeof(ships))
            result = 14;
        auto standingOff = [&] {
            GameCombatSim* battle = GameCombatSim::GetInstance();
            int32_t count = 0;
            for (uint32_t id : ships) {
                auto* ship = battle ? dynamic_cast<ShipBase*>(battle->FindActor(id)) : nullptr;
                count += ship && ship->GetStance() == 2 ? 1 : 0;
            }
            return count;
        };
        if (result == 0 &&
            !RunUntil(
                application,
                [&] { return standingOff() == 3 && EachExecutedOnce(ExecutedOrders(application)); },
                kStepSeconds))
            result = 15;
        // A few more frames for the last sync checks.
        RunUntil(
            application, [] { return false; }, 0.5);
        report.m_StandingOff = standingOff();
        report.m_bScreenRoot = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot()) != nullptr;
        report.m_Executed = ExecutedOrders(application);
        report.m_SyncErrorFrame = SyncErrorFrame(application);
        if (auto* client = dynamic_cast<CombatNetworkClient*>(application.GetCombatClient()))
            report.m_Frames = client->GetFramesExecuted();
        if (write(toHost, &report, sizeof(report)) != sizeof(report))
            result = result ? result : 16;
        // Until the host is done.
        RunUntil(
            application, [&] { return Readable(fromHost); }, kStepSeconds);
        application.Shutdown();
    }
    FileSystem::Shutdown();
    return result;
}

} // namespace screennetwork

using namespace screennetwork;

TEST(CombatScreenNetworkTest, OrdersGivenOnOneMachinesScreenReachBothAsOneCommandEachAndTheSyncChecksAgree)
{
    qvtest::ScopedTempDir dir;
    // Forked before either application starts its threads.
    battletest::ForkedMachine joiner = battletest::StartForkedMachine(RunJoiner);
    ASSERT_GT(joiner.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    {
        WriteSettings();
        Application application;
        ASSERT_TRUE(StartApplication(application));
        // No ASSERT from here on: the application must shut down.
        CombatLaunchRequest request;
        request.m_Flags = 0x01 | 0x08; // a skirmish, sync checked
        request.m_Text = kSkirmish;
        EXPECT_TRUE(application.HostCombatGame(SyncServer::MODE_NETWORK, request, 0.1f));
        const uint16_t port = Network::GetService().GetHostPort();
        EXPECT_NE(port, 0);
        EXPECT_EQ(write(joiner.m_ToChild, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
        auto* lobby = dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot());
        EXPECT_NE(lobby, nullptr);
        if (lobby) {
            EXPECT_TRUE(RunUntil(
                application, [&] { return lobby->GetPlayers().size() == 2; }, kStepSeconds))
                << "the other machine joined the lobby";
            EXPECT_TRUE(RunUntil(
                application, [&] { return lobby->GetLaunchButton().IsEnabled(); }, kStepSeconds));
            lobby->OnControl(&lobby->GetLaunchButton(), 0);
        }
        CombatScreen* screen = nullptr;
        EXPECT_TRUE(RunUntil(
            application,
            [&] {
                screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
                return screen && screen->GetViewIndex() == CombatView::VIEW_TACTICAL;
            },
            2 * kStepSeconds));
        GameCombatSim* battle = GameCombatSim::GetInstance();
        // The host's three ships, once on the field.
        std::vector<ShipBase*> own;
        ShipBase* enemy = nullptr;
        auto fielded = [&] {
            own.clear();
            enemy = nullptr;
            const int32_t local = battle->GetLocalPlayerIndex();
            for (ShipBase* ship : battle->GetFieldShips()) {
                if (!ship->GetArrivalFlag())
                    continue;
                if (ship->GetPlayerIndex() == local)
                    own.push_back(ship);
                else if (!enemy && battle->IsHostile(local, ship->GetPlayerIndex(), 0))
                    enemy = ship;
            }
            return own.size() == 3 && enemy;
        };
        EXPECT_TRUE(screen && battle && RunUntil(application, fielded, kStepSeconds));
        if (screen && battle && own.size() == 3 && enemy) {
            CombatSelection& selection = screen->GetSelection();
            selection.Clear();
            Actor* actors[3] = {own[0], own[1], own[2]};
            selection.Add(actors, 3);
            EXPECT_EQ(selection.GetCount(), 3);

            // F4 stands off; the stance row marks it once accepted.
            Press(application, KEY_F1 + 3);
            EXPECT_TRUE(screen->GetSelectionStances().GetButton(2).IsChecked());
            EXPECT_TRUE(RunUntil(
                application,
                [&] {
                    return own[0]->GetStance() == 2 && own[1]->GetStance() == 2 && own[2]->GetStance() == 2;
                },
                kStepSeconds));
            // A right click on the battle plane moves the three in formation.
            const Rect& rect = screen->GetRect();
            RightClick(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
            EXPECT_TRUE(RunUntil(
                application, [&] { return ExecutedOrders(application).m_Counts[1] == 1; }, kStepSeconds));
            // The attack on the enemy, as the enemy's pick gives it.
            EXPECT_TRUE(selection.AttackEntity(enemy, nullptr, nullptr, 0, true));
            EXPECT_TRUE(RunUntil(
                application, [&] { return ExecutedOrders(application).m_Counts[2] == 1; }, kStepSeconds));
            for (ShipBase* ship : own)
                EXPECT_EQ(ship->GetStance(), 2);

            const uint32_t ids[3] = {own[0]->GetID(), own[1]->GetID(), own[2]->GetID()};
            EXPECT_EQ(write(joiner.m_ToChild, ids, sizeof(ids)), static_cast<ssize_t>(sizeof(ids)));
            Report report;
            EXPECT_TRUE(RunUntil(
                application, [&] { return Readable(joiner.m_FromChild); }, 2 * kStepSeconds));
            EXPECT_EQ(read(joiner.m_FromChild, &report, sizeof(report)),
                      static_cast<ssize_t>(sizeof(report)));
            if (const char* shots = std::getenv("QV_TEST_SHOTS")) {
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/network_battle.tga").c_str(),
                                                false);
            }
            EXPECT_EQ(report.m_bJoined, 1) << "the join by address from the main menu";
            EXPECT_EQ(report.m_bScreenRoot, 1) << "the joining machine's screen is its active root";
            EXPECT_EQ(report.m_StandingOff, 3) << "the stand-off order reached the other machine";
            const Executed here = ExecutedOrders(application);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(here.m_Counts[i], 1) << OrderType(i);
                EXPECT_EQ(report.m_Executed.m_Counts[i], 1) << OrderType(i) << " on the other machine";
            }
            EXPECT_GT(report.m_Frames, 0);
            EXPECT_EQ(report.m_SyncErrorFrame, -1);
            EXPECT_EQ(SyncErrorFrame(application), -1);
        }
        const char done = 'd';
        EXPECT_EQ(write(joiner.m_ToChild, &done, 1), 1);
        application.Shutdown();
    }
    FileSystem::Shutdown();
    const int status = battletest::EndForkedMachine(joiner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    signal(SIGPIPE, previousSigpipe);
}
