#pragma once
// The game lists a player looking for a multiplayer game sees, without their
// screens: games on the local network (found by a scan of the configured port
// range) and games our matchmaking server lists (internet), each read into a
// GameSummary from its keys; the internet list's filter; and the choice of the
// address a chosen game is joined at.
//
// Everything runs on the main thread from Think; the platform objects used
// here own their sockets and share none with the network thread.
#include "game/strategy/model/MatchmakingSummary.h"
#include "platform/system/InternetMatchmaking.h"
#include "platform/system/LanGameScanner.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetworkConfig;

// One listed game.
class GameSummary {
public:
    static constexpr int32_t kSlots = 8;
    struct Player {
        std::string m_Name;
        float m_Color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        int32_t m_Slot = -1; // the lobby slot the player takes, -1 when not reported
    };

    std::string m_Name;
    std::string m_Scenario;
    std::string m_Version;
    int32_t m_PlayerCount = 0;
    int32_t m_PlayerLimit = 0;
    int32_t m_Ping = 0;
    std::string m_Status;
    bool m_bPassword = false;
    int32_t m_MapShape = 0;
    int32_t m_SystemCount = 0;
    int32_t m_Turn = 0;
    int32_t m_SlotCount = 0;
    SlotSummary m_Slots[kSlots];
    Player m_Players[kSlots];
    bool m_bSettingsKnown = false;
    GameSettingsSummary m_Settings;
};

// The internet list's filter; 0 and empty mean no limit.
class GameListFilter {
public:
    int32_t m_MinPlayers = 0;
    int32_t m_MaxPlayers = 0;
    int32_t m_MaxPing = 0; // kept, used by neither the query nor the filter dialog
    std::string m_Name;
    bool m_bHidePassword = false;
    bool m_bHideOtherVersions = false;
    bool m_bApplied = false;
};

// The query text of the filter: its set parts joined by " and "; empty when
// the filter is not applied or nothing is set. Quotes in the name are doubled.
std::string BuildGameFilterText(const GameListFilter& filter, const std::string& versionText);

// A listed game's keys, by name (player keys by name and player index).
class IListedGameKeys {
public:
    virtual ~IListedGameKeys() = default;
    // Null when the game does not report the key.
    virtual const std::string* FindKey(const std::string& name) const = 0;
    virtual const std::string* FindPlayerKey(const std::string& name, int32_t index) const = 0;
    virtual int32_t GetPing() const { return 0; }
};

// Resets the summary, then fills it from the keys.
void ReadGameKeys(const IListedGameKeys& keys, GameSummary& out);
// The status text shown for a "gamemode" value.
std::string GameStatusText(const std::string& gameMode);

// Where to join a chosen game.
struct GameJoinChoice {
    std::string m_Host;
    int32_t m_Port = 0;
    bool m_bNegotiate = false;
    bool m_bPassword = false; // the password dialog opens first
    uint32_t m_ListingId = 0; // the server's listing, for its NAT introduction
};

class GameBrowser {
public:
    struct Config {
        platform::InternetMatchmakingConfig m_Internet;
        std::string m_LanScanAddress = "255.255.255.255";
        int32_t m_LanFirstPort = 3369;
        int32_t m_LanLastPort = 3370;
        // Every internet game is joined through the server's introduction
        // (tests, where host and joiner share an address).
        bool m_bForceNegotiation = false;
        // The program's short version text ("vxh-1.4.1"): hiding other
        // versions keeps the games whose "gamever" is this text.
        std::string m_VersionText;
    };
    struct Row {
        uint32_t m_Handle = 0;
        GameSummary m_Summary;
        std::string m_PublicAddress; // "a.b.c.d:port"
        std::string m_PrivateAddress;
    };
    // The lists' settings of the [Network] section, with the program's short
    // version text.
    static Config ConfigFrom(const NetworkConfig& network, const std::string& versionText);

    // The application's join (no password) or the password dialog's opening.
    using JoinFn = std::function<void(const GameJoinChoice& choice)>;
    using MessageFn = std::function<void(const std::string& title, const std::string& text)>;

    GameBrowser(platform::IMatchmakingService& service, const Config& config);
    ~GameBrowser();

    void SetJoinHandler(JoinFn join) { m_Join = std::move(join); }
    void SetMessageHandler(MessageFn message) { m_Message = std::move(message); }

    void StartMatchingServices();
    void Think();
    bool InitPeer();
    void RefreshInternetList();
    void RefreshLanList();

    void SetFilter(const GameListFilter& filter) { m_Filter = filter; }
    const GameListFilter& GetFilter() const { return m_Filter; }

    // One change of the internet list (kinds of InternetGameList::Change).
    void OnInternetChange(bool success, int32_t change, const platform::ListedGame& game);
    // A LAN game's answer: added the first time, updated after.
    void OnLanAnswer(uint32_t handle, uint32_t ip, uint16_t port, const platform::QueryAnswer& answer);

    const std::vector<Row>& GetInternetRows() const { return m_InternetRows; }
    const std::vector<Row>& GetLanRows() const { return m_LanRows; }
    // -1 for none; an index outside the list selects none.
    void SelectInternetRow(int32_t index);
    void SelectLanRow(int32_t index);
    bool IsInternetJoinEnabled() const { return m_InternetSelected >= 0; }
    bool IsLanJoinEnabled() const { return m_LanSelected >= 0; }

    // This machine's public address as the server saw it ("" before it answered).
    void SetOwnPublicAddress(const std::string& ip) { m_OwnPublicIp = ip; }
    bool JoinSelectedInternetGame();
    // Asks for every key of the selected game (internet, or LAN with lan set).
    void UpdateSelectedGame(bool lan);
    bool JoinSelectedLanGame();

    bool IsServiceAvailable() const { return m_bServiceAvailable; }
    // The server sent the whole list since the last refresh.
    bool IsInternetListComplete() const { return m_bInternetComplete; }
    const std::string& GetInternetStatusText() const { return m_InternetStatus; }

private:
    void ChooseJoin(const Row& row, bool internet);

    platform::IMatchmakingService& m_Service;
    Config m_Config;
    JoinFn m_Join;
    MessageFn m_Message;
    GameListFilter m_Filter;
    std::unique_ptr<platform::IAvailabilityCheck> m_pAvailability;
    std::unique_ptr<platform::InternetGameList> m_pList;
    std::unique_ptr<platform::LanGameScanner> m_pScanner;
    bool m_bServiceAvailable = false;
    bool m_bInternetComplete = false;
    std::string m_InternetStatus;
    std::string m_OwnPublicIp;
    std::vector<Row> m_InternetRows;
    std::vector<Row> m_LanRows;
    int32_t m_InternetSelected = -1;
    int32_t m_LanSelected = -1;
    std::chrono::steady_clock::time_point m_LastLanThink{};
    std::chrono::steady_clock::time_point m_LanRefreshTime{};
};
