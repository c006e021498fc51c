/*
 * Computes and draws two timed overlays from a clock value the caller passes in. The banner is
 * stepped: Show arms it, Update turns the elapsed time into an alpha, and Draw paints with the
 * alpha the last Update left. The tint keeps just two colours and two times, so its colour is
 * worked out afresh at each call and needs no update step.
 */
#include "game/combat/view/CombatScreenOverlays.h"

#include "engine/ui/GUIResources.h"

#include <algorithm>

void LocationBanner::Show(const std::string& text, double now)
{
    m_bActive = !text.empty();
    m_Text = text;
    m_ShownAt = now;
    m_Alpha = 0.0f;
}

void LocationBanner::Update(double now)
{
    if (!m_bActive)
        return;
    const double t = now - m_ShownAt;
    if (t > 4.5) {
        m_bActive = false;
        m_Alpha = 0.0f;
    } else if (t < 1.0) {
        m_Alpha = 0.0f;
    } else if (t < 2.0) {
        // At t = 1.5 this gives 0.8 * 0.5 = 0.4, and the falling branch gives the same 0.4 at t =
        // 4.0.
        m_Alpha = kMaxAlpha * static_cast<float>(t - 1.0);
    } else if (t < 3.5) {
        m_Alpha = kMaxAlpha;
    } else {
        m_Alpha = kMaxAlpha * static_cast<float>(4.5 - t);
    }
}

void LocationBanner::Draw() const
{
    if (!m_bActive || m_Alpha <= 0.0f)
        return;
    // The flag is set before the load, so a font that fails to load is not tried again on every
    // frame.
    if (!m_bFontTried) {
        auto* self = const_cast<LocationBanner*>(this);
        self->m_bFontTried = true;
        FontDesc desc;
        desc.m_FaceName = "Arial Bold";
        desc.m_Height = 48;
        desc.m_Style = FONT_STYLE_BOLD;
        self->m_Font.Load(desc);
    }
    const float colour[4] = {1.0f, 1.0f, 1.0f, m_Alpha};
    const TextAlign centre(1, 1);
    m_Font.DrawText(m_Text.c_str(), m_Rect, &centre, colour, false);
}

void ScreenTint::GetColour(double now, float out[4]) const
{
    // Also covers the initial state, where both times are 0, and keeps the division below from
    // dividing by zero.
    if (m_EndTime - m_StartTime < 0.0001) {
        std::copy(m_End, m_End + 4, out);
        return;
    }
    const float f = static_cast<float>((now - m_StartTime) / (m_EndTime - m_StartTime));
    for (int i = 0; i < 4; ++i)
        out[i] = std::clamp(m_Start[i] + f * (m_End[i] - m_Start[i]), 0.0f, 1.0f);
}

void ScreenTint::FlashTint(const float colour[4], float seconds, double now)
{
    float current[4];
    // Sampled before the fields are overwritten, so a flash that interrupts a fade starts from the
    // colour then showing.
    GetColour(now, current);
    // A colour that cannot be seen fades from transparent black.
    if (current[3] <= 0.001f)
        std::fill(current, current + 4, 0.0f);
    std::copy(current, current + 4, m_Start);
    std::copy(colour, colour + 4, m_End);
    m_StartTime = now;
    m_EndTime = now + static_cast<double>(seconds);
}

void ScreenTint::Draw(double now) const
{
    float colour[4];
    GetColour(now, colour);
    const GUIResources* resources = GUIResources::Get();
    if (colour[3] > 0.0f && resources)
        resources->DrawWhiteBlock(m_Rect, colour);
}
