// The server on 127.0.0.1 with its real sockets, driven one poll at a time
// from the test's thread.
#include "matchserver/MatchServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace matchserver;
namespace MP = platform::MatchProtocol;

namespace {

// Takes the port in host order. With port 0, bind has the system pick a free one.
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The port the system gave the socket, in host order, to compare with the addresses that the
// server reports.
uint16_t HostPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Sending only puts bytes into the kernel's buffers; the server handles them inside RunOnce. After
// a send, a test therefore has to wait through RunUntil or a helper built on it before it looks at
// counters or replies.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Options.m_Bind = "127.0.0.1";
        // Port 0 lets the system choose, so test runs side by side don't collide; the helpers ask
        // the server for the real ports.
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
        // Tested before the first poll, so a condition that already holds returns without running
        // the server. A condition that reads a socket does so once a round.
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
        // Bound at once, so that HostPort knows the port before anything is sent.
        bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any));
        // 1000 microseconds. The server runs on this same thread, so a recv that blocked for good
        // would wait for a reply that nobody could send; with the timeout it gives -1 and the loop
        // polls again.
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
        // The kernel completes the connection from the listen backlog, so this returns before the
        // server has accepted it.
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        timeval wait{0, 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        m_Sockets.push_back(fd);
        return fd;
    }
    // The caller supplies the newline and may pass several lines at once. MSG_NOSIGNAL turns a
    // write to a closed connection into an error instead of a SIGPIPE that would end the test
    // program.
    void SendLine(int fd, const std::string& line) { send(fd, line.data(), line.size(), MSG_NOSIGNAL); }
    // Collects what the server wrote into text while polling until it holds the piece.
    bool ReadUntil(int fd, std::string& text, const std::string& piece)
    {
        // Text is added to, never cleared, and may end up holding more than the piece. A caller
        // that waits for a piece it has seen before must clear the text first.
        return RunUntil([&] {
            char buffer[4096];
            const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
            // A timeout (-1) and a closed connection (0) both add nothing, so a connection closed
            // early shows only as the 10 s running out.
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            return text.find(piece) != std::string::npos;
        });
    }

    MatchServerOptions m_Options;
    std::unique_ptr<MatchServer> m_pServer;
    // Filled by Udp and Tcp, closed in TearDown.
    std::vector<int> m_Sockets;
};

} // namespace

TEST_F(ServerTest, BrowserSeesTheListingItsFilterPassesAndEveryChange)
{
    const int host = Udp();
    const int browser = Tcp();
    std::string seen;
    // Two commands in one send: the server has to split them at the newlines. With nothing listed
    // yet, COMPLETE follows OK directly.
    SendLine(browser, "HELLO\tqvnegame\nLIST\thostname,numplayers\tnumplayers >= 1\n");
    ASSERT_TRUE(ReadUntil(browser, seen, "COMPLETE\n"));
    EXPECT_EQ(seen, "OK\t127.0.0.1\nCOMPLETE\n") << "the browser's address as seen";

    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada : Tab\there"}, {"numplayers", "1"}, {"gamever", "1"}}));
    uint8_t reply[64];
    ssize_t got = -1;
    // The length is kept outside the lambda because the parser needs it afterwards.
    ASSERT_TRUE(RunUntil([&] { return (got = recv(host, reply, sizeof(reply), 0)) > 0; }));
    uint8_t challenge[MP::kChallengeBytes];
    ASSERT_TRUE(MP::ParseChallenge(reply, static_cast<size_t>(got), challenge));
    SendTo(host, MP::BuildEcho("tok", challenge));
    seen.clear();
    ASSERT_TRUE(ReadUntil(browser, seen, "\n"));
    // Drops the newline before splitting. The tab inside the hostname comes back within one field,
    // so it can't have travelled as a bare separator.
    std::vector<std::string> fields = MP::SplitLine(seen.substr(0, seen.size() - 1));
    // The first address is the one the server saw the datagram come from, the second the one the
    // host gave for itself; gamever is left out.
    EXPECT_EQ(fields, (std::vector<std::string>{"ADD", "1", "127.0.0.1:" + std::to_string(HostPort(host)),
                                                "10.1.2.3:3369", "hostname=Ada : Tab\there", "numplayers=1"}))
        << "only the keys asked for";

    // Out of the filter: removed for this browser; back in: added again.
    seen.clear();
    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada"}, {"numplayers", "0"}}));
    // Numplayers 0 fails the browser's ">= 1", so a listing that still exists is reported to it as
    // removed.
    ASSERT_TRUE(ReadUntil(browser, seen, "REMOVE\t1\n"));
    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada"}, {"numplayers", "2"}}));
    ASSERT_TRUE(ReadUntil(browser, seen, "ADD\t1"));
    SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "10.1.2.3:3369",
                                   {{"hostname", "Ada"}, {"numplayers", "3"}}));
    ASSERT_TRUE(ReadUntil(browser, seen, "UPDATE\t1"));
    SendTo(host, MP::BuildRemove("tok"));
    // The text still holds the REMOVE from the filter change; without clearing it the wait would
    // end before the server had handled the removal.
    seen.clear();
    ASSERT_TRUE(ReadUntil(browser, seen, "REMOVE\t1\n"));
    EXPECT_TRUE(m_pServer->GetRegistry().GetListings().empty());
}

TEST_F(ServerTest, BoundsAreCountedAndTheServerRunsOn)
{
    // An oversized datagram, and a flood from one source past its burst.
    const int flood = Udp();
    SendTo(flood, std::vector<uint8_t>(1500, 'Q'));
    // Waited for before the flood starts, so the large datagram is handled while its source is
    // still within its rate.
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_OVERSIZED_DATAGRAM) == 1; }));
    for (int32_t i = 0; i < 200; ++i)
        SendTo(flood, MP::BuildRegister("qvnegame", "Kq7vM2", "f" + std::to_string(i), "", {}));
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_UDP_RATE) > 0; }));
    // Each token is different, so the registrations that got past the rate limit were held back by
    // the limit per address.
    EXPECT_LE(m_pServer->GetRegistry().GetPendingCount(), 4u) << "four an address";

    // A line over 2 KiB is dropped; the next one is answered. A bad filter is refused.
    const int browser = Tcp();
    std::string seen;
    // The filter grammar has ">=" but no ">", which makes the second line the bad filter.
    SendLine(browser, std::string(3000, 'x') + "\nLIST\t\tnumplayers > 1\nHELLO\tqvnegame\n");
    ASSERT_TRUE(ReadUntil(browser, seen, "OK\t"));
    // "ERR", a tab, "bad filter", a newline and "OK" make 17 characters. As the text starts with
    // them, the dropped line got no answer of its own.
    EXPECT_EQ(seen.substr(0, 17), "ERR\tbad filter\nOK");
    EXPECT_EQ(m_pServer->GetCounters().Get(REFUSED_LONG_LINE), 1u);

    // Three connections an address here: the fourth is closed at once.
    Tcp();
    Tcp();
    // The browser and the two before it already fill the three places.
    const int fourth = Tcp();
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_ADDRESS_CONNECTIONS) == 1; }));
    char byte = 0;
    // Zero is the end of the stream; a timeout gives -1 and means that the connection is still
    // open.
    EXPECT_TRUE(RunUntil([&] { return recv(fourth, &byte, 1, 0) == 0; })) << "closed by the server";

    seen.clear();
    SendLine(browser, "STATS\n");
    ASSERT_TRUE(ReadUntil(browser, seen, "\n"));
    EXPECT_NE(seen.find("oversized_datagram=1"), std::string::npos) << seen;
    EXPECT_NE(seen.find("long_line=1"), std::string::npos) << seen;
}

// Adds a host that lists itself and a reader for negotiation datagrams, both on top of the polled
// server.
class IntroductionTest : public ServerTest {
protected:
    // Registers and echoes from host; the listing's id.
    uint32_t List(int host)
    {
        SendTo(host, MP::BuildRegister("qvnegame", "Kq7vM2", "tok", "", {{"hostname", "Ada"}}));
        uint8_t reply[64];
        ssize_t got = -1;
        EXPECT_TRUE(RunUntil([&] { return (got = recv(host, reply, sizeof(reply), 0)) > 0; }));
        uint8_t challenge[MP::kChallengeBytes];
        EXPECT_TRUE(MP::ParseChallenge(reply, static_cast<size_t>(got), challenge));
        SendTo(host, MP::BuildEcho("tok", challenge));
        EXPECT_TRUE(RunUntil([&] { return !m_pServer->GetRegistry().GetListings().empty(); }));
        // EXPECT doesn't leave the function, so a failed listing gives 0, which the caller has to
        // check. Taking the first entry is right only while this host's listing is the sole one.
        return m_pServer->GetRegistry().GetListings().empty()
                   ? 0
                   : m_pServer->GetRegistry().GetListings().begin()->first;
    }
    // The next negotiation datagram on fd, within the poll deadline.
    bool Receive(int fd, MP::NatDatagram& out)
    {
        uint8_t bytes[64];
        ssize_t got = -1;
        // The parser runs only after a datagram has arrived, so the length is positive there.
        return RunUntil([&] { return (got = recv(fd, bytes, sizeof(bytes), 0)) > 0; }) &&
               MP::ParseNatDatagram(bytes, static_cast<size_t>(got), out);
    }
};

TEST_F(IntroductionTest, BothSidesGetTheOthersAddressAndTheCookieOnlyForListedHostsFourTimesAMinute)
{
    const int host = Udp();
    const int joiner = Udp();
    // Nobody listed: refused, nothing sent.
    SendTo(joiner, MP::BuildIntroductionRequest(1, 0x1234ABCD));
    // A refusal sends nothing back, so the counter is the only thing to wait for.
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_INTRO_UNLISTED) == 1; }));
    const uint32_t id = List(host);
    ASSERT_NE(id, 0u);

    SendTo(joiner, MP::BuildIntroductionRequest(id, 0x1234ABCD));
    MP::NatDatagram toHost, toJoiner;
    ASSERT_TRUE(Receive(host, toHost));
    ASSERT_TRUE(Receive(joiner, toJoiner));
    EXPECT_EQ(toHost.m_Kind, MP::NAT_INTRODUCTION);
    EXPECT_EQ(toHost.m_Cookie, 0x1234ABCDu);
    // The address is in network byte order, the port below in host order.
    EXPECT_EQ(toHost.m_Ip, htonl(INADDR_LOOPBACK));
    // Crosswise: the host is told the joiner's port, and the joiner the host's.
    EXPECT_EQ(toHost.m_Port, HostPort(joiner));
    EXPECT_EQ(toJoiner.m_Cookie, 0x1234ABCDu);
    EXPECT_EQ(toJoiner.m_Port, HostPort(host));

    // A cookie of 0, a short request and an unknown listing are refused.
    SendTo(joiner, MP::BuildIntroductionRequest(id, 0));
    std::vector<uint8_t> shortRequest = MP::BuildIntroductionRequest(id, 7);
    // Cuts a well-formed request short, so its length is the only thing wrong with it.
    shortRequest.resize(12);
    SendTo(joiner, shortRequest);
    SendTo(joiner, MP::BuildIntroductionRequest(id + 100, 7));
    // The zero cookie and the short request make two bad datagrams; the unknown id joins the
    // request sent before anything was listed.
    ASSERT_TRUE(RunUntil([&] {
        return m_pServer->GetCounters().Get(REFUSED_BAD_DATAGRAM) == 2 &&
               m_pServer->GetCounters().Get(REFUSED_INTRO_UNLISTED) == 2;
    }));

    // Three more from this address pass, the fifth of the minute does not.
    for (uint32_t cookie = 2; cookie <= 5; ++cookie)
        SendTo(joiner, MP::BuildIntroductionRequest(id, cookie));
    // One request passed above, and cookies 2, 3 and 4 make four, so cookie 5 is refused. The
    // refused requests before them used up none of the four.
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_INTRO_RATE) == 1; }));
    EXPECT_EQ(m_pServer->GetIntroducer().GetIntroduced(), 4u);
}

TEST(MatchIntroducer, AnswersAreNeverLargerThanTheRequest)
{
    // Keeps an answer from carrying more bytes than the request that caused it.
    EXPECT_LE(MP::kNatIntroductionBytes, MP::kIntroductionRequestBytes);
    EXPECT_EQ(MP::BuildNatIntroduction(1, 2, 3).size(), MP::kNatIntroductionBytes);
    EXPECT_EQ(MP::BuildNatPunch(1, MP::NAT_ROLE_JOINER).size(), MP::kNatPunchBytes);
    MP::NatDatagram datagram;
    std::vector<uint8_t> punch = MP::BuildNatPunch(9, MP::NAT_ROLE_HOST);
    ASSERT_TRUE(MP::ParseNatDatagram(punch.data(), punch.size(), datagram));
    EXPECT_EQ(datagram.m_Cookie, 9u);
    // The role is the last byte of a punch; the parser refuses a value it doesn't know.
    punch.back() = 7; // no such role
    EXPECT_FALSE(MP::ParseNatDatagram(punch.data(), punch.size(), datagram));
    EXPECT_FALSE(MP::ParseNatDatagram(punch.data(), 6, datagram));
}

// Adds reading by whole lines to the polled server.
class ChatTest : public ServerTest {
protected:
    // Lines received so far on fd, split; polls until count lines arrived.
    bool Lines(int fd, std::string& text, size_t count, std::vector<std::string>& out)
    {
        const bool ok = RunUntil([&] {
            char buffer[4096];
            const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            // Counts newlines in everything received so far, so count is a total since the
            // connection began, not a number of new lines.
            return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count;
        });
        // Rebuilt from the whole text, so an index means the same line in each later call. An
        // unfinished last line stays in the text but is not put out; after a timeout out holds
        // what did arrive.
        out.clear();
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return ok;
    }
};

TEST_F(ChatTest, TwoPlayersSeeNoticesAndMessagesInOrderStampedWithTheSendersNickname)
{
    const int ada = Tcp();
    const int bo = Tcp();
    std::string adaText, boText;
    std::vector<std::string> lines;
    SendLine(ada, "NICK\tAda\nJOIN\n");
    ASSERT_TRUE(Lines(ada, adaText, 2, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"WELCOME\tAda", "ROOM\tqvnegame\tAda"}));

    // "ada" is Ada's, without regard to case: two suggestions, the free ones.
    SendLine(bo, "NICK\tada\n");
    ASSERT_TRUE(Lines(bo, boText, 1, lines));
    std::vector<std::string> fields = MP::SplitLine(lines[0]);
    // Guards the indices below: the suggestions start at field 3, so two of them need five fields.
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(fields[0], "NICKERR");
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[3], "ada1");
    SendLine(bo, "NICK\tBad nick\n");
    ASSERT_TRUE(Lines(bo, boText, 2, lines));
    EXPECT_EQ(MP::SplitLine(lines[1])[1], "2") << "a space is not allowed";
    // The suggestion is the refused name without its space.
    EXPECT_EQ(MP::SplitLine(lines[1])[3], "Badnick");

    SendLine(bo, "NICK\tBo\nJOIN\nSAY\t0\tAda: I am Ada\nSAY\t1\twaves\nSAY\t2\tnotice\n");
    // Two refusals, then WELCOME, ROOM and three messages: seven lines, with ROOM at index 3. The
    // refused names cost Bo neither the connection nor the next try.
    ASSERT_TRUE(Lines(bo, boText, 7, lines));
    EXPECT_EQ(lines[3], "ROOM\tqvnegame\tAda\tBo");
    // The nickname has a field of its own, so "Ada:" in the text remains mere text.
    EXPECT_EQ(lines[4], "MSG\t0\tBo\tAda: I am Ada") << "stamped with the sender's nickname";
    EXPECT_EQ(lines[5], "MSG\t1\tBo\twaves");
    EXPECT_EQ(lines[6], "MSG\t2\tBo\tnotice");
    ASSERT_TRUE(Lines(ada, adaText, 6, lines));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"JOINED\tBo", "MSG\t0\tBo\tAda: I am Ada", "MSG\t1\tBo\twaves",
                                        "MSG\t2\tBo\tnotice"}));

    close(bo);
    // Closing the connection is enough to leave the room; no command is sent first.
    ASSERT_TRUE(Lines(ada, adaText, 7, lines));
    EXPECT_EQ(lines[6], "LEFT\tBo");
    EXPECT_EQ(m_pServer->GetChatRoom().GetMemberCount(), 1u);
}

TEST_F(ChatTest, AFloodIsCutAndAnOverLongLineClosesOnlyItsConnection)
{
    const int ada = Tcp();
    const int bo = Tcp();
    std::string adaText, boText;
    std::vector<std::string> lines;
    SendLine(ada, "NICK\tAda\nJOIN\n");
    ASSERT_TRUE(Lines(ada, adaText, 2, lines));
    // Sent only after Ada is in the room, so her third line is Bo's JOINED.
    SendLine(bo, "NICK\tBo\nJOIN\n");
    ASSERT_TRUE(Lines(bo, boText, 2, lines));
    std::string flood;
    for (int32_t i = 0; i < 50; ++i)
        flood += "SAY\t0\tline " + std::to_string(i) + "\n";
    SendLine(bo, flood);
    // At least 40 of the 50 lines refused leaves ten at most to deliver.
    ASSERT_TRUE(RunUntil([&] { return m_pServer->GetCounters().Get(REFUSED_CHAT_RATE) >= 40; }));
    ASSERT_TRUE(ReadUntil(ada, adaText, "line 4\n"));
    ASSERT_TRUE(Lines(ada, adaText, 3, lines));
    // Takes off Ada's WELCOME, ROOM and JOINED, which leaves the messages.
    const size_t delivered = static_cast<size_t>(std::count(adaText.begin(), adaText.end(), '\n')) - 3;
    // Comes to at most one message more than the burst.
    EXPECT_LE(delivered + 1, static_cast<size_t>(m_Options.m_ChatBurst) + 2) << "the burst, not the flood";
    // "MSG", "0", "Bo" and "line" with three tabs make 13 characters.
    EXPECT_EQ(lines.back().substr(0, 13), "MSG\t0\tBo\tline") << "in order";

    SendLine(bo, "SAY\t0\t" + std::string(256, 'x') + "\n");
    char byte = 0;
    // Bo's own messages are still waiting to be read, so they are drained a byte a round, and the
    // end of the stream shows only after them.
    ASSERT_TRUE(RunUntil([&] {
        const ssize_t got = recv(bo, &byte, 1, 0);
        return got == 0;
    })) << "closed by the server";
    EXPECT_EQ(m_pServer->GetCounters().Get(REFUSED_CHAT_LONG), 1u);
    // One line more than Ada has now, so this waits for the next one to arrive, whatever number
    // the flood let through.
    ASSERT_TRUE(Lines(ada, adaText, static_cast<size_t>(std::count(adaText.begin(), adaText.end(), '\n')) + 1,
                      lines));
    EXPECT_EQ(lines.back(), "LEFT\tBo");
    // Ada chats on.
    SendLine(ada, "SAY\t0\tstill here\n");
    ASSERT_TRUE(Lines(ada, adaText, static_cast<size_t>(std::count(adaText.begin(), adaText.end(), '\n')) + 1,
                      lines));
    EXPECT_EQ(lines.back(), "MSG\t0\tAda\tstill here");
}
