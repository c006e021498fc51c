#pragma once
// The integer slider-and-edit controls of the game setup panels and the aid
// dialog. A NumberSlider couples a Slider and a one-line EditBox over an
// integer range: dragging rewrites the text, typing moves the thumb and keeps
// the text as typed until Enter rewrites it formatted. At the ends of the
// range an optional text (an "unlimited" label) stands in for the number.
//
// A NumberSlider is no panel: its owner attaches the slider and the edit box
// as its own children and hands it every notification it receives. SliderRow
// puts a caption in front of one and lines rows up in shared columns;
// FramedNumberSlider shows one alone on an edit background.
#include "engine/ui/EditBox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

class FrameStyle;

struct NumberSliderDesc {
    std::string m_UnitSuffix;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 0;
    // Shown instead of the number at the minimum / maximum; empty: none.
    std::string m_MinText;
    std::string m_MaxText;
    // Values below 1 count as 1.
    int32_t m_Step = 1;
};

struct SliderRowDesc {
    std::string m_Label;
    std::string m_UnitSuffix;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 0;
    int32_t m_Step = 1;
    std::string m_MinText;
    std::string m_MaxText;
    bool m_bShowEditBox = true;
};

class NumberSlider {
public:
    static constexpr int32_t kFontHeight = 16;
    // The edit box's style: one line, Enter submits.
    static constexpr uint32_t kEditStyle = 10;
    static constexpr size_t kMaxFormattedLength = 63;

    explicit NumberSlider(const NumberSliderDesc& desc);
    NumberSlider(const NumberSlider&) = delete;
    NumberSlider& operator=(const NumberSlider&) = delete;

    // Slider positions (maximum - minimum) / step, then the value clamped again.
    void ApplyRange();
    // Nothing when both bounds are unchanged.
    void SetRange(int32_t minimum, int32_t maximum);
    // Clamped; the thumb moves without a notification and the text is rewritten.
    void SetValue(int32_t value);
    void ShowValue(int32_t value);
    std::string FormatValue(int32_t value) const;
    // The text's leading decimal integer (0 without one), clamped into the range.
    int32_t EditValue() const;
    int32_t GetValue() const { return m_Value; }
    // The owner's notifications: true for the slider's moves and the edit
    // box's changes and Enter.
    bool OnNotify(Panel* sender, const void* data);

    Slider& GetSlider() { return m_Slider; }
    const Slider& GetSlider() const { return m_Slider; }
    EditBox& GetEditBox() { return m_EditBox; }
    const EditBox& GetEditBox() const { return m_EditBox; }
    const NumberSliderDesc& GetDesc() const { return m_Desc; }
    int32_t GetMinimum() const { return m_Desc.m_Minimum; }
    int32_t GetMaximum() const { return m_Desc.m_Maximum; }
    // Stores the maximum only; ApplyRange makes the slider follow.
    void SetMaximum(int32_t maximum) { m_Desc.m_Maximum = maximum; }
    // The edit font's line height (the font height without a font system).
    int32_t GetEditLineHeight() const;
    int32_t MeasureEditText(const std::string& text) const;

private:
    int32_t Clamp(int32_t value) const;
    void MoveThumb(int32_t value);

    NumberSliderDesc m_Desc;
    Slider m_Slider;
    EditBox m_EditBox;
    int32_t m_Value = 0;
};

class SliderRow : public Panel {
public:
    explicit SliderRow(const SliderRowDesc& desc);
    ~SliderRow() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // Every notification stops here; a change goes up as {0}.
    bool OnNotify(Panel* sender, const void* data) override;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return m_PreferredHeight; }

    int32_t GetPreferredHeight() const { return m_PreferredHeight; }
    int32_t GetLabelWidth() const { return m_LabelWidth; }
    int32_t GetValueWidth() const { return m_ValueWidth; }
    int32_t GetLabelColumnWidth() const { return m_LabelColumnWidth; }
    int32_t GetValueColumnWidth() const { return m_ValueColumnWidth; }
    void SetColumnWidths(int32_t labelColumn, int32_t valueColumn)
    {
        m_LabelColumnWidth = labelColumn;
        m_ValueColumnWidth = valueColumn;
    }
    NumberSlider& GetNumberSlider() { return m_Number; }
    const NumberSlider& GetNumberSlider() const { return m_Number; }
    int32_t GetValue() const { return m_Number.GetValue(); }
    void SetValue(int32_t value) { m_Number.SetValue(value); }
    TextBox& GetCaption() { return m_Caption; }
    const SliderRowDesc& GetDesc() const { return m_Desc; }
    // The value width of the texts at the minimum, the maximum and one below it.
    void MeasureValueWidth();

private:
    SliderRowDesc m_Desc;
    TextBox m_Caption;
    NumberSlider m_Number;
    int32_t m_PreferredHeight = 0;
    int32_t m_LabelWidth = 0;
    int32_t m_ValueWidth = 0;
    int32_t m_LabelColumnWidth = 0;
    int32_t m_ValueColumnWidth = 0;
};

class FramedNumberSlider : public Panel {
public:
    static constexpr int32_t kSliderGap = 3;

    explicit FramedNumberSlider(const NumberSliderDesc& desc);
    ~FramedNumberSlider() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // Handled always; the owner reads GetValue when it needs the number.
    bool OnNotify(Panel* sender, const void* data) override;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredWidth() const;

    NumberSlider& GetNumberSlider() { return m_Number; }
    int32_t GetValue() const { return m_Number.GetValue(); }

private:
    NumberSlider m_Number;
};
