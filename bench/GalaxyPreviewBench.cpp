// links: game_ui_setup
// One refill of the custom game set-up's galaxy preview for the largest
// generated map the screen offers: a 400-system Sphere for 8 players, as a
// change of the systems row asks for it (the generator, then the preview's
// star points). The shipped tunables come from the data tree; no device, so
// nothing is drawn. Target: under 30 ms of CPU.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/ui/setup/StarmapPreviewPanel.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SpherePreview400(benchmark::State& state)
{
    FileSystem::Shutdown();
    FileSystem::Initialise(benchdata::DataMounts());
    GlobalConsts::LoadAll();
    StarmapPreviewPanel preview(nullptr);
    for (auto _ : state) {
        preview.PreviewFromShape(StarMapShape::SHAPE_SPHERE, 400, 8, 1, 0.0f);
        benchmark::DoNotOptimize(preview.GetScene().GetStarField().GetCount());
    }
    state.counters["points"] = double(preview.GetScene().GetStarField().GetCount());
    FileSystem::Shutdown();
}
BENCHMARK(BM_SpherePreview400)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
