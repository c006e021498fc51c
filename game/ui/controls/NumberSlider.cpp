/*
 * Keeps an integer, a slider thumb and an edit text in step, and lays the pair out in two kinds of
 * panel. The current number lives in m_Value, which is clamped on every path that writes it; the
 * slider and the text are views of it. User input arrives through the owning panel's OnNotify,
 * which passes it to NumberSlider::OnNotify, while SetValue pushes a number out to both views.
 * Sizes fall back to the fixed font height when no font is loaded, and to no border when the row
 * frame is missing.
 */
#include "game/ui/controls/NumberSlider.h"

#include "engine/render/Font.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cstdio>

namespace {

// A frame that may not exist yet (before the stock skin) counts as no border.
int32_t OuterHeight(const FrameStyle* frame, int32_t height)
{
    return frame ? frame->OuterHeight(height) : height;
}
int32_t OuterWidth(const FrameStyle* frame, int32_t width)
{
    return frame ? frame->OuterWidth(width) : width;
}
Rect InnerRect(const FrameStyle* frame, const Rect& rect)
{
    Rect inner = rect;
    if (frame)
        frame->GetInnerRect(&inner, rect);
    return inner;
}
Rect OuterRect(const FrameStyle* frame, const Rect& rect)
{
    Rect outer = rect;
    if (frame)
        frame->GetOuterRect(outer, rect);
    return outer;
}

const FrameStyle* RowFrame()
{
    return GetShadowBackgroundFrame();
}

// Null data becomes -1, which matches neither of the codes 0 and 1 tested in OnNotify, so such a
// notification is not taken for a change.
int32_t ToInt(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

} // namespace

// ApplyRange comes last because it formats the starting value into the edit box; m_Value starts at
// 0 and is clamped there, so a range of 10 to 50 opens at 10.
NumberSlider::NumberSlider(const NumberSliderDesc& desc) : m_Desc(desc), m_EditBox(kEditStyle)
{
    if (IsFontSystemReady())
        m_EditBox.GetEditText().SetFont(Font(DefaultUIFontDesc(kFontHeight)));
    ApplyRange();
}

int32_t NumberSlider::Clamp(int32_t value) const
{
    // A maximum below the minimum leaves the value at the minimum.
    return std::max(std::min(value, m_Desc.m_Maximum), m_Desc.m_Minimum);
}

void NumberSlider::ApplyRange()
{
    // Taken in 64 bits because the difference of two int32_t bounds can overflow, for example from
    // -2000000000 to 2000000000.
    const int64_t span = int64_t(m_Desc.m_Maximum) - int64_t(m_Desc.m_Minimum);
    // Whole steps only: 0 to 100 by 5 gives 20 positions, 0 to 10 by 3 gives 3. An inverted range
    // gives 0, and a step below 1 cannot divide by zero.
    const int64_t positions = std::max<int64_t>(span, 0) / std::max(m_Desc.m_Step, 1);
    m_Slider.SetRange(float(m_Desc.m_Minimum), float(m_Desc.m_Maximum), int32_t(positions));
    SetValue(m_Value);
}

void NumberSlider::SetRange(int32_t minimum, int32_t maximum)
{
    // Going on would reach SetValue, which rewrites the edit text, so an owner that repeats the
    // same bounds would wipe out what the user is typing.
    if (minimum == m_Desc.m_Minimum && maximum == m_Desc.m_Maximum)
        return;
    m_Desc.m_Minimum = minimum;
    m_Desc.m_Maximum = maximum;
    ApplyRange();
}

void NumberSlider::MoveThumb(int32_t value)
{
    m_Slider.SetValue(float(value), false);
}

void NumberSlider::SetValue(int32_t value)
{
    m_Value = Clamp(value);
    MoveThumb(m_Value);
    ShowValue(m_Value);
}

void NumberSlider::ShowValue(int32_t value)
{
    m_EditBox.SetTextAndValue(FormatValue(value), false);
}

std::string NumberSlider::FormatValue(int32_t value) const
{
    std::string text;
    // The maximum is tested first, so its text wins when both bounds are equal and both texts are
    // set.
    if (value == m_Desc.m_Maximum && !m_Desc.m_MaxText.empty()) {
        text = m_Desc.m_MaxText;
    } else if (value == m_Desc.m_Minimum && !m_Desc.m_MinText.empty()) {
        text = m_Desc.m_MinText;
    } else {
        char buffer[kMaxFormattedLength + 1];
        std::snprintf(buffer, sizeof(buffer), "%d%s", value, m_Desc.m_UnitSuffix.c_str());
        text = buffer;
    }
    // The number branch is already cut by snprintf; this cap is for the two optional texts, which
    // are copied whole.
    if (text.size() > kMaxFormattedLength)
        text.resize(kMaxFormattedLength);
    return text;
}

int32_t NumberSlider::EditValue() const
{
    // Leading blanks and a sign, then the digits; saturates instead of
    // overflowing on a long run of digits.
    const std::string& text = m_EditBox.GetText();
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return Clamp(0);
    bool negative = false;
    if (text[at] == '-' || text[at] == '+') {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    // The cap is one above INT32_MAX so that the negated value can still reach INT32_MIN; a
    // positive one is brought back to INT32_MAX below. Capping at each digit keeps the product far
    // inside 64 bits. Reading stops at the first other character, so "-12 km" gives -12.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    if (negative)
        value = -value;
    return Clamp(int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

bool NumberSlider::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = ToInt(data);
    if (sender == &m_Slider && code == 0) {
        // The thumb already stands where the user put it, so only the number and the text follow.
        // The cast drops any fraction.
        m_Value = Clamp(int32_t(m_Slider.GetValue()));
        ShowValue(m_Value);
        return true;
    }
    if (sender == &m_EditBox && code == 0) {
        // The text stays as typed; only the thumb follows.
        m_Value = EditValue();
        // Rewriting the text here would fight the user: in a range of 10 to 100, the "5" typed on
        // the way to "50" makes the value 10 while the box must still read "5".
        MoveThumb(m_Value);
        return true;
    }
    if (sender == &m_EditBox && code == 1) {
        PanelManager* panels = PanelManager::GetCurrent();
        // Focus is dropped only when this edit box holds it, so a submit does not take it from
        // another panel.
        if (panels && panels->GetFocus() == &m_EditBox)
            panels->SetFocus(nullptr);
        m_Value = EditValue();
        MoveThumb(m_Value);
        // Now the text is replaced by the clamped, formatted value, so "5" in a range of 10 to 100
        // becomes "10" plus the unit suffix.
        ShowValue(m_Value);
        return true;
    }
    return false;
}

int32_t NumberSlider::GetEditLineHeight() const
{
    const int32_t height = m_EditBox.GetEditText().GetFont().GetLineHeight();
    return height > 0 ? height : kFontHeight;
}

int32_t NumberSlider::MeasureEditText(const std::string& text) const
{
    const Font& font = m_EditBox.GetEditText().GetFont();
    if (font.IsLoaded())
        return font.GetTextWidth(text.c_str(), false);
    return MeasureTextWidth(text, kFontHeight);
}

namespace {

NumberSliderDesc NumberDescOfRow(const SliderRowDesc& row)
{
    NumberSliderDesc desc;
    desc.m_UnitSuffix = row.m_UnitSuffix;
    desc.m_Minimum = row.m_Minimum;
    desc.m_Maximum = row.m_Maximum;
    desc.m_MinText = row.m_MinText;
    desc.m_MaxText = row.m_MaxText;
    desc.m_Step = row.m_Step;
    return desc;
}

} // namespace

// The slider and edit box become children of the row itself, since NumberSlider is no panel; that
// is how their notifications reach SliderRow::OnNotify. The caption's font has to be loaded before
// the measuring at the end, which caches the row's height and widths.
SliderRow::SliderRow(const SliderRowDesc& desc)
    : m_Desc(desc), m_Caption(desc.m_Label, NumberSlider::kFontHeight), m_Number(NumberDescOfRow(desc))
{
    LoadTextBoxFont(m_Caption, DefaultUIFontDesc(NumberSlider::kFontHeight));
    m_Caption.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Caption.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Caption.SetMouseTransparent(true);
    m_Caption.SetParent(this);
    m_Number.GetSlider().SetParent(this);
    m_Number.GetEditBox().SetParent(this);
    m_Number.GetEditBox().SetHidden(!desc.m_bShowEditBox);

    const int32_t lineHeight = m_Caption.GetTextBlock().GetFont().GetLineHeight();
    // The tallest part decides: a caption line of 16, a thumb of 18 and a framed edit box of 20
    // plus 2 give 22.
    m_PreferredHeight = std::max({lineHeight > 0 ? lineHeight : NumberSlider::kFontHeight,
                                  m_Number.GetSlider().GetThumbWidth(),
                                  OuterHeight(RowFrame(), m_Number.GetEditLineHeight()) + 2});
    const Font& font = m_Caption.GetTextBlock().GetFont();
    m_LabelWidth = font.IsLoaded() ? font.GetTextWidth(desc.m_Label.c_str(), false)
                                   : MeasureTextWidth(desc.m_Label, NumberSlider::kFontHeight);
    MeasureValueWidth();
}

SliderRow::~SliderRow() = default;

// The value just below the maximum is measured because a maximum text can hide the widest number:
// for 0 to 100 with such a text, "99" still has to fit. The result is cached, so it must be called
// again after the range changes.
void SliderRow::MeasureValueWidth()
{
    const NumberSlider& number = m_Number;
    m_ValueWidth = std::max({number.MeasureEditText(number.FormatValue(number.GetMinimum())),
                             number.MeasureEditText(number.FormatValue(number.GetMaximum())),
                             number.MeasureEditText(number.FormatValue(number.GetMaximum() - 1))});
}

void SliderRow::Draw()
{
    const FrameStyle* frame = RowFrame();
    if (!frame || m_Number.GetEditBox().IsHidden())
        return;
    // The edit box holds the inner rectangle that OnResize gave it, so the frame is found by
    // growing that back to its outer size.
    frame->Draw(OuterRect(frame, m_Number.GetEditBox().GetRect()), nullptr);
}

// Uses the column widths as they stand, and SetColumnWidths does no layout, so set them before the
// rectangle. For a row 300 wide at x 0, with columns of 80 and 40, a separation of 4 and no
// border, the box starts at 260 and the slider runs from 84 to 256. With the edit box hidden the
// slider reaches the right edge.
void SliderRow::OnResize(const Rect& rect)
{
    const int32_t separation = GetPanelSeparation();
    m_Caption.SetRect(Rect{rect.x, rect.y, m_LabelColumnWidth, rect.height});
    const FrameStyle* frame = RowFrame();
    int32_t sliderEnd = rect.x + rect.width;
    if (!m_Number.GetEditBox().IsHidden()) {
        const int32_t boxWidth = OuterWidth(frame, m_ValueColumnWidth);
        const int32_t boxHeight = OuterHeight(frame, m_Number.GetEditLineHeight());
        const Rect box{rect.x + rect.width - boxWidth, rect.y + (rect.height - boxHeight) / 2, boxWidth,
                       boxHeight};
        m_Number.GetEditBox().SetRect(InnerRect(frame, box));
        sliderEnd = box.x - separation;
    }
    const int32_t sliderX = rect.x + m_LabelColumnWidth + separation;
    const int32_t thumb = m_Number.GetSlider().GetThumbWidth();
    m_Number.GetSlider().SetRect(
        Rect{sliderX, rect.y + (rect.height - thumb) / 2, std::max(sliderEnd - sliderX, 0), thumb});
}

bool SliderRow::OnNotify(Panel* sender, const void* data)
{
    if (m_Number.OnNotify(sender, data)) {
        const int32_t changed = 0;
        // The code sent up is a local variable, so a receiver has to read it during the call and
        // not keep the pointer.
        NotifyParents(&changed);
    }
    return true;
}

FramedNumberSlider::FramedNumberSlider(const NumberSliderDesc& desc) : m_Number(desc)
{
    m_Number.GetSlider().SetParent(this);
    m_Number.GetEditBox().SetParent(this);
}

FramedNumberSlider::~FramedNumberSlider() = default;

void FramedNumberSlider::Draw()
{
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const FrameStyle& frame = GetEditBackgroundFrame();
    frame.Draw(OuterRect(&frame, m_Number.GetEditBox().GetRect()), kBlack);
}

// Only the position and width of the rectangle are used; heights come from the font, the frame and
// the thumb. The gap is counted from the bottom of the edit box's inner rectangle, so the edit box
// must be placed first.
void FramedNumberSlider::OnResize(const Rect& rect)
{
    const FrameStyle& frame = GetEditBackgroundFrame();
    const Rect box{rect.x, rect.y, rect.width, frame.OuterHeight(m_Number.GetEditLineHeight())};
    m_Number.GetEditBox().SetRect(InnerRect(&frame, box));
    const Rect& edit = m_Number.GetEditBox().GetRect();
    m_Number.GetSlider().SetRect(
        Rect{rect.x, edit.y + edit.height + kSliderGap, rect.width, m_Number.GetSlider().GetThumbWidth()});
}

bool FramedNumberSlider::OnNotify(Panel* sender, const void* data)
{
    m_Number.OnNotify(sender, data);
    return true;
}

int32_t FramedNumberSlider::GetPreferredHeight() const
{
    return GetEditBackgroundFrame().OuterHeight(m_Number.GetEditLineHeight()) +
           m_Number.GetSlider().GetThumbWidth() + kSliderGap;
}

int32_t FramedNumberSlider::GetPreferredWidth() const
{
    const int32_t widest = std::max(m_Number.MeasureEditText(m_Number.FormatValue(m_Number.GetMaximum())),
                                    m_Number.MeasureEditText(m_Number.FormatValue(m_Number.GetMinimum())));
    return GetEditBackgroundFrame().OuterWidth(widest);
}
