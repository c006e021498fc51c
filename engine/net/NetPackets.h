#pragma once
// The four packet kinds of a machine-to-machine connection, told apart by their
// first 32-bit little-endian word, and the handshake rules built on them.
#include "engine/net/NetAddress.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetTransport.h"

#include <cstddef>
#include <cstdint>
#include <string>

class BitStream;

constexpr uint32_t kConnectRequestKind = 0xAABBCC00u;
constexpr uint32_t kConnectReplyKind = 0xAABBCC01u;
constexpr uint32_t kFramedMessageKind = 0xAABBCC02u;
constexpr uint32_t kFragmentKind = 0xAABBCC03u;

constexpr uint32_t kConnectRequestSize = 32;
constexpr uint32_t kConnectReplySize = 20;
constexpr uint32_t kFramedHeaderSize = 8;
constexpr uint32_t kFragmentHeaderSize = 28;
constexpr uint32_t kPasswordBytes = 20;

// Sent by a connecting machine as the transport's initial connect message; the
// host keeps one as its template and compares requests against it.
struct ConnectRequestPacket {
    uint32_t kind = kConnectRequestKind;
    char password[kPasswordBytes] = {}; // zero-padded, not necessarily terminated
    uint32_t gameData = 0;
    uint32_t version = 0;

    // Stores at most 20 characters of the text, zero-padded.
    void SetPassword(const char* text);
    // The stored password up to its first zero.
    std::string GetPassword() const;
    void Write(uint8_t (&out)[kConnectRequestSize]) const;
    // False unless exactly 32 bytes.
    bool Read(const void* bytes, size_t length);
};

// Sent by the host after accepting, or as the rejection message.
struct ConnectReplyPacket {
    uint32_t kind = kConnectReplyKind;
    int32_t resultCode = 2; // NETERR_GENERIC until the host decides
    uint32_t nodeID = 0;
    NetAddress hostAddress = NetAddress::Invalid();

    void Write(uint8_t (&out)[kConnectReplySize]) const;
    // False unless exactly 20 bytes starting with the reply kind.
    bool Read(const void* bytes, size_t length);
};

struct FragmentHeader {
    uint32_t kind = kFragmentKind;
    uint32_t sequence = 0;
    uint32_t totalLength = 0;
    uint32_t fragmentCount = 0;
    uint32_t offset = 0;
    uint32_t fragmentLength = 0;
    uint32_t index = 0;

    void Write(uint8_t* out) const; // 28 bytes
    // False for fewer than 28 bytes or another kind; checks nothing else.
    bool Read(const void* bytes, size_t length);
};

// What the host knows when it decides on a connect attempt.
struct HostAdmission {
    const ConnectRequestPacket* requestTemplate = nullptr;
    int32_t clientCount = 0;
    int32_t maxClients = 0;
    uint32_t hostNodeID = 0; // 0 while the host has none
    NetAddress hostAddress = NetAddress::Invalid();
    bool selfConnecting = false;
    bool acceptWithoutPublicAddress = false;
    bool publicAddressKnown = false;
};

// The host's decision on a connect attempt's initial message: NET_OK to accept,
// otherwise the rejection code (logged with its name). The password is compared
// here, on the host, and never written to any log.
int32_t DecideConnectRequest(const void* message, size_t length, const HostAdmission& host);

// The connecting side's status after the transport's connected callback. A
// rejection message counts only when it is a well-formed 20-byte reply.
int32_t StatusFromConnectResult(TransportConnectResult result, const void* rejection, size_t rejectionLength,
                                bool selfConnecting);
// The connecting side's status after its connection closed.
int32_t StatusFromCloseReason(TransportCloseReason reason, bool timedOut);

// Kind word, type id, then the message's body.
bool WriteFramedMessage(BitStream& stream, NetMessage& message);
// The message of a framed packet, or null for another kind, an unknown type id
// or a truncated body.
NetMessagePtr ReadFramedMessage(const void* bytes, size_t length,
                                const NetMessageRegistry& registry = NetMessageRegistry::Global());

// The little-endian kind word of a packet; 0 for fewer than 4 bytes.
uint32_t PacketKind(const void* bytes, size_t length);

// "a.b.c.d:port" of a connection; "0.0.0.0:0" without one.
std::string FormatConnectionAddress(const ITransportConnection* connection);
