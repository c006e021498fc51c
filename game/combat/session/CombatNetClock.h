#pragma once
// The clock the battle's network objects read: the client's pump and server
// watch, and the server's watch over silent clients. In the game it is the
// steady clock; tests set their own, so a battle runs as fast as the
// processor allows and a silence of two seconds takes no real time.
#include <cstdint>
#include <functional>

class CombatNetClock {
public:
    using NowFn = std::function<int64_t()>;

    // The current tick count.
    static int64_t Now();
    // Ticks per second.
    static int64_t GetFrequency();
    static double TicksToSeconds(int64_t ticks);
    // A tick source and its frequency; a null source (or a frequency not
    // above 0) goes back to the steady clock in nanoseconds.
    static void Set(NowFn now, int64_t frequency);
    // From now on the clock runs factor times as fast as the steady clock,
    // without a jump (ticks keep counting from where they are); a factor of 1
    // keeps the pace of the steady clock. A factor below 1 counts as 1.
    static void RunFaster(int64_t factor);
};
