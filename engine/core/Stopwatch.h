#pragma once
// Measures elapsed time on the high-resolution timer. Host-side only: the
// simulation never reads the clock.
#include <cstdint>

class Stopwatch {
public:
    // Starts at construction.
    Stopwatch();

    // Stores the current tick count as the start.
    void Start();
    // Seconds since Start; 0 while the timer has no frequency (before InitTimers).
    float GetElapsedSeconds() const;
    int64_t GetStartTicks() const { return m_Start; }

private:
    int64_t m_Start = 0;
};
