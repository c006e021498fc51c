/*
 * Carries reliable, ordered messages between peers over ENet, with an admission handshake laid on
 * top of ENet's own connect. Think drives it: it passes ENet's events to HandleEvent, ends
 * attempts that waited too long, flushes, and then deletes dead connections. An outgoing
 * connection goes from Connecting through AwaitingAccept to Connected, an incoming one from
 * PendingRequest to Connected once the listener accepts it. ENet's peer->data points back to the
 * connection, and MarkDead cuts that link in both directions. A closed connection stays in
 * m_Connections until the end of Think, so a callback can still use it.
 */
#include "engine/net/EnetTransport.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "platform/system/NetworkInterfaces.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Every ENet packet starts with one byte that says what it carries, so the
// handshake and the pings share the one ordered channel with the data.
enum ControlCode : uint8_t {
    // These values travel on the wire, so both ends must agree on them; renumbering one breaks the
    // exchange with peers that use the old number.
    CONTROL_DATA = 0,
    CONTROL_REQUEST = 1,
    CONTROL_ACCEPT = 2,
    CONTROL_REJECT = 3,
    CONTROL_PING = 4,
    CONTROL_PONG = 5,
};

// Disconnect data of a deliberate close; ENet's own time-outs carry 0.
constexpr enet_uint32 kCloseData = 0x51560001u;
// An admitted peer that never sends its request is dropped after this long.
constexpr double kRequestWaitSeconds = 15.0;

// The socket whose Think is running on this thread. ENet's intercept callback receives only the
// ENetHost, so it finds its TransportSocket here; being thread-local, it keeps sockets that think
// on different threads apart.
thread_local TransportSocket* t_pThinking = nullptr;

// The first call decides for the whole process: call_once runs enet_initialize a single time, and
// later callers get the stored result, so a failure is not retried.
bool InitializeEnet()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (!ok)
            LogWarning("TransportSocket: enet_initialize failed.\n");
    });
    return ok;
}

} // namespace

// Only the difference between two values means anything, since the zero point depends on the clock
// in use. A frequency that is not positive would make the division meaningless, so the steady
// clock serves instead.
double TransportClockSeconds()
{
    double frequency = GetTimerFrequencyDouble();
    if (frequency > 0.0)
        return static_cast<double>(static_cast<int64_t>(GetTimerTicks())) / frequency;
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

// Bytes of this connection's packets that ENet still holds. Packets may outlive
// their connection (ENet frees them when acknowledged or when the host goes), so
// the counter is freed by whichever of the two goes last.
struct TransportConnection::FlightCounter {
    // Counts whole packets including the leading control byte, so ten bytes of data add eleven
    // here.
    int64_t bytes = 0;
    int32_t packets = 0;
    bool orphaned = false;
};

namespace {

// ENet calls this while it destroys a packet, which may be long after the connection has gone.
// With two packets left on an orphaned counter, the first call brings the count to 1 and the
// second to 0, and that second call deletes the counter.
void OnPacketFree(ENetPacket* packet)
{
    auto* counter = static_cast<TransportConnection::FlightCounter*>(packet->userData);
    if (!counter)
        return;
    counter->bytes -= static_cast<int64_t>(packet->dataLength);
    if (--counter->packets == 0 && counter->orphaned)
        delete counter;
}

} // namespace

// Registers itself in peer->data, which is how HandleEvent gets from an ENet event to the
// connection. The address is copied because GetRemoteIP and GetRemotePort must still answer after
// MarkDead has dropped the peer.
TransportConnection::TransportConnection(TransportSocket* socket, _ENetPeer* peer, bool outgoing)
    : m_pSocket(socket), m_pPeer(peer), m_bOutgoing(outgoing),
      m_Phase(outgoing ? Phase::Connecting : Phase::PendingRequest), m_pFlight(new FlightCounter)
{
    m_StartTime = TransportClockSeconds();
    if (peer) {
        peer->data = this;
        m_RemoteIP = peer->address.host;
        m_RemotePort = peer->address.port;
    }
}

TransportConnection::~TransportConnection()
{
    // ENet's peer slot lives on in the host, so the pointer back to this object has to go before
    // the object does.
    if (m_pPeer)
        m_pPeer->data = nullptr;
    // If packets are still in flight, the counter is left to OnPacketFree, which deletes it with
    // the last of them; with none left, no such call will come and it is deleted here.
    m_pFlight->orphaned = true;
    if (m_pFlight->packets == 0)
        delete m_pFlight;
}

// Sends one packet made of the control byte and an optional body; Send, Ping and the handshake all
// go through here. False means nothing was queued.
bool TransportConnection::SendControl(uint8_t code, const void* bytes, size_t length)
{
    if (!m_pPeer)
        return false;
    // Created without source data, so ENet only allocates the room and the code byte and body are
    // filled in below.
    ENetPacket* packet = enet_packet_create(nullptr, length + 1, ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return false;
    packet->data[0] = code;
    if (length)
        std::memcpy(packet->data + 1, bytes, length);
    // The counter must be raised and the callback set before the send. If the send fails, the
    // packet still belongs to this method, and destroying it runs OnPacketFree, which takes the
    // same amount off again.
    packet->userData = m_pFlight;
    packet->freeCallback = &OnPacketFree;
    m_pFlight->bytes += static_cast<int64_t>(packet->dataLength);
    ++m_pFlight->packets;
    if (enet_peer_send(m_pPeer, 0, packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool TransportConnection::Send(const void* bytes, uint32_t length)
{
    // Data has to wait for admission: during the handshake the call fails and nothing is kept for
    // later.
    if (m_Phase != Phase::Connected && m_Phase != Phase::Closing)
        return false;
    return SendControl(CONTROL_DATA, bytes, length);
}

int32_t TransportConnection::GetFreeSpace() const
{
    if (!m_pPeer)
        return 0;
    // The budget is 262144 bytes: with 200000 in flight the answer is 62144, with 300000 it is 0
    // rather than negative. Send does not check the budget itself, so the caller has to ask here
    // first.
    int64_t room = kSendBudget - m_pFlight->bytes;
    return static_cast<int32_t>(std::max<int64_t>(room, 0));
}

void TransportConnection::Ping()
{
    // The peer answers with CONTROL_PONG, which HandleEvent turns into OnPing. The ping shares the
    // ordered channel with the data, so it arrives behind whatever was queued before it.
    SendControl(CONTROL_PING, nullptr, 0);
}

// Folds the three handshake phases into Connecting, so callers cannot tell a connection ENet has
// not yet made from one that waits for a decision.
TransportState TransportConnection::GetState() const
{
    switch (m_Phase) {
    case Phase::Connecting:
    case Phase::AwaitingAccept:
    case Phase::PendingRequest:
        return TransportState::Connecting;
    case Phase::Connected:
        return TransportState::Connected;
    case Phase::Closing:
        return TransportState::Closing;
    case Phase::Closed:
        break;
    }
    return TransportState::Closed;
}

uint32_t TransportConnection::GetPeerTimeoutMs() const
{
    return m_pPeer ? m_pPeer->timeoutMaximum : 0;
}

uint32_t TransportConnection::GetRemoteIP() const
{
    return m_RemoteIP;
}

uint16_t TransportConnection::GetRemotePort() const
{
    return m_RemotePort;
}

std::unique_ptr<TransportSocket> TransportSocket::Create(const char* localAddress,
                                                         ITransportListener* listener, size_t maxPeers)
{
    if (!InitializeEnet())
        return nullptr;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = 0;
    // Without a leading colon, and also for null, the port stays 0 and the system picks a free
    // one. ":27015" asks for that port; trailing characters as in ":27015x" or a number above
    // 65535 make the call fail.
    if (localAddress && localAddress[0] == ':') {
        char* end = nullptr;
        long port = std::strtol(localAddress + 1, &end, 10);
        if (!end || *end != '\0' || port < 0 || port > 65535) {
            LogWarningLevel(2, "TransportSocket: bad local address \"%s\".\n", localAddress);
            return nullptr;
        }
        address.port = static_cast<enet_uint16>(port);
    }
    std::unique_ptr<TransportSocket> socket(new TransportSocket);
    // One channel is enough, since the control byte tells the packet kinds apart, and it keeps
    // them in order relative to each other. The two zeros leave bandwidth unlimited.
    socket->m_pHost = enet_host_create(&address, maxPeers, 1, 0, 0);
    if (!socket->m_pHost)
        return nullptr;
    socket->m_pListener = listener;
    // ENet offers each arriving datagram here before parsing it, its own traffic included, so a
    // listener must claim only what it recognises: 1 takes the datagram away from ENet, 0 lets
    // ENet go on. The lambda captures nothing because ENet stores a plain function pointer.
    socket->m_pHost->intercept = [](ENetHost* host, ENetEvent* event) -> int {
        TransportSocket* self = t_pThinking;
        if (!self || self->m_pHost != host || !self->m_pListener)
            return 0;
        return self->m_pListener->OnUnrecognized(*self, host->receivedAddress.host,
                                                 host->receivedAddress.port, host->receivedData,
                                                 host->receivedDataLength)
                   ? 1
                   : 0;
    };
    // Asks the system which port was really bound, which matters when port 0 was requested. If the
    // query fails, GetLocalPort reports 0.
    ENetAddress bound{};
    if (enet_socket_get_address(socket->m_pHost->socket, &bound) == 0)
        socket->m_LocalPort = bound.port;
    return socket;
}

TransportSocket::~TransportSocket()
{
    // Report every connection closed before the peers go.
    for (size_t i = 0; i < m_Connections.size(); ++i) {
        TransportConnection& connection = *m_Connections[i];
        if (connection.m_Phase == TransportConnection::Phase::Closed)
            continue;
        // Both flags are read before MarkDead overwrites the phase, as they choose the callback
        // below.
        bool established = connection.m_Phase == TransportConnection::Phase::Connected ||
                           connection.m_Phase == TransportConnection::Phase::Closing;
        bool reported = connection.m_bOutgoing || connection.m_bDecided;
        if (connection.m_pPeer)
            enet_peer_disconnect_now(connection.m_pPeer, kCloseData);
        MarkDead(connection);
        if (!m_pListener)
            continue;
        // An unfinished outgoing attempt gets a failed OnConnected. An incoming one that was never
        // decided gets no callback, because the listener has not taken it on.
        if (connection.m_bOutgoing && !established)
            m_pListener->OnConnected(connection, TransportConnectResult::Other, nullptr, 0);
        else if (established && reported)
            m_pListener->OnClosed(connection, TransportCloseReason::LocalClose);
    }
    // Destroying the host frees the peers and their packets, and OnPacketFree still needs the
    // counters, which live on. MarkDead has already cleared each m_pPeer, so the connections
    // destroyed by the clear below do not touch freed peers.
    if (m_pHost) {
        enet_host_flush(m_pHost);
        enet_host_destroy(m_pHost);
        m_pHost = nullptr;
    }
    m_Connections.clear();
}

TransportConnection* TransportSocket::Connect(const char* remoteAddress, const void* initial, size_t length,
                                              uint32_t timeoutMs)
{
    if (!m_pHost || !remoteAddress)
        return nullptr;
    // Splits at the last colon: "server:27015" gives host "server" and port 27015. An empty host,
    // a missing port or port 0 is refused.
    std::string text = remoteAddress;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return nullptr;
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (!end || *end != '\0' || port <= 0 || port > 65535)
        return nullptr;
    ENetAddress address{};
    if (enet_address_set_host(&address, text.substr(0, colon).c_str()) != 0)
        return nullptr;
    address.port = static_cast<enet_uint16>(port);
    // Null when the host has no free peer slot left. Success only means that the attempt has
    // begun; the outcome arrives later through OnConnected.
    ENetPeer* peer = enet_host_connect(m_pHost, &address, 1, 0);
    if (!peer)
        return nullptr;
    ApplyPeerTimeout(peer);
    auto connection = std::unique_ptr<TransportConnection>(new TransportConnection(this, peer, true));
    // The initial message is copied because it goes out only when ENet reports the connection
    // made, in a later Think, when the caller's buffer may be gone.
    const uint8_t* begin = static_cast<const uint8_t*>(initial);
    connection->m_Initial.assign(begin, begin + length);
    connection->m_TimeoutMs = timeoutMs;
    m_Connections.push_back(std::move(connection));
    // Sends the connect request now instead of at the next Think. The pointer returned below stays
    // owned by m_Connections.
    enet_host_flush(m_pHost);
    return m_Connections.back().get();
}

int TransportSocket::Accept(TransportConnection& connection)
{
    if (connection.m_Phase != TransportConnection::Phase::PendingRequest)
        return 0;
    // Marks an incoming connection as taken on by the listener. HandleEvent holds back OnReceived,
    // OnPing and OnClosed for incoming connections without this flag.
    connection.m_bDecided = true;
    if (!connection.SendControl(CONTROL_ACCEPT, nullptr, 0))
        return 0;
    connection.m_Phase = TransportConnection::Phase::Connected;
    return 1;
}

void TransportSocket::Reject(TransportConnection& connection, const void* message, size_t length)
{
    if (connection.m_Phase != TransportConnection::Phase::PendingRequest)
        return;
    // The message has to be queued before the disconnect, and the disconnect has to be the "later"
    // kind, which lets queued packets go out first; an immediate one would lose the message.
    connection.SendControl(CONTROL_REJECT, message, length);
    if (connection.m_pPeer)
        enet_peer_disconnect_later(connection.m_pPeer, kCloseData);
    // Never admitted: it leaves without a closed callback.
    connection.m_Phase = TransportConnection::Phase::Closing;
}

void TransportSocket::CloseConnection(TransportConnection& connection, bool hard)
{
    using Phase = TransportConnection::Phase;
    if (connection.m_Phase == Phase::Closed)
        return;
    // Remembered so that the disconnect event of a soft close is reported as LocalClose and not as
    // the peer's doing.
    connection.m_bLocalClose = true;
    if (!hard) {
        // A second soft close changes nothing, but a hard close may still follow a soft one and
        // cut it short.
        if (connection.m_Phase == Phase::Closing)
            return;
        if (connection.m_pPeer)
            enet_peer_disconnect_later(connection.m_pPeer, kCloseData);
        connection.m_Phase = Phase::Closing;
        return;
    }
    bool reported = connection.m_bOutgoing || connection.m_bDecided;
    if (connection.m_pPeer)
        enet_peer_disconnect_now(connection.m_pPeer, kCloseData);
    // The connection is already Closed when the callback runs, so closing it again from inside
    // OnClosed returns at the top. The object itself survives until DeleteDead.
    MarkDead(connection);
    if (reported && m_pListener)
        m_pListener->OnClosed(connection, TransportCloseReason::LocalClose);
}

// Cuts the links between peer and connection and leaves the object in m_Connections. Erasing it
// here would shift the indices of the loops that call this and destroy an object a callback is
// about to receive.
void TransportSocket::MarkDead(TransportConnection& connection)
{
    if (connection.m_pPeer)
        connection.m_pPeer->data = nullptr;
    connection.m_pPeer = nullptr;
    connection.m_Phase = TransportConnection::Phase::Closed;
}

// Think calls this last, after its event and time-out loops, because it destroys the objects those
// loops hand to the listener.
void TransportSocket::DeleteDead()
{
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [](const std::unique_ptr<TransportConnection>& c) {
                                           return c->m_Phase == TransportConnection::Phase::Closed;
                                       }),
                        m_Connections.end());
}

bool TransportSocket::HandleEvent(void* rawEvent)
{
    using Phase = TransportConnection::Phase;
    ENetEvent& event = *static_cast<ENetEvent*>(rawEvent);
    // Worked out before the switch, since the packet is destroyed there and can no longer be read
    // at the return.
    const bool traffic = event.type == ENET_EVENT_TYPE_RECEIVE && event.packet->dataLength >= 1 &&
                         (event.packet->data[0] == CONTROL_DATA || event.packet->data[0] == CONTROL_PING ||
                          event.packet->data[0] == CONTROL_PONG);
    // Null for a peer that has no connection yet or whose connection was marked dead.
    auto* connection = static_cast<TransportConnection*>(event.peer ? event.peer->data : nullptr);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        // ENet's link is up, but the other side has not agreed yet, so the stored initial message
        // goes out as the request.
        if (connection && connection->m_bOutgoing) {
            connection->m_Phase = Phase::AwaitingAccept;
            connection->SendControl(CONTROL_REQUEST, connection->m_Initial.data(),
                                    connection->m_Initial.size());
        } else if (!connection) {
            // An unknown peer is an incoming one. The listener does not hear of it here; the
            // connection waits in PendingRequest until its request packet arrives.
            if (!m_bListening) {
                enet_peer_disconnect_now(event.peer, kCloseData);
                break;
            }
            ApplyPeerTimeout(event.peer);
            m_Connections.push_back(
                std::unique_ptr<TransportConnection>(new TransportConnection(this, event.peer, false)));
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        ENetPacket* packet = event.packet;
        // A packet without even a control byte is skipped and merely destroyed below.
        if (connection && packet->dataLength >= 1) {
            const uint8_t* body = packet->data + 1;
            size_t length = packet->dataLength - 1;
            switch (packet->data[0]) {
            case CONTROL_DATA:
                // Data that arrives before admission is dropped without a callback. During a soft
                // close it is still delivered.
                if ((connection->m_Phase == Phase::Connected || connection->m_Phase == Phase::Closing) &&
                    (connection->m_bOutgoing || connection->m_bDecided) && m_pListener)
                    m_pListener->OnReceived(*connection, body, length);
                break;
            case CONTROL_REQUEST:
                if (!connection->m_bOutgoing && connection->m_Phase == Phase::PendingRequest) {
                    if (m_pListener)
                        m_pListener->OnConnectAttempt(*this, *connection, body, length);
                    // The listener has to decide inside the callback: if the connection is still
                    // pending afterwards, or there is no listener, it is rejected with an empty
                    // message.
                    if (connection->m_Phase == Phase::PendingRequest)
                        Reject(*connection, nullptr, 0);
                }
                break;
            case CONTROL_ACCEPT:
                // The phase check makes a repeated accept harmless, so success is reported once.
                if (connection->m_bOutgoing && connection->m_Phase == Phase::AwaitingAccept) {
                    connection->m_Phase = Phase::Connected;
                    if (m_pListener)
                        m_pListener->OnConnected(*connection, TransportConnectResult::Success, nullptr, 0);
                }
                break;
            case CONTROL_REJECT:
                if (connection->m_bOutgoing && connection->m_Phase == Phase::AwaitingAccept) {
                    // Copied first, so the bytes given to the listener do not depend on the packet
                    // or the peer. The copy ends with this block, and a listener that wants to
                    // keep the message must copy it in turn.
                    std::vector<uint8_t> message(body, body + length);
                    enet_peer_disconnect_now(event.peer, kCloseData);
                    MarkDead(*connection);
                    if (m_pListener)
                        m_pListener->OnConnected(*connection, TransportConnectResult::Rejected,
                                                 message.data(), message.size());
                }
                break;
            case CONTROL_PING:
                connection->SendControl(CONTROL_PONG, nullptr, 0);
                break;
            case CONTROL_PONG:
                if (m_pListener && (connection->m_bOutgoing || connection->m_bDecided))
                    m_pListener->OnPing(*connection);
                break;
            default:
                break;
            }
        }
        // ENet hands received packets over to the caller, so each path through the inner switch
        // must end up here; an early return from a case would leak the packet.
        enet_packet_destroy(packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        if (!connection)
            break;
        // Phase and flags are taken before MarkDead, which sets the phase to Closed and would make
        // an established connection look like a failed attempt.
        Phase phase = connection->m_Phase;
        bool reported = connection->m_bOutgoing || connection->m_bDecided;
        bool established = phase == Phase::Connected || phase == Phase::Closing;
        MarkDead(*connection);
        if (!m_pListener)
            break;
        if (connection->m_bOutgoing && !established) {
            // ENet gave up on the handshake: nobody answered, or the peer left
            // before deciding.
            TransportConnectResult result =
                phase == Phase::Connecting ? TransportConnectResult::TimedOut : TransportConnectResult::Other;
            m_pListener->OnConnected(*connection, result, nullptr, 0);
        } else if (established && reported) {
            // A close from this side wins over the event's data. Otherwise kCloseData means the
            // peer closed on purpose, and another value, such as the 0 of an ENet time-out, means
            // the link broke.
            TransportCloseReason reason = connection->m_bLocalClose ? TransportCloseReason::LocalClose
                                          : event.data == kCloseData
                                              ? TransportCloseReason::RemoteClose
                                              : TransportCloseReason::CommunicationError;
            m_pListener->OnClosed(*connection, reason);
        }
        break;
    }
    default:
        break;
    }
    return !traffic;
}

int TransportSocket::CheckAttemptTimeouts()
{
    using Phase = TransportConnection::Phase;
    double now = TransportClockSeconds();
    int ended = 0;
    // Walks by index because OnConnected may call Connect, which can grow the vector and would
    // invalidate iterators. The reference below is to the connection itself, which does not move.
    for (size_t i = 0; i < m_Connections.size(); ++i) {
        TransportConnection& connection = *m_Connections[i];
        // The wait is in seconds and the limit in milliseconds: after 5.2 seconds, 5200 exceeds a
        // limit of 5000 and the attempt ends as TimedOut.
        double waited = now - connection.m_StartTime;
        if (connection.m_bOutgoing &&
            (connection.m_Phase == Phase::Connecting || connection.m_Phase == Phase::AwaitingAccept) &&
            waited * 1000.0 > connection.m_TimeoutMs) {
            if (connection.m_pPeer)
                enet_peer_reset(connection.m_pPeer);
            MarkDead(connection);
            ++ended;
            if (m_pListener)
                m_pListener->OnConnected(connection, TransportConnectResult::TimedOut, nullptr, 0);
        } else if (!connection.m_bOutgoing && connection.m_Phase == Phase::PendingRequest &&
                   waited > kRequestWaitSeconds) {
            // No callback here, because the listener was never asked about this connection.
            if (connection.m_pPeer)
                enet_peer_disconnect_now(connection.m_pPeer, kCloseData);
            MarkDead(connection);
            ++ended;
        }
    }
    return ended;
}

int TransportSocket::Think()
{
    if (!m_pHost)
        return 0;
    // Restored at the end, so a callback that runs Think on another socket does not leave this one
    // without its intercept.
    TransportSocket* previous = t_pThinking;
    t_pThinking = this;
    ENetEvent event;
    // Bounded, so a flood cannot hold the network lock forever.
    int changed = 0;
    for (int handled = 0; handled < 4096 && enet_host_service(m_pHost, &event, 0) > 0; ++handled)
        changed += HandleEvent(&event) ? 1 : 0;
    changed += CheckAttemptTimeouts();
    enet_host_flush(m_pHost);
    DeleteDead();
    t_pThinking = previous;
    return changed;
}

void TransportSocket::Flush()
{
    if (m_pHost)
        enet_host_flush(m_pHost);
}

void TransportSocket::SetPeerTimeout(uint32_t milliseconds)
{
    m_PeerTimeoutMs = milliseconds;
    for (const auto& connection : m_Connections)
        if (connection->m_pPeer)
            ApplyPeerTimeout(connection->m_pPeer);
}

void TransportSocket::ApplyPeerTimeout(_ENetPeer* peer) const
{
    if (!peer)
        return;
    // Zero has to put ENet's defaults back explicitly, since the peer may carry an earlier
    // setting.
    if (m_PeerTimeoutMs == 0) {
        enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, ENET_PEER_TIMEOUT_MINIMUM,
                          ENET_PEER_TIMEOUT_MAXIMUM);
        return;
    }
    // Minimum and maximum alike: ENet gives up after exactly this long.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, m_PeerTimeoutMs, m_PeerTimeoutMs);
}

uint32_t TransportSocket::GetLocalIP() const
{
    // The socket listens on every interface; others reach it through the LAN's.
    uint32_t lan = platform::GetFirstLanAddress();
    // The constant is in host byte order while the result is in network byte order, hence the
    // conversion.
    return lan != 0 ? lan : htonl(INADDR_LOOPBACK);
}

uint16_t TransportSocket::GetLocalPort() const
{
    return m_LocalPort;
}

int TransportSocket::GetPollHandle() const
{
    return m_pHost ? static_cast<int>(m_pHost->socket) : -1;
}

bool TransportSocket::SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length)
{
    if (!m_pHost || !bytes || length == 0)
        return false;
    ENetAddress address{};
    address.host = ip;
    address.port = port;
    ENetBuffer buffer;
    // ENetBuffer has no const pointer; sending only reads from it.
    buffer.data = const_cast<void*>(bytes);
    buffer.dataLength = length;
    // ENet returns the number of bytes sent, 0 when the socket would block and a negative value on
    // error, so the comparison turns the last two into false.
    return enet_socket_send(m_pHost->socket, &address, &buffer, 1) == static_cast<int>(length);
}
