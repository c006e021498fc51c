// links: engine_fx
// The decal manager on an offscreen GL device: a frame of 200 decals of 60
// vertices each (one kind), updated, copied into the shared batch and drawn
// (goal: under 1 ms of CPU a frame for the engine's share, BM_DecalFill; the
// batch draws once per 53 decals). BM_DecalFrame adds the GL calls, which on
// the software rasteriser of the offscreen driver take most of the time.
#include "BenchData.h"
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Frame.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Twenty small triangles in the XZ plane facing -Y, side by side: a decal
// box over all of them keeps 60 vertices.
std::string TwentyTriangles()
{
    std::string positions, faces;
    for (int i = 0; i < 20; ++i) {
        const float x = -2.0f + 0.2f * float(i);
        positions += std::to_string(x) + ";0;-0.5;, " + std::to_string(x + 0.15f) + ";0;-0.5;, " +
                     std::to_string(x) + ";0;0.5;" + (i == 19 ? ";\n" : ",\n");
        faces += "3;" + std::to_string(3 * i) + "," + std::to_string(3 * i + 1) + "," +
                 std::to_string(3 * i + 2) + (i == 19 ? ";;\n" : ";,\n");
    }
    return "xof 0303txt 0032\nMesh Strip { 60;\n" + positions + "20;\n" + faces + "}\n";
}

struct DecalFixture {
    OffscreenDevice offscreen;
    std::filesystem::path folder;
    float clock = 0.0f;
    Frame frame;
    std::unique_ptr<Mesh> mesh;
    Camera camera;

    bool Start()
    {
        folder = std::filesystem::temp_directory_path() / "qv-decal-bench";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "strip.x") << TwentyTriangles();
        std::vector<std::string> mounts = benchdata::DataMounts();
        mounts.insert(mounts.begin(), folder.string());
        FileSystem::Initialise(mounts);
        if (!offscreen.Open("decal bench", 640, 480))
            return false;
        if (!InitTextureSystem(offscreen.device) || !InitEffectLibrary(offscreen.device) ||
            !InitMeshSystem(offscreen.device) || !InitDecals(&clock, offscreen.device))
            return false;
        mesh = std::make_unique<Mesh>();
        if (!mesh->Load("strip.x", false))
            return false;
        mesh->SetFrame(&frame);
        DecalRequest request;
        request.m_Name = "decals/WeaponHit.decal";
        request.m_Width = request.m_Height = 6.0f;
        request.m_Depth = 1.0f;
        for (int i = 0; i < 200; ++i) {
            Decal* decal = GetDecalManager()->CreateDecal(mesh.get(), Vec3(0, 0, 0), Vec3(0, 1, 0), request);
            if (!decal || decal->GetVertices().size() != 60)
                return false;
        }
        camera.GetToParentMatrix()(3, 1) = -10.0f;
        camera.SetProjection(1.2f, 4.0f / 3.0f, 1.0f, 100.0f);
        camera.UpdateWorld();
        camera.UpdateView();
        return true;
    }
    void Stop()
    {
        if (GetDecalManager())
            GetDecalManager()->Clear();
        ShutdownDecals();
        mesh.reset();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        offscreen.Close();
        FileSystem::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

DecalFixture s_Fixture;

void BM_DecalFrame(benchmark::State& state)
{
    DrawDevice* device = s_Fixture.offscreen.device;
    uint64_t draws = 0;
    for (auto _ : state) {
        device->BeginScene();
        const uint64_t before = device->GetDrawCallCount();
        s_Fixture.clock += 0.01f;
        GetDecalManager()->Update();
        GetDecalManager()->Render(s_Fixture.camera);
        draws = device->GetDrawCallCount() - before;
        device->EndScene();
    }
    state.counters["draws_per_frame"] = double(draws);
    state.counters["decals_per_frame"] = 200;
}
BENCHMARK(BM_DecalFrame)->Unit(benchmark::kMicrosecond);

// The engine's share of the frame: the 200 decals updated and copied into the
// batch in world space, without sending it to GL (a full batch is emptied).
void BM_DecalFill(benchmark::State& state)
{
    DynamicMeshBuilder* builder = GetDecalMeshBuilder();
    const DecalGroup& group = GetDecalManager()->GetGroups()[0];
    for (auto _ : state) {
        s_Fixture.clock += 0.01f;
        GetDecalManager()->Update();
        builder->Clear();
        builder->Lock();
        for (size_t i = 0; i < group.m_Decals.size();) {
            if (group.m_Decals[i]->FillBuffers(*builder))
                ++i;
            else
                builder->Clear();
        }
        builder->Clear();
        builder->Unlock();
    }
}
BENCHMARK(BM_DecalFill)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture, "DecalBench: no offscreen GL device");
}
