#pragma once
// A button of two images drawn over each other (parts 0 and 1 of the state
// entry), each fitted into the rectangle keeping its proportions and centred.
// It has no appearance until its owner sets one.
#include "engine/ui/Button.h"

class LayeredButton : public Button {
public:
    LayeredButton() = default;

    using Button::GetPreferredHeight;
    // The larger of the two images' heights and widths.
    int32_t GetPreferredHeight() const override;
    int32_t GetPreferredWidth() const override;
    void DrawAlpha(float alpha) override;
};

// Draws the sprite fitted into the rectangle keeping its proportions and
// centred there, in white with the alpha; nothing for a sprite without size.
void DrawSpriteFittedCentred(const Sprite& sprite, const Rect& rect, float alpha);
