#pragma once
// A colour that oscillates between two colours, for highlights that pulse.
// The cosine runs at one cycle per second; the period only says when the
// cycle restarts.
#include <cstdint>

class ColorPulse {
public:
    ColorPulse() = default;

    // A period of (nearly) 0 seconds means no pulsing. Starts at colour A.
    void Set(const float a[4], const float b[4], float periodSeconds);
    // Advances by the application's last frame time (seconds). The owner
    // passes it: the frame clock lives in the application layer above.
    void Update(float frameSeconds);
    bool IsActive() const;
    const float* GetColour() const { return m_Current; }

private:
    int64_t m_Elapsed = 0;
    int64_t m_Period = 0;
    float m_A[4] = {1, 1, 1, 1};
    float m_B[4] = {1, 1, 1, 1};
    float m_Difference[4] = {0, 0, 0, 0};
    float m_Current[4] = {1, 1, 1, 1};
};
