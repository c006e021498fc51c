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
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace netgame {

// What a machine's application shows: its chat lines; the host's machine
// says it hosts.
class MachineAppHost : public apptest::QuietAppHost {
public:
    void AddChatLine(const char* text) override { m_Lines.push_back(text ? text : ""); }
    std::vector<std::string> m_Lines;
};

// The network client of a test machine: it counts the turn's messages it is
// sent, so that a test can follow each turn's flow.
class CountingNetworkClient : public StrategyNetworkClient {
public:
    using StrategyNetworkClient::StrategyNetworkClient;
    bool OnMessage(NetMessage* message) override
    {
        if (message)
            ++m_Counts[message->GetType().m_pName];
        return StrategyNetworkClient::OnMessage(message);
    }
    int32_t Count(const std::string& name) const
    {
        const auto found = m_Counts.find(name);
        return found == m_Counts.end() ? 0 : found->second;
    }
    // The game's state checksum as each turn's update has been processed
    // (the value the lockstep check reports), with the turn it reached:
    // machines in separate processes compare these.
    uint32_t ComputeChecksum() override
    {
        const uint32_t checksum = StrategyNetworkClient::ComputeChecksum();
        m_UpdateChecksums.emplace_back(GetServer() ? GetServer()->GetCurrentTurn() : -1, checksum);
        return checksum;
    }
    std::map<std::string, int32_t> m_Counts;
    std::vector<std::pair<int32_t, uint32_t>> m_UpdateChecksums;
};

// The host's network server, counting what the clients send it.
class CountingNetworkServer : public StrategyNetworkServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (message)
            ++m_Counts[message->GetType().m_pName];
        return StrategyNetworkServer::OnMessage(client, message);
    }
    int32_t Count(const std::string& name) const
    {
        const auto found = m_Counts.find(name);
        return found == m_Counts.end() ? 0 : found->second;
    }
    std::map<std::string, int32_t> m_Counts;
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
        m_Client.Shutdown();
        if (m_pServer)
            m_pServer->Shutdown();
        m_App.EndGame();
    }

    StrategyClient* Client() const { return dynamic_cast<StrategyClient*>(m_App.GetClient()); }
    StrategyServer* Game() const { return m_App.GetStrategyServer(); }

    MachineAppHost m_AppHost;
    StrategyApp m_App;
    StrategyAppNetworkHost m_NetworkHost;
    CountingNetworkClient m_Client;
    std::unique_ptr<CountingNetworkServer> m_pServer;
    // The last turn this machine's test player gave orders in.
    int32_t m_OrderedTurn = 0;
    uint32_t m_OrderCount = 0;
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
// sent to the nearest known system it is not at. Returns the orders given.
inline uint32_t ScriptOrders(StrategyClient& client, int32_t turn)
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
// orders once and ends the turn.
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
    machine.m_OrderCount += ScriptOrders(*client, turn);
    client->EndTurn(true);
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
// turn. The launch draws from launchRandom; the server's timers read clock.
inline bool StartHostServer(Machine& host, int32_t mode, const GameSetupParams& setup,
                            MersenneTwister* launchRandom, std::function<double()> clock)
{
    if (!host.m_pServer)
        return false;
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
