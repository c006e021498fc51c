// links: engine_fx
// Particle records made and dropped per second through the pools against the
// same records made with new and delete: a burst of 1000 particles, each with
// six values, made and then freed in the order an effect frees them.
#include "engine/fx/ParticlePools.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBurst = 1000;
constexpr int kValuesPerParticle = 6;

void BM_PoolAllocFree(benchmark::State& state)
{
    ParticlePools& pools = ParticlePools::Get();
    std::vector<Particle*> particles(kBurst);
    ParticleValue* values[kValuesPerParticle];
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            for (int v = 0; v < kValuesPerParticle; ++v)
                values[v] = pools.AllocNode(ParticleValue{1.0f, 1.0f, v});
            particles[i] = pools.AllocParticle(ParticleInitValues{values, kValuesPerParticle});
        }
        benchmark::DoNotOptimize(particles.data());
        for (Particle* p : particles) {
            for (int v = 0; v < p->GetValueCount(); ++v)
                pools.FreeNode(p->GetValue(v));
            pools.FreeParticle(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_PoolAllocFree);

void BM_NewDeleteAllocFree(benchmark::State& state)
{
    std::vector<Particle*> particles(kBurst);
    ParticleValue* values[kValuesPerParticle];
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            for (int v = 0; v < kValuesPerParticle; ++v)
                values[v] = new ParticleValue{1.0f, 1.0f, v};
            particles[i] = new Particle(ParticleInitValues{values, kValuesPerParticle});
        }
        benchmark::DoNotOptimize(particles.data());
        for (Particle* p : particles) {
            for (int v = 0; v < p->GetValueCount(); ++v)
                delete p->GetValue(v);
            delete p;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_NewDeleteAllocFree);

} // namespace

BENCHMARK_MAIN();
