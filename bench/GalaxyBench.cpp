// links: game_strategy_model
// Galaxy generation time per shape for the largest map a game may ask for
// (STARMAP_NUMSYSTEMS_MAX systems, 14 players) and for the default map (200
// systems, 8 players); the "draws" counter gives the placers' random draws.
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int64_t kShapes[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17};

// The shipped values of Data/Strategy/starmap.txt: the benchmark does not
// mount the data tree.
void SetShippedTunables()
{
    g_StarmapMaxSystemsPerCluster = 12;
    g_StarmapMaxClusterSeparation = 15.0f;
    g_StarmapMaxClusterNodepathLength = 30.0f;
    g_StarmapRiftMinSep = 4.5f;
    g_StarmapRiftMaxSep = 8.5f;
    g_StarmapRiftWidth = 18.0f;
    g_StarMapCollisionMinSep = 3.0f;
    g_StarmapNumSystemsMin = 20;
    g_StarmapNumSystemsMax = 400;
    g_StarmapNumSystemsDefault = 200;
}

void BM_StarMapGen(benchmark::State& state)
{
    SetShippedTunables();
    const int32_t shape = static_cast<int32_t>(state.range(0));
    const int32_t systems =
        state.range(1) == 0 ? g_StarmapNumSystemsMax : static_cast<int32_t>(state.range(1));
    const int32_t players = static_cast<int32_t>(state.range(2));
    MapGenSettings settings;
    settings.m_Shape = shape;
    settings.m_NumSystems = systems;
    settings.m_NumPlayers = players;
    for (int32_t p = 0; p < players; ++p)
        settings.m_StartCount[p] = 3 < systems / players ? 3 : systems / players;
    settings.m_Seed = 0x1234567u;
    int64_t draws = 0;
    for (auto _ : state) {
        MapGenParams map;
        benchmark::DoNotOptimize(StarMapGen(map, settings));
        draws = map.GetPlacementDraws();
        benchmark::DoNotOptimize(map.GetPositions());
    }
    state.SetLabel(std::string(StarMapShape::GetName(shape)) + " " + std::to_string(systems) + "/" +
                   std::to_string(players));
    state.counters["draws"] = static_cast<double>(draws);
}

void ShapeArguments(benchmark::internal::Benchmark* bench)
{
    // 0 systems stands for STARMAP_NUMSYSTEMS_MAX.
    for (int64_t shape : kShapes) {
        bench->Args({shape, 0, 14});
        bench->Args({shape, 200, 8});
    }
}
BENCHMARK(BM_StarMapGen)->Apply(ShapeArguments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
