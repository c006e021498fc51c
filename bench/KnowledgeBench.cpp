// links: game_strategy_model
// The per-turn sensor work: allies pooling what they know (16 players in four
// alliances, 1000 systems, 2000 fleets of 3 ships) and finding the source that
// covers a point among 500 sources of one player.
#include "game/strategy/model/KnowledgeSharing.h"
#include "game/strategy/model/SensorMap.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times two sensor queries on made-up data, with no server or client behind them. BenchPlayer is a
// player reduced to its index, and BenchGame keeps the knowledge words in plain vectors and hands
// them out by reference, so the sharing pass writes straight into them. Both benchmarks build
// their data before the timed loop, from generators with fixed seeds.
class BenchPlayer : public StrategyPlayer {
public:
    explicit BenchPlayer(int32_t index) { m_PlayerIndex = index; }
    int32_t GetSpecialProjectCount() const override { return 0; }
    SpecialProjectInfo* GetSpecialProjectAt(int32_t) const override { return nullptr; }
};

class BenchGame : public IKnowledgeGame {
public:
    BenchGame(int32_t players, int32_t systems, int32_t fleets, int32_t shipsPerFleet)
        : m_Systems(static_cast<size_t>(systems)), m_Fleets(static_cast<size_t>(fleets)),
          m_Ships(static_cast<size_t>(fleets),
                  std::vector<KnowledgeWords>(static_cast<size_t>(shipsPerFleet)))
    {
        for (int32_t i = 0; i < players; ++i) {
            m_Owned.push_back(std::make_unique<BenchPlayer>(i));
            // Alliances of four: each shares with the other three.
            const uint32_t group = 0xFu << (i / 4 * 4);
            // A player's own bit is left out of the mask: player 5 has group 0xF0 and keeps 0xD0,
            // which is players 4, 6 and 7. The shifts need player indices below 32.
            m_Owned.back()->m_Team.m_AllianceMask = group & ~(1u << i);
            m_Players.push_back(m_Owned.back().get());
        }
        uint32_t seed = 12345;
        // Unsigned arithmetic wraps at 32 bits, so the sequence is well defined and the same on
        // every run.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (KnowledgeWords& words : m_Systems)
            words.m_Current = next();
        for (KnowledgeWords& words : m_Fleets)
            words.m_Current = next();
        for (auto& ships : m_Ships)
            for (KnowledgeWords& words : ships)
                words.m_Current = next();
    }

    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    // The index is not checked here or in the getters below; callers stay within the matching
    // count.
    StrategyPlayer* GetPlayer(int32_t index) const override { return m_Players[static_cast<size_t>(index)]; }
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    KnowledgeWords& GetSystemKnowledge(int32_t system) override
    {
        return m_Systems[static_cast<size_t>(system)];
    }
    // Does nothing, so the timing covers the work on the knowledge words without any copying of
    // system views.
    void ShareSystemViews(int32_t, const StrategyPlayer*, const StrategyPlayer*) override {}
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    KnowledgeWords& GetFleetKnowledge(int32_t fleet) override { return m_Fleets[static_cast<size_t>(fleet)]; }
    int32_t GetFleetShipCount(int32_t fleet) const override
    {
        return static_cast<int32_t>(m_Ships[static_cast<size_t>(fleet)].size());
    }
    KnowledgeWords& GetShipKnowledge(int32_t fleet, int32_t ship) override
    {
        return m_Ships[static_cast<size_t>(fleet)][static_cast<size_t>(ship)];
    }

private:
    std::vector<std::unique_ptr<BenchPlayer>> m_Owned;
    // Borrowed pointers into m_Owned, whose heap objects keep their addresses while that vector
    // grows.
    std::vector<StrategyPlayer*> m_Players;
    std::vector<KnowledgeWords> m_Systems;
    std::vector<KnowledgeWords> m_Fleets;
    std::vector<std::vector<KnowledgeWords>> m_Ships;
};

void BM_ShareAllianceKnowledge(benchmark::State& state)
{
    // One game serves all iterations, so whatever a pass writes into the words is still there for
    // the next.
    BenchGame game(16, 1000, 2000, 3);
    for (auto _ : state) {
        ShareAllianceKnowledge(game);
        benchmark::DoNotOptimize(game.GetSystemKnowledge(0).m_Current);
    }
}
BENCHMARK(BM_ShareAllianceKnowledge)->Unit(benchmark::kMicrosecond);

void BM_FindCoveringSource(benchmark::State& state)
{
    BenchPlayer player(0);
    SensorMap map;
    // A reference into the map: filling it fills the list for index 0, the index the player above
    // was given.
    std::vector<SensorSource>& sources = map.GetSources(0);
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to
        // 1.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int32_t i = 0; i < 500; ++i)
        sources.push_back({20.0f + next() * 40.0f, Vec3(next() * 1000.0f, next() * 1000.0f, next() * 50.0f),
                           static_cast<uint8_t>(i % 5 == 0)});
    std::vector<Vec3> points;
    for (int32_t i = 0; i < 64; ++i)
        points.push_back(Vec3(next() * 1000.0f, next() * 1000.0f, next() * 50.0f));
    size_t i = 0;
    for (auto _ : state) {
        const SensorSource* found = nullptr;
        float distance = 0.0f;
        // Steps through the 64 points in turn and starts again, so the time is an average over
        // different positions.
        map.FindCoveringSource(&found, &distance, &player, points[i++ % points.size()], 1.0f);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(distance);
    }
}
BENCHMARK(BM_FindCoveringSource);

} // namespace

BENCHMARK_MAIN();
