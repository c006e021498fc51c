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
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TripleSum.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/ScriptServices.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
        if (const auto* chat = NetMessageAs<SNMChat>(message))
            m_ChatLines.emplace_back(chat->m_ReceiverId, chat->m_Text);
        return StrategyNetworkClient::OnMessage(message);
    }
    int32_t Count(const std::string& name) const { return m_Received.Count(name); }
    // The kinds of the system events from the host, in order.
    std::vector<int32_t> m_EventKinds;
    // The chat lines the host relayed to this machine, in order: each copy's
    // receiving player (the host's machine also runs the computer players) and text.
    std::vector<std::pair<int32_t, std::string>> m_ChatLines;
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
    // Of those, the battles it hosted (a machine may join one battle of a
    // turn and host the next).
    int32_t m_HostedResultsSent = 0;
    // The end of this machine's battle when a test gives one (it sends the
    // result; true when it did); else the automatic resolution stands in.
    std::function<bool(StrategyNetworkClient&)> m_EndBattle;
    // The test's script of what the stand-in battle did, written into the
    // automatic resolution's result before it goes (destroyed ships, damage,
    // captures, prisoners, retreats, node cannon hits, ...). Every machine
    // scripts from the same encounter, so every machine writes the same.
    std::function<void(const TurnEncounter&, CombatResultRecord&)> m_ScriptResult;
    // Turns whose end the test player leaves to the turn timer.
    std::vector<int32_t> m_TurnsLeftToTimer;
    // The test player plays the turn rules (ScriptTurnRuleOrders); the
    // game's grant before the first turn is done once.
    bool m_bTurnRules = false;
    bool m_bTurnRulesGranted = false;
    // The first turn the test player played the turn rules in.
    int32_t m_FirstRuleTurn = 0;
    // The systems this machine's node-boring fleets have been sent to, and
    // those its colony ships found they could not settle.
    std::set<uint32_t> m_BoredTo;
    std::set<uint32_t> m_Unsettled;
    // The ships this machine's game handed from one player to another.
    int32_t m_ShipsHandedOver = 0;
    // The test player plays the game to its end (ScriptEndGameOrders); the
    // game's bankrupting before the first turn is done once.
    bool m_bEndGame = false;
    bool m_bEndGamePrepared = false;
    // The test player plays a game of scripted battles (ScriptedBattles): the
    // game is prepared once before the first turn, and its fleets fly to the
    // first player's home.
    bool m_bScriptedBattles = false;
    bool m_bScriptedBattlesPrepared = false;
};

// Prepares the machine's game for scripted battles (defined with ScriptedBattles).
inline void PrepareScriptedBattles(Machine& machine, StrategyServer& game);

// How many people play: the players before the first non-player one (the
// rebels a launch adds come after the people).
template <class Game> int32_t PeopleCount(const Game& game)
{
    int32_t people = 0;
    while (people < game.GetPlayerCount() && !game.GetPlayerAt(people)->m_bNPC)
        ++people;
    return people;
}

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

// ---------------------------------------------------------------- alliances
// The host's negotiator as the diplomacy screens will drive it: each turn's
// update carries the whole alliance table and the pacts broken that turn.
class ScriptedNegotiator : public StrategyNetworkServer::AllianceNegotiator {
public:
    struct Step {
        std::vector<AllianceEntryRecord> m_States;
        std::vector<int32_t> m_BrokenPacts;
        std::vector<int32_t> m_BrokenAlliances;
    };
    void FillTurnUpdate(SNMUpdate& update) override
    {
        const Step& step = m_Steps[std::min(m_Sent, m_Steps.size() - 1)];
        update.m_Alliances = step.m_States;
        // Players beyond the scripted ones (the rebels) keep their alliance.
        for (int32_t p = static_cast<int32_t>(update.m_Alliances.size());
             m_pGame && p < m_pGame->GetPlayerCount(); ++p) {
            const AllianceState& team = m_pGame->GetPlayerAt(p)->m_Team;
            AllianceEntryRecord entry;
            entry.m_AllianceId = team.m_AllianceId;
            entry.m_AllianceWord = static_cast<int32_t>(team.m_AllianceMask);
            entry.m_NonAggressionMask = static_cast<int32_t>(team.m_NonAggressionMask);
            update.m_Alliances.push_back(entry);
        }
        // Breaks are news of one turn only.
        if (m_Sent < m_Steps.size()) {
            update.m_ListA = step.m_BrokenPacts;
            update.m_ListB = step.m_BrokenAlliances;
            // The table names every player: the rebels broke nothing.
            for (std::vector<int32_t>* list : {&update.m_ListA, &update.m_ListB})
                if (!list->empty() && m_pGame)
                    list->resize(std::max(list->size(), static_cast<size_t>(m_pGame->GetPlayerCount())), 0);
        }
        ++m_Sent;
    }
    bool OnMessage(ServerClientContext&, NetMessage&) override { return false; }

    std::vector<Step> m_Steps;
    size_t m_Sent = 0;
    const StrategyServer* m_pGame = nullptr;
};

inline AllianceEntryRecord AllianceEntry(int32_t id, int32_t members, int32_t pacts)
{
    AllianceEntryRecord entry;
    entry.m_AllianceId = id;
    entry.m_AllianceWord = members;
    entry.m_NonAggressionMask = pacts;
    return entry;
}

// The diplomacy of a game of three players, update by update, in a cycle of
// four ten-turn phases; one player always stays outside, as three allies
// would win the game. Players 0 and 1 ally, 0 has a pact with 2; that pact is
// broken; the alliance is broken (disbanded), 1 and 2 ally and 0 has a pact
// with 1; that pact is broken; then the alliance of 1 and 2 is broken and the
// cycle begins again with a new alliance of 0 and 1.
inline std::vector<ScriptedNegotiator::Step> CyclingAllianceSteps(int32_t updates)
{
    std::vector<ScriptedNegotiator::Step> steps;
    for (int32_t k = 0; k < updates; ++k) {
        const int32_t phase = (k / 10) % 4;
        const bool changes = k % 10 == 0 && k > 0;
        const int32_t id = 1 + (k / 40) * 2 + phase / 2;
        ScriptedNegotiator::Step step;
        switch (phase) {
        case 0:
            step.m_States = {AllianceEntry(id, 0x3, 0x4), AllianceEntry(id, 0x3, 0),
                             AllianceEntry(-1, 0, 0x1)};
            if (changes)
                step.m_BrokenAlliances = {0, 0x4, 0x2};
            break;
        case 1:
            step.m_States = {AllianceEntry(id, 0x3, 0), AllianceEntry(id, 0x3, 0), AllianceEntry(-1, 0, 0)};
            step.m_BrokenPacts = {0x4, 0, 0x1};
            break;
        case 2:
            step.m_States = {AllianceEntry(-1, 0, 0x2), AllianceEntry(id, 0x6, 0x1),
                             AllianceEntry(id, 0x6, 0)};
            step.m_BrokenAlliances = {0x2, 0x1, 0};
            break;
        default:
            step.m_States = {AllianceEntry(-1, 0, 0), AllianceEntry(id, 0x6, 0), AllianceEntry(id, 0x6, 0)};
            step.m_BrokenPacts = {0x2, 0x1, 0};
            break;
        }
        if (!changes) {
            step.m_BrokenPacts.clear();
            step.m_BrokenAlliances.clear();
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The host's server makes a negotiator with those steps for its game.
inline void ScriptAlliances(StrategyNetworkServer& server, std::vector<ScriptedNegotiator::Step> steps)
{
    server.SetAllianceNegotiatorFactory([steps = std::move(steps)](StrategyServer& game) {
        auto made = std::make_unique<ScriptedNegotiator>();
        made->m_Steps = steps;
        made->m_pGame = &game;
        return made;
    });
}

// ---------------------------------------------------------------- turn rules
// A game that plays the turn rules has a player of each of these species: the
// Rezid player's home gates farcast its fleets, the Varu player's node bore
// opens node paths; every player gives aid, colonises and supplies its fleets.
inline constexpr int32_t kTurnRuleSpecies[] = {SPECIES_REZID, SPECIES_VARU, SPECIES_HUMAN};

// The host's lobby gives its first slots those species.
inline void DealTurnRuleSpecies(StrategyNetworkServer& server)
{
    PlayerSlotList* slots = server.GetSlotList();
    for (int32_t i = 0; slots && i < static_cast<int32_t>(std::size(kTurnRuleSpecies)); ++i)
        slots->SetSpecies(i, kTurnRuleSpecies[i]);
}

// The host's negotiator of a game of the turn rules plays the cycling
// alliances for that many turns.
inline void ScriptTurnRuleAlliances(StrategyNetworkServer& server, int32_t turns)
{
    ScriptAlliances(server, CyclingAllianceSteps(turns + 1));
}

// Whether the game's players (the rebels aside) are of those species, one each.
inline bool HasTurnRuleSpecies(const StrategyServer& game)
{
    std::multiset<int32_t> species(std::begin(kTurnRuleSpecies), std::end(kTurnRuleSpecies));
    for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
        // The rebels and the non-player side are no one's seat.
        if (game.GetPlayerAt(p)->m_bRebelAI || game.GetPlayerAt(p)->IsNPC())
            continue;
        const auto found = species.find(game.GetPlayerAt(p)->m_Species);
        if (found == species.end())
            return false;
        species.erase(found);
    }
    return species.empty();
}

// How far the ships of a game of the turn rules fly on full tanks.
inline constexpr float kTurnRuleShipRange = 500.0f;
// How far a ship goes in a turn at the least, by node drive or otherwise.
inline constexpr float kTurnRuleShipSpeed = 8.0f;

// A game of the turn rules before its first turn, the same on every machine:
// every player gets the techs that farcasting needs (its reach and error, the
// gates' traffic) and the first node drive tech (boring, and the wear of node
// paths), and its gates the reach the farcast tech names (a value of the
// player that the tech leaves unset); designs and ships fly farther and
// faster (the node bore, which has no drive of its own, too); the unowned
// systems become habitable; and the ships have taken damage, which the
// players' systems repair.
inline void PrepareTurnRuleGame(StrategyServer& game)
{
    for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
        StrategyPlayer* player = game.GetPlayerAt(p);
        if (!player || !player->m_pTechTree || !player->m_pTechTree->GetMaster())
            continue;
        std::vector<Tech*> techs;
        for (const char* name : {"DRV_FarCast", "DRV_TpGate", "DRV_Rip"})
            if (Tech* tech = player->m_pTechTree->GetMaster()->FindTech(name))
                techs.push_back(tech);
        GrantTechList(player, techs);
        for (ShipDesign* design : player->m_Designs) {
            design->m_Summary.m_Range = kTurnRuleShipRange;
            design->m_Summary.m_NodeSpeed = std::max(design->m_Summary.m_NodeSpeed, kTurnRuleShipSpeed);
            design->m_Summary.m_FtlSpeed = std::max(design->m_Summary.m_FtlSpeed, kTurnRuleShipSpeed);
        }
    }
    // A generated galaxy leaves the systems' suitability at 0, dead to every
    // species: the unowned ones get the players' mean ideal, so that colony
    // ships find systems to settle.
    float ideal = 0.0f;
    const int32_t people = PeopleCount(game);
    for (int32_t p = 0; p < people; ++p)
        ideal += game.GetPlayerAt(p)->m_IdealSuitability / static_cast<float>(people);
    for (int32_t s = 0; s < game.GetSystemCount(); ++s)
        if (StarSystem* system = game.GetStarSystem(s); system && !system->GetOwner())
            system->m_Suitability = ideal;
    for (int32_t f = 0; f < game.GetFleetCount(); ++f) {
        StarFleet* fleet = game.GetStarFleet(f);
        for (int32_t s = 0; fleet && s < fleet->GetShipCount(); ++s) {
            StarShip* ship = fleet->GetShip(s);
            ship->m_Range = kTurnRuleShipRange;
            for (int32_t section = 0; section < TripleSum::kSectionCount; ++section)
                ship->m_Health.Set(section, ship->m_Health.Get(section) * 0.5f);
        }
    }
}

// The nearest system the client knows, other than the fleet's own, that
// passes the test; null for none.
inline StarMapNode* NearestSystem(StrategyClient& client, const StarFleet& fleet,
                                  const std::function<bool(StarSystem&)>& wanted)
{
    const StarMapNode* at = fleet.GetLocation();
    if (!at)
        return nullptr;
    StarMapNode* nearest = nullptr;
    double best = 0.0;
    for (int32_t s = 0; s < client.GetSystemCount(); ++s) {
        auto* system = dynamic_cast<StarSystem*>(client.GetSystemAt(s));
        if (!system || system == at || !wanted(*system))
            continue;
        const double x = system->m_Position.x - at->m_Position.x;
        const double y = system->m_Position.y - at->m_Position.y;
        const double z = system->m_Position.z - at->m_Position.z;
        const double distance = x * x + y * y + z * z;
        if (!nearest || distance < best) {
            nearest = system;
            best = distance;
        }
    }
    return nearest;
}

// How often a test player of the turn rules gives up a colony, and how
// often a player's ships are handed over to the next player.
inline constexpr int32_t kAbandonInterval = 20;
inline constexpr int32_t kHandOverInterval = 25;

// Every machine's game, once every kHandOverInterval turns as the turn
// begins (before its own player orders, so that each game holds the same
// state): a player, in turn, hands the ships of its first fleet but its
// permanent ones, in stored order, to the next player, as a project or a
// treaty would. Returns the ships the next player received.
inline int32_t HandOverShips(StrategyServer& game, int32_t turn)
{
    const int32_t players = PeopleCount(game);
    if (players < 2 || turn % kHandOverInterval != kHandOverInterval / 2)
        return 0;
    StrategyPlayer* giver = game.GetPlayerAt((turn / kHandOverInterval) % players);
    StrategyPlayer* receiver = game.GetPlayerAt((turn / kHandOverInterval + 1) % players);
    for (int32_t f = 0; f < game.GetFleetCount(); ++f) {
        StarFleet* fleet = game.GetStarFleet(f);
        if (!fleet || fleet->m_pOwner != giver || fleet->m_bPermanent || fleet->GetShipCount() == 0)
            continue;
        std::vector<StarShip*> ships;
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
            ships.push_back(fleet->GetShip(s));
        std::vector<StarShip*> received(ships.size(), nullptr);
        game.TransferShipsToPlayer(receiver, ships.data(), static_cast<int32_t>(ships.size()), 0,
                                   received.data());
        return static_cast<int32_t>(
            std::count_if(received.begin(), received.end(), [receiver](const StarShip* ship) {
                const auto* fleet = ship ? dynamic_cast<const StarFleet*>(ship->m_pFleet) : nullptr;
                return fleet && fleet->m_pOwner == receiver;
            }));
    }
    return 0;
}

// The test player's orders in a game of the turn rules, made from what its
// client sees: research when idle; from its first turn on, recurring aid of
// savings and research to the next player, and a one-turn gift of research
// every tenth turn; a ship at home every other turn; every own fleet switched
// to automatic refuel and, with a supply ship, automatic repair (again after
// the rule switched it off); a colony ship at a system it may settle
// colonises it; and each idle fleet flies: a colony fleet to the nearest
// system it may settle, a node-boring fleet to the nearest system it has not
// been sent to (boring new paths and leaving old ones to decay), any other
// to the nearest system (the Rezid player's from its home gate by farcast).
inline uint32_t ScriptTurnRuleOrders(Machine& machine, StrategyClient& client, int32_t turn)
{
    uint32_t given = 0;
    StrategyPlayer* player = client.GetPlayer();
    if (!player)
        return 0;
    if (!player->m_pResearchTarget)
        if (Tech* tech = FirstResearchableTech(*player); tech && client.OrderResearch(tech))
            ++given;
    const int32_t players = PeopleCount(client);
    StrategyPlayer* next =
        players > 1 ? client.GetPlayerAt((client.GetLocalPlayerIndex() + 1) % players) : nullptr;
    if (next && player->m_Aid.empty() && client.OrderGiveSavings(next, 150, AidRecord::kEndless) &&
        client.OrderGiveResearch(next, 20, AidRecord::kEndless))
        given += 2;
    if (next && turn % 10 == 5 && client.OrderGiveResearch(next, 40, 1))
        ++given;
    // The fleets wait until the game's grant has reached the client's view,
    // with the first turn's update.
    if (machine.m_FirstRuleTurn == 0)
        machine.m_FirstRuleTurn = turn;
    if (turn == machine.m_FirstRuleTurn)
        return given;
    auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
    // Every twentieth turn the player gives up its latest colony but its home.
    if (turn % kAbandonInterval == kAbandonInterval - 5) {
        StarSystem* latest = nullptr;
        for (int32_t s = 0; s < client.GetSystemCount(); ++s)
            if (auto* system = dynamic_cast<StarSystem*>(client.GetSystemAt(s));
                system && system != home && system->GetOwner() == player)
                latest = system;
        if (latest && client.OrderAbandon(latest, true))
            ++given;
    }
    if (home && turn % 2 == 1 && !player->m_Designs.empty()) {
        ShipDesign* design = player->m_Designs[static_cast<size_t>(turn / 2) % player->m_Designs.size()];
        uint32_t shipId = 0;
        int32_t flags = 0;
        if (client.OrderBuild(home, design, &shipId, &flags))
            ++given;
    }
    for (int32_t f = 0; f < client.GetFleetCount(); ++f) {
        auto* fleet = dynamic_cast<StarFleet*>(client.GetFleetAt(f));
        if (!fleet || fleet->m_pOwner != player || fleet->m_bPermanent)
            continue;
        if (!fleet->HasAutoSupport(StarShip::SUPPLY_FUEL) &&
            client.OrderAutoSupport(fleet, StarShip::SUPPLY_FUEL, true))
            ++given;
        if (fleet->HasShipWithAbility(StarFleet::kRepairAbility) &&
            !fleet->HasAutoSupport(StarShip::SUPPLY_REPAIR) &&
            client.OrderAutoSupport(fleet, StarShip::SUPPLY_REPAIR, true))
            ++given;
        if (fleet->GetFirstDestination() || !fleet->GetLocation())
            continue;
        bool busy = false;
        bool colonizes = false;
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
            StarShip* ship = fleet->GetShip(s);
            busy = busy || ship->m_Action != SHIP_ACTION_IDLE;
            if (!busy && fleet->GetLocationSystem() && !fleet->GetLocationSystem()->GetOwner() &&
                ship->HasFlags(SECTIONFLAG_COLONIZER) &&
                StrategySim::CanShipDoAction(ship, SHIP_ACTION_COLONIZE) &&
                client.OrderShipAction(ship, SHIP_ACTION_COLONIZE)) {
                ++given;
                colonizes = true;
                break;
            }
        }
        if (busy || colonizes)
            continue;
        // What a colony ship sees of a system before it gets there may not hold.
        if (fleet->HasShipWithAbility(SECTIONFLAG_COLONIZER) && fleet->GetLocationSystem())
            machine.m_Unsettled.insert(fleet->GetLocationSystem()->GetID());
        StarMapNode* target = nullptr;
        if (fleet->HasShipWithAbility(StarFleet::kPathOpeningAbility)) {
            target = NearestSystem(client, *fleet, [&](StarSystem& system) {
                return machine.m_BoredTo.count(system.GetID()) == 0;
            });
            if (target)
                machine.m_BoredTo.insert(target->GetID());
        } else if (fleet->HasShipWithAbility(SECTIONFLAG_COLONIZER)) {
            // Faster than at sublight speed where it can.
            for (bool fast : {true, false}) {
                target = NearestSystem(client, *fleet, [&](StarSystem& system) {
                    return !system.GetOwner() && player->CanUseSystem(&system) &&
                           machine.m_Unsettled.count(system.GetID()) == 0 &&
                           (!fast || fleet->GetRouteKind(fleet->GetLocation(), &system, std::nullopt, nullptr,
                                                         nullptr) != DRIVE_STL);
                });
                if (target)
                    break;
            }
        }
        if (!target)
            target = NearestSystem(client, *fleet, [](StarSystem&) { return true; });
        const bool moved = target && client.OrderFleetMove(fleet, &target, 1);
        if (moved)
            ++given;
    }
    return given;
}

// What the turn rules showed in a game, as a machine's game holds it, noted
// once a turn: the event labels in the players' logs, the news cues of their
// finished turns, whether a supply ship's stock of fuel or repair went to
// other ships (it drops nowhere else), and whether a ship was repaired.
class TurnRuleSightings {
public:
    void Note(const StrategyServer& game)
    {
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            for (const PlayerEventTurn& bucket : game.GetPlayerAt(p)->m_Events.m_Turns)
                for (const PlayerEvent& event : bucket.m_Events)
                    m_Labels.insert(event.m_Image);
        for (const TurnReportEventRecord& record : game.m_PreviousTurnRecords)
            m_Cues.insert(record.m_SpeechCues[1].begin(), record.m_SpeechCues[1].end());
        std::map<uint32_t, ShipState> ships;
        for (int32_t f = 0; f < game.GetFleetCount(); ++f) {
            const StarFleet* fleet = game.GetStarFleet(f);
            for (int32_t s = 0; fleet && s < fleet->GetShipCount(); ++s) {
                const StarShip* ship = fleet->GetShip(s);
                const ShipState now{ship->m_RefuelCapacity, ship->m_RepairCapacity,
                                    ship->m_Health.GetTotal()};
                if (const auto before = m_Ships.find(ship->GetID()); before != m_Ships.end()) {
                    m_bFuelShared = m_bFuelShared || now.m_Fuel < before->second.m_Fuel;
                    m_bRepairShared = m_bRepairShared || now.m_Repair < before->second.m_Repair;
                    m_bRepaired = m_bRepaired || now.m_Health > before->second.m_Health;
                }
                ships[ship->GetID()] = now;
            }
        }
        m_Ships = std::move(ships);
        std::map<uint32_t, uint32_t> owners;
        for (int32_t s = 0; s < game.GetSystemCount(); ++s) {
            const StarSystem* system = game.GetStarSystem(s);
            const uint32_t owner = system && system->GetOwner() ? system->GetOwner()->GetID() : 0;
            if (const auto before = m_Owners.find(system ? system->GetID() : 0); before != m_Owners.end())
                m_bColonyChangedHands =
                    m_bColonyChangedHands || (before->second != 0 && before->second != owner);
            if (system)
                owners[system->GetID()] = owner;
        }
        m_Owners = std::move(owners);
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            for (const DiplomacyStats& stats : game.GetPlayerAt(p)->m_DiplomacyStats) {
                m_bPactBroken = m_bPactBroken || stats.m_BrokenNap > 0;
                m_bAllianceBroken = m_bAllianceBroken || stats.m_BrokenAlly > 0;
            }
    }
    bool Saw(const std::string& label) const { return m_Labels.count(label) != 0; }
    bool Heard(int32_t cue) const { return m_Cues.count(cue) != 0; }

    std::set<std::string> m_Labels;
    std::set<int32_t> m_Cues;
    bool m_bFuelShared = false;
    bool m_bRepairShared = false;
    // A ship's health rose: it was repaired (nothing else mends a ship).
    bool m_bRepaired = false;
    // A colony's owner gave it up or lost it to another player.
    bool m_bColonyChangedHands = false;
    // A player's record of another shows a broken pact, or a broken alliance.
    bool m_bPactBroken = false;
    bool m_bAllianceBroken = false;
    // Filled by the test from the host's machine: the ships its game handed over.
    int32_t m_ShipsHandedOver = 0;

private:
    // A ship's stock of fuel and repair points for others, and its health.
    struct ShipState {
        float m_Fuel = 0.0f;
        float m_Repair = 0.0f;
        float m_Health = 0.0f;
    };
    std::map<uint32_t, ShipState> m_Ships;
    // Each system's owner's id (0 for none) as last noted.
    std::map<uint32_t, uint32_t> m_Owners;
};

// What a game of the turn rules must have shown: empty when it showed each
// rule at least once, else the missing ones and what it did show.
inline std::string MissingTurnRules(const TurnRuleSightings& seen)
{
    std::string missing;
    auto need = [&](bool shown, const char* what) {
        if (!shown)
            missing += std::string(missing.empty() ? "" : ", ") + what;
    };
    need(seen.Saw("EVENT_FARCAST_SUCCESS") || seen.Saw("EVENT_FARCAST_FAILED"), "a farcast");
    need(seen.Heard(56), "a node path bored (cue 56)");
    need(seen.Heard(30) || seen.Heard(31) || seen.Saw("EVENT_LOSTINNODESPACE_NOBORE") ||
             seen.Saw("EVENT_LOSTINNODESPACE_ENGINES"),
         "a node path failing or collapsing (cues 30, 31) or a loss in node space");
    need(seen.m_bFuelShared, "fuel shared by automatic refuel");
    need(seen.m_bRepaired || seen.m_bRepairShared || seen.Saw("EVENT_FLEET_AUTOREPAIR_FAILED"),
         "automatic repair");
    need(seen.Heard(38), "savings received (cue 38)");
    need(seen.Heard(39), "research received (cue 39)");
    need(seen.Saw("EVENT_COLONY_ESTABLISHED"), "a colony established");
    need(seen.Saw("EVENT_ALLIANCE_CREATED"), "an alliance created");
    need(seen.Saw("EVENT_ALLIANCE_DISBANDED"), "an alliance disbanded");
    need(seen.m_bAllianceBroken, "a broken alliance on record");
    need(seen.m_bPactBroken, "a broken pact on record");
    need(seen.m_bColonyChangedHands, "a colony changing hands");
    need(seen.m_ShipsHandedOver > 0, "ships handed over");
    if (missing.empty())
        return missing;
    missing = "missing " + missing + "; seen events:";
    for (const std::string& label : seen.m_Labels)
        missing += " " + label;
    missing += "; cues:";
    for (int32_t cue : seen.m_Cues)
        missing += " " + std::to_string(cue);
    return missing;
}

// ------------------------------------------------------------------ game end
// A scripted game of three players that ends by itself: players 0 and 1 ally
// from the first turn on and 2 stays outside; player 1 surrenders to its
// ally, and player 2, deep in debt from the start, goes bankrupt. Player 0
// alone is left and wins.
inline constexpr int32_t kEndGameWinner = 0;
inline constexpr int32_t kEndGameSurrendering = 1;
inline constexpr int32_t kEndGameBankrupt = 2;

// The host's negotiator of that game: the alliance of 0 and 1 throughout.
inline void ScriptEndGameAlliance(StrategyNetworkServer& server)
{
    ScriptedNegotiator::Step allied;
    allied.m_States = {AllianceEntry(1, 0x3, 0), AllianceEntry(1, 0x3, 0), AllianceEntry(-1, 0, 0)};
    ScriptAlliances(server, {allied});
}

// The game before its first turn, the same on every machine: the bankrupt
// player's savings lie far below any limit its income could bring back.
inline void PrepareEndGame(StrategyServer& game)
{
    if (StrategyPlayer* player = game.GetPlayerAt(kEndGameBankrupt))
        player->AddSavings(-static_cast<int64_t>(StrategyPlayer::kMaxSavings));
}

// The test player's orders in that game: the plain orders, and the player
// that surrenders does so to its ally once its client sees the alliance.
inline uint32_t ScriptEndGameOrders(StrategyClient& client, int32_t turn)
{
    uint32_t given = ScriptOrders(client, turn);
    StrategyPlayer* player = client.GetPlayer();
    StrategyPlayer* ally = client.GetPlayerAt(kEndGameWinner);
    if (client.GetLocalPlayerIndex() == kEndGameSurrendering && player && !player->m_bSurrendered &&
        client.OrderSurrender(ally))
        ++given;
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
    if (machine.m_bTurnRules && !machine.m_bTurnRulesGranted) {
        PrepareTurnRuleGame(*game);
        machine.m_bTurnRulesGranted = true;
    }
    if (machine.m_bTurnRules)
        machine.m_ShipsHandedOver += HandOverShips(*game, turn);
    if (machine.m_bEndGame && !machine.m_bEndGamePrepared) {
        PrepareEndGame(*game);
        machine.m_bEndGamePrepared = true;
    }
    if (machine.m_bScriptedBattles && !machine.m_bScriptedBattlesPrepared)
        PrepareScriptedBattles(machine, *game);
    if (machine.m_bTurnRules)
        machine.m_OrderCount += ScriptTurnRuleOrders(machine, *client, turn);
    else if (machine.m_bEndGame)
        machine.m_OrderCount += ScriptEndGameOrders(*client, turn);
    else
        machine.m_OrderCount += ScriptOrders(*client, turn, machine.m_MoveTargetId);
    const std::vector<int32_t>& timed = machine.m_TurnsLeftToTimer;
    if (std::find(timed.begin(), timed.end(), turn) == timed.end())
        client->EndTurn(true);
}

// A battle in which nothing was fought: it names the battle and its sides,
// and every ship comes out as it went in.
inline void FillUnfoughtResult(const TurnEncounter& encounter, int32_t turn, CombatResultRecord& result)
{
    CombatDescriptor& battle = result.m_Descriptor;
    battle.m_CombatId = encounter.m_ID;
    battle.m_Turn = turn;
    battle.m_Position = encounter.m_Position;
    battle.m_bAutomatic = true;
    if (const IStarSystem* system = encounter.m_pSystem) {
        battle.m_SystemId = static_cast<int32_t>(system->GetID());
        if (const StrategyPlayer* owner = system->GetOwner()) {
            battle.m_ColonyOwner = static_cast<int32_t>(owner->GetID());
            battle.m_bColonyDestroyed = false;
        }
    }
    result.m_ParticipantStats.assign(encounter.m_Participants.size(), CombatParticipantStats());
    for (const TurnEncounter::Participant& side : encounter.m_Participants) {
        CombatPlayerStatus status;
        status.m_PlayerId = side.m_pPlayer ? static_cast<int32_t>(side.m_pPlayer->GetID()) : 0;
        status.m_Status = CombatPlayerStatus::STATUS_ENGAGED;
        battle.m_Players.push_back(status);
        for (const StarFleet* fleet : side.m_Fleets)
            for (const auto& ship : fleet->m_Ships) {
                ShipDamageState state;
                state.m_ShipId = static_cast<int32_t>(ship->GetID());
                state.m_Health = ship->m_Health;
                state.m_Mounts = ship->m_MountHealth;
                result.m_DamageStates.push_back(state);
            }
    }
}

// ---------------------------------------------------------- scripted battles
// Battles whose outcome a test scripts, over a game of many turns: the second
// player's fleets keep flying to the first player's home, the others' stay at
// their own, and every battle between players ends as scripted. The
// script reads only the encounter, so whichever machine's stand-in battle (or
// the host's server, when nobody fights in the tactical layer) reports the
// result, the same encounter gives the same result.
class ScriptedBattles {
public:
    // What the script put into results, as bits.
    enum Kind : uint32_t {
        DESTROYED = 0x1,
        CAPTURED = 0x2,
        DAMAGED = 0x4,
        RETREATING = 0x8,
        CANNON_HIT = 0x10,
        BETRAYAL = 0x20,
        PRISONERS = 0x40,
    };

    // The game before its first turn, the same on every machine: ships fly
    // far, and the guests forget every technology but the roots, so that the
    // first player's ships they capture carry technologies to salvage.
    static void PrepareGame(StrategyServer& game)
    {
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
            StrategyPlayer* player = game.GetPlayerAt(p);
            for (ShipDesign* design : player->m_Designs)
                design->m_Summary.m_Range = kRange;
            TechTree* tree = player->GetTechTree();
            if (p == 0 || !tree || !tree->GetMaster())
                continue;
            const std::vector<Tech*>& roots = tree->GetMaster()->GetRootTechs();
            for (const auto& entry : tree->GetTechList())
                if (entry && entry->m_State == TECHSTATE_RESEARCHED &&
                    std::find(roots.begin(), roots.end(), entry->m_pTech) == roots.end())
                    entry->m_State = TECHSTATE_RESEARCHABLE;
        }
        for (int32_t f = 0; f < game.GetFleetCount(); ++f)
            if (StarFleet* fleet = game.GetStarFleet(f))
                for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                    fleet->GetShip(s)->m_Range = kRange;
    }
    // Where the player of that index sends its fleets: the second player to
    // the first player's home, every other player to its own. Battles are
    // then between those two alone (the stand-in battles of the rig end only
    // battles of two: a joining machine reports at once, before the host of
    // a battle of three has seen the third join).
    static uint32_t MoveTarget(const StrategyServer& game, int32_t playerIndex)
    {
        if (playerIndex < 0 || playerIndex >= game.GetPlayerCount())
            return 0;
        const StrategyPlayer* target = game.GetPlayerAt(playerIndex == 1 ? 0 : playerIndex);
        return target && target->m_pHomeSystem ? target->m_pHomeSystem->GetID() : 0;
    }

    // The result of a battle between players (none for encounters with
    // encounter entities, which end unfought): of the defender's ships (the
    // system owner's, else the first participant's; its defence platforms
    // last) the first is destroyed, the second captured by the attacker (the
    // first other participant with ships) and the third damaged; of the
    // attacker's first three ships one retreats, one is hit by the node
    // cannon and one takes prisoners of the defender's species; and the
    // attacker is marked as having betrayed the defender.
    void Script(const TurnEncounter& encounter, int32_t turn, CombatResultRecord& result)
    {
        result = CombatResultRecord();
        FillUnfoughtResult(encounter, turn, result);
        if (encounter.m_KindMask != 0)
            return;
        const StrategyPlayer* owner = encounter.m_pSystem ? encounter.m_pSystem->GetOwner() : nullptr;
        int32_t defender = -1;
        for (int32_t p = 0; p < encounter.GetParticipantCount() && defender < 0; ++p)
            if (owner && encounter.m_Participants[static_cast<size_t>(p)].m_pPlayer == owner)
                defender = p;
        if (defender < 0)
            defender = 0;
        const std::vector<const StarShip*> defending = ShipsOf(encounter, defender);
        int32_t attacker = -1;
        std::vector<const StarShip*> attacking;
        for (int32_t p = 0; p < encounter.GetParticipantCount() && attacker < 0; ++p) {
            const StrategyPlayer* player = encounter.m_Participants[static_cast<size_t>(p)].m_pPlayer;
            if (p == defender || !player ||
                player == encounter.m_Participants[static_cast<size_t>(defender)].m_pPlayer)
                continue;
            attacking = ShipsOf(encounter, p);
            if (!attacking.empty())
                attacker = p;
        }
        const StrategyPlayer* defenderPlayer =
            encounter.m_Participants[static_cast<size_t>(defender)].m_pPlayer;
        if (attacker < 0 || defending.empty() || !defenderPlayer)
            return;
        const StrategyPlayer* attackerPlayer =
            encounter.m_Participants[static_cast<size_t>(attacker)].m_pPlayer;
        auto id = [](const StarShip* ship) { return static_cast<int32_t>(ship->GetID()); };
        auto unfought = [&result](int32_t ship) {
            std::erase_if(result.m_DamageStates,
                          [ship](const ShipDamageState& entry) { return entry.m_ShipId == ship; });
        };
        uint32_t kinds = 0;

        unfought(id(defending[0]));
        result.m_IdList1.push_back(id(defending[0]));
        kinds |= DESTROYED;
        if (defending.size() > 1) {
            unfought(id(defending[1]));
            IntPairRecord capture;
            capture.m_A = id(defending[1]);
            capture.m_B = static_cast<int32_t>(attackerPlayer->GetID());
            result.m_Pairs.push_back(capture);
            kinds |= CAPTURED;
        }
        if (defending.size() > 2) {
            for (ShipDamageState& entry : result.m_DamageStates)
                if (entry.m_ShipId == id(defending[2]))
                    entry.m_Health.Set(0, 0.0f);
            kinds |= DAMAGED;
        }

        // The attacker's outcomes go round from turn to turn, so that an
        // attacker with fewer than three ships has each in some battle.
        for (size_t i = 0; i < attacking.size() && i < 3; ++i) {
            const StarShip* ship = attacking[i];
            // (Battles often come every third turn: the turn's third turns too.)
            switch ((static_cast<size_t>(turn + turn / 3) + i) % 3) {
            case 0:
                if (const auto* fleet = dynamic_cast<const StarFleet*>(ship->m_pFleet);
                    fleet && !fleet->m_bPermanent) {
                    IntQuadRecord retreat;
                    retreat.m_A = id(ship);
                    retreat.m_D = -1;
                    result.m_Quads.push_back(retreat);
                    if (encounter.m_pSystem)
                        m_PendingRetreats[ship->GetID()] = encounter.m_pSystem->GetID();
                    kinds |= RETREATING;
                }
                break;
            case 1:
                result.m_IdList3.push_back(id(ship));
                kinds |= CANNON_HIT;
                break;
            default: {
                PrisonerRecord prisoners;
                prisoners.m_Key = id(ship);
                prisoners.m_Prisoners = ship->m_PrisonerHold;
                prisoners.m_Prisoners.SetCapacity(prisoners.m_Prisoners.GetCapacity() + 4);
                prisoners.m_Prisoners.SetSpeciesCount(defenderPlayer->GetSpeciesIndex(), 4);
                result.m_ShipPrisoners.push_back(prisoners);
                kinds |= PRISONERS;
                break;
            }
            }
        }
        TacticalReport betrayed;
        betrayed.m_SubjectId = static_cast<int32_t>(defenderPlayer->GetID());
        betrayed.m_ToThem.m_bBetrayal = true;
        result.m_ParticipantStats[static_cast<size_t>(attacker)].m_TacticalReports.push_back(betrayed);
        kinds |= BETRAYAL;
        m_Scripted |= kinds;
        ++m_Results;
    }

    // As each turn begins, in a game that applied the results: the node
    // cannon and betrayal events its players were told of, and the retreats
    // scripted before: a retreating ship that is still there has left the
    // battle's system.
    void Note(const StrategyServer& game)
    {
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            for (const PlayerEventTurn& bucket : game.GetPlayerAt(p)->m_Events.m_Turns)
                for (const PlayerEvent& event : bucket.m_Events) {
                    m_bCannonEvent = m_bCannonEvent || event.m_Image.rfind("EVENT_NODECANNON_", 0) == 0;
                    m_bBetrayalEvent = m_bBetrayalEvent || event.m_Image == "EVENT_BETRAYAL";
                }
        for (const auto& [shipId, systemId] : m_PendingRetreats) {
            const auto* ship = dynamic_cast<StarShip*>(game.GetNetworkIDMap()->Find(shipId));
            const auto* fleet = ship ? dynamic_cast<const StarFleet*>(ship->m_pFleet) : nullptr;
            const IStarSystem* at = fleet ? fleet->GetLocationSystem() : nullptr;
            if (fleet && (!at || at->GetSystemID() != systemId))
                ++m_Retreats;
        }
        m_PendingRetreats.clear();
    }

    // Empty when the game showed every scripted outcome, else what it missed.
    std::string Missing(int32_t salvageRolls) const
    {
        std::string missing;
        auto need = [&](bool shown, const char* what) {
            if (!shown)
                missing += std::string(missing.empty() ? "missing " : ", ") + what;
        };
        const uint32_t all = DESTROYED | CAPTURED | DAMAGED | RETREATING | CANNON_HIT | BETRAYAL | PRISONERS;
        need((m_Scripted & all) == all, "every kind of outcome in the results");
        need(m_bCannonEvent, "a node cannon event");
        need(m_bBetrayalEvent, "a betrayal event");
        need(m_Retreats > 0, "a retreat");
        need(salvageRolls > 0, "a salvage roll");
        if (!missing.empty())
            missing +=
                "; " + std::to_string(m_Results) + " scripted results, kinds " + std::to_string(m_Scripted);
        return missing;
    }

    static constexpr float kRange = 500.0f;
    int32_t m_Results = 0;
    uint32_t m_Scripted = 0;
    int32_t m_Retreats = 0;
    bool m_bCannonEvent = false;
    bool m_bBetrayalEvent = false;

private:
    // The participant's ships in fleet order, its defence platforms last.
    static std::vector<const StarShip*> ShipsOf(const TurnEncounter& encounter, int32_t participant)
    {
        std::vector<const StarShip*> ships;
        std::vector<const StarShip*> platforms;
        for (const StarFleet* fleet : encounter.m_Participants[static_cast<size_t>(participant)].m_Fleets)
            for (int32_t s = 0; fleet && s < fleet->GetShipCount(); ++s) {
                const StarShip* ship = fleet->GetShip(s);
                if (!ship)
                    continue;
                const bool platform = ship->m_pDesign && ship->m_pDesign->m_bDefencePlatform;
                (platform ? platforms : ships).push_back(ship);
            }
        ships.insert(ships.end(), platforms.begin(), platforms.end());
        return ships;
    }
    // Retreating ships, by id, and the system they retreat from.
    std::map<uint32_t, uint32_t> m_PendingRetreats;
};

inline void PrepareScriptedBattles(Machine& machine, StrategyServer& game)
{
    ScriptedBattles::PrepareGame(game);
    const StrategyClient* client = machine.Client();
    machine.m_MoveTargetId = ScriptedBattles::MoveTarget(game, client ? client->GetLocalPlayerIndex() : -1);
    machine.m_bScriptedBattlesPrepared = true;
}

// The test player's part in the encounter phase, with battles on: it chooses
// to fight every encounter it takes part in (2: a human plays it; when every
// participant chose 0 the encounter is settled without a battle), and on the machine that hosts a
// battle each participant's machine stands in for the battle by the automatic
// resolution, whose result (with the machine's scripted outcomes, when it has
// a script) goes back as the battle's. Once the next turn runs, the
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
    const bool launched = !hosting || machine.m_NetworkHost.m_Launches > machine.m_HostedResultsSent;
    if (machine.m_AppHost.m_pBattleClient && network.GetState() == StrategyNetworkClient::STATE_IN_BATTLE &&
        launched) {
        if (machine.m_EndBattle) {
            if (machine.m_EndBattle(network)) {
                ++machine.m_ResultsSent;
                machine.m_HostedResultsSent += hosting ? 1 : 0;
            }
        } else if (const TurnEncounter* encounter = network.GetEncounter(network.GetCurrentEncounter())) {
            CombatResultRecord result;
            AutoResolverHandle(AutoResolveRandom(), *encounter, CombatParticipantList(), result)
                .Run(game->GetCurrentTurn());
            if (machine.m_ScriptResult)
                machine.m_ScriptResult(*encounter, result);
            network.SendEncounterResults(result);
            ++machine.m_ResultsSent;
            machine.m_HostedResultsSent += hosting ? 1 : 0;
        }
    }
    if (network.GetState() == StrategyNetworkClient::STATE_PLAYING)
        machine.m_AppHost.EndBattle();
}

// ---------------------------------------------------------------- game start
// How every networked test game starts, whether its machines share one
// process or each has its own: a new game of people only, the host's server
// checking the lockstep after every turn, and each machine's join.

// The non-player side every game has, after the people and the rebels: its
// "_NPC" player plays through the encounter scripts, never at a machine.
inline constexpr int32_t kNonPlayerSides = 1;

// The rebels a launch adds after the first `people` players: one for each
// species among them.
inline int32_t LaunchRebelCount(const StrategyServer& game, int32_t people)
{
    std::set<int32_t> species;
    for (int32_t p = 0; p < people && p < game.GetPlayerCount(); ++p)
        species.insert(game.GetPlayerAt(p)->m_Species);
    return static_cast<int32_t>(species.size());
}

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
