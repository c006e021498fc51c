#pragma once
// The strategy layer's communication window: a movable 650 x 400 window over
// the game with four pages, chat, message composer, inbox and outbox. The main
// screen makes one with itself and keeps it for the game; ShowChatWindow
// opens it on a page (attached to the root panel as a popup) or closes it
// (detached, keeping its pages and rows). The inbox and outbox mirror the
// local player's message list through the client's stored and removed hooks.
//
// The chat page shows the game's chat log and the chat entry; the
// application gives the entry its sending and tells the page what to do
// when it is shown.
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/List.h"
#include "engine/ui/PanelDragger.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/diplomacy/ChatEntryPanel.h"
#include "game/ui/diplomacy/ChatLineListPanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CommComposerPage;
class CommMessage;
class StarMapScreen;
class StrategyClient;

// One message of the local player's list: avatar, header and text, a delete button.
class CommMessageRow : public StaticControl {
public:
    static constexpr int32_t kAvatarSize = 80;

    explicit CommMessageRow(StrategyClient& client);
    ~CommMessageRow() override;
    // Takes a copy of the message and makes the row's text; false without one.
    bool SetMessage(const CommMessage* message);
    const CommMessage* GetMessage() const { return m_pMessage.get(); }
    const std::string& GetText() const { return m_Text.GetText(); }
    ImageButton& GetDeleteButton() { return m_DeleteButton; }

    int32_t GetPreferredHeight(int32_t width) const override;
    void Draw() override;
    void OnResize(const Rect& rect) override;

private:
    StrategyClient& m_Client;
    std::unique_ptr<CommMessage> m_pMessage;
    TextBox m_Text;
    ImageButton m_DeleteButton;
    Sprite m_Avatar;
    bool m_bHasAvatar = false;
    float m_SenderColour[4] = {1, 1, 1, 1};
};

// Rows stacked from the top, 2 pixels apart; a double click on a row with a
// target system shows that system on the star map. A row's delete button
// deletes its message from the player's list at the window's next update,
// outside the click (the row goes with the message).
class CommMessageListView : public List {
public:
    static constexpr int32_t kRowGap = 2;

    explicit CommMessageListView(StrategyClient& client);
    void DeletePending();
    int32_t LayoutRows(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnNotify(Panel* sender, const void* data) override;
    // The row of the message, -1 when none.
    int32_t IndexOfMessage(int32_t commId) const;
    CommMessageRow* GetRow(int32_t index) const { return static_cast<CommMessageRow*>(GetItem(index)); }
    // A double click on the row.
    void OpenRow(const CommMessageRow& row);

private:
    StrategyClient& m_Client;
    std::vector<int32_t> m_PendingDeletes;
};

class CommMessagePage : public TabPage {
public:
    explicit CommMessagePage(StrategyClient& client) : m_List(client) { m_List.SetParent(this); }
    void OnResize(const Rect& rect) override { m_List.SetRect(rect); }
    CommMessageListView& GetList() { return m_List; }

private:
    CommMessageListView m_List;
};

// The chat page: the running game's chat log as rows above the chat entry.
// Shown, it focuses the entry's input and tells its owner (which clears the
// new-chat notice); hidden, it takes the focus back from the input.
class CommChatPage : public TabPage {
public:
    using ShownHook = std::function<void()>;

    explicit CommChatPage(StrategyClient& client);
    ~CommChatPage() override;
    // The entry's sending and choices for the running game; the entry rebuilds its choices.
    void SetEntryContext(ChatEntryContext context);
    void SetShownHook(ShownHook shown) { m_Shown = std::move(shown); }
    ChatLineListPanel& GetLog() { return m_Log; }
    ChatEntryPanel& GetEntry() { return *m_pEntry; }

    void Draw() override;
    void OnShow() override;
    void OnHide() override;
    void OnResize(const Rect& rect) override;

private:
    ChatLineListPanel m_Log;
    std::unique_ptr<ChatEntryPanel> m_pEntry;
    Rect m_LogFrame{0, 0, 0, 0};
    ShownHook m_Shown;
};

// Draws the window's border pieces over the pages.
class CommBorderOverlay : public Panel {
public:
    explicit CommBorderOverlay(const class CommScreen& screen) : m_Screen(screen)
    {
        SetMouseTransparent(true);
    }
    void Draw() override;

private:
    const class CommScreen& m_Screen;
};

class CommScreen : public Panel {
public:
    static constexpr int32_t kWidth = 650;
    static constexpr int32_t kHeight = 400;
    enum Page : int32_t { PAGE_CHAT = 0, PAGE_COMPOSER = 1, PAGE_INBOX = 2, PAGE_OUTBOX = 3 };

    explicit CommScreen(StrategyClient& client);
    ~CommScreen() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;
    int32_t GetPreferredWidth() const { return kWidth; }
    int32_t GetPreferredHeight() const { return kHeight; }
    // The main screen's refresh; nothing to do here.
    void Refresh() {}
    // Once per frame from the main screen: the deletions the rows asked for.
    void Update();
    void AddMessage(const CommMessage& message);
    void RemoveMessage(int32_t commId);
    void ShowPage(int32_t page);
    int32_t GetCurrentPage() const;

    // Opens the window on the page (attached to the root panel, in front, kept
    // inside it; centred the first time in the program's life) or closes it.
    void ShowWindow(bool open, int32_t page);
    bool IsOpen() const { return GetParent() != nullptr; }
    // Whether a window was opened before in this program's life (tests reset it).
    static bool WasOpenedBefore();
    static void ForgetOpenedBefore();

    TabControl& GetPages() { return m_Pages; }
    CommChatPage& GetChatPage() { return *m_pChatPage; }
    CommComposerPage& GetComposerPage() { return *m_pComposerPage; }
    CommMessageListView& GetInbox() { return m_pInbox->GetList(); }
    CommMessageListView& GetOutbox() { return m_pOutbox->GetList(); }
    ImageButton& GetCloseButton() { return m_CloseButton; }
    StrategyClient& GetClient() const { return m_Client; }

    // The eight pieces, each at its place around the rectangle.
    void DrawBorder(const Rect& rect) const;

private:
    void AddRow(CommMessageListView& list, const CommMessage& message);

    StrategyClient& m_Client;
    std::array<Sprite, 8> m_Border;
    TabControl m_Pages;
    CommChatPage* m_pChatPage = nullptr;
    CommComposerPage* m_pComposerPage = nullptr;
    CommMessagePage* m_pInbox = nullptr;
    CommMessagePage* m_pOutbox = nullptr;
    CommBorderOverlay m_Overlay;
    ImageButton m_CloseButton;
    PanelDragger m_Mover;
};

// The running game's communication screen, null without a strategy main screen.
CommScreen* GetCommScreen();
// Opens the running game's window on the page, or closes it; nothing without a game.
void ShowChatWindow(bool open, int32_t page);
bool IsChatWindowOpen();
// The chat toggle of the screen bar and the chat hot key: opens on the chat page or closes.
void SetChatWindowOpen(bool open);
