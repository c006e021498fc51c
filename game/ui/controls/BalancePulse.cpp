/*
 * Fades two colours back and forth over time, with end colours and timing taken from constants in
 * Data/globals.txt. Reset copies the constants into the shared pulse, so a changed constant shows
 * only after the next Reset. Update then moves the common clock, which decides whether new cycles
 * may start, and each channel's own clock, which decides its colour.
 */
#include "game/ui/controls/BalancePulse.h"

#include "engine/core/GlobalConsts.h"

#include <algorithm>

float g_BalancePosColorFrom[4] = {1, 1, 1, 1};
float g_BalancePosColorTo[4] = {1, 1, 1, 1};
float g_BalancePosColorTime = 0.0f;
float g_BalanceNegColorFrom[4] = {1, 1, 1, 1};
float g_BalanceNegColorTo[4] = {1, 1, 1, 1};
float g_BalanceNegColorTime = 0.0f;
float g_BalanceDuration = 0.0f;

namespace {
const char kGlobalsFile[] = "Data/globals.txt";
GlobalConstEntry s_PosFrom(g_BalancePosColorFrom, "BALANCE_POSCOLOR_FROM", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PosTo(g_BalancePosColorTo, "BALANCE_POSCOLOR_TO", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PosTime(&g_BalancePosColorTime, "BALANCE_POSCOLOR_TIME", ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_NegFrom(g_BalanceNegColorFrom, "BALANCE_NEGCOLOR_FROM", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_NegTo(g_BalanceNegColorTo, "BALANCE_NEGCOLOR_TO", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_NegTime(&g_BalanceNegColorTime, "BALANCE_NEGCOLOR_TIME", ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_Duration(&g_BalanceDuration, "BALANCE_DURATION", ParseConstFloat, kGlobalsFile);

void ResetChannel(BalancePulse::Channel& channel, const float* from, const float* to, float period)
{
    std::copy(from, from + 4, channel.m_From);
    std::copy(to, to + 4, channel.m_To);
    std::copy(from, from + 4, channel.m_Current);
    channel.m_Time = 0.0f;
    channel.m_Period = period;
}
} // namespace

void RegisterBalancePulseLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

BalancePulse& BalancePulse::Get()
{
    // Until the first Reset the duration and both periods are 0, so a single Update finishes the
    // pulse and the colours stay white.
    static BalancePulse s_Pulse;
    return s_Pulse;
}

void BalancePulse::Reset()
{
    ResetChannel(m_Positive, g_BalancePosColorFrom, g_BalancePosColorTo, g_BalancePosColorTime);
    ResetChannel(m_Negative, g_BalanceNegColorFrom, g_BalanceNegColorTo, g_BalanceNegColorTime);
    m_Elapsed = 0.0f;
    m_Duration = g_BalanceDuration;
    m_bFinished = false;
    // The text labels' caption colour, which a zero value shares.
    std::fill(m_CaptionColour, m_CaptionColour + 4, 1.0f);
}

bool BalancePulse::UpdateChannel(Channel& channel, float dt, bool running)
{
    const float period = channel.m_Period;
    // Leaves the colour where Reset put it and keeps the divisions by half the period away from
    // zero.
    if (period <= 0.0f)
        return false;
    channel.m_Time += dt;
    // Once the duration is over, a channel stops only at the end of its cycle, so its colour
    // doesn't jump back midway.
    if (!running && channel.m_Time >= period) {
        std::copy(channel.m_From, channel.m_From + 4, channel.m_Current);
        return false;
    }
    // A loop, since one long frame can span several cycles: period 2 and time 4.5 leave 0.5.
    while (channel.m_Time > period)
        channel.m_Time -= period;
    // With period 2, a component going from 1 to 0 is 0.5 at time 0.5, 0 at time 1 and 0.5 again
    // at time 1.5.
    const float half = period * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const float a = channel.m_From[i], b = channel.m_To[i];
        channel.m_Current[i] = channel.m_Time <= half ? a + channel.m_Time / half * (b - a)
                                                      : b + (channel.m_Time - half) / half * (a - b);
    }
    return true;
}

void BalancePulse::Update(float dt)
{
    if (m_bFinished)
        return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    m_Elapsed = std::clamp(m_Elapsed + dt, 0.0f, std::max(m_Duration, 0.0f));
    const bool running = m_Elapsed < m_Duration;
    // Both channels are advanced before the results are tested, as their cycles may end in
    // different frames.
    const bool positive = UpdateChannel(m_Positive, dt, running);
    const bool negative = UpdateChannel(m_Negative, dt, running);
    if (!running && !positive && !negative)
        m_bFinished = true;
}
