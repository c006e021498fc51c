// Frame deltas, total time and the frames-per-second windows, on a fake timer.
#include "engine/core/app/FrameClock.h"
#include "engine/core/Timer.h"

#include <gtest/gtest.h>

namespace {

uint64_t g_Now = 0;
uint64_t FakeTicks()
{
    return g_Now;
}

TEST(FrameClockTest, FirstTickIsNearlyZeroAndWindowsCloseEveryHalfSecond)
{
    g_Now = 1000;
    FrameClock clock(&FakeTicks, 1000000.0);
    g_Now = 1001;
    clock.Tick();
    EXPECT_FLOAT_EQ(clock.GetDeltaSeconds(), 1e-6f);
    EXPECT_EQ(clock.GetFramesPerSecond(), 0.0f);

    // 29 more frames inside the window, then the tick at exactly 500,000 ticks
    // closes it with 30 frames counted.
    for (int i = 1; i < 30; ++i) {
        g_Now = 1000 + uint64_t(i) * 16000;
        clock.Tick();
    }
    EXPECT_EQ(clock.GetFramesPerSecond(), 0.0f);
    g_Now = 1000 + 500000;
    clock.Tick();
    EXPECT_FLOAT_EQ(clock.GetFramesPerSecond(), 60.0f);
    EXPECT_DOUBLE_EQ(clock.GetTotalSeconds(), 0.5);

    // The closing tick starts the next window and is not counted in it.
    for (int i = 1; i <= 10; ++i) {
        g_Now = 501000 + uint64_t(i) * 50000;
        clock.Tick();
    }
    EXPECT_FLOAT_EQ(clock.GetFramesPerSecond(), 18.0f); // 9 frames over 0.5 s
    EXPECT_FLOAT_EQ(clock.GetDeltaSeconds(), 0.05f);
    EXPECT_DOUBLE_EQ(clock.GetTotalSeconds(), 1.0);
}

TEST(FrameClockTest, DeltasStayTrueAcrossCounterWrapsAndLongFrames)
{
    struct Case {
        uint64_t from;
        uint64_t to;
        double seconds;
    };
    const Case cases[] = {
        {0xFFFFFF00ull, 0x100000100ull, 512e-9},   // past the low 32 bits
        {0xFFFFFFFFFFFFFF00ull, 0x100ull, 512e-9}, // past the whole counter
        {1000, 1000 + 6000000000ull, 6.0},         // a frame longer than 2^32 ticks
    };
    for (const Case& c : cases) {
        g_Now = c.from;
        FrameClock clock(&FakeTicks, 1e9);
        g_Now = c.to;
        clock.Tick();
        EXPECT_DOUBLE_EQ(clock.GetTotalSeconds(), c.seconds) << c.from;
        EXPECT_FLOAT_EQ(clock.GetDeltaSeconds(), float(c.seconds)) << c.from;
    }
}

TEST(FrameClockTest, WithoutATimerFrequencyTheClockStandsStill)
{
    g_Now = 5;
    FrameClock clock(&FakeTicks, 0.0);
    g_Now = 500;
    clock.Tick();
    clock.Tick();
    EXPECT_EQ(clock.GetDeltaSeconds(), 0.0f);
    EXPECT_EQ(clock.GetTotalSeconds(), 0.0);
    EXPECT_EQ(clock.GetFramesPerSecond(), 0.0f);

    // The default clock runs on the timer service.
    ASSERT_TRUE(InitTimers());
    FrameClock real;
    real.Tick();
    EXPECT_GE(real.GetDeltaSeconds(), 0.0f);
    EXPECT_LT(real.GetDeltaSeconds(), 1.0f);
}

} // namespace
