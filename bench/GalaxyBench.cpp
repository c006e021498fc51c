// links: game_strategy_model
// Galaxy generation time per shape for the largest map a game may ask for
// (STARMAP_NUMSYSTEMS_MAX systems, 14 players) and for the default map (200
// systems, 8 players); the "draws" counter gives the placers' random draws.
// Node path growth time for the same maps, grown from the start systems and
// the maps' node lines as a new game does; "paths" gives the paths grown.
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodeGraphSeeds.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/StrategySimLink.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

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

MapGenSettings BenchSettings(const benchmark::State& state)
{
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
    return settings;
}

void BM_StarMapGen(benchmark::State& state)
{
    SetShippedTunables();
    const MapGenSettings settings = BenchSettings(state);
    const int32_t shape = settings.m_Shape, systems = settings.m_NumSystems, players = settings.m_NumPlayers;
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

// The least of a game that path growth reads: the systems and the turn.
class GrowthSim : public IStrategySim {
public:
    int32_t GetCurrentTurn() const override { return 0; }
    const DifficultyFactors& GetDifficultyFactors() const override { return m_Difficulty; }
    float GetResearchMultiplier() const override { return 1.0f; }
    const INodeGraph* GetNodeGraph() const override { return nullptr; }
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystemAt(int32_t index) const override
    {
        return index >= 0 && index < GetSystemCount() ? m_Systems[static_cast<size_t>(index)].get() : nullptr;
    }

    DifficultyFactors m_Difficulty;
    std::vector<std::unique_ptr<StarSystem>> m_Systems;
};

void BM_NodePathGrowth(benchmark::State& state)
{
    SetShippedTunables();
    const MapGenSettings settings = BenchSettings(state);
    MapGenParams map;
    StarMapGen(map, settings);
    GrowthSim sim;
    for (int32_t i = 0; i < map.GetPositionCount(); ++i) {
        auto system = std::make_unique<StarSystem>();
        system->m_Index = i;
        system->m_Position = map.GetPosition(i);
        sim.m_Systems.push_back(std::move(system));
    }
    // What a new game grows from: the start systems and the map's node lines.
    NodeGraphSeeds seeds;
    seeds.m_RandomSeed = 0x7654321;
    std::set<int32_t> owned;
    for (int32_t player = 0; player < map.GetStartListCount(); ++player)
        owned.insert(map.GetStartList(player).begin(), map.GetStartList(player).end());
    seeds.m_StartSystems.assign(owned.begin(), owned.end());
    seeds.m_NodeLines = map.GetNodeLines();
    int64_t paths = 0;
    for (auto _ : state) {
        NodeGraph graph(&sim);
        graph.Generate(seeds);
        paths = graph.GetPathCount() - static_cast<int64_t>(seeds.m_NodeLines.size());
        benchmark::DoNotOptimize(graph.GetPaths().data());
    }
    state.SetLabel(std::string(StarMapShape::GetName(settings.m_Shape)) + " " +
                   std::to_string(settings.m_NumSystems) + "/" + std::to_string(settings.m_NumPlayers));
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_NodePathGrowth)->Apply(ShapeArguments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
