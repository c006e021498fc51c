#include "engine/ui/ColorPulse.h"

#include "engine/core/Timer.h"

#include <cmath>

void ColorPulse::Set(const float a[4], const float b[4], float periodSeconds)
{
    for (int i = 0; i < 4; ++i) {
        m_A[i] = a[i];
        m_B[i] = b[i];
        m_Difference[i] = b[i] - a[i];
        m_Current[i] = a[i];
    }
    m_Period = periodSeconds > 1.1920929e-7f ? int64_t(double(periodSeconds) * GetTimerFrequencyDouble()) : 0;
    m_Elapsed = 0;
}

void ColorPulse::Update(float frameSeconds)
{
    if (m_Period <= 0)
        return;
    const double frequency = GetTimerFrequencyDouble();
    m_Elapsed += int64_t(double(frameSeconds) * frequency);
    const double t = double(m_Elapsed % m_Period) / frequency;
    const float f = float((std::cos(2.0 * 3.14159265358979323846 * t) + 1.0) * 0.5);
    for (int i = 0; i < 4; ++i)
        m_Current[i] = m_A[i] + f * m_Difference[i];
}

bool ColorPulse::IsActive() const
{
    if (m_Period == 0)
        return false;
    for (int i = 0; i < 4; ++i)
        if (m_A[i] != m_B[i])
            return true;
    return false;
}
