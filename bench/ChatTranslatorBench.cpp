// links: game_strategy_model
// Alien speech of a long chat line: a 1023-character line read through a
// 500-key word table (the goal is under a millisecond a line). Each position
// of the line costs one binary search of the sorted keys and a short walk
// back among the keys of the same first letter.
#include "game/strategy/model/ChatTranslator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string MakeWord(uint32_t n)
{
    std::string word;
    // Short words over a small alphabet, so that many keys share first letters.
    for (uint32_t i = 0; i < 3 + n % 5; ++i) {
        word += char('a' + (n * 7 + i * 13) % 12);
        n = n * 1103515245u + 12345u;
    }
    return word;
}

void BM_TranslateLongLine(benchmark::State& state)
{
    ChatTranslator table;
    std::string file;
    for (uint32_t i = 0; i < 500; ++i)
        file += "\"" + MakeWord(i) + "\" Varu: \"kt" + std::to_string(i) + "\"\n";
    table.LoadText(file);
    std::string line;
    for (uint32_t i = 0; line.size() < 1023; ++i)
        line += MakeWord(i * 31 + 7) + (i % 3 ? " " : ", ");
    line.resize(1023);
    std::string out;
    for (auto _ : state) {
        out.clear();
        table.Translate(out, line, 5);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["keys"] = double(table.GetList(5).size());
}
BENCHMARK(BM_TranslateLongLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
