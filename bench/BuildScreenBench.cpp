// links: game_ui_screens
// One frame of the build screen's own work for a player with 60 designs at a
// system with 20 queued orders: the screen's step and draw (the error line's
// check of the design under the mouse), the queue's resynchronisation with
// the system and its estimates, and the design list's colouring, which asks
// the client once per design whether the system can build it. Without a
// draw device the pictures stay out.
// Target: under 3 ms of CPU a frame.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/GameUiScreensLabels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kDesigns = 60;
constexpr int32_t kOrders = 20;

void BM_BuildScreenFrame(benchmark::State& state)
{
    FileSystem::Shutdown();
    FileSystem::Initialise(benchdata::DataMounts());
    RegisterGameStrategyModelLabels();
    RegisterGameUiScreensLabels();
    GlobalConsts::LoadAll();
    SpeciesInfo::Init();
    {
        auto client = std::make_unique<StrategyClient>(7);
        StrategyPlayer* player = client->AddPlayer(0x10000000u);
        player->m_Species = SPECIES_HUMAN;
        StarSystem* system = client->CreateSystem(0x20000000u);
        system->m_Index = 0;
        system->m_Size = 5;
        system->m_pOwner = player;
        player->m_pHomeSystem = system;
        client->SetLocalPlayerId(0x10000000u);
        client->ResolveLocalPlayer();
        std::vector<std::unique_ptr<ShipDesign>> designs;
        for (int32_t i = 0; i < kDesigns; ++i) {
            auto design = std::make_unique<ShipDesign>();
            design->m_ShipClass = i % 3;
            design->m_Blueprint.m_Name = "Design " + std::to_string(i);
            design->m_pOwner = player;
            player->m_Designs.push_back(design.get());
            designs.push_back(std::move(design));
        }
        for (int32_t i = 0; i < kOrders; ++i) {
            BuildOrder order;
            order.m_OrderID = 100 + i;
            order.m_InitialConCost = 500;
            order.m_RemainingConCost = i == 0 ? 200 : 500;
            order.m_InitialSavCost = 20;
            order.m_pDesign = designs[static_cast<size_t>(i % kDesigns)].get();
            order.m_pSystem = system;
            system->m_BuildQueue.push_back(order);
        }
        BuildScreen screen(client.get(), nullptr);
        Panel parent;
        screen.SetParent(&parent);
        screen.SetRect(Rect{0, 0, 1280, 720});
        screen.SetSystem(system);
        screen.Open();
        for (auto _ : state) {
            screen.Update();
            screen.Draw();
            screen.GetQueue().Refresh();
        }
        screen.Close();
        screen.SetParent(nullptr);
        player->m_Designs.clear();
    }
    FileSystem::Shutdown();
}

} // namespace

BENCHMARK(BM_BuildScreenFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
