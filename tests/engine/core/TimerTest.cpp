/*
 * Checks that the timer frequency is positive after InitTimers and zero after ShutdownTimers, and
 * that successive tick readings do not decrease.
 */
#include "engine/core/Timer.h"

#include <gtest/gtest.h>

TEST(Timer, FrequencyLivesBetweenInitAndShutdownAndTicksNeverGoBack)
{
    ASSERT_TRUE(InitTimers());
    EXPECT_GT(GetTimerFrequency(), 0);
    EXPECT_EQ(GetTimerFrequencyDouble(), static_cast<double>(GetTimerFrequency()));
    uint64_t previous = GetTimerTicks();
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = GetTimerTicks();
        // Equal readings are allowed, since two calls can fall within one tick.
        EXPECT_GE(now, previous);
        previous = now;
    }
    ShutdownTimers();
    EXPECT_EQ(GetTimerFrequency(), 0);
    EXPECT_EQ(GetTimerFrequencyDouble(), 0.0);
}
