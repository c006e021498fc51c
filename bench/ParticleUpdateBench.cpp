// links: engine_fx
// Particle updates per second of a steady billboard effect: 20,000 live
// particles, 4,000 born and 4,000 dying in every update (goal: at least five
// million particle updates per second on one core). Each update steps the
// 20,000 that live after it and the 4,000 that die in it.
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleTracker.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kStep = 0.05f;
constexpr int kBornPerUpdate = 4000;

void SetConstant(ValueCurve& curve, float value)
{
    curve.SetKeys({ValueKey{value, 0.0f}});
}

void BM_SteadyBillboardEffect(benchmark::State& state)
{
    ParticleSystem system(nullptr);
    system.SetLength(1.0e6f);
    ParticleEmitter* emitter = system.AddEmitter();
    emitter->SetShape(ParticleEmitter::SHAPE_BALL);
    emitter->SetSize(2.0f);
    SetConstant(emitter->GetCrossRange(), 0.5f);
    ParticleTracker* tracker = emitter->AddTracker(0);
    SetConstant(tracker->GetCreationRate(), float(kBornPerUpdate) / kStep);
    // Five updates of life: a particle dies in the sixth update after its birth.
    const float values[] = {0.27f, 3.0f, 1.0f,
                            0.3f,  0.5f, 2.0f}; // lifetime, speed, alpha, wander, size, spin
    for (int group = 0; group < 6; ++group) {
        SetConstant(tracker->GetCreationCurve(group), values[group]);
        SetConstant(tracker->GetVariationCurve(group), group == 0 ? 0.0f : values[group] * 0.1f);
    }
    tracker->GetOverLifeCurve(2).SetKeys({{1.0f, 0.0f}, {0.0f, 10.0f}});
    tracker->GetOverLifeCurve(4).SetKeys({{0.5f, 0.0f}, {1.5f, 10.0f}});
    for (int i = 0; i < 10; ++i)
        system.Update(kStep);
    if (tracker->GetParticleCount() != 5 * kBornPerUpdate)
        state.SkipWithError("the effect is not steady");
    for (auto _ : state) {
        system.Update(kStep);
        benchmark::DoNotOptimize(tracker->GetParticles().data());
    }
    state.SetItemsProcessed(state.iterations() * 6 * kBornPerUpdate);
    state.counters["live"] = double(tracker->GetParticleCount());
}
BENCHMARK(BM_SteadyBillboardEffect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
