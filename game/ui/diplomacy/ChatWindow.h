#pragma once
// The movable chat window: the game's chat log in colour above a chat entry,
// with a close button. The application makes one at start-up and shows it
// where no communication screen carries the chat (a battle outside a
// strategy game); it takes the running game's chat lines while it is
// attached to that game's chat log.
#include "engine/ui/Dialog.h"
#include "engine/ui/ImageButton.h"
#include "game/strategy/client/ChatLog.h"
#include "game/ui/diplomacy/ChatEntryPanel.h"
#include "game/ui/diplomacy/ChatLogPanel.h"

#include <cstdint>
#include <memory>

class ChatWindow : public Dialog, public IChatLogView {
public:
    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 300;

    explicit ChatWindow(ChatEntryContext context);
    ~ChatWindow() override;

    bool IsOpen() const;
    // Shows the window with the channel chosen and the input focused.
    void Open(int32_t channel);
    void Close();
    // A new game's entry choices.
    void SetContext(ChatEntryContext context);

    void AddLine(const ChatLine& line) override;
    void OnShown() override;
    void OnClose() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // A press on the frame starts moving the window; the release ends it.
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;

    ChatLogPanel& GetLog() { return m_Log; }
    ChatEntryPanel& GetEntry() { return *m_pEntry; }
    ImageButton& GetCloseButton() { return m_CloseButton; }

private:
    ChatLogPanel m_Log;
    std::unique_ptr<ChatEntryPanel> m_pEntry;
    ImageButton m_CloseButton;
    Rect m_LogFrame{0, 0, 0, 0};
    bool m_bMoving = false;
    int32_t m_GrabX = 0;
    int32_t m_GrabY = 0;
};
