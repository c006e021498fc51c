#pragma once
// The reliable UDP transport under the network layer, over ENet. A socket is one
// ENet host; a connection one peer. What the network layer expects of it:
//
// - a connecting side sends a 32-byte initial message; the connection stays
//   pending (Connecting) on both sides until the listening side accepts or
//   rejects it after looking at that message. A rejection carries a message of
//   its own back to the connecting side's connected callback;
// - reliable, ordered sends, pings answered by the peer, soft and hard closes,
//   and a closed callback with a reason;
// - datagrams that handlers claim as their own are taken out before ENet sees
//   them (the matchmaking service shares the game port).
//
// Every callback runs inside Think (or, for a hard close, inside CloseConnection)
// on the thread that calls it; the caller serialises access (the network lock).
// Connection objects belong to their socket; one stays valid until its socket's
// next Think after its closed callback (or failed connected callback), or until
// the socket is destroyed.
#include "engine/net/NetTransport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
class TransportSocket;

class TransportConnection : public ITransportConnection {
public:
    ~TransportConnection() override;

    bool Send(const void* bytes, uint32_t length) override;
    int32_t GetFreeSpace() const override;
    void Ping() override;
    TransportState GetState() const override;
    uint32_t GetRemoteIP() const override;
    uint16_t GetRemotePort() const override;

    TransportSocket* GetSocket() const { return m_pSocket; }
    // How long ENet waits for an acknowledgement before it drops the peer; 0
    // once the peer is gone.
    uint32_t GetPeerTimeoutMs() const;
    void SetUserData(void* data) { m_pUserData = data; }
    void* GetUserData() const { return m_pUserData; }

    // Bytes handed to ENet and not yet acknowledged beyond which GetFreeSpace
    // reports no room, so a slow peer makes the network layer queue instead.
    static constexpr int32_t kSendBudget = 256 * 1024;

    struct FlightCounter;

private:
    friend class TransportSocket;
    enum class Phase { Connecting, AwaitingAccept, PendingRequest, Connected, Closing, Closed };

    TransportConnection(TransportSocket* socket, _ENetPeer* peer, bool outgoing);
    bool SendControl(uint8_t code, const void* bytes, size_t length);

    TransportSocket* m_pSocket;
    _ENetPeer* m_pPeer;
    bool m_bOutgoing;
    Phase m_Phase;
    bool m_bLocalClose = false;
    bool m_bDecided = false;
    double m_StartTime = 0.0;
    uint32_t m_TimeoutMs = 15000;
    std::vector<uint8_t> m_Initial;
    FlightCounter* m_pFlight;
    void* m_pUserData = nullptr;
    uint32_t m_RemoteIP = 0;
    uint16_t m_RemotePort = 0;
};

// What a socket reports. The network service implements it.
class ITransportListener {
public:
    virtual ~ITransportListener() = default;
    // A connection asks to be admitted with its initial message; answer with
    // Accept or Reject on the socket (neither rejects it with no message).
    virtual void OnConnectAttempt(TransportSocket& socket, TransportConnection& connection,
                                  const void* initial, size_t length)
    {
    }
    // The outcome of an outgoing connection; rejection is the rejecting side's
    // message (null otherwise). After a failure the connection is gone.
    virtual void OnConnected(TransportConnection& connection, TransportConnectResult result,
                             const void* rejection, size_t length)
    {
    }
    virtual void OnReceived(TransportConnection& connection, const void* bytes, size_t length) {}
    virtual void OnClosed(TransportConnection& connection, TransportCloseReason reason) {}
    // The peer answered a ping.
    virtual void OnPing(TransportConnection& connection) {}
    // A datagram that is not ENet traffic of this socket's peers; true to claim it.
    virtual bool OnUnrecognized(TransportSocket& socket, uint32_t ip, uint16_t port, const void* bytes,
                                size_t length)
    {
        return false;
    }
};

class TransportSocket {
public:
    // localAddress: "" for any port, ":port" for a fixed one. Null on failure.
    static std::unique_ptr<TransportSocket> Create(const char* localAddress, ITransportListener* listener,
                                                   size_t maxPeers = 64);
    // Closes every connection: established ones report OnClosed (local close),
    // connecting ones a failed OnConnected.
    ~TransportSocket();
    TransportSocket(const TransportSocket&) = delete;
    TransportSocket& operator=(const TransportSocket&) = delete;

    // Incoming connections are dropped unless the socket listens.
    void Listen(bool listening) { m_bListening = listening; }
    // "host:port" (name or dotted address). Null when the attempt cannot start.
    TransportConnection* Connect(const char* remoteAddress, const void* initial, size_t length,
                                 uint32_t timeoutMs);
    // 1 when the pending connection is now accepted.
    int Accept(TransportConnection& connection);
    void Reject(TransportConnection& connection, const void* message, size_t length);
    // Soft: after what is queued has gone out; hard: at once, OnClosed before return.
    void CloseConnection(TransportConnection& connection, bool hard);
    // Handles what arrived; the number of connections that changed (an
    // attempt, an admission, a close, a time-out). Data and heartbeats reach
    // the listener without counting.
    int Think();
    // Sends what is queued without waiting for the next Think.
    void Flush();
    // ENet's own time-out for every peer of this socket, present and future, in
    // milliseconds; 0 keeps ENet's defaults (5 to 30 seconds). The network layer
    // sets it beyond its own connection time-out, so its own check acts first.
    void SetPeerTimeout(uint32_t milliseconds);
    uint32_t GetPeerTimeout() const { return m_PeerTimeoutMs; }

    // Network byte order: the machine's first LAN address (an interface that is
    // up, not loopback), 127.0.0.1 when it has none.
    uint32_t GetLocalIP() const;
    uint16_t GetLocalPort() const;
    // The socket's descriptor, for waiting on it with poll; -1 when it has none.
    int GetPollHandle() const;
    void SetUserData(void* data) { m_pUserData = data; }
    void* GetUserData() const { return m_pUserData; }

    // One datagram outside ENet's traffic (an answer to a datagram a listener
    // claimed), to ip (network byte order) and port as OnUnrecognized gave them.
    // True when the socket took it whole.
    bool SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length);

private:
    TransportSocket() = default;
    // True when the event changed a connection.
    bool HandleEvent(void* event);
    int CheckAttemptTimeouts();
    void MarkDead(TransportConnection& connection);
    void DeleteDead();
    void ApplyPeerTimeout(_ENetPeer* peer) const;

    _ENetHost* m_pHost = nullptr;
    ITransportListener* m_pListener = nullptr;
    bool m_bListening = false;
    std::vector<std::unique_ptr<TransportConnection>> m_Connections;
    void* m_pUserData = nullptr;
    uint16_t m_LocalPort = 0;
    uint32_t m_PeerTimeoutMs = 0;
};

// Seconds on a monotonic clock (the engine's timer once started).
double TransportClockSeconds();
