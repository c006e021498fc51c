// The network service over real ENet sockets on 127.0.0.1: one NetworkService per
// machine, several machines in this process. Hosts bind any free port.
#include "engine/net/NetworkService.h"

#include "LockstepTestSupport.h"
#include "NetTestSupport.h"

#include "engine/net/NetProxy.h"
#include "engine/net/NetResult.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>

using namespace nettest;

namespace {

constexpr float kHeartbeat = 0.2f;
constexpr float kTimeout = 5.0f;

void PumpAll(std::initializer_list<NetworkService*> machines)
{
    for (NetworkService* machine : machines)
        machine->Pump();
}

// Joins machine to the host machine's network; true once it has its node id.
bool Join(NetworkService& machine, NetworkService& host, const ConnectRequestPacket& request = MakeRequest())
{
    if (!machine.CreateClientSocket())
        return false;
    StringTriple record;
    record.m_HostName = "127.0.0.1";
    record.m_Port = host.GetHostPort();
    if (machine.Connect(record, request) != 0)
        return false;
    return WaitUntil([&] { return machine.GetConnectionState() == 1 && machine.GetStatus() == 0; },
                     [&] {
                         PumpAll({&machine, &host});
                     });
}

StringTriple ProxyRecord(SyncServer& server)
{
    StringTriple record;
    record.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
    return record;
}

std::vector<int32_t> Sequences(const std::vector<ReceivedNote>& notes)
{
    std::vector<int32_t> sequences;
    for (const ReceivedNote& note : notes)
        sequences.push_back(note.m_Sequence);
    return sequences;
}

std::vector<int32_t> Range(int32_t count)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < count; ++i)
        values.push_back(i);
    return values;
}

class NetworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestMessages(); }
};

} // namespace

TEST_F(NetworkServiceTest, StartupShutdownAndIdleAnswers)
{
    NetworkService net;
    EXPECT_FALSE(net.Shutdown()) << "not running";
    EXPECT_EQ(net.GetStatus(), NETERR_GENERIC);
    EXPECT_EQ(net.GetConnectionState(), 3);
    EXPECT_EQ(net.CreateClientSocket(), nullptr);

    ASSERT_TRUE(net.Startup(kHeartbeat, kTimeout, 10));
    {
        LogCapture quiet;
        EXPECT_FALSE(net.Startup(kHeartbeat, kTimeout, 1024)) << "a second start-up fails";
    }
    EXPECT_TRUE(net.IsStarted());
    EXPECT_EQ(net.GetStatus(), 0);
    EXPECT_EQ(net.GetConnectionState(), 3) << "no client connection yet";
    ASSERT_NE(net.CreateClientSocket(), nullptr);
    {
        LogCapture log;
        EXPECT_EQ(net.CreateClientSocket(), nullptr);
        EXPECT_NE(log.Text().find("Network: Client socket already initialized."), std::string::npos);
    }
    EXPECT_EQ(net.CloseClientSocket(), 0);
    EXPECT_TRUE(net.Shutdown());
    EXPECT_FALSE(net.Shutdown());
}

TEST_F(NetworkServiceTest, EnetsOwnTimeoutLiesBeyondTheConnectionTimeout)
{
    // A game that waits a minute for a silent peer must not lose it to ENet's
    // 5 to 30 seconds first.
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(kHeartbeat, 60.0f, 1024));
    ASSERT_TRUE(b.Startup(kHeartbeat, 60.0f, 1024));
    RecordingServer server;
    server.SetNetworkService(&a);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ASSERT_TRUE(Join(b, a));
    for (TransportSocket* socket : {a.GetHostSocket(), a.GetClientSocket(), b.GetClientSocket()}) {
        ASSERT_NE(socket, nullptr);
        EXPECT_GT(socket->GetPeerTimeout(), 60000u);
    }
    server.Shutdown();
}

TEST_F(NetworkServiceTest, HostTakesNodeOneAndGroupZeroAndLaterHostsGetTheirOwnGroups)
{
    NetworkService host;
    ASSERT_TRUE(host.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&host);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));

    EXPECT_TRUE(host.IsHosting());
    EXPECT_EQ(host.GetNodeID(), 1u);
    NetAddress hostAddress = host.GetHostAddress();
    EXPECT_EQ(hostAddress.node, 1u);
    EXPECT_EQ(server.GetImplStatus().m_ProxyAddress, hostAddress.ToString());
    ASSERT_TRUE(WaitUntil([&] { return host.GetGroups().size() == 1; }, [&] { host.Pump(); }));
    EXPECT_EQ(host.GetGroups()[0].m_Host, hostAddress) << "the TNMHost through the loopback made group 0";

    // A battle hosted on the same machine: node 1, a later proxy number, its own group.
    RecordingServer battle;
    battle.SetNetworkService(&host);
    ASSERT_TRUE(battle.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    NetAddress battleAddress = NetAddress::FromString(battle.GetImplStatus().m_ProxyAddress.c_str());
    EXPECT_EQ(battleAddress.node, 1u);
    EXPECT_GT(battleAddress.proxy, hostAddress.proxy);
    ASSERT_TRUE(WaitUntil([&] { return host.GetGroups().size() == 2; }, [&] { host.Pump(); }));
    EXPECT_EQ(host.GetGroups()[1].m_Host, battleAddress);

    // The host's own client joins group 0 and the server gets a record named by its address.
    RecordingClient client;
    client.SetNetworkService(&host);
    ASSERT_EQ(client.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 1; }, [&] { host.Pump(); }));
    EXPECT_EQ(server.GetClients()[0]->m_Address, client.GetAddressText());
    EXPECT_EQ(server.GetClients()[0]->m_NodeID, 1);
    ASSERT_EQ(host.GetGroups()[0].m_Clients.size(), 1u);
    EXPECT_EQ(host.GetGroups()[0].m_Clients[0].ToString(), client.GetAddressText());

    client.Shutdown();
    battle.Shutdown();
    server.Shutdown();
    EXPECT_FALSE(host.IsHosting()) << "the last proxy took the machine off the network";
    EXPECT_EQ(host.GetHostSocket(), nullptr);
}

TEST_F(NetworkServiceTest, HostRefusesBadRequestsWithTheirCodes)
{
    NetworkService host;
    ASSERT_TRUE(host.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&host);
    ConnectRequestPacket expected = MakeRequest("secret", 0x01040100);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, expected));

    struct Case {
        const char* name;
        ConnectRequestPacket request;
        int32_t status;
    };
    ConnectRequestPacket gameData = expected;
    gameData.gameData = 7;
    const Case cases[] = {
        {"password", MakeRequest("wrong", 0x01040100), NETERR_INVALIDPASSWORD},
        {"version", MakeRequest("secret", 0x01050100), NETERR_INVALIDVERSION},
        {"game data", gameData, NETERR_INVALIDGAMEDATA},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        NetworkService joiner;
        ASSERT_TRUE(joiner.Startup(kHeartbeat, kTimeout, 1024));
        ASSERT_NE(joiner.CreateClientSocket(), nullptr);
        StringTriple record;
        record.m_HostName = "127.0.0.1";
        record.m_Port = host.GetHostPort();
        ASSERT_EQ(joiner.Connect(record, c.request), 0);
        EXPECT_TRUE(WaitUntil([&] { return joiner.GetStatus() == c.status; },
                              [&] {
                                  PumpAll({&joiner, &host});
                              }))
            << c.name << ": status " << joiner.GetStatus();
        EXPECT_EQ(joiner.GetConnectionState(), 3) << c.name;
        EXPECT_EQ(joiner.GetNodeID(), 0u) << c.name;
    }
    EXPECT_EQ(host.GetClientContextCount(), 1u) << "only the host's own loopback connection";

    // With room for no one, not even the host's own loopback connection is admitted.
    NetworkService full;
    ASSERT_TRUE(full.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer nobody;
    nobody.SetNetworkService(&full);
    EXPECT_FALSE(nobody.Start(SyncServer::MODE_NETWORK, true, -1, 0, MakeRequest()));
    EXPECT_FALSE(full.IsHosting());
    EXPECT_EQ(full.GetHostSocket(), nullptr);
}

// Machine A hosts the network and server S1; machine B joins with client C1 of S1
// and hosts battle server S2; machine C joins with client C2 of S2. Traffic
// between B and C is relayed by A.
TEST_F(NetworkServiceTest, GroupsRouteWithinThemselvesAndRelaysKeepTheTrueSender)
{
    NetworkService a, b, c;
    for (NetworkService* machine : {&a, &b, &c})
        ASSERT_TRUE(machine->Startup(kHeartbeat, kTimeout, 1024));
    auto pump = [&] { PumpAll({&a, &b, &c}); };

    RecordingServer s1, s2;
    RecordingClient c1, c2;
    s1.SetNetworkService(&a);
    s2.SetNetworkService(&b);
    c1.SetNetworkService(&b);
    c2.SetNetworkService(&c);
    ASSERT_TRUE(s1.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ASSERT_TRUE(Join(b, a));
    ASSERT_TRUE(Join(c, a));
    EXPECT_EQ(b.GetNodeID(), 2u);
    EXPECT_EQ(c.GetNodeID(), 3u);
    EXPECT_EQ(b.GetHostAddress(), a.GetHostAddress()) << "the reply names the host address";

    ASSERT_EQ(c1.Start(1, StringTriple(), MakeRequest()), 0) << "an empty proxy text means the host address";
    ASSERT_TRUE(s2.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    NetAddress s2Address = NetAddress::FromString(s2.GetImplStatus().m_ProxyAddress.c_str());
    EXPECT_EQ(s2Address.node, 2u) << "a host proxy on a joined machine";
    ASSERT_TRUE(WaitUntil([&] { return a.GetGroups().size() == 2; }, pump));
    ASSERT_EQ(c2.Start(1, ProxyRecord(s2), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return s1.GetClients().size() == 1 && s2.GetClients().size() == 1; }, pump));
    EXPECT_EQ(s2.GetClients()[0]->m_Address, c2.GetAddressText());
    EXPECT_EQ(s2.GetClients()[0]->m_NodeID, 3);
    EXPECT_EQ(c2.GetAddressText().substr(0, 2), "3:");

    // Each server's SendToAll reaches its own group's client only.
    TestNote note;
    note.m_Text = "s1";
    s1.SendToAll(note);
    note.m_Text = "s2";
    s2.SendToAll(note);
    ASSERT_TRUE(WaitUntil([&] { return !c1.m_Notes.empty() && !c2.m_Notes.empty(); }, pump));
    for (int i = 0; i < 20; ++i)
        pump();
    ASSERT_EQ(c1.m_Notes.size(), 1u);
    ASSERT_EQ(c2.m_Notes.size(), 1u);
    EXPECT_EQ(c1.m_Notes[0].m_Text, "s1");
    EXPECT_EQ(c2.m_Notes[0].m_Text, "s2");

    // C2 on machine 3 talks to S2 on machine 2 through the host machine: each
    // message once, in order, from C2's own address.
    constexpr int32_t kCount = 50;
    for (int32_t i = 0; i < kCount; ++i) {
        TestNote message;
        message.m_Sequence = i;
        message.m_Text = "relayed";
        c2.SendToServer(message);
    }
    ASSERT_TRUE(WaitUntil([&] { return s2.m_Notes.size() >= static_cast<size_t>(kCount); }, pump));
    for (int i = 0; i < 20; ++i)
        pump();
    EXPECT_EQ(Sequences(s2.m_Notes), Range(kCount));
    for (const ReceivedNote& received : s2.m_Notes)
        EXPECT_EQ(received.m_From, c2.GetAddressText());
    EXPECT_TRUE(s1.m_Notes.empty());

    c2.Shutdown();
    ASSERT_TRUE(WaitUntil([&] { return s2.GetClients().empty(); }, pump));
    c1.Shutdown();
    s2.Shutdown();
    ASSERT_TRUE(WaitUntil([&] { return a.GetGroups().size() == 1 && s1.GetClients().empty(); }, pump));
    EXPECT_TRUE(a.GetGroups()[0].m_Clients.empty());
    s1.Shutdown();
}

// A battle hosted on a joined machine asks its connections for its key: a
// client proxy that carries another is refused (and the key never logged);
// one that carries it is admitted.
TEST_F(NetworkServiceTest, AKeyedHostProxyAdmitsOnlyClientsThatCarryItsKey)
{
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(kHeartbeat, kTimeout, 1024));
    ASSERT_TRUE(b.Startup(kHeartbeat, kTimeout, 1024));
    auto pump = [&] { PumpAll({&a, &b}); };
    RecordingServer game;
    game.SetNetworkService(&a);
    ASSERT_TRUE(game.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ASSERT_TRUE(Join(b, a));
    RecordingServer battle;
    battle.SetNetworkService(&b);
    ASSERT_TRUE(battle.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest("1A2B3C4D")));

    LogCapture log(2);
    RecordingClient stranger;
    stranger.SetNetworkService(&a);
    ASSERT_EQ(stranger.Start(1, ProxyRecord(battle), MakeRequest("FFFFFFFF")), 0);
    RecordingClient member;
    member.SetNetworkService(&a);
    ASSERT_EQ(member.Start(1, ProxyRecord(battle), MakeRequest("1A2B3C4D")), 0);
    ASSERT_TRUE(WaitUntil([&] { return battle.GetClients().size() == 1; }, pump));
    for (int i = 0; i < 20; ++i)
        pump();
    ASSERT_EQ(battle.GetClients().size(), 1u);
    EXPECT_EQ(battle.GetClients()[0]->m_Address, member.GetAddressText());
    const std::string text = log.Text();
    EXPECT_NE(text.find("refused: it carries another key"), std::string::npos) << text;
    EXPECT_EQ(text.find("FFFFFFFF"), std::string::npos);
    EXPECT_EQ(text.find("1A2B3C4D"), std::string::npos);

    member.Shutdown();
    stranger.Shutdown();
    battle.Shutdown();
    game.Shutdown();
}

namespace {

// A proxy that can claim any address, to try sending as someone else.
class RogueProxy : public NetProxy {
public:
    RogueProxy() : NetProxy(false) {}
};

} // namespace

TEST_F(NetworkServiceTest, HostRefusesMessagesThatClaimAnotherSender)
{
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(kHeartbeat, kTimeout, 1024));
    ASSERT_TRUE(b.Startup(kHeartbeat, kTimeout, 1024));
    auto pump = [&] { PumpAll({&a, &b}); };
    RecordingServer server;
    server.SetNetworkService(&a);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    RecordingClient local;
    local.SetNetworkService(&a);
    ASSERT_EQ(local.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(Join(b, a));
    RecordingClient honest;
    honest.SetNetworkService(&b);
    ASSERT_EQ(honest.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 2; }, pump));

    // Machine 2 sends as the host's own client {1, n}, and as the server itself
    // to everyone; then honestly.
    RogueProxy rogue;
    ASSERT_EQ(b.ConnectClientProxy(rogue, ProxyRecord(server)), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 3; }, pump));
    NetAddress serverAddress = NetAddress::FromString(ProxyRecord(server).m_ProxyAddress.c_str());
    LogCapture log(2);
    TestNote forged;
    forged.m_Sequence = 1;
    rogue.m_OwnAddress = NetAddress::FromString(local.GetAddressText().c_str());
    b.SendFromProxy(rogue, serverAddress, true, forged, "SendToServer");
    forged.m_Sequence = 2;
    rogue.m_OwnAddress = serverAddress;
    b.SendFromProxy(rogue, NetAddress::Broadcast(), false, forged, "SendToAll");
    TestNote real;
    real.m_Sequence = 3;
    honest.SendToServer(real);
    ASSERT_TRUE(WaitUntil([&] { return !server.m_Notes.empty(); }, pump));
    for (int i = 0; i < 20; ++i)
        pump();
    ASSERT_EQ(server.m_Notes.size(), 1u);
    EXPECT_EQ(server.m_Notes[0].m_Sequence, 3);
    EXPECT_EQ(server.m_Notes[0].m_From, honest.GetAddressText());
    EXPECT_TRUE(local.m_Notes.empty() && honest.m_Notes.empty()) << "the forged broadcast reached no one";
    EXPECT_NE(log.Text().find("from node 2 claims to come from"), std::string::npos) << log.Text();

    // Disconnecting someone else's proxy is refused as well.
    TNMDisconnect disconnect;
    b.StopProxy(rogue); // sends as the server: refused, and leaves the list
    ASSERT_TRUE(
        WaitUntil([&] { return log.Text().find("TNMDisconnect from node 2") != std::string::npos; }, pump));
    EXPECT_EQ(a.GetGroups().size(), 1u) << "the server's group survives";
    honest.Shutdown();
    local.Shutdown();
    server.Shutdown();
}

namespace {

std::vector<int32_t> s_Failures;
void RecordFailure(int32_t status)
{
    s_Failures.push_back(status);
}

// A machine that hangs: a thread of its own holds its network lock, so its
// network thread cannot run, until the freeze ends. The test's thread never
// holds one machine's lock while it calls into another.
class FrozenMachine {
public:
    explicit FrozenMachine(NetworkService& machine)
    {
        m_Thread = std::thread([this, &machine] {
            std::lock_guard<std::recursive_mutex> hold(machine.GetLock());
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_bHeld = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_bThaw; });
        });
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_bHeld; });
    }
    ~FrozenMachine()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bThaw = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bHeld = false;
    bool m_bThaw = false;
    std::thread m_Thread;
};

} // namespace

TEST_F(NetworkServiceTest, ClientOfAHostThatStopsAnsweringGetsStatus10AtTheNextPump)
{
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(kHeartbeat, kTimeout, 1024));
    ASSERT_TRUE(b.Startup(0.1f, 0.6f, 1024));
    RecordingServer server;
    server.SetNetworkService(&a);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ASSERT_TRUE(Join(b, a));
    RecordingClient client;
    client.SetNetworkService(&b);
    ASSERT_EQ(client.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 1; }, [&] { PumpAll({&a, &b}); }));

    s_Failures.clear();
    b.SetFailureCallback(&RecordFailure);
    LogCapture log(1);
    {
        // Machine A hangs: its network thread cannot run.
        FrozenMachine freeze(a);
        EXPECT_TRUE(WaitUntil([&] { return !s_Failures.empty(); }, [&] { b.Pump(); }, 5.0));
    }
    EXPECT_EQ(s_Failures, std::vector<int32_t>{NETERR_NOCONNECTION});
    EXPECT_EQ(b.GetStatus(), NETERR_NOCONNECTION);
    EXPECT_EQ(b.GetConnectionState(), 3);
    EXPECT_EQ(client.m_HostLost, 1) << "the client proxy heard at the same pump";
    EXPECT_EQ(b.GetProxyCount(), 0u);
    std::string text = log.Text();
    size_t first = text.find("No response from host");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("No response from host", first + 1), std::string::npos) << "logged once";
    b.Pump();
    EXPECT_EQ(s_Failures.size(), 1u) << "reported once";

    client.Shutdown();
    // The host in turn loses the silent machine and its client.
    EXPECT_TRUE(WaitUntil([&] { return server.GetClients().empty(); }, [&] { a.Pump(); }, 10.0));
    server.Shutdown();
}

TEST_F(NetworkServiceTest, HostDropsTheClientsOfAMachineThatStopsAnswering)
{
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(0.1f, 0.6f, 1024));
    ASSERT_TRUE(b.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&a);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    RecordingClient local;
    local.SetNetworkService(&a);
    ASSERT_EQ(local.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(Join(b, a));
    RecordingClient remote;
    remote.SetNetworkService(&b);
    ASSERT_EQ(remote.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 2; }, [&] { PumpAll({&a, &b}); }));

    LogCapture log(1);
    {
        FrozenMachine freeze(b);
        EXPECT_TRUE(WaitUntil([&] { return server.GetClients().size() == 1; }, [&] { a.Pump(); }, 5.0));
    }
    ASSERT_EQ(server.GetClients().size(), 1u);
    EXPECT_EQ(server.GetClients()[0]->m_Address, local.GetAddressText()) << "the host's own client stays";
    EXPECT_NE(log.Text().find("No response from client"), std::string::npos);
    ASSERT_EQ(a.GetGroups().size(), 1u);
    EXPECT_EQ(a.GetGroups()[0].m_Clients.size(), 1u);
    EXPECT_EQ(a.GetClientContextCount(), 1u);

    remote.Shutdown();
    local.Shutdown();
    server.Shutdown();
}

TEST_F(NetworkServiceTest, ShortTimeoutsKeepIdlePeersThatAnswerAndDropSilentOnes)
{
    // Both machines wait only 0.6 s; the peers say nothing for several
    // time-outs and stay, held by pings alone.
    constexpr float kShortTimeout = 0.6f;
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(0.1f, kShortTimeout, 1024));
    ASSERT_TRUE(b.Startup(0.1f, kShortTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&a);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ASSERT_TRUE(Join(b, a));
    RecordingClient remote;
    remote.SetNetworkService(&b);
    ASSERT_EQ(remote.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 1; }, [&] { PumpAll({&a, &b}); }));

    LogCapture log(1);
    s_Failures.clear();
    b.SetFailureCallback(&RecordFailure);
    auto dropped = [&] { return server.GetClients().empty() || !s_Failures.empty(); };
    auto pumpBoth = [&] { PumpAll({&a, &b}); };
    EXPECT_FALSE(WaitUntil(dropped, pumpBoth, 6.0 * kShortTimeout)) << "six time-outs without a word";
    EXPECT_EQ(server.GetClients().size(), 1u);
    EXPECT_TRUE(s_Failures.empty());
    EXPECT_EQ(b.GetStatus(), 0);
    EXPECT_EQ(remote.m_HostLost, 0);
    EXPECT_EQ(log.Text().find("No response"), std::string::npos) << log.Text();

    {
        // Machine B hangs: the host drops it within a few time-outs.
        std::lock_guard<std::recursive_mutex> freeze(b.GetLock());
        EXPECT_TRUE(WaitUntil([&] { return server.GetClients().empty(); }, [&] { a.Pump(); }, 5.0));
    }
    EXPECT_NE(log.Text().find("No response from client"), std::string::npos);

    remote.Shutdown();
    server.Shutdown();
}

namespace {

struct HandlerLog {
    std::vector<std::string> calls;
};

// The service's datagrams start with a backslash; the game's own traffic passes
// through the handlers too and must be left alone.
bool IsServiceDatagram(const void* bytes, size_t length)
{
    return length > 0 && static_cast<const char*>(bytes)[0] == '\\';
}

int ClaimNothing(TransportSocket*, uint32_t, uint16_t, const void* bytes, size_t length, void* user,
                 int asking)
{
    if (!IsServiceDatagram(bytes, length))
        return 0;
    static_cast<HandlerLog*>(user)->calls.push_back(std::string("first:") + (asking ? "ask:" : "take:") +
                                                    std::string(static_cast<const char*>(bytes), length));
    return 0;
}

int ClaimOwn(TransportSocket*, uint32_t, uint16_t, const void* bytes, size_t length, void* user, int asking)
{
    if (!IsServiceDatagram(bytes, length))
        return 0;
    static_cast<HandlerLog*>(user)->calls.push_back(std::string("second:") + (asking ? "ask:" : "take:") +
                                                    std::string(static_cast<const char*>(bytes), length));
    return 1;
}

struct ClaimCounts {
    std::atomic<int> asked{0};
    int taken = 0;
};

int ClaimAndCount(TransportSocket*, uint32_t, uint16_t, const void* bytes, size_t length, void* user,
                  int asking)
{
    if (!IsServiceDatagram(bytes, length))
        return 0;
    auto* counts = static_cast<ClaimCounts*>(user);
    if (asking)
        ++counts->asked;
    else
        ++counts->taken;
    return 1;
}

void SocketClosed(TransportSocket*, void* user)
{
    static_cast<HandlerLog*>(user)->calls.push_back("closed");
}

} // namespace

TEST_F(NetworkServiceTest, ForeignDatagramsAndSocketClosingReachTheirHandlers)
{
    NetworkService host;
    ASSERT_TRUE(host.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&host);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));

    HandlerLog datagrams, hostClosed, clientClosed;
    TransportSocket* hostSocket = host.GetHostSocket();
    EXPECT_GT(host.AddUnrecognizedHandler(hostSocket, &ClaimNothing, &datagrams), 0);
    EXPECT_GT(host.AddUnrecognizedHandler(hostSocket, &ClaimOwn, &datagrams), 0);
    EXPECT_GT(host.AddSocketClosedHandler(hostSocket, &SocketClosed, &hostClosed), 0);
    EXPECT_GT(host.AddSocketClosedHandler(host.GetClientSocket(), &SocketClosed, &clientClosed), 0);
    {
        LogCapture log(4);
        EXPECT_EQ(host.AddUnrecognizedHandler(nullptr, &ClaimOwn, nullptr), 0);
        EXPECT_NE(log.Text().find("SetUnrecognizedMessageFn() failed"), std::string::npos);
    }

    // A datagram of the matchmaking service arriving at the game port.
    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host.GetHostPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char text[] = "\\heartbeat\\";
    ASSERT_GT(sendto(udp, text, sizeof(text) - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    close(udp);
    EXPECT_TRUE(WaitUntil([&] { return datagrams.calls.size() >= 4; }, [&] { host.Pump(); }));
    std::vector<std::string> expected = {"first:ask:\\heartbeat\\", "second:ask:\\heartbeat\\",
                                         "first:take:\\heartbeat\\", "second:take:\\heartbeat\\"};
    EXPECT_EQ(datagrams.calls, expected);

    // Closing the client socket calls only its own closed handlers.
    EXPECT_EQ(host.CloseClientSocket(), 0);
    EXPECT_EQ(clientClosed.calls, std::vector<std::string>{"closed"});
    EXPECT_TRUE(hostClosed.calls.empty());
    server.Shutdown();
    EXPECT_EQ(hostClosed.calls, std::vector<std::string>{"closed"});
}

// Datagrams claimed on the network thread wait for the main thread's pump; a
// flood between two pumps must not grow that queue without end.
TEST_F(NetworkServiceTest, AFloodOfClaimedDatagramsIsCutAtTheBound)
{
    NetworkService host;
    ASSERT_TRUE(host.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&host);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ClaimCounts counts;
    ASSERT_GT(host.AddUnrecognizedHandler(host.GetHostSocket(), &ClaimAndCount, &counts), 0);

    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host.GetHostPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char text[] = "\\query\\";
    const int total = static_cast<int>(NetworkService::kMaxPendingDatagrams) + 100;
    // In batches, so the socket's own buffer never overflows.
    for (int sent = 0; sent < total;) {
        for (int i = 0; i < 50 && sent < total; ++i, ++sent)
            ASSERT_GT(sendto(udp, text, sizeof(text) - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                      0);
        ASSERT_TRUE(WaitUntil([&] { return counts.asked.load() >= sent; }, [] {}));
    }
    close(udp);
    LogCapture log(2);
    host.Pump();
    EXPECT_EQ(counts.taken, static_cast<int>(NetworkService::kMaxPendingDatagrams));
    EXPECT_NE(log.Text().find("100 unrecognized datagrams dropped"), std::string::npos);
    server.Shutdown();
}

// A machine that waits for traffic sleeps in its sockets: over two quiet
// seconds (heartbeats only) the process, both machines' network threads
// included, uses under a tenth of a core (a hundredth in the plain build;
// the bound leaves room for the sanitizers), and a message from the host
// wakes the wait.
TEST_F(NetworkServiceTest, AWaitingMachineSleepsUntilAMessageArrives)
{
    NetworkService a, b;
    ASSERT_TRUE(a.Startup(kHeartbeat, kTimeout, 1024));
    ASSERT_TRUE(b.Startup(kHeartbeat, kTimeout, 1024));
    RecordingServer server;
    server.SetNetworkService(&a);
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest()));
    ASSERT_TRUE(Join(b, a));
    RecordingClient client;
    client.SetNetworkService(&b);
    ASSERT_EQ(client.Start(1, ProxyRecord(server), MakeRequest()), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetClients().size() == 1; }, [&] { PumpAll({&a, &b}); }));
    PumpAll({&a, &b});

    auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    using Clock = std::chrono::steady_clock;
    const double before = cpuSeconds();
    const Clock::time_point start = Clock::now();
    for (double left = 2.0; left > 0.0;
         left = 2.0 - std::chrono::duration<double>(Clock::now() - start).count())
        if (b.WaitForTraffic(left))
            b.Pump();
    EXPECT_LT(cpuSeconds() - before, 0.2) << "seconds of CPU time over two quiet seconds";
    EXPECT_EQ(b.GetConnectionState(), 1) << "the heartbeats kept the connection";
    EXPECT_TRUE(client.m_Notes.empty());

    TestNote note;
    note.m_Sequence = 7;
    server.SendToAll(note);
    const Clock::time_point sent = Clock::now();
    while (client.m_Notes.empty() && std::chrono::duration<double>(Clock::now() - sent).count() < 10.0)
        if (b.WaitForTraffic(10.0))
            b.Pump();
    ASSERT_EQ(client.m_Notes.size(), 1u);
    EXPECT_EQ(client.m_Notes[0].m_Sequence, 7);

    client.Shutdown();
    server.Shutdown();
}
