// links: game_combat_session
// The proof battle headless on one thread: two hostile players' ships fielded
// from the start by the ship blocks of the environment script, each side set
// Aggressive and ordered to attack, then the battle's frames (1/30 s each) as
// the lockstep runs them. One benchmark iteration is one frame; each run
// times the first 3,000 frames of a fresh battle. BM_ProofBattle/200 is the
// proof battle itself (goal: at most 1.1 ms a frame); 100, 400 and 800 ships
// scale it (goal: 800 ships at most 5.5 times the cost of 200).
// BM_ProofBattlefield/200 is the same battle at the second player's planet
// with twelve platforms, the asteroid belt, the moon and three node points
// (the same goal). Run it pinned to one core (taskset -c 2) for the figure
// the goals speak of. The counter ms_per_frame is the frames' CPU time.
//
// Two settings for work on the battle's code, read from the environment:
//   QV_PROOF_FRAMES=n   frames a run times (default 3000), for profiling;
//   QV_PROOF_SYNC=path  writes each run's sync checksum after every frame
//                       (the lockstep's, as CombatNetworkClient computes it)
//                       to <path>-<benchmark>-<ships>.txt, and with
//                       QV_PROOF_SYNCLOG=1 also the whole sync log of the run
//                       to <path>-<benchmark>-<ships>.sync (gzip); a change
//                       to the battle's code must leave both the same bytes.
//                       The figures of such a run are not the battle's own.
#include "ProofBenchWorld.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameDefsLabels.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "tests/game/combat/session/ProofBattleScript.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kProofFrameStep = 1.0f / 30.0f;

int64_t ProofFrames()
{
    const char* text = std::getenv("QV_PROOF_FRAMES");
    const long frames = text ? std::strtol(text, nullptr, 10) : 0;
    return frames > 0 ? frames : 3000;
}

// The lockstep's per-frame checksum (CombatNetworkClient::WriteSyncState),
// the control word without its exception flags.
uint32_t FrameChecksum(GameCombatSim& battle)
{
    uint32_t sum = SyncLog::LogUInt(battle.GetFrameCount(), "m_pSim->GetFrameCount()");
    sum += SyncLog::LogUInt(_mm_getcsr() & ~0x3Fu, "fpControlWord");
    sum += SyncLog::LogChild(&GameCombatSim::SyncLogState, &battle, "*m_pSim");
    SyncLog::LogText("\n\n");
    return sum;
}

// QV_PROOF_SYNC's record of one run, when it is set.
class SyncRecord {
public:
    SyncRecord(const char* name, int64_t ships)
    {
        const char* prefix = std::getenv("QV_PROOF_SYNC");
        if (!prefix || !*prefix)
            return;
        const std::filesystem::path base =
            std::filesystem::absolute(std::filesystem::path(m_Start) /
                                      (std::string(prefix) + "-" + name + "-" + std::to_string(ships)));
        m_Text = base.string() + ".txt";
        m_Log = base.string() + ".sync";
        m_pFile = std::fopen(m_Text.c_str(), "w");
        const char* whole = std::getenv("QV_PROOF_SYNCLOG");
        m_bWholeLog = whole && std::string(whole) == "1";
        m_Sync.Open("proofbench");
        m_Sync.SetSwapInterval(1 << 30);
    }
    ~SyncRecord()
    {
        if (!m_pFile)
            return;
        std::fclose(m_pFile);
        if (!m_bWholeLog)
            return;
        const std::string written = m_Sync.GetPathA();
        m_Sync.CloseFiles();
        std::error_code ec;
        std::filesystem::copy_file(written, m_Log, std::filesystem::copy_options::overwrite_existing, ec);
        m_Sync.DeleteFiles();
    }
    bool IsOn() const { return m_pFile != nullptr; }
    void Frame(GameCombatSim& battle)
    {
        m_Sync.BeginFrame(m_bWholeLog);
        const uint32_t sum = FrameChecksum(battle);
        m_Sync.EndFrame();
        std::fprintf(m_pFile, "%u %08x\n", battle.GetFrameCount(), sum);
    }
    // The folder the program started in: the scripts' scratch folder is
    // the current one while the battles run.
    static std::filesystem::path m_Start;

private:
    std::FILE* m_pFile = nullptr;
    std::string m_Text;
    std::string m_Log;
    bool m_bWholeLog = false;
    SyncLog m_Sync;
};
std::filesystem::path SyncRecord::m_Start = std::filesystem::current_path();

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void RunProofBattle(benchmark::State& state, const char* name, bool battlefield)
{
    static ProofBenchWorld s_World;
    if (!s_World.m_bLoaded) {
        state.SkipWithError("the game definitions did not load");
        return;
    }
    const int32_t perSide = static_cast<int32_t>(state.range(0)) / 2;
    if (!proofbattle::WriteProofFiles(perSide, battlefield ? proofbattle::kComputerFleetOffsetY : 0.0f)) {
        state.SkipWithError("the battle's scripts were not written");
        return;
    }
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(
        battlefield ? proofbattle::ProofBattlefieldLaunch() : proofbattle::ProofLaunch(), 0);
    if (!battle) {
        state.SkipWithError("the battle was not built");
        return;
    }
    const size_t fielded = battle->GetFieldShips().size();
    for (int32_t player = 0; player < 2; ++player)
        for (const auto& order : proofbattle::ProofOrders(*battle, player))
            order->Execute(*battle);
    SyncRecord record(name, state.range(0));
    const double start = CpuSeconds();
    if (record.IsOn()) {
        for (auto _ : state) {
            battle->Update(kProofFrameStep, true);
            record.Frame(*battle);
        }
    } else {
        for (auto _ : state)
            battle->Update(kProofFrameStep, true);
    }
    const double cpu = CpuSeconds() - start;
    size_t alive = 0;
    for (int32_t player = 0; player < 2; ++player)
        alive += battle->GetPlayer(player)->m_Ships.size();
    const EndCondition* end = battle->GetEndCondition();
    state.counters["ms_per_frame"] = 1000.0 * cpu / static_cast<double>(state.iterations());
    state.counters["fielded"] = static_cast<double>(fielded);
    state.counters["alive"] = static_cast<double>(alive);
    state.counters["ended"] = end && end->IsDecided() ? 1.0 : 0.0;
    battle.reset();
}

void BM_ProofBattle(benchmark::State& state)
{
    RunProofBattle(state, "ProofBattle", false);
}
BENCHMARK(BM_ProofBattle)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(ProofFrames())
    ->Unit(benchmark::kMillisecond);

void BM_ProofBattlefield(benchmark::State& state)
{
    RunProofBattle(state, "ProofBattlefield", true);
}
BENCHMARK(BM_ProofBattlefield)->Arg(200)->Iterations(ProofFrames())->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
