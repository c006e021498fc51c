// links: game_combat_session
// Traffic avoidance and detour planning for every agent of one frame with
// 100, 200, 400 and 800 ships in a field of even density (the field grows
// with the crowd, as a bigger battle spreads wider), and how much a frame
// slows from one crowd to the next. A frame that grows no faster than the
// crowd's n log n keeps 200 -> 800 within x5.5; a scan of the whole list
// for every agent would take x16.
#include "engine/core/RandomSource.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/TrafficManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Body {
    ShipBase ship;
    TrafficAgent agent{&ship};
    CombatWaypoint target;
};

void BM_TrafficFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const float side = std::sqrt(static_cast<float>(count)) * 100.0f;
    RandomSource random(77);
    TrafficManager manager;
    std::vector<std::unique_ptr<Body>> bodies;
    bodies.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto b = std::make_unique<Body>();
        b->ship.m_id = static_cast<uint32_t>(i + 1);
        RigidBody& body = b->ship.GetRigidBody();
        body.SetMass(random.FloatInRange(1, 4));
        const float thrust = random.FloatInRange(20, 60);
        b->ship.m_forceLimits.m_Forces = Vec3(thrust, thrust, thrust);
        const Vec3 position(random.FloatInRange(-side, side), random.FloatInRange(-side, side),
                            random.FloatInRange(-100, 100));
        body.m_ActiveConfig.m_Centroid = position;
        const Vec3 velocity(random.FloatInRange(-30, 30), random.FloatInRange(-30, 30), 0.0f);
        body.m_ActiveConfig.m_Momentum = Vec3(velocity.x * body.m_Mass, velocity.y * body.m_Mass, 0.0f);
        b->agent.SetSphere(position, random.FloatInRange(10, 60));
        b->agent.m_Priority = random.IntInRange(0, 3);
        b->agent.m_MaxAcceleration = thrust * body.m_InvMass;
        b->target.Position =
            Vec3(position.x + velocity.x * 20.0f, position.y + velocity.y * 20.0f, position.z);
        manager.Add(&b->agent);
        bodies.push_back(std::move(b));
    }
    manager.Refresh(0.0f);
    float checksum = 0.0f;
    float time = 0.0f;
    // Every frame the crowd moves a step (turning back at the field's edge, so
    // the density stays), the manager refreshes as the battle has it do, and
    // every agent asks its two questions. A frame repeated unchanged would
    // let the processor learn its branches by heart, which a battle never
    // allows.
    const float dt = 1.0f / 30.0f;
    for (auto _ : state) {
        time += dt;
        for (auto& b : bodies) {
            RigidBody::Config& c = b->ship.GetRigidBody().m_ActiveConfig;
            const float inv = b->ship.GetRigidBody().m_InvMass;
            if (std::fabs(c.m_Centroid.x) > side && c.m_Centroid.x * c.m_Momentum.x > 0.0f)
                c.m_Momentum.x = -c.m_Momentum.x;
            if (std::fabs(c.m_Centroid.y) > side && c.m_Centroid.y * c.m_Momentum.y > 0.0f)
                c.m_Momentum.y = -c.m_Momentum.y;
            c.m_Centroid = Vec3(c.m_Centroid.x + dt * inv * c.m_Momentum.x,
                                c.m_Centroid.y + dt * inv * c.m_Momentum.y, c.m_Centroid.z);
            b->agent.SetSphere(c.m_Centroid, b->agent.GetRadius());
        }
        manager.Refresh(time);
        for (auto& b : bodies) {
            const Vec3 avoid = manager.ComputeAvoidance(b->agent, b->target.Position);
            MovementPlan plan;
            manager.PlanDetour(b->agent, b->target, plan);
            checksum += avoid.x + plan.m_Waypoint.Position.y;
        }
    }
    benchmark::DoNotOptimize(checksum);
    // Share of questions the grid answered without a scan.
    state.counters["grid"] = static_cast<double>(manager.GetGridQuestionCount()) /
                             (3.0 * static_cast<double>(count) * static_cast<double>(state.iterations()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrafficFrame)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->MinTime(0.2)
    ->Unit(benchmark::kMicrosecond);

// Prints the growth of a frame's time between successive crowds, from the
// median of each crowd's runs.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::string prefix = "BM_TrafficFrame/";
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || name.rfind(prefix, 0) != 0)
                continue;
            m_Times[std::atoi(name.c_str() + prefix.size())].push_back(run.GetAdjustedCPUTime());
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const int counts[] = {100, 200, 400, 800};
        for (int i = 0; i < 4; ++i)
            if (m_Times.count(counts[i]))
                std::printf("%4d agents: %10.1f us a frame\n", counts[i], Median(m_Times[counts[i]]));
        if (m_Times.count(200) && m_Times.count(800))
            std::printf("200 -> 800 agents: frame time x%.2f (bound x5.5)\n",
                        Median(m_Times[800]) / Median(m_Times[200]));
    }

private:
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    std::map<int, std::vector<double>> m_Times;
};

} // namespace

int main(int argc, char** argv)
{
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
