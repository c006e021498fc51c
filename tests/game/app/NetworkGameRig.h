#pragma once
// Machines of a networked strategy game as the application runs them, for
// tests that play whole turns: each machine has a StrategyApp, the network
// client's view of it (StrategyAppNetworkHost) and a StrategyNetworkClient;
// the host's machine also holds the StrategyNetworkServer. Each machine's
// human player is a test player that scripts its orders (research, builds,
// fleet moves) from what its own client sees, and ends the turn.
#include "QuietAppHost.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/SyncServer.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/app/StrategyAppNetworkHost.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace netgame {

// A battle's connection as the combat session will make it; the battle
// itself is stood in for by the tests (nothing is loaded or checked).
class StandInBattleClient : public SyncClient {
public:
    bool OnLoad(SyncLoadObject*, int32_t) override { return true; }
    uint32_t ComputeChecksum() override { return 0; }
};

// What a machine's application shows: its chat lines, and its dialogs in the
// root panel and dialog manager a test gives; the host's machine says it
// hosts. With battles on, it hosts and joins a battle's connections
// over the in-process transport: the battle's host machine runs the battle
// server and its own battle client, every other participant's machine a client.
class MachineAppHost : public apptest::QuietAppHost {
public:
    void AddChatLine(const char* text) override { m_Lines.push_back(text ? text : ""); }
    Rect GetRootPanelRect() const override { return m_RootPanel; }
    DialogManager* GetDialogManager() const override { return m_pDialogs; }

    bool HostCombatGame(int32_t mode, const CombatLaunchRequest&, float) override
    {
        if (!m_bBattles || mode != SyncServer::MODE_LOCAL)
            return false;
        EndBattle();
        ConnectRequestPacket request;
        request.SetPassword("");
        m_pBattleServer = std::make_unique<SyncServer>();
        if (!m_pBattleServer->Start(SyncServer::MODE_LOCAL, true, -1, 8, request)) {
            m_pBattleServer.reset();
            return false;
        }
        StringTriple own;
        own.m_LocalAddress = m_pBattleServer->GetImplStatus().m_LocalAddress;
        return JoinCombatGame(own, "");
    }
    bool JoinCombatGame(const StringTriple& address, const char*) override
    {
        if (!m_bBattles)
            return false;
        ConnectRequestPacket request;
        request.SetPassword("");
        auto client = std::make_unique<StandInBattleClient>();
        if (client->Start(SyncServer::MODE_LOCAL, address, request) != 0)
            return false;
        m_pBattleClient = std::move(client);
        return true;
    }
    SyncServer* GetCombatServer() override { return m_pBattleServer.get(); }
    SyncClient* GetCombatClient() override { return m_pBattleClient.get(); }
    void UpdateBattle()
    {
        if (m_pBattleServer)
            m_pBattleServer->Update();
        if (m_pBattleClient)
            m_pBattleClient->Update();
    }
    void EndBattle()
    {
        if (m_pBattleClient)
            m_pBattleClient->Shutdown();
        m_pBattleClient.reset();
        if (m_pBattleServer)
            m_pBattleServer->Shutdown();
        m_pBattleServer.reset();
    }

    std::vector<std::string> m_Lines;
    Rect m_RootPanel{0, 0, 1024, 768};
    DialogManager* m_pDialogs = nullptr;
    bool m_bBattles = false;
    std::unique_ptr<SyncServer> m_pBattleServer;
    std::unique_ptr<StandInBattleClient> m_pBattleClient;
};

// The network client's view of a test machine's application: the combat
// set-up "opens" when the player has encounters to choose about (the test
// answers for it), and a launched battle is noted for the test to stand in.
class TestNetworkHost : public StrategyAppNetworkHost {
public:
    using StrategyAppNetworkHost::StrategyAppNetworkHost;
    bool OpenCombatSetup() override
    {
        if (!m_bChooseBattles)
            return false;
        m_bSetupOpen = true;
        return true;
    }
    void LaunchCombat(const TurnEncounter&, const CombatParticipantList&,
                      const std::vector<std::pair<std::string, int32_t>>& participants) override
    {
        ++m_Launches;
        m_LaunchedParticipants = static_cast<int32_t>(participants.size());
    }

    bool m_bChooseBattles = false;
    bool m_bSetupOpen = false;
    int32_t m_Launches = 0;
    int32_t m_LaunchedParticipants = 0;
};

// How many messages of each class a machine received, by class name.
class MessageCounter {
public:
    void Note(const NetMessage* message)
    {
        if (message)
            ++m_Counts[message->GetType().m_pName];
    }
    int32_t Count(const std::string& name) const
    {
        const auto found = m_Counts.find(name);
        return found == m_Counts.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int32_t> m_Counts;
};

// The network client of a test machine: it counts the turn's messages it is
// sent, so that a test can follow each turn's flow.
class CountingNetworkClient : public StrategyNetworkClient {
public:
    using StrategyNetworkClient::StrategyNetworkClient;
    bool OnMessage(NetMessage* message) override
    {
        m_Received.Note(message);
        if (const auto* event = NetMessageAs<SNMGenericEvent>(message))
            m_EventKinds.push_back(event->m_EventKind);
        return StrategyNetworkClient::OnMessage(message);
    }
    int32_t Count(const std::string& name) const { return m_Received.Count(name); }
    // The kinds of the system events from the host, in order.
    std::vector<int32_t> m_EventKinds;
    // The game's state checksum as each turn's update has been processed
    // (the value the lockstep check reports), with the turn it reached:
    // machines in separate processes compare these.
    uint32_t ComputeChecksum() override
    {
        const uint32_t checksum = StrategyNetworkClient::ComputeChecksum();
        m_UpdateChecksums.emplace_back(GetServer() ? GetServer()->GetCurrentTurn() : -1, checksum);
        return checksum;
    }
    MessageCounter m_Received;
    std::vector<std::pair<int32_t, uint32_t>> m_UpdateChecksums;
};

// The host's network server, counting what the clients send it.
class CountingNetworkServer : public StrategyNetworkServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        m_Received.Note(message);
        return StrategyNetworkServer::OnMessage(client, message);
    }
    int32_t Count(const std::string& name) const { return m_Received.Count(name); }
    MessageCounter m_Received;
};

class Machine {
public:
    explicit Machine(bool host) : m_App(m_AppHost), m_NetworkHost(m_App, m_AppHost), m_Client(&m_NetworkHost)
    {
        m_AppHost.m_pNetwork = &m_Client;
        m_AppHost.m_HostingMode = host ? 0 : -1;
        if (host)
            m_pServer = std::make_unique<CountingNetworkServer>();
    }
    ~Machine()
    {
        m_AppHost.EndBattle();
        m_Client.Shutdown();
        if (m_pServer)
            m_pServer->Shutdown();
        m_App.EndGame();
    }

    StrategyClient* Client() const { return dynamic_cast<StrategyClient*>(m_App.GetClient()); }
    StrategyServer* Game() const { return m_App.GetStrategyServer(); }

    MachineAppHost m_AppHost;
    StrategyApp m_App;
    TestNetworkHost m_NetworkHost;
    CountingNetworkClient m_Client;
    std::unique_ptr<CountingNetworkServer> m_pServer;
    // The last turn this machine's test player gave orders in.
    int32_t m_OrderedTurn = 0;
    uint32_t m_OrderCount = 0;
    // The system the test player sends its fleets to; 0 for none.
    uint32_t m_MoveTargetId = 0;
    // Battles this machine took part in whose results it sent.
    int32_t m_ResultsSent = 0;
    // The end of this machine's battle when a test gives one (it sends the
    // result; true when it did); else the automatic resolution stands in.
    std::function<bool(StrategyNetworkClient&)> m_EndBattle;
    // Turns whose end the test player leaves to the turn timer.
    std::vector<int32_t> m_TurnsLeftToTimer;
};

// The first tech the player may research now; null for none.
inline Tech* FirstResearchableTech(StrategyPlayer& player)
{
    TechTree* tree = player.m_pTechTree.get();
    if (!tree || !tree->GetMaster())
        return nullptr;
    for (int32_t i = 0; i < tree->GetMaster()->GetTechCount(); ++i)
        if (Tech* tech = tree->GetMaster()->GetTech(i); tree->IsResearchable(tech))
            return tech;
    return nullptr;
}

// The test player's orders for the turn, made from what its client sees:
// research when idle, a ship at home every third turn, and each idle fleet
// sent to the target system when there is one, else to the nearest known
// system it is not at. Returns the orders given.
inline uint32_t ScriptOrders(StrategyClient& client, int32_t turn, uint32_t targetId = 0)
{
    uint32_t given = 0;
    StrategyPlayer* player = client.GetPlayer();
    if (!player)
        return 0;
    if (!player->m_pResearchTarget)
        if (Tech* tech = FirstResearchableTech(*player); tech && client.OrderResearch(tech))
            ++given;
    auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
    if (home && turn % 3 == 1 && !player->m_Designs.empty()) {
        ShipDesign* design = player->m_Designs[static_cast<size_t>(turn) % player->m_Designs.size()];
        uint32_t shipId = 0;
        int32_t flags = 0;
        if (client.OrderBuild(home, design, &shipId, &flags))
            ++given;
    }
    for (int32_t f = 0; f < client.GetFleetCount(); ++f) {
        auto* fleet = dynamic_cast<StarFleet*>(client.GetFleetAt(f));
        if (!fleet || fleet->m_pOwner != player || fleet->GetFirstDestination())
            continue;
        StarMapNode* at = fleet->GetLocation();
        if (targetId != 0) {
            StarMapNode* target = client.LookupObject<StarSystem>(targetId);
            if (target && target != at && client.OrderFleetMove(fleet, &target, 1))
                ++given;
            continue;
        }
        StarMapNode* nearest = nullptr;
        float best = 0.0f;
        for (int32_t s = 0; s < client.GetSystemCount(); ++s) {
            StarMapNode* system = client.GetSystemAt(s);
            if (!system || system == at || !at)
                continue;
            const Vec3 offset(system->m_Position.x - at->m_Position.x,
                              system->m_Position.y - at->m_Position.y,
                              system->m_Position.z - at->m_Position.z);
            const float distance = offset.Length();
            if (!nearest || distance < best) {
                nearest = system;
                best = distance;
            }
        }
        if (nearest && client.OrderFleetMove(fleet, &nearest, 1))
            ++given;
    }
    return given;
}

// While its machine plays a turn up to the last one allowed, the test player
// orders once and ends the turn (unless it leaves that to the turn timer).
inline void PlayTestPlayer(Machine& machine, int32_t lastTurnToPlay)
{
    StrategyClient* client = machine.Client();
    StrategyServer* game = machine.Game();
    if (!client || !game || machine.m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING)
        return;
    const int32_t turn = game->GetCurrentTurn();
    if (turn > lastTurnToPlay || machine.m_OrderedTurn == turn || client->IsEndTurnPending())
        return;
    machine.m_OrderedTurn = turn;
    machine.m_OrderCount += ScriptOrders(*client, turn, machine.m_MoveTargetId);
    const std::vector<int32_t>& timed = machine.m_TurnsLeftToTimer;
    if (std::find(timed.begin(), timed.end(), turn) == timed.end())
        client->EndTurn(true);
}

// The test player's part in the encounter phase, with battles on: it chooses
// to fight every encounter it takes part in (2: a human plays it; when every
// participant chose 0 the encounter is settled without a battle), and on the machine that hosts a
// battle each participant's machine stands in for the battle by the automatic
// resolution, whose result goes back as the battle's. Once the next turn runs, the
// battle's connections close.
inline void PlayTestBattles(Machine& machine)
{
    StrategyNetworkClient& network = machine.m_Client;
    machine.m_AppHost.UpdateBattle();
    StrategyServer* game = machine.Game();
    StrategyClient* client = machine.Client();
    if (!game || !client)
        return;
    if (machine.m_NetworkHost.m_bSetupOpen) {
        machine.m_NetworkHost.m_bSetupOpen = false;
        const StrategyPlayer* own = game->FindPlayer(client->GetPlayerId());
        CombatParticipantList choices;
        for (const auto& encounter : network.GetEncounters())
            for (int32_t p = 0; p < encounter->GetParticipantCount(); ++p)
                if (encounter->m_Participants[static_cast<size_t>(p)].m_pPlayer == own)
                    choices.m_Entries.push_back({encounter->m_ID, p, 2, 0});
        network.SendEncounterQueryResults(choices);
    }
    // Every participant's machine reports the battle's end, the host's once
    // it launched the battle; the server keeps the host's result.
    const bool hosting = machine.m_AppHost.m_pBattleServer != nullptr;
    const bool launched = !hosting || machine.m_NetworkHost.m_Launches > machine.m_ResultsSent;
    if (machine.m_AppHost.m_pBattleClient && network.GetState() == StrategyNetworkClient::STATE_IN_BATTLE &&
        launched) {
        if (machine.m_EndBattle) {
            if (machine.m_EndBattle(network))
                ++machine.m_ResultsSent;
        } else if (const TurnEncounter* encounter = network.GetEncounter(network.GetCurrentEncounter())) {
            CombatResultRecord result;
            AutoResolveCombat(nullptr, *encounter, CombatParticipantList(), result)
                .Run(game->GetCurrentTurn());
            network.SendEncounterResults(result);
            ++machine.m_ResultsSent;
        }
    }
    if (network.GetState() == StrategyNetworkClient::STATE_PLAYING)
        machine.m_AppHost.EndBattle();
}

// ---------------------------------------------------------------- game start
// How every networked test game starts, whether its machines share one
// process or each has its own: a new game of people only, the host's server
// checking the lockstep after every turn, and each machine's join.

// A new game for `humans` people on `systems` systems.
inline GameSetupParams HeadlessGameSetup(int32_t humans, int32_t systems)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = "Headless";
    setup.m_Game.m_Settings.m_MaxPlayers = humans;
    setup.m_Game.m_Settings.m_SystemCount = systems;
    return setup;
}

// Starts the host machine's server on the transport of mode (in process, or
// the network service set on the server) with a lockstep check after every
// turn; the host's application hosts in that mode. The launch draws from
// launchRandom; the server's timers read clock.
inline bool StartHostServer(Machine& host, int32_t mode, const GameSetupParams& setup,
                            MersenneTwister* launchRandom, std::function<double()> clock)
{
    if (!host.m_pServer)
        return false;
    host.m_AppHost.m_HostingMode = mode;
    StrategyNetworkServer& server = *host.m_pServer;
    Machine* machine = &host;
    server.SetLocalGameSource([machine] { return machine->Game(); });
    server.SetLaunchRandom(launchRandom);
    server.SetClock(std::move(clock));
    SyncSettings checks;
    checks.m_bSyncChecks = true;
    checks.m_CheckInterval = 1;
    server.SetSyncSettings(checks);
    return server.Start(mode, -1, setup);
}

// The join of the index-th machine (the host's is 0), as its player's profile.
inline void SendJoin(Machine& machine, int32_t index)
{
    SNMJoin join;
    join.m_ProfileId = 100 + index;
    join.m_ProfileName = "Player " + std::to_string(index);
    join.m_bHost = index == 0;
    machine.m_Client.SendToServer(join);
}

} // namespace netgame
