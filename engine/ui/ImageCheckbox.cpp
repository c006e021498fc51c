/*
 * Draws a check box as one of two images stretched over its rectangle, with an optional caption on
 * top, and sizes itself from the image of the clear state.
 */
#include "engine/ui/ImageCheckbox.h"

#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"

ImageCheckbox::ImageCheckbox()
{
    LoadDefaultControlFont(m_Font);
    // The set belongs to GUIResources, so a box made while no instance exists gets no appearance
    // here.
    if (GUIResources* resources = GUIResources::Get())
        SetAppearance(resources->GetCheckboxAppearance());
}

int32_t ImageCheckbox::GetPreferredWidth() const
{
    return GetBoxWidth(*this);
}

int32_t ImageCheckbox::GetPreferredHeight() const
{
    return GetLayoutEntry().GetPart(1).GetRect()[3];
}

void ImageCheckbox::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    float colour[4];
    FadeColour(entry.m_ImageColour, alpha, colour);
    DrawSpritePart(entry.GetPart(IsChecked() ? 0 : 1), GetRect(), colour, 0);
    if (m_Caption.empty())
        return;
    FadeColour(entry.m_TextColour, alpha, colour);
    const TextAlign centred(1, 1);
    m_Font.DrawText(m_Caption.c_str(), GetRect(), &centred, colour, true);
}
