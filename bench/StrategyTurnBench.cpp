// links: game_app
// One machine's strategy turn as the game's application runs it: the time
// from the delivery of the host's SNMUpdate to the machine sending
// SNMUpdateComplete, for 8 players on a 200-system galaxy whose fleets keep
// moving. The goal is under 20 ms a turn.
//
// The machine is the real one: a StrategyApp with a quiet application, its
// StrategyAppNetworkHost and a StrategyNetworkClient, joined over the
// in-process transport to a plain lockstep server standing in for the host.
// The host sends NMLoad (a new game of three colonies per player; each player
// then gets six fleets at home and one at the next player's home),
// SNMResumePlaying, then every turn each player's orders (SNMEndTurn: every
// idle fleet is sent to another system within its ships' range, the player's
// own colonies first, where the ships fill up), SNMUpdate, and
// SNMAllCombatDone with one automatic result per encounter.
//
// The turn rules are at work: every player gives the next one recurring aid
// of savings and research, its fleets refuel and repair each other
// automatically, a colony ship settles where it stands, the Rezid players
// (granted the farcast techs and a reach) farcast from their home gates, and
// the Varu players' node bores open paths that later decay.
//
// Only the machine's handling of SNMUpdate and of SNMAllCombatDone is timed;
// the orders, the host's side and a new game every kTurnsPerGame turns are
// not. The machine does not host, so it writes no automatic save.
//
// BM_SavedGameWrite and BM_SavedGameLoad time the saved game of such a game
// at turn 100 (the same machine, one game without restarts): writing it from
// a server that loaded it, and loading it into a fresh server, as text (0)
// and compressed (1). "bytes" is the file's size.
//
// Counters, per turn: "update_ms" and "results_ms" split the time between the
// two messages; "moves" is move orders given, "fleets_moved" the fleets that
// changed place, "fleets" the fleets in the game, "encounters" the turn's
// encounters, "rule_events" the turn rules' events (farcasts, gifts,
// colonies, failed automatic repair). The data tree is found as bench/BenchData.h says.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncServer.h"
#include "game/app/DefinitionLabels.h"
#include "game/app/GameMessages.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/app/StrategyAppNetworkHost.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// A game grows with every turn (events, statistics, known paths): a new one
// starts after this many turns, so the timed turns stay alike.
constexpr int32_t kTurnsPerGame = 20;
// Colonies each player starts with: its fleets fly between them.
constexpr int32_t kInitialColonies = 3;
// A new game gives players no warships: each gets these at its home system
// before the first turn.
constexpr int32_t kFleetsPerPlayer = 6;
constexpr int32_t kShipsPerFleet = 3;
// How far the Rezid players' gates farcast.
constexpr float kFarcastReach = 40.0f;

// The application's start-up, as far as a strategy game needs it and in its
// order: every library's labels and constants, the data tree, the constants'
// values, the messages, the string table, the species, the ship classes and
// the definitions. Once per program.
bool InitialiseGameOnce()
{
    static const bool s_Ready = [] {
        SetConsoleVerbosity(0);
        RegisterDefinitionLabels();
        // Saved games are written below the current folder: a folder of
        // their own, mounted before the data.
        char folder[] = "/tmp/qv_bench_XXXXXX";
        if (!mkdtemp(folder))
            return false;
        std::vector<std::string> mounts = {folder};
        for (const std::string& mount : benchdata::DataMounts())
            mounts.push_back(std::filesystem::absolute(mount).string());
        std::filesystem::current_path(folder);
        std::filesystem::create_directories("SavedGames");
        FileSystem::Initialise(mounts);
        GlobalConsts::LoadAll();
        RegisterGameMessages();
        StringTable::Load("Locale/English/Strings.csv");
        if (!SpeciesInfo::Init() || !ShipClassEdict::Init())
            return false;
        static GameDefinitions s_Definitions;
        if (!s_Definitions.LoadGameDefinitions())
            return false;
        return true;
    }();
    return s_Ready;
}

// An application that shows nothing, hosts no battles and never sleeps.
class QuietApplication : public IStrategyAppHost {
public:
    uint32_t GetStrategyFlags() const override { return m_Flags; }
    void SetStrategyFlags(uint32_t flags) override { m_Flags = flags; }
    IStrategyNetworkClient* GetStrategyNetworkClient() override { return nullptr; }
    SyncServer* GetCombatServer() override { return nullptr; }
    SyncClient* GetCombatClient() override { return nullptr; }
    bool HostCombatGame(int32_t, const CombatLaunchRequest&, float) override { return false; }
    bool JoinCombatGame(const StringTriple&, const char*) override { return false; }
    void SetPendingFlag() override {}
    void RunScriptHook(int32_t) override {}
    void PlayLeaveSound() override {}
    void RefreshGlobalState() override {}
    IProcessingDialog* GetProcessingDialog() override { return nullptr; }
    double GetClockSeconds() override { return 0.0; }
    void SleepMilliseconds(int32_t) override {}

    uint32_t m_Flags = 0;
};

// The host's side by hand: it counts the turns the machine completed.
class HostStub : public SyncServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (message->GetType().m_TypeID == SNMUpdateComplete::s_Type.m_TypeID)
            ++m_Completed;
        return SyncServer::OnMessage(client, message);
    }
    int32_t m_Completed = 0;
};

double SquaredDistance(const Vec3& a, const Vec3& b)
{
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The machine and the host of one game.
class TurnRig {
public:
    TurnRig() : m_Strategy(m_Application), m_NetworkHost(m_Strategy, m_Application), m_Client(&m_NetworkHost)
    {
    }
    ~TurnRig()
    {
        m_Client.Shutdown();
        m_Host.Shutdown();
        m_Strategy.EndGame();
    }

    // Joins the machine to the host and starts a new game on it, the machine
    // playing player 0. False with the reason when any step fails.
    bool Start(int32_t players, int32_t systems, uint32_t seed, std::string& outError)
    {
        ConnectRequestPacket request;
        request.SetPassword("");
        if (!m_Host.Start(SyncServer::MODE_LOCAL, true, -1, players, request) ||
            m_Client.Start(0, m_Host.GetImplStatus(), request) != 0) {
            outError = "the in-process transport did not start";
            return false;
        }
        m_Host.Update();
        if (m_Host.GetClients().size() != 1) {
            outError = "the machine did not join the host";
            return false;
        }
        StrategyLoadObject load;
        load.m_Setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        load.m_Setup.m_Game.m_Settings.m_SystemCount = systems;
        load.m_Setup.m_Game.m_Settings.m_MaxPlayers = players;
        load.m_Setup.m_Game.m_Settings.m_InitialColonies = kInitialColonies;
        load.m_Setup.m_Seed = seed;
        for (int32_t i = 0; i < players; ++i) {
            PlayerSetupRecord player;
            player.m_Name = "Player " + std::to_string(i + 1);
            player.m_Species = kPlayableSpecies[i % kPlayableSpeciesCount];
            player.m_bLaunch = true;
            load.m_Setup.m_PlayerSetups.push_back(player);
        }
        m_Host.SendLoad(&load, m_Host.GetClients()[0], 0);
        Exchange();
        m_pServer = m_Strategy.GetStrategyServer();
        if (!m_pServer || m_Client.GetState() != StrategyNetworkClient::STATE_NEW_TURN) {
            outError = "NMLoad started no game";
            return false;
        }
        GiveFleets();
        GrantFarcast();
        SNMResumePlaying resume;
        m_Host.SendToAll(resume);
        Exchange();
        if (m_Client.GetState() != StrategyNetworkClient::STATE_PLAYING) {
            outError = "SNMResumePlaying did not start the first turn";
            return false;
        }
        return true;
    }

    // Every player's orders for the turn, sent by the host as SNMEndTurn:
    // each idle fleet refuels on its own and goes to another system. The
    // number of move orders.
    int32_t SendOrders()
    {
        int32_t moves = 0;
        const int32_t turn = m_pServer->GetCurrentTurn();
        for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p) {
            StrategyPlayer* player = m_pServer->GetPlayerAt(p);
            SNMEndTurn endTurn;
            endTurn.m_pOrders->m_PlayerId = static_cast<int32_t>(player->GetID());
            if (player->m_Aid.empty()) {
                const auto next = static_cast<int32_t>(
                    m_pServer->GetPlayerAt((p + 1) % m_pServer->GetPlayerCount())->GetID());
                endTurn.m_pOrders->SetGiveSavings(next, 100, AidRecord::kEndless);
                endTurn.m_pOrders->SetGiveResearch(next, 10, AidRecord::kEndless);
            }
            for (int32_t f = 0; f < m_pServer->GetFleetCount(); ++f) {
                StarFleet* fleet = m_pServer->GetStarFleet(f);
                if (!fleet || fleet->m_pOwner != player || fleet->m_bPermanent || !fleet->IsPathEmpty() ||
                    !fleet->GetLocationSystem())
                    continue;
                if (!fleet->HasAutoSupport(StarShip::SUPPLY_FUEL))
                    endTurn.m_pOrders->SetAutoSupport(static_cast<int32_t>(fleet->GetID()),
                                                      StarShip::SUPPLY_FUEL, true);
                if (!fleet->HasAutoSupport(StarShip::SUPPLY_REPAIR) &&
                    fleet->HasShipWithAbility(StarFleet::kRepairAbility))
                    endTurn.m_pOrders->SetAutoSupport(static_cast<int32_t>(fleet->GetID()),
                                                      StarShip::SUPPLY_REPAIR, true);
                if (Colonizes(*fleet, endTurn))
                    continue;
                FleetMoveOrder order;
                if (PickDestination(*fleet, *player, turn + f, order)) {
                    endTurn.m_pOrders->SetFleetMove(order.m_FleetId, order.m_Path);
                    ++moves;
                }
            }
            m_Host.SendToAll(endTurn);
        }
        Exchange();
        return moves;
    }

    // The timed part of the turn: SNMUpdate, then SNMAllCombatDone with one
    // automatic result per encounter. False when the machine did not complete
    // the turn.
    bool PlayTurn(double& outUpdateSeconds, double& outResultsSeconds, int32_t& outEncounters)
    {
        using Clock = std::chrono::steady_clock;
        const int32_t completed = m_Host.m_Completed;
        SNMUpdate update;
        m_Host.SendToAll(update);
        const Clock::time_point updateStart = Clock::now();
        m_Client.Update();
        const Clock::time_point updateEnd = Clock::now();
        if (m_Client.GetState() != StrategyNetworkClient::STATE_PROCESSED)
            return false;

        SNMAllCombatDone done;
        const int32_t turn = m_pServer->GetCurrentTurn();
        for (const auto& encounter : m_pServer->GetEncounters()) {
            CombatParticipantList decisions;
            CombatResultRecord result;
            AutoResolverHandle(AutoResolveRandom(), *encounter, decisions, result).Run(turn);
            done.m_Results.push_back(std::move(result));
        }
        outEncounters = static_cast<int32_t>(done.m_Results.size());
        m_Host.SendToAll(done);
        const Clock::time_point resultsStart = Clock::now();
        m_Client.Update();
        const Clock::time_point resultsEnd = Clock::now();
        m_Host.Update();
        outUpdateSeconds = std::chrono::duration<double>(updateEnd - updateStart).count();
        outResultsSeconds = std::chrono::duration<double>(resultsEnd - resultsStart).count();
        if (m_Host.m_Completed != completed + 1 ||
            m_Client.GetState() != StrategyNetworkClient::STATE_NEW_TURN)
            return false;

        SNMResumePlaying resume;
        m_Host.SendToAll(resume);
        Exchange();
        ++m_Turns;
        return m_Client.GetState() == StrategyNetworkClient::STATE_PLAYING;
    }

    // The fleets by id and place, to tell afterwards which of them moved.
    std::vector<std::pair<uint32_t, Vec3>> FleetPlaces() const
    {
        std::vector<std::pair<uint32_t, Vec3>> places;
        for (int32_t f = 0; f < m_pServer->GetFleetCount(); ++f)
            if (const StarFleet* fleet = m_pServer->GetStarFleet(f))
                places.emplace_back(fleet->GetID(), fleet->GetPosition());
        return places;
    }
    int32_t CountMoved(const std::vector<std::pair<uint32_t, Vec3>>& before) const
    {
        int32_t moved = 0;
        for (const auto& [id, position] : before)
            if (const auto* fleet = m_pServer->LookupObject<StarFleet>(id))
                if (SquaredDistance(fleet->GetPosition(), position) > 0.0)
                    ++moved;
        return moved;
    }

    // The events of the turn rules in the players' logs: farcasts, gifts,
    // colonies and failed automatic repair.
    int64_t CountRuleEvents() const
    {
        int64_t count = 0;
        for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p)
            for (const PlayerEventTurn& bucket : m_pServer->GetPlayerAt(p)->m_Events.m_Turns)
                for (const PlayerEvent& event : bucket.m_Events)
                    for (const char* prefix :
                         {"EVENT_FARCAST", "EVENT_GIVE", "EVENT_COLONY", "EVENT_FLEET_AUTOREPAIR"})
                        if (event.m_Image.rfind(prefix, 0) == 0)
                            ++count;
        return count;
    }

    int32_t GetTurns() const { return m_Turns; }
    LocalStrategyServer* Server() const { return m_pServer; }
    int32_t GetFleetCount() const { return m_pServer->GetFleetCount(); }

private:
    void Exchange()
    {
        m_Client.Update();
        m_Host.Update();
    }

    // The fleets of every player, as a scenario would make them before the
    // first turn, of the player's design of the longest range: kFleetsPerPlayer
    // at its home system and one at the next player's home, so that turns have
    // encounters.
    void GiveFleets()
    {
        const int32_t players = m_pServer->GetPlayerCount();
        for (int32_t p = 0; p < players; ++p) {
            StrategyPlayer* player = m_pServer->GetPlayerAt(p);
            auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
            auto* next = dynamic_cast<StarSystem*>(m_pServer->GetPlayerAt((p + 1) % players)->m_pHomeSystem);
            ShipDesign* longest = nullptr;
            for (ShipDesign* design : player->m_Designs)
                if (design->m_Summary.m_FtlSpeed > 0.0f &&
                    (!longest || design->m_Summary.m_Range > longest->m_Summary.m_Range))
                    longest = design;
            if (!longest || longest->m_Summary.m_Range <= 0.0f)
                continue;
            for (int32_t f = 0; f < kFleetsPerPlayer; ++f)
                MakeFleet(*player, home, *longest);
            if (next != home)
                MakeFleet(*player, next, *longest);
            // A colony ship and a supply ship of their own.
            for (ShipDesign* design : player->m_Designs)
                if (design->m_AbilityFlags & (SECTIONFLAG_COLONIZER | StarFleet::kRepairAbility))
                    MakeFleet(*player, home, *design, 1);
        }
    }
    // The farcast techs for every player, and a reach that takes a Rezid
    // home gate's fleets to the systems around it; habitable systems.
    void GrantFarcast()
    {
        for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p) {
            StrategyPlayer* player = m_pServer->GetPlayerAt(p);
            if (!player->m_pTechTree || !player->m_pTechTree->GetMaster())
                continue;
            for (const char* name : {"DRV_FarCast", "DRV_TpGate"})
                player->m_pTechTree->AcquireByName(name, true, true);
            player->m_CostR = kFarcastReach;
        }
        // A generated galaxy leaves the systems' suitability at 0, dead to
        // every species: the unowned ones get the players' mean ideal, so that
        // colony ships settle them.
        float ideal = 0.0f;
        for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p)
            ideal += m_pServer->GetPlayerAt(p)->m_IdealSuitability /
                     static_cast<float>(m_pServer->GetPlayerCount());
        for (int32_t s = 0; s < m_pServer->GetSystemCount(); ++s)
            if (StarSystem* system = m_pServer->GetStarSystem(s); system && !system->GetOwner())
                system->m_Suitability = ideal;
    }
    // A colony ship in the fleet settles the system the fleet is at, when it may.
    static bool Colonizes(StarFleet& fleet, SNMEndTurn& endTurn)
    {
        for (int32_t s = 0; s < fleet.GetShipCount(); ++s) {
            StarShip* ship = fleet.GetShip(s);
            if (ship->HasFlags(SECTIONFLAG_COLONIZER) && ship->m_Action == SHIP_ACTION_IDLE &&
                StrategySim::CanShipDoAction(ship, SHIP_ACTION_COLONIZE)) {
                endTurn.m_pOrders->SetShipAction(static_cast<int32_t>(ship->GetID()), SHIP_ACTION_COLONIZE);
                return true;
            }
        }
        return false;
    }
    void MakeFleet(StrategyPlayer& player, StarSystem* system, ShipDesign& design,
                   int32_t ships = kShipsPerFleet)
    {
        if (!system)
            return;
        StarFleet* fleet =
            m_pServer->CreateFleet(m_pServer->NextObjectID(), &player, system->m_Position, nullptr);
        if (!fleet)
            return;
        system->AddFleet(fleet);
        for (int32_t s = 0; s < ships; ++s)
            if (StarShip* ship = m_pServer->CreateShip(m_pServer->NextObjectID(), &player, &design))
                fleet->AddShip(std::unique_ptr<StarShip>(ship));
    }

    // A fleet flies only as far as its ships' range takes it, and its ships
    // fill up at the player's own systems: it goes to one of the player's
    // systems within reach when it can, else to another system within reach;
    // a different one turn by turn.
    bool PickDestination(StarFleet& fleet, StrategyPlayer& player, int32_t salt,
                         FleetMoveOrder& outOrder) const
    {
        const StarMapNode* here = fleet.GetLocation();
        const double reach = fleet.GetMinShipRange(0.0f);
        std::vector<StarMapNode*> own, other;
        for (int32_t s = 0; s < m_pServer->GetSystemCount(); ++s) {
            StarSystem* system = m_pServer->GetStarSystem(s);
            if (!system || system == here)
                continue;
            const double distance = SquaredDistance(system->GetPosition(), fleet.GetPosition());
            if (system->GetOwner() == &player && distance <= reach * reach)
                own.push_back(system);
            else if (distance <= reach * reach)
                other.push_back(system);
        }
        for (std::vector<StarMapNode*>* candidates : {&own, &other}) {
            const size_t count = candidates->size();
            for (size_t i = 0; i < count; ++i) {
                StarMapNode* target = (*candidates)[(static_cast<size_t>(salt) + i) % count];
                uint32_t bits = 0;
                int32_t failIndex = -1;
                if (fleet.EvaluatePath(&fleet, &target, 1, bits, failIndex) && bits == 0 &&
                    m_pServer->BuildFleetMoveOrder(&fleet, &target, 1, outOrder))
                    return true;
            }
        }
        return false;
    }

    QuietApplication m_Application;
    StrategyApp m_Strategy;
    StrategyAppNetworkHost m_NetworkHost;
    StrategyNetworkClient m_Client;
    HostStub m_Host;
    LocalStrategyServer* m_pServer = nullptr;
    int32_t m_Turns = 0;
};

void BM_StrategyTurn(benchmark::State& state)
{
    if (!InitialiseGameOnce()) {
        state.SkipWithError("the game's data could not be loaded (set QV_DATA_DIR)");
        return;
    }
    const auto players = static_cast<int32_t>(state.range(0));
    const auto systems = static_cast<int32_t>(state.range(1));
    std::unique_ptr<TurnRig> rig;
    uint32_t seed = 0x5eed0001u;
    double updateSeconds = 0.0, resultsSeconds = 0.0;
    int64_t moves = 0, moved = 0, fleets = 0, encounters = 0, ruleEvents = 0;
    for (auto _ : state) {
        if (!rig || rig->GetTurns() >= kTurnsPerGame) {
            rig.reset();
            rig = std::make_unique<TurnRig>();
            std::string error;
            if (!rig->Start(players, systems, seed++, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        moves += rig->SendOrders();
        const auto before = rig->FleetPlaces();
        const int64_t ruleEventsBefore = rig->CountRuleEvents();
        double update = 0.0, results = 0.0;
        int32_t turnEncounters = 0;
        if (!rig->PlayTurn(update, results, turnEncounters)) {
            state.SkipWithError("the machine did not complete the turn");
            return;
        }
        state.SetIterationTime(update + results);
        updateSeconds += update;
        resultsSeconds += results;
        moved += rig->CountMoved(before);
        fleets += rig->GetFleetCount();
        encounters += turnEncounters;
        ruleEvents += rig->CountRuleEvents() - ruleEventsBefore;
    }
    const auto perTurn = benchmark::Counter::kAvgIterations;
    state.counters["update_ms"] = benchmark::Counter(updateSeconds * 1000.0, perTurn);
    state.counters["results_ms"] = benchmark::Counter(resultsSeconds * 1000.0, perTurn);
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), perTurn);
    state.counters["fleets_moved"] = benchmark::Counter(static_cast<double>(moved), perTurn);
    state.counters["fleets"] = benchmark::Counter(static_cast<double>(fleets), perTurn);
    state.counters["encounters"] = benchmark::Counter(static_cast<double>(encounters), perTurn);
    state.counters["rule_events"] = benchmark::Counter(static_cast<double>(ruleEvents), perTurn);
    state.SetLabel(std::to_string(players) + " players, " + std::to_string(systems) + " systems");
    rig.reset();
}

BENCHMARK(BM_StrategyTurn)->Args({8, 200})->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int32_t kSavedGameTurn = 100;

// The saved games of one game at turn kSavedGameTurn, text and compressed:
// their names (for loading), or an empty name and the reason.
const std::string& SavedGameName(bool compressed, std::string& outError)
{
    static std::string s_Error;
    static const std::vector<std::string> s_Names = []() -> std::vector<std::string> {
        TurnRig rig;
        if (!rig.Start(8, 200, 0x5eed0100u, s_Error))
            return {};
        double update = 0.0, results = 0.0;
        int32_t encounters = 0;
        while (rig.Server()->GetCurrentTurn() < kSavedGameTurn) {
            rig.SendOrders();
            if (!rig.PlayTurn(update, results, encounters)) {
                s_Error = "the machine did not complete a turn";
                return {};
            }
        }
        if (!SaveGame::Write(rig.Server(), "SavedGames/Turn100Text.sav", false, {}) ||
            !SaveGame::Write(rig.Server(), "SavedGames/Turn100.sav", true, {})) {
            s_Error = "the game at turn 100 was not saved";
            return {};
        }
        return {"Turn100Text", "Turn100"};
    }();
    static const std::string s_None;
    outError = s_Error;
    return s_Names.empty() ? s_None : s_Names[compressed ? 1 : 0];
}

bool LoadSavedGame(StrategyServer& server, const std::string& name)
{
    GameSetupParams launch;
    launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    launch.m_Game.m_SavedGame.m_Text = name;
    return SaveGame::LoadOnServer(&server, launch);
}

double FileBytes(const std::string& name)
{
    std::error_code error;
    const auto size = std::filesystem::file_size("SavedGames/" + name + ".sav", error);
    return error ? 0.0 : static_cast<double>(size);
}

// The saved game's name, or an empty name with the benchmark skipped and why.
const std::string& SavedGameOrSkip(benchmark::State& state, bool compressed)
{
    static const std::string s_None;
    if (!InitialiseGameOnce()) {
        state.SkipWithError("the game's data could not be loaded (set QV_DATA_DIR)");
        return s_None;
    }
    static std::string s_Error; // the benchmark may keep the text's address
    const std::string& name = SavedGameName(compressed, s_Error);
    if (name.empty())
        state.SkipWithError(s_Error.c_str());
    return name;
}

void BM_SavedGameWrite(benchmark::State& state)
{
    const bool compressed = state.range(0) != 0;
    const std::string& name = SavedGameOrSkip(state, compressed);
    StrategyServer server(1);
    if (name.empty())
        return;
    if (!LoadSavedGame(server, name)) {
        state.SkipWithError("the saved game did not load");
        return;
    }
    for (auto _ : state)
        if (!SaveGame::Write(&server, "SavedGames/Rewritten.sav", compressed, {})) {
            state.SkipWithError("the game was not written");
            return;
        }
    state.counters["bytes"] = FileBytes("Rewritten");
    state.SetLabel(compressed ? "compressed" : "text");
}

void BM_SavedGameLoad(benchmark::State& state)
{
    const bool compressed = state.range(0) != 0;
    const std::string& name = SavedGameOrSkip(state, compressed);
    if (name.empty())
        return;
    for (auto _ : state) {
        StrategyServer server(1);
        if (!LoadSavedGame(server, name)) {
            state.SkipWithError("the saved game did not load");
            return;
        }
    }
    state.counters["bytes"] = FileBytes(name);
    state.SetLabel(compressed ? "compressed" : "text");
}

BENCHMARK(BM_SavedGameWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavedGameLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
