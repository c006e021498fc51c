#pragma once
// The base of the check boxes: a Control with a checked flag that a completed
// click toggles, playing "UI_CHECKBOX_ON" or "UI_CHECKBOX_OFF" and notifying
// the ancestors with {code 0}. Writing the flag directly (SetChecked) plays
// nothing and notifies nobody. The concrete kinds draw and measure.
#include "engine/ui/Control.h"

#include <cstdint>
#include <string>

class Checkbox : public Control {
public:
    ~Checkbox() override = default;

    void Draw() override { DrawAlpha(1.0f); }
    // Answers a tooltip request when the tooltip text is not empty.
    bool OnEvent(const InputEvent& event) override;
    // Toggles, plays the sound of the new state, notifies {0}. The double-click
    // flag is ignored: a double click toggles twice.
    void OnClick(int32_t x, int32_t y, bool isDouble) override;
    // No rollover sound.
    void OnStateChanged() override {}
    virtual int32_t GetPreferredWidth() const = 0;
    virtual int32_t GetPreferredHeight() const = 0;
    // Draws with every colour's alpha multiplied by alpha.
    virtual void DrawAlpha(float alpha) = 0;
    int32_t GetPreferredHeight(int32_t /*width*/) const final { return GetPreferredHeight(); }

    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool checked) { m_bChecked = checked; }
    const std::string& GetTooltip() const { return m_Tooltip; }
    void SetTooltip(const std::string& tooltip) { m_Tooltip = tooltip; }

    // The width of part 1 of the state-0 entry of any control's appearance:
    // a check box's box, a scroll bar's track.
    static int32_t GetBoxWidth(const Control& control);

protected:
    Checkbox() = default;

private:
    std::string m_Tooltip;
    bool m_bChecked = false;
};
