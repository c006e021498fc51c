#include "engine/ui/LCRButton.h"

#include "engine/ui/GUIResources.h"

#include <algorithm>

namespace {
int32_t PartWidth(const AppearanceState& entry, int32_t part)
{
    return entry.GetPart(part).GetRect()[2];
}

int32_t PartHeight(const AppearanceState& entry, int32_t part)
{
    return entry.GetPart(part).GetRect()[3];
}
} // namespace

LCRButton::LCRButton()
{
    if (GUIResources* resources = GUIResources::Get())
        SetAppearance(resources->GetLCRButtonAppearance());
}

LCRButton::LCRButton(const std::string& caption) : LCRButton()
{
    SetCaption(caption);
}

int32_t LCRButton::GetPreferredHeight() const
{
    const int32_t height = PartHeight(GetLayoutEntry(), 0);
    return height > 0 ? height : GetFont().GetLineHeight();
}

int32_t LCRButton::GetPreferredWidth() const
{
    const AppearanceState& entry = GetLayoutEntry();
    return PartWidth(entry, 1) + GetFont().GetTextWidth(GetCaption().c_str(), false) + PartWidth(entry, 2);
}

void LCRButton::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    const Rect& r = GetRect();
    const int32_t height = PartHeight(entry, 0);
    const int32_t left = PartWidth(entry, 1), right = PartWidth(entry, 2);
    const int32_t middle = std::max(r.width - right - left, 0);
    float image[4];
    FadeColour(entry.m_ImageColour, alpha, image);
    DrawSpritePart(entry.GetPart(1), Rect{r.x, r.y, left, height}, image, 0);
    const Rect centre{r.x + left, r.y, middle, height};
    DrawSpritePart(entry.GetPart(0), centre, image, 0);
    DrawCaption(centre, GetTextFormat(), entry.m_TextColour, alpha);
    DrawSpritePart(entry.GetPart(2), Rect{r.x + left + middle, r.y, right, height}, image, 0);
}
