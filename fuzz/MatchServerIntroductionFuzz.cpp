// links: matchserver
// Introduction requests and negotiation datagrams: the input is cut into
// datagrams (a two-byte length before each), each from one of four sources;
// each goes to the server's introducer (two listed games, the clock moving)
// and to a host's and a joiner's negotiation, which think as the clock moves.
#include "matchserver/MatchIntroducer.h"
#include "matchserver/MatchRegistry.h"
#include "platform/system/InternetNatNegotiation.h"
#include "platform/system/PlatformLog.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MP = platform::MatchProtocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::SetLogSink([](const char*) {});
    matchserver::MatchLimits limits;
    matchserver::MatchCounters counters;
    // The byte source is fixed, so challenges don't vary between runs and a failing input can be
    // replayed.
    matchserver::MatchRegistry registry(limits, counters, [](uint8_t* bytes, size_t length) {
        std::memset(bytes, 0x5A, length);
        return true;
    });
    // Two listed games.
    std::vector<uint8_t> reply;
    // Ports 3369 and 3370 each register under their own token, then echo the challenge found in
    // the reply with that same token.
    for (uint16_t port = 3369; port < 3371; ++port) {
        const std::string token = "t" + std::to_string(port);
        const std::vector<uint8_t> beat =
            MP::BuildRegister("qvnegame", "Kq7vM2", token, "", {{"hostname", "A"}});
        registry.HandleDatagram(beat.data(), beat.size(), 0x0100007Fu, port, 0.0, reply);
        uint8_t challenge[MP::kChallengeBytes];
        if (MP::ParseChallenge(reply.data(), reply.size(), challenge)) {
            const std::vector<uint8_t> echo = MP::BuildEcho(token, challenge);
            registry.HandleDatagram(echo.data(), echo.size(), 0x0100007Fu, port, 0.0, reply);
        }
    }
    matchserver::MatchIntroducer introducer;
    double now = 0.0;
    size_t sent = 0;
    const platform::DatagramSendFn send = [&sent](uint32_t, uint16_t, const void*, size_t) {
        ++sent;
        return true;
    };
    platform::InternetNatNegotiation host(0x0100007Fu, 27900, [&now] { return now; });
    platform::InternetNatNegotiation joiner(0x0100007Fu, 27900, [&now] { return now; });
    // The host begins only when a request hands it a cookie, while the joiner starts at once with
    // the fixed cookie 0x1234.
    host.SetRequestHandler([&](int32_t cookie) { host.Begin(cookie, send, nullptr, nullptr); });
    joiner.Begin(0x1234, send, nullptr, nullptr);
    std::vector<matchserver::MatchIntroducer::Datagram> out;
    size_t at = 0;
    while (at + 3 <= size) {
        // The length has 11 bits, at most 2047: bytes 0x34 0x0A give 0x34 | 2 << 8 = 564. The
        // three header bytes are consumed on every pass, so the loop ends even when lengths are
        // zero.
        const size_t length = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1] & 0x07) << 8;
        const uint8_t source = data[at + 2];
        at += 3;
        // A length running past the input is cut to the bytes that remain, so no parser is given a
        // range beyond the buffer.
        const size_t taken = length < size - at ? length : size - at;
        // Bit 0 of the source picks the address and bit 1 the port; the other six move the clock
        // below. Source 0x0B gives the second address, port 27900 and a step of 2 * 0.7 = 1.4.
        const uint32_t ip = 0x0100007Fu + (source & 1u) * 0x01000000u;
        const uint16_t port = static_cast<uint16_t>((source & 2) ? 27900 : 4000);
        introducer.Introduce(registry, counters, data + at, taken, ip, port, now, out);
        host.HandlePacket(data + at, taken, ip, port);
        joiner.HandlePacket(data + at, taken, ip, port);
        MP::NatDatagram datagram;
        MP::ParseNatDatagram(data + at, taken, datagram);
        at += taken;
        now += (source >> 2) * 0.7;
        host.Think();
        joiner.Think();
        introducer.Forget(now);
    }
    return 0;
}
