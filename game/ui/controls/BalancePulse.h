#pragma once
// The pulse that draws the eye to the budget balance when a strategy turn
// starts: a positive balance pulses between two colours, a negative one
// between two others, for BALANCE_DURATION seconds; then each channel runs out
// its current cycle and settles on its first colour. One shared instance: the
// star map screen resets it at each new turn and advances it every frame, the
// balance labels read the current colours when they draw.
#include <cstdint>

// Colours and periods from Data/globals.txt.
extern float g_BalancePosColorFrom[4];
extern float g_BalancePosColorTo[4];
extern float g_BalancePosColorTime;
extern float g_BalanceNegColorFrom[4];
extern float g_BalanceNegColorTo[4];
extern float g_BalanceNegColorTime;
extern float g_BalanceDuration;

class BalancePulse {
public:
    struct Channel {
        float m_From[4] = {1, 1, 1, 1};
        float m_To[4] = {1, 1, 1, 1};
        float m_Current[4] = {1, 1, 1, 1};
        float m_Time = 0.0f;
        // 0 or less: the channel does not pulse.
        float m_Period = 0.0f;
    };

    static BalancePulse& Get();

    // Both channels from their constants, at their first colour, clocks at 0.
    void Reset();
    // Advances by dt seconds; nothing once finished.
    void Update(float dt);

    const float* GetPositiveColour() const { return m_Positive.m_Current; }
    const float* GetNegativeColour() const { return m_Negative.m_Current; }
    // The text labels' caption colour: opaque white from each reset on.
    const float* GetCaptionColour() const { return m_CaptionColour; }
    const Channel& GetPositive() const { return m_Positive; }
    const Channel& GetNegative() const { return m_Negative; }
    bool IsFinished() const { return m_bFinished; }
    float GetElapsed() const { return m_Elapsed; }

private:
    // True while the channel still pulses.
    static bool UpdateChannel(Channel& channel, float dt, bool running);

    Channel m_Positive;
    Channel m_Negative;
    float m_CaptionColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Elapsed = 0.0f;
    float m_Duration = 0.0f;
    bool m_bFinished = false;
};
