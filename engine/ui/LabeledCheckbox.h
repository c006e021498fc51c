#pragma once
// The stock check box of option pages and dialogs: the box from the stock
// check-box set (part 1 clear, part 0 checked) with the caption 5 pixels to
// its right. Style 0x01 scales the box to the control's height.
#include "engine/render/Font.h"
#include "engine/ui/Checkbox.h"

#include <cstdint>
#include <string>

constexpr uint32_t CHECKBOX_STYLE_SCALE_BOX = 0x01;

class LabeledCheckbox : public Checkbox {
public:
    // The gap between the box and the caption.
    static constexpr int32_t kCaptionGap = 5;

    LabeledCheckbox();

    using Checkbox::GetPreferredHeight;
    // The box, plus the gap and the caption when there is one (5 more for an
    // italic font).
    int32_t GetPreferredWidth() const override;
    // The taller of the box and the font's line.
    int32_t GetPreferredHeight() const override;
    void DrawAlpha(float alpha) override;

    const std::string& GetCaption() const { return m_Caption; }
    void SetCaption(const std::string& caption) { m_Caption = caption; }
    Font& GetFont() { return m_Font; }

private:
    Font m_Font;
    std::string m_Caption;
};
