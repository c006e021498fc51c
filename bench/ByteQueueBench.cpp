// links: engine_core
// The chat log's use of the byte queue: records of about 80 bytes appended
// while the oldest are dropped from the front to keep 200 lines, and reads at
// offsets across the whole queue. Appending and dropping never move stored
// bytes, and a read locates its chunk by arithmetic, so the cost per record
// stays flat however long the log has run.
#include "engine/core/ByteQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kRecord = 80;
constexpr size_t kKeptLines = 200;

void BM_AppendAndDropOldest(benchmark::State& state)
{
    ByteQueue queue;
    std::vector<uint8_t> record(kRecord, 'x');
    size_t lines = 0;
    for (auto _ : state) {
        queue.Write(record.data(), kRecord);
        if (++lines > kKeptLines) {
            queue.Discard(kRecord);
            --lines;
        }
    }
    benchmark::DoNotOptimize(queue.m_Size);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendAndDropOldest);

void BM_ReadAtOffsets(benchmark::State& state)
{
    ByteQueue queue;
    std::vector<uint8_t> record(kRecord, 'y');
    for (size_t i = 0; i < kKeptLines; ++i)
        queue.Write(record.data(), kRecord);
    queue.Discard(37); // a first chunk read part way
    uint8_t out[kRecord];
    uint32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(queue.Read(out, offset, kRecord));
        offset = (offset + 997) % queue.m_Size;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAtOffsets);

} // namespace

BENCHMARK_MAIN();
