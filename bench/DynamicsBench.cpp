// links: engine_core_sim
// World steps per second of the battle dynamics for 100, 500, 1000 and 2000
// bodies (a battle field of the usual grid, unit-mass boxes drifting and
// bumping), and how much each step slows from one body count to the next.
#include "engine/core/RandomSource.h"
#include "engine/core/sim/Dynamics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Body {
    RigidBody body;
    BoxHull hull;
};

// Turns a body back at the edge of the crowd's region, as a ship would turn
// back at the edge of the field.
void TurnBack(float position, float& momentum, float limit)
{
    if ((position > limit && momentum > 0.0f) || (position < -limit && momentum < 0.0f))
        momentum = -momentum;
}

struct Releaser {
    void operator()(Dynamics* d) const { d->Release(); }
};

void BM_DynamicsStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    DynamicsParams params;
    params.maxBodies = 2048;
    params.boundsMin = Vec3(-1024, -1024, -512);
    params.boundsMax = Vec3(1024, 1024, 512);
    params.cellSize = 256;
    params.levelCount = 3;
    params.levelFitLow = 0.5f;
    params.levelFitHigh = 1.0f;
    std::unique_ptr<Dynamics, Releaser> world(Dynamics::Create(params));
    RandomSource random(42);
    std::vector<std::unique_ptr<Body>> bodies;
    for (int i = 0; i < count; ++i) {
        auto b = std::make_unique<Body>();
        RigidBody::Config& c = b->body.m_ActiveConfig;
        c.m_Centroid = Vec3(random.FloatInRange(-900, 900), random.FloatInRange(-900, 900),
                            random.FloatInRange(-400, 400));
        c.m_Momentum =
            Vec3(random.FloatInRange(-10, 10), random.FloatInRange(-10, 10), random.FloatInRange(-10, 10));
        b->body.SetAmalgamID(static_cast<uint32_t>(i + 1));
        OrientedBox& box = b->hull.m_Box;
        box.center = c.m_Centroid;
        box.axis[0] = Vec3(1, 0, 0);
        box.axis[1] = Vec3(0, 1, 0);
        box.axis[2] = Vec3(0, 0, 1);
        box.extent[0] = box.extent[1] = box.extent[2] = 10.0f;
        b->body.AddHull(&b->hull);
        world->AddBody(&b->body);
        bodies.push_back(std::move(b));
    }
    // The crowd stays where it started, so that every run measures the same
    // density however many steps it takes: drifting bodies would otherwise pile
    // up in the clamped cells at the field's edge.
    for (auto _ : state) {
        for (auto& b : bodies) {
            RigidBody::Config& c = b->body.m_ActiveConfig;
            TurnBack(c.m_Centroid.x, c.m_Momentum.x, 900);
            TurnBack(c.m_Centroid.y, c.m_Momentum.y, 900);
            TurnBack(c.m_Centroid.z, c.m_Momentum.z, 400);
            b->hull.m_Box.center = c.m_Centroid;
        }
        world->Step(1.0f / 30.0f, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    // Pairs waiting for a check at the end of the run.
    DynamicsStats stats;
    world->GetStats(stats);
    state.counters["pairs"] = stats.heapPairs;
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DynamicsStep)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->MinTime(0.2)
    ->Unit(benchmark::kMicrosecond);

// Prints the growth of the step time between successive body counts at the end,
// in wall-clock and in processor time. With --benchmark_repetitions the median
// of each body count's runs is used, which keeps a busy machine from deciding
// the figures.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::string prefix = "BM_DynamicsStep/";
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || name.rfind(prefix, 0) != 0)
                continue;
            Times& times = m_Times[std::atoi(name.c_str() + prefix.size())];
            times.real.push_back(run.GetAdjustedRealTime());
            times.cpu.push_back(run.GetAdjustedCPUTime());
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const int counts[] = {100, 500, 1000, 2000};
        double previousReal = 0.0, previousCpu = 0.0;
        for (int i = 0; i < 4; ++i) {
            auto it = m_Times.find(counts[i]);
            if (it == m_Times.end()) {
                previousReal = previousCpu = 0.0;
                continue;
            }
            const double real = Median(it->second.real), cpu = Median(it->second.cpu);
            std::printf("%4d bodies: %10.0f steps/s (median of %zu)\n", counts[i], 1e6 / real,
                        it->second.real.size());
            if (previousReal > 0.0)
                std::printf(
                    "     growth %d -> %d bodies: step time x%.2f, processor time x%.2f (bodies x%.1f)\n",
                    counts[i - 1], counts[i], real / previousReal, cpu / previousCpu,
                    static_cast<double>(counts[i]) / counts[i - 1]);
            previousReal = real;
            previousCpu = cpu;
        }
    }

private:
    struct Times {
        std::vector<double> real;
        std::vector<double> cpu;
    };
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    std::map<int, Times> m_Times;
};

} // namespace

int main(int argc, char** argv)
{
    // By default each body count runs several times, interleaved with the
    // others, and the growth figures come from the medians; flags given on the
    // command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
