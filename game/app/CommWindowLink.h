#pragma once
// The running strategy game's communication window as the hot keys and the
// main screen's bar see it: the chat toggle opens it on the chat page or
// closes it, and the chat hot key opens it on the chat page. The application
// makes one for its lifetime; without a strategy main screen it does nothing.
#include "game/app/HotKeyCommands.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/diplomacy/CommScreen.h"

class CommWindowLink : public IHotKeyChatWindow, public IScreenBarChat {
public:
    // IHotKeyChatWindow; the window has no channel choice of its own.
    bool IsOpen() const override { return IsChatWindowOpen(); }
    void Open(int32_t channel) override { SetChatWindowOpen(true); }
    void Close() override
    {
        if (IsChatWindowOpen())
            SetChatWindowOpen(false);
    }

    // IScreenBarChat.
    bool IsChatWindowOpen() const override { return ::IsChatWindowOpen(); }
    void ShowChatWindow(bool show) override { SetChatWindowOpen(show); }
    // The chat log's new-line flag belongs to the chat subsystem, which fills this.
    bool HasUnreadChat() const override { return false; }
};
