// links: matchserver
// Datagrams that reach our matchmaking server's UDP port: the input is cut
// into datagrams (a two-byte length before each), each from one of four
// sources, the listings expiring as the clock moves; and the host's reading
// of a challenge.
#include "matchserver/MatchRegistry.h"
#include "platform/system/PlatformLog.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::SetLogSink([](const char*) {});
    matchserver::MatchLimits limits;
    limits.m_MaxListings = 16;
    limits.m_MaxPerAddress = 2;
    matchserver::MatchCounters counters;
    matchserver::MatchRegistry registry(limits, counters, [](uint8_t* bytes, size_t length) {
        std::memset(bytes, 0x5A, length);
        return true;
    });
    size_t changes = 0;
    registry.SetChangeListener(
        [&changes](matchserver::ListingChange, const matchserver::MatchListing&) { ++changes; });
    double now = 0.0;
    std::vector<uint8_t> reply;
    size_t at = 0;
    while (at + 3 <= size) {
        const size_t length = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1] & 0x07) << 8;
        const uint8_t source = data[at + 2];
        at += 3;
        const size_t taken = length < size - at ? length : size - at;
        registry.HandleDatagram(data + at, taken, 0x0100007Fu + (source & 1u) * 0x01000000u,
                                static_cast<uint16_t>(4000 + (source >> 1 & 1)), now, reply);
        uint8_t challenge[platform::MatchProtocol::kChallengeBytes];
        platform::MatchProtocol::ParseChallenge(data + at, taken, challenge);
        at += taken;
        now += (source >> 2) * 1.5;
        registry.Expire(now);
    }
    return 0;
}
