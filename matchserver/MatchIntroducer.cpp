/*
 * Answers a joiner's request with two datagrams, one for the host and one for the joiner, each
 * carrying the other's address and the same cookie. A request has to pass parsing, the listing
 * check and the address's allowance in that order; only then is its time recorded, so refused ones
 * use up no allowance. Forget clears idle addresses out of the map that kMaxJoiners bounds.
 */
#include "matchserver/MatchIntroducer.h"

#include "platform/system/MatchServerProtocol.h"

namespace matchserver {

namespace MP = platform::MatchProtocol;

bool MatchIntroducer::Introduce(const MatchRegistry& registry, MatchCounters& counters, const uint8_t* bytes,
                                size_t length, uint32_t ip, uint16_t port, double now,
                                std::vector<Datagram>& out)
{
    out.clear();
    uint32_t listingId = 0;
    uint32_t cookie = 0;
    // A cookie of 0 is what a careless client sends: never introduced.
    if (!MP::ParseIntroductionRequest(bytes, length, listingId, cookie) || cookie == 0) {
        counters.Refuse(REFUSED_BAD_DATAGRAM, now);
        return false;
    }
    auto listing = registry.GetListings().find(listingId);
    if (listing == registry.GetListings().end() || !listing->second.m_bVerified) {
        counters.Refuse(REFUSED_INTRO_UNLISTED, now);
        return false;
    }
    auto found = m_Recent.find(ip);
    if (found == m_Recent.end()) {
        if (m_Recent.size() >= kMaxJoiners) {
            counters.Refuse(REFUSED_INTRO_RATE, now);
            return false;
        }
        found = m_Recent.emplace(ip, Recent()).first;
    }
    Recent& recent = found->second;
    // Drop the times a minute old, then count what is left.
    int32_t kept = 0;
    // Compacts in place, which works since kept never passes i, and the order stays oldest first.
    // With times 0, 20, 40 and 50 a request at 59 is refused; at 65 three are kept and it passes.
    for (int32_t i = 0; i < recent.m_Count; ++i)
        if (now - recent.m_Times[i] < 60.0)
            recent.m_Times[kept++] = recent.m_Times[i];
    recent.m_Count = kept;
    if (recent.m_Count >= kPerMinute) {
        counters.Refuse(REFUSED_INTRO_RATE, now);
        return false;
    }
    recent.m_Times[recent.m_Count++] = now;
    const MatchListing& host = listing->second;
    out.push_back({host.m_Ip, host.m_Port, MP::BuildNatIntroduction(cookie, ip, port)});
    out.push_back({ip, port, MP::BuildNatIntroduction(cookie, host.m_Ip, host.m_Port)});
    ++m_Introduced;
    return true;
}

void MatchIntroducer::Forget(double now)
{
    for (auto it = m_Recent.begin(); it != m_Recent.end();) {
        const Recent& recent = it->second;
        // The last time is the newest; testing the count first keeps the index from being -1.
        const bool old = recent.m_Count == 0 || now - recent.m_Times[recent.m_Count - 1] >= 60.0;
        it = old ? m_Recent.erase(it) : ++it;
    }
}

} // namespace matchserver
