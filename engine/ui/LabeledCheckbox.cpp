#include "engine/ui/LabeledCheckbox.h"

#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"

#include <algorithm>

LabeledCheckbox::LabeledCheckbox()
{
    LoadDefaultControlFont(m_Font);
    if (GUIResources* resources = GUIResources::Get())
        SetAppearance(resources->GetCheckboxAppearance());
}

int32_t LabeledCheckbox::GetPreferredWidth() const
{
    int32_t width = GetLayoutEntry().GetPart(1).GetRect()[2];
    if (!m_Caption.empty()) {
        width += m_Font.GetTextWidth(m_Caption.c_str(), false) + kCaptionGap;
        // An italic caption leans past its measured width.
        if (m_Font.GetDesc().m_Style & FONT_STYLE_ITALIC)
            width += kCaptionGap;
    }
    return width;
}

int32_t LabeledCheckbox::GetPreferredHeight() const
{
    return std::max(GetLayoutEntry().GetPart(1).GetRect()[3], int32_t(m_Font.GetLineHeight()));
}

void LabeledCheckbox::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    const Sprite& box = entry.GetPart(IsChecked() ? 0 : 1);
    const Rect& r = GetRect();
    int32_t boxWidth = box.GetRect()[2], boxHeight = box.GetRect()[3];
    if (HasStyle(CHECKBOX_STYLE_SCALE_BOX)) {
        boxHeight = r.height;
        boxWidth = r.height * box.GetRect()[2] / std::max(box.GetRect()[3], 1);
    }
    const Rect boxRect{r.x, r.y + (r.height - boxHeight) / 2, boxWidth, boxHeight};
    float colour[4];
    FadeColour(entry.m_ImageColour, alpha, colour);
    DrawSpritePart(box, boxRect, colour, 0);

    if (m_Caption.empty())
        return;
    const int32_t lineHeight = m_Font.GetLineHeight();
    const int32_t x = boxRect.x + boxRect.width + kCaptionGap;
    const Rect caption{x, r.y + (r.height - lineHeight) / 2, r.x + r.width - x, lineHeight};
    FadeColour(entry.m_TextColour, alpha, colour);
    const TextAlign leftTop(0, 0);
    m_Font.DrawText(m_Caption.c_str(), caption, &leftTop, colour, true);
}
