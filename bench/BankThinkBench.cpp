// links: game_combat_session
// The weapon banks' thinks of a battle with 100, 200, 400 and 800 real ships
// of two hostile players spread at random: every ship's weapons step with
// both the standard and the point-defence think due, so every bank validates
// its targets and, having none, searches its range for the nearest it may
// hit. The search walks the battle's grid of actors out from the gun and
// stops at the first it may hit.
//
// BM_BankThinks spreads the crowd at one density (800 ships over the whole
// 20 km field, fewer over less), as a larger battle takes more room;
// BM_BankThinksFixedField puts every crowd on the whole field, so more of its
// guns are engaged the larger the crowd. Each step starts with cold caches,
// as in a frame whose other work ran since the last weapons step: repeated
// back to back, a small crowd would stay in the caches and a large one not.
// Most of a step is the guns' line-of-sight rays.
#include "BenchData.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameDefsLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr float kField = 10000.0f;
constexpr int kFullFieldShips = 800;
// More than the largest cache of the machines we run on.
constexpr size_t kEvictBytes = size_t(256) << 20;

PlayerLaunchParams BenchPlayer(const char* name, int32_t id, int32_t role)
{
    PlayerLaunchParams player;
    player.m_Name = name;
    player.m_PlayerId = id;
    player.m_Role = role;
    player.m_Species = 0;
    return player;
}

CombatLaunchParams BenchLaunch()
{
    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = "CombatMissions/Encounter/DeepSpace.combat";
    launch.m_WorldSeed = 1234567;
    launch.m_SecondSeed = 7654321;
    launch.m_SystemName = "Bench";
    launch.m_Players.push_back(BenchPlayer("Aster", 11, PlayerLaunchParams::kRoleDefender));
    launch.m_Players.push_back(BenchPlayer("Corvo", 13, PlayerLaunchParams::kRoleAttacker));
    launch.m_RelationSize = 2;
    launch.m_RelationCount = 1;
    launch.m_Relations.assign(1, 0);
    return launch;
}

ShipLaunchParams BenchDestroyer(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

struct BankBenchWorld {
    BankBenchWorld()
    {
        SetConsoleVerbosity(0);
        // The ranges and rules the banks use come from the data files.
        RegisterEngineCoreLabels();
        RegisterGameDefsLabels();
        RegisterGameStrategyModelLabels();
        RegisterGameCombatSessionLabels();
        FileSystem::Shutdown();
        FileSystem::Initialise(benchdata::DataMounts());
        SpeciesInfo::Init();
        GlobalConsts::LoadAll();
        m_pDefinitions = std::make_unique<GameDefinitions>();
        m_bLoaded = m_pDefinitions->LoadGameDefinitions();
    }
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    bool m_bLoaded = false;
};

void RunBankThinks(benchmark::State& state, bool fixedField)
{
    static BankBenchWorld s_World;
    if (!s_World.m_bLoaded) {
        state.SkipWithError("the game definitions did not load");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(BenchLaunch(), 0);
    if (!battle) {
        state.SkipWithError("the battle was not built");
        return;
    }
    RandomSource random(4242);
    const float half =
        fixedField ? kField
                   : kField * std::sqrt(static_cast<float>(count) / static_cast<float>(kFullFieldShips));
    std::vector<ShipBase*> ships;
    for (int i = 0; i < count; ++i) {
        const Vec3 at(random.FloatInRange(-half, half), random.FloatInRange(-half, half),
                      random.FloatInRange(-500.0f, 500.0f));
        if (ShipBase* ship = battle->SpawnShip(BenchDestroyer(i % 2), at, Quat()))
            ships.push_back(ship);
    }
    // One frame takes the ships into the world's partition and the covers.
    battle->Update(1.0f / 30.0f, true);
    // The frame's weapons step searches the grid the battle builds before it.
    battle->GetSensing().BuildTargetGrid();
    int64_t banks = 0;
    std::vector<uint8_t> evict(kEvictBytes, 1);
    for (auto _ : state) {
        // The rest of a frame runs between two weapons steps: each step
        // starts with the caches holding none of the ships.
        state.PauseTiming();
        for (size_t i = 0; i < evict.size(); i += 64)
            evict[i] = static_cast<uint8_t>(evict[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (ShipBase* ship : ships) {
            ShipWeapons* weapons = ship->GetWeapons();
            if (!weapons)
                continue;
            weapons->m_NextThink = 0.0f;
            weapons->m_NextPDThink = 0.0f;
            weapons->Think();
            banks += static_cast<int64_t>(weapons->GetBanks().size());
        }
    }
    benchmark::DoNotOptimize(banks);
    state.counters["ships"] = static_cast<double>(ships.size());
    battle.reset();
}
void BM_BankThinks(benchmark::State& state)
{
    RunBankThinks(state, false);
}
void BM_BankThinksFixedField(benchmark::State& state)
{
    RunBankThinks(state, true);
}
BENCHMARK(BM_BankThinks)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BankThinksFixedField)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->MinTime(0.2)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
