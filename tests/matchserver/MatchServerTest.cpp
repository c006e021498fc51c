// The server on 127.0.0.1 with its real sockets, driven one poll at a time
// from the test's thread.
#include "matchserver/MatchServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace matchserver;
namespace MP = platform::MatchProtocol;

namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint16_t HostPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Options.m_Bind = "127.0.0.1";
        m_Options.m_UdpPort = 0;
        m_Options.m_TcpPort = 0;
        m_Options.m_MaxConnectionsPerAddress = 3;
        m_pServer = std::make_unique<MatchServer>(m_Options);
        ASSERT_TRUE(m_pServer->Start());
    }
    void TearDown() override
    {
        for (int fd : m_Sockets)
            close(fd);
    }

    // Polls the server until the condition holds; false after 10 s.
    bool RunUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_pServer->RunOnce(5);
        }
        return true;
    }

    int Udp()
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any));
        timeval wait{0, 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        m_Sockets.push_back(fd);
        return fd;
    }
    void SendTo(int fd, const std::vector<uint8_t>& bytes)
    {
        sockaddr_in to = Loopback(m_pServer->GetUdpPort());
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
    int Tcp()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to = Loopback(m_pServer->GetTcpPort());
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        timeval wait{0, 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        m_Sockets.push_back(fd);
        return fd;
    }
    void SendLine(int fd, const std::string& line) { send(fd, line.data(), line.size(), MSG_NOSIGNAL); }
    // Collects what the server wrote into text while polling until it holds the piece.
    bool ReadUntil(int fd, std::string& text, const std::string& piece)
    {
        return RunUntil([&] {
            char buffer[4096];
            const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            return text.find(piece) != std::string::npos;
        });
    }

    MatchServerOptions m_Options;
    std::unique_ptr<MatchServer> m_pServer;
    std::vector<int> m_Sockets;
};

} // namespace

TEST_F(ServerTest, BrowserSeesTheListingItsFilterPassesAndEveryChange)
{
    const int host = Udp();
    const int browser = Tcp();
    std::string seen;
    SendLine(browser, "HELLO\tqvnegame\nLIST\thostname,numplayers\tnumplayers >= 1\n");
    ASSERT_TRUE(ReadUntil(browser, seen, "COMPLETE\n"));
    EXPECT_EQ(seen, "OK\t127.0.0.1\nCOMPLETE\n") << "the browser's address as seen";

    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada : Tab\there"}, {"numplayers", "1"}, {"gamever", "1"}}));
    uint8_t reply[64];
    ssize_t got = -1;
    ASSERT_TRUE(RunUntil([&] { return (got = recv(host, reply, sizeof(reply), 0)) > 0; }));
    uint8_t challenge[MP::kChallengeBytes];
    ASSERT_TRUE(MP::ParseChallenge(reply, static_cast<size_t>(got), challenge));
    SendTo(host, MP::BuildEcho("tok", challenge));
    seen.clear();
    ASSERT_TRUE(ReadUntil(browser, seen, "\n"));
    std::vector<std::string> fields = MP::SplitLine(seen.substr(0, seen.size() - 1));
    EXPECT_EQ(fields, (std::vector<std::string>{"ADD", "1", "127.0.0.1:" + std::to_string(HostPort(host)),
                                                "10.1.2.3:3369", "hostname=Ada : Tab\there", "numplayers=1"}))
        << "only the keys asked for";

    // Out of the filter: removed for this browser; back in: added again.
    seen.clear();
    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada"}, {"numplayers", "0"}}));
    ASSERT_TRUE(ReadUntil(browser, seen, "REMOVE\t1\n"));
    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada"}, {"numplayers", "2"}}));
    ASSERT_TRUE(ReadUntil(browser, seen, "ADD\t1"));
    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada"}, {"numplayers", "3"}}));
    ASSERT_TRUE(ReadUntil(browser, seen, "UPDATE\t1"));
    SendTo(host, MP::BuildRemove("tok"));
    seen.clear();
    ASSERT_TRUE(ReadUntil(browser, seen, "REMOVE\t1\n"));
    EXPECT_TRUE(m_pServer->GetRegistry().GetListings().empty());
}

TEST_F(ServerTest, BoundsAreCountedAndTheServerRunsOn)
{
    // An oversized datagram, and a flood from one source past its burst.
    const int flood = Udp();
    SendTo(flood, std::vector<uint8_t>(1500, 'Q'));
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_OVERSIZED_DATAGRAM) == 1; }));
    for (int32_t i = 0; i < 200; ++i)
        SendTo(flood, MP::BuildRegister("qvnegame", "Kq7vM2", "f" + std::to_string(i), "", {}));
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_UDP_RATE) > 0; }));
    EXPECT_LE(m_pServer->GetRegistry().GetPendingCount(), 4u) << "four an address";

    // A line over 2 KiB is dropped; the next one is answered. A bad filter is refused.
    const int browser = Tcp();
    std::string seen;
    SendLine(browser, std::string(3000, 'x') + "\nLIST\t\tnumplayers > 1\nHELLO\tqvnegame\n");
    ASSERT_TRUE(ReadUntil(browser, seen, "OK\t"));
    EXPECT_EQ(seen.substr(0, 17), "ERR\tbad filter\nOK");
    EXPECT_EQ(m_pServer->GetCounters().Get(REFUSED_LONG_LINE), 1u);

    // Three connections an address here: the fourth is closed at once.
    Tcp();
    Tcp();
    const int fourth = Tcp();
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_ADDRESS_CONNECTIONS) == 1; }));
    char byte = 0;
    EXPECT_TRUE(RunUntil([&] { return recv(fourth, &byte, 1, 0) == 0; })) << "closed by the server";

    seen.clear();
    SendLine(browser, "STATS\n");
    ASSERT_TRUE(ReadUntil(browser, seen, "\n"));
    EXPECT_NE(seen.find("oversized_datagram=1"), std::string::npos) << seen;
    EXPECT_NE(seen.find("long_line=1"), std::string::npos) << seen;
}
