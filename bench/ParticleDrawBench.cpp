// links: engine_fx
// 40,000 billboards written and drawn per frame through the shared particle
// quad buffer (goal: at least 2 million particles a second of CPU work and at
// most one flush per 10,000 particles): once into the buffer in memory (the
// renderer's own work) and once through the manager's Render on an offscreen
// GL device (the whole walk with the built-in program, the GPU's share
// waited for outside the timing).
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

constexpr int kBillboards = 40000;

void SetConstant(ValueCurve& curve, float value)
{
    curve.SetKeys({ValueKey{value, 0.0f}});
}

// A still effect of kBillboards billboards spread over a ball in front of the
// camera, all made at once and living for the whole run.
ParticleTracker* MakeBillboards(ParticleSystem& system)
{
    system.SetLength(1.0e6f);
    system.GetToParentMatrix()(3, 1) = 40.0f;
    ParticleEmitter* emitter = system.AddEmitter();
    emitter->SetShape(ParticleEmitter::SHAPE_BALL);
    emitter->SetSize(10.0f);
    ParticleTracker* tracker = emitter->AddTracker(0);
    SetConstant(tracker->GetCreationRate(), 0.0f);
    tracker->SetInitialParticles(kBillboards);
    const float values[] = {1.0e6f, 0.0f, 0.5f,
                            0.0f,   0.2f, 3.0f}; // lifetime, speed, alpha, wander, size, spin
    for (int group = 0; group < 6; ++group) {
        SetConstant(tracker->GetCreationCurve(group), values[group]);
        SetConstant(tracker->GetVariationCurve(group), 0.0f);
    }
    system.Update(0.01f);
    return tracker;
}

struct DrawFixture {
    OffscreenDevice offscreen;
    bool Start()
    {
        return offscreen.Open("particle bench", 800, 600) && InitTextureSystem(offscreen.device) &&
               ParticleSystemManager::StartUp(offscreen.device);
    }
    void Stop()
    {
        ParticleSystemManager::ShutDown();
        ShutdownTextureSystem();
        offscreen.Close();
    }
};

DrawFixture s_Fixture;

void BM_BillboardsWrittenInMemory(benchmark::State& state)
{
    ParticleSystemManager* manager = ParticleSystemManager::Create();
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = MakeBillboards(system);
    if (tracker->GetParticleCount() != kBillboards)
        state.SkipWithError("the effect did not make its particles");
    ParticleQuadBuffer buffer;
    buffer.InitInMemory(nullptr);
    buffer.Lock();
    for (auto _ : state) {
        tracker->DrawInto(buffer, *manager);
        buffer.Flush(true);
    }
    state.SetItemsProcessed(state.iterations() * kBillboards);
    state.counters["flushes_per_10000"] =
        double(buffer.GetFlushCount()) / double(state.iterations()) / (kBillboards / 10000.0);
    buffer.Unlock();
    ParticleSystemManager::Destroy(&manager);
}
BENCHMARK(BM_BillboardsWrittenInMemory)->Unit(benchmark::kMillisecond);

void BM_BillboardsDrawnThroughTheManager(benchmark::State& state)
{
    ParticleSystemManager* manager = ParticleSystemManager::Create();
    DrawDevice* device = s_Fixture.offscreen.device;
    {
        ParticleSystem system(manager); // its tracker sits in the manager's buckets
        ParticleTracker* tracker = MakeBillboards(system);
        if (tracker->GetParticleCount() != kBillboards)
            state.SkipWithError("the effect did not make its particles");
        Camera camera;
        camera.SetProjection(1.0f, 800.0f / 600.0f, 1.0f, 200.0f);
        camera.UpdateWorld();
        camera.UpdateView();
        const uint64_t flushesBefore = ParticleSystemManager::GetQuadBuffer()->GetFlushCount();
        for (auto _ : state) {
            device->BeginScene();
            manager->Render(&camera);
            state.PauseTiming();
            glFinish();
            device->EndScene();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kBillboards);
        state.counters["flushes_per_10000"] =
            double(ParticleSystemManager::GetQuadBuffer()->GetFlushCount() - flushesBefore) /
            double(state.iterations()) / (kBillboards / 10000.0);
    }
    ParticleSystemManager::Destroy(&manager);
}
BENCHMARK(BM_BillboardsDrawnThroughTheManager)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture, "ParticleDrawBench: no offscreen GL device");
}
