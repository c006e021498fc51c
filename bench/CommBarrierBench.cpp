// links: game_strategy_server
// The turn barrier's communication step in a game of 14 players: 200 pending
// messages, each filed with its sender and its recipients, then every
// player's lapsed messages purged (the goal is under 5 ms a barrier).
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The recipient mask in the benchmark is cut to 14 bits by a literal and sender numbers are packed
// into four, so a change to this count has to be carried into both.
constexpr int32_t kPlayers = 14;
constexpr int32_t kPending = 200;

void BM_BarrierFilesPendingMessages(benchmark::State& state)
{
    SpeciesInfo::Init();
    StrategyServer server(4242);
    std::vector<StrategyPlayer*> players;
    for (int32_t i = 0; i < kPlayers; ++i)
        players.push_back(server.AddPlayer(0x10000000u + static_cast<uint32_t>(i) * 0x10u));
    if (server.GetPlayerCount() != kPlayers || !players.back()) {
        state.SkipWithError("the game has no 14 players");
        return;
    }
    server.SetCurrentTurn(20);
    std::vector<std::unique_ptr<CommMessage>> pending;
    uint32_t seed = 12345;
    for (int32_t k = 0; k < kPending; ++k) {
        // A fixed seed and a linear congruential step give the same recipients on every run, which
        // keeps timings comparable.
        seed = seed * 1664525u + 1013904223u;
        const int32_t sender = k % kPlayers;
        std::unique_ptr<CommMessage> message = CreateCommMessage(19);
        message->m_Sender = static_cast<uint8_t>(sender);
        // The low four bits hold the sender and the rest a running number, so no two messages
        // share an id: k = 15 comes from sender 1 and gets (17 << 4) | 1 = 273.
        message->m_CommId = ((k + 2) << 4) | sender;
        // Sent turns cycle through 15 to 20, that is from five turns old up to the current turn.
        message->m_SentTurn = static_cast<uint16_t>(15 + k % 6);
        message->m_RecipientMask = static_cast<uint16_t>((seed >> 8) & 0x3FFFu & ~(1u << sender));
        // Clearing the sender's own bit can leave no recipient. The next player then gets the
        // message, wrapping from 13 to 0.
        if (message->m_RecipientMask == 0)
            message->m_RecipientMask = static_cast<uint16_t>(1u << ((sender + 1) % kPlayers));
        pending.push_back(std::move(message));
    }
    int64_t filed = 0;
    for (auto _ : state) {
        // Emptying the logs stays off the clock. Without it each iteration would file on top of
        // the messages left by the one before.
        state.PauseTiming();
        for (StrategyPlayer* player : players)
            player->m_CommMessages.Clear();
        state.ResumeTiming();
        for (const std::unique_ptr<CommMessage>& message : pending)
            server.DeliverCommMessageToAll(*message);
        for (StrategyPlayer* player : players)
            player->RemoveExpiredCommMessages();
        filed = 0;
        for (const StrategyPlayer* player : players)
            filed += player->m_CommMessages.GetCount();
        benchmark::DoNotOptimize(filed);
    }
    state.counters["filed"] = double(filed);
}
BENCHMARK(BM_BarrierFilesPendingMessages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
