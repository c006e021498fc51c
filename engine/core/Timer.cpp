/*
 * Counts nanoseconds on the system's monotonic clock and publishes one billion ticks per second as
 * the frequency. InitTimers sets both frequency globals and ShutdownTimers zeroes them;
 * GetTimerTicks uses neither.
 */
#include "engine/core/Timer.h"

#include <time.h>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t g_TimerFrequency = 0;
double g_TimerFrequencyDouble = 0.0;

} // namespace

bool InitTimers()
{
    timespec resolution;
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return false;
    g_TimerFrequency = kNanosecondsPerSecond;
    g_TimerFrequencyDouble = static_cast<double>(kNanosecondsPerSecond);
    return true;
}

void ShutdownTimers()
{
    g_TimerFrequency = 0;
    g_TimerFrequencyDouble = 0.0;
}

uint64_t GetTimerTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example 2 s and 5 ns give 2000000005.
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

int64_t GetTimerFrequency()
{
    return g_TimerFrequency;
}

double GetTimerFrequencyDouble()
{
    return g_TimerFrequencyDouble;
}
