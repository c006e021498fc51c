#pragma once
// The hosting side of a networked strategy game towards the matchmaking
// service (platform/system/Matchmaking.h): before an internet game is hosted it
// checks that the service is there and asks the player what to do when it is
// not; while the game runs it answers the service's and the browsers' queries
// about the game, takes part in NAT negotiation for joining players, and takes
// the datagrams of the service that arrive on the game socket.
//
// Threads: the datagram and socket-closed handlers run inside the network
// service under its lock (asked on the network thread, handled from its Pump);
// Update takes the same lock while it lets the service's objects run. The
// dialogs are made and answered on the main thread.
#include "engine/core/Math.h"
#include "engine/net/MatchmakingNotices.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/server/HostSettings.h"
#include "platform/system/Matchmaking.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DialogManager;
class Dialog;
class HostWaitingDialog;
class IStrategyHostApplication;
class IStrategyHostServer;
class MessageDialog;
class NetworkService;
class TransportSocket;

class StrategyHost : public platform::IQueryResponder, public MatchmakingNoticeListener {
public:
    enum Mode : int32_t { MODE_LAN = 0, MODE_INTERNET = 1 };
    // NAT negotiation states.
    enum NatState : int32_t { NAT_RUNNING = 0, NAT_ACKNOWLEDGED = 1, NAT_FINISHED = 3 };
    // The game's own reporting keys (MatchmakingSummary.h).
    enum Key : int32_t {
        KEY_SLOT0 = MMKEY_SLOT0, // slot0-slot7: 50-57
        KEY_NUMSLOTS = MMKEY_NUMSLOTS,
        KEY_MAPSHAPE = MMKEY_MAPSHAPE,
        KEY_NUMSYS = MMKEY_NUMSYS,
        KEY_TURN = MMKEY_TURN,
        KEY_SCENARIO = MMKEY_SCENARIO,
        KEY_SETTINGS = MMKEY_SETTINGS,
        KEY_SLOT = MMKEY_SLOT,
        KEY_RANKS = MMKEY_RANKS,
    };
    // The largest query taken whole; longer ones are cut to this.
    static constexpr size_t kMaxQueryBytes = 8191;

    struct Context {
        platform::IMatchmakingService* m_pService = nullptr;
        IStrategyHostApplication* m_pApplication = nullptr;
        // The service whose host socket the game runs on, and whose lock guards
        // the matchmaking objects.
        NetworkService* m_pNetwork = nullptr;
        DialogManager* m_pDialogManager = nullptr;
        MatchmakingNotices* m_pNotices = nullptr;
        // The root panel's rectangle the dialogs are centred in.
        Rect m_Screen{0, 0, 1024, 768};
        // The current profile's name, which heads the reported host name.
        std::string m_ProfileName;
        // The name the game is known by to the matchmaking service.
        std::string m_MatchmakingGame = "qvnegame";
        // The program's short version text ("vxh-1.4.1"), answered for
        // "gamever": browsers that hide other versions compare it whole.
        std::string m_VersionText;
    };

    // Registers the game's keys with the service and fills the game's summary
    // (from the saved game's file when the setup loads one) and host name.
    StrategyHost(int32_t mode, bool flag, const HostSettings& settings, const Context& context);
    ~StrategyHost() override;
    StrategyHost(const StrategyHost&) = delete;
    StrategyHost& operator=(const StrategyHost&) = delete;

    // An internet game shows the waiting dialog and starts the availability
    // check; any other game is hosted at once.
    void Start();
    // The per-frame step: lets the service's objects run and finishes the
    // availability check. False once hosting failed.
    bool Update();

    bool HostGame();
    void ShowWaitingDialog();
    void OnAvailabilityResult(int32_t result);
    void ShowServiceDialog(const std::string& title, const std::string& text);
    void ShowErrorDialog(const std::string& title, const std::string& text);
    // The reporting side's error callback; host is the StrategyHost.
    static void ReportingErrorCallback(void* kit, int32_t error, const char* text, void* host);
    void OnReportingError(int32_t error, const std::string& text) override;

    // Internet games only: refused (logged) until the availability check has
    // found the service, and once matching is set up; else sets it up.
    bool InitMatching();
    bool IsMatchingInitialized() const { return m_bMatching; }
    // Starts reporting and takes the service's datagrams of the network
    // service's host socket (done by HostGame once the game is hosted). False
    // when reporting cannot start. An internet game reports only once
    // matching is set up (InitMatching).
    bool StartReporting();
    void OnSocketClosed();

    // Answers to queries.
    void ListKeys(int32_t keyType, std::vector<int32_t>& keys) override;
    std::string AnswerServerKey(int32_t key) override;
    std::string AnswerPlayerKey(int32_t key, int32_t index) override;
    int32_t CountKeys(int32_t keyType) override { return CountCallback(keyType); }
    int32_t CountCallback(int32_t keyType) const;
    std::string GetGameMode() const;
    SlotSummary BuildSlotInfo(int32_t index) const;
    GameSettingsSummary BuildSettingsSummary() const;
    // "<profile name> : <game name>", or the game name alone without a profile name.
    const std::string& GetHostName() const { return m_HostName; }
    const GameInfo& GetSummary() const { return m_Summary; }

    // NAT negotiation for a joining client.
    void OnNatNegotiationRequest(int32_t cookie) override;
    void OnNatProgress(int32_t state);
    void OnNatCompleted(int32_t result);
    int32_t GetNatState() const { return m_NatState; }

    // A datagram of the game socket that the transport did not recognise; ip in
    // network byte order. True when it is the service's (in check-only mode:
    // would be taken).
    bool HandleRawPacket(const uint8_t* data, size_t length, uint32_t ip, uint16_t port, bool checkOnly);

    void ShowNotice();
    void OnNoticePending(const MatchmakingNotices& source) override { ShowNotice(); }
    void Shutdown();

    // What the answers read.
    void SetNetworkServer(IStrategyHostServer* server) { m_pServer = server; }
    const HostSettings& GetSettings() const { return m_Settings; }
    HostSettings& GetSettings() { return m_Settings; }

    bool HasFailed() const { return m_bFailed; }
    bool IsChecking() const { return m_bChecking; }
    bool IsServiceAvailable() const { return m_bServiceAvailable; }
    bool IsReporting() const { return m_pReport != nullptr; }
    platform::IQueryReporting* GetReporting() const { return m_pReport.get(); }
    HostWaitingDialog* GetWaitingDialog() const { return m_pWaitingDialog.get(); }
    MessageDialog* GetMessageDialog() const { return m_pMessageDialog.get(); }
    MessageDialog* GetErrorDialog() const { return m_pErrorDialog.get(); }
    // Tests: the receive buffer the last query was copied into, and its length.
    const uint8_t* GetReceiveBuffer() const { return m_ReceiveBuffer; }

private:
    static int OnUnrecognized(TransportSocket* socket, uint32_t ip, uint16_t port, const void* bytes,
                              size_t length, void* userData, int asking);
    static void OnSocketClosedHandler(TransportSocket* socket, void* userData);
    static void OnMessageDialogResult(Dialog* dialog, int32_t result, void* userData);
    static void OnErrorDialogResult(Dialog* dialog, int32_t result, void* userData);
    std::unique_ptr<MessageDialog> MakeServiceDialog(const std::string& title, const std::string& text);
    void ShowCentred(Dialog& dialog, int32_t width, int32_t height);
    bool SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length);
    void StopReporting();
    void ForgetSocket();
    const PlayerSlotList* GetSlotList() const;

    int32_t m_Mode = MODE_LAN;
    bool m_bFlag = false;
    HostSettings m_Settings;
    std::string m_HostName;
    GameInfo m_Summary;
    Context m_Context;
    IStrategyHostServer* m_pServer = nullptr;
    bool m_bFailed = false;
    bool m_bChecking = false;
    bool m_bServiceAvailable = false;
    bool m_bMatching = false;
    bool m_bNoticeListener = false;
    bool m_bShutDown = false;
    int32_t m_NatState = NAT_FINISHED;
    std::unique_ptr<HostWaitingDialog> m_pWaitingDialog;
    std::unique_ptr<MessageDialog> m_pMessageDialog;
    std::unique_ptr<MessageDialog> m_pErrorDialog;
    std::unique_ptr<platform::IAvailabilityCheck> m_pAvailability;
    std::unique_ptr<platform::IQueryReporting> m_pReport;
    TransportSocket* m_pSocket = nullptr;
    int32_t m_UnrecognizedHandler = 0;
    int32_t m_ClosedHandler = 0;
    uint8_t m_ReceiveBuffer[kMaxQueryBytes + 1] = {};
};
