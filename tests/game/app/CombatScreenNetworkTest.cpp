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

#include "AppProcessRig.h"
#include "IntroSkip.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

constexpr const char* kJoinEnvironment = "QV_COMBAT_SCREEN_JOIN";

// The report as a file beside the joining machine's folder, whole or not at all.
bool WriteReport(const std::string& path, const Report& report)
{
    const std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(&report, sizeof(report), 1, file) == 1;
    return fclose(file) == 0 && written && rename(temporary.c_str(), path.c_str()) == 0;
}

bool ReadReport(const std::string& path, Report& out)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const bool read = fread(&out, sizeof(out), 1, file) == 1;
    fclose(file);
    return read;
}

// The joining machine, a process of its own started from this program: its
// own folder and application; it joins at the port the host's pipe gives
// and, once told the host's three ships, waits for their orders and reports.
int RunJoiner(int fromHost, const std::string& folder, const std::string& reportPath)
{
    alarm(300);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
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
        // Two sync checks past the orders (one every 30 frames), compared on
        // the host, and time for a mismatch's word to come back.
        auto* client = dynamic_cast<CombatNetworkClient*>(application.GetCombatClient());
        const int32_t ordered = client ? client->GetFramesExecuted() : 0;
        // A drawn sanitized battle on a busy machine runs a few frames a second.
        if (result == 0 &&
            !RunUntil(
                application, [&] { return client && client->GetFramesExecuted() >= ordered + 70; },
                4 * kStepSeconds))
            result = 16;
        RunUntil(
            application, [] { return false; }, 1.0);
        report.m_StandingOff = standingOff();
        report.m_bScreenRoot = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot()) != nullptr;
        report.m_Executed = ExecutedOrders(application);
        report.m_SyncErrorFrame = SyncErrorFrame(application);
        if (client)
            report.m_Frames = client->GetFramesExecuted();
        if (!WriteReport(reportPath, report))
            result = result ? result : 17;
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

TEST(CombatScreenNetworkTest, JoiningProcess)
{
    const char* role = getenv(kJoinEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining machine of the networked battle";
    int fromHost = -1;
    char folder[4096] = {};
    char reportPath[4096] = {};
    if (sscanf(role, "%d %4095s %4095s", &fromHost, folder, reportPath) != 3)
        _exit(9);
    const int code = RunJoiner(fromHost, folder, reportPath);
    fflush(nullptr);
    _exit(code);
}

TEST(CombatScreenNetworkTest, OrdersGivenOnOneMachinesScreenReachBothAsOneCommandEachAndTheSyncChecksAgree)
{
    qvtest::ScopedTempDir dir;
    const std::string reportPath = (dir.Path() / "joiner.report").string();
    int toJoiner = -1;
    const pid_t joiner =
        appprocess::StartJoiningTest(kJoinEnvironment, (dir.Path() / "joiner").string() + " " + reportPath,
                                     "CombatScreenNetworkTest.JoiningProcess", toJoiner);
    ASSERT_GT(joiner, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    int status = -1;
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
        EXPECT_EQ(write(toJoiner, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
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
            EXPECT_EQ(write(toJoiner, ids, sizeof(ids)), static_cast<ssize_t>(sizeof(ids)));
            Report report;
            EXPECT_TRUE(RunUntil(
                application, [&] { return ReadReport(reportPath, report); }, 5 * kStepSeconds));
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
            EXPECT_GE(report.m_Frames, 70);
            EXPECT_EQ(report.m_SyncErrorFrame, -1);
            RunUntil(
                application, [] { return false; }, 0.5);
            EXPECT_EQ(SyncErrorFrame(application), -1);
        }
        const char done = 'd';
        EXPECT_EQ(write(toJoiner, &done, 1), 1);
        EXPECT_TRUE(RunUntil(
            application, [&] { return waitpid(joiner, &status, WNOHANG) == joiner; }, kStepSeconds));
        application.Shutdown();
    }
    FileSystem::Shutdown();
    status = appprocess::EndJoiningProcess(joiner, toJoiner, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    signal(SIGPIPE, previousSigpipe);
}
