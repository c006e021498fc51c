// links: engine_render
// Models through the Model Dictionary: the first load of a 3,000-triangle
// model (four frames of 750 triangles) with two level-of-detail files and an
// animation set (goal: under 30 ms), a further copy of that loaded file
// (goal: under 1 ms), and Advance plus ApplyAnimOutputs of a model of 40
// animated frames (goal: under 20 us). No GL device is needed: meshes upload
// on first draw, and the materials are left out.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/AnimController.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ModelData.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A w x h grid of quads (2 w h triangles) as a Mesh object.
std::string GridMesh(int w, int h)
{
    std::string text = "Mesh { " + std::to_string((w + 1) * (h + 1)) + ";\n";
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
            text += std::to_string(x) + ";" + std::to_string(y) + ";" +
                    std::to_string(std::sin(float(x) * 0.3f) * std::cos(float(y) * 0.2f)) +
                    (x == w && y == h ? ";;\n" : ";,\n");
    text += std::to_string(w * h) + ";\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int a = y * (w + 1) + x;
            text += "4;" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + w + 2) +
                    "," + std::to_string(a + w + 1) + (x == w - 1 && y == h - 1 ? ";;\n" : ";,\n");
        }
    return text + "}\n";
}

// frames sibling frames, each with a w x h grid when w > 0, and an animation
// set moving and turning every frame over keys keys.
std::string ModelText(int frames, int w, int h, int keys)
{
    std::string text = "xof 0303txt 0032\n";
    for (int f = 0; f < frames; ++f)
        text += "Frame Part" + std::to_string(f) + " {\n" + (w > 0 ? GridMesh(w, h) : std::string()) + "}\n";
    if (keys == 0)
        return text;
    text += "AnimationSet Cycle {\n";
    for (int f = 0; f < frames; ++f) {
        text += "Animation { { Part" + std::to_string(f) + " }\n  AnimationKey { 0; " + std::to_string(keys) +
                ";";
        for (int k = 0; k < keys; ++k) {
            float a = float(k) * 0.1f;
            text += " " + std::to_string(k * 480) + ";4;" + std::to_string(std::cos(a)) + ",0,0," +
                    std::to_string(std::sin(a)) + (k + 1 < keys ? ";;," : ";;;");
        }
        text += " }\n  AnimationKey { 2; " + std::to_string(keys) + ";";
        for (int k = 0; k < keys; ++k)
            text += " " + std::to_string(k * 480) + ";3;" + std::to_string(k) + ",0,0" +
                    (k + 1 < keys ? ";;," : ";;;");
        text += " } }\n";
    }
    return text + "}\n";
}

class BenchFiles {
public:
    BenchFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        m_Dir = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
        std::ofstream(m_Dir + "/Ship.x") << ModelText(4, 25, 15, 20);
        std::ofstream(m_Dir + "/Ship_LOD1.x") << ModelText(4, 12, 8, 20);
        std::ofstream(m_Dir + "/Ship_LOD2.x") << ModelText(4, 6, 4, 0);
        std::ofstream(m_Dir + "/Rig.x") << ModelText(40, 0, 0, 30);
        FileSystem::Initialise({m_Dir});
        SetConsoleVerbosity(0);
        InitModelSystem();
    }
    ~BenchFiles()
    {
        ShutdownModelSystem();
        ShutdownMeshSystem();
        FileSystem::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

private:
    std::string m_Dir;
};

BenchFiles& Files()
{
    static BenchFiles files;
    return files;
}

void BM_ModelFirstLoadWithLevelsAndAnimation(benchmark::State& state)
{
    Files();
    for (auto _ : state) {
        Model model;
        if (!model.Load("Ship.x", true, nullptr, true) || model.GetMeshLists().size() != 4) {
            state.SkipWithError("the model does not load");
            return;
        }
        // Unloading the only user frees the file's data: the next load reads it anew.
    }
}
BENCHMARK(BM_ModelFirstLoadWithLevelsAndAnimation)->Unit(benchmark::kMillisecond);

void BM_ModelCopyOfALoadedFile(benchmark::State& state)
{
    Files();
    Model first;
    if (!first.Load("Ship.x", true, nullptr, true)) {
        state.SkipWithError("the model does not load");
        return;
    }
    for (auto _ : state) {
        Model copy;
        AnimController* controller = nullptr;
        copy.Load("Ship.x", true, &controller, true);
        delete controller;
    }
}
BENCHMARK(BM_ModelCopyOfALoadedFile)->Unit(benchmark::kMicrosecond);

void BM_AdvanceAndApplyOutputsOf40Frames(benchmark::State& state)
{
    Files();
    Model model;
    AnimController* raw = nullptr;
    if (!model.Load("Rig.x", false, &raw) || !raw || model.GetOutputs().size() != 40) {
        delete raw;
        state.SkipWithError("the rig does not load");
        return;
    }
    std::unique_ptr<AnimController> controller(raw);
    controller->BindAnimSet(0, controller->GetAnimSet(0));
    AnimTrackDesc desc;
    desc.m_bEnabled = true;
    controller->SetTrackDesc(0, &desc);
    for (auto _ : state) {
        controller->Advance(0.016f, nullptr);
        model.ApplyAnimOutputs();
        benchmark::DoNotOptimize(model.GetFrames()[39]->GetToParentMatrix().m[12]);
    }
}
BENCHMARK(BM_AdvanceAndApplyOutputsOf40Frames)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
