#pragma once
// The modal one-line prompt every naming and password entry is built on: a
// prompt, an edit field, OK and Cancel, configured by a plain description
// record. OK (or Enter in the field, which submits) closes with result 1,
// Cancel with 0, each only when its hook agrees; the dialog has no key handler
// of its own, so Escape does nothing. Callers give it (0, 0, 400,
// ComputeHeight()), centre it, show it and delete it in their result callback.
#include "engine/ui/Dialog.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

struct TextInputDialogDesc {
    const FrameStyle* m_pBorderFrame = &GetThinBorderFrame();
    const FrameStyle* m_pFillFrame = &GetThinBorderFillFrame(0);
    float m_BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_FillColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float m_EditFrameColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::string m_Prompt;
    // The edit box's style word (EDIT_SUBMIT makes Enter submit).
    uint32_t m_EditStyle = 10;
    // 0 or less: no limit is passed (the edit box gets 0).
    int32_t m_MaxLength = 128;
    // Characters the edit box refuses to insert.
    std::string m_ExcludedChars;
    std::string m_DefaultText;
};

class TextInputDialog : public Dialog {
public:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kFontHeight = 18;

    TextInputDialog();
    explicit TextInputDialog(const TextInputDialogDesc& desc);

    // Takes the frames, colours and prompt, sets up the edit field (style,
    // limit, refused characters, default text) and gives it the keyboard
    // focus. Leaves the dialog's rectangle alone.
    void Setup(const TextInputDialogDesc& desc);
    // The outer height of a dialog kWidth wide.
    int32_t ComputeHeight() const;
    // Places the prompt, edit field and buttons inside the dialog's rectangle.
    void Layout();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // Asked before closing with 1 (OK or Enter) or 0 (Cancel); false keeps
    // the dialog open.
    virtual bool OnAccept() { return true; }
    virtual bool OnCancel() { return true; }
    // After every change of the edit text; naming dialogs enable OK here.
    virtual void OnTextChanged() {}

    // Replaces the edit text (null: empty), caret at the end.
    void SetText(const char* text);
    // The edit text without leading and trailing blanks, tabs, CR and LF.
    std::string GetText() const;

    const FrameStyle& GetBorderFrame() const { return *m_pBorderFrame; }
    const FrameStyle& GetEditFrame() const { return GetEditBackgroundFrame(); }
    TextBox& GetPrompt() { return m_Prompt; }
    EditBox& GetEditBox() { return m_EditBox; }
    LCRButton& GetOKButton() { return m_OKButton; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    int32_t GetEditStyle() const { return int32_t(m_EditStyle); }

private:
    // The edit font's line height; the font height where no font system runs.
    int32_t GetEditLineHeight() const;
    bool Accept();
    bool Cancel();

    const FrameStyle* m_pBorderFrame = nullptr;
    const FrameStyle* m_pFillFrame = nullptr;
    float m_BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_FillColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float m_EditFrameColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    TextBox m_Prompt;
    EditBox m_EditBox;
    LCRButton m_OKButton;
    LCRButton m_CancelButton;
    uint32_t m_EditStyle = 10;
};
