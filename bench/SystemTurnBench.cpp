// links: game_strategy_model
// The system turn (ServerSystem::UpdateTurn) over a galaxy of 200 and of 2000
// colonies shared among eight players: "items_per_second" is system updates
// per second. The colonies terraform, build infrastructure, overharvest and
// pay into build queues too long to finish, so every step of the economy runs.
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The least a ServerSystem needs from its game: a turn number, difficulty factors and a player
// list. It owns the players, while each system keeps plain pointers to it and to a player, so it
// has to outlive the systems.
class BenchSim : public IStrategySim {
public:
    int32_t GetCurrentTurn() const override { return m_Turn; }
    const DifficultyFactors& GetDifficultyFactors() const override { return m_Difficulty.m_Factors; }
    float GetResearchMultiplier() const override { return 1.0f; }
    const INodeGraph* GetNodeGraph() const override { return nullptr; }
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    StrategyPlayer* GetPlayerAt(int32_t index) const override
    {
        // The range check comes before the cast to size_t, which would turn -1 into a huge index;
        // with eight players, 8 and -1 both give null.
        return index >= 0 && index < GetPlayerCount() ? m_Players[static_cast<size_t>(index)].get() : nullptr;
    }

    int32_t m_Turn = 1;
    DifficultyState m_Difficulty;
    std::vector<std::unique_ptr<StrategyPlayer>> m_Players;
};

void BM_SystemUpdateTurn(benchmark::State& state)
{
    // The benchmark library may enter this function more than once while it settles on an
    // iteration count, so each entry builds a fresh galaxy.
    SpeciesInfo::Init();
    const int32_t colonies = static_cast<int32_t>(state.range(0));
    BenchSim sim;
    for (int32_t i = 0; i < 8; ++i) {
        auto player = std::make_unique<StrategyPlayer>(&sim);
        player->m_PlayerIndex = i;
        player->m_Species = kPlayableSpecies[i % kPlayableSpeciesCount];
        sim.m_Players.push_back(std::move(player));
    }
    std::vector<std::unique_ptr<ServerSystem>> systems;
    for (int32_t i = 0; i < colonies; ++i) {
        auto system = std::make_unique<ServerSystem>();
        system->m_pGame = &sim;
        system->m_Index = i;
        // Ownership goes round the eight players: 200 colonies give each of them 25, and 2000 give
        // 250.
        system->SetOwner(sim.m_Players[static_cast<size_t>(i % 8)].get());
        system->m_Size = 1 + i % 9;
        system->m_Suitability = static_cast<float>(i % 20);
        system->m_Resources = 2000 + i;
        // Populations cycle from 20 million to 100 million, so neighbours in the list differ.
        system->m_Population = 20000000 * (1 + i % 5);
        system->m_Infrastructure = 0.1f;
        system->m_OutputRates.m_OverHarvest = 0.01f;
        BuildOrder order;
        order.m_InitialConCost = order.m_RemainingConCost = 2000000000;
        system->m_BuildQueue.push_back(order);
        systems.push_back(std::move(system));
    }
    for (auto _ : state) {
        // The turn moves on before the systems update, so the first timed turn is 2. Nothing is
        // reset between iterations: each one continues from the economy the last one left.
        ++sim.m_Turn;
        for (const auto& system : systems)
            system->UpdateTurn();
        benchmark::DoNotOptimize(systems.front()->m_Income);
    }
    // One item is one system's update, so 10 iterations over 200 colonies count as 2000 items.
    state.SetItemsProcessed(state.iterations() * colonies);
    state.SetLabel(std::to_string(colonies) + " colonies");
}

BENCHMARK(BM_SystemUpdateTurn)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
