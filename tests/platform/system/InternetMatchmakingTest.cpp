/*
 * Tests how a host is listed on a matchmaking server and how two players are brought together
 * through it. The protocol tests build messages, damage them and check what the parsers refuse.
 * The reporting test captures outgoing datagrams through a send callback and feeds replies back by
 * HandleQuery. The availability test uses a real local socket, and the negotiation test runs host,
 * joiner and server in memory on a clock it moves by hand.
 */
#include "platform/system/InternetMatchmaking.h"

#include "platform/system/MatchmakingQuery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
namespace MP = MatchProtocol;

namespace {

// Supplies the game data that a registration is built from: three server keys and one player key
// for two players. Key 77 gets its name from the test, and a server key other than the host name
// is answered with "2".
class Responder : public IQueryResponder {
public:
    void ListKeys(int32_t keyType, std::vector<int32_t>& keys) override
    {
        if (keyType == KEYTYPE_SERVER)
            keys = {KEY_HOSTNAME, KEY_NUMPLAYERS, 77};
        else if (keyType == KEYTYPE_PLAYER)
            keys = {KEY_PLAYER};
    }
    std::string AnswerServerKey(int32_t key) override { return key == KEY_HOSTNAME ? m_Name : "2"; }
    std::string AnswerPlayerKey(int32_t, int32_t index) override { return "P" + std::to_string(index); }
    int32_t CountKeys(int32_t keyType) override { return keyType == KEYTYPE_PLAYER ? 2 : 0; }
    std::string m_Name = "Ada : Nebula";
};

// One datagram as handed to the send callback, with the address in network order and the port in
// host order. The bytes are a copy, since the callback receives just a pointer and a length.
struct Sent {
    uint32_t m_Ip;
    uint16_t m_Port;
    std::vector<uint8_t> m_Bytes;
};

} // namespace

TEST(MatchProtocol, HostMessagesWithinTheirBoundsOnly)
{
    MP::HostMessage message;
    // The 64 values alone take 64 * 255 = 16320 bytes, far over the datagram limit. Cut to four
    // keys, the same message fits, so the size is what made it fail.
    MP::KeyValues keys(64, {"k", std::string(255, 'v')});
    std::vector<uint8_t> full =
        MP::BuildRegister("qvnegame", "Kq7vM2", std::string(32, 't'), "1.2.3.4:5", keys);
    // Within bounds apart from the datagram size, which the server checks first.
    EXPECT_FALSE(MP::ParseHostMessage(full.data(), full.size(), message)) << "over 1400 bytes";
    keys.resize(4);
    full = MP::BuildRegister("qvnegame", "Kq7vM2", std::string(32, 't'), "1.2.3.4:5", keys);
    // The token of 32 bytes and the values of 255 are accepted here; the cases below go one byte
    // over each.
    ASSERT_TRUE(MP::ParseHostMessage(full.data(), full.size(), message));
    EXPECT_EQ(message.m_Keys.size(), 4u);
    EXPECT_EQ(message.m_PrivateAddress, "1.2.3.4:5");

    const uint8_t challenge[MP::kChallengeBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* m_What;
        std::vector<uint8_t> m_Bytes;
    };
    std::vector<uint8_t> cut = full;
    cut.pop_back(); // the last value's NUL
    std::vector<uint8_t> shortEcho = MP::BuildEcho("t", challenge);
    shortEcho.pop_back();
    std::vector<uint8_t> trailing = MP::BuildRemove("t");
    trailing.push_back('x');
    std::vector<uint8_t> unknown = MP::BuildRemove("t");
    unknown[3] = 'Z';
    // Each case departs from the rules in one point, named by its text, so a failure shows which
    // check is gone. Cut messages matter as much as long ones: the parser must not read past the
    // given size to find a missing byte.
    for (const Case& c : {
             Case{"a value of 256 bytes",
                  MP::BuildRegister("g", "k", "t", "", {{"k", std::string(256, 'v')}})},
             Case{"65 keys", MP::BuildRegister("g", "k", "t", "", MP::KeyValues(65, {"k", "v"}))},
             Case{"an empty key name", MP::BuildRegister("g", "k", "t", "", {{"", "v"}})},
             Case{"a token of 33 bytes", MP::BuildRemove(std::string(33, 't'))},
             Case{"no token", MP::BuildRemove("")},
             Case{"a cut registration", cut},
             Case{"an echo without its last byte", shortEcho},
             Case{"bytes after a removal", trailing},
             Case{"an unknown kind", unknown},
         })
        EXPECT_FALSE(MP::ParseHostMessage(c.m_Bytes.data(), c.m_Bytes.size(), message)) << c.m_What;

    uint8_t back[MP::kChallengeBytes];
    const std::vector<uint8_t> sent = MP::BuildChallenge(challenge);
    ASSERT_TRUE(MP::ParseChallenge(sent.data(), sent.size(), back));
    // The last byte is checked, as it is the one that a copy stopping too early would miss.
    EXPECT_EQ(back[7], 8);
    EXPECT_FALSE(MP::ParseChallenge(sent.data(), sent.size() - 1, back));
}

TEST(MatchProtocol, LinesAndAddresses)
{
    // The fields hold the characters that a line format has to escape. A real newline and a
    // backslash followed by n must stay distinct, and the empty last field must not vanish when
    // the line is split.
    const std::vector<std::string> fields = {"ADD", "a\tb", "c\\nd", "e\nf", ""};
    const std::string line = MP::JoinLine(fields);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(MP::SplitLine(line), fields);

    uint32_t ip = 0;
    uint16_t port = 0;
    ASSERT_TRUE(MP::ParseAddress("127.0.0.1:27900", ip, port));
    // The address comes back in network order and the port in host order, which is also the pair
    // AddressText takes.
    EXPECT_EQ(ip, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(port, 27900);
    EXPECT_EQ(MP::AddressText(ip, port), "127.0.0.1:27900");
    // A port is required, must fit in 16 bits, so that 65536 is one too many, and may have nothing
    // behind it. The host part must be a full dotted address, not a name.
    for (const char* bad :
         {"127.0.0.1", "127.0.0.1:", "127.0.0.1:65536", "1.2.3:4", "x:1", ":5", "1.2.3.4:5a"})
        EXPECT_FALSE(MP::ParseAddress(bad, ip, port)) << bad;
}

TEST(InternetMatchmaking, ReportingRegistersEchoesOnlyTheServerAndRemovesAtTheEnd)
{
    InternetMatchmakingConfig config;
    config.m_Server = "127.0.0.9:27900";
    config.m_PrivateIp = htonl(0x0A000005);
    config.m_PrivatePort = 3369;
    InternetMatchmaking service(config);
    // The name must be known before the registration is built, for the key to travel as
    // "mapshape".
    service.GetKeyNames().RegisterKey(77, "mapshape");
    Responder responder;
    std::vector<Sent> sent;
    auto reporting =
        service.StartReporting(responder, [&](uint32_t ip, uint16_t port, const void* bytes, size_t n) {
            const auto* data = static_cast<const uint8_t*>(bytes);
            sent.push_back({ip, port, std::vector<uint8_t>(data, data + n)});
            return true;
        });
    ASSERT_NE(reporting, nullptr);
    reporting->Think();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(MP::AddressText(sent[0].m_Ip, sent[0].m_Port), "127.0.0.9:27900");
    MP::HostMessage message;
    ASSERT_TRUE(MP::ParseHostMessage(sent[0].m_Bytes.data(), sent[0].m_Bytes.size(), message));
    EXPECT_EQ(message.m_Game, "qvnegame");
    EXPECT_EQ(message.m_GameKey, "Kq7vM2");
    EXPECT_EQ(message.m_PrivateAddress, "10.0.0.5:3369");
    // The keys keep the order ListKeys gave them, server keys first. The player key is repeated
    // for each index below CountKeys, with the index added to its name, giving player_0 and
    // player_1.
    EXPECT_EQ(message.m_Keys, (MP::KeyValues{{"hostname", "Ada : Nebula"},
                                             {"numplayers", "2"},
                                             {"mapshape", "2"},
                                             {"player_0", "P0"},
                                             {"player_1", "P1"}}));
    reporting->Think();
    EXPECT_EQ(sent.size(), 1u) << "nothing changed, no period passed";

    // A challenge from anyone but the server is not answered.
    const uint8_t challenge[MP::kChallengeBytes] = {9, 9, 9, 9, 9, 9, 9, 9};
    const std::vector<uint8_t> asked = MP::BuildChallenge(challenge);
    // The IP is the server's and only the port differs, 27901 for 27900, so a check of the address
    // alone would let this through.
    reporting->HandleQuery(asked.data(), asked.size(), sent[0].m_Ip, 27901);
    EXPECT_EQ(sent.size(), 1u);
    reporting->HandleQuery(asked.data(), asked.size(), sent[0].m_Ip, 27900);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_TRUE(MP::ParseHostMessage(sent[1].m_Bytes.data(), sent[1].m_Bytes.size(), message));
    EXPECT_EQ(message.m_Kind, MP::HOST_ECHO);
    // The echo hands back the bytes of the challenge, which shows the server that the host does
    // receive at the address it sends from.
    EXPECT_EQ(message.m_Challenge[0], 9);
    // LAN queries are still answered.
    const std::vector<uint8_t> query = MatchmakingQuery::BuildQuery(5);
    reporting->HandleQuery(query.data(), query.size(), htonl(0x7F000001), 4000);
    ASSERT_EQ(sent.size(), 3u);
    // The answer goes to the port the query came from, not to the server.
    EXPECT_EQ(sent[2].m_Port, 4000);

    // Stopping sends one removal right away, so the listing need not wait to expire. After that
    // Think stays silent and cannot register the host again.
    reporting->Stop();
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_TRUE(MP::ParseHostMessage(sent[3].m_Bytes.data(), sent[3].m_Bytes.size(), message));
    EXPECT_EQ(message.m_Kind, MP::HOST_REMOVE);
    reporting->Think();
    EXPECT_EQ(sent.size(), 4u);
}

TEST(InternetMatchmaking, AvailabilityWithoutServerRefusedOrSilent)
{
    InternetMatchmakingConfig config;
    // With no server configured the very first Poll gives the final answer, and reporting below
    // returns null instead of an object that sends nowhere.
    EXPECT_EQ(InternetMatchmaking(config).StartAvailabilityCheck("qvnegame")->Poll(),
              AVAILABILITY_UNSUPPORTED);
    Responder responder;
    EXPECT_EQ(InternetMatchmaking(config).StartReporting(
                  responder, [](uint32_t, uint16_t, const void*, size_t) { return true; }),
              nullptr);

    // A listening socket that never answers: temporarily unavailable at the time limit.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for the
    // server address below.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The system completes incoming connections for a listening socket by itself, up to the
    // backlog. The check can therefore connect, and then waits for an answer that never comes.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t size = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    config.m_Server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    config.m_AvailabilityTimeout = 0.2;
    // The service is a temporary that is gone after this statement, so the check must not depend
    // on it while it is polled.
    auto check = InternetMatchmaking(config).StartAvailabilityCheck("qvnegame");
    int32_t result = AVAILABILITY_PENDING;
    // The check should give up after 0.2 seconds; the 20 seconds just keep a check that never ends
    // from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((result = check->Poll()) == AVAILABILITY_PENDING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(result, AVAILABILITY_TEMPORARILY_UNAVAILABLE);
    close(listener);
}

namespace {

// A host's and a joiner's negotiation and a server between them, in memory:
// every datagram is queued with its sender and handed over by Deliver.
struct NatWorld {
    static constexpr uint32_t kServerIp = 0x0100007F; // 127.0.0.1 in network order
    static constexpr uint16_t kServerPort = 27900;
    static constexpr uint16_t kHostPort = 3369;
    static constexpr uint16_t kJoinerPort = 5000;

    struct Packet {
        uint16_t m_From;
        uint16_t m_To;
        std::vector<uint8_t> m_Bytes;
    };

    // Both sides read the time through the captured pointer to this object, so moving m_Now moves
    // both clocks at once. A copy of the object would still read the clock of the first one.
    NatWorld()
        : m_Host(kServerIp, kServerPort, [this] { return m_Now; }),
          m_Joiner(kServerIp, kServerPort, [this] { return m_Now; })
    {
    }
    // Makes a send function for one party by binding its port as the sender. The destination
    // address is dropped, since all parties share one IP here and are told apart by port.
    DatagramSendFn From(uint16_t port)
    {
        return [this, port](uint32_t ip, uint16_t to, const void* bytes, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(bytes);
            m_Queue.push_back({port, to, std::vector<uint8_t>(b, b + length)});
            return true;
        };
    }
    void Deliver()
    {
        // The queue is swapped out before the loop because handling a packet can send new ones.
        // Those land in the emptied m_Queue and wait for the next call, so one call is one hop and
        // the list being walked does not change.
        std::vector<Packet> queue;
        queue.swap(m_Queue);
        for (const Packet& packet : queue) {
            if (packet.m_To == kServerPort) {
                uint32_t listing = 0, cookie = 0;
                // The server's part: a request it can parse is answered with two introductions
                // under the same cookie, and other packets sent to it, such as early punches, are
                // dropped.
                if (MP::ParseIntroductionRequest(packet.m_Bytes.data(), packet.m_Bytes.size(), listing,
                                                 cookie)) {
                    // The two introductions cross over: the host learns the port the request came
                    // from, and the joiner learns the host's.
                    const std::vector<uint8_t> toHost =
                        MP::BuildNatIntroduction(cookie, kServerIp, packet.m_From);
                    const std::vector<uint8_t> toJoiner =
                        MP::BuildNatIntroduction(cookie, kServerIp, kHostPort);
                    m_Queue.push_back({kServerPort, kHostPort, toHost});
                    m_Queue.push_back({kServerPort, packet.m_From, toJoiner});
                }
            } else if (packet.m_To == kHostPort) {
                m_Host.HandlePacket(packet.m_Bytes.data(), packet.m_Bytes.size(), kServerIp, packet.m_From);
            } else if (packet.m_To == kJoinerPort) {
                m_Joiner.HandlePacket(packet.m_Bytes.data(), packet.m_Bytes.size(), kServerIp, packet.m_From);
            }
        }
    }

    double m_Now = 10.0;
    std::vector<Packet> m_Queue;
    InternetNatNegotiation m_Host;
    InternetNatNegotiation m_Joiner;
};

} // namespace

TEST(InternetNatNegotiation, TheServersIntroductionBringsHostAndJoinerTogether)
{
    NatWorld world;
    std::vector<int32_t> requests, hostResults, joinerResults, joinerProgress;
    // The host waits until an introduction arrives and starts its own negotiation from this
    // handler. Begin is thus called while one of the host object's own calls is still running, and
    // must work there.
    world.m_Host.SetRequestHandler([&](int32_t cookie) {
        requests.push_back(cookie);
        EXPECT_EQ(world.m_Host.Begin(cookie, world.From(NatWorld::kHostPort), nullptr,
                                     [&](int32_t result) { hostResults.push_back(result); }),
                  0);
    });
    // The joiner begins before it asks for the introduction, so it is already waiting under the
    // cookie when the reply arrives.
    ASSERT_EQ(world.m_Joiner.Begin(
                  0x5EED, world.From(NatWorld::kJoinerPort),
                  [&](int32_t state) { joinerProgress.push_back(state); },
                  [&](int32_t result) { joinerResults.push_back(result); }),
              0);
    ASSERT_TRUE(world.m_Joiner.RequestIntroduction(7, 0x5EED, world.From(NatWorld::kJoinerPort)));
    // Each step is one hop and 0.2 seconds of simulated time. The loop ends as soon as both sides
    // have a result, or after ten steps if they never meet.
    for (int32_t step = 0; step < 10 && (hostResults.empty() || joinerResults.empty()); ++step) {
        world.Deliver();
        world.m_Now += 0.2;
        world.m_Host.Think();
        world.m_Joiner.Think();
    }
    // Comparing whole lists also checks the count: the host is asked once, and each side finishes
    // once with 0 for success.
    EXPECT_EQ(requests, std::vector<int32_t>{0x5EED});
    EXPECT_EQ(hostResults, std::vector<int32_t>{0});
    EXPECT_EQ(joinerResults, std::vector<int32_t>{0});
    EXPECT_EQ(joinerProgress, (std::vector<int32_t>{NAT_PROGRESS_ACKNOWLEDGED, NAT_PROGRESS_DIRECT}));
    uint32_t ip = 0;
    uint16_t port = 0;
    // Each side must end up with the other's port; getting its own, or the server's 27900, would
    // mean the introductions were mixed up.
    ASSERT_TRUE(world.m_Joiner.GetRemoteAddress(ip, port));
    EXPECT_EQ(port, NatWorld::kHostPort);
    ASSERT_TRUE(world.m_Host.GetRemoteAddress(ip, port));
    EXPECT_EQ(port, NatWorld::kJoinerPort);

    // Punches with another cookie, and introductions from anyone but the server, are not taken.
    InternetNatNegotiation lone(NatWorld::kServerIp, NatWorld::kServerPort, [&] { return world.m_Now; });
    std::vector<int32_t> loneRequests, loneResults;
    lone.SetRequestHandler([&](int32_t cookie) { loneRequests.push_back(cookie); });
    // A well-formed introduction for cookie 9, so it is the sender's port of 1234 in place of
    // 27900 that gets it refused.
    const std::vector<uint8_t> intro = MP::BuildNatIntroduction(9, NatWorld::kServerIp, 1);
    lone.HandlePacket(intro.data(), intro.size(), NatWorld::kServerIp, 1234);
    EXPECT_TRUE(loneRequests.empty());
    ASSERT_EQ(
        lone.Begin(0x77, world.From(1), nullptr, [&](int32_t result) { loneResults.push_back(result); }), 0);
    // The punch is valid but carries cookie 0x78 while 0x77 is being negotiated, so it must not
    // finish the negotiation.
    const std::vector<uint8_t> wrong = MP::BuildNatPunch(0x78, MP::NAT_ROLE_HOST);
    lone.HandlePacket(wrong.data(), wrong.size(), NatWorld::kServerIp, 3369);
    EXPECT_TRUE(loneResults.empty());
    // The clock jumps one second past the limit, and a single Think then reports the timeout, with
    // no real waiting.
    world.m_Now += InternetNatNegotiation::kTimeoutSeconds + 1.0;
    lone.Think();
    EXPECT_EQ(loneResults, std::vector<int32_t>{InternetNatNegotiation::NAT_ERROR_TIMEOUT});

    // Without a server there is nothing to negotiate through.
    InternetNatNegotiation none(0, 0);
    EXPECT_EQ(none.Begin(1, world.From(1), nullptr, nullptr), kNatErrorNoService);
}
