#pragma once
// The application's clock: the frame loop ticks it once at the start of every
// frame; the user interface reads its running total of seconds as its time, and
// the frames-per-second figure is measured over half-second windows.
//
// Ticks are the timer's full 64-bit count. The timer counts nanoseconds, so a
// 32-bit count would wrap every 4.3 seconds and a longer frame (a load, a
// dragged window) would lose time.
#include <cstdint>

class FrameClock {
public:
    using TickSource = uint64_t (*)();

    // Reads the timer service (GetTimerTicks at the frequency InitTimers read).
    FrameClock();
    // Reads ticks from source at ticksPerSecond.
    FrameClock(TickSource source, double ticksPerSecond);

    // Measures the frame that just ended.
    void Tick();

    float GetDeltaSeconds() const { return m_DeltaSeconds; }
    double GetTotalSeconds() const { return m_TotalSeconds; }
    // 0 until the first half-second window has closed.
    float GetFramesPerSecond() const { return m_FramesPerSecond; }

private:
    TickSource m_TickSource;
    double m_TicksPerSecond;
    uint64_t m_WindowLength = 0;
    uint64_t m_WindowStart = 0;
    uint32_t m_FramesInWindow = 0;
    float m_FramesPerSecond = 0.0f;
    uint64_t m_LastTick = 0;
    float m_DeltaSeconds = 0.0f;
    double m_TotalSeconds = 0.0;
};
