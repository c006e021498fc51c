// links: engine_render
// Text and painter frames on an offscreen GL device: 10,000 characters of text
// a frame in 100 lines of 100 characters, left aligned and clipped (goal: at
// most 10 draw calls and under 5 ms of CPU a frame), and 2,000 painter lines a
// frame through the vertex ring (goal: under 2 ms of CPU a frame).
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteInterfaceProxy.h"
#include "engine/render/VertexBatch2D.h"
#include "platform/Window.h"

#include "BenchData.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One offscreen window, device, sprite batch, font system and painter for all runs.
struct RenderFixture {
    OffscreenDevice offscreen;
    DrawDevice* device = nullptr;
    SimplePainter* painter = nullptr;

    bool Start()
    {
        FileSystem::Initialise(benchdata::DataMounts());
        if (!offscreen.Open("text bench", 1024, 768))
            return false;
        device = offscreen.device;
        if (!InitEffectLibrary(device) || !InitSpriteInterface(device) || !InitFontSystem(device))
            return false;
        painter = CreateSimplePainter(device);
        return painter != nullptr;
    }
    void Stop()
    {
        SafeRelease(painter);
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownEffectLibrary();
        offscreen.Close();
        FileSystem::Shutdown();
    }
};

RenderFixture s_Fixture;

void BM_TextFrame(benchmark::State& state)
{
    Font font(GetDefaultFontDesc());
    std::string line;
    for (int i = 0; i < 100; ++i)
        line += char('A' + (i * 7) % 58);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint64_t draws = 0;
    for (auto _ : state) {
        s_Fixture.device->BeginScene();
        const uint64_t before = s_Fixture.device->GetDrawCallCount();
        Sprite::BeginBatch();
        for (int row = 0; row < 100; ++row)
            font.DrawText(line.c_str(), Rect{0, (row * 8) % 760, 1024, 16}, nullptr, white, false);
        Sprite::EndBatch();
        draws = s_Fixture.device->GetDrawCallCount() - before;
        glFinish(); // the GPU's share stays in this frame
        s_Fixture.device->EndScene();
    }
    state.counters["draws_per_frame"] = double(draws);
    state.counters["chars_per_frame"] = double(100 * line.size());
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond);

// The engine's share of the text frame: layout and quads, without the GPU's
// drawing (the queued quads are dropped).
void BM_TextLayout(benchmark::State& state)
{
    Font font(GetDefaultFontDesc());
    std::string line;
    for (int i = 0; i < 100; ++i)
        line += char('A' + (i * 7) % 58);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    VertexBatch2D* batch = SpriteInterfaceProxy::Get()->GetBatch();
    for (auto _ : state) {
        Sprite::BeginBatch();
        for (int row = 0; row < 100; ++row)
            font.DrawText(line.c_str(), Rect{0, (row * 8) % 760, 1024, 16}, nullptr, white, false);
        batch->Reset();
        Sprite::EndBatch();
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond);

void BM_PainterLines(benchmark::State& state)
{
    const int count = int(state.range(0));
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (auto _ : state) {
        s_Fixture.device->BeginScene();
        s_Fixture.painter->Begin2D(nullptr);
        for (int i = 0; i < count; ++i)
            s_Fixture.painter->DrawLine2D(float(i % 1000), 0.0f, float((i * 13) % 1000), 760.0f, green);
        s_Fixture.painter->End2D();
        glFinish();
        s_Fixture.device->EndScene();
    }
}
BENCHMARK(BM_PainterLines)->Arg(2000)->Unit(benchmark::kMillisecond);

// The painter's own share: the same lines without waiting for the GPU.
void BM_PainterLinesSubmit(benchmark::State& state)
{
    const int count = int(state.range(0));
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (auto _ : state) {
        s_Fixture.painter->Begin2D(nullptr);
        for (int i = 0; i < count; ++i)
            s_Fixture.painter->DrawLine2D(float(i % 1000), 0.0f, float((i * 13) % 1000), 760.0f, green);
        s_Fixture.painter->End2D();
    }
    glFinish();
}
BENCHMARK(BM_PainterLinesSubmit)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture, "TextPainterBench: no offscreen GL device");
}
