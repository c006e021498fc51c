/*
 * Gives the battle's network code a tick count from a replaceable source, which is the steady
 * clock in nanoseconds until another is set. The source and its frequency live in two
 * function-local statics that are changed together in Set, so ticks taken before a change must not
 * be converted or compared with ticks taken after it.
 */
#include "game/combat/session/CombatNetClock.h"

#include <chrono>

namespace {

int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t kSteadyFrequency = 1000000000;

CombatNetClock::NowFn& Source()
{
    static CombatNetClock::NowFn s_Now;
    return s_Now;
}

int64_t& Frequency()
{
    static int64_t s_Frequency = kSteadyFrequency;
    return s_Frequency;
}

} // namespace

int64_t CombatNetClock::Now()
{
    const NowFn& now = Source();
    return now ? now() : SteadyNow();
}

int64_t CombatNetClock::GetFrequency()
{
    return Frequency();
}

double CombatNetClock::TicksToSeconds(int64_t ticks)
{
    return static_cast<double>(ticks) / static_cast<double>(Frequency());
}

void CombatNetClock::Set(NowFn now, int64_t frequency)
{
    if (!now || frequency <= 0) {
        Source() = nullptr;
        Frequency() = kSteadyFrequency;
        return;
    }
    Source() = std::move(now);
    Frequency() = frequency;
}

void CombatNetClock::RunFaster(int64_t factor)
{
    // The current reading becomes the base the new source counts on from: with a factor of 4, 10
    // ms of steady time later the clock reads baseNs plus 40 ms.
    const int64_t base = Now();
    const int64_t start = SteadyNow();
    const int64_t scale = factor > 1 ? factor : 1;
    // Nanoseconds, like the steady clock, whatever the previous source counted.
    const int64_t baseNs = static_cast<int64_t>(TicksToSeconds(base) * static_cast<double>(kSteadyFrequency));
    Set([baseNs, start, scale] { return baseNs + scale * (SteadyNow() - start); }, kSteadyFrequency);
}
