/*
 * Measures and paints a button from its caption alone: both preferred sizes come from the button's
 * own font, and the current state picks the text colour.
 */
#include "engine/ui/TextButton.h"

#include "engine/ui/GUIResources.h"

TextButton::TextButton()
{
    // Without GUI resources the appearance stays as the base class left it.
    if (GUIResources* resources = GUIResources::Get())
        SetAppearance(resources->GetTextButtonAppearance());
}

int32_t TextButton::GetPreferredHeight() const
{
    return GetFont().GetLineHeight();
}

int32_t TextButton::GetPreferredWidth() const
{
    return GetFont().GetTextWidth(GetCaption().c_str(), false);
}

void TextButton::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    const TextAlign format(HasStyle(BUTTON_STYLE_CENTER_H) ? 1 : 0, HasStyle(BUTTON_STYLE_CENTER_V) ? 1 : 0);
    DrawCaption(GetRect(), format, entry.m_TextColour, alpha);
}
