// links: game_strategy_client
// Route searches of the client's route finder on a 200-system galaxy, one
// benchmark per drive kind (sub-light, warp, stutter, node lines within a
// range of 10 map units), each iteration one search between the next of a
// fixed list of random system pairs. Target: median under 100 microseconds.
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The systems, node lines and search pairs are built once, on the first call of Galaxy(), and
// shared by the runs of every drive kind, so the drives are compared on the same searches. One
// seed feeds the positions first and the pairs after them, so a change in the number of draws per
// system also changes the pairs. BM_FindRoute then walks the pairs in turn and adds up the route
// records that each search reports.
constexpr int32_t kSystems = 200;
constexpr int32_t kPairs = 256;

// A fixed linear congruential sequence: the same galaxy every run.
uint32_t NextDraw(uint32_t& seed)
{
    // The unsigned arithmetic wraps at 32 bits. The low byte is dropped because the low bits of
    // such a sequence repeat in short cycles, which leaves draws from 0 to 16777215.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

float DrawFloat(uint32_t& seed, float size)
{
    // The result runs from 0 up to, but not including, size: a draw of 250000 leaves 50000, which
    // gives 0.5, or 60 for a size of 120.
    return static_cast<float>(NextDraw(seed) % 100000u) / 100000.0f * size;
}

struct BenchGalaxy {
    std::unique_ptr<StrategyClient> m_pClient;
    std::vector<std::pair<int32_t, int32_t>> m_Pairs;
};

BenchGalaxy& Galaxy()
{
    static BenchGalaxy galaxy = [] {
        SpeciesInfo::Init();
        BenchGalaxy made;
        made.m_pClient = std::make_unique<StrategyClient>(7);
        StrategyClient& client = *made.m_pClient;
        StrategyPlayer* player = client.AddPlayer(0x10000000u);
        player->m_Species = SPECIES_HUMAN;
        uint32_t seed = 0x5eed1234u;
        for (int32_t i = 0; i < kSystems; ++i) {
            StarSystem* system = client.CreateSystem(0x20000000u + static_cast<uint32_t>(i) * 0x10u);
            system->m_Index = i;
            system->m_Position =
                Vec3(DrawFloat(seed, 120.0f), DrawFloat(seed, 120.0f), DrawFloat(seed, 10.0f));
        }
        client.SetLocalPlayerId(0x10000000u);
        client.ResolveLocalPlayer();
        // Node lines from every system to its three nearest, known to the player.
        std::vector<NodePath> paths;
        for (int32_t i = 0; i < kSystems; ++i) {
            std::vector<std::pair<float, int32_t>> near;
            const Vec3 p = client.GetSystem(i)->m_Position;
            for (int32_t j = 0; j < kSystems; ++j) {
                const Vec3 q = client.GetSystem(j)->m_Position;
                const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
                // A system is at distance 0 from itself and would otherwise take the first of its
                // three places.
                if (j != i)
                    near.emplace_back(dx * dx + dy * dy + dz * dz, j);
            }
            // Squared distances sort in the same order as distances, so no root is needed. Equal
            // ones go by the lower index.
            std::sort(near.begin(), near.end());
            for (int32_t k = 0; k < 3; ++k) {
                NodePath path;
                // The ids run from 1 to 600. Two systems that are each among the other's nearest
                // three get two paths, one from each end.
                path.m_ID = static_cast<int32_t>(paths.size()) + 1;
                path.m_From = i;
                path.m_To = near[static_cast<size_t>(k)].second;
                path.m_PlayerCanUse = player->GetPlayerBit();
                paths.push_back(path);
            }
        }
        client.GetClientNodeGraph()->SetPaths(paths);
        client.RebuildRouteFinder();
        for (int32_t i = 0; i < kPairs; ++i) {
            const int32_t a = static_cast<int32_t>(NextDraw(seed) % kSystems);
            // A pair never starts and ends at the same system: an equal draw moves to the next
            // index, and 199 wraps to 0.
            int32_t b = static_cast<int32_t>(NextDraw(seed) % kSystems);
            if (b == a)
                b = (a + 1) % kSystems;
            made.m_Pairs.emplace_back(a, b);
        }
        return made;
    }();
    return galaxy;
}

void BM_FindRoute(benchmark::State& state)
{
    BenchGalaxy& galaxy = Galaxy();
    StrategyClient& client = *galaxy.m_pClient;
    RouteFinder& finder = *client.GetRouteFinder();
    const int32_t drive = static_cast<int32_t>(state.range(0));
    const uint32_t options = drive == DRIVE_NODE ? RouteFinder::kNodeLines : 0;
    // The limit of 100 passed to FindRoute is this array's length, so the two must change
    // together.
    RouteRecord out[100];
    size_t next = 0;
    int64_t records = 0;
    for (auto _ : state) {
        const auto& [a, b] = galaxy.m_Pairs[next];
        next = (next + 1) % galaxy.m_Pairs.size();
        int32_t count = 0;
        benchmark::DoNotOptimize(finder.FindRoute(options, nullptr, &drive, 10.0f, client.GetSystem(a),
                                                  client.GetSystem(b), out, count, 100));
        records += count;
    }
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}

} // namespace

// With aggregates only, the five repetitions are reported as statistics such as the median, which
// the target is set for.
BENCHMARK(BM_FindRoute)
    ->ArgName("drive")
    ->Arg(DRIVE_STL)
    ->Arg(DRIVE_WARP)
    ->Arg(DRIVE_STUTTER)
    ->Arg(DRIVE_NODE)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
