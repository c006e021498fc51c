#include "engine/core/app/FrameClock.h"

#include "engine/core/Timer.h"

FrameClock::FrameClock() : FrameClock(&GetTimerTicks, GetTimerFrequencyDouble())
{
}

FrameClock::FrameClock(TickSource source, double ticksPerSecond)
    : m_TickSource(source ? source : &GetTimerTicks), m_TicksPerSecond(ticksPerSecond)
{
    m_WindowLength = m_TicksPerSecond > 0.0 ? uint64_t(m_TicksPerSecond * 0.5) : 0;
    m_WindowStart = m_TickSource();
    m_LastTick = m_TickSource();
}

void FrameClock::Tick()
{
    uint64_t now = m_TickSource();
    // Without a timer frequency nothing can be measured: the clock stands still.
    if (m_TicksPerSecond <= 0.0) {
        m_LastTick = now;
        return;
    }
    double seconds = double(now - m_LastTick) / m_TicksPerSecond;
    m_DeltaSeconds = float(seconds);
    m_TotalSeconds += seconds;
    m_LastTick = now;

    // The tick that closes a window is counted in neither window.
    uint64_t elapsed = now - m_WindowStart;
    if (elapsed < m_WindowLength || elapsed == 0) {
        ++m_FramesInWindow;
    } else {
        m_FramesPerSecond = float(double(m_FramesInWindow) / (double(elapsed) / m_TicksPerSecond));
        m_WindowStart = now;
        m_FramesInWindow = 0;
    }
}
