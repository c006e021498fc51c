// links: game_ui_starmap
// One frame of the star map view, drawn offscreen at 1280 x 720: a 200-system
// galaxy of one player with three known node lines a system and 300 fleets,
// half at systems and half in flight, seen from the middle distance. Each
// iteration is the view's update and draw (the scene's update, culling,
// sorting, glow quads, node lines, sky and stars) and a finished frame.
// Target: under 8 ms of the main thread's CPU a frame (Mesa's rasteriser threads not counted).
#include "BenchData.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/GameUiStarmapLabels.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// MakeGalaxy builds the whole game state from a fixed seed before any frame is timed, and
// BM_StarMapViewFrame then draws that state through one view. The fleets and the node lines are
// placed from the systems' positions, so the systems come first. The view and its client live in
// an inner scope, so that they are gone before the render systems they were drawn with are shut
// down.
constexpr int32_t kSystems = 200;
constexpr int32_t kFleets = 300;

uint32_t NextDraw(uint32_t& seed)
{
    // Only the upper 24 bits are handed out, since the low bits of this kind of sequence have
    // short periods.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

float DrawFloat(uint32_t& seed, float size)
{
    // The remainder gives 100000 possible steps, so a size of 10 yields values from 0 to 9.9999.
    return static_cast<float>(NextDraw(seed) % 100000u) / 100000.0f * size;
}

std::unique_ptr<StrategyClient> MakeGalaxy()
{
    SpeciesInfo::Init();
    auto client = std::make_unique<StrategyClient>(7);
    StrategyPlayer* player = client->AddPlayer(0x10000000u);
    player->m_Species = SPECIES_HUMAN;
    uint32_t seed = 0x5eed1234u;
    for (int32_t i = 0; i < kSystems; ++i) {
        StarSystem* system = client->CreateSystem(0x20000000u + static_cast<uint32_t>(i) * 0x10u);
        system->m_Index = i;
        system->m_Position = Vec3(DrawFloat(seed, 120.0f), DrawFloat(seed, 120.0f), DrawFloat(seed, 10.0f));
        // Every fourth system, 50 of the 200, belongs to the player, and the others are left
        // without an owner here.
        if (i % 4 == 0)
            system->m_pOwner = player;
    }
    client->SetLocalPlayerId(0x10000000u);
    client->ResolveLocalPlayer();
    std::vector<NodePath> paths;
    for (int32_t i = 0; i < kSystems; ++i) {
        std::vector<std::pair<float, int32_t>> near;
        const Vec3 p = client->GetSystem(i)->m_Position;
        for (int32_t j = 0; j < kSystems; ++j) {
            const Vec3 q = client->GetSystem(j)->m_Position;
            const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            // Without this test each system would be its own nearest neighbour, at distance 0.
            if (j != i)
                near.emplace_back(dx * dx + dy * dy + dz * dz, j);
        }
        std::sort(near.begin(), near.end());
        // Reading three entries needs at least four systems, as each list holds all systems but
        // one.
        for (int32_t k = 0; k < 3; ++k) {
            NodePath path;
            path.m_ID = static_cast<int32_t>(paths.size()) + 1;
            path.m_From = i;
            path.m_To = near[static_cast<size_t>(k)].second;
            // The player's own bit marks the path as one that this player can use.
            path.m_PlayerCanUse = player->GetPlayerBit();
            paths.push_back(path);
        }
    }
    client->GetClientNodeGraph()->SetPaths(paths);
    client->RebuildRouteFinder();
    for (int32_t i = 0; i < kFleets; ++i) {
        // There are more fleets than systems, so the index wraps: fleets 0 and 200 both go to
        // system 0, and fleets 1 and 201 share a point beside system 1.
        StarSystem* system = client->GetSystem(i % kSystems);
        Vec3 at = system->m_Position;
        // Odd fleets stand a little off their system and are not added to it below, which makes
        // 150 of each sort.
        if (i % 2)
            at = Vec3(at.x + 1.5f, at.y + 1.0f, at.z);
        StarFleet* fleet =
            client->CreateFleet(0x30000000u + static_cast<uint32_t>(i) * 0x10u, player, at, nullptr);
        if (fleet && i % 2 == 0)
            system->AddFleet(fleet);
    }
    return client;
}

void BM_StarMapViewFrame(benchmark::State& state)
{
    OffscreenDevice screen;
    // This comes before the other start-up calls, so a machine without a device can leave here
    // with nothing to undo.
    if (!screen.Open("star map bench", 1280, 720)) {
        state.SkipWithError("no offscreen device");
        return;
    }
    // Any earlier mounts are dropped, and the data mounts are in place before the constants and
    // render systems start.
    FileSystem::Shutdown();
    FileSystem::Initialise(benchdata::DataMounts());
    RegisterGameStrategyModelLabels();
    RegisterGameUiStarmapLabels();
    GlobalConsts::LoadAll();
    InitTextureSystem(screen.device);
    InitMeshSystem(screen.device);
    InitEffectLibrary(screen.device);
    ParticleSystemManager::StartUp(screen.device);
    {
        std::unique_ptr<StrategyClient> client = MakeGalaxy();
        StarMapView view(client.get(), screen.device);
        SetActiveStarMapView(&view);
        view.SetRect(Rect{0, 0, 1280, 720});
        // This is the centre of the box of 120 by 120 by 10 in which the systems were placed.
        view.SetTargetPoint(Vec3(60.0f, 60.0f, 5.0f));
        view.GetOrbit().SetZoom(StarMapPanel::kCycleMiddle * 2.0f);
        // One long step of 10 is taken ahead of the loop, where each frame steps the view by only
        // a sixtieth.
        view.GetOrbit().Update(10.0f);
        const float black[4] = {0, 0, 0, 1};
        for (auto _ : state) {
            view.Update(1.0f / 60.0f);
            screen.device->BeginScene();
            screen.device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
            view.Render(view.GetRect());
            screen.device->EndScene();
            screen.device->Present();
        }
        // The counters are read once, after the loop, so they describe the scene as the last frame
        // left it. They need the view, so they stay inside this scope.
        state.counters["glowquads"] = view.GetScene().GetGlowQuadCount();
        state.counters["lines"] = view.GetScene().GetDrawnLineCount();
        state.counters["nodelines"] = double(view.GetScene().GetLists().GetLines().GetNodeLines().size());
        // The global pointer is cleared while the view still exists, as it would otherwise point
        // at a destroyed object after the scope ends.
        SetActiveStarMapView(nullptr);
    }
    // The four systems stop in the reverse of the order they started in, and the device they were
    // given closes last.
    ParticleSystemManager::ShutDown();
    ShutdownEffectLibrary();
    ShutdownMeshSystem();
    ShutdownTextureSystem();
    screen.Close();
}

} // namespace

// The fixed count makes every run cover the same 120 frames, two seconds of the view's time at a
// sixtieth each.
BENCHMARK(BM_StarMapViewFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

BENCHMARK_MAIN();
