#pragma once
// The proof battles' two-machine rig, shared by the session's proof battles
// and the squads' battle the munitions' tests run: the host (the battle
// server and its own client, player 1) in the test's process, the second
// machine (player 2) forked and joined over ENet on 127.0.0.1, sync checks
// every frame, and each machine's report of the end.
#include "ChildProcess.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkService.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/ForkedMachine.h"
#include "game/combat/session/InfiltrationSquad.h"
#include "game/combat/session/ProofBattleScript.h"
#include "game/combat/session/Squad.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/ShipActionWorld.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace proofbattle {

using battletest::LogCapture;
using qvtest::WaitUntil;

inline constexpr double kStepSeconds = 20.0;
// About 90 s on an idle machine (two processes at some 5 ms a frame for the
// battle's 18,000 frames); a loaded machine runs the same frames slower.
inline constexpr double kBattleSeconds = 420.0;
inline constexpr float kHeartbeat = 0.25f;
inline constexpr float kConnectionTimeout = 5.0f;
class ProofLinks : public ICombatSessionLinks {
public:
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override
    {
        auto* params = dynamic_cast<CombatLaunchParams*>(&launch);
        m_pBattle = params ? GameCombatSim::Create(*params, localPlayer) : nullptr;
        return m_pBattle != nullptr;
    }
    void RequestLeaveCombat() override { m_bLeave = true; }

    std::unique_ptr<GameCombatSim> m_pBattle;
    bool m_bLeave = false;
};

// The machine's orders for its own player, through the command stream.
inline void OrderAttack(CombatNetworkClient& client, GameCombatSim& battle, int32_t player)
{
    for (const std::unique_ptr<CombatCommand>& command : ProofOrders(battle, player))
        client.SendCommand(*command);
}

// What a machine saw of the end, compared across the two.
struct EndReport {
    int32_t m_SyncErrorFrame = -1;
    int32_t m_ResultFlags = 0;
    int32_t m_Winner[2] = {0, 0};
    int32_t m_Strength[2] = {0, 0};
    int32_t m_FleetStance[2] = {0, 0};
    float m_EndTime = 0.0f;
    char m_Text[128] = {};
};

// Battle time at the frame the end condition was first decided.
struct EndWatch {
    float m_EndTime = -1.0f;
    void Look(GameCombatSim& battle)
    {
        const EndCondition* end = battle.GetEndCondition();
        if (m_EndTime < 0.0f && end && end->IsDecided())
            m_EndTime = battle.GetTime();
    }
};

inline EndReport ReportOf(CombatNetworkClient& client, const EndWatch& watch)
{
    EndReport report;
    report.m_SyncErrorFrame = client.GetSyncErrorFrame();
    report.m_EndTime = watch.m_EndTime;
    GameCombatSim* battle = client.GetSim();
    if (!battle)
        return report;
    if (const EndCondition* end = battle->GetEndCondition()) {
        report.m_ResultFlags = end->GetResultFlags();
        std::strncpy(report.m_Text, end->GetResultText().c_str(), sizeof(report.m_Text) - 1);
    }
    if (const EliminationCondition* elimination = battle->GetElimination()) {
        for (int32_t p = 0; p < 2; ++p) {
            report.m_Winner[p] = elimination->IsWinner(p) ? 1 : 0;
            report.m_Strength[p] = elimination->GetStrength(p);
        }
    }
    for (int32_t p = 0; p < 2; ++p)
        report.m_FleetStance[p] = battle->GetPlayer(p)->m_FleetStance;
    return report;
}

inline bool Decided(CombatNetworkClient& client)
{
    GameCombatSim* battle = client.GetSim();
    const EndCondition* end = battle ? battle->GetEndCondition() : nullptr;
    return end && end->IsDecided();
}

// Set before the second machine is forked: which proof battle it joins. The
// fight runs to its end; the computer players' battle and the battlefield
// around the planet run for kFixedBattleTime of battle time; the squads'
// battle runs to its end. The computer players' battles take no orders.
enum class ProofMode { kFight, kComputerPlayers, kBattlefield, kSquads };
inline ProofMode g_Mode = ProofMode::kFight;
inline constexpr float kFixedBattleTime = 75.0f;

inline bool RanFixedTime(CombatNetworkClient& client)
{
    GameCombatSim* battle = client.GetSim();
    return battle && battle->GetTime() >= kFixedBattleTime;
}

// The second machine: joins, orders player 2, runs to the end, reports, and
// keeps completing updates until the host says it is done.
inline int RunSecondMachine(int fromHost, int toHost)
{
    alarm(600);
    battletest::RegisterCommandsOnce();
    uint16_t port = 0;
    if (!qvtest::ReadWithin(fromHost, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    ProofLinks links;
    SetCombatSessionLinks(&links);
    LogCapture log(2);
    int result = 0;
    NetworkService machine;
    if (!machine.Startup(kHeartbeat, kConnectionTimeout, 512) || !machine.CreateClientSocket())
        return 11;
    StringTriple host;
    host.m_HostName = "127.0.0.1";
    host.m_Port = port;
    if (machine.Connect(host, battletest::MakeConnectRequest()) != 0)
        return 12;
    if (!WaitUntil([&] { return machine.GetConnectionState() == 1 && machine.GetStatus() == 0; },
                   [&] { machine.Pump(); }, kStepSeconds))
        return 13;
    {
        CombatNetworkClient client(false);
        client.SetNetworkService(&machine);
        if (client.Start(SyncServer::MODE_NETWORK, StringTriple(), battletest::MakeConnectRequest()) != 0)
            return 14;
        EndWatch watch;
        auto step = [&] {
            machine.Pump();
            client.Update();
            if (client.GetSim())
                watch.Look(*client.GetSim());
        };
        if (!WaitUntil([&] { return client.GetSim() != nullptr; }, step, kStepSeconds))
            result = 15;
        CombatNetClock::RunFaster(10);
        client.SetTimeCompression(3);
        if (result == 0 && g_Mode != ProofMode::kComputerPlayers && g_Mode != ProofMode::kSquads)
            OrderAttack(client, *client.GetSim(), 1);
        auto ended = [&] {
            return g_Mode == ProofMode::kFight || g_Mode == ProofMode::kSquads ? Decided(client)
                                                                               : RanFixedTime(client);
        };
        if (result == 0 && !WaitUntil(ended, step, kBattleSeconds))
            result = 16;
        const EndReport report = ReportOf(client, watch);
        if (write(toHost, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report)))
            result = result ? result : 17;
        WaitUntil([&] { return qvtest::Readable(fromHost); }, step, 60.0);
        client.Shutdown();
    }
    machine.Shutdown();
    SetCombatSessionLinks(nullptr);
    return result;
}

// The server, counting the sync checks it compared.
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

// The host: the battle server and its own client (player 1) on one network
// service, the second machine joined, the battle launched and running fast.
struct ProofHost {
    NetworkService m_Machine;
    CountingServer m_Server;
    CombatNetworkClient m_Own{false};
    EndWatch m_Watch;

    void Step()
    {
        m_Machine.Pump();
        m_Server.Update();
        m_Own.Update();
        if (m_Own.GetSim())
            m_Watch.Look(*m_Own.GetSim());
    }
    // Hosts, lets the second machine in, launches; the battle or null.
    GameCombatSim* Launch(const CombatLaunchParams& launch, int toSecond)
    {
        if (!m_Machine.Startup(kHeartbeat, kConnectionTimeout, 512))
            return nullptr;
        m_Server.SetNetworkService(&m_Machine);
        SyncSettings settings;
        settings.m_bSyncChecks = true;
        settings.m_CheckInterval = 1;
        settings.m_HistorySize = 400;
        m_Server.SetSyncSettings(settings);
        CombatNetworkServer::HostSettings host;
        host.m_Flags =
            CombatNetworkServer::HOST_OWN_CLIENT_NO_SELECTION | CombatNetworkServer::HOST_SYNC_CHECKS;
        if (!m_Server.Host(SyncServer::MODE_NETWORK, host, -1, CombatNetworkServer::kMaxClients,
                           battletest::MakeConnectRequest(), 1.0f))
            return nullptr;
        m_Own.SetNetworkService(&m_Machine);
        if (m_Own.Start(SyncServer::MODE_NETWORK, m_Server.GetImplStatus(),
                        battletest::MakeConnectRequest()) != 0)
            return nullptr;
        auto step = [this] { Step(); };
        const uint16_t port = m_Machine.GetHostPort();
        if (port == 0 || !WaitUntil([&] { return m_Server.GetClientCount() == 1; }, step, kStepSeconds) ||
            write(toSecond, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)) ||
            !WaitUntil([&] { return m_Server.GetClientCount() == 2; }, step, kStepSeconds))
            return nullptr;
        m_Server.SetClientPlayer(0, 0);
        m_Server.SetClientPlayer(1, 1);
        if (!m_Server.Launch(launch) ||
            !WaitUntil([&] { return m_Server.GetState() == CombatNetworkServer::STATE_RUNNING; }, step,
                       kStepSeconds))
            return nullptr;
        CombatNetClock::RunFaster(10);
        m_Own.SetTimeCompression(3);
        return m_Own.GetSim();
    }
    // Reads the second machine's report and lets the last sync checks arrive.
    bool ReadSecondReport(battletest::ForkedMachine& second, EndReport& childReport)
    {
        auto step = [this] { Step(); };
        const bool ok =
            WaitUntil([&] { return qvtest::Readable(second.m_FromChild); }, step, kBattleSeconds) &&
            read(second.m_FromChild, &childReport, sizeof(childReport)) ==
                static_cast<ssize_t>(sizeof(childReport));
        WaitUntil([] { return false; }, step, 0.3);
        return ok;
    }
    // Lets the second machine go and waits for it to end well.
    bool ReleaseSecond(battletest::ForkedMachine& second)
    {
        auto step = [this] { Step(); };
        const char done = 'd';
        bool ok = write(second.m_ToChild, &done, 1) == 1;
        int status = -1;
        ok = WaitUntil([&] { return waitpid(second.m_Pid, &status, WNOHANG) == second.m_Pid; }, step,
                       kStepSeconds) &&
             ok;
        second.m_Pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    void Shutdown()
    {
        m_Own.Shutdown();
        m_Server.Shutdown();
        m_Machine.Shutdown();
    }
};

// Loads the definitions, the English texts and the proof's files into a
// scratch folder (kept by the caller's ScopedTempDir).
inline std::unique_ptr<GameDefinitions> LoadProofWorld(float offsetY, bool squads = false)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    SpeciesInfo::Init();
    std::unique_ptr<GameDefinitions> definitions;
    {
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        // The result texts in English, as a player reads them.
        servertest::LoadEnglishTexts();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        definitions = std::make_unique<GameDefinitions>();
        if (!definitions->LoadGameDefinitions())
            return nullptr;
    }
    // The heavy platforms are not strategy sections: the battle asks for them.
    for (const char* path : kPlatformSections)
        definitions->GetSectionDictionary()->CreateRequestedSection(path, 0);
    if (!WriteProofFiles(kShipsPerSide, offsetY))
        return nullptr;
    if (squads && !WriteProofFile(kEnvironment, ProofSquadEnvironmentText()))
        return nullptr;
    battletest::RegisterCommandsOnce();
    return definitions;
}

// What the host logged, gtest's own failure lines included, shown on failure.
struct ShowOnFailure {
    std::string m_Text;
    ~ShowOnFailure()
    {
        if (::testing::Test::HasFailure())
            fprintf(stderr, "%s\n", m_Text.c_str());
    }
};

} // namespace proofbattle
