/*
 * Draws a button as its state's image, either stretched over the rectangle or at its own or a
 * fitted size, then the caption over the whole rectangle, and takes the preferred size from the
 * layout entry's part 0.
 */
#include "engine/ui/ImageButton.h"

#include "engine/ui/RectHelpers.h"

#include <algorithm>

int32_t ImageButton::GetPreferredHeight() const
{
    return GetLayoutEntry().GetPart(0).GetRect()[3];
}

int32_t ImageButton::GetPreferredWidth() const
{
    return GetLayoutEntry().GetPart(0).GetRect()[2];
}

void ImageButton::DrawAlpha(float alpha)
{
    const AppearanceState& entry = GetAppearance(GetState());
    const Sprite& image = entry.GetPart(0);
    const Rect& r = GetRect();
    Rect destination = r;
    if (!HasStyle(BUTTON_STYLE_STRETCH)) {
        destination = Rect{r.x, r.y, image.GetRect()[2], image.GetRect()[3]};
        if (HasStyle(BUTTON_STYLE_KEEP_ASPECT))
            FitRectAspect(destination, r);
        // An image wider (or taller) than the button starts at its edge.
        destination.x =
            r.x + (HasStyle(BUTTON_STYLE_CENTER_H) ? std::max((r.width - destination.width) / 2, 0) : 0);
        // A destination 30 high in a button 50 high moves down (50 - 30) / 2 = 10; one 70 high
        // gives -10, raised to 0.
        destination.y =
            r.y + (HasStyle(BUTTON_STYLE_CENTER_V) ? std::max((r.height - destination.height) / 2, 0) : 0);
    }
    float colour[4];
    FadeColour(entry.m_ImageColour, alpha, colour);
    DrawSpritePart(image, destination, colour, 0);
    DrawCaption(r, TextAlign(1, 1), entry.m_TextColour, alpha);
}
