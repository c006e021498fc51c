#pragma once
// The dialog a host shows while it checks that the matchmaking service is
// there: a progress text and a Cancel button that stays disabled (the check
// cannot be interrupted; it ends on its own).
#include "engine/ui/Dialog.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class HostWaitingDialog : public Dialog {
public:
    static constexpr int32_t kTextFontHeight = 26;

    HostWaitingDialog();

    // The wider of the text and the button, and the text, the separation and
    // the button stacked, each with the frame around.
    int32_t ComputeWidth() const;
    int32_t ComputeHeight() const;
    // The button at the bottom right of the inner area, the text above it.
    void Layout();

    const FrameStyle& GetBorderFrame() const { return GetThinBorderFrame(); }
    TextBox& GetText() { return m_Text; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    bool IsCancelEnabled() const { return m_CancelButton.IsEnabled(); }

private:
    TextBox m_Text;
    LCRButton m_CancelButton;
};
