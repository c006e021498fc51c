#pragma once
// What the network layer needs of one reliable, ordered connection of the
// datagram transport under it. The transport (ENet in the game, a fake in tests)
// implements this; NetConnection never sees the transport's own types.
#include <cstdint>

enum class TransportState { Connecting, Connected, Closing, Closed };

// The outcome of a connect attempt, as the connecting side's transport reports it.
enum class TransportConnectResult {
    Success,
    OutOfMemory,
    NetworkError,
    AddressError,
    DuplicateAddress,
    TimedOut,
    NegotiationError,
    Rejected,
    Other,
};

// Why a connection closed.
enum class TransportCloseReason {
    LocalClose,
    RemoteClose,
    CommunicationError,
    SocketError,
    NotEnoughMemory,
    Other,
};

class ITransportConnection {
public:
    virtual ~ITransportConnection() = default;
    // Reliable send; true when the transport took the bytes whole.
    virtual bool Send(const void* bytes, uint32_t length) = 0;
    // Bytes a send can take now without blocking.
    virtual int32_t GetFreeSpace() const = 0;
    // Asks the peer for an answer; the answer comes back as a heartbeat answer.
    virtual void Ping() = 0;
    virtual TransportState GetState() const = 0;
    // Remote IPv4 address in network byte order, and port.
    virtual uint32_t GetRemoteIP() const = 0;
    virtual uint16_t GetRemotePort() const = 0;
};
