// links: engine_net engine_core
// Round-trip latency and message throughput of the network layer over loopback:
// two machines (network services) in this process, a lockstep server on the
// host and a client on the joined machine.
#include "engine/core/IDataStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// Times one message type travelling between two network services in the same process. Each
// benchmark builds a Loopback, which registers the messages, starts both services, joins the
// client to the server and reports through ok whether all of that worked. The benchmarks then send
// pings and spin in Wait, which pumps both services until a receive counter reaches its target.
// Those counters are the only link between the message handlers and the timed loops.
class BenchPing : public NetMessage {
    NET_MESSAGE_TYPE(BenchPing)
public:
    void Load(IDataStream& s) override { s.ReadInt(nullptr, m_Sequence); }
    void Save(IDataStream& s) override { s.WriteInt(nullptr, m_Sequence); }
    int32_t m_Sequence = 0;
};
DEFINE_NET_MESSAGE_TYPE(BenchPing, SENDER_ANY_CLIENT)

// Answers every ping when echoing; counts them either way.
class EchoServer : public SyncServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (message->GetType().m_TypeID != BenchPing::s_Type.m_TypeID)
            return SyncServer::OnMessage(client, message);
        ++m_Received;
        if (m_bEcho)
            SendTo(client, *message);
        return true;
    }
    bool m_bEcho = true;
    int64_t m_Received = 0;
};

class CountingClient : public SyncClient {
public:
    bool OnLoad(SyncLoadObject*, int32_t) override { return true; }
    uint32_t ComputeChecksum() override { return 0; }
    bool OnMessage(NetMessage* message) override
    {
        if (message->GetType().m_TypeID == BenchPing::s_Type.m_TypeID) {
            ++m_Received;
            return true;
        }
        return SyncClient::OnMessage(message);
    }
    int64_t m_Received = 0;
};

// Host machine with the server, a joined machine with the client.
struct Loopback {
    NetworkService host, joiner;
    EchoServer server;
    CountingClient client;
    bool ok = false;

    Loopback()
    {
        RegisterAllMessages();
        // The type is static and outlives a Loopback, and each benchmark builds its own, so only a
        // type still without an id is registered.
        if (BenchPing::s_Type.m_TypeID < 0)
            NetMessageRegistry::Register(BenchPing::s_Type);
        ConnectRequestPacket request;
        if (!host.Startup(0.5f, 10.0f, 1400) || !joiner.Startup(0.5f, 10.0f, 1400))
            return;
        server.SetNetworkService(&host);
        client.SetNetworkService(&joiner);
        if (!server.Start(SyncServer::MODE_NETWORK, true, -1, 8, request) || !joiner.CreateClientSocket())
            return;
        StringTriple address;
        address.m_HostName = "127.0.0.1";
        address.m_Port = host.GetHostPort();
        // A zero from Connect is not enough: both services are pumped until the joiner's
        // connection state reads 1, or the set-up fails.
        if (joiner.Connect(address, request) != 0 || !Wait([&] { return joiner.GetConnectionState() == 1; }))
            return;
        StringTriple proxy;
        proxy.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
        ok = client.Start(1, proxy, request) == 0 && Wait([&] { return server.GetClients().size() == 1; });
    }
    // Also runs after an early return from the constructor, so either side may be shut down
    // without having started.
    ~Loopback()
    {
        client.Shutdown();
        server.Shutdown();
    }

    // Tests the condition before the clock, so one that already holds returns true without
    // pumping. It spins without sleeping, which keeps sleep time out of the measured latency.
    template <typename Done> bool Wait(Done done, double seconds = 5.0)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            host.Pump();
            joiner.Pump();
        }
        return true;
    }
};

void BM_LoopbackRoundTrip(benchmark::State& state)
{
    Loopback net;
    if (!net.ok) {
        state.SkipWithError("loopback set-up failed");
        return;
    }
    BenchPing ping;
    for (auto _ : state) {
        // The counter is never reset, so the target is relative: after two replies the third ping
        // waits for 3. With one ping in flight at a time, an iteration is one full round trip.
        int64_t expected = net.client.m_Received + 1;
        net.client.SendToServer(ping);
        if (!net.Wait([&] { return net.client.m_Received == expected; })) {
            state.SkipWithError("reply lost");
            break;
        }
    }
}
BENCHMARK(BM_LoopbackRoundTrip)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_LoopbackMessagesPerSecond(benchmark::State& state)
{
    Loopback net;
    if (!net.ok) {
        state.SkipWithError("loopback set-up failed");
        return;
    }
    // Without replies the server only counts, so the figure covers one direction.
    net.server.m_bEcho = false;
    const int64_t batch = state.range(0);
    BenchPing ping;
    for (auto _ : state) {
        // The whole batch is sent before Wait first pumps. With a batch of 2000, the second
        // iteration starts at 2000 received and waits for exactly 4000.
        int64_t expected = net.server.m_Received + batch;
        for (int64_t i = 0; i < batch; ++i) {
            ping.m_Sequence = static_cast<int32_t>(i);
            net.client.SendToServer(ping);
        }
        if (!net.Wait([&] { return net.server.m_Received == expected; }, 20.0)) {
            state.SkipWithError("messages lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_LoopbackMessagesPerSecond)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
