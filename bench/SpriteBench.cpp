// links: engine_render
// The texture and sprite paths of the renderer on an offscreen GL device:
// a frame of 10,000 16 x 16 sprites cut from one atlas inside one batch
// (goal: one draw per texture run, under 10 ms of CPU a frame), loading a
// 1024 x 1024 TGA into a texture (goal: under 40 ms), and a Texture
// Dictionary hit (goal: under 5 microseconds).
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void PutU16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

// An uncompressed 32-bit TGA, top row first, of a simple pattern.
void WriteTga(const std::string& path, int width, int height)
{
    std::string out = {0, 0, 2, 0, 0, 0, 0, 0};
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, uint32_t(width));
    PutU16(out, uint32_t(height));
    out.push_back(32);
    out.push_back(0x28);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            out.push_back(char(x));
            out.push_back(char(y));
            out.push_back(char(x ^ y));
            out.push_back(char(0xFF));
        }
    std::ofstream(path, std::ios::binary).write(out.data(), std::streamsize(out.size()));
}

// One offscreen window, device, texture system and sprite batch for all runs.
struct RenderFixture {
    OffscreenDevice offscreen;
    DrawDevice* device = nullptr;
    std::filesystem::path folder;

    bool Start()
    {
        folder = std::filesystem::temp_directory_path() / "qv-sprite-bench";
        std::filesystem::create_directories(folder);
        WriteTga((folder / "atlas.tga").string(), 256, 256);
        WriteTga((folder / "large.tga").string(), 1024, 1024);
        FileSystem::Initialise({folder.string()});
        if (!offscreen.Open("sprite bench", 1024, 768))
            return false;
        device = offscreen.device;
        return InitTextureSystem(device) && InitSpriteInterface(device);
    }
    void Stop()
    {
        ShutdownSprites();
        ShutdownTextureSystem();
        offscreen.Close();
        FileSystem::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

RenderFixture s_Fixture;

void BM_SpriteFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<Sprite> sprites;
    for (int i = 0; i < 16; ++i) {
        const int32_t rect[4] = {(i % 16) * 16, (i / 16) * 16, 16, 16};
        sprites.emplace_back("atlas.tga", rect, TEXTURE_FORMAT_A8R8G8B8);
    }
    uint64_t draws = 0;
    for (auto _ : state) {
        s_Fixture.device->BeginScene();
        const uint64_t before = s_Fixture.device->GetDrawCallCount();
        Sprite::BeginBatch();
        for (int i = 0; i < count; ++i)
            sprites[size_t(i % 16)].Draw(Rect{(i * 16) % 1008, (i / 63 * 16) % 752, 16, 16}, nullptr, 0);
        Sprite::EndBatch();
        draws = s_Fixture.device->GetDrawCallCount() - before;
        glFinish(); // the GPU's share stays in this frame
        s_Fixture.device->EndScene();
    }
    state.counters["draws_per_frame"] = double(draws);
}
BENCHMARK(BM_SpriteFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadLargeTga(benchmark::State& state)
{
    TextureKey key;
    key.m_Name = "large.tga";
    for (auto _ : state) {
        Texture texture;
        benchmark::DoNotOptimize(texture.Load(key, false));
        glFinish();
    }
}
BENCHMARK(BM_LoadLargeTga)->Unit(benchmark::kMillisecond);

void BM_DictionaryHit(benchmark::State& state)
{
    TextureKey key;
    key.m_Name = "atlas.tga";
    Texture held; // keeps the entry alive, so every load below is a hit
    held.Load(key, false);
    Texture texture;
    for (auto _ : state)
        benchmark::DoNotOptimize(texture.Load(key, false));
    texture.Unload();
}
BENCHMARK(BM_DictionaryHit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture, "SpriteBench: no offscreen GL device");
}
