/*
 * Checks that a Stopwatch runs from construction, restarts on Start, and reads zero while the
 * timers are shut down.
 */
#include "engine/core/Stopwatch.h"

#include "engine/core/Timer.h"

#include <gtest/gtest.h>

#include <thread>

TEST(StopwatchTest, MeasuresElapsedSecondsFromStart)
{
    ASSERT_TRUE(InitTimers());
    Stopwatch watch;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const float elapsed = watch.GetElapsedSeconds();
    // Slightly under the 20 ms slept, to allow for clock rounding.
    EXPECT_GE(elapsed, 0.019f);
    EXPECT_LT(elapsed, 5.0f);
    watch.Start();
    EXPECT_LT(watch.GetElapsedSeconds(), elapsed);
}

TEST(StopwatchTest, ReadsZeroWithoutATimerFrequency)
{
    ShutdownTimers();
    Stopwatch watch;
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0f);
    // Brings the timers back for tests that run later in this process.
    ASSERT_TRUE(InitTimers());
}
