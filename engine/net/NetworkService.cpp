/*
 * Runs a machine's game connection on a network thread and hands what arrives to the game when it
 * calls Pump. Clients send framed messages to the hosting machine, which checks the sender and
 * relays by its group table; the host is also its own client over loopback, so both roles take one
 * path. Transport callbacks queue client messages, datagrams and failures under m_Lock, a
 * recursive mutex, and Pump swaps the messages out and runs proxy handlers after releasing it.
 * Startup must come first; Shutdown joins the thread before tearing anything down.
 */
#include "engine/net/NetworkService.h"

#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/NetProxy.h"
#include "engine/net/NetResult.h"
#include "engine/net/TransportMessages.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// Shared by every service in the process, so proxy numbers keep rising across networks while node
// ids restart.
std::atomic<uint32_t> s_NextProxyNumber{0};

// The host's own loopback connection may take this long to be admitted.
constexpr double kHostStartSeconds = 15.0;

// ENet drops a peer that leaves its packets unacknowledged for its own time-out.
// That time-out is set this far beyond the connection time-out (and never below
// ENet's shortest), so the game's own check, with its status, ends a silent
// connection.
constexpr double kTransportTimeoutMarginSeconds = 2.0;
constexpr uint32_t kShortestTransportTimeoutMs = 5000;

// The network thread wakes at least this often for ENet's own timers (its
// resends and pings), which it does not tell.
constexpr int kLongestWaitMs = 250;
// While the host connects to itself, ENet's handshake timers are looked at this often.
constexpr int kHostStartPollMs = 10;

// Adds 1 to the event's counter, which makes a poll on it return. Signals that come before the
// next drain merge into one wake. A negative descriptor, left by a failed eventfd, is skipped.
void SignalEvent(int fd)
{
    if (fd < 0)
        return;
    const uint64_t one = 1;
    // A full counter already wakes the reader: nothing is lost when this fails.
    [[maybe_unused]] ssize_t written = write(fd, &one, sizeof(one));
}

// One read returns the whole count and sets it back to 0, however many signals came. The
// descriptors are non-blocking, so draining an event nobody signalled returns at once instead of
// hanging a caller that may hold m_Lock.
void DrainEvent(int fd)
{
    if (fd < 0)
        return;
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(fd, &count, sizeof(count));
}

using LockGuard = std::lock_guard<std::recursive_mutex>;

// Loads before testing the stream, so on false the message may be half filled and callers leave it
// unused.
template <typename T> bool ReadBody(BitStream& stream, T& message)
{
    message.Load(stream);
    return !stream.HasFailed();
}

// Reads a framed message's header: the frame word, then the type id of the
// message (-1 when missing).
int32_t ReadFrameTypeID(BitStream& stream)
{
    // Read just to move past it: callers have already matched the packet kind before they get
    // here.
    int32_t word = 0;
    int32_t typeID = -1;
    stream.ReadInt(nullptr, word, -1);
    stream.ReadInt(nullptr, typeID, -1);
    return typeID;
}

} // namespace

// Returns the count before the increment, so the first call in the process gives 0 and the next 1.
// The atomic add keeps two threads from getting the same number without a lock.
uint32_t NextProxyNumber()
{
    return s_NextProxyNumber.fetch_add(1);
}

NetworkService::NetworkService()
{
    m_WakeThreadFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_TrafficFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Losing a descriptor is not fatal. Without the first, ThreadMain polls for at most 10 ms at a
    // time; without the second, WaitForTraffic naps instead of polling.
    if (m_WakeThreadFd < 0 || m_TrafficFd < 0)
        LogWarning("NetworkService: no event descriptors, the network thread polls instead.\n");
}

NetworkService::~NetworkService()
{
    // The thread must be joined before its wake descriptor is closed, or it could poll a
    // descriptor that is gone or reused. After an earlier Shutdown this call does nothing.
    Shutdown();
    if (m_WakeThreadFd >= 0)
        close(m_WakeThreadFd);
    if (m_TrafficFd >= 0)
        close(m_TrafficFd);
}

double NetworkService::Clock()
{
    return TransportClockSeconds();
}

// A connection time-out of 10 s gives (10 + 2) * 1000 = 12000 ms; one of 2 s gives 4000, which is
// raised to 5000.
uint32_t NetworkService::TransportTimeoutMs() const
{
    double milliseconds =
        (static_cast<double>(m_ConnectionTimeout) + kTransportTimeoutMarginSeconds) * 1000.0;
    // Written as a negation so that NaN, which fails this comparison, also gets the shortest
    // time-out.
    if (!(milliseconds > kShortestTransportTimeoutMs))
        return kShortestTransportTimeoutMs;
    // Checked before the cast, because converting a double beyond the range of uint32_t is
    // undefined.
    if (milliseconds >= static_cast<double>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(milliseconds);
}

// ---- Start-up, shutdown, thread ----

bool NetworkService::Startup(float heartbeatPeriod, float connectionTimeout, int32_t maxPacketSize)
{
    // After a Shutdown the flag is clear and the thread joined, so a service can be started again.
    if (m_bStarted || m_Thread.joinable()) {
        LogWarningLevel(2, "Network: Startup() called twice.\n");
        return false;
    }
    {
        // The thread reads these settings from its first pass and returns at once if m_bRunning is
        // false, so they are set before it is created.
        LockGuard lock(m_Lock);
        m_HeartbeatPeriod = heartbeatPeriod;
        m_ConnectionTimeout = connectionTimeout;
        m_MaxPacketSize = std::max(maxPacketSize, NetConnection::kMinPacketSize);
        m_bRunning = true;
    }
    try {
        m_Thread = std::thread(&NetworkService::ThreadMain, this);
    } catch (...) {
        // std::thread throws when no thread can be made. Clearing the flag keeps the public calls
        // refusing, and m_bStarted is still false, so Startup can be tried again.
        LockGuard lock(m_Lock);
        m_bRunning = false;
        LogWarning("Network: Cannot create the network thread.\n");
        return false;
    }
    m_bStarted = true;
    return true;
}

// Each pass updates under m_Lock, collects what to wait on, and then polls with the lock released,
// so the game can call in while the thread sleeps. A readable socket, WakeThread or the time-out
// starts the next pass; clearing m_bRunning ends the loop at its next check.
void NetworkService::ThreadMain()
{
    std::vector<pollfd> waits;
    for (;;) {
        int timeoutMs = kLongestWaitMs;
        waits.clear();
        {
            LockGuard lock(m_Lock);
            if (!m_bRunning)
                return;
            const bool changed = UpdateLocked();
            // The event is raised for work still unpumped as well as for changes in this pass, so
            // it may be signalled many times before Pump runs.
            if (changed || HasPumpWork())
                SignalEvent(m_TrafficFd);
            // The handles are copied out while the lock keeps both sockets alive. If a socket is
            // closed or created during the poll, WakeThread makes the loop come round and rebuild
            // the list.
            for (TransportSocket* socket : {m_pHostSocket.get(), m_pClientSocket.get()})
                if (socket && socket->GetPollHandle() >= 0)
                    waits.push_back(pollfd{socket->GetPollHandle(), POLLIN, 0});
            timeoutMs = WaitMilliseconds();
        }
        if (m_WakeThreadFd >= 0)
            waits.push_back(pollfd{m_WakeThreadFd, POLLIN, 0});
        else
            timeoutMs = std::min(timeoutMs, 10);
        poll(waits.data(), waits.size(), timeoutMs);
        // Drained after the wait and before the next update: a signal that lands in between is
        // swallowed, but the change it announced is seen by the UpdateLocked that follows.
        DrainEvent(m_WakeThreadFd);
    }
}

// With nothing due sooner the result is 250 + 1 = 251 ms; a connection due in 0.0123 s gives 12.3,
// rounded up to 13, plus 1 = 14. Rounding down would wake the thread early and make it spin until
// the moment came.
int NetworkService::WaitMilliseconds() const
{
    double seconds = kLongestWaitMs / 1000.0;
    if (m_pClientConnection)
        seconds = std::min(seconds, m_pClientConnection->SecondsUntilDue());
    for (const ClientContext& context : m_ClientContexts)
        seconds = std::min(seconds, context.m_pConnection->SecondsUntilDue());
    // A millisecond past the moment: the checks act once it has passed.
    return static_cast<int>(std::ceil(seconds * 1000.0)) + 1;
}

// Called after a socket or connection is made or closed, because the sleeping thread holds a poll
// list and a time-out worked out before the change.
void NetworkService::WakeThread()
{
    SignalEvent(m_WakeThreadFd);
}

// The caller holds m_Lock. The drop counters count as work because DeliverDatagrams reports and
// clears them, and a stored failure because Pump has a callback to make for it.
bool NetworkService::HasPumpWork() const
{
    return !m_ReceivedIndex.empty() || !m_HostDatagrams.m_Entries.empty() ||
           !m_ClientDatagrams.m_Entries.empty() || m_HostDatagrams.m_Dropped > 0 ||
           m_ClientDatagrams.m_Dropped > 0 || !m_PendingDrop.empty() || m_FirstFailure != 0;
}

bool NetworkService::WaitForTraffic(double seconds)
{
    // The negated test also turns away NaN.
    if (!m_bStarted || !(seconds > 0.0))
        return false;
    {
        LockGuard lock(m_Lock);
        if (!m_bRunning)
            return false;
        // Cleared before looking: news queued after the look signals again.
        DrainEvent(m_TrafficFd);
        // Work queued earlier is reported without a wait, since the drain above has just erased
        // its signal.
        if (HasPumpWork())
            return true;
    }
    // Capped at an hour, 3,600,000 ms, so the conversion to int cannot overflow. Rounding up turns
    // 0.0004 s into 1 ms rather than a poll that does not wait.
    const int timeoutMs = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000.0));
    // Without an event there is nothing to wake on, so this naps for at most 10 ms and returns
    // false even if news came meanwhile.
    if (m_TrafficFd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 10)));
        return false;
    }
    pollfd wait{m_TrafficFd, POLLIN, 0};
    // A time-out gives 0 and an error -1; both come out as false.
    return poll(&wait, 1, timeoutMs) > 0;
}

// Stops in three steps: clear m_bRunning and wake the thread under the lock, join it with the lock
// released, then tear down. Joining while holding m_Lock would deadlock, since the thread needs
// the lock to see the flag. Returns false when there was nothing to stop.
bool NetworkService::Shutdown()
{
    if (!m_bStarted)
        return false;
    m_bStarted = false;
    {
        LockGuard lock(m_Lock);
        m_bRunning = false;
        WakeThread();
    }
    if (m_Thread.joinable())
        m_Thread.join();
    LockGuard lock(m_Lock);
    DestroyNetworkObject();
    return true;
}

// Empties the service so that it can be started again. What is still listed is warned about, then
// dropped: proxies are held as plain pointers and are just forgotten, while client records are
// owned by their entries and destroyed with them.
void NetworkService::DestroyNetworkObject()
{
    if (!m_Proxies.empty())
        LogWarningLevel(2, "Network: Proxies not cleaned up before dtor.\n");
    if (!m_ClientRecords.empty())
        LogWarningLevel(2, "Network: ClientContexts not cleaned up before dtor.\n");
    if (!m_Groups.empty())
        LogWarningLevel(2, "Network: Groups not cleaned up before dtor.\n");
    m_Proxies.clear();
    m_PendingDrop.clear();
    m_ClientRecords.clear();
    m_Groups.clear();
    // The connections go first, so the sockets' closing reports find nothing.
    m_pClientConnection.reset();
    m_ClientContexts.clear();
    m_pClientSocket.reset();
    m_pHostSocket.reset();
    m_UnrecognizedHandlers.clear();
    m_SocketClosedHandlers.clear();
    m_HostDatagrams = {};
    m_ClientDatagrams = {};
    m_Received.clear();
    m_ReceivedIndex.clear();
    m_bSelfConnecting = false;
    m_bAcceptWithoutPublicAddress = true;
    m_PublicAddress = 0;
    m_bHosting = false;
    m_LastNodeID = 0;
    m_NodeIDsInUse.clear();
    // Handler ids start over, so an id kept from before a restart may name another handler
    // afterwards.
    m_NextHandlerID = 1;
    m_Status = 0;
    m_FirstFailure = 0;
    ResetMachineBlock();
}

// Forgets who this machine is in the network. Node id 0 means not yet admitted, which
// GetConnectionState reports as still connecting.
void NetworkService::ResetMachineBlock()
{
    m_HostAddress = NetAddress::Invalid();
    m_NodeID = 0;
    m_MaxClients = 0;
    m_RequestTemplate = ConnectRequestPacket();
}

// Steps on from the last id until it finds one that is neither 0 nor taken: from 0 with an empty
// list it gives 1, then 2. 0 is skipped because HostSend takes it to mean all machines. Ids of
// machines that left stay in the list, so they are not given out again until it is cleared.
uint32_t NetworkService::TakeNodeID()
{
    while (m_LastNodeID == 0 ||
           std::find(m_NodeIDsInUse.begin(), m_NodeIDsInUse.end(), m_LastNodeID) != m_NodeIDsInUse.end())
        ++m_LastNodeID;
    m_NodeIDsInUse.push_back(m_LastNodeID);
    return m_LastNodeID;
}

// ---- Update and pump ----

void NetworkService::Update()
{
    // The same pass the network thread makes, run at once by the caller. Messages that it receives
    // still wait for Pump.
    LockGuard lock(m_Lock);
    if (m_bRunning)
        UpdateLocked();
}

// A connection whose transport was forgotten stays listed until UpdateLocked erases it, so a null
// argument is turned away first rather than matched with it. The result points into
// m_ClientContexts and goes stale when that changes.
NetworkService::ClientContext* NetworkService::FindContext(const ITransportConnection* transport)
{
    if (!transport)
        return nullptr;
    for (ClientContext& context : m_ClientContexts)
        if (context.m_pConnection->GetTransport() == transport)
            return &context;
    return nullptr;
}

// The host's own loopback connection is listed too, under the host's node id. Null means that no
// such machine is connected.
NetworkService::ClientContext* NetworkService::FindContextByNode(uint32_t node)
{
    for (ClientContext& context : m_ClientContexts)
        if (context.m_NodeID == node)
            return &context;
    return nullptr;
}

// One pass with m_Lock held: let the sockets work, push out the connections' queues, close those
// that went silent, erase the ended ones, then flush the sockets. The transport callbacks just
// call ForgetTransport and leave the erasing to this method, so a callback cannot destroy a
// connection that its caller is still using.
bool NetworkService::UpdateLocked()
{
    int changed = 0;
    if (m_pHostSocket)
        changed += m_pHostSocket->Think();
    if (m_pClientSocket)
        changed += m_pClientSocket->Think();

    // Gathered first and closed after both checks, so nothing that closing sets off can disturb
    // the list being walked.
    std::vector<TransportConnection*> timedOut;
    if (m_pClientConnection) {
        m_pClientConnection->Flush();
        if (m_pClientConnection->IsTimedOut() && m_pClientConnection->GetTransport()) {
            LogPrint(1, "Network(%f): No response from host %s.\n", Clock(),
                     FormatConnectionAddress(m_pClientConnection->GetTransport()).c_str());
            timedOut.push_back(static_cast<TransportConnection*>(m_pClientConnection->GetTransport()));
        }
    }
    for (ClientContext& context : m_ClientContexts) {
        context.m_pConnection->Flush();
        if (context.m_pConnection->IsTimedOut() && context.m_pConnection->GetTransport()) {
            LogPrint(1, "Network(%f): No response from client %s.\n", Clock(),
                     FormatConnectionAddress(context.m_pConnection->GetTransport()).c_str());
            timedOut.push_back(static_cast<TransportConnection*>(context.m_pConnection->GetTransport()));
        }
    }
    for (TransportConnection* connection : timedOut)
        connection->GetSocket()->CloseConnection(*connection, true);

    if (m_pClientConnection && !m_pClientConnection->GetTransport())
        m_pClientConnection.reset();
    m_ClientContexts.erase(
        std::remove_if(m_ClientContexts.begin(), m_ClientContexts.end(),
                       [](const ClientContext& c) { return !c.m_pConnection->GetTransport(); }),
        m_ClientContexts.end());
    // What the connections queued goes out now: the thread may wait long.
    if (m_pHostSocket)
        m_pHostSocket->Flush();
    if (m_pClientSocket)
        m_pClientSocket->Flush();
    // Time-outs count as a change, so the thread signals whoever waits in WaitForTraffic.
    return changed > 0 || !timedOut.empty();
}

// Second half of the datagram path: OnUnrecognized asked the handlers with a last argument of 1,
// and here they get the stored bytes with 0. Every handler of the socket is called, not just the
// one that claimed the datagram. With the socket gone, the waiting datagrams are discarded.
void NetworkService::DeliverDatagrams(TransportSocket* socket, PendingDatagrams& pending)
{
    if (socket) {
        for (const Datagram& datagram : pending.m_Entries) {
            // Added in 64 bits, because the sum of two 32-bit values could wrap and pass the test.
            if (static_cast<uint64_t>(datagram.m_Offset) + datagram.m_Length > pending.m_Buffer.size()) {
                LogWarningLevel(2, "Network: Message doesn't fit in unrecognized message buffer.\n");
                continue;
            }
            // A copy: a handler may add or remove handlers.
            std::vector<HandlerEntry> handlers = m_UnrecognizedHandlers;
            for (const HandlerEntry& handler : handlers)
                if (handler.m_pSocket == socket)
                    handler.m_Unrecognized(socket, datagram.m_IP, datagram.m_Port,
                                           pending.m_Buffer.data() + datagram.m_Offset, datagram.m_Length,
                                           handler.m_pUserData, 0);
        }
    }
    // One warning for the whole batch, so a flood of datagrams does not flood the log.
    if (pending.m_Dropped > 0)
        LogWarningLevel(2, "Network: %u unrecognized datagrams dropped, too many waiting.\n",
                        pending.m_Dropped);
    pending.m_Buffer.clear();
    pending.m_Entries.clear();
    pending.m_Dropped = 0;
}

// The messages lie end to end in buffer, and index says where each starts: 100 bytes followed by
// 40 give (0, 100) and (100, 40). Callers pass vectors swapped out of the members, so new arrivals
// can be queued while these are handled.
void NetworkService::ProcessReceived(std::vector<uint8_t>& buffer, std::vector<MessageSpan>& index)
{
    for (const MessageSpan& span : index) {
        if (static_cast<uint64_t>(span.m_Offset) + span.m_Length > buffer.size()) {
            LogWarningLevel(2, "Network: Message doesn't fit in message buffer%s.\n", "");
            continue;
        }
        ClientOnReceive(buffer.data() + span.m_Offset, span.m_Length);
    }
    buffer.clear();
    index.clear();
}

// Hands queued work to the game on the calling thread. Datagrams go out under m_Lock; messages,
// proxy notices and the failure callback come after it is released, so slow game code there does
// not hold up the network thread. Returns whether work was waiting.
bool NetworkService::Pump()
{
    if (!m_bStarted)
        return false;
    std::vector<uint8_t> messages;
    std::vector<MessageSpan> index;
    int32_t failure = 0;
    bool work = false;
    {
        LockGuard lock(m_Lock);
        if (!m_bRunning)
            return false;
        UpdateLocked();
        // Asked before delivery, which empties the queues it looks at.
        work = HasPumpWork();
        DeliverDatagrams(m_pHostSocket.get(), m_HostDatagrams);
        DeliverDatagrams(m_pClientSocket.get(), m_ClientDatagrams);
        // Taken and cleared together, so a failure is reported once. One that arises while the
        // messages below are handled, such as a refused connect reply, waits for a later Pump.
        failure = m_FirstFailure;
        m_FirstFailure = 0;
        messages.swap(m_Received);
        index.swap(m_ReceivedIndex);
    }
    // What arrived before a connection closed is delivered before its proxies
    // hear that it closed.
    ProcessReceived(messages, index);
    DropPendingProxies();
    if (failure != 0 && m_FailureCallback)
        m_FailureCallback(failure);
    return work;
}

// Tells proxies that their connection closed. OnClosed can do no more than list them, as it may
// run on the network thread. The walk goes from the newest proxy to the oldest over a copy, and
// HasProxy is asked each time because one proxy's callbacks may have stopped another.
void NetworkService::DropPendingProxies()
{
    std::vector<NetProxy*> drop;
    {
        LockGuard lock(m_Lock);
        drop.swap(m_PendingDrop);
    }
    if (drop.empty())
        return;
    std::vector<NetProxy*> proxies = m_Proxies;
    for (size_t i = proxies.size(); i-- > 0;) {
        NetProxy* proxy = proxies[i];
        if (!HasProxy(proxy) || std::find(drop.begin(), drop.end(), proxy) == drop.end())
            continue;
        {
            LockGuard lock(m_Lock);
            // A hosting machine takes the proxy out of the group table in the same locked step as
            // its removal.
            if (m_bHosting)
                DoDisconnect(proxy->m_OwnAddress);
            RemoveProxy(proxy);
        }
        // Called after the removal and outside the lock above, so the game's callback finds the
        // proxy already gone from the service.
        DropContacts(*proxy);
    }
}

// ---- Transport callbacks ----

void NetworkService::OnConnectAttempt(TransportSocket& socket, TransportConnection& connection,
                                      const void* initial, size_t length)
{
    // Only the host socket admits machines; an attempt on another socket is left unanswered here.
    if (&socket != m_pHostSocket.get())
        return;
    HostAdmission admission;
    admission.requestTemplate = &m_RequestTemplate;
    admission.clientCount = static_cast<int32_t>(m_ClientContexts.size());
    admission.maxClients = m_MaxClients;
    admission.hostNodeID = m_NodeID;
    admission.hostAddress = m_HostAddress;
    admission.selfConnecting = m_bSelfConnecting;
    admission.acceptWithoutPublicAddress = m_bAcceptWithoutPublicAddress;
    admission.publicAddressKnown = m_PublicAddress != 0;
    int32_t code = DecideConnectRequest(initial, length, admission);

    ConnectReplyPacket reply;
    uint8_t bytes[kConnectReplySize];
    // A refusal travels with the rejection itself, carrying node id 0 and an invalid host address.
    // The other end turns it into a status in OnConnected.
    if (code != NET_OK) {
        reply.resultCode = code;
        reply.nodeID = 0;
        reply.hostAddress = NetAddress::Invalid();
        reply.Write(bytes);
        socket.Reject(connection, bytes, sizeof(bytes));
        return;
    }
    connection.SetUserData(this);
    if (socket.Accept(connection) != 1)
        return;
    ClientContext context;
    context.m_pConnection = std::make_unique<NetConnection>(&connection, !m_bSelfConnecting, m_MaxPacketSize,
                                                            m_HeartbeatPeriod, m_ConnectionTimeout);
    // The loopback connection belongs to the host machine, which took its id in HostMachine. That
    // was 1, so the first outside machine gets 2.
    context.m_NodeID = m_bSelfConnecting ? m_NodeID : TakeNodeID();
    reply.resultCode = NET_OK;
    reply.nodeID = context.m_NodeID;
    reply.hostAddress = m_HostAddress;
    reply.Write(bytes);
    // ClientOnReceive at the other end learns its node id from this reply. Without that id the
    // client stays in the connecting state.
    context.m_pConnection->Send(bytes, sizeof(bytes));
    m_ClientContexts.push_back(std::move(context));
}

// Ignores reports about a connection that is no longer the current one. On failure the transport
// is just forgotten; UpdateLocked removes the connection object afterwards.
void NetworkService::OnConnected(TransportConnection& connection, TransportConnectResult result,
                                 const void* rejection, size_t length)
{
    if (!m_pClientConnection || m_pClientConnection->GetTransport() != &connection)
        return;
    m_Status = StatusFromConnectResult(result, rejection, length, m_bSelfConnecting);
    if (result != TransportConnectResult::Success)
        m_pClientConnection->ForgetTransport();
}

// Splits by role. Messages on the client connection are queued for Pump, while those on a host
// connection are routed at once, together with the node id of the connection they came over. A
// packet for which OnPacket returns false yields no message and ends here.
void NetworkService::OnReceived(TransportConnection& connection, const void* bytes, size_t length)
{
    const uint8_t* message = nullptr;
    uint32_t messageLength = 0;
    if (m_pClientConnection && m_pClientConnection->GetTransport() == &connection) {
        if (!m_pClientConnection->OnPacket(bytes, static_cast<uint32_t>(length), message, messageLength))
            return;
        LogPrint(4, "Network: Client received %d bytes.\n", static_cast<int>(length));
        MessageSpan span;
        // Taken before the insert below, which moves the end of the buffer.
        span.m_Offset = static_cast<uint32_t>(m_Received.size());
        span.m_Length = messageLength;
        m_Received.insert(m_Received.end(), message, message + messageLength);
        m_ReceivedIndex.push_back(span);
        return;
    }
    LogPrint(4, "Network: Host received %d bytes.\n", static_cast<int>(length));
    ClientContext* context = FindContext(&connection);
    if (!context)
        return;
    if (!context->m_pConnection->OnPacket(bytes, static_cast<uint32_t>(length), message, messageLength))
        return;
    HostOnReceive(context->m_NodeID, message, messageLength);
}

// Handles a lost connection by role: the client side lists its proxies for DropPendingProxies and
// records a failure, and the host side lets HostLostMachine tell the other machines.
void NetworkService::OnClosed(TransportConnection& connection, TransportCloseReason reason)
{
    std::string address = FormatConnectionAddress(&connection);
    if (m_pClientConnection && m_pClientConnection->GetTransport() == &connection) {
        // The proxies hear of it at the next Pump, on the main thread.
        for (NetProxy* proxy : m_Proxies)
            if (std::find(m_PendingDrop.begin(), m_PendingDrop.end(), proxy) == m_PendingDrop.end())
                m_PendingDrop.push_back(proxy);
        // UpdateLocked closes a silent connection itself, so the time-out test is passed along
        // with the reason to tell that case apart.
        m_Status = StatusFromCloseReason(reason, m_pClientConnection->IsTimedOut());
        m_pClientConnection->ForgetTransport();
        // The first failure is kept until Pump takes it, so one that follows from it does not hide
        // the cause.
        if (m_FirstFailure == 0)
            m_FirstFailure = m_Status;
        LogPrint(1, "Network(%f): Client socket, connection %s closed, reason %d.\n", Clock(),
                 address.c_str(), static_cast<int>(reason));
        return;
    }
    LogPrint(1, "Network(%f): Host socket, connection %s closed, reason %d.\n", Clock(), address.c_str(),
             static_cast<int>(reason));
    ClientContext* context = FindContext(&connection);
    if (context)
        HostLostMachine(*context);
}

void NetworkService::OnPing(TransportConnection& connection)
{
    if (m_pClientConnection && m_pClientConnection->GetTransport() == &connection) {
        m_pClientConnection->OnHeartbeatAnswer();
        return;
    }
    if (ClientContext* context = FindContext(&connection))
        context->m_pConnection->OnHeartbeatAnswer();
}

// First half of the datagram path: the handlers of the socket are asked in turn, with a last
// argument of 1, whether the datagram is theirs, and the first to answer 1 claims it. Its bytes
// are copied, because delivery waits for Pump. False means that nobody wanted it.
bool NetworkService::OnUnrecognized(TransportSocket& socket, uint32_t ip, uint16_t port, const void* bytes,
                                    size_t length)
{
    PendingDatagrams* pending = &socket == m_pHostSocket.get()     ? &m_HostDatagrams
                                : &socket == m_pClientSocket.get() ? &m_ClientDatagrams
                                                                   : nullptr;
    // Offsets and lengths are stored in 32 bits, so a longer datagram could not be described.
    if (!pending || length > UINT32_MAX)
        return false;
    // The list itself is walked here, not a copy as in delivery, so a handler must not add or
    // remove handlers while it is being asked.
    for (const HandlerEntry& handler : m_UnrecognizedHandlers) {
        if (handler.m_pSocket != &socket)
            continue;
        if (handler.m_Unrecognized(&socket, ip, port, bytes, length, handler.m_pUserData, 1) != 1)
            continue;
        // Claimed either way: a datagram over the bounds is dropped, not
        // handed to the game's connections.
        if (pending->m_Entries.size() >= kMaxPendingDatagrams ||
            pending->m_Buffer.size() + length > kMaxPendingBytes) {
            ++pending->m_Dropped;
            return true;
        }
        Datagram datagram;
        datagram.m_IP = ip;
        datagram.m_Port = port;
        datagram.m_Offset = static_cast<uint32_t>(pending->m_Buffer.size());
        datagram.m_Length = static_cast<uint32_t>(length);
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        pending->m_Buffer.insert(pending->m_Buffer.end(), begin, begin + length);
        pending->m_Entries.push_back(datagram);
        return true;
    }
    return false;
}

// ---- Sockets and connections ----

TransportSocket* NetworkService::CreateClientSocket()
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return nullptr;
    return CreateClientSocketLocked();
}

// The caller holds m_Lock. A second socket is refused rather than put in place of the first, which
// may have handlers and a connection.
TransportSocket* NetworkService::CreateClientSocketLocked()
{
    if (m_pClientSocket) {
        LogWarningLevel(2, "Network: Client socket already initialized.\n");
        return nullptr;
    }
    m_pClientSocket = TransportSocket::Create("", this, 4);
    if (!m_pClientSocket) {
        LogWarningLevel(2, "Network: Failed to create socket for client.\n");
        m_Status = NETERR_GENERIC;
        return nullptr;
    }
    m_pClientSocket->SetPeerTimeout(TransportTimeoutMs());
    // Clears what an earlier network left. While hosting, the block already holds the host's id
    // and address, which HostMachine set before coming here, so it is kept.
    if (!m_bHosting)
        ResetMachineBlock();
    m_pClientSocket->SetUserData(this);
    m_Status = 0;
    m_FirstFailure = 0;
    // The thread's current poll list was built without this socket.
    WakeThread();
    return m_pClientSocket.get();
}

// Takes the member itself, since it compares it with m_pHostSocket and leaves it null. Closed
// handlers run first, while the socket still exists, and then lose their entries along with its
// datagram handlers.
void NetworkService::CloseSocket(std::unique_ptr<TransportSocket>& socket)
{
    if (!socket)
        return;
    TransportSocket* raw = socket.get();
    if (socket == m_pHostSocket) {
        m_PublicAddress = 0;
        m_bAcceptWithoutPublicAddress = true;
        // Datagrams not yet delivered go with their socket.
        m_HostDatagrams = {};
    } else {
        m_ClientDatagrams = {};
    }
    // A copy, as a closed handler may remove itself or others.
    std::vector<HandlerEntry> closed = m_SocketClosedHandlers;
    for (const HandlerEntry& handler : closed)
        if (handler.m_pSocket == raw)
            handler.m_Closed(raw, handler.m_pUserData);
    auto names = [raw](const HandlerEntry& h) { return h.m_pSocket == raw; };
    // Entries are matched by the socket's address in memory, which a later socket might be given
    // again, so none may stay behind.
    m_UnrecognizedHandlers.erase(
        std::remove_if(m_UnrecognizedHandlers.begin(), m_UnrecognizedHandlers.end(), names),
        m_UnrecognizedHandlers.end());
    m_SocketClosedHandlers.erase(
        std::remove_if(m_SocketClosedHandlers.begin(), m_SocketClosedHandlers.end(), names),
        m_SocketClosedHandlers.end());
    // The member is emptied before the socket is destroyed, so reports made during the closing no
    // longer match it.
    std::unique_ptr<TransportSocket> closing = std::move(socket);
    closing.reset();
    WakeThread();
}

int32_t NetworkService::CloseClientSocket()
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return 0;
    CloseSocket(m_pClientSocket);
    // Cleared after the close, so a status set by the closing is not left behind. The result is 0
    // either way.
    m_Status = 0;
    return m_Status;
}

int32_t NetworkService::Connect(const StringTriple& host, const ConnectRequestPacket& request)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return NETERR_GENERIC;
    // Name and port become one address, so "localhost" and 5000 give "localhost:5000".
    return ConnectLocked(host.m_HostName + ":" + std::to_string(host.m_Port), request);
}

// 0 means that the attempt has begun, not that it succeeded: GetConnectionState and GetStatus
// follow it from there. Needs a client socket and no current connection, and leaves m_Status alone
// when either condition fails.
int32_t NetworkService::ConnectLocked(const std::string& address, const ConnectRequestPacket& request)
{
    if (!m_pClientSocket) {
        LogWarningLevel(2, "Network: Failed to connect client socket, socket not created.\n");
        return NETERR_GENERIC;
    }
    if (m_pClientConnection) {
        LogWarningLevel(2, "Network: Client connection already exists.\n");
        return NETERR_GENERIC;
    }
    m_Status = 0;
    uint8_t bytes[kConnectRequestSize];
    request.Write(bytes);
    TransportConnection* connection =
        m_pClientSocket->Connect(address.c_str(), bytes, sizeof(bytes), kConnectTimeoutMs);
    if (!connection) {
        LogWarningLevel(2, "Network: Failed to initiate connection.\n");
        m_Status = NETERR_GENERIC;
        return m_Status;
    }
    m_pClientConnection = std::make_unique<NetConnection>(connection, !m_bSelfConnecting, m_MaxPacketSize,
                                                          m_HeartbeatPeriod, m_ConnectionTimeout);
    connection->SetUserData(this);
    m_Status = 0;
    // The thread may be asleep for up to 251 ms with a time-out that takes no account of this
    // connection.
    WakeThread();
    return m_Status;
}

// Reports 0 while connecting, 1 when connected, 2 while closing and 3 when closed or without a
// connection.
int32_t NetworkService::GetConnectionState()
{
    LockGuard lock(m_Lock);
    if (!m_bRunning || !m_pClientConnection || !m_pClientConnection->GetTransport())
        return 3;
    switch (m_pClientConnection->GetTransport()->GetState()) {
    case TransportState::Connecting:
        return 0;
    case TransportState::Connected:
        // The transport connects before the host's reply has been handled. Until then the node id
        // is 0 and the machine still counts as connecting, as it has no address to send from.
        return m_NodeID != 0 ? 1 : 0;
    case TransportState::Closing:
        return 2;
    case TransportState::Closed:
        break;
    }
    return 3;
}

// A stopped service reports an error rather than its last status.
int32_t NetworkService::GetStatus()
{
    LockGuard lock(m_Lock);
    return m_bRunning ? m_Status : NETERR_GENERIC;
}

int32_t NetworkService::DropClientConnection()
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return NETERR_GENERIC;
    if (m_pClientConnection && m_pClientConnection->GetTransport()) {
        auto* transport = static_cast<TransportConnection*>(m_pClientConnection->GetTransport());
        transport->GetSocket()->CloseConnection(*transport, true);
    }
    // Set after the close, so it replaces whatever status the closing itself recorded. It is set
    // even when there was no connection to drop.
    m_Status = kNetStatusLocalClosed;
    WakeThread();
    return m_Status;
}

// The lock covers reading the pointer, not using it later: the result is good until the socket is
// closed.
TransportSocket* NetworkService::GetHostSocket()
{
    LockGuard lock(m_Lock);
    return m_bRunning ? m_pHostSocket.get() : nullptr;
}

TransportSocket* NetworkService::GetClientSocket()
{
    LockGuard lock(m_Lock);
    return m_bRunning ? m_pClientSocket.get() : nullptr;
}

// ip is in network byte order, as it goes into s_addr unchanged. A value other than 0 makes
// publicAddressKnown true for later connection attempts.
void NetworkService::SetPublicAddress(uint32_t ip)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return;
    m_PublicAddress = ip;
    in_addr address{};
    address.s_addr = ip;
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &address, text, sizeof(text));
    LogPrint(4, "Network: Host public IP: %s.\n", text);
}

// Adds a handler with the next id; 0 when the network is down or the socket or
// function is missing.
int32_t NetworkService::AddHandler(std::vector<HandlerEntry>& handlers, HandlerEntry entry, bool hasFn,
                                   const char* setter)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return 0;
    if (!entry.m_pSocket || !hasFn) {
        LogDebug("Network: %s() failed, socket not specified.\n", setter);
        return 0;
    }
    // Both kinds of handler draw on one counter that starts at 1, which leaves 0 free to mean
    // failure.
    entry.m_ID = m_NextHandlerID++;
    handlers.push_back(entry);
    return entry.m_ID;
}

// An id that matches nothing, such as the 0 of a failed add, changes nothing. Unlike adding, this
// also works after the network has stopped.
void NetworkService::RemoveHandler(std::vector<HandlerEntry>& handlers, int32_t id)
{
    LockGuard lock(m_Lock);
    std::erase_if(handlers, [id](const HandlerEntry& h) { return h.m_ID == id; });
}

// fn is called to claim a datagram and again to deliver it, told apart by its last argument. The
// claim can come on the network thread with m_Lock held, so it should be quick; the delivery comes
// from Pump or, while hosting starts, from HostMachine.
int32_t NetworkService::AddUnrecognizedHandler(TransportSocket* socket, UnrecognizedFn fn, void* userData)
{
    HandlerEntry entry;
    entry.m_pSocket = socket;
    entry.m_Unrecognized = fn;
    entry.m_pUserData = userData;
    return AddHandler(m_UnrecognizedHandlers, entry, fn != nullptr, "SetUnrecognizedMessageFn");
}

void NetworkService::RemoveUnrecognizedHandler(int32_t id)
{
    RemoveHandler(m_UnrecognizedHandlers, id);
}

// fn runs with m_Lock held, before the socket is destroyed, and CloseSocket then removes its
// entry. DestroyNetworkObject drops the sockets without calling it.
int32_t NetworkService::AddSocketClosedHandler(TransportSocket* socket, SocketClosedFn fn, void* userData)
{
    HandlerEntry entry;
    entry.m_pSocket = socket;
    entry.m_Closed = fn;
    entry.m_pUserData = userData;
    return AddHandler(m_SocketClosedHandlers, entry, fn != nullptr, "SetSocketClosedFn");
}

void NetworkService::RemoveSocketClosedHandler(int32_t id)
{
    RemoveHandler(m_SocketClosedHandlers, id);
}

std::string NetworkService::GetAddressText(const NetProxy& proxy)
{
    return proxy.m_OwnAddress.ToString();
}

uint32_t NetworkService::GetNodeID()
{
    LockGuard lock(m_Lock);
    return m_NodeID;
}

NetAddress NetworkService::GetHostAddress()
{
    LockGuard lock(m_Lock);
    return m_HostAddress;
}

uint16_t NetworkService::GetHostPort()
{
    LockGuard lock(m_Lock);
    // 0 means that there is no host socket.
    return m_pHostSocket ? m_pHostSocket->GetLocalPort() : 0;
}

bool NetworkService::IsHosting()
{
    LockGuard lock(m_Lock);
    return m_bHosting;
}

// Returns a copy, so the caller can walk it without the lock while connections change the table.
std::vector<NetGroup> NetworkService::GetGroups()
{
    LockGuard lock(m_Lock);
    return m_Groups;
}

size_t NetworkService::GetClientContextCount()
{
    LockGuard lock(m_Lock);
    return m_ClientContexts.size();
}

size_t NetworkService::GetProxyCount()
{
    LockGuard lock(m_Lock);
    return m_Proxies.size();
}

// ---- Hosting ----

bool NetworkService::HostMachine(bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
                                 const ConnectRequestPacket& request)
{
    // Opens the host socket, then connects this machine to it over loopback and waits for its own
    // admission, with m_Lock held by the caller throughout. A port of -1 is left out of the
    // address; 5000 gives ":5000".
    std::string local = port == -1 ? std::string() : ":" + std::to_string(port);
    m_pHostSocket = TransportSocket::Create(local.c_str(), this, 64);
    if (!m_pHostSocket) {
        LogWarning("Network: Failed to create socket for port %d.\n", port);
        return false;
    }
    m_pHostSocket->SetUserData(this);
    m_pHostSocket->SetPeerTimeout(TransportTimeoutMs());
    m_pHostSocket->Listen(true);
    m_bAcceptWithoutPublicAddress = acceptWithoutPublicAddress;
    // Set before the client socket is made, which would otherwise reset the machine block filled
    // in below.
    m_bHosting = true;
    m_FirstFailure = 0;
    ResetMachineBlock();
    // A negative limit counts as 0.
    m_MaxClients = std::max(maxClients, 0);
    // Node ids count from 1 in every hosted network.
    m_LastNodeID = 0;
    m_NodeIDsInUse.clear();
    m_NodeID = TakeNodeID();
    m_HostAddress = NetAddress(m_NodeID, NextProxyNumber());
    m_RequestTemplate = request;
    // While this is set, a connection to the host socket is taken for the loopback one and given
    // the host's own node id.
    m_bSelfConnecting = true;

    // Undoes a half-made host. The connection goes before its socket, and the status is cleared
    // after the client socket closes, so the caller learns of the failure from the result.
    auto fail = [this] {
        m_pClientConnection.reset();
        CloseSocket(m_pClientSocket);
        m_Status = 0;
        CloseSocket(m_pHostSocket);
        m_bHosting = false;
        m_bSelfConnecting = false;
        return false;
    };
    // A client socket opened earlier is used as it is.
    if (!m_pClientSocket && !CreateClientSocketLocked()) {
        LogWarningLevel(2, "Network: Failed to create connection for host.\n");
        return fail();
    }
    // The port is read back from the socket, because the caller may not have named one.
    std::string loopback = "127.0.0.1:" + std::to_string(m_pHostSocket->GetLocalPort());
    if (ConnectLocked(loopback, m_RequestTemplate) != 0) {
        LogWarningLevel(2, "Network: Failed to create connection for host.\n");
        return fail();
    }

    double deadline = Clock() + kHostStartSeconds;
    // Pumps by hand: the network thread cannot run its pass while m_Lock is held here, and the
    // connect reply must be handled before the machine is usable.
    for (;;) {
        UpdateLocked();
        std::vector<uint8_t> messages;
        std::vector<MessageSpan> index;
        messages.swap(m_Received);
        index.swap(m_ReceivedIndex);
        ProcessReceived(messages, index);
        DeliverDatagrams(m_pHostSocket.get(), m_HostDatagrams);
        DeliverDatagrams(m_pClientSocket.get(), m_ClientDatagrams);
        ITransportConnection* transport = m_pClientConnection ? m_pClientConnection->GetTransport() : nullptr;
        // The loopback connection is gone or going, so waiting longer is pointless. The status
        // test after the loop decides the outcome.
        if (!transport || transport->GetState() == TransportState::Closing ||
            transport->GetState() == TransportState::Closed)
            break;
        // m_NodeID was already set from TakeNodeID above, so it is m_Status, once it is no longer
        // kNetStatusAwaitingReply, that ends the wait.
        if (transport->GetState() == TransportState::Connected && m_NodeID != 0 &&
            m_Status != kNetStatusAwaitingReply)
            break;
        if (Clock() > deadline) {
            LogWarningLevel(2, "Network: Host connection to itself timed out.\n");
            m_Status = NETERR_TIMEDOUT;
            break;
        }
        // Until the other end of the loopback answers; the lock stays held,
        // as nothing else may use the half-made machine.
        pollfd waits[2] = {{m_pHostSocket->GetPollHandle(), POLLIN, 0},
                           {m_pClientSocket->GetPollHandle(), POLLIN, 0}};
        poll(waits, 2, std::min(WaitMilliseconds(), kHostStartPollMs));
    }
    WakeThread();
    if (m_Status != 0) {
        LogWarningLevel(2, "Network: Failed to host, status %s.\n", NetErrorName(m_Status));
        return fail();
    }
    // Takes m_Lock a second time, which the recursive mutex allows.
    if (acceptWithoutPublicAddress)
        SetPublicAddress(m_pHostSocket->GetLocalIP());
    // From here on, newcomers get node ids of their own and are no longer admitted as the host
    // itself.
    m_bSelfConnecting = false;
    return true;
}

// Closing the sockets may report lost connections, which would list proxies and store a failure,
// so the drop list and the status are cleared after it.
void NetworkService::LeaveNetwork()
{
    CloseSocket(m_pHostSocket);
    CloseSocket(m_pClientSocket);
    m_pClientConnection.reset();
    m_ClientContexts.clear();
    m_PendingDrop.clear();
    ResetMachineBlock();
    m_bHosting = false;
    // Leaving on purpose is no failure to report.
    m_Status = 0;
    m_FirstFailure = 0;
}

// ---- Proxy operations ----

bool NetworkService::StartHostProxy(NetProxy& proxy, bool acceptWithoutPublicAddress, int32_t port,
                                    int32_t maxClients, const ConnectRequestPacket& request)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return false;
    NetAddress address;
    // The first proxy on an idle machine starts the host and takes its address. If the machine is
    // already connected or hosting, the proxy gets a fresh number on the same node: after node 1,
    // proxy 0, the next is node 1, proxy 1.
    if (!m_pClientConnection && !m_pHostSocket) {
        if (!HostMachine(acceptWithoutPublicAddress, port, maxClients, request))
            return false;
        address = m_HostAddress;
    } else {
        address = NetAddress(m_NodeID, NextProxyNumber());
    }
    proxy.m_OwnAddress = address;
    // A host proxy is its own host, so both addresses are the same.
    proxy.m_HostAddress = address;
    proxy.m_Key = request.GetPassword();
    // Stored as a plain pointer, so the proxy must be stopped before it is destroyed.
    m_Proxies.push_back(&proxy);
    TNMHost message;
    message.m_From.m_Address = address;
    message.m_To.m_Address = m_HostAddress;
    message.m_Host.m_Address = address;
    // The group is not made here. The message goes to the hosting machine, over loopback if that
    // is this one, and HostOnReceive adds the group through DoHost.
    SendMessage(message);
    return true;
}

// 0 means that the request was passed on for sending. The hosting machine must still add the
// client to the group, and the host proxy may turn it down in HandleConnect.
int32_t NetworkService::ConnectClientProxy(NetProxy& proxy, const StringTriple& host, const std::string& key)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning || !m_pClientConnection) {
        LogWarningLevel(2, "Network: Cannot connect proxy because no network connection exists.\n");
        return NETERR_GENERIC;
    }
    // Without a proxy address, the proxy that started the host machine is meant.
    NetAddress destination =
        host.m_ProxyAddress.empty() ? m_HostAddress : NetAddress::FromString(host.m_ProxyAddress.c_str());
    proxy.m_OwnAddress = NetAddress(m_NodeID, NextProxyNumber());
    proxy.m_HostAddress = destination;
    m_Proxies.push_back(&proxy);
    TNMConnect message;
    // From and client must be the same address on this node, or HostOnReceive drops the message.
    message.m_From.m_Address = proxy.m_OwnAddress;
    message.m_To.m_Address = destination;
    message.m_Client.m_Address = proxy.m_OwnAddress;
    message.m_Host.m_Address = destination;
    message.m_Key = key;
    SendMessage(message);
    return 0;
}

// Compares pointers without following them, so it can be asked about a proxy that a callback has
// just destroyed.
bool NetworkService::HasProxy(const NetProxy* proxy) const
{
    return std::find(m_Proxies.begin(), m_Proxies.end(), proxy) != m_Proxies.end();
}

// Clears both lists, so DropPendingProxies is not left with a proxy that has stopped. The proxy
// itself is untouched. Callers lock first.
void NetworkService::RemoveProxy(NetProxy* proxy)
{
    std::erase(m_Proxies, proxy);
    std::erase(m_PendingDrop, proxy);
}

// Sends the goodbye while the proxy is still listed, then removes it and tells it that its
// contacts are gone. When the last proxy stops, the sockets close too.
void NetworkService::StopProxy(NetProxy& proxy)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return;
    TNMDisconnect message;
    message.m_From.m_Address = proxy.m_OwnAddress;
    // This address describes who is concerned; HostOnReceive sends the notice to every machine
    // whatever is written here.
    message.m_To.m_Address = proxy.IsHost() ? NetAddress::Broadcast() : proxy.m_HostAddress;
    message.m_Subject.m_Address = proxy.m_OwnAddress;
    SendMessage(message);
    // The hosting machine updates its table at once and does not wait for its own message to come
    // back over loopback.
    if (m_bHosting)
        DoDisconnect(proxy.m_OwnAddress);
    if (HasProxy(&proxy)) {
        RemoveProxy(&proxy);
        DropContacts(proxy);
    }
    if (m_Proxies.empty() && (m_pHostSocket || m_pClientSocket))
        LeaveNetwork();
}

void NetworkService::SendFromProxy(const NetProxy& proxy, const NetAddress& to, bool toServer,
                                   NetMessage& message, const char* what)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning)
        return;
    TNMMessage wrapper;
    wrapper.m_From.m_Address = proxy.m_OwnAddress;
    wrapper.m_To.m_Address = to;
    wrapper.m_bToServer = toServer;
    // The wrapper points at the caller's message, which SendMessage writes out before it returns.
    wrapper.m_pMessage = &message;
    LogPrint(4, "Network: Client_%s, %s from %s to %s.\n", what, message.GetType().m_pName,
             proxy.m_OwnAddress.ToString().c_str(), to.ToString().c_str());
    SendMessage(wrapper);
}

// Closes the connection of the whole machine, so other proxies on that node go too. Contexts are
// kept on the hosting machine; elsewhere none is found and nothing happens.
void NetworkService::Kick(const NetClientRecord* record)
{
    LockGuard lock(m_Lock);
    if (!m_bRunning || !record)
        return;
    // HandleConnect stored the address as text. Its node part is enough to find the connection.
    NetAddress address = NetAddress::FromString(record->m_Address.c_str());
    ClientContext* context = FindContextByNode(address.node);
    if (!context || !context->m_pConnection->GetTransport())
        return;
    auto* transport = static_cast<TransportConnection*>(context->m_pConnection->GetTransport());
    LogPrint(1, "Network(%f): Kick %s.\n", Clock(), FormatConnectionAddress(transport).c_str());
    transport->GetSocket()->CloseConnection(*transport, false);
    WakeThread();
}

// ---- Framing and routing ----

void NetworkService::SendMessage(NetMessage& message)
{
    // Everything leaves through the client connection, on the hosting machine too, where loopback
    // brings it to HostOnReceive. Without a connection the message is dropped in silence.
    if (!m_pClientConnection)
        return;
    // A message must fit in 1024 bytes with its frame; one that cannot be written is dropped with
    // a warning.
    uint8_t buffer[1024];
    BitStream stream(static_cast<void*>(buffer), static_cast<int32_t>(sizeof(buffer)));
    if (!WriteFramedMessage(stream, message) || stream.HasFailed()) {
        LogWarningLevel(2, "Network: Cannot frame %s.\n", message.GetType().m_pName);
        return;
    }
    m_pClientConnection->Send(stream.GetData(), static_cast<uint32_t>(stream.GetSize()));
    // Sends now rather than at the thread's next pass.
    if (m_pClientSocket)
        m_pClientSocket->Flush();
}

// Messages run between a group's host and its clients, and a broadcast must come from a host. With
// A hosting B and C, B to A and A to B pass, while B to C and a broadcast from B do not.
bool NetworkService::MayRelay(const NetAddress& from, const NetAddress& to) const
{
    if (to.IsBroadcast()) {
        for (const NetGroup& group : m_Groups)
            if (group.m_Host == from)
                return true;
        return false;
    }
    // An address belongs to one group at most, so the first group that holds the receiver settles
    // the answer.
    for (const NetGroup& group : m_Groups) {
        bool isClient =
            std::find(group.m_Clients.begin(), group.m_Clients.end(), to) != group.m_Clients.end();
        if (group.m_Host == to)
            return std::find(group.m_Clients.begin(), group.m_Clients.end(), from) != group.m_Clients.end();
        if (isClient)
            return group.m_Host == from;
    }
    return false;
}

// Routes a message on the hosting machine. senderNode comes from the connection, not from the
// message. What is passed on goes out as the bytes that came in, so nothing is framed again.
void NetworkService::HostOnReceive(uint32_t senderNode, const uint8_t* bytes, uint32_t length)
{
    // At least four bytes are needed before PacketKind is asked.
    if (length <= 3) {
        LogWarningLevel(2, "Network: Unknown message type.\n");
        return;
    }
    uint32_t kind = PacketKind(bytes, length);
    if (kind == kConnectReplyKind) {
        LogWarningLevel(2, "Network: Host should not be receiving a network connection reply.\n");
        return;
    }
    if (kind != kFramedMessageKind || length < kFramedHeaderSize)
        return;
    BitStream stream(static_cast<const void*>(bytes), static_cast<int32_t>(length));
    const int32_t typeID = ReadFrameTypeID(stream);

    // The host checks every sender against the machine the packet came from: a
    // machine speaks only for its own proxies.
    auto refuse = [&](const char* name, const NetAddress& claimed) {
        LogWarningLevel(2, "Network: %s from node %X claims to come from %s, dropped.\n", name, senderNode,
                        claimed.ToString().c_str());
    };
    if (typeID == TNMMessage::s_Type.m_TypeID) {
        TNMMessage message;
        if (!ReadBody(stream, message))
            return;
        const NetAddress& from = message.m_From.m_Address;
        const NetAddress& to = message.m_To.m_Address;
        LogPrint(4, "Network: Host_OnReceive, msg from %s to %s.\n", from.ToString().c_str(),
                 to.ToString().c_str());
        if (from.node != senderNode)
            return refuse("TNMMessage", from);
        if (!MayRelay(from, to)) {
            LogWarningLevel(2, "Network: Message from %s to %s is outside its group, dropped.\n",
                            from.ToString().c_str(), to.ToString().c_str());
            return;
        }
        HostSend(to.node, to.proxy, bytes, length);
    } else if (typeID == TNMHost::s_Type.m_TypeID) {
        TNMHost message;
        if (!ReadBody(stream, message))
            return;
        // A proxy may open a group only under its own address, so the host and sender addresses
        // must agree.
        if (message.m_From.m_Address.node != senderNode ||
            !(message.m_Host.m_Address == message.m_From.m_Address))
            return refuse("TNMHost", message.m_Host.m_Address);
        DoHost(message.m_From.m_Address);
    } else if (typeID == TNMConnect::s_Type.m_TypeID) {
        TNMConnect message;
        if (!ReadBody(stream, message))
            return;
        const NetAddress& client = message.m_Client.m_Address;
        const NetAddress& host = message.m_Host.m_Address;
        if (client.node != senderNode || !(message.m_From.m_Address == client))
            return refuse("TNMConnect", client);
        // The host proxy hears of the client only if the group table took it; otherwise it would
        // keep a client whose messages are not relayed.
        if (DoConnect(host, client))
            HostSend(host.node, host.proxy, bytes, length);
    } else if (typeID == TNMDisconnect::s_Type.m_TypeID) {
        TNMDisconnect message;
        if (!ReadBody(stream, message))
            return;
        const NetAddress& subject = message.m_Subject.m_Address;
        if (subject.node != senderNode || !(message.m_From.m_Address == subject))
            return refuse("TNMDisconnect", subject);
        // Node 0 sends this to every machine without looking at the group. HandleDisconnect sorts
        // out on each one which proxies are concerned.
        HostSend(0, 0xFFFFFFFFu, bytes, length);
        DoDisconnect(subject);
    } else if (const NetMessageType* type = NetMessageRegistry::Global().FindType(typeID)) {
        LogWarningLevel(2, "Network: Unhandled NetMessage %s.\n", type->m_pName);
    }
}

// Node 0 means every connected machine. The proxy number is used just for the log, since the
// receiving machine picks the proxy from the address in the message. For node 2, proxy 5, the
// bytes go to node 2, and its ClientOnReceived looks for proxy 5.
void NetworkService::HostSend(uint32_t node, uint32_t proxy, const void* bytes, uint32_t length)
{
    if (m_ClientContexts.empty()) {
        LogWarningLevel(2, "Network: Sending, but no connections.\n");
        return;
    }
    LogPrint(4, "Network: Host_Send, msg to %s.\n", NetAddress(node, proxy).ToString().c_str());
    for (ClientContext& context : m_ClientContexts)
        if (node == 0 || context.m_NodeID == node)
            context.m_pConnection->Send(bytes, length);
}

// Handles one message on the client side, from Pump with m_Lock released or from HostMachine with
// it held. The connect reply changes the machine's own state and so takes the lock itself; the
// other kinds go to the proxies.
void NetworkService::ClientOnReceive(const uint8_t* bytes, uint32_t length)
{
    if (length <= 3) {
        LogWarningLevel(2, "Network: Unknown message type.\n");
        return;
    }
    uint32_t kind = PacketKind(bytes, length);
    if (kind == kConnectReplyKind && length == kConnectReplySize) {
        LockGuard lock(m_Lock);
        ConnectReplyPacket reply;
        reply.Read(bytes, length);
        m_Status = reply.resultCode;
        m_NodeID = reply.nodeID;
        m_HostAddress = reply.hostAddress;
        if (reply.resultCode != NET_OK) {
            if (m_FirstFailure == 0)
                m_FirstFailure = reply.resultCode;
            // A refused machine gives up its client socket, and its host socket as well if it was
            // refused while hosting.
            CloseSocket(m_pClientSocket);
            if (m_bHosting)
                CloseSocket(m_pHostSocket);
        }
        return;
    }
    if (kind != kFramedMessageKind || length < kFramedHeaderSize)
        return;
    BitStream stream(static_cast<const void*>(bytes), static_cast<int32_t>(length));
    const int32_t typeID = ReadFrameTypeID(stream);
    if (typeID == TNMMessage::s_Type.m_TypeID) {
        TNMMessage message;
        if (!ReadBody(stream, message))
            return;
        // Reading the wrapper leaves the stream at the message it carries. In a 60-byte frame read
        // up to byte 28, the body is the remaining 32 bytes.
        int32_t position = stream.GetPosition();
        ClientOnReceived(message.m_From.m_Address, message.m_To.m_Address, bytes + position,
                         length - static_cast<uint32_t>(position));
    } else if (typeID == TNMConnect::s_Type.m_TypeID) {
        TNMConnect message;
        if (ReadBody(stream, message))
            HandleConnect(message.m_Client.m_Address, message.m_Host.m_Address, message.m_Key);
    } else if (typeID == TNMDisconnect::s_Type.m_TypeID) {
        TNMDisconnect message;
        if (ReadBody(stream, message))
            HandleDisconnect(message.m_Subject.m_Address);
    } else if (const NetMessageType* type = NetMessageRegistry::Global().FindType(typeID)) {
        // TNMHost is the hosting machine's business and passes without a warning. Ids that are not
        // registered are ignored.
        if (typeID != TNMHost::s_Type.m_TypeID)
            LogWarningLevel(2, "Network: Unhandled NetMessage %s.\n", type->m_pName);
    }
}

void NetworkService::ClientOnReceived(const NetAddress& from, const NetAddress& to, const uint8_t* body,
                                      uint32_t length)
{
    LogPrint(4, "Network: Client_OnReceived, msg from %s to %s.\n", from.ToString().c_str(),
             to.ToString().c_str());
    // A snapshot: a handler may start or stop proxies.
    std::vector<NetProxy*> proxies = m_Proxies;
    for (NetProxy* proxy : proxies) {
        // An earlier proxy's handler may have stopped this one, and its pointer must then not be
        // followed.
        if (!HasProxy(proxy))
            continue;
        bool deliver = false;
        NetClientRecord* record = nullptr;
        // A broadcast goes to the client proxies whose host sent it, not to host proxies.
        if (to.IsBroadcast()) {
            deliver = !proxy->IsHost() && proxy->m_HostAddress == from;
        } else if (proxy->m_OwnAddress == to) {
            deliver = true;
            // A host proxy takes messages only from clients it has a record for. Returning ends
            // the whole walk, which loses nothing, as no other proxy has this address.
            if (proxy->IsHost()) {
                auto found = m_ClientRecords.find(from);
                if (found == m_ClientRecords.end() || found->second.m_pOwner != proxy) {
                    LogWarningLevel(2, "Network: Receive failed, sender's context not found.\n");
                    return;
                }
                record = found->second.m_pRecord.get();
            }
        }
        if (!deliver)
            continue;
        LogPrint(4, "Network: Client_OnReceived, msg dispateched to %s.\n",
                 proxy->m_OwnAddress.ToString().c_str());
        // Each receiver reads its own copy of the body.
        BitStream stream(static_cast<const void*>(body), static_cast<int32_t>(length));
        // The record tells a host proxy which client is speaking; a client proxy has just the one
        // host.
        if (record)
            proxy->OnReceiveFromClient(record, stream);
        else
            proxy->OnReceiveFromHost(stream);
    }
}

// Runs on the host proxy's machine after the hosting machine let the client into the group. The
// tests go in order: the proxy exists, the key matches (an empty key on the proxy lets any
// through), it accepts connections, the client is new. After these a record is made.
void NetworkService::HandleConnect(const NetAddress& client, const NetAddress& host, const std::string& key)
{
    NetProxy* proxy = nullptr;
    for (NetProxy* candidate : m_Proxies)
        if (candidate->IsHost() && candidate->m_OwnAddress == host)
            proxy = candidate;
    if (!proxy) {
        LogWarningLevel(2, "Network: Cannot handle connection to %s, proxy not found.\n",
                        host.ToString().c_str());
        return;
    }
    // The key itself is never logged.
    if (!proxy->m_Key.empty() && key != proxy->m_Key) {
        LogWarningLevel(2, "Network: Connection of %s to %s refused: it carries another key.\n",
                        client.ToString().c_str(), host.ToString().c_str());
        return;
    }
    // A proxy that takes no clients has the client's whole machine disconnected, provided that
    // this is the hosting machine and holds the connection.
    if (!proxy->AcceptsConnections()) {
        LockGuard lock(m_Lock);
        ClientContext* context = FindContextByNode(client.node);
        if (context && context->m_pConnection->GetTransport()) {
            auto* transport = static_cast<TransportConnection*>(context->m_pConnection->GetTransport());
            transport->GetSocket()->CloseConnection(*transport, false);
        }
        return;
    }
    if (m_ClientRecords.count(client)) {
        LogWarningLevel(2, "Network: %s is already connected, second connection ignored.\n",
                        client.ToString().c_str());
        return;
    }
    NetClientRecord* record = proxy->CreateClientRecord();
    // The proxy can still refuse by making no record.
    if (!record)
        return;
    // Kept as text that FromString can turn back into the address, as Kick does.
    record->m_Address = client.ToString();
    record->m_Name = record->m_Address;
    record->m_NodeID = static_cast<int32_t>(client.node);
    // The entry owns the record from here on. It is in place before the callback, so a message or
    // disconnect that follows finds the client.
    ClientEntry& entry = m_ClientRecords[client];
    entry.m_pRecord.reset(record);
    entry.m_pOwner = proxy;
    proxy->OnClientConnected(record);
}

// The owner must match, so one proxy cannot remove another's client. The entry is erased before
// the callback, which then finds the client gone, while the local pointer keeps the record alive
// until the callback returns.
void NetworkService::RemoveClientEntry(const NetAddress& client, NetProxy* owner)
{
    auto found = m_ClientRecords.find(client);
    if (found == m_ClientRecords.end() || found->second.m_pOwner != owner) {
        LogWarningLevel(2, "Network: Unable to find context for client %s\n", client.ToString().c_str());
        return;
    }
    std::unique_ptr<NetClientRecord> record = std::move(found->second.m_pRecord);
    m_ClientRecords.erase(found);
    owner->OnClientDisconnected(record.get());
}

// A client proxy loses its host; a host proxy loses its clients, last listed first. The addresses
// are held in a local list, so removals cannot disturb the walk.
void NetworkService::DropContacts(NetProxy& proxy)
{
    if (!proxy.IsHost()) {
        proxy.OnHostLost();
        return;
    }
    std::vector<std::string> clients = proxy.GetClientAddresses();
    for (size_t i = clients.size(); i-- > 0;)
        RemoveClientEntry(NetAddress::FromString(clients[i].c_str()), &proxy);
}

// Works out what the leaving address means to each proxy here: its own or its host's address ends
// its contacts, while a host proxy otherwise drops just the client that left. The proxy stays in
// m_Proxies until it is stopped.
void NetworkService::HandleDisconnect(const NetAddress& subject)
{
    std::vector<NetProxy*> proxies = m_Proxies;
    for (size_t i = proxies.size(); i-- > 0;) {
        NetProxy* proxy = proxies[i];
        if (!HasProxy(proxy))
            continue;
        if (proxy->m_OwnAddress == subject || proxy->m_HostAddress == subject) {
            DropContacts(*proxy);
        } else if (proxy->IsHost()) {
            for (const std::string& text : proxy->GetClientAddresses())
                if (NetAddress::FromString(text.c_str()) == subject)
                    RemoveClientEntry(subject, proxy);
        }
    }
}

// Speaks for a machine that vanished without a goodbye. With node 2 hosting a group for proxies on
// nodes 2 and 3, the loss of node 2 sends one notice, about the group's host, to the client on
// node 3. If node 3 is lost instead, the group's host is told about that client.
void NetworkService::HostLostMachine(ClientContext& context)
{
    uint32_t node = context.m_NodeID;
    // Collected before anything is sent, because DoDisconnect changes the groups being walked.
    std::vector<TNMDisconnect> notices;
    auto notice = [&notices](const NetAddress& from, const NetAddress& to, const NetAddress& subject) {
        TNMDisconnect message;
        message.m_From.m_Address = from;
        message.m_To.m_Address = to;
        message.m_Subject.m_Address = subject;
        notices.push_back(message);
    };
    for (const NetGroup& group : m_Groups) {
        if (group.m_Host.node == node) {
            for (const NetAddress& client : group.m_Clients)
                if (client.node != node)
                    notice(group.m_Host, client, group.m_Host);
        } else {
            for (const NetAddress& client : group.m_Clients)
                if (client.node == node)
                    notice(client, group.m_Host, client);
        }
    }
    // Done before HostSend, so nothing is sent over the dead connection. The context stays in the
    // list until UpdateLocked erases it, so the caller's reference holds.
    context.m_pConnection->ForgetTransport();
    for (TNMDisconnect& message : notices) {
        uint8_t buffer[256];
        BitStream stream(static_cast<void*>(buffer), static_cast<int32_t>(sizeof(buffer)));
        WriteFramedMessage(stream, message);
        HostSend(message.m_To.m_Address.node, message.m_To.m_Address.proxy, stream.GetData(),
                 static_cast<uint32_t>(stream.GetSize()));
        DoDisconnect(message.m_Subject.m_Address);
    }
    // Whatever else the lost machine held in the table goes too: its groups
    // without outside clients, and its clients of its own groups.
    for (size_t i = m_Groups.size(); i-- > 0;) {
        if (i >= m_Groups.size())
            continue;
        if (m_Groups[i].m_Host.node == node)
            DoDisconnect(m_Groups[i].m_Host);
    }
}

// ---- Group table ----

const NetGroup* NetworkService::FindGroup(const NetAddress& address) const
{
    // Looks at hosts and clients alike. DoHost and DoConnect refuse an address that is already
    // listed, so there is one match at most. The pointer goes stale when m_Groups changes.
    for (const NetGroup& group : m_Groups) {
        if (group.m_Host == address)
            return &group;
        if (std::find(group.m_Clients.begin(), group.m_Clients.end(), address) != group.m_Clients.end())
            return &group;
    }
    return nullptr;
}

// An address can be in the table once, as host or as client. A repeated request changes nothing
// and returns false.
bool NetworkService::DoHost(const NetAddress& address)
{
    std::string text = address.ToString();
    LogPrint(4, "Network: DoHost(), new host is %s.\n", text.c_str());
    DumpGroups();
    bool made = false;
    const NetGroup* group = FindGroup(address);
    if (group && group->m_Host == address) {
        LogWarningLevel(2, "Network: Can't create group for %s, %s is already hosting.\n", text.c_str(),
                        text.c_str());
    } else if (group) {
        LogWarningLevel(2, "Network: Can't create group for %s, %s is already in a client.\n", text.c_str(),
                        text.c_str());
    } else {
        NetGroup created;
        created.m_Host = address;
        m_Groups.push_back(created);
        LogPrint(4, "Network: New group created. %s is host.\n", text.c_str());
        made = true;
    }
    DumpGroups();
    return made;
}

// Adds the client to the group led by the host address. True means that it was added, which is
// what lets HostOnReceive pass the request on. A host that asks to join its own group is refused,
// as FindGroup finds it there already.
bool NetworkService::DoConnect(const NetAddress& host, const NetAddress& client)
{
    std::string hostText = host.ToString();
    std::string clientText = client.ToString();
    LogPrint(4, "Network: DoConnect(), %s connecting to host %s.\n", clientText.c_str(), hostText.c_str());
    DumpGroups();
    bool joined = false;
    NetGroup* hosted = nullptr;
    bool hostIsClient = false;
    // The whole table is walked, because a target that is a client in some group gets a warning of
    // its own.
    for (NetGroup& group : m_Groups) {
        if (group.m_Host == host)
            hosted = &group;
        if (std::find(group.m_Clients.begin(), group.m_Clients.end(), host) != group.m_Clients.end())
            hostIsClient = true;
    }
    if (hostIsClient) {
        LogWarningLevel(2, "Network: %s cannot connect to %s, %s is not the host.\n", clientText.c_str(),
                        hostText.c_str(), hostText.c_str());
    } else if (!hosted) {
        LogWarningLevel(2, "Network: %s cannot connect to %s, group not found.\n", clientText.c_str(),
                        hostText.c_str());
    } else if (FindGroup(client)) {
        LogWarningLevel(2, "Network: %s cannot connect to %s, %s is already in a group.\n",
                        clientText.c_str(), hostText.c_str(), clientText.c_str());
    } else {
        // hosted still points at its group, as nothing has changed m_Groups since the walk.
        hosted->m_Clients.push_back(client);
        LogPrint(4, "Nework: %s joins group hosted by %s.\n", clientText.c_str(), hostText.c_str());
        joined = true;
    }
    DumpGroups();
    return joined;
}

bool NetworkService::DoDisconnect(const NetAddress& address)
{
    // The text is taken first, because address may refer to the very row that is removed:
    // HostLostMachine passes m_Groups[i].m_Host. After a removal only the text is used.
    std::string text = address.ToString();
    LogPrint(4, "Network: DoDisconnect(), %s disconnecting.\n", text.c_str());
    DumpGroups();
    bool removed = false;
    for (NetGroup& group : m_Groups) {
        if (group.m_Host == address) {
            LogPrint(4, "Network: DoDisconnect(), %s is disconnecting and is host, deleting group.\n",
                     text.c_str());
            removed = DeleteGroup(address);
            // DeleteGroup has changed the vector this loop walks, so the loop must end here.
            break;
        }
        auto found = std::find(group.m_Clients.begin(), group.m_Clients.end(), address);
        if (found != group.m_Clients.end()) {
            LogPrint(4, "Network: DoDisconnect(), %s is client.\n", text.c_str());
            // A group stays when its last client leaves, as its host is still there to be joined.
            group.m_Clients.erase(found);
            removed = true;
            break;
        }
    }
    if (!removed && !FindGroup(address))
        LogWarningLevel(2, "Network: %s cannot disconnect, group not found.\n", text.c_str());
    DumpGroups();
    return removed;
}

// Removes a group by its host's address. Its clients leave the table with it and can then join
// another group. A client's address removes nothing and gets a different warning from an unknown
// one.
bool NetworkService::DeleteGroup(const NetAddress& address)
{
    std::string text = address.ToString();
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        if (m_Groups[i].m_Host == address) {
            m_Groups.erase(m_Groups.begin() + static_cast<ptrdiff_t>(i));
            LogPrint(4, "Network: Group deleted.  %s was host.\n", text.c_str());
            return true;
        }
    }
    if (FindGroup(address))
        LogWarningLevel(2, "Network: Can't delete group for %s, %s is not the host.\n", text.c_str(),
                        text.c_str());
    else
        LogWarningLevel(2, "Network: Can't delete group for %s, group not found.\n", text.c_str());
    return false;
}

void NetworkService::DumpGroups()
{
    // Leaves before any address is turned into text when the log would not show it, as each change
    // of the table dumps it twice.
    if (IsVerbosityBelow(4))
        return;
    LogPrint(4, "\n\nNetwork: Groups:\n");
    if (m_Groups.empty())
        LogPrint(4, "Network:       None.\n");
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        LogPrint(4, "Network:       Group %d:\n", static_cast<int>(i));
        LogPrint(4, "Network:          %s (Host)\n", m_Groups[i].m_Host.ToString().c_str());
        for (const NetAddress& client : m_Groups[i].m_Clients)
            LogPrint(4, "Network:          %s\n", client.ToString().c_str());
        LogPrint(4, "Network:\n");
    }
    LogPrint(4, "\n\n");
}

// ---- The process's own service ----

namespace Network {

// Built on the first call, which C++ makes happen once even with several threads. Its destructor
// at exit shuts the network down if the game did not.
NetworkService& GetService()
{
    static NetworkService service;
    return service;
}

// The functions around this one pass their calls on to the one service, so its locking and rules
// apply. This must succeed before sockets or connections can be made.
bool Startup(float heartbeatPeriod, float connectionTimeout, int32_t maxPacketSize)
{
    return GetService().Startup(heartbeatPeriod, connectionTimeout, maxPacketSize);
}

// Also waits for the network thread to end. False means that the service was not started.
bool Shutdown()
{
    return GetService().Shutdown();
}

void Update()
{
    GetService().Update();
}

// Drops the result that says whether there was work. Call it regularly, as messages and closed
// connections reach the proxies from here.
void Pump()
{
    GetService().Pump();
}

// The callback runs inside Pump, on the thread that calls it and with m_Lock released.
void SetFailureCallback(NetworkService::FailureCallback callback)
{
    GetService().SetFailureCallback(callback);
}

TransportSocket* CreateClientSocket()
{
    return GetService().CreateClientSocket();
}

int32_t CloseClientSocket()
{
    return GetService().CloseClientSocket();
}

int32_t Connect(const StringTriple& host, const ConnectRequestPacket& request)
{
    return GetService().Connect(host, request);
}

int32_t GetConnectionState()
{
    return GetService().GetConnectionState();
}

int32_t GetStatus()
{
    return GetService().GetStatus();
}

int32_t DropClientConnection()
{
    return GetService().DropClientConnection();
}

TransportSocket* GetHostSocket()
{
    return GetService().GetHostSocket();
}

TransportSocket* GetClientSocket()
{
    return GetService().GetClientSocket();
}

void SetPublicAddress(uint32_t ip)
{
    GetService().SetPublicAddress(ip);
}

// Keep the id, which RemoveUnrecognizedHandler needs; 0 means that nothing was added.
int32_t AddUnrecognizedHandler(TransportSocket* socket, NetworkService::UnrecognizedFn fn, void* userData)
{
    return GetService().AddUnrecognizedHandler(socket, fn, userData);
}

void RemoveUnrecognizedHandler(int32_t id)
{
    GetService().RemoveUnrecognizedHandler(id);
}

// The entry goes away with its socket, so the id needs no removal once the socket has closed.
int32_t AddSocketClosedHandler(TransportSocket* socket, NetworkService::SocketClosedFn fn, void* userData)
{
    return GetService().AddSocketClosedHandler(socket, fn, userData);
}

void RemoveSocketClosedHandler(int32_t id)
{
    GetService().RemoveSocketClosedHandler(id);
}

// Reads just the proxy, so it works without a started network and does not create the service.
std::string GetAddressText(const NetProxy& proxy)
{
    return NetworkService::GetAddressText(proxy);
}

} // namespace Network
