// links: game_ui_screens
// Two frames of the diplomacy pages in a game of fourteen players, every one
// discovered, half of them in two alliances. The diplomacy screen's new turn
// (every panel's refresh with its intelligence facts and relation line, the
// order by alliance, the grid of fourteen cells and the outlines) and its
// drawing; and the statistics graph over 500 turns of history with all turns
// shown: the page refresh (player buttons, series buttons, the plot's three
// ship lines of 500 points) and its drawing. Without a draw device the
// pictures stay out.
// Target: under 8 ms of CPU a frame each.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ClientHost.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/panels/StatisticsGraph.h"
#include "game/ui/screens/GameUiScreensLabels.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kPlayers = 14;
constexpr int32_t kTurns = 500;

// The machine's strategy server, for the graph's history.
class BenchHost : public IClientHost {
public:
    explicit BenchHost(StrategyServer* server) : m_pServer(server) {}
    StrategyServer* GetMachineServer() const override { return m_pServer; }

private:
    StrategyServer* m_pServer = nullptr;
};

void StartData()
{
    FileSystem::Shutdown();
    FileSystem::Initialise(benchdata::DataMounts());
    RegisterGameStrategyModelLabels();
    RegisterGameUiScreensLabels();
    GlobalConsts::LoadAll();
    SpeciesInfo::Init();
    SpriteTable::Load();
}

// Fourteen players who all know each other; players 0, 3, 5 and 8, 9, 11 in two alliances.
std::unique_ptr<StrategyClient> MakeGame()
{
    auto client = std::make_unique<StrategyClient>(7);
    for (int32_t i = 0; i < kPlayers; ++i) {
        StrategyPlayer* player = client->AddPlayer(0x10000000u + static_cast<uint32_t>(i) * 0x10u);
        player->m_Species = SPECIES_HUMAN;
        player->m_Name = "Player " + std::to_string(i);
        StarSystem* home = client->CreateSystem(0x20000000u + static_cast<uint32_t>(i) * 0x10u);
        home->m_Index = i;
        home->m_pOwner = player;
        player->m_pHomeSystem = home;
    }
    client->SetLocalPlayerId(0x10000000u);
    client->ResolveLocalPlayer();
    for (int32_t i = 0; i < kPlayers; ++i) {
        StrategyPlayer* player = client->GetPlayer(i);
        player->m_DiscoveredMask = 0x3FFFu;
        const bool first = i == 0 || i == 3 || i == 5;
        const bool second = i == 8 || i == 9 || i == 11;
        player->m_Team.m_AllianceId = first ? 1 : second ? 2 : -1;
        player->m_Team.m_AllianceMask = first ? 0x29u : second ? 0xB00u : 0u;
        if (auto* view = dynamic_cast<ClientPlayer*>(player))
            view->m_ClientTeam = player->m_Team;
    }
    return client;
}

void BM_DiplomacyScreenFrame(benchmark::State& state)
{
    StartData();
    {
        std::unique_ptr<StrategyClient> client = MakeGame();
        DiplomacyScreen screen(client.get());
        screen.SetRect(Rect{0, 0, 1280, 720});
        for (auto _ : state) {
            screen.OnNewTurn();
            screen.Render(screen.GetRect());
        }
        state.counters["panels"] = static_cast<double>(screen.GetPanels().size());
    }
    FileSystem::Shutdown();
}

void BM_StatisticsGraphFrame(benchmark::State& state)
{
    StartData();
    {
        std::unique_ptr<StrategyClient> client = MakeGame();
        auto server = std::make_unique<StrategyServer>(3);
        server->SetCurrentTurn(kTurns + 1);
        for (int32_t turn = 1; turn <= kTurns; ++turn) {
            PlayerStats stats;
            for (int32_t c = 0; c < 3; ++c)
                stats.ClassCounter(PlayerStats::COUNTER_SHIPS, c) =
                    static_cast<uint16_t>((turn * (c + 1)) % 97);
            stats.m_Population = int64_t(turn) * 1000;
            for (int32_t player = 0; player < kPlayers; ++player)
                server->GetStatsHistory().Add(player, turn, &stats);
        }
        BenchHost host(server.get());
        client->SetHost(&host);
        StatisticsGraph graph(*client);
        graph.SetRect(Rect{0, 0, 900, 600});
        graph.SetRange(StatisticsGraph::kAllTurns);
        for (auto _ : state) {
            graph.OnShow();
            graph.Render(graph.GetRect());
        }
        state.counters["points"] = static_cast<double>(graph.GetPlot().GetLines().size() * kTurns);
        client->SetHost(nullptr);
    }
    FileSystem::Shutdown();
}

} // namespace

BENCHMARK(BM_DiplomacyScreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsGraphFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
