// links: game_ui_screens
// The fleet manager's refresh at a system where the local player has 40
// fleets of 25 ships of the three classes: the
// fleet list rebuilt, every fleet's layout repaired into the store, the
// support checks over all ships, and the shown fleet's editor filled again
// with the kept selection. Without a draw device the pictures stay out.
// Target: under 20 ms of CPU a refresh.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/screens/GameUiScreensLabels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFleets = 40;
constexpr int32_t kShipsPerFleet = 25;

void BM_FleetManagerRefresh(benchmark::State& state)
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
        for (int32_t i = 0; i < 3; ++i) {
            auto design = std::make_unique<ShipDesign>();
            design->m_ShipClass = i;
            design->m_Blueprint.m_Name = "Design " + std::to_string(i);
            design->m_pOwner = player;
            player->m_Designs.push_back(design.get());
            designs.push_back(std::move(design));
        }
        for (int32_t f = 0; f < kFleets; ++f) {
            StarFleet* fleet =
                client->CreateFleet(client->NextObjectID(), player, system->m_Position, nullptr);
            system->AddFleet(fleet);
            for (int32_t s = 0; s < kShipsPerFleet; ++s)
                fleet->AddShip(std::unique_ptr<StarShip>(client->CreateShip(
                    client->NextObjectID(), player, designs[static_cast<size_t>(s % 3)].get())));
        }
        FleetManager manager(client.get());
        Panel parent;
        manager.SetParent(&parent);
        manager.SetRect(Rect{0, 0, 1280, 720});
        manager.SetLocation(system);
        manager.OnEnter();
        for (auto _ : state)
            manager.Refresh(false);
        state.counters["fleets"] = static_cast<double>(manager.GetFleetList().GetEntries().size());
        manager.OnLeave();
        manager.SetParent(nullptr);
        player->m_Designs.clear();
    }
    FileSystem::Shutdown();
}

} // namespace

BENCHMARK(BM_FleetManagerRefresh)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
