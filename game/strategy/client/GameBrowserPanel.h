#pragma once
// The game browser screen without its drawing: the local network page, the
// internet page with its filter, and the chat page of the matchmaking
// server's title room, with every dialog the screen opens, as state and
// texts. The lists, tabs, edit fields and the drawing of rows come with the UI
// framework; tests drive these classes directly.
//
// One screen at a time: GetGameBrowserPanel names it while it exists. Main
// thread only; the matchmaking objects own their sockets.
#include "engine/core/GameAddress.h"
#include "engine/render/Sprite.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/GameBrowser.h"
#include "game/strategy/client/NatJoin.h"
#include "platform/system/MatchChatClient.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// What the screen needs of the application.
class IGameBrowserHost {
public:
    virtual ~IGameBrowserHost() = default;
    virtual bool JoinByAddress(const GameAddress& address, const std::string& password,
                               const NatJoinPeer* peer, bool showProgress) = 0;
    virtual void ShowMainMenu() {}
    // The current profile's filter and its switch; false when there is none.
    virtual bool LoadFilter(GameListFilter& out) { return false; }
    virtual void SaveFilter(const GameListFilter& filter) {}
    virtual std::string GetProfileName() const { return std::string(); }
    // The configured HostPort, for an address without a port.
    virtual int32_t GetHostPort() const { return 0; }
    virtual std::vector<std::string> GetAddressBook() const { return {}; }
};

class GameBrowserPanel;

// One player slot in the details of the selected game.
class GameDetailsSlot {
public:
    static constexpr const char* kAISprite = "SLOTUSER_AI";

    // Stores the flag; the icon is cleared and, for a computer player, loaded
    // from SLOTUSER_AI.
    void SetAIFlag(bool flag);
    bool GetAIFlag() const { return m_bAI; }
    const Sprite& GetIcon() const { return m_Icon; }
    // The two values of the player's entry that the slot shows.
    void SetDead(uint8_t dead) { m_Dead = dead; }
    void SetRank(int32_t rank) { m_Rank = rank; }
    uint8_t GetDead() const { return m_Dead; }
    int32_t GetRank() const { return m_Rank; }

    SlotSummary m_Summary;

private:
    bool m_bAI = false;
    Sprite m_Icon;
    uint8_t m_Dead = 0;
    int32_t m_Rank = -1;
};

// The details of the selected game.
class GameDetailsPanel {
public:
    static constexpr int32_t kMaxSlots = GameSummary::kSlots;

    bool m_bHidden = true;
    std::string m_Title;
    std::string m_Text;
    std::vector<GameSummary::Player> m_Players;

    // The visible slots become n clamped to 0..8; the view lays them out
    // again at its next layout (GetLayoutRevision).
    void SetSlotCount(int32_t n);
    int32_t GetSlotCount() const { return m_SlotCount; }
    // Slot i for 0 <= i < the visible count, else null.
    GameDetailsSlot* GetSlot(int32_t i);
    const GameDetailsSlot* GetSlot(int32_t i) const;
    uint32_t GetLayoutRevision() const { return m_LayoutRevision; }

private:
    int32_t m_SlotCount = 0;
    GameDetailsSlot m_Slots[kMaxSlots];
    uint32_t m_LayoutRevision = 0;
};

// The description lines of a listed game ("%s: %s\n" each).
std::string BuildGameDescription(const GameSummary& game);

// One list page: the local network's or the internet's.
class ServerListPage {
public:
    struct Column {
        const char* m_Header;
        int32_t m_MinWidth;
    };
    static const Column kColumns[6];

    ServerListPage(GameBrowserPanel& owner, bool lan);

    // The column texts of a row (name, "%d/%d", ping, password yes/no, status, version).
    std::vector<std::string> GetRowTexts(int32_t row) const;
    int32_t GetRowCount() const;
    const std::vector<GameBrowser::Row>& GetRows() const;
    void SelectRow(int32_t row);
    int32_t GetSelectedRow() const { return m_Selected; }
    bool IsJoinEnabled() const { return m_Selected >= 0; }
    void Join();
    void Refresh();
    // The Apply Filter check box.
    void OnApplyFilter(bool checked);
    void EditFilter();
    void ManualJoin();
    // SERVERPAGE_SERVERLIST_TITLE or ..._FILTERED, followed by ":".
    std::string GetListTitle() const;
    const std::string& GetStatusText() const { return m_StatusText; }
    void SetStatusText(const std::string& text) { m_StatusText = text; }
    const GameDetailsPanel& GetDetails() const { return m_Details; }
    bool IsLan() const { return m_bLan; }
    bool ShowsFilterControls() const { return !m_bLan; }
    void UpdateDetails();

private:
    GameBrowserPanel& m_Owner;
    bool m_bLan = false;
    int32_t m_Selected = -1;
    std::string m_StatusText;
    GameDetailsPanel m_Details;
};

// The filter dialog: opened with the page's filter.
class GameFilterDialog {
public:
    static constexpr size_t kMaxPlayerDigits = 3;
    static constexpr size_t kMaxNameBytes = 32;

    explicit GameFilterDialog(const GameListFilter& filter);
    std::string m_MinPlayers;
    std::string m_MaxPlayers;
    std::string m_Name;
    bool m_bHidePassword = false;
    bool m_bHideOtherVersions = false;
    // The filter the fields give (numbers that do not read give 0).
    GameListFilter Read(const GameListFilter& base) const;
};

class ManualJoinDialog {
public:
    explicit ManualJoinDialog(const std::vector<std::string>& addressBook) : m_AddressBook(addressBook) {}
    std::string m_Address;
    std::string m_Password;
    std::vector<std::string> m_AddressBook;
    // Puts the entry's first word in the address field.
    void ChooseBookEntry(int32_t index);
    bool IsJoinEnabled() const;
};

// The password dialog of a listed game with a password.
class JoinPasswordDialog {
public:
    GameAddress m_Address;
    bool m_bNegotiate = false;
    NatJoinPeer m_Peer;
    std::string m_Password;
};

class NicknameDialog {
public:
    std::string m_Text;
    std::string m_Nick;
};

class BrowserMessageDialog {
public:
    std::string m_Title;
    std::string m_Text;
};

class GameBrowserChatPage {
public:
    static constexpr size_t kHistory = 20;

    explicit GameBrowserChatPage(GameBrowserPanel& owner) : m_Owner(owner) {}
    // Enter in the input line or the Send button.
    void Send();
    void SetInput(const std::string& text) { m_Input = text; }
    const std::string& GetInput() const { return m_Input; }
    const std::deque<std::string>& GetHistory() const { return m_History; }
    const std::vector<ChatLine>& GetLines() const { return m_Lines; }
    const std::vector<std::string>& GetNicknames() const { return m_Nicknames; }
    const std::string& GetRoomName() const { return m_RoomName; }
    // A system line is red, every other white (the chat log's colours).
    void AddLine(const std::string& text, bool system);

    void OnEnterRoom(bool success, const std::string& room, const std::vector<std::string>& players);
    void OnPlayerJoined(const std::string& nick);
    void OnPlayerLeft(const std::string& nick);
    void OnRoomMessage(const std::string& nick, const std::string& text, int32_t kind);

private:
    GameBrowserPanel& m_Owner;
    std::string m_RoomName;
    std::vector<std::string> m_Nicknames;
    std::vector<ChatLine> m_Lines;
    std::deque<std::string> m_History;
    std::string m_Input;
};

class GameBrowserPanel {
public:
    enum Tab : int32_t { TAB_LAN = 0, TAB_INTERNET = 1, TAB_CHAT = 2 };

    GameBrowserPanel(bool lanOnly, IGameBrowserHost& host, platform::IMatchmakingService& service,
                     const GameBrowser::Config& config);
    ~GameBrowserPanel();
    GameBrowserPanel(const GameBrowserPanel&) = delete;
    GameBrowserPanel& operator=(const GameBrowserPanel&) = delete;

    // The screen's per-frame update.
    void Think();
    void SelectTab(int32_t tab);
    int32_t GetSelectedTab() const { return m_Tab; }
    static const char* const kTabLabels[3];
    void Exit();

    void ShowFilterDialog(ServerListPage& from);
    // OK (1) or any other result.
    void CloseFilterDialog(int32_t result);
    void ShowManualJoinDialog();
    void CloseManualJoinDialog(int32_t result);
    void ShowMessage(const std::string& title, const std::string& text);
    void CloseMessage();
    void ShowNicknameDialog(const std::string& text, const std::string& nick);
    void CloseNicknameDialog(int32_t result);
    void ShowPasswordDialog(const GameJoinChoice& choice);
    void ClosePasswordDialog(int32_t result);
    void InitChat();

    // The page's filter, applied as the check box does.
    void ApplyFilter(const GameListFilter& filter);
    const GameListFilter& GetInternetFilter() const { return m_Browser.GetFilter(); }

    GameBrowser& GetBrowser() { return m_Browser; }
    ServerListPage& GetInternetPage() { return *m_pInternetPage; }
    ServerListPage& GetLanPage() { return *m_pLanPage; }
    GameBrowserChatPage& GetChatPage() { return *m_pChatPage; }
    platform::MatchChatClient* GetChatPeer() const { return m_pChat.get(); }
    IGameBrowserHost& GetHost() { return m_Host; }
    bool IsLanOnly() const { return m_bLanOnly; }
    const GameBrowser::Config& GetConfig() const { return m_Config; }

    GameFilterDialog* GetFilterDialog() const { return m_pFilterDialog.get(); }
    ManualJoinDialog* GetManualJoinDialog() const { return m_pManualJoinDialog.get(); }
    BrowserMessageDialog* GetMessageDialog() const { return m_pMessageDialog.get(); }
    NicknameDialog* GetNicknameDialog() const { return m_pNicknameDialog.get(); }
    JoinPasswordDialog* GetPasswordDialog() const { return m_pPasswordDialog.get(); }

private:
    void OnJoinChoice(const GameJoinChoice& choice);
    void OnChatConnected(bool success, int32_t failure);
    void OnNickError(int32_t type, const std::string& nick, const std::vector<std::string>& suggestions);

    bool m_bLanOnly = false;
    IGameBrowserHost& m_Host;
    GameBrowser::Config m_Config;
    GameBrowser m_Browser;
    std::unique_ptr<platform::MatchChatClient> m_pChat;
    std::unique_ptr<ServerListPage> m_pInternetPage;
    std::unique_ptr<ServerListPage> m_pLanPage;
    std::unique_ptr<GameBrowserChatPage> m_pChatPage;
    int32_t m_Tab = TAB_INTERNET;
    std::unique_ptr<ManualJoinDialog> m_pManualJoinDialog;
    std::unique_ptr<GameFilterDialog> m_pFilterDialog;
    std::unique_ptr<NicknameDialog> m_pNicknameDialog;
    std::unique_ptr<BrowserMessageDialog> m_pMessageDialog;
    std::unique_ptr<JoinPasswordDialog> m_pPasswordDialog;
};

// The screen while it exists, else null.
GameBrowserPanel* GetGameBrowserPanel();
