/*
 * Turns the distance between two tick readings into seconds, dividing in double because a float
 * cannot hold large tick counts exactly.
 */
#include "engine/core/Stopwatch.h"

#include "engine/core/Timer.h"

Stopwatch::Stopwatch()
{
    Start();
}

void Stopwatch::Start()
{
    m_Start = static_cast<int64_t>(GetTimerTicks());
}

float Stopwatch::GetElapsedSeconds() const
{
    const int64_t frequency = GetTimerFrequency();
    if (frequency == 0)
        return 0.0f;
    const int64_t now = static_cast<int64_t>(GetTimerTicks());
    return static_cast<float>(static_cast<double>(now - m_Start) / static_cast<double>(frequency));
}
