// links: game_app
// The computer players' turn: a 200-system game of eight players, one passive
// (its turns end with no orders) and seven run by the AI, played headless to
// turn 200; then it plays 20 more turns and times three parts of each, which
// the first three benchmarks report (whichever runs first plays them, so each
// reports the same turns whatever the filter):
//
// - BM_OneAITurn: one AI's Prepare Turn and Process Turn (task pass
//   included), from its client's end-of-turn synchronisation to its end of
//   turn. Goal: under 20 ms.
// - BM_SevenAITurns: the same for all seven AIs. Goal: under 150 ms.
// - BM_ServerTurn: the strategy server's turn (the orders, the turn's rules,
//   the encounters settled as the host settles those nobody fights: the
//   computer players' answers, then the automatic resolution; the clean-up
//   and the clients' synchronisation without the AIs' analysis). Goal:
//   under 5 ms.
//
// The game runs on one strategy server with one strategy client per player
// fed by its events, as a host's machine runs its computer players; the AIs
// come from the real AI runner and agent script.
//
// - BM_HostTurn: the host's whole turn over ENet as a hosted game has it,
//   without its computer players' own work: the whole-game runner's game
//   (the runner program beside the benchmarks, eight computer players on 200
//   systems, one observing machine in a process of its own) played to turn
//   220, turns 201 to 220 of the runner's "server" figure (the host's
//   strategy server, network servers, client and application). Goal: under
//   30 ms.
// - BM_AutosaveContent: the host's end-of-turn save as the turn pays for it,
//   the game written to memory (the worker thread compresses it later),
//   after each of the 20 measured turns; the saves start a few turns before
//   them, as the host saves every turn. Goal: under 5 ms.
//
// Later steps report their figures against these goals. The data tree is
// found as bench/BenchData.h says.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/app/DefinitionLabels.h"
#include "game/app/GameMessages.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/AICustomDataTable.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyServer.h"

#include <benchmark/benchmark.h>

// Under callgrind (--instr-atstart=no --collect-atstart=no) the measured
// turns' server part and save are the only instructions counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_PROFILE_START() CALLGRIND_START_INSTRUMENTATION
#define QV_PROFILE_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define QV_PROFILE_START()
#define QV_PROFILE_TOGGLE()
#endif

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPlayers = 8;
constexpr int32_t kSystems = 200;
constexpr int32_t kWarmUpTurns = 200;
// The end-of-turn saves start this many turns before the measured ones.
constexpr int32_t kSavedWarmUpTurns = 5;

bool InitialiseGameOnce()
{
    static const bool s_Ready = [] {
        SetConsoleVerbosity(0);
        RegisterDefinitionLabels();
        std::vector<std::string> mounts;
        for (const std::string& mount : benchdata::DataMounts())
            mounts.push_back(std::filesystem::absolute(mount).string());
        FileSystem::Initialise(mounts);
        GlobalConsts::LoadAll();
        RegisterGameMessages();
        StringTable::Load("Locale/English/Strings.csv");
        if (!SpeciesInfo::Init() || !ShipClassEdict::Init())
            return false;
        static GameDefinitions s_Definitions;
        if (!s_Definitions.LoadGameDefinitions())
            return false;
        InstallGameScriptApi();
        return true;
    }();
    return s_Ready;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The calling thread's processor time: on a busy machine it varies less
// than the time that passed.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The game: the server, a client per player, the AI runner, and each
// player's orders of the turn (what its client sent last).
class AIGame {
public:
    bool Start()
    {
        m_pRunner = StrategyAIRunner::Create();
        if (!m_pRunner)
            return false;
        StrategyClient::SetAIRunner(m_pRunner);
        GameSetupParams setup;
        setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        setup.m_Seed = 2026;
        setup.m_Game.m_Settings.m_SystemCount = kSystems;
        setup.m_Game.m_Settings.m_InitialColonies = 3;
        const int32_t species[] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU};
        for (int32_t p = 0; p < kPlayers; ++p) {
            PlayerSetupRecord entry;
            entry.m_Name = "Player " + std::to_string(p);
            entry.m_Species = species[p % 5];
            entry.m_bAI = p != 0;
            setup.m_PlayerSetups.push_back(entry);
        }
        m_pServer = std::make_unique<StrategyServer>(7);
        if (!m_pServer->InitGame(setup, nullptr))
            return false;
        for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p) {
            auto client = std::make_unique<StrategyClient>(500u + static_cast<uint32_t>(p));
            client->SetLocalPlayerId(m_pServer->GetPlayerAt(p)->GetID());
            client->SetSendCallback([this](NetMessage& message) {
                if (const SNMEndTurn* end = NetMessageAs<SNMEndTurn>(&message))
                    if (end->m_pOrders)
                        m_pServer->SetPlayerTurnOrders(*end->m_pOrders);
            });
            m_Clients.push_back(std::move(client));
        }
        m_pServer->SetEventCallback([this](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
            // The turn starts are handed over below, after the AI's Prepare
            // Turn, as the host's application holds them back.
            if (eventId == SETurnStart)
                return;
            for (auto& client : m_Clients)
                if (client->GetPlayerId() == playerId)
                    client->HandleEvent(eventId, record);
        });
        // No local-client lookup: the server's synchronisation does not reach
        // the AIs, the turn below hands each its events in turn to time them.
        for (auto& client : m_Clients)
            m_pServer->InitPlayer(client->GetPlayerId(), false);
        for (size_t p = 1; p < m_Clients.size(); ++p) {
            m_pServer->SetPlayerAIControl(m_Clients[p]->GetPlayerId(), true, false);
            if (!m_Clients[p]->CreateAI(false))
                return false;
        }
        m_pServer->ResumeGame();
        for (int32_t turn = 0; turn < kWarmUpTurns; ++turn) {
            PlayTurn(nullptr, nullptr, nullptr);
            if (turn >= kWarmUpTurns - kSavedWarmUpTurns && !SaveContent(nullptr))
                return false;
        }
        return true;
    }
    ~AIGame()
    {
        m_Clients.clear();
        m_pServer.reset();
        StrategyClient::SetAIRunner(nullptr);
        SafeRelease(m_pRunner);
    }

    // One turn; each time given is the seconds of its part.
    void PlayTurn(double* oneAI, double* sevenAIs, double* serverTurn)
    {
        const ValueEventRecord none;
        // The server's turn, with the passive player's empty orders.
        if (serverTurn)
            QV_PROFILE_TOGGLE();
        Clock::time_point start = Clock::now();
        m_pServer->BeginTurn();
        m_pServer->ApplyAllTurnOrders();
        m_pServer->ProcessTurn(1.0f);
        std::vector<CombatResultRecord> results(m_pServer->GetEncounters().size());
        for (size_t i = 0; i < results.size(); ++i)
            SettleEncounter(*m_pServer->GetEncounters()[i], results[i]);
        m_pServer->ApplyEncounterResults(results);
        m_pServer->CheckDefeats();
        m_pServer->EndTurnCleanup();
        for (auto& client : m_Clients)
            m_pServer->SyncPlayer(client->GetPlayerId(), false, false, false);
        m_pServer->ResumeGame();
        if (serverTurn) {
            *serverTurn = Seconds(start);
            QV_PROFILE_TOGGLE();
        }

        // The AIs: Prepare Turn on the synchronisation, Process Turn on the turn start.
        double all = 0.0;
        for (size_t p = 1; p < m_Clients.size(); ++p) {
            StrategyClient& client = *m_Clients[p];
            start = Clock::now();
            if (StrategyAIContext* ai = client.GetAIContext())
                ai->OnClientEvent(SEAITurn, &none);
            client.HandleEvent(SETurnStart, &none);
            const double took = Seconds(start);
            if (p == 1 && oneAI)
                *oneAI = took;
            all += took;
        }
        if (sevenAIs)
            *sevenAIs = all;
        m_Clients[0]->HandleEvent(SETurnStart, &none);
        m_Clients[0]->EndTurn(true);
    }

    // The end-of-turn save's part in the turn: the game and every AI's state
    // written to memory, as the host's autosave writes them.
    bool SaveContent(double* seconds, double* cpuSeconds = nullptr)
    {
        std::vector<CustomDataEntry> entries;
        for (auto& client : m_Clients)
            if (StrategyAIContext* ai = client->GetAIContext())
                entries.push_back({AIAgentDataName(client->GetPlayerId()), ai->GetCustomData()});
        // The room of the last save's bytes is used again, as the host's
        // worker hands it back once that save is on disk.
        GZFileStream::Content content = std::move(m_Spare);
        if (seconds)
            QV_PROFILE_TOGGLE();
        const double cpuStart = ThreadCpuSeconds();
        const Clock::time_point start = Clock::now();
        const bool written =
            SaveGame::WriteContent(m_pServer.get(), content, entries, m_LastBytesSize + m_LastBytesSize / 8);
        if (seconds) {
            *seconds = Seconds(start);
            QV_PROFILE_TOGGLE();
        }
        if (cpuSeconds)
            *cpuSeconds = ThreadCpuSeconds() - cpuStart;
        m_LastBytesSize = content.m_Bytes.size();
        m_LastContentSize = content.GetSize();
        m_Spare = std::move(content);
        m_Spare.m_Forms.clear();
        return written;
    }

    // An encounter as the host settles one that nobody fights: each computer
    // player taking part answers the query, then the automatic resolution
    // draws from the game's own battle source.
    void SettleEncounter(const TurnEncounter& encounter, CombatResultRecord& result)
    {
        CombatParticipantList decisions;
        for (const TurnEncounter::Participant& participant : encounter.m_Participants) {
            if (participant.m_State == TurnEncounter::kPassiveState || !participant.m_pPlayer)
                continue;
            for (const auto& client : m_Clients)
                if (client->GetPlayerId() == participant.m_pPlayer->GetID() && client->GetAIContext())
                    if (CombatParticipantList::Entry* entry = decisions.Add(encounter, participant.m_pPlayer))
                        entry->m_Decision = client->GetAIContext()->ChooseEncounter(encounter);
        }
        AutoResolverHandle(m_BattleRandom, encounter, decisions, result).Run(m_pServer->GetCurrentTurn());
    }

    StrategyAIRunner* m_pRunner = nullptr;
    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    RandomSource m_BattleRandom{2027};
    size_t m_LastContentSize = 0;
    size_t m_LastBytesSize = 0;
    GZFileStream::Content m_Spare;
};

AIGame* SharedGame()
{
    static AIGame* s_pGame = [] {
        auto* game = new AIGame();
        if (!InitialiseGameOnce() || !game->Start()) {
            delete game;
            return static_cast<AIGame*>(nullptr);
        }
        return game;
    }();
    return s_pGame;
}

// The times of one measured turn, in seconds.
struct TurnTimes {
    double m_OneAI = 0.0;
    double m_SevenAIs = 0.0;
    double m_Server = 0.0;
    double m_Save = 0.0;
    double m_SaveCpu = 0.0;
};

constexpr int32_t kMeasuredTurns = 20;

// The measured turns that follow the warm-up, played once; null when the
// game did not start.
const std::vector<TurnTimes>* MeasuredTurns()
{
    static const std::vector<TurnTimes>* s_pTurns = []() -> const std::vector<TurnTimes>* {
        AIGame* game = SharedGame();
        if (!game)
            return nullptr;
        static std::vector<TurnTimes> s_Turns;
        QV_PROFILE_START();
        for (int32_t turn = 0; turn < kMeasuredTurns; ++turn) {
            TurnTimes& times = s_Turns.emplace_back();
            game->PlayTurn(&times.m_OneAI, &times.m_SevenAIs, &times.m_Server);
            if (!game->SaveContent(&times.m_Save, &times.m_SaveCpu))
                return nullptr;
        }
        return &s_Turns;
    }();
    return s_pTurns;
}

void ReportTurns(benchmark::State& state, double TurnTimes::*part)
{
    const std::vector<TurnTimes>* turns = MeasuredTurns();
    if (!turns) {
        state.SkipWithError("the game did not start");
        return;
    }
    size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime((*turns)[next++ % turns->size()].*part);
    AIGame* game = SharedGame();
    state.counters["turn"] = game->m_pServer->GetCurrentTurn();
    state.counters["systems"] = game->m_pServer->GetSystemCount();
    state.counters["players"] = game->m_pServer->GetPlayerCount();
}

void BM_OneAITurn(benchmark::State& state)
{
    ReportTurns(state, &TurnTimes::m_OneAI);
    // The turns the first AI prepared and processed with its analysis and decisions.
    if (AIGame* game = SharedGame())
        if (const auto* ai = dynamic_cast<const AIPlayerContext*>(game->m_Clients[1]->GetAIContext()))
            state.counters["ai_turns"] = ai->GetActiveTurnCount();
}

void BM_SevenAITurns(benchmark::State& state)
{
    ReportTurns(state, &TurnTimes::m_SevenAIs);
}

void BM_ServerTurn(benchmark::State& state)
{
    ReportTurns(state, &TurnTimes::m_Server);
}

void BM_AutosaveContent(benchmark::State& state)
{
    ReportTurns(state, &TurnTimes::m_Save);
    if (AIGame* game = SharedGame())
        state.counters["MB"] = static_cast<double>(game->m_LastContentSize) / 1e6;
    if (const std::vector<TurnTimes>* turns = MeasuredTurns()) {
        double cpu = 0.0;
        for (const TurnTimes& times : *turns)
            cpu += times.m_SaveCpu;
        state.counters["cpu_ms"] = 1000.0 * cpu / static_cast<double>(turns->size());
    }
}

// The runner's game: these seeds keep both watching people in the game past
// turn 220 (most games lose them earlier, and the runner's game ends then).
constexpr int32_t kHostTurnsFrom = 201;
constexpr int32_t kHostTurnsTo = 220;
constexpr const char* kHostSeeds = "--game-seed 7 --ai-seed 11";

// One turn of the runner's timing file.
struct HostTurnTiming {
    double m_AI = 0.0;
    double m_Server = 0.0;
    double m_Wall = 0.0;
};

// The runner's timing of turns 201 to 220, played once; empty when the game
// did not get there.
const std::vector<HostTurnTiming>& HostTurns()
{
    static const std::vector<HostTurnTiming> s_Turns = [] {
        namespace fs = std::filesystem;
        std::vector<HostTurnTiming> turns;
        std::error_code error;
        const fs::path build = fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
        const fs::path dir = fs::temp_directory_path(error) / ("qv-hostturn-" + std::to_string(getpid()));
        fs::remove_all(dir, error);
        std::string command = (build / "run" / "quorvane-whole-game").string() + " --turns " +
                              std::to_string(kHostTurnsTo) + " " + kHostSeeds + " --dir " + dir.string() +
                              " --timings " + (dir / "timings.txt").string();
        for (const std::string& mount : benchdata::DataMounts())
            command += " --data " + fs::absolute(mount, error).string();
        command += " >" + (dir.string() + ".log") + " 2>&1";
        const int status = std::system(command.c_str());
        if (status == 0) {
            if (FILE* file = fopen((dir / "timings.txt").c_str(), "r")) {
                int32_t turn = 0;
                HostTurnTiming timing;
                while (fscanf(file, "%d %lf %lf %lf", &turn, &timing.m_AI, &timing.m_Server,
                              &timing.m_Wall) == 4)
                    if (turn >= kHostTurnsFrom && turn <= kHostTurnsTo)
                        turns.push_back(timing);
                fclose(file);
            }
        } else {
            fprintf(stderr, "BM_HostTurn: the runner failed (status %d), see %s.log\n", status, dir.c_str());
        }
        fs::remove_all(dir, error);
        if (turns.size() != static_cast<size_t>(kHostTurnsTo - kHostTurnsFrom + 1))
            turns.clear();
        else
            fs::remove(dir.string() + ".log", error);
        return turns;
    }();
    return s_Turns;
}

void BM_HostTurn(benchmark::State& state)
{
    const std::vector<HostTurnTiming>& turns = HostTurns();
    if (turns.empty()) {
        state.SkipWithError("the runner's game did not reach its last turn");
        return;
    }
    size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(turns[next++ % turns.size()].m_Server);
    // The host's computer players, all of them, and the whole turn as the
    // runner waited for it (the observer included), for comparison.
    double ai = 0.0;
    double wall = 0.0;
    for (const HostTurnTiming& turn : turns) {
        ai += turn.m_AI;
        wall = std::max(wall, turn.m_Wall);
    }
    state.counters["ai_ms"] = 1000.0 * ai / static_cast<double>(turns.size());
    state.counters["wall_max_ms"] = 1000.0 * wall;
    state.counters["turn"] = kHostTurnsTo;
}

} // namespace

BENCHMARK(BM_OneAITurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kMeasuredTurns);
BENCHMARK(BM_SevenAITurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kMeasuredTurns);
BENCHMARK(BM_ServerTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kMeasuredTurns);
BENCHMARK(BM_AutosaveContent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kMeasuredTurns);
BENCHMARK(BM_HostTurn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kHostTurnsTo - kHostTurnsFrom + 1);

BENCHMARK_MAIN();
