#pragma once
// The message of the day over the lobby: a framed title, the message in a
// dark body box that scrolls when it is long, and a close button. The lobby
// sizes it by GetPreferredSize within its own limits and shows it modally.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

// GAMEBROWSER_SERVERBG_COLOR: the background of the message of the day and
// of the lobby's chat box.
extern float g_GamebrowserServerbgColor[4];

class MotdDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kMaxWidth = 700;
    // The close button's result.
    static constexpr int32_t kClosed = 1;

    explicit MotdDialog(const std::string& text);
    // The title's text, also the caption of the lobby's button that opens it.
    static const char* GetTitleText();
    ~MotdDialog() override;

    // The width the widest of title, text and button asks for (at most
    // maxWidth), and the height of the title, the text wrapped at that width
    // and the button (at most maxHeight), frame included.
    void GetPreferredSize(int32_t maxWidth, int32_t maxHeight, int32_t& width, int32_t& height) const;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetBody() { return m_Body; }
    LCRButton& GetCloseButton() { return m_Close; }
    const Rect& GetBodyRect() const { return m_BodyRect; }

private:
    // The gap between title, body and button: half the border's height.
    int32_t GetGap() const;

    TextBox m_Title;
    TextBox m_Body;
    LCRButton m_Close;
    Rect m_BodyRect;
};
