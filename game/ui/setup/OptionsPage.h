#pragma once
// The pieces the audio and display options pages share: the page frame they
// draw, their row label and caption text boxes, and a slider row (a label, a
// slider and its "-" and "+" captions).
#include "engine/render/Font.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

class Panel;

// Row labels, captions and drop lists use the default font at this height.
constexpr int32_t kOptionsRowFontHeight = 16;
constexpr int32_t kOptionsTitleFontHeight = 24;

// The main menu dialog background frame into the inner rectangle of the
// page's rectangle, untinted.
void OptionsDialogDraw(const Rect& pageRect);
// The inner rectangle of the page's rectangle in that frame.
Rect OptionsPageArea(const Rect& pageRect);
// A one-line, mouse-transparent text of the page, attached to the parent.
void SetUpOptionsText(TextBox& box, Panel* parent, int32_t fontHeight, const std::string& text);
int32_t OptionsTextHeight(const TextBox& box);
int32_t OptionsTextWidth(const TextBox& box);

struct OptionsSliderRow {
    TextBox m_Label;
    Slider m_Slider;
    TextBox m_Minus;
    TextBox m_Plus;

    void Attach(Panel* parent, const std::string& label, float minimum, float maximum, int32_t steps);
    void Detach();
    // The label at labelX, the slider at sliderX (3 or 4 below the row's top),
    // "-" at minusX and "+" one separation right of the slider.
    void Place(int32_t top, int32_t labelX, int32_t labelWidth, int32_t minusX, int32_t sliderX,
               int32_t sliderWidth, int32_t sliderDrop);
};
