#include "engine/ui/LayeredButton.h"

#include "engine/ui/RectHelpers.h"

#include <algorithm>

namespace {

void DrawFittedCentred(const Sprite& sprite, const Rect& rect, const float colour[4])
{
    const int32_t* source = sprite.GetRect();
    if (source[2] <= 0 || source[3] <= 0)
        return;
    Rect destination{0, 0, source[2], source[3]};
    FitRectAspect(destination, rect);
    DrawSpritePart(sprite, CenterRectIn(destination, rect), colour, 0);
}

} // namespace

void DrawSpriteFittedCentred(const Sprite& sprite, const Rect& rect, float alpha)
{
    // Our sprites carry no colour of their own: white, faded.
    const float colour[4] = {1.0f, 1.0f, 1.0f, alpha};
    DrawFittedCentred(sprite, rect, colour);
}

int32_t LayeredButton::GetPreferredHeight() const
{
    const AppearanceState& entry = GetLayoutEntry();
    return std::max({entry.GetPart(0).GetRect()[3], entry.GetPart(1).GetRect()[3], 0});
}

int32_t LayeredButton::GetPreferredWidth() const
{
    const AppearanceState& entry = GetLayoutEntry();
    return std::max({entry.GetPart(0).GetRect()[2], entry.GetPart(1).GetRect()[2], 0});
}

void LayeredButton::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    // Each layer in its part's tint (white when the set gives none), faded.
    for (int32_t part = 0; part < 2; ++part) {
        const float* tint = entry.GetPartTint(part);
        const float colour[4] = {tint[0], tint[1], tint[2], tint[3] * alpha};
        DrawFittedCentred(entry.GetPart(part), GetRect(), colour);
    }
}
