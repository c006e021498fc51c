#pragma once
// A button that is only its caption, in the text colour of its state from the
// stock text-button set; style 0x02 centres it horizontally, 0x04 vertically.
#include "engine/ui/Button.h"

class TextButton : public Button {
public:
    TextButton();

    using Button::GetPreferredHeight;
    int32_t GetPreferredHeight() const override;
    int32_t GetPreferredWidth() const override;
    void DrawAlpha(float alpha) override;
};
