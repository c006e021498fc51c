// A battle of four players in lockstep over ENet on 127.0.0.1, one machine
// per process: the host (the battle server and its own client) in the
// test's process, one client in each of two child processes, the fourth
// player claimed by nobody and so given to the computer. Each process has
// its own network service and its own battle, built from the launch the
// server sends; sync checks run every frame. Midway the second child is
// killed: the others hear it is not responding, the server drops it once
// its connection times out, the computer takes its player over and the
// battle goes on. The first child also sends orders its player may not
// give (another player's fleet, another player's ships, a message that is no
// combat command): the host drops them and no machine runs them; its own
// fleet order and all stop run everywhere.
// Once the battle runs, its clocks run ten times as fast as real time.
#include "BattleTestSupport.h"
#include "ChildProcess.h"
#include "ForkedMachine.h"
#include "engine/net/NetworkService.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

constexpr int32_t kFrames = 3300;
constexpr int32_t kKillAtFrame = 1500;
constexpr double kStepSeconds = 20.0;
constexpr double kBattleSeconds = 120.0;
constexpr float kHeartbeat = 0.25f;
constexpr float kConnectionTimeout = 2.0f;

// Once a machine's battle runs, ten battle seconds pass in one real second;
// its launch is watched in real time, however slow the machine.
void UseFastClock()
{
    CombatNetClock::RunFaster(10);
}

// The application's part for the battle's client: the battle built from
// the launch it receives, kept until the links go.
class BattleLinks : public ICombatSessionLinks {
public:
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override
    {
        auto* params = dynamic_cast<CombatLaunchParams*>(&launch);
        m_pBattle = params ? GameCombatSim::Create(*params, localPlayer) : nullptr;
        if (!m_pBattle)
            return false;
        // Every machine fields the same ships before the first frame.
        for (int32_t player = 0; player < 3; ++player)
            battletest::FieldShip(*m_pBattle, player, 0);
        return true;
    }
    void RequestLeaveCombat() override { m_bLeave = true; }

    std::unique_ptr<GameCombatSim> m_pBattle;
    bool m_bLeave = false;
};

using qvtest::WaitUntil;

// What a child reports when its battle has run its frames.
struct ChildReport {
    int32_t m_Frames = 0;
    int32_t m_SyncErrorFrame = -1;
    int32_t m_NotRespondingLines = 0;
    int32_t m_Player2IsAI = 0;
    int32_t m_FleetStances[2] = {0, 0}; // players 0 and 1
    int32_t m_HeldShips[2] = {0, 0};    // ships of players 0 and 1 holding after an all stop
};

constexpr int32_t kOrdersSettledFrame = 300;

// How many fielded ships of the player hold where they are after an all stop.
int32_t HeldShips(GameCombatSim& battle, int32_t player)
{
    int32_t held = 0;
    for (ShipBase* ship : battle.GetFieldShips())
        held += ship->GetPlayerIndex() == player && ship->m_nav.IsTrackAllStop() ? 1 : 0;
    return held;
}

std::vector<int32_t> FieldShipIds(GameCombatSim& battle, int32_t player)
{
    std::vector<int32_t> ids;
    for (ShipBase* ship : battle.GetFieldShips())
        if (ship->GetPlayerIndex() == player)
            ids.push_back(static_cast<int32_t>(ship->GetID()));
    return ids;
}

// The first child's orders: three the host must drop, then its own two.
void SendOrders(CombatNetworkClient& client, GameCombatSim& battle)
{
    CombatCommandFleetSetStance theirs(0, 1);
    client.SendCommand(theirs);
    CombatCommandShipAllStop stop;
    stop.m_Ships = FieldShipIds(battle, 0);
    client.SendCommand(stop);
    CNMLaunchAck notACommand;
    client.SendCommand(notACommand);
    CombatCommandFleetSetStance mine(1, 5);
    client.SendCommand(mine);
    // After the fleet order, which would lift a hold.
    CombatCommandShipAllStop own;
    own.m_Ships = FieldShipIds(battle, 1);
    client.SendCommand(own);
}

// A child machine: waits for the host's port, joins, runs its battle to
// kFrames, reports, and keeps running until the host says it is done.
// 0, or the code of the step that failed.
int RunChild(int portFd, int reportFd, bool sendsOrders)
{
    alarm(200);
    battletest::RegisterCommandsOnce();
    uint16_t port = 0;
    if (!qvtest::ReadWithin(portFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    BattleLinks links;
    SetCombatSessionLinks(&links);
    LogCapture log(2);
    int result = 0;
    NetworkService machine;
    if (!battletest::ConnectToHost(machine, port, kHeartbeat, kConnectionTimeout, kStepSeconds))
        return 11;
    {
        CombatNetworkClient client(false);
        client.SetNetworkService(&machine);
        if (client.Start(SyncServer::MODE_NETWORK, StringTriple(), battletest::MakeConnectRequest()) != 0)
            return 14;
        auto step = [&] {
            machine.Pump();
            client.Update();
        };
        if (!WaitUntil([&] { return client.GetSim() != nullptr; }, step, kStepSeconds))
            result = 15;
        UseFastClock();
        client.SetTimeCompression(3);
        if (result == 0 && sendsOrders)
            SendOrders(client, *client.GetSim());
        ChildReport report;
        if (result == 0 && !WaitUntil([&] { return client.GetFramesExecuted() >= kOrdersSettledFrame; }, step,
                                      kBattleSeconds))
            result = 18;
        if (GameCombatSim* battle = client.GetSim()) {
            report.m_HeldShips[0] = HeldShips(*battle, 0);
            report.m_HeldShips[1] = HeldShips(*battle, 1);
        }
        if (result == 0 &&
            !WaitUntil([&] { return client.GetFramesExecuted() >= kFrames; }, step, kBattleSeconds))
            result = 16;
        report.m_Frames = client.GetFramesExecuted();
        report.m_SyncErrorFrame = client.GetSyncErrorFrame();
        const std::string text = log.Text();
        for (size_t at = text.find("Network: Player 2 is not responding.\n"); at != std::string::npos;
             at = text.find("Network: Player 2 is not responding.\n", at + 1))
            ++report.m_NotRespondingLines;
        if (GameCombatSim* battle = client.GetSim()) {
            report.m_Player2IsAI = battle->GetPlayer(2) && battle->GetPlayer(2)->IsAI() ? 1 : 0;
            report.m_FleetStances[0] = battle->GetPlayer(0)->m_FleetStance;
            report.m_FleetStances[1] = battle->GetPlayer(1)->m_FleetStance;
        }
        if (write(reportFd, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report)))
            result = result ? result : 17;
        // Keep completing updates until the host is done.
        WaitUntil([&] { return qvtest::Readable(portFd); }, step, 60.0);
        client.Shutdown();
    }
    machine.Shutdown();
    SetCombatSessionLinks(nullptr);
    return result;
}

using battletest::ForkedMachine;

ForkedMachine StartChild(bool sendsOrders)
{
    return battletest::StartForkedMachine(
        [sendsOrders](int portFd, int reportFd) { return RunChild(portFd, reportFd, sendsOrders); });
}

// The server, counting the sync checks it compared and the errors it sent.
class CountingServer : public CombatNetworkServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (message && message->GetType().m_TypeID == NMSyncCheck::s_Type.m_TypeID)
            ++m_Checks;
        return CombatNetworkServer::OnMessage(client, message);
    }
    int32_t m_Checks = 0;
};

} // namespace

TEST(CombatNetworkProcesses, FourPlayersOnThreeMachinesStayInStepAndAKilledMachinesPlayerGoesToTheComputer)
{
    battletest::RegisterCommandsOnce();
    // Both children exist before any network thread does.
    ForkedMachine first = StartChild(true);
    ForkedMachine second = StartChild(false);
    ASSERT_GT(first.m_Pid, 0);
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    BattleLinks links;
    SetCombatSessionLinks(&links);
    {
        // What the host logged, gtest's own failure lines included, shown on failure.
        struct ShowOnFailure {
            std::string m_Text;
            ~ShowOnFailure()
            {
                if (::testing::Test::HasFailure())
                    fprintf(stderr, "%s\n", m_Text.c_str());
            }
        } shown;
        std::string& logged = shown.m_Text;
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, logged};
        NetworkService machine;
        ASSERT_TRUE(machine.Startup(kHeartbeat, kConnectionTimeout, 512));
        CountingServer server;
        server.SetNetworkService(&machine);
        SyncSettings settings;
        settings.m_bSyncChecks = true;
        settings.m_CheckInterval = 1;
        settings.m_HistorySize = 400;
        server.SetSyncSettings(settings);
        CombatNetworkServer::HostSettings host;
        host.m_Flags =
            CombatNetworkServer::HOST_OWN_CLIENT_NO_SELECTION | CombatNetworkServer::HOST_SYNC_CHECKS;
        ASSERT_TRUE(server.Host(SyncServer::MODE_NETWORK, host, -1, CombatNetworkServer::kMaxClients,
                                battletest::MakeConnectRequest(), 1.0f));
        EXPECT_EQ(server.GetWindow(), 3);
        CombatNetworkClient own(false);
        own.SetNetworkService(&machine);
        ASSERT_EQ(
            own.Start(SyncServer::MODE_NETWORK, server.GetImplStatus(), battletest::MakeConnectRequest()), 0);
        auto step = [&] {
            machine.Pump();
            server.Update();
            own.Update();
        };
        // One child after the other, so the client list's order is known.
        const uint16_t port = machine.GetHostPort();
        ASSERT_NE(port, 0);
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 1; }, step, kStepSeconds));
        ASSERT_EQ(write(first.m_ToChild, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 2; }, step, kStepSeconds));
        ASSERT_EQ(write(second.m_ToChild, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 3; }, step, kStepSeconds));

        for (int32_t client = 0; client < 3; ++client)
            server.SetClientPlayer(client, client);
        ASSERT_TRUE(server.Launch(battletest::MakeLaunch()));
        ASSERT_TRUE(WaitUntil([&] { return server.GetState() == CombatNetworkServer::STATE_RUNNING; }, step,
                              kStepSeconds));
        UseFastClock();
        ASSERT_NE(own.GetSim(), nullptr);
        own.SetTimeCompression(3);
        // The player nobody holds went to the computer on every machine.
        ASSERT_TRUE(WaitUntil([&] { return own.GetFramesExecuted() > 20; }, step, kStepSeconds));
        EXPECT_TRUE(own.GetSim()->GetPlayer(3)->IsAI());
        EXPECT_FALSE(own.GetSim()->GetPlayer(2)->IsAI());
        ASSERT_TRUE(
            WaitUntil([&] { return own.GetFramesExecuted() >= kOrdersSettledFrame; }, step, kBattleSeconds));
        const int32_t hostHeld[2] = {HeldShips(*own.GetSim(), 0), HeldShips(*own.GetSim(), 1)};

        ASSERT_TRUE(WaitUntil([&] { return own.GetFramesExecuted() >= kKillAtFrame; }, step, kBattleSeconds));
        kill(second.m_Pid, SIGKILL);
        // Silent, then gone: the server drops it and the computer takes over.
        ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 2; }, step, kStepSeconds));
        ASSERT_TRUE(WaitUntil([&] { return own.GetSim()->GetPlayer(2)->IsAI(); }, step, kStepSeconds));

        ASSERT_TRUE(WaitUntil([&] { return own.GetFramesExecuted() >= kFrames; }, step, kBattleSeconds));
        ChildReport report;
        ASSERT_TRUE(WaitUntil([&] { return qvtest::Readable(first.m_FromChild); }, step, kBattleSeconds));
        ASSERT_EQ(read(first.m_FromChild, &report, sizeof(report)), static_cast<ssize_t>(sizeof(report)));
        // The last sync checks arrive.
        WaitUntil([] { return false; }, step, 0.2);

        EXPECT_GE(report.m_Frames, kFrames);
        EXPECT_EQ(report.m_SyncErrorFrame, -1);
        EXPECT_EQ(own.GetSyncErrorFrame(), -1);
        EXPECT_GE(report.m_NotRespondingLines, 1) << "the first child heard of the silent one";
        EXPECT_EQ(report.m_Player2IsAI, 1);
        // Only the first child's own order ran, on every machine.
        EXPECT_EQ(report.m_FleetStances[0], 3);
        EXPECT_EQ(report.m_FleetStances[1], 5);
        EXPECT_EQ(own.GetSim()->GetPlayer(0)->m_FleetStance, 3);
        EXPECT_EQ(own.GetSim()->GetPlayer(1)->m_FleetStance, 5);
        // The all stop for the host's ships held none of them anywhere; the
        // one for the child's own ships held them on every machine.
        EXPECT_EQ(report.m_HeldShips[0], 0);
        EXPECT_EQ(hostHeld[0], 0);
        EXPECT_GE(report.m_HeldShips[1], 1);
        EXPECT_EQ(hostHeld[1], report.m_HeldShips[1]);
        // Every frame of both live machines was checked against the first report.
        EXPECT_GE(server.m_Checks, 2 * kFrames);
        const std::string text = log.Text();
        EXPECT_NE(text.find("Network: Player 2 is not responding.\n"), std::string::npos);
        EXPECT_EQ(text.find("sync error"), std::string::npos) << text.substr(0, 2000);
        EXPECT_NE(text.find("CombatCommandFleetSetStance from"), std::string::npos) << text.substr(0, 2000);
        EXPECT_NE(text.find("MayOrderShips: CombatCommandShipAllStop from player 1"), std::string::npos);
        EXPECT_NE(text.find("CNMLaunchAck"), std::string::npos) << "the wrapped message that is no command";

        const char done = 'd';
        EXPECT_EQ(write(first.m_ToChild, &done, 1), 1);
        int status = -1;
        EXPECT_TRUE(WaitUntil([&] { return waitpid(first.m_Pid, &status, WNOHANG) == first.m_Pid; }, step,
                              kStepSeconds));
        first.m_Pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        own.Shutdown();
        server.Shutdown();
        machine.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(first);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);
}
