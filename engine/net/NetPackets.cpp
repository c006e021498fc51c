/*
 * Converts the connection packets between structs and little-endian bytes, and turns handshake
 * outcomes into status codes. A connect request is parsed and compared with the host's template to
 * give NET_OK or a rejection code; on the connecting side, a rejection's reply packet is parsed to
 * recover such a code. Framed messages put a kind word in front of the id and body that the
 * message functions handle. PacketKind reads that leading word without parsing the rest.
 */
#include "engine/net/NetPackets.h"

#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/ByteOrder.h"
#include "engine/net/NetResult.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

void ConnectRequestPacket::SetPassword(const char* text)
{
    // Clearing the whole field first supplies the zero padding and removes the rest of a longer
    // earlier password. A 25-character text keeps its first 20 characters and has no terminator,
    // which is why readers of the field bound their length.
    std::memset(password, 0, sizeof(password));
    if (text)
        std::memcpy(password, text, strnlen(text, sizeof(password)));
}

std::string ConnectRequestPacket::GetPassword() const
{
    return std::string(password, strnlen(password, sizeof(password)));
}

// Layout: kind at 0, password at 4 to 23, gameData at 24, version at 28, 32 bytes in all. Read
// uses the same offsets, so both must change together.
void ConnectRequestPacket::Write(uint8_t (&out)[kConnectRequestSize]) const
{
    StoreLE32(out, kind);
    std::memcpy(out + 4, password, kPasswordBytes);
    StoreLE32(out + 24, gameData);
    StoreLE32(out + 28, version);
}

bool ConnectRequestPacket::Read(const void* bytes, size_t length)
{
    if (!bytes || length != kConnectRequestSize)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // The kind is stored without a check here; DecideConnectRequest compares it with the
    // template's.
    kind = LoadLE32(in);
    std::memcpy(password, in + 4, kPasswordBytes);
    gameData = LoadLE32(in + 24);
    version = LoadLE32(in + 28);
    return true;
}

void ConnectReplyPacket::Write(uint8_t (&out)[kConnectReplySize]) const
{
    StoreLE32(out, kind);
    StoreLE32(out + 4, static_cast<uint32_t>(resultCode));
    StoreLE32(out + 8, nodeID);
    StoreLE32(out + 12, hostAddress.node);
    StoreLE32(out + 16, hostAddress.proxy);
}

bool ConnectReplyPacket::Read(const void* bytes, size_t length)
{
    if (!bytes || length != kConnectReplySize)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // Checked before any field is assigned, so a failed Read leaves the struct as it was.
    if (LoadLE32(in) != kConnectReplyKind)
        return false;
    kind = kConnectReplyKind;
    resultCode = static_cast<int32_t>(LoadLE32(in + 4));
    nodeID = LoadLE32(in + 8);
    hostAddress = NetAddress(LoadLE32(in + 12), LoadLE32(in + 16));
    return true;
}

void FragmentHeader::Write(uint8_t* out) const
{
    // This order is the wire order and must match the fields array in Read. Seven 4-byte words
    // fill the 28-byte header, and the caller must provide that much room.
    const uint32_t words[7] = {kind, sequence, totalLength, fragmentCount, offset, fragmentLength, index};
    for (int i = 0; i < 7; ++i)
        StoreLE32(out + 4 * i, words[i]);
}

bool FragmentHeader::Read(const void* bytes, size_t length)
{
    // Longer input is accepted, unlike in the handshake packets, because a fragment's data travels
    // in the same packet as its header.
    if (!bytes || length < kFragmentHeaderSize)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    if (LoadLE32(in) != kFragmentKind)
        return false;
    uint32_t* fields[7] = {&kind, &sequence, &totalLength, &fragmentCount, &offset, &fragmentLength, &index};
    for (int i = 0; i < 7; ++i)
        *fields[i] = LoadLE32(in + 4 * i);
    return true;
}

uint32_t PacketKind(const void* bytes, size_t length)
{
    // The 0 returned here matches none of the four packet kinds, so a caller comparing kinds needs
    // no separate length check.
    if (!bytes || length < 4)
        return 0;
    return LoadLE32(static_cast<const uint8_t*>(bytes));
}

namespace {

int32_t Reject(int32_t code)
{
    LogDebug("Network: Rejecting connection. %s\n", NetErrorName(code));
    return code;
}

} // namespace

// The checks run in a fixed order and the first failure picks the code. A request with both a
// wrong password and a wrong version is answered with NETERR_INVALIDPASSWORD.
int32_t DecideConnectRequest(const void* message, size_t length, const HostAdmission& host)
{
    ConnectRequestPacket request;
    if (!host.requestTemplate || !request.Read(message, length))
        return Reject(NETERR_INVALIDCONREQUEST);
    const ConnectRequestPacket& expected = *host.requestTemplate;
    if (request.kind != expected.kind)
        return Reject(NETERR_INVALIDCONREQUEST);
    // The bound is needed because a 20-character password has no terminator. Shorter ones compare
    // up to their first zero.
    if (std::strncmp(request.password, expected.password, kPasswordBytes) != 0)
        return Reject(NETERR_INVALIDPASSWORD);
    if (request.gameData != expected.gameData)
        return Reject(NETERR_INVALIDGAMEDATA);
    if (request.version != expected.version)
        return Reject(NETERR_INVALIDVERSION);
    // clientCount does not yet include this request: with maxClients 8, a count of 7 passes and 8
    // is full.
    if (host.clientCount >= host.maxClients)
        return Reject(NETERR_GAMEFULL);
    if (host.hostNodeID == 0) {
        LogWarningLevel(2, "Network: Server rejecting connection request, server not setup.\n");
        return Reject(NETERR_HOSTNOTREADY);
    }
    if (!host.hostAddress.IsValid())
        return Reject(NETERR_HOSTNOTREADY);
    // Any one of the three flags is enough. A self-connecting machine skips only this check; the
    // node id and host address are still required above.
    if (!host.selfConnecting && !host.acceptWithoutPublicAddress && !host.publicAddressKnown)
        return Reject(NETERR_HOSTNOTREADY);
    if (host.selfConnecting)
        LogPrint(4, "Network: Server accepting connection request.\n");
    return NET_OK;
}

int32_t StatusFromConnectResult(TransportConnectResult result, const void* rejection, size_t rejectionLength,
                                bool selfConnecting)
{
    switch (result) {
    case TransportConnectResult::Success:
        // When the machine connects to itself, transport success is not yet the final result, so
        // the status stays at awaiting a reply.
        return selfConnecting ? kNetStatusAwaitingReply : NET_OK;
    case TransportConnectResult::OutOfMemory:
    case TransportConnectResult::NetworkError:
        return NETERR_GENERIC;
    case TransportConnectResult::AddressError:
    case TransportConnectResult::DuplicateAddress:
        return NETERR_INVALIDADDRESS;
    case TransportConnectResult::TimedOut:
        return NETERR_TIMEDOUT;
    case TransportConnectResult::NegotiationError:
        return NETERR_NATERROR;
    case TransportConnectResult::Rejected:
    case TransportConnectResult::Other:
        // These two results leave the switch because the transport's result alone does not give
        // the reason; the host's reply packet may carry it.
        break;
    }
    ConnectReplyPacket reply;
    // Read accepts only a full reply of the right kind, so a missing or foreign rejection message
    // ends as kNetStatusNoConnection.
    if (reply.Read(rejection, rejectionLength))
        return reply.resultCode;
    return kNetStatusNoConnection;
}

int32_t StatusFromCloseReason(TransportCloseReason reason, bool timedOut)
{
    switch (reason) {
    case TransportCloseReason::LocalClose:
        // A time-out also ends in a local close, so the flag separates a lost peer from a
        // deliberate close. It has no effect on the other reasons.
        return timedOut ? NETERR_NOCONNECTION : kNetStatusLocalClosed;
    case TransportCloseReason::RemoteClose:
        return kNetStatusRemoteClosed;
    case TransportCloseReason::CommunicationError:
    case TransportCloseReason::SocketError:
    case TransportCloseReason::NotEnoughMemory:
        return NETERR_NOCONNECTION;
    case TransportCloseReason::Other:
        break;
    }
    return NETERR_GENERIC;
}

bool WriteFramedMessage(BitStream& stream, NetMessage& message)
{
    bool ok = stream.WriteInt(nullptr, static_cast<int32_t>(kFramedMessageKind), -1);
    return WriteNetMessage(stream, message) && ok;
}

NetMessagePtr ReadFramedMessage(const void* bytes, size_t length, const NetMessageRegistry& registry)
{
    // PacketKind covers null and very short input. The lower bound asks for the kind word and type
    // id, 4 + 4 bytes; the upper one keeps the cast to the stream's int32_t length from
    // overflowing.
    if (PacketKind(bytes, length) != kFramedMessageKind || length < kFramedHeaderSize ||
        length > static_cast<size_t>(INT32_MAX))
        return nullptr;
    BitStream stream(bytes, static_cast<int32_t>(length));
    int32_t kind = 0;
    // Moves the stream past the kind word, already checked above, so that ReadNetMessage starts at
    // the type id.
    stream.ReadInt(nullptr, kind, -1);
    return ReadNetMessage(stream, registry);
}

std::string FormatConnectionAddress(const ITransportConnection* connection)
{
    if (!connection)
        return "0.0.0.0:0";
    in_addr address{};
    // The value goes into s_addr unconverted, so GetRemoteIP has to supply it in network byte
    // order.
    address.s_addr = connection->GetRemoteIP();
    char ip[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &address, ip, sizeof(ip));
    // The longest IPv4 text has 15 characters; with a colon, five port digits and the terminator
    // that makes 22 of the 24 bytes.
    char text[INET_ADDRSTRLEN + 8];
    snprintf(text, sizeof(text), "%s:%d", ip, static_cast<int>(connection->GetRemotePort()));
    return text;
}
