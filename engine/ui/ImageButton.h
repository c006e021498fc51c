#pragma once
// A button drawn as one image per state (part 0 of the state entry), placed by
// the style bits (stretch, centre horizontally or vertically, keep aspect),
// with an optional caption centred over the whole rectangle. It has no
// appearance until its owner sets one.
#include "engine/ui/Button.h"

class ImageButton : public Button {
public:
    ImageButton() = default;

    using Button::GetPreferredHeight;
    int32_t GetPreferredHeight() const override;
    int32_t GetPreferredWidth() const override;
    void DrawAlpha(float alpha) override;
};
