#pragma once
// The main of a benchmark program that needs a fixture started first (an
// offscreen GL device and what it loads): a fixture that cannot start ends
// the program with the message and exit code 1.
#include <benchmark/benchmark.h>

#include <cstdio>

template <class Fixture>
int RunBenchmarksWithFixture(int argc, char** argv, Fixture& fixture, const char* failure)
{
    benchmark::Initialize(&argc, argv);
    if (!fixture.Start()) {
        std::fprintf(stderr, "%s\n", failure);
        fixture.Stop();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.Stop();
    return 0;
}
