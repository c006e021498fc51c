// links: game_combat_session
// The battle's visibility pass (BattleSensing::RunVisibilityPass) for 100,
// 200, 400 and 800 ships of two players spread at random over the battle
// field: every player's cover rebuilt once, then every ship's seen byte for
// every player and the sensing notes. A quarter of the ships detect cloaks,
// one in twenty jams and one in ten is cloaked. The covers answer through
// their grids, so a frame grows about as the ships do: 200 -> 800 within
// x5.5, where a scan of every cover sphere for every ship would take x16.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/BattleSensing.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/defs/SectionDictionary.h"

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

constexpr float kField = 10000.0f;

// A ship placed by hand with one section.
class BenchShip : public ShipBase {
public:
    BenchShip(int32_t owner, const Vec3& at, const SectionDictionary::Section* definition,
              uint32_t capabilities)
    {
        SetPlayerIndex(owner);
        m_ShipClass = kClassCruiser;
        m_Sections.emplace_back();
        m_Sections.back().m_Health = 1.0f;
        m_Sections.back().m_Capabilities[0] = capabilities;
        m_Sections.back().m_pDefinition = definition;
        MoveTo(at);
    }
    ~BenchShip() override
    {
        for (ShipSectionInstance& section : m_Sections)
            section.m_pDefinition = nullptr;
    }
    void MoveTo(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        m_WorldPicking = Sphere{at, 60.0f};
    }
    Vec3 m_Velocity;
};

void BM_VisibilityPass(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SectionDictionary::Section sensor;
    sensor.m_TacticalSensorRange = 4000.0f;
    RandomSource random(4242);
    CombatPlayer players[2];
    std::vector<std::unique_ptr<BenchShip>> ships;
    std::vector<ShipBase*> field;
    for (int i = 0; i < count; ++i) {
        const int32_t owner = i % 2;
        uint32_t capabilities = 0;
        if (random.IntInRange(0, 3) == 0)
            capabilities |= 0x20;
        if (random.IntInRange(0, 19) == 0)
            capabilities |= SECTIONFLAG_SENSORJAM;
        const Vec3 at(random.FloatInRange(-kField, kField), random.FloatInRange(-kField, kField),
                      random.FloatInRange(-500.0f, 500.0f));
        auto ship = std::make_unique<BenchShip>(owner, at, &sensor, capabilities);
        ship->SetCloaked(random.IntInRange(0, 9) == 0);
        ship->m_Velocity = Vec3(random.FloatInRange(-60, 60), random.FloatInRange(-60, 60), 0.0f);
        players[owner].m_Ships.push_back(ship.get());
        field.push_back(ship.get());
        ships.push_back(std::move(ship));
    }
    for (int32_t p = 0; p < 2; ++p) {
        players[p].m_PlayerIndex = p;
        players[p].m_NumShipsFielded = static_cast<int32_t>(players[p].m_Ships.size());
    }
    const std::vector<CombatPlayer*> list{&players[0], &players[1]};
    BattleSensing sensing;
    float time = 0.0f;
    const float dt = 1.0f / 30.0f;
    int64_t seen = 0;
    for (auto _ : state) {
        // The ships drift a step (turning at the field's edge) so no two
        // frames are alike.
        time += dt;
        for (auto& ship : ships) {
            Vec3 at = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
            if (std::fabs(at.x) > kField && at.x * ship->m_Velocity.x > 0.0f)
                ship->m_Velocity.x = -ship->m_Velocity.x;
            if (std::fabs(at.y) > kField && at.y * ship->m_Velocity.y > 0.0f)
                ship->m_Velocity.y = -ship->m_Velocity.y;
            ship->MoveTo(Vec3(at.x + dt * ship->m_Velocity.x, at.y + dt * ship->m_Velocity.y, at.z));
        }
        sensing.RunVisibilityPass(list, field, time);
        seen += ships.front()->GetSeen(1) ? 1 : 0;
    }
    benchmark::DoNotOptimize(seen);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VisibilityPass)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->MinTime(0.2)
    ->Unit(benchmark::kMicrosecond);

// Prints the growth of a pass's time between successive crowds, from the
// median of each crowd's runs.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::string prefix = "BM_VisibilityPass/";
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
                std::printf("%4d ships: %10.1f us a pass\n", counts[i], Median(m_Times[counts[i]]));
        if (m_Times.count(200) && m_Times.count(800))
            std::printf("200 -> 800 ships: pass time x%.2f (bound x5.5)\n",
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
    // The ranges the pass uses come from the data files.
    SetConsoleVerbosity(0);
    RegisterGameCombatSessionLabels();
    FileSystem::Initialise(benchdata::DataMounts());
    GlobalConsts::LoadAll();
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
