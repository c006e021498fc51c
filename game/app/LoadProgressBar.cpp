#include "game/app/LoadProgressBar.h"

#include "engine/render/SpriteTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

int32_t Width(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t Height(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

void LoadSprite(Sprite& sprite, const char* name)
{
    // A missing entry is logged by the table and leaves the sprite empty.
    sprite.LoadFromTable(SpriteTable::Get(name));
}

// A bar of three pieces: the left cap at (x, y) in its own size, the middle
// filling the space between the caps, the right cap ending at x + width; the
// middle is as tall as the left cap and never of negative width.
void AddThreePartBar(std::vector<LoadingQuad>& out, const Sprite& left, const Sprite& middle,
                     const Sprite& right, int32_t x, int32_t y, int32_t width)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float leftWidth = static_cast<float>(Width(left));
    const float rightWidth = static_cast<float>(Width(right));
    const float end = static_cast<float>(x + width);
    out.push_back({left.GetTextureName(), fx, fy, leftWidth, static_cast<float>(Height(left)), 1.0f});
    const float middleWidth = std::max(0.0f, end - rightWidth - (fx + leftWidth));
    out.push_back(
        {middle.GetTextureName(), fx + leftWidth, fy, middleWidth, static_cast<float>(Height(left)), 1.0f});
    out.push_back(
        {right.GetTextureName(), end - rightWidth, fy, rightWidth, static_cast<float>(Height(right)), 1.0f});
}

} // namespace

void LoadBar::Load()
{
    LoadSprite(m_TrackLeft, "LOADBAR_TRACK_L");
    LoadSprite(m_TrackMiddle, "LOADBAR_TRACK_M");
    LoadSprite(m_TrackRight, "LOADBAR_TRACK_R");
    LoadSprite(m_BarLeft, "LOADBAR_BAR_L");
    LoadSprite(m_BarMiddle, "LOADBAR_BAR_M");
    LoadSprite(m_BarRight, "LOADBAR_BAR_R");
    LoadSprite(m_Dot, "LOADBAR_DOT");
    LoadSprite(m_Glow, "LOADBAR_GLOW");
}

LoadProgressBar::LoadProgressBar()
{
    m_Bar.Load();
}

void LoadProgressBar::Draw()
{
    m_Target = std::clamp(m_Target, 0.0f, 1.0f);
    m_Shown = std::clamp(m_Shown, 0.0f, 1.0f);
    m_LastDrawn.clear();

    AddThreePartBar(m_LastDrawn, m_Bar.m_TrackLeft, m_Bar.m_TrackMiddle, m_Bar.m_TrackRight, m_X, m_Y,
                    m_Width);

    const float shown = m_Shown + (m_Target - m_Shown) * kStepFraction;
    // A bar narrower than its caps keeps the caps and one pixel between them.
    const int32_t minimum = Width(m_Bar.m_BarLeft) + Width(m_Bar.m_BarRight) + 1;
    const int32_t width =
        static_cast<int32_t>(static_cast<float>(minimum) + static_cast<float>(m_Width - minimum) * shown);
    m_BarWidth = std::max(minimum, width);
    AddThreePartBar(m_LastDrawn, m_Bar.m_BarLeft, m_Bar.m_BarMiddle, m_Bar.m_BarRight, m_X, m_Y, m_BarWidth);

    // The dot sits centred on the bar's end; the glow's corner is half its
    // width up and left of that point.
    const float endX = static_cast<float>(m_X + m_BarWidth - Width(m_Bar.m_BarRight));
    const float endY = static_cast<float>(m_Y) + static_cast<float>(Height(m_Bar.m_BarRight)) * 0.5f;
    const float dotWidth = static_cast<float>(Width(m_Bar.m_Dot));
    const float dotHeight = static_cast<float>(Height(m_Bar.m_Dot));
    m_LastDrawn.push_back({m_Bar.m_Dot.GetTextureName(), endX - dotWidth * 0.5f, endY - dotHeight * 0.5f,
                           dotWidth, dotHeight, 1.0f});
    const float glowWidth = static_cast<float>(Width(m_Bar.m_Glow));
    const double alpha = (std::cos(2.0 * std::numbers::pi * m_Bar.m_PulseRate * m_PulsePhase) + 1.0) * 0.5;
    m_LastDrawn.push_back({m_Bar.m_Glow.GetTextureName(), endX - glowWidth * 0.5f, endY - glowWidth * 0.5f,
                           glowWidth, static_cast<float>(Height(m_Bar.m_Glow)), static_cast<float>(alpha)});

    // The parts are cells of the skin's sheet: each is drawn with its own
    // sprite, in the order of the list.
    const Sprite* parts[] = {&m_Bar.m_TrackLeft, &m_Bar.m_TrackMiddle, &m_Bar.m_TrackRight, &m_Bar.m_BarLeft,
                             &m_Bar.m_BarMiddle, &m_Bar.m_BarRight,    &m_Bar.m_Dot,        &m_Bar.m_Glow};
    for (size_t i = 0; i < m_LastDrawn.size() && i < std::size(parts); ++i) {
        const LoadingQuad& quad = m_LastDrawn[i];
        const float colour[4] = {1.0f, 1.0f, 1.0f, quad.m_Alpha};
        DrawSpritePart(*parts[i],
                       Rect{static_cast<int32_t>(quad.m_X), static_cast<int32_t>(quad.m_Y),
                            static_cast<int32_t>(quad.m_Width), static_cast<int32_t>(quad.m_Height)},
                       colour, 0);
    }
    m_Shown = shown;
    m_PulsePhase += kPhaseStep;
}
