#pragma once
// A check box drawn as one image per checked state (part 1 clear, part 0
// checked) stretched over the control, with an optional caption centred on it.
#include "engine/render/Font.h"
#include "engine/ui/Checkbox.h"

#include <string>

class ImageCheckbox : public Checkbox {
public:
    ImageCheckbox();

    using Checkbox::GetPreferredHeight;
    // Part 1's size (GetBoxWidth for the width).
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    void DrawAlpha(float alpha) override;

    const std::string& GetCaption() const { return m_Caption; }
    void SetCaption(const std::string& caption) { m_Caption = caption; }
    Font& GetFont() { return m_Font; }

private:
    Font m_Font;
    std::string m_Caption;
};
