// links: game_ui_screens
// One frame of the strategy main screen's own work in a 200-system game of one
// player with 300 fleets: the screen's Update (the balance and rebel pulses,
// the side panels' refresh when the client's event counter moved, which it
// does every frame here, the selection check, the client's animations, the
// panels' steps and the end-turn button) and the screen bar's drawing.
// The star map view's own update runs without a draw device, so its scene
// work stays out (StarMapViewBench measures it).
// Target: under 2 ms of CPU a frame.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/screens/GameUiScreensLabels.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kSystems = 200;
constexpr int32_t kFleets = 300;

class QuietHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

std::unique_ptr<StrategyClient> MakeGame()
{
    SpeciesInfo::Init();
    auto client = std::make_unique<StrategyClient>(7);
    StrategyPlayer* player = client->AddPlayer(0x10000000u);
    player->m_Species = SPECIES_HUMAN;
    for (int32_t i = 0; i < kSystems; ++i) {
        StarSystem* system = client->CreateSystem(0x20000000u + static_cast<uint32_t>(i) * 0x10u);
        system->m_Index = i;
        system->m_Position = Vec3(static_cast<float>(i % 20) * 6.0f, static_cast<float>(i / 20) * 6.0f, 0.0f);
        if (i % 4 == 0)
            system->m_pOwner = player;
    }
    player->m_pHomeSystem = client->GetSystem(0);
    client->SetLocalPlayerId(0x10000000u);
    client->ResolveLocalPlayer();
    for (int32_t i = 0; i < kFleets; ++i) {
        StarSystem* system = client->GetSystem(i % kSystems);
        StarFleet* fleet = client->CreateFleet(0x30000000u + static_cast<uint32_t>(i) * 0x10u, player,
                                               system->m_Position, nullptr);
        if (fleet)
            system->AddFleet(fleet);
    }
    return client;
}

void BM_StarMapScreenFrame(benchmark::State& state)
{
    FileSystem::Shutdown();
    FileSystem::Initialise(benchdata::DataMounts());
    RegisterGameStrategyModelLabels();
    RegisterGameUiScreensLabels();
    GlobalConsts::LoadAll();
    {
        std::unique_ptr<StrategyClient> client = MakeGame();
        QuietHost host;
        StarMapScreen screen(*client, host);
        screen.SetRect(Rect{0, 0, 1280, 720});
        for (auto _ : state) {
            // Every frame here follows an event: the panels refresh each time.
            client->m_ModCount++;
            screen.Update(1.0f / 60.0f);
            screen.GetScreenBar()->Draw(1.0f);
        }
    }
    FileSystem::Shutdown();
}

} // namespace

BENCHMARK(BM_StarMapScreenFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
