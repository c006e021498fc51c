// links: game_combat_session
// The proof battle headless on one thread: two hostile players' ships fielded
// from the start by the ship blocks of the environment script, each side set
// Aggressive and ordered to attack, then the battle's frames (1/30 s each) as
// the lockstep runs them. One benchmark iteration is one frame; each run
// times the first 3,000 frames of a fresh battle. BM_ProofBattle/200 is the
// proof battle itself (goal: at most 1.1 ms a frame); 100, 400 and 800 ships
// scale it (goal: 800 ships at most 5.5 times the cost of 200). Run it pinned
// to one core (taskset -c 2) for the figure the goal speaks of.
#include "BenchData.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameDefsLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "tests/game/combat/session/ProofBattleScript.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kProofFrames = 3000;
constexpr float kProofFrameStep = 1.0f / 30.0f;

// The definitions once, and a scratch folder the scripts are written to.
struct ProofBenchWorld {
    ProofBenchWorld()
    {
        SetConsoleVerbosity(0);
        RegisterEngineCoreLabels();
        RegisterGameDefsLabels();
        RegisterGameStrategyModelLabels();
        RegisterGameCombatSessionLabels();
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_Scratch = pattern;
        std::filesystem::current_path(m_Scratch);
        std::vector<std::string> mounts = {"."};
        for (const std::string& mount : benchdata::DataMounts())
            mounts.push_back(mount);
        FileSystem::Shutdown();
        FileSystem::Initialise(mounts);
        SpeciesInfo::Init();
        GlobalConsts::LoadAll();
        m_pDefinitions = std::make_unique<GameDefinitions>();
        m_bLoaded = m_pDefinitions->LoadGameDefinitions();
    }
    ~ProofBenchWorld()
    {
        std::error_code ec;
        if (!m_Scratch.empty())
            std::filesystem::remove_all(m_Scratch, ec);
    }
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    std::filesystem::path m_Scratch;
    bool m_bLoaded = false;
};

void BM_ProofBattle(benchmark::State& state)
{
    static ProofBenchWorld s_World;
    if (!s_World.m_bLoaded) {
        state.SkipWithError("the game definitions did not load");
        return;
    }
    const int32_t perSide = static_cast<int32_t>(state.range(0)) / 2;
    if (!proofbattle::WriteProofFiles(perSide)) {
        state.SkipWithError("the battle's scripts were not written");
        return;
    }
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(proofbattle::ProofLaunch(), 0);
    if (!battle) {
        state.SkipWithError("the battle was not built");
        return;
    }
    const size_t fielded = battle->GetFieldShips().size();
    for (int32_t player = 0; player < 2; ++player)
        for (const auto& order : proofbattle::ProofOrders(*battle, player))
            order->Execute(*battle);
    for (auto _ : state)
        battle->Update(kProofFrameStep, true);
    size_t alive = 0;
    for (int32_t player = 0; player < 2; ++player)
        alive += battle->GetPlayer(player)->m_Ships.size();
    const EndCondition* end = battle->GetEndCondition();
    state.counters["fielded"] = static_cast<double>(fielded);
    state.counters["alive"] = static_cast<double>(alive);
    state.counters["ended"] = end && end->IsDecided() ? 1.0 : 0.0;
    battle.reset();
}
BENCHMARK(BM_ProofBattle)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(kProofFrames)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
