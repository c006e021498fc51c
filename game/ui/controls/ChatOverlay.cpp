/*
 * Draws recent chat lines from the bottom row upwards, each faded by its age. Every draw reads the
 * log and the clock afresh; only the count of drawn lines is kept.
 */
#include "game/ui/controls/ChatOverlay.h"

#include "engine/core/Timer.h"
#include "game/strategy/client/ChatLog.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

ChatOverlay::ChatOverlay()
{
    SetMouseTransparent(true);
    LoadDefaultUIFont(m_Font);
}

float ChatOverlay::AlphaForAge(double seconds)
{
    if (seconds < kOpaqueSeconds)
        return 1.0f;
    // At 12 seconds this gives (15 - 12) / 10 = 0.3.
    return static_cast<float>(std::clamp((kGoneSeconds - seconds) / 10.0, 0.0, 1.0));
}

int32_t ChatOverlay::GetLineHeight() const
{
    return std::max(1, m_Font.GetLineHeight());
}

int32_t ChatOverlay::GetPreferredHeight(int32_t /*width*/) const
{
    return kLines * GetLineHeight();
}

void ChatOverlay::Draw()
{
    m_Drawn = 0;
    if (!m_pLog || m_pLog->GetRecentLines().empty())
        return;
    const Rect& r = GetRect();
    const int32_t lh = GetLineHeight();
    const uint64_t now = m_TickSource ? m_TickSource() : GetTimerTicks();
    const double frequency = GetTimerFrequencyDouble();
    int32_t top = r.y + r.height - lh;
    const auto& lines = m_pLog->GetRecentLines();
    // Goes from the newest line up and stops once a row would lie wholly above the panel.
    for (auto it = lines.rbegin(); it != lines.rend() && top + lh > r.y; ++it, top -= lh) {
        // The ticks are unsigned, so a line stamped after now counts as age 0 instead of wrapping
        // to a huge age.
        const double age = now > it->m_Time ? static_cast<double>(now - it->m_Time) / frequency : 0.0;
        if (age > kGoneSeconds)
            break;
        const float colour[4] = {it->m_Colour[0], it->m_Colour[1], it->m_Colour[2], AlphaForAge(age)};
        m_Font.DrawText(it->m_Text.c_str(), Rect{r.x, top, r.width, lh}, nullptr, colour, true);
        ++m_Drawn;
    }
}
