#pragma once
// The server's NAT introduction: a joining game asks, from its client socket,
// to be introduced to a listed game; both sides are then sent the other's
// address as the server sees it, with the joiner's cookie, and reach each
// other directly (platform/system/InternetNatNegotiation.h). Only verified
// listings are introduced, each joining address at most kPerMinute times a
// minute, and no answer is larger than its request.
#include "matchserver/MatchCounters.h"
#include "matchserver/MatchRegistry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace matchserver {

class MatchIntroducer {
public:
    static constexpr int32_t kPerMinute = 4;
    static constexpr size_t kMaxJoiners = 1u << 16;

    struct Datagram {
        uint32_t m_Ip = 0; // network byte order
        uint16_t m_Port = 0;
        std::vector<uint8_t> m_Bytes;
    };

    // An introduction request from ip:port; true with the two datagrams to
    // send in out, false (counted) when it is refused.
    bool Introduce(const MatchRegistry& registry, MatchCounters& counters, const uint8_t* bytes,
                   size_t length, uint32_t ip, uint16_t port, double now, std::vector<Datagram>& out);
    // Forgets joiners whose last introduction is a minute old.
    void Forget(double now);
    uint64_t GetIntroduced() const { return m_Introduced; }

private:
    struct Recent {
        double m_Times[kPerMinute] = {};
        int32_t m_Count = 0; // introductions kept in m_Times, oldest first
    };
    std::map<uint32_t, Recent> m_Recent; // by joiner ip
    uint64_t m_Introduced = 0;
};

} // namespace matchserver
