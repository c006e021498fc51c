// The ENet transport's own settings, on real sockets over 127.0.0.1.
#include "engine/net/EnetTransport.h"

#include "LockstepTestSupport.h"
#include "NetTestSupport.h"

#include "platform/system/NetworkInterfaces.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

namespace {

// Accepts every attempt and remembers the connections on both sides.
class AcceptingListener : public ITransportListener {
public:
    void OnConnectAttempt(TransportSocket& socket, TransportConnection& connection, const void*,
                          size_t) override
    {
        // Only a connection whose Accept returns 1 is remembered, so a refused one leaves the
        // pointer null and the wait in the test cannot succeed.
        if (socket.Accept(connection) == 1)
            m_pAccepted = &connection;
    }
    void OnConnected(TransportConnection& connection, TransportConnectResult result, const void*,
                     size_t) override
    {
        if (result == TransportConnectResult::Success)
            m_pConnected = &connection;
    }
    // Borrowed pointers that start null; the test waits on them as its signal that both sides are
    // up.
    TransportConnection* m_pAccepted = nullptr;
    TransportConnection* m_pConnected = nullptr;
};

} // namespace

TEST(EnetTransportTest, EveryPeerTakesTheSocketsTimeout)
{
    // One listener serves both sockets. It is declared first, so it is destroyed after them and
    // their callbacks have a live object throughout.
    AcceptingListener listener;
    auto host = TransportSocket::Create("", &listener);
    auto client = TransportSocket::Create("", &listener);
    ASSERT_TRUE(host && client);
    host->Listen(true);
    // The host gets its timeout before any peer exists and the client only after Connect, so the
    // test covers peers that arrive later as well as one already there.
    host->SetPeerTimeout(62000);
    std::string address = "127.0.0.1:" + std::to_string(host->GetLocalPort());
    char initial[32] = {};
    TransportConnection* outgoing = client->Connect(address.c_str(), initial, sizeof(initial), 5000);
    ASSERT_NE(outgoing, nullptr);
    EXPECT_EQ(outgoing->GetPeerTimeoutMs(), 30000u) << "ENet's own default until the socket has one";
    client->SetPeerTimeout(62000);
    EXPECT_EQ(outgoing->GetPeerTimeoutMs(), 62000u) << "a change reaches the peers already there";
    // Both sockets are driven from this one thread; the handshake needs each side's Think to run
    // in turn.
    ASSERT_TRUE(nettest::WaitUntil([&] { return listener.m_pAccepted && listener.m_pConnected; },
                                   [&] {
                                       host->Think();
                                       client->Think();
                                   }));
    EXPECT_EQ(listener.m_pAccepted->GetPeerTimeoutMs(), 62000u) << "an incoming peer";
    EXPECT_EQ(listener.m_pConnected->GetPeerTimeoutMs(), 62000u);
}

TEST(EnetTransportTest, TheLocalAddressIsTheMachinesLanAddress)
{
    auto socket = TransportSocket::Create("", nullptr);
    ASSERT_TRUE(socket);
    // Zero stands for no LAN address, and then the loopback address is expected, converted to
    // network byte order.
    uint32_t lan = platform::GetFirstLanAddress();
    EXPECT_EQ(socket->GetLocalIP(), lan != 0 ? lan : htonl(INADDR_LOOPBACK));
}
