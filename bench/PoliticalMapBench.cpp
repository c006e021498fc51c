// links: game_ui_starmap
// One political-map job of a generated 200-system galaxy of four players (each
// system owned by the player with the nearest home system), run on the calling
// thread: influence, iso value, iso-surface, simplification, scaling.
// Target: under 500 ms on one core.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/ui/starmap/PoliticalMapJob.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds one galaxy, assigns its systems to their nearest homes and times political-map jobs over
// it. MakeGalaxy does the untimed preparation, and its result stays constant while the benchmark
// takes the players in turn.
struct Galaxy {
    std::vector<Vec3> m_Homes;
    std::vector<PoliticalMapObject> m_Objects;
};

Galaxy MakeGalaxy()
{
    // Any earlier mounts are dropped first. The constants are loaded while the bench data is
    // mounted, and generation runs after it is unmounted.
    FileSystem::Shutdown();
    FileSystem::Initialise(benchdata::DataMounts());
    GlobalConsts::LoadAll();
    FileSystem::Shutdown();
    MapGenSettings settings;
    settings.m_NumSystems = 200;
    settings.m_NumPlayers = 4;
    for (int32_t p = 0; p < 4; ++p)
        settings.m_StartCount[p] = 1;
    settings.m_Seed = 1234;
    MapGenParams map;
    StarMapGen(map, settings);
    Galaxy galaxy;
    for (int32_t p = 0; p < map.GetStartListCount(); ++p)
        galaxy.m_Homes.push_back(map.GetPosition(map.GetStartList(p).front()));
    for (int32_t i = 0; i < map.GetPositionCount(); ++i) {
        PoliticalMapObject object;
        object.m_Position = map.GetPosition(i);
        // Squared distances order the same as real ones, so no root is needed. The strict
        // comparison gives a tie to the lower index: 9 for players 0 and 2 leaves player 0 as
        // owner.
        float best = 1e30f;
        for (int32_t p = 0; p < static_cast<int32_t>(galaxy.m_Homes.size()); ++p) {
            const Vec3& h = galaxy.m_Homes[p];
            const Vec3& q = object.m_Position;
            float d = (h.x - q.x) * (h.x - q.x) + (h.y - q.y) * (h.y - q.y) + (h.z - q.z) * (h.z - q.z);
            if (d < best) {
                best = d;
                object.m_OwnerIndex = p;
            }
        }
        galaxy.m_Objects.push_back(object);
    }
    return galaxy;
}

void BM_PoliticalMapJob(benchmark::State& state)
{
    // Built on the first call, before the timed loop, and shared by all repetitions.
    static const Galaxy galaxy = MakeGalaxy();
    int32_t player = 0;
    for (auto _ : state) {
        PoliticalMapJob job;
        job.SetRegion(galaxy.m_Homes[player], player, 0, false);
        job.AddInfluences(galaxy.m_Objects);
        job.Run();
        benchmark::DoNotOptimize(job.m_Mesh.m_Indices.data());
        // With four homes, the eight iterations run players 0, 1, 2, 3 twice, so each weighs
        // equally in the mean.
        player = (player + 1) % static_cast<int32_t>(galaxy.m_Homes.size());
    }
}

} // namespace

BENCHMARK(BM_PoliticalMapJob)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
