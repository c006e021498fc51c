// links: engine_render
// Ray tests against a mesh of 20,000 triangles (a 100 x 100 grid of quads
// folded into a wave) with its collision tree (goal: under 5 us a ray) and
// over the whole mesh (reported only); loading a .X text file of 10,000
// triangles into the Mesh Dictionary (goal: under 50 ms a load). No GL device
// is needed: meshes upload on first draw, and the materials are left out.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// An n x n grid of quads, two triangles each, heights on a wave.
std::string GridText(int n)
{
    std::string text = "xof 0303txt 0032\nMesh { " + std::to_string((n + 1) * (n + 1)) + ";\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            float z = std::sin(float(x) * 0.3f) * std::cos(float(y) * 0.2f);
            text += std::to_string(x) + ";" + std::to_string(y) + ";" + std::to_string(z) +
                    (x == n && y == n ? ";;\n" : ";,\n");
        }
    text += std::to_string(n * n) + ";\n";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int a = y * (n + 1) + x;
            text += "4;" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + n + 2) +
                    "," + std::to_string(a + n + 1) + (x == n - 1 && y == n - 1 ? ";;\n" : ";,\n");
        }
    return text + "}\n";
}

// A temporary data folder holding the grid files for the whole run.
class BenchFiles {
public:
    BenchFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        m_Dir = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
        std::ofstream(m_Dir + "/grid100.x") << GridText(100);
        std::ofstream(m_Dir + "/grid71.x") << GridText(71);
        FileSystem::Initialise({m_Dir});
        SetConsoleVerbosity(0);
    }
    ~BenchFiles()
    {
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

void RunRays(benchmark::State& state, bool tree)
{
    Files();
    Mesh mesh;
    if (!mesh.Load("grid100.x", tree) || mesh.GetTriangleCount() != 20000) {
        state.SkipWithError("the grid does not load");
        return;
    }
    if (!tree && !mesh.GetData()->GetCollisionTree().IsEmpty()) {
        state.SkipWithError("the whole-mesh search needs a mesh without a tree");
        return;
    }
    int i = 0, hits = 0;
    for (auto _ : state) {
        // Rays falling onto the grid from above at spread points.
        Vec3 origin(float(i * 37 % 100) + 0.31f, float(i * 53 % 100) + 0.67f, 5.0f);
        float distance = 0.0f;
        hits += mesh.RayTest(&distance, nullptr, origin, Vec3(0, 0, -1), 100.0f) ? 1 : 0;
        benchmark::DoNotOptimize(distance);
        ++i;
    }
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}

void BM_RayTestWithTree(benchmark::State& state)
{
    RunRays(state, true);
}
BENCHMARK(BM_RayTestWithTree)->Unit(benchmark::kMicrosecond);

// The tree run's handle is gone by now, so the data is loaded again without one.
void BM_RayTestWholeMesh(benchmark::State& state)
{
    RunRays(state, false);
}
BENCHMARK(BM_RayTestWholeMesh)->Unit(benchmark::kMicrosecond);

void BM_LoadTenThousandTriangles(benchmark::State& state)
{
    Files();
    for (auto _ : state) {
        Mesh mesh;
        bool ok = mesh.Load("grid71.x", false);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || mesh.GetTriangleCount() != 71u * 71u * 2u)
            state.SkipWithError("the grid does not load");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTenThousandTriangles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
