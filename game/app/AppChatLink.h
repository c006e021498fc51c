#pragma once
// What the hot keys and the main screen's bar see of the application's chat:
// the chat window, whether it is open and whether a new line waits unread.
#include "game/app/HotKeyCommands.h"
#include "game/ui/controls/ScreenBar.h"

#include <cstdint>

class Application;

class AppChatLink : public IHotKeyChatWindow, public IScreenBarChat {
public:
    explicit AppChatLink(Application& app) : m_App(app) {}

    bool IsOpen() const override;
    void Open(int32_t channel) override;
    void Close() override;
    bool IsChatWindowOpen() const override { return IsOpen(); }
    void ShowChatWindow(bool show) override;
    bool HasUnreadChat() const override;

private:
    Application& m_App;
};
