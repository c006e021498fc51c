#pragma once
// The modal message box every confirmation and notice is built on: a title, a
// message and an OK button with an optional Cancel button, configured by a
// plain description record. OK closes with result 1, Cancel with 0, each only
// when its hook agrees. The caller creates the dialog, shows it and deletes it
// in its result callback.
#include "engine/ui/Dialog.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

struct MessageDialogDesc {
    float m_BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_FillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::string m_Title;
    std::string m_Text;
    // False lays out only OK.
    bool m_bTwoButtons = true;
};

class MessageDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 26;
    static constexpr int32_t kTextFontHeight = 20;
    // The narrowest the content gets inside the border.
    static constexpr int32_t kMinContentWidth = 250;

    MessageDialog();
    explicit MessageDialog(const MessageDialogDesc& desc);

    // Takes the description's colours, texts and button count and sizes the
    // dialog to (0, 0, preferred width, preferred height).
    void Setup(const MessageDialogDesc& desc);
    // The preferred outer size: at least 250 inside the border, as wide as the
    // title, the longest text line or the button row; the text is not wrapped
    // to a maximum width.
    int32_t ComputeWidth() const;
    int32_t ComputeHeight() const;
    // Places the title, text and buttons inside the dialog's rectangle.
    void Layout();
    void OnResize(const Rect& rect) override { Layout(); }

    // The fill frame in the fill colour, then the border frame in the border
    // colour, both over the dialog's rectangle; the children draw themselves.
    void Draw() override;
    // A click of OK accepts, of Cancel cancels (notification code 0).
    bool OnNotify(Panel* sender, const void* data) override;
    // Return and keypad Enter act as OK, Escape as Cancel (also with one button).
    bool OnKey(const KeyEventData& data) override;
    // Plays "UI_DIALOG_QUERY".
    void OnShown() override;
    // Asked before closing with 1 (OK) or 0 (Cancel); false keeps the dialog open.
    virtual bool OnAccept() { return true; }
    virtual bool OnCancel() { return true; }
    // What the buttons do; true when the dialog closed.
    bool Accept();
    bool Cancel();

    const FrameStyle& GetBorderFrame() const { return GetThinBorderFrame(); }
    const FrameStyle& GetFillFrame() const { return GetThinBorderFillFrame(0); }
    const float* GetBorderColor() const { return m_BorderColor; }
    const float* GetFillColor() const { return m_FillColor; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetText() { return m_Text; }
    LCRButton& GetOKButton() { return m_OKButton; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    bool HasTwoButtons() const { return m_bTwoButtons; }

private:
    float m_BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_FillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    TextBox m_Title;
    TextBox m_Text;
    LCRButton m_OKButton;
    LCRButton m_CancelButton;
    bool m_bTwoButtons = true;
};
