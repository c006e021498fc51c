#pragma once
// One attempt to join a strategy game at a known address (a listed game, the
// manual join dialog or "/join"): opens the transport's client socket,
// negotiates a path through the host's router when the game needs it (our
// matchmaking server introduces both sides, InternetNatNegotiation), sends
// the connection request, retries a refusal that may pass (codes 4, 10 and
// 13, twice, 5 seconds apart) and, once connected, hands over to the
// application's join of the strategy game. A modal "connecting" dialog with a
// Cancel button shows while it runs.
//
// The application creates it (JoinByAddress), calls Update every frame and
// deletes it when Update answers false. Main thread only; every call into the
// transport takes the network lock.
#include "engine/core/Math.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetPackets.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "platform/system/InternetNatNegotiation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class DialogManager;
class NetworkService;
class Panel;

// What a join needs of the transport's client socket (NetworkService in the game).
class INatJoinTransport {
public:
    // Asked with asking true first (claim or not), then called again with false to take it.
    using PacketHook =
        std::function<bool(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port, bool asking)>;
    virtual ~INatJoinTransport() = default;
    virtual std::recursive_mutex& GetLock() = 0;
    virtual bool CreateClientSocket() = 0;
    virtual bool HasClientSocket() = 0;
    // 0 when it cannot be installed.
    virtual int32_t AddPacketHook(PacketHook hook) = 0;
    virtual void RemovePacketHook(int32_t id) = 0;
    virtual bool SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length) = 0;
    // 0 when the request went out, else the network error.
    virtual int32_t SendConnectRequest(const StringTriple& address, const ConnectRequestPacket& request) = 0;
    // 0 connecting, 1 connected, 2 or 3 failed.
    virtual int32_t GetConnectionStatus() = 0;
    virtual int32_t GetLastError() = 0;
    virtual void CancelConnect() = 0;
    virtual void CloseClientSocket() = 0;
};

// The game's transport: the network service's client socket.
class NetworkJoinTransport : public INatJoinTransport {
public:
    explicit NetworkJoinTransport(NetworkService& network) : m_Network(network) {}
    ~NetworkJoinTransport() override;
    std::recursive_mutex& GetLock() override;
    bool CreateClientSocket() override;
    bool HasClientSocket() override;
    int32_t AddPacketHook(PacketHook hook) override;
    void RemovePacketHook(int32_t id) override;
    bool SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length) override;
    int32_t SendConnectRequest(const StringTriple& address, const ConnectRequestPacket& request) override;
    int32_t GetConnectionStatus() override;
    int32_t GetLastError() override;
    void CancelConnect() override;
    void CloseClientSocket() override;

private:
    NetworkService& m_Network;
    PacketHook m_Hook;
};

// What a join needs of the application.
class INatJoinApplication {
public:
    virtual ~INatJoinApplication() = default;
    virtual void FillConnectRequest(ConnectRequestPacket& packet, const std::string& password) = 0;
    virtual bool JoinStrategyGame(const StringTriple& address, const std::string& password) = 0;
    // 0 and 15 show nothing.
    virtual void OnNetworkError(int32_t code) = 0;
    virtual DialogManager* GetDialogManager() { return nullptr; }
    virtual Rect GetRootPanelRect() const { return Rect{0, 0, 1024, 768}; }
    virtual Panel* GetRootPanel() { return nullptr; }
};

// The matchmaking peer of a join that needs NAT negotiation: the server that
// introduces, and the host's listing there.
struct NatJoinPeer {
    std::string m_Server; // "host:port"
    uint32_t m_ListingId = 0;
};

// The connecting dialog: the title JOINGAMEDLG_CONNECTING (font 30) and one
// button, COMMON_CANCEL.
class JoinConnectingDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 30;

    JoinConnectingDialog();
    int32_t ComputeWidth() const;
    int32_t ComputeHeight() const;
    void Layout();
    TextBox& GetText() { return m_Text; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    // The button's enabled state: a disabled Cancel takes no clicks.
    bool IsCancelEnabled() const { return m_CancelButton.IsEnabled(); }
    void SetCancelEnabled(bool enabled) { m_CancelButton.SetEnabled(enabled); }
    // What a click of an enabled Cancel calls.
    void SetCancelHandler(void (*handler)(void* userData), void* userData)
    {
        m_pCancelHandler = handler;
        m_pCancelUserData = userData;
    }
    bool OnNotify(Panel* sender, const void* data) override;

private:
    TextBox m_Text;
    LCRButton m_CancelButton;
    void (*m_pCancelHandler)(void* userData) = nullptr;
    void* m_pCancelUserData = nullptr;
};

class NatJoin {
public:
    enum State : int32_t {
        STATE_NEGOTIATING = 0,
        STATE_CONNECTING = 1,
        STATE_RETRY_WAIT = 2,
        STATE_JOINED = 3,
        STATE_FAILED = 4,
        STATE_CANCELLED = 5
    };
    static constexpr float kRetryDelay = 5.0f;
    static constexpr int32_t kRetryLimit = 2;
    static constexpr int32_t kProgressIdle = 3;
    using ClockFn = std::function<double()>;

    // Starts the attempt. peer: set when the game needs NAT negotiation.
    // clock: seconds, the steady clock when empty.
    NatJoin(INatJoinApplication& application, INatJoinTransport& transport, const StringTriple& address,
            const std::string& password, const NatJoinPeer* peer, bool showProgress,
            ClockFn clock = ClockFn());
    ~NatJoin();
    NatJoin(const NatJoin&) = delete;
    NatJoin& operator=(const NatJoin&) = delete;

    // False once the attempt has finished and may be deleted.
    bool Update();
    // The dialog's Cancel.
    void Cancel();

    int32_t GetState() const { return m_State; }
    int32_t GetError() const { return m_Error; }
    int32_t GetRetries() const { return m_Retries; }
    int32_t GetNegotiationProgress() const { return m_NegotiationProgress; }
    uint32_t GetCookie() const { return m_Cookie; }
    const StringTriple& GetAddress() const { return m_Address; }
    bool HasPacketHook() const { return m_PacketHook != 0; }
    JoinConnectingDialog* GetDialog() const { return m_pDialog.get(); }
    Panel* GetProgressPanel() const { return m_pProgressPanel.get(); }
    platform::InternetNatNegotiation* GetNegotiation() const { return m_pNegotiation.get(); }

private:
    bool StartNegotiation();
    void OnProgress(int32_t state);
    void OnCompleted(int32_t result);
    bool RetryAllowed();
    void BeginRetryWait();
    void RemoveHook();
    double Now() const;
    static void OnCancelClicked(void* userData);
    static void OnDialogResult(Dialog* dialog, int32_t result, void* userData);

    INatJoinApplication& m_Application;
    INatJoinTransport& m_Transport;
    ClockFn m_Clock;
    std::unique_ptr<Panel> m_pProgressPanel;
    std::unique_ptr<JoinConnectingDialog> m_pDialog;
    bool m_bShowProgress = false;
    StringTriple m_Address;
    std::string m_Password;
    uint32_t m_Cookie = 0;
    int32_t m_State = STATE_CONNECTING;
    float m_RetryDelay = kRetryDelay;
    double m_RetryTimer = 0.0;
    int32_t m_Retries = 0;
    int32_t m_RetryLimit = kRetryLimit;
    ConnectRequestPacket m_ConnectRequest;
    int32_t m_PacketHook = 0;
    int32_t m_Error = 0;
    bool m_bErrorReported = false;
    int32_t m_NegotiationProgress = kProgressIdle;
    NatJoinPeer m_Peer;
    std::unique_ptr<platform::InternetNatNegotiation> m_pNegotiation;
};
