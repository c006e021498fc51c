#pragma once
// A push button with a text label (its art has a left end, a centre and a right
// end, drawn once the sprite renderer exists). A click calls the button's
// handler; the preferred size fits the label with a padding around it.
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>

class LCRButton : public Panel {
public:
    using ClickHandler = void (*)(LCRButton* button, void* userData);
    static constexpr int32_t kFontHeight = 16;
    static constexpr int32_t kPadding = 8;
    static constexpr int32_t kMinWidth = 80;

    explicit LCRButton(const std::string& label) : m_Label(label) {}

    const std::string& GetLabel() const { return m_Label; }
    void SetLabel(const std::string& label) { m_Label = label; }
    void SetClickHandler(ClickHandler handler, void* userData)
    {
        m_pClickHandler = handler;
        m_pUserData = userData;
    }
    // Calls the handler; false when the button has none.
    bool Click();

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return kFontHeight + 2 * kPadding; }

private:
    std::string m_Label;
    ClickHandler m_pClickHandler = nullptr;
    void* m_pUserData = nullptr;
};
