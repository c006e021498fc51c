#pragma once
// The stock push button: a left end, a stretching centre and a right end from
// the GUI resources' LCR button set (parts 1, 0 and 2 of each state entry),
// with the caption centred in the middle piece. A click plays the click sound
// and notifies the ancestors with {code 0} (Button).
#include "engine/ui/Button.h"

#include <cstdint>
#include <string>

class LCRButton : public Button {
public:
    LCRButton();
    explicit LCRButton(const std::string& caption);

    using Button::GetPreferredHeight;
    // The centre piece's height, or the font's line height without one.
    int32_t GetPreferredHeight() const override;
    // Both ends and the caption between them.
    int32_t GetPreferredWidth() const override;
    // The ends at their widths, the middle stretched between them (never
    // below 0 wide), all at the centre piece's height.
    void DrawAlpha(float alpha) override;
};
