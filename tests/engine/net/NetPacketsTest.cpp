/*
 * Checks the connect packets byte by byte, the host's answer to a connect request, and the status
 * the connecting side derives from what the transport reports. Request and ReadyHost build a
 * request and a host that fit together; the cases then spoil parts of that and expect the matching
 * code. DecideConnectRequest works on raw bytes and a HostAdmission, so no connection is needed.
 * Packets are written into plain arrays, 32 bytes for a request and 20 for a reply, and the log is
 * captured where its wording matters.
 */
#include "engine/net/NetPackets.h"

#include "FakeTransport.h"
#include "NetTestSupport.h"

#include "engine/net/NetResult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nettest::Hex;
using nettest::LogCapture;

namespace {

ConnectRequestPacket Request(const char* password, uint32_t gameData, uint32_t version)
{
    ConnectRequestPacket request;
    request.SetPassword(password);
    request.gameData = gameData;
    request.version = version;
    return request;
}

// The host keeps a pointer to the template, not a copy. The packet passed in must outlive the
// returned value, so callers use a named local and never a temporary.
HostAdmission ReadyHost(const ConnectRequestPacket& requestTemplate)
{
    HostAdmission host;
    host.requestTemplate = &requestTemplate;
    // One of four places is taken, which leaves room; tests for a full host change these two
    // numbers.
    host.clientCount = 1;
    host.maxClients = 4;
    host.hostNodeID = 1;
    host.hostAddress = NetAddress(1, 1);
    host.publicAddressKnown = true;
    return host;
}

} // namespace

TEST(NetPacketsTest, LayoutsAreLittleEndian)
{
    // In the 32 bytes, 0 to 3 hold the kind, 4 to 23 the zero-padded password, 24 to 27 gameData
    // and 28 to 31 the version. 0x01410000 therefore ends the packet as 00 00 41 01.
    ConnectRequestPacket request = Request("pw", 0, 0x01410000);
    uint8_t bytes[32];
    request.Write(bytes);
    EXPECT_EQ(Hex(bytes, 32), "00 CC BB AA 70 77 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                              "00 00 00 00 00 00 41 01");

    ConnectReplyPacket reply;
    // A fresh reply reports failure until someone sets NET_OK, so a reply sent half filled can't
    // pass for an acceptance.
    EXPECT_EQ(reply.resultCode, NETERR_GENERIC);
    reply.resultCode = NET_OK;
    reply.nodeID = 3;
    reply.hostAddress = NetAddress(1, 2);
    uint8_t replyBytes[20];
    reply.Write(replyBytes);
    // Five little-endian words: kind, result code, node id, and the two parts of the host address.
    EXPECT_EQ(Hex(replyBytes, 20), "01 CC BB AA 00 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00");
    ConnectReplyPacket back;
    ASSERT_TRUE(back.Read(replyBytes, 20));
    EXPECT_EQ(back.nodeID, 3u);
    // One byte short of the full reply must fail, as the last word could not be read whole.
    EXPECT_FALSE(back.Read(replyBytes, 19));

    // A password longer than the field is cut at 20 characters, never overrun.
    ConnectRequestPacket longPassword = Request("0123456789abcdefghijKLMN", 0, 0);
    // A password that fills the field has no terminating zero, so the length must be given
    // explicitly.
    EXPECT_EQ(std::string(longPassword.password, 20), "0123456789abcdefghij");
    EXPECT_EQ(longPassword.gameData, 0u);
}

TEST(NetPacketsTest, HostDecidesOnConnectRequests)
{
    ConnectRequestPacket expected = Request("secret", 0, 0x01410000);
    // Each refused row differs from the host's template in one respect only, so its code names
    // exactly that difference. The 31-byte row has correct contents and fails on length alone.
    const struct {
        const char* what;
        ConnectRequestPacket request;
        size_t length;
        int32_t code;
    } cases[] = {
        {"matching", Request("secret", 0, 0x01410000), 32, NET_OK},
        {"31 bytes", Request("secret", 0, 0x01410000), 31, NETERR_INVALIDCONREQUEST},
        {"wrong password", Request("guess", 0, 0x01410000), 32, NETERR_INVALIDPASSWORD},
        {"other game data", Request("secret", 1, 0x01410000), 32, NETERR_INVALIDGAMEDATA},
        {"other version", Request("secret", 0, 0x01420000), 32, NETERR_INVALIDVERSION},
    };
    HostAdmission host = ReadyHost(expected);
    for (const auto& c : cases) {
        uint8_t bytes[32];
        c.request.Write(bytes);
        // A new capture for each case keeps one case's rejection line from satisfying the next.
        LogCapture log;
        EXPECT_EQ(DecideConnectRequest(bytes, c.length, host), c.code) << c.what;
        std::string text = log.Text();
        if (c.code != NET_OK) {
            EXPECT_NE(text.find(std::string("Network: Rejecting connection. ") + NetErrorName(c.code)),
                      std::string::npos);
        }
        // Both texts are searched for, because a careless log line could print the host's password
        // as well as the one offered.
        EXPECT_EQ(text.find("secret"), std::string::npos) << "the password is never logged";
        EXPECT_EQ(text.find("guess"), std::string::npos) << "the password is never logged";
    }

    uint8_t wrongKind[32];
    Request("secret", 0, 0x01410000).Write(wrongKind);
    // Turns the kind byte from request (00) into reply (01). Length, password and version still
    // match, so only the kind can cause the refusal.
    wrongKind[0] = 0x01;
    EXPECT_EQ(DecideConnectRequest(wrongKind, 32, host), NETERR_INVALIDCONREQUEST);
}

TEST(NetPacketsTest, HostStateRules)
{
    ConnectRequestPacket expected = Request("", 0, 7);
    uint8_t bytes[32];
    // These bytes match the template in every case below, so each result comes from the host's
    // state alone.
    expected.Write(bytes);
    LogCapture log;

    HostAdmission full = ReadyHost(expected);
    full.clientCount = 4;
    EXPECT_EQ(DecideConnectRequest(bytes, 32, full), NETERR_GAMEFULL);

    HostAdmission none = ReadyHost(expected);
    // With 0 clients of 0 allowed the host counts as full. The node id is cleared too, which alone
    // would give NETERR_HOSTNOTREADY, so the result shows which check runs first.
    none.maxClients = 0;
    none.clientCount = 0;
    none.hostNodeID = 0;
    EXPECT_EQ(DecideConnectRequest(bytes, 32, none), NETERR_GAMEFULL)
        << "full comes before the set-up checks";

    HostAdmission notSetUp = ReadyHost(expected);
    notSetUp.hostNodeID = 0;
    EXPECT_EQ(DecideConnectRequest(bytes, 32, notSetUp), NETERR_HOSTNOTREADY);
    EXPECT_NE(log.Text().find("Network: Server rejecting connection request, server not setup."),
              std::string::npos);

    HostAdmission noAddress = ReadyHost(expected);
    noAddress.hostAddress = NetAddress::Invalid();
    EXPECT_EQ(DecideConnectRequest(bytes, 32, noAddress), NETERR_HOSTNOTREADY);

    HostAdmission noPublic = ReadyHost(expected);
    noPublic.publicAddressKnown = false;
    // An unknown public address blocks joining, but either of the two flags set below lifts that
    // on its own. The first is switched off again before the second is tried.
    EXPECT_EQ(DecideConnectRequest(bytes, 32, noPublic), NETERR_HOSTNOTREADY);
    noPublic.acceptWithoutPublicAddress = true;
    EXPECT_EQ(DecideConnectRequest(bytes, 32, noPublic), NET_OK);
    noPublic.acceptWithoutPublicAddress = false;
    noPublic.selfConnecting = true;
    EXPECT_EQ(DecideConnectRequest(bytes, 32, noPublic), NET_OK);

    HostAdmission noTemplate = ReadyHost(expected);
    // Without a template there is nothing to compare with, and the host refuses the request
    // instead of letting it through unchecked.
    noTemplate.requestTemplate = nullptr;
    EXPECT_EQ(DecideConnectRequest(bytes, 32, noTemplate), NETERR_INVALIDCONREQUEST);
}

TEST(NetPacketsTest, ConnectingSideStatus)
{
    uint8_t rejection[20];
    ConnectReplyPacket reply;
    reply.resultCode = NETERR_INVALIDVERSION;
    reply.Write(rejection);
    // A rejection passes on the code from the host's reply only if all 20 bytes are there; with 19
    // it ends in the same status 3 as an unknown result. A successful connection to oneself gives
    // 1 instead of NET_OK. The bare numbers are statuses for which NetErrorName has no name.
    const struct {
        TransportConnectResult result;
        const void* message;
        size_t length;
        bool self;
        int32_t status;
    } cases[] = {
        {TransportConnectResult::Success, nullptr, 0, false, NET_OK},
        {TransportConnectResult::Success, nullptr, 0, true, 1},
        {TransportConnectResult::OutOfMemory, nullptr, 0, false, NETERR_GENERIC},
        {TransportConnectResult::DuplicateAddress, nullptr, 0, false, NETERR_INVALIDADDRESS},
        {TransportConnectResult::TimedOut, nullptr, 0, false, NETERR_TIMEDOUT},
        {TransportConnectResult::NegotiationError, nullptr, 0, false, NETERR_NATERROR},
        {TransportConnectResult::Rejected, rejection, 20, false, NETERR_INVALIDVERSION},
        {TransportConnectResult::Rejected, rejection, 19, false, 3},
        {TransportConnectResult::Other, nullptr, 0, false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusFromConnectResult(c.result, c.message, c.length, c.self), c.status);

    // The second argument matters for a local close: the same reason gives 15 without it and
    // NETERR_NOCONNECTION with it.
    EXPECT_EQ(StatusFromCloseReason(TransportCloseReason::LocalClose, false), 15);
    EXPECT_EQ(StatusFromCloseReason(TransportCloseReason::LocalClose, true), NETERR_NOCONNECTION);
    EXPECT_EQ(StatusFromCloseReason(TransportCloseReason::RemoteClose, false), 11);
    EXPECT_EQ(StatusFromCloseReason(TransportCloseReason::SocketError, false), NETERR_NOCONNECTION);
    EXPECT_EQ(StatusFromCloseReason(TransportCloseReason::Other, false), NETERR_GENERIC);
}

TEST(NetPacketsTest, AddressTexts)
{
    nettest::FakeTransport transport;
    EXPECT_EQ(FormatConnectionAddress(&transport), "127.0.0.1:2300");
    // With no transport there is still a printable address, so callers can log the result without
    // a check.
    EXPECT_EQ(FormatConnectionAddress(nullptr), "0.0.0.0:0");
    // The first part is printed in hexadecimal without a prefix, so 0x1A becomes "1A"; the
    // broadcast address shows that the second part is signed.
    EXPECT_EQ(NetAddress(0x1A, 3).ToString(), "1A:3");
    EXPECT_EQ(NetAddress::Broadcast().ToString(), "0:-1");
    EXPECT_FALSE(NetAddress::Invalid().IsValid());
    EXPECT_TRUE(NetAddress::Broadcast().IsBroadcast());
}
