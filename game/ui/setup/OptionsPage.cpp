/*
 * Gives the options pages a common look: a background frame, text boxes set up alike, and a slider
 * row made of four separate panels. A row is used in the order Attach, Place, Detach. Place
 * measures the texts with the fonts that Attach loaded, so it has to come later.
 */
#include "game/ui/setup/OptionsPage.h"

#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

void OptionsDialogDraw(const Rect& pageRect)
{
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->Draw(OptionsPageArea(pageRect), nullptr);
}

Rect OptionsPageArea(const Rect& pageRect)
{
    Rect inner = pageRect;
    // Without a frame the whole page rectangle is the area, so callers can lay out their rows
    // either way.
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->GetInnerRect(&inner, pageRect);
    return inner;
}

void SetUpOptionsText(TextBox& box, Panel* parent, int32_t fontHeight, const std::string& text)
{
    box.SetParent(parent);
    LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    box.SetMouseTransparent(true);
    box.SetText(text);
}

int32_t OptionsTextHeight(const TextBox& box)
{
    // The real font metrics count once the font is loaded; until then the nominal font height
    // stands in.
    const Font& font = box.GetTextBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetTextBlock().GetFontHeight();
}

int32_t OptionsTextWidth(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    const std::string& text = box.GetTextBlock().GetText();
    if (font.IsLoaded())
        return font.GetTextWidth(text.c_str(), false);
    return MeasureTextWidth(text, box.GetTextBlock().GetFontHeight());
}

void OptionsSliderRow::Attach(Panel* parent, const std::string& label, float minimum, float maximum,
                              int32_t steps)
{
    SetUpOptionsText(m_Label, parent, kOptionsRowFontHeight, label);
    SetUpOptionsText(m_Minus, parent, kOptionsRowFontHeight, "-");
    SetUpOptionsText(m_Plus, parent, kOptionsRowFontHeight, "+");
    m_Slider.SetParent(parent);
    m_Slider.SetRange(minimum, maximum, steps);
}

void OptionsSliderRow::Detach()
{
    // The four panels belong to the row and not to the parent, so they must be detached before the
    // row is destroyed. The casts give the braced list one element type.
    for (Panel* panel : {static_cast<Panel*>(&m_Label), static_cast<Panel*>(&m_Slider),
                         static_cast<Panel*>(&m_Minus), static_cast<Panel*>(&m_Plus)})
        panel->SetParent(nullptr);
}

void OptionsSliderRow::Place(int32_t top, int32_t labelX, int32_t labelWidth, int32_t minusX, int32_t sliderX,
                             int32_t sliderWidth, int32_t sliderDrop)
{
    const int32_t line = OptionsTextHeight(m_Label);
    const int32_t sliderHeight = m_Slider.GetPreferredHeight();
    // The row covers the text line and the lowered slider, whichever reaches further down: a line
    // of 18 and a slider of 16 dropped by 4 give 20.
    const int32_t rowHeight = std::max(line, sliderDrop + sliderHeight);
    m_Label.SetRect(Rect{labelX, top, std::max(0, labelWidth), rowHeight});
    m_Slider.SetRect(Rect{sliderX, top + sliderDrop, std::max(0, sliderWidth), sliderHeight});
    // Both captions get the wider one's width plus 2, so "-" and "+" take equal room.
    const int32_t captionWidth = std::max(OptionsTextWidth(m_Minus), OptionsTextWidth(m_Plus)) + 2;
    m_Minus.SetRect(Rect{minusX, top, captionWidth, rowHeight});
    m_Plus.SetRect(Rect{sliderX + sliderWidth + GetPanelSeparation(), top, captionWidth, rowHeight});
}
