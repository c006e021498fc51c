#include "engine/ui/LayeredCheckbox.h"

#include "engine/ui/RectHelpers.h"

#include <algorithm>

namespace {
bool HasSize(const Sprite& sprite)
{
    return sprite.GetRect()[2] > 0 && sprite.GetRect()[3] > 0;
}
} // namespace

int32_t LayeredCheckbox::GetPreferredWidth() const
{
    const AppearanceState& entry = GetLayoutEntry();
    return std::max({entry.GetPart(0).GetRect()[2], entry.GetPart(1).GetRect()[2], 0});
}

int32_t LayeredCheckbox::GetPreferredHeight() const
{
    const AppearanceState& entry = GetLayoutEntry();
    return std::max({entry.GetPart(0).GetRect()[3], entry.GetPart(1).GetRect()[3], 0});
}

void LayeredCheckbox::SetOverrideColour(const float colour[4], bool on)
{
    std::copy(colour, colour + 4, m_OverrideColour);
    m_bOverride = on;
}

void LayeredCheckbox::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    const Sprite& background = entry.GetPart(IsChecked() ? 2 : 0);
    const Sprite& mark = entry.GetPart(IsChecked() ? 3 : 1);
    const Rect& r = GetRect();
    // Each layer in its part's tint (white when the set gives none); the
    // override replaces the background's.
    const int32_t backgroundPart = IsChecked() ? 2 : 0;
    float backgroundColour[4], markColour[4];
    FadeColour(m_bOverride ? m_OverrideColour : entry.GetPartTint(backgroundPart), alpha, backgroundColour);
    FadeColour(entry.GetPartTint(backgroundPart + 1), alpha, markColour);
    if (!HasSize(mark)) {
        DrawSpritePart(background, r, backgroundColour, 0);
        return;
    }
    if (!HasSize(background)) {
        DrawSpritePart(mark, r, markColour, 0);
        return;
    }
    DrawSpritePart(background, r, backgroundColour, 0);
    const int32_t gw = background.GetRect()[2], gh = background.GetRect()[3];
    const int32_t mw = mark.GetRect()[2], mh = mark.GetRect()[3];
    const Rect offset = CenterRectIn(Rect{0, 0, mw, mh}, Rect{0, 0, gw, gh});
    DrawSpritePart(mark,
                   Rect{r.x + r.width * offset.x / gw, r.y + r.height * offset.y / gh, r.width * mw / gw,
                        r.height * mh / gh},
                   markColour, 0);
}
