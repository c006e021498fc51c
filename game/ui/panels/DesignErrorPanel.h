#pragma once
// What the design screen shows in place of the ship statistics when the
// composed design does not validate: one centred line saying why.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <string>

class ShipDesign;

class DesignErrorPanel : public Panel {
public:
    static constexpr int32_t kFontHeight = 26;

    DesignErrorPanel(const float* borderColour, const float* fillColour);
    ~DesignErrorPanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // Null clears the text; otherwise the text for the design's validation.
    void SetDesign(const ShipDesign* design);
    // The error text of a validation result.
    static std::string ErrorText(int32_t validation);
    const std::string& GetText() const { return m_Text.GetText(); }

private:
    float m_Border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Fill[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    TextBox m_Text;
};
