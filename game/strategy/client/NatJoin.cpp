/*
 * Runs a join attempt as a small state machine. The NatJoin constructor shows the dialog and
 * starts either a negotiation or a connection request, and Update, polled by the owner, moves
 * m_State on until the attempt is joined, failed or cancelled. The negotiation reports through
 * OnProgress and OnCompleted, which Think can call, while the dialog reaches the attempt through
 * static functions that get it back as user data. NetworkJoinTransport turns the transport
 * interface into calls on the network service, so the state machine itself knows nothing of
 * sockets. Failures are stored in m_Error and shown by the next Update, not where they occur.
 */
#include "game/strategy/client/NatJoin.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetResult.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/UIMetrics.h"
#include "platform/system/InternetMatchmaking.h"
#include "platform/system/MatchServerProtocol.h"
#include "platform/system/SystemRandom.h"

#include <algorithm>
#include <chrono>
#include <climits>

// Both labels are registered by RegisterNatJoinLabels through this file's name, so the
// declarations and that function have to stay in the same file.
DECLARE_LOCALIZED_STRING(s_Connecting, "JOINGAMEDLG_CONNECTING");
DECLARE_LOCALIZED_STRING(s_Cancelling, "JOINGAMEDLG_CANCELLING");

namespace {

// The message box declares the shared label; a label has one declaration.
std::string CancelLabel()
{
    std::string text;
    StringTable::Find(text, "COMMON_CANCEL");
    return text;
}

} // namespace

// ------------------------------------------------------------- transport

NetworkJoinTransport::~NetworkJoinTransport() = default;

// Hands out the service's own lock, so an attempt that holds it also keeps out other code that
// takes the service's lock.
std::recursive_mutex& NetworkJoinTransport::GetLock()
{
    return m_Network.GetLock();
}

bool NetworkJoinTransport::CreateClientSocket()
{
    // An existing client socket is taken over as it is; a new one is made only when there is none,
    // so a second call does not open another.
    return m_Network.GetClientSocket() || m_Network.CreateClientSocket();
}

bool NetworkJoinTransport::HasClientSocket()
{
    return m_Network.GetClientSocket() != nullptr;
}

// The service takes a plain function and a user pointer, which cannot carry a std::function. The
// hook is therefore kept in m_Hook, and a lambda without captures finds it again through this. The
// transport object must outlive the registration, and it has room for one hook at a time.
int32_t NetworkJoinTransport::AddPacketHook(PacketHook hook)
{
    TransportSocket* socket = m_Network.GetClientSocket();
    if (!socket || !hook)
        return 0;
    // Stored before the handler is registered, so the first datagram already finds it.
    m_Hook = std::move(hook);
    return m_Network.AddUnrecognizedHandler(
        socket,
        [](TransportSocket*, uint32_t ip, uint16_t port, const void* bytes, size_t length, void* userData,
           int asking) {
            // Translates between the two conventions: an asking value of 1 becomes true, and the
            // hook's bool goes back as 1 or 0. An empty hook claims nothing.
            auto* self = static_cast<NetworkJoinTransport*>(userData);
            return self->m_Hook &&
                           self->m_Hook(static_cast<const uint8_t*>(bytes), length, ip, port, asking == 1)
                       ? 1
                       : 0;
        },
        this);
}

void NetworkJoinTransport::RemovePacketHook(int32_t id)
{
    // The handler is taken out before the hook it calls is emptied.
    m_Network.RemoveUnrecognizedHandler(id);
    m_Hook = nullptr;
}

bool NetworkJoinTransport::SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length)
{
    TransportSocket* socket = m_Network.GetClientSocket();
    return socket && socket->SendDatagram(ip, port, bytes, length);
}

int32_t NetworkJoinTransport::SendConnectRequest(const StringTriple& address,
                                                 const ConnectRequestPacket& request)
{
    return m_Network.Connect(address, request);
}

int32_t NetworkJoinTransport::GetConnectionStatus()
{
    // A connected state counts as success only while the service's status is 0. State 1 with
    // status 10 is answered as 3, a failure, and GetLastError then gives the 10. The other states
    // pass through unchanged.
    const int32_t state = m_Network.GetConnectionState();
    if (state == 1)
        return m_Network.GetStatus() == 0 ? 1 : 3;
    return state;
}

int32_t NetworkJoinTransport::GetLastError()
{
    return m_Network.GetStatus();
}

void NetworkJoinTransport::CancelConnect()
{
    // Leaves the closing of the socket to CloseClientSocket, which the NatJoin destructor calls
    // for an attempt that did not join.
    m_Network.DropClientConnection();
}

void NetworkJoinTransport::CloseClientSocket()
{
    m_Network.CloseClientSocket();
}

// ---------------------------------------------------------------- dialog

JoinConnectingDialog::JoinConnectingDialog()
    : m_Text(s_Connecting, kTitleFontHeight), m_CancelButton(CancelLabel())
{
    m_Text.SetParent(this);
    m_CancelButton.SetParent(this);
    // The size must be set before Layout, which places the children inside the dialog's current
    // rectangle.
    SetRect(Rect{0, 0, ComputeWidth(), ComputeHeight()});
    Layout();
}

int32_t JoinConnectingDialog::ComputeWidth() const
{
    // Measures the title in a separate block with no width limit, so it does not wrap and the
    // dialog's own text keeps its layout. The wider of title and button decides: 300 and 120 give
    // an inner width of 300, to which the frame is added.
    TextBlock unwrapped;
    unwrapped.SetFontHeight(kTitleFontHeight);
    unwrapped.SetText(m_Text.GetText());
    unwrapped.UpdateLayout(INT32_MAX);
    return GetThinBorderFrame().OuterWidth(
        std::max(unwrapped.GetWidth(), m_CancelButton.GetPreferredWidth()));
}

int32_t JoinConnectingDialog::ComputeHeight() const
{
    // Height depends on width, because the title wraps. It is measured at the width ComputeWidth
    // gives, not at the current rectangle, so the result holds before the dialog has been sized.
    const int32_t text = m_Text.GetPreferredHeight(GetThinBorderFrame().InnerWidth(ComputeWidth()));
    return GetThinBorderFrame().OuterHeight(text + GetPanelSeparation() +
                                            m_CancelButton.GetPreferredHeight());
}

bool JoinConnectingDialog::OnNotify(Panel* sender, const void* data)
{
    // The data of a notification is read as an int32_t code, after the sender is known to be the
    // button. A click is answered with true even when no handler runs, so it counts as handled.
    if (sender != &m_CancelButton || !data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    // Only once: cancelling disables the button.
    if (IsCancelEnabled() && m_pCancelHandler)
        m_pCancelHandler(m_pCancelUserData);
    return true;
}

void JoinConnectingDialog::Layout()
{
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, GetRect());
    const int32_t buttonWidth = m_CancelButton.GetPreferredWidth();
    const int32_t buttonHeight = m_CancelButton.GetPreferredHeight();
    // Works upward from the bottom: the button takes the last row, centred, and the title gets
    // what is left above the separation. With an inner height of 100 from 0, a button of 24 and a
    // separation of 6, the row starts at 76 and the title is 70 high.
    const int32_t rowTop = inner.y + inner.height - buttonHeight;
    m_CancelButton.SetRect(
        Rect{inner.x + (inner.width - buttonWidth) / 2, rowTop, buttonWidth, buttonHeight});
    // A rectangle too low for both would give a negative height, so the title shrinks to 0
    // instead.
    m_Text.SetRect(Rect{inner.x, inner.y, inner.width, std::max(0, rowTop - inner.y - GetPanelSeparation())});
    m_Text.UpdateLayout();
}

// ------------------------------------------------------------------ join

NatJoin::NatJoin(INatJoinApplication& application, INatJoinTransport& transport, const StringTriple& address,
                 const std::string& password, const NatJoinPeer* peer, bool showProgress, ClockFn clock)
    : m_Application(application), m_Transport(transport), m_Clock(std::move(clock)),
      m_bShowProgress(showProgress), m_Address(address), m_Password(password)
{
    if (m_bShowProgress) {
        // The sprite AUTOJOIN_BACKGROUND is drawn once the panels draw sprites (rendering).
        m_pProgressPanel = std::make_unique<Panel>();
        m_pProgressPanel->SetRect(m_Application.GetRootPanelRect());
        if (Panel* root = m_Application.GetRootPanel())
            m_pProgressPanel->SetParent(root);
    }
    m_pDialog.reset();
    m_pDialog = std::make_unique<JoinConnectingDialog>();
    // Both callbacks are set before Show, so the dialog is never on screen without them.
    m_pDialog->SetCancelHandler(&NatJoin::OnCancelClicked, this);
    m_pDialog->SetCallback(&NatJoin::OnDialogResult, this);
    m_pDialog->Show(CenterRectIn(Rect{0, 0, m_pDialog->ComputeWidth(), m_pDialog->ComputeHeight()},
                                 m_Application.GetRootPanelRect()),
                    true, nullptr, m_Application.GetDialogManager());
    // Show was given the centred rectangle, so the title and button are placed again to follow it.
    m_pDialog->Layout();

    // Filled once and kept: the first request, the one after a negotiation and the retries all
    // send this same packet.
    m_Application.FillConnectRequest(m_ConnectRequest, m_Password);
    // Held to the end of the constructor, so a thread that waits for this lock finds the attempt
    // with its first state already decided.
    std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
    if (!m_Transport.CreateClientSocket()) {
        LogPrint(1, "Network: Cannot connect to server, cound not create socket.\n");
        // Only noted here. The owner learns of it from its first Update, which calls
        // OnNetworkError and answers false.
        m_Error = NETERR_GENERIC;
        m_State = STATE_FAILED;
        return;
    }
    if (peer) {
        // Copied, so the caller's peer need not outlive the constructor.
        m_Peer = *peer;
        if (StartNegotiation()) {
            m_State = STATE_NEGOTIATING;
        } else {
            m_Error = NETERR_GENERIC;
            m_State = STATE_FAILED;
        }
        return;
    }
    // A request that cannot even go out fails at once, with its code.
    if (const int32_t code = m_Transport.SendConnectRequest(m_Address, m_ConnectRequest); code != 0) {
        m_Error = code;
        m_State = STATE_FAILED;
        return;
    }
    m_State = STATE_CONNECTING;
}

NatJoin::~NatJoin()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
        // The hook's lambda holds this, so it has to go before the members it uses are destroyed.
        // The lock keeps out network code that takes it while that happens.
        RemoveHook();
        // A joined game goes on using the socket. After a failure, a cancel or an attempt given up
        // halfway it is closed.
        if (m_State != STATE_JOINED)
            m_Transport.CloseClientSocket();
    }
    m_pDialog.reset();
    m_pProgressPanel.reset();
}

double NatJoin::Now() const
{
    if (m_Clock)
        return m_Clock();
    // The steady clock does not jump when the system time is changed, so the retry wait keeps its
    // length.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void NatJoin::RemoveHook()
{
    // An id of 0 means that no hook is installed, which lets the failure path, Cancel and the
    // destructor call this in turn without removing anything twice.
    if (m_PacketHook != 0)
        m_Transport.RemovePacketHook(m_PacketHook);
    m_PacketHook = 0;
}

bool NatJoin::StartNegotiation()
{
    if (!m_Transport.HasClientSocket()) {
        LogPrint(1, "Network: Nat negotiation failed, no socket created.\n");
        return false;
    }
    uint32_t serverIp = 0;
    uint16_t serverPort = 0;
    // No hook is installed yet at this point, so closing the socket is all there is to undo.
    if (!platform::ResolveServerAddress(m_Peer.m_Server, serverIp, serverPort)) {
        LogWarningLevel(1, "NatNeg init error: %d.\n", platform::kNatErrorNoService);
        m_NegotiationProgress = kProgressIdle;
        m_Transport.CloseClientSocket();
        return false;
    }
    // Built before the hook is added, since the hook hands its packets to this object.
    m_pNegotiation = std::make_unique<platform::InternetNatNegotiation>(serverIp, serverPort, m_Clock);
    m_PacketHook = m_Transport.AddPacketHook(
        [this](const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port, bool asking) {
            // Other datagrams are refused, which leaves them to whoever else handles unrecognized
            // packets.
            if (!platform::INatNegotiation::IsNatPacket(bytes, length))
                return false;
            // The asking pass only claims the packet. It is handled in the second call, so one
            // datagram is not processed twice.
            if (!asking && m_pNegotiation)
                m_pNegotiation->HandlePacket(bytes, length, ip, port);
            return true;
        });
    // A random cookie, never 0: only the datagrams that carry it are taken.
    m_Cookie = 0;
    // Zero is one value in 2^32, so a second draw is hardly ever needed. A failing random source
    // ends the loop at once, and a cookie that is still 0 becomes an error below.
    for (int32_t attempt = 0; attempt < 4 && m_Cookie == 0; ++attempt)
        if (!platform::ReadSystemRandom(&m_Cookie, sizeof(m_Cookie)))
            break;
    const auto send = [this](uint32_t ip, uint16_t port, const void* bytes, size_t length) {
        return m_Transport.SendDatagram(ip, port, bytes, length);
    };
    int32_t error = m_Cookie == 0 ? platform::kNatErrorNoService : 0;
    // Begin comes before the request for an introduction, so the cookie and callbacks are in place
    // when the answer arrives.
    if (error == 0)
        error = m_pNegotiation->Begin(
            static_cast<int32_t>(m_Cookie), send, [this](int32_t state) { OnProgress(state); },
            [this](int32_t result) { OnCompleted(result); });
    if (error == 0 && !m_pNegotiation->RequestIntroduction(m_Peer.m_ListingId, m_Cookie, send))
        error = platform::kNatErrorNoService;
    if (error != 0) {
        LogWarningLevel(1, "NatNeg init error: %d.\n", error);
        m_NegotiationProgress = kProgressIdle;
        // Undoes the steps in reverse: first the hook, then the socket it listened on.
        RemoveHook();
        m_Transport.CloseClientSocket();
        return false;
    }
    m_NegotiationProgress = 0;
    return true;
}

void NatJoin::OnProgress(int32_t state)
{
    // Kept for the getter and for the message of a failed negotiation; it does not move m_State.
    m_NegotiationProgress = state;
    if (state == platform::NAT_PROGRESS_ACKNOWLEDGED)
        LogPrint(2, "Network: NAT negotiation acknowledged by server.\n");
    else if (state == platform::NAT_PROGRESS_DIRECT)
        LogPrint(2, "Network: Direct NAT negotiation with server started.\n");
}

void NatJoin::OnCompleted(int32_t result)
{
    // Takes one result at most: success and failure both leave STATE_NEGOTIATING, so a later
    // report, or one after a cancel, changes nothing.
    if (m_State != STATE_NEGOTIATING)
        return;
    uint32_t ip = 0;
    uint16_t port = 0;
    // A result of 0 is not enough; without a remote address there is nothing to connect to and the
    // attempt fails.
    if (result != 0 || !m_pNegotiation || !m_pNegotiation->GetRemoteAddress(ip, port)) {
        LogWarningLevel(1, "NatNeg error: %d (progress %d).\n", result, m_NegotiationProgress);
        m_NegotiationProgress = kProgressIdle;
        m_Error = NETERR_NATERROR;
        m_State = STATE_FAILED;
        return;
    }
    LogPrint(2, "Network: Successful negotiation, an open channel has now been established.\n");
    LogPrint(2, "Network: Old host address: %s:%d.\n", m_Address.m_HostName.c_str(), m_Address.m_Port);
    // Replaces the address the caller gave, so this request, later retries and the application's
    // join all go to the negotiated one. The old address is logged first because it is lost here.
    m_Address.m_HostName = platform::MatchProtocol::IpText(ip);
    m_Address.m_Port = port;
    m_Transport.SendConnectRequest(m_Address, m_ConnectRequest);
    m_State = STATE_CONNECTING;
    LogPrint(2, "Network: Negotiatied host address: %s:%d.\n", m_Address.m_HostName.c_str(),
             m_Address.m_Port);
    m_NegotiationProgress = kProgressIdle;
}

bool NatJoin::RetryAllowed()
{
    const int32_t code = m_Transport.GetLastError();
    // Other codes are final. m_Retries goes up when a retry is sent, so with the limit of 2 the
    // counts 0 and 1 allow another try and 2 does not: three requests at most.
    const bool retryable =
        code == NETERR_HOSTNOTREADY || code == NETERR_NOCONNECTION || code == NETERR_TIMEDOUT;
    return retryable && m_Retries < m_RetryLimit;
}

void NatJoin::BeginRetryWait()
{
    m_State = STATE_RETRY_WAIT;
    m_RetryTimer = Now();
}

bool NatJoin::Update()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
        // Runs before the switch because Think can call OnCompleted, and the new state is then
        // acted on in the same Update.
        if (m_pNegotiation)
            m_pNegotiation->Think();
    }
    switch (m_State) {
    case STATE_NEGOTIATING:
        return true;
    case STATE_CONNECTING: {
        int32_t status = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
            status = m_Transport.GetConnectionStatus();
        }
        if (status == 1) {
            // Called after the lock has been released. The link is up, yet the join itself can
            // fail; the last error then decides between another try and failing with the generic
            // code.
            if (m_Application.JoinStrategyGame(m_Address, m_Password)) {
                m_State = STATE_JOINED;
            } else if (RetryAllowed()) {
                BeginRetryWait();
            } else {
                m_Error = NETERR_GENERIC;
                m_State = STATE_FAILED;
            }
        } else if (status == 2 || status == 3) {
            // One lock spans the retry test and the reading of the code, so the error stored is
            // the one that was judged.
            std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
            if (RetryAllowed()) {
                BeginRetryWait();
            } else {
                m_Error = m_Transport.GetLastError();
                m_State = STATE_FAILED;
            }
        }
        // Also answers true when the attempt has just joined or failed. The owner sees the end,
        // and the error is reported, on the following call.
        return true;
    }
    case STATE_RETRY_WAIT:
        // Strictly longer than the delay: a wait begun at 100.0 seconds still waits at 105.0 and
        // sends at 105.1.
        if (Now() - m_RetryTimer > m_RetryDelay) {
            std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
            LogPrint(2, "Network: Retrying the connection to %s:%d.\n", m_Address.m_HostName.c_str(),
                     m_Address.m_Port);
            m_Transport.SendConnectRequest(m_Address, m_ConnectRequest);
            ++m_Retries;
            m_State = STATE_CONNECTING;
        }
        return true;
    case STATE_JOINED:
    case STATE_CANCELLED:
        // These two ends show no error: the caller either has its game or gave up itself.
        return false;
    case STATE_FAILED:
        // Once, should the owner ask again before deleting the attempt.
        if (!m_bErrorReported)
            m_Application.OnNetworkError(m_Error);
        m_bErrorReported = true;
        return false;
    default:
        return true;
    }
}

void NatJoin::Cancel()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Transport.GetLock());
        RemoveHook();
        if (m_pNegotiation)
            m_pNegotiation->Cancel();
        m_Transport.CancelConnect();
    }
    // Written after the negotiation is cancelled, so it overrides any state or error a callback
    // may have set on the way. The next Update then answers false.
    m_Error = kNetStatusLocalClosed;
    m_State = STATE_CANCELLED;
    // The dialog stays up with its button disabled until the owner deletes the attempt, and may
    // already be gone if it closed by itself.
    if (m_pDialog) {
        m_pDialog->SetCancelEnabled(false);
        m_pDialog->GetText().SetText(s_Cancelling);
    }
}

void NatJoin::OnCancelClicked(void* userData)
{
    NatJoin* self = static_cast<NatJoin*>(userData);
    if (self->m_pDialog)
        self->Cancel();
}

void NatJoin::OnDialogResult(Dialog* dialog, int32_t result, void* userData)
{
    NatJoin* self = static_cast<NatJoin*>(userData);
    // The attempt runs on without its dialog, which is why other code tests m_pDialog before using
    // it.
    if (self->m_pDialog.get() == dialog)
        self->m_pDialog.reset();
}

void RegisterNatJoinLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
