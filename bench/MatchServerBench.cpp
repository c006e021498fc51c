// links: matchserver
// Our matchmaking server's listings on one core: the memory of 20,000 of them
// (at most 64 MiB), heartbeats at 10,000 listings (at least 20,000 a second)
// and filtered list queries at 10,000 listings (at least 500 a second); NAT
// introductions (at least 1,000 a second) and the title room's chat (200
// chatters saying 5 lines a second each, every line delivered to everyone in
// order, a second of chat in less than a second).
#include "matchserver/MatchChatRoom.h"
#include "matchserver/MatchFilter.h"
#include "matchserver/MatchIntroducer.h"
#include "matchserver/MatchRegistry.h"
#include "matchserver/MatchServer.h"
#include "platform/system/PlatformLog.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace MP = platform::MatchProtocol;

// The keys a hosting game reports, with values of their usual size.
MP::KeyValues GameKeys(int32_t index)
{
    // Values vary with index so that filters have something to separate: index 6 reports
    // numplayers 6 and password 1, index 7 reports 7 and 0. With the slots and the two player keys
    // below, a listing carries 23 pairs.
    MP::KeyValues keys = {{"hostname", "Player " + std::to_string(index) + " : Nebula Night"},
                          {"gamever", "vxh-1.4.1"},
                          {"numplayers", std::to_string(index % 8)},
                          {"maxplayers", "8"},
                          {"gamemode", "openwaiting"},
                          {"password", std::to_string(index % 3 == 0)},
                          {"numslots", "8"},
                          {"mapshape", "3"},
                          {"numsys", "200"},
                          {"turn", "0"},
                          {"scenario", ""},
                          {"settings", "1.100.100.0.240.1.0.1."},
                          {"ranks", "-1.-1.-1.-1.-1.-1.-1.-1."}};
    for (int32_t slot = 0; slot < 8; ++slot)
        keys.emplace_back("slot" + std::to_string(slot),
                          "Human.-65536...0.0.0.0.Commander " + std::to_string(slot));
    keys.emplace_back("player_0", "Player " + std::to_string(index));
    keys.emplace_back("slot__0", "0");
    return keys;
}

// 4 listings an address: listing i comes from 10.x.y.z, port 3369 + i % 4.
uint32_t SourceIp(int32_t index)
{
    return static_cast<uint32_t>(0x0A000000 + index / 4);
}

struct Listings {
    // Fills the registry by playing the host's side of the handshake for each listing: register,
    // read the challenge from the reply, echo it back with the same token, address and port.
    explicit Listings(int32_t count)
    {
        platform::SetLogSink([](const char*) {});
        // The largest count a benchmark here asks for. It is set before the registry is built from
        // limits.
        limits.m_MaxListings = 20000;
        // The byte source writes a constant, so runs are repeatable.
        registry =
            std::make_unique<matchserver::MatchRegistry>(limits, counters, [](uint8_t* bytes, size_t size) {
                std::memset(bytes, 0x33, size);
                return true;
            });
        std::vector<uint8_t> reply;
        heartbeats.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const std::string token = "t" + std::to_string(i);
            const uint16_t port = static_cast<uint16_t>(3369 + i % 4);
            // The packet is kept so that the heartbeat benchmark can resend it without timing its
            // construction.
            heartbeats.push_back(
                MP::BuildRegister("qvnegame", "Kq7vM2", token, "192.168.0.2:3369", GameKeys(i)));
            registry->HandleDatagram(heartbeats.back().data(), heartbeats.back().size(), SourceIp(i), port,
                                     0.0, reply);
            // The challenge must be read before the next HandleDatagram call, which is handed the
            // same reply buffer.
            uint8_t challenge[MP::kChallengeBytes];
            MP::ParseChallenge(reply.data(), reply.size(), challenge);
            const std::vector<uint8_t> echo = MP::BuildEcho(token, challenge);
            registry->HandleDatagram(echo.data(), echo.size(), SourceIp(i), port, 0.0, reply);
        }
    }
    // limits and counters are declared ahead of registry, which is built from them: members are
    // destroyed in reverse order, so both outlive it.
    matchserver::MatchLimits limits;
    matchserver::MatchCounters counters;
    std::unique_ptr<matchserver::MatchRegistry> registry;
    std::vector<std::vector<uint8_t>> heartbeats;
};

void BM_MemoryOf20000Listings(benchmark::State& state)
{
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto listings = std::make_unique<Listings>(20000);
        // The saved packets belong to the benchmark, not the server. They are released before the
        // second reading so that the difference covers the registry's side.
        listings->heartbeats.clear();
        listings->heartbeats.shrink_to_fit();
        const size_t after = mallinfo2().uordblks;
        const double mib = static_cast<double>(after - before) / (1024.0 * 1024.0);
        state.counters["MiB"] = mib;
        state.counters["listings"] = static_cast<double>(listings->registry->GetListings().size());
        // Also trips when a listing was not accepted, since a short registry would look cheap; the
        // listings counter tells the two cases apart. 64 MiB over 20,000 listings allows about
        // 3,355 bytes each.
        if (mib >= 64.0 || listings->registry->GetListings().size() != 20000)
            state.SkipWithError("20,000 listings need 64 MiB or more");
    }
}
// One pass is enough because the result is the MiB counter, not the time.
BENCHMARK(BM_MemoryOf20000Listings)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeartbeatsAt10000Listings(benchmark::State& state)
{
    // Built outside the loop, so the handshakes are not timed.
    Listings listings(10000);
    std::vector<uint8_t> reply;
    size_t next = 0;
    double now = 1.0;
    for (auto _ : state) {
        const std::vector<uint8_t>& beat = listings.heartbeats[next];
        // The address and port must be derived from next just as the constructor derived them from
        // i, so that the beat comes from its listing's own source.
        listings.registry->HandleDatagram(beat.data(), beat.size(), SourceIp(static_cast<int32_t>(next)),
                                          static_cast<uint16_t>(3369 + next % 4), now, reply);
        next = (next + 1) % listings.heartbeats.size();
        // A microsecond a beat: a full round of 10,000 listings takes 0.01 simulated seconds.
        now += 1e-6;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeartbeatsAt10000Listings);

void BM_FilteredListQueriesAt10000Listings(benchmark::State& state)
{
    Listings listings(10000);
    size_t lines = 0;
    // The same names in the same order as keys below, joined by commas; change both together.
    const std::string keyText = "hostname,gamever,hostport,numplayers,maxplayers,password";
    const std::vector<std::string> keys = {"hostname",   "gamever",    "hostport",
                                           "numplayers", "maxplayers", "password"};
    for (auto _ : state) {
        // Parsing is inside the loop because its cost is part of a query. By GameKeys, 12 of every
        // 24 consecutive indices meet the condition, 5,000 of the 10,000.
        matchserver::MatchFilter filter;
        matchserver::MatchFilter::Parse("numplayers >= 2 and hostname like '%Nebula%' and password = 0",
                                        filter);
        std::string out;
        for (const auto& [id, listing] : listings.registry->GetListings()) {
            if (!filter.Matches(listing))
                continue;
            matchserver::AppendListingLine(out, "ADD", listing, keys, keyText);
            ++lines;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    // Averaged over the queries, so it shows how many listings one query returned.
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FilteredListQueriesAt10000Listings)->Unit(benchmark::kMillisecond);

void BM_IntroductionsAt1000Listings(benchmark::State& state)
{
    Listings listings(1000);
    matchserver::MatchIntroducer introducer;
    std::vector<matchserver::MatchIntroducer::Datagram> out;
    uint32_t next = 0;
    double now = 1.0;
    size_t introduced = 0;
    for (auto _ : state) {
        // 30,000 joiners, a thousand introductions a simulated second: each
        // joiner asks twice a minute, within its limit.
        const std::vector<uint8_t> request = MP::BuildIntroductionRequest(1 + next % 1000, next + 1);
        // Joiners come from 11.x.y.z, apart from the hosts on 10.x.y.z. The results are summed and
        // must equal the iterations below.
        introduced += introducer.Introduce(*listings.registry, listings.counters, request.data(),
                                           request.size(), 0x0B000000u + next % 30000, 5000, now, out);
        ++next;
        now += 0.001;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["introduced"] = static_cast<double>(introduced);
    if (introduced != state.iterations())
        state.SkipWithError("a listed game was not introduced");
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntroductionsAt1000Listings);

void BM_TwoHundredChattersFiveLinesASecond(benchmark::State& state)
{
    platform::SetLogSink([](const char*) {});
    constexpr int32_t kChatters = 200;
    constexpr int32_t kLinesPerSecond = 5;
    matchserver::MatchCounters counters;
    // What each member heard: the next line number it expects from each sender.
    std::vector<std::vector<int32_t>> expected(kChatters, std::vector<int32_t>(kChatters, 0));
    bool inOrder = true;
    size_t delivered = 0;
    matchserver::MatchChatRoom room(
        "qvnegame", 10.0, 20.0, counters, [&](int32_t to, const std::string& line) {
            // Other lines the room sends, such as any answers to joining, are not counted.
            if (line.compare(0, 4, "MSG\t") != 0)
                return;
            const std::vector<std::string> fields = MP::SplitLine(line.substr(0, line.size() - 1));
            // Skips the nickname's leading letter: c17 gives 17, the sender's index in expected.
            const int32_t from = std::atoi(fields[2].c_str() + 1);
            const int32_t number = std::atoi(fields[3].c_str());
            // A gap, a repeat or a swap fails the comparison, and inOrder then stays false for the
            // rest of the run.
            inOrder = inOrder && number == expected[to][from];
            expected[to][from] = number + 1;
            ++delivered;
        });
    // Everyone joins before the first line is said, since each member expects every sender to
    // start at 0.
    for (int32_t i = 0; i < kChatters; ++i) {
        room.HandleLine(i, {"NICK", "c" + std::to_string(i)}, 0.0);
        room.HandleLine(i, {"JOIN"}, 0.0);
    }
    double now = 1.0;
    // Runs on across iterations, so expected never needs resetting.
    int32_t line = 0;
    for (auto _ : state) {
        // One second of chat: five rounds in which everyone says a line.
        for (int32_t round = 0; round < kLinesPerSecond; ++round, ++line) {
            for (int32_t i = 0; i < kChatters; ++i)
                room.HandleLine(i, {"SAY", "0", std::to_string(line)}, now);
            now += 1.0 / kLinesPerSecond;
        }
    }
    const size_t wanted = static_cast<size_t>(line) * kChatters * kChatters;
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["dropped"] = static_cast<double>(counters.Get(matchserver::REFUSED_CHAT_RATE));
    if (!inOrder || delivered != wanted)
        state.SkipWithError("a line was lost or came out of order");
}
// An iteration is one simulated second, so a time below 1,000 ms keeps up with the chat.
BENCHMARK(BM_TwoHundredChattersFiveLinesASecond)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
