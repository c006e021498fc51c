/*
 * Takes a host's datagrams through a two-step registration: Register stores an entry in m_Pending
 * and answers with a challenge, and a matching Echo moves it to m_Listings, where it becomes
 * visible and the listener hears of it. m_Tokens leads from a host's token to an id, and each id
 * it holds is in exactly one of those two maps. m_PerAddress counts both kinds by address. Remove
 * and Expire both go through Erase, which keeps the four maps in step.
 */
#include "matchserver/MatchRegistry.h"

#include <cstdlib>
#include <cstring>

namespace matchserver {

namespace MP = platform::MatchProtocol;

int64_t KeyNumber(const std::string& value)
{
    // A sign or a leading space gives 0 too, so the result is never negative. 12abc gives 12, and
    // a value too large stops at the largest long long.
    if (value.empty() || value[0] < '0' || value[0] > '9')
        return 0;
    return std::strtoll(value.c_str(), nullptr, 10);
}

void MatchListing::SetKeys(const MP::KeyValues& keys)
{
    m_Keys = keys;
    // The cached line was built from the old keys.
    m_bLineCached = false;
    m_Players = 0;
    m_Password = 0;
    m_HostNameKey = -1;
    m_VersionKey = -1;
    // The first hostname and gamever count, but the last numplayers and password. Indexes, unlike
    // pointers, stay right when a listing is copied or moved.
    for (size_t i = 0; i < m_Keys.size(); ++i) {
        const auto& [name, value] = m_Keys[i];
        if (name == "numplayers")
            m_Players = KeyNumber(value);
        else if (name == "password")
            m_Password = KeyNumber(value);
        else if (name == "hostname" && m_HostNameKey < 0)
            m_HostNameKey = static_cast<int32_t>(i);
        else if (name == "gamever" && m_VersionKey < 0)
            m_VersionKey = static_cast<int32_t>(i);
    }
}

MatchRegistry::MatchRegistry(const MatchLimits& limits, MatchCounters& counters, RandomFn random)
    : m_Limits(limits), m_Counters(counters), m_Random(std::move(random))
{
}

void MatchRegistry::Notify(ListingChange change, const MatchListing& listing)
{
    if (m_OnChange)
        m_OnChange(change, listing);
}

void MatchRegistry::HandleDatagram(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port,
                                   double now, std::vector<uint8_t>& reply)
{
    reply.clear();
    if (length > MP::kMaxDatagramBytes) {
        m_Counters.Refuse(REFUSED_OVERSIZED_DATAGRAM, now);
        return;
    }
    MP::HostMessage message;
    if (!MP::ParseHostMessage(bytes, length, message)) {
        m_Counters.Refuse(REFUSED_BAD_DATAGRAM, now);
        return;
    }
    switch (message.m_Kind) {
    case MP::HOST_REGISTER:
        Register(message, ip, port, now, length, reply);
        break;
    case MP::HOST_ECHO:
        Echo(message, ip, port, now);
        break;
    case MP::HOST_REMOVE:
        Remove(message, ip, port, now);
        break;
    default:
        break;
    }
}

void MatchRegistry::Register(const MP::HostMessage& message, uint32_t ip, uint16_t port, double now,
                             size_t requestBytes, std::vector<uint8_t>& reply)
{
    if (message.m_Game != m_Limits.m_Game || message.m_GameKey != m_Limits.m_GameKey) {
        m_Counters.Refuse(REFUSED_WRONG_GAME, now);
        return;
    }
    auto known = m_Tokens.find(message.m_Token);
    if (known != m_Tokens.end()) {
        auto listing = m_Listings.find(known->second);
        // A token whose id is not in m_Listings has its entry in m_Pending, so the [] finds it and
        // creates nothing.
        MatchListing& entry = listing != m_Listings.end() ? listing->second : m_Pending[known->second];
        if (entry.m_Ip != ip || entry.m_Port != port) {
            m_Counters.Refuse(REFUSED_FORGED, now);
            return;
        }
        entry.m_LastSeen = now;
        entry.m_PrivateAddress = message.m_PrivateAddress;
        // A heartbeat with unchanged keys only refreshes the entry; the listener hears of changed
        // keys.
        if (entry.m_bVerified) {
            if (entry.m_Keys != message.m_Keys) {
                entry.SetKeys(message.m_Keys);
                Notify(LISTING_UPDATED, entry);
            }
            return;
        }
        // Still pending: the same challenge goes out again, so a host that lost the first reply
        // can still finish.
        entry.SetKeys(message.m_Keys);
        reply = MP::BuildChallenge(entry.m_Challenge);
        if (reply.size() > requestBytes) {
            reply.clear();
            m_Counters.Refuse(REFUSED_UNANSWERED, now);
        }
        return;
    }
    if (m_PerAddress[ip] >= m_Limits.m_MaxPerAddress) {
        m_Counters.Refuse(REFUSED_ADDRESS_FULL, now);
        return;
    }
    if (m_Listings.size() + m_Pending.size() >= m_Limits.m_MaxListings) {
        m_Counters.Refuse(REFUSED_LISTINGS_FULL, now);
        return;
    }
    MatchListing entry;
    // Without random bytes nothing is stored or sent; the host may register again.
    if (!m_Random || !m_Random(entry.m_Challenge, sizeof(entry.m_Challenge)))
        return;
    reply = MP::BuildChallenge(entry.m_Challenge);
    // An unverified source never gets more back than it sent.
    if (reply.size() > requestBytes) {
        reply.clear();
        m_Counters.Refuse(REFUSED_UNANSWERED, now);
        return;
    }
    entry.m_Id = m_NextId++;
    entry.m_Ip = ip;
    entry.m_Port = port;
    entry.m_Token = message.m_Token;
    entry.m_PrivateAddress = message.m_PrivateAddress;
    entry.SetKeys(message.m_Keys);
    entry.m_LastSeen = now;
    // Has to come before the move below, which takes the token out of entry.
    m_Tokens[entry.m_Token] = entry.m_Id;
    ++m_PerAddress[ip];
    m_Pending.emplace(entry.m_Id, std::move(entry));
}

void MatchRegistry::Echo(const MP::HostMessage& message, uint32_t ip, uint16_t port, double now)
{
    auto known = m_Tokens.find(message.m_Token);
    auto pending = known != m_Tokens.end() ? m_Pending.find(known->second) : m_Pending.end();
    if (pending == m_Pending.end()) {
        // A listing echoing again is harmless; anything else is not an answer of ours.
        if (known == m_Tokens.end())
            m_Counters.Refuse(REFUSED_BAD_ECHO, now);
        return;
    }
    MatchListing& entry = pending->second;
    // The echo must come from the registering address and port and repeat the challenge byte for
    // byte. A wrong one leaves the entry pending, so the right one can still follow.
    if (entry.m_Ip != ip || entry.m_Port != port ||
        std::memcmp(entry.m_Challenge, message.m_Challenge, sizeof(entry.m_Challenge)) != 0) {
        m_Counters.Refuse(REFUSED_BAD_ECHO, now);
        return;
    }
    entry.m_bVerified = true;
    entry.m_LastSeen = now;
    ++m_Counters.m_Registered;
    // The entry keeps its id and its count in m_PerAddress; the listener is called once it is
    // stored in m_Listings.
    auto placed = m_Listings.emplace(entry.m_Id, std::move(entry)).first;
    m_Pending.erase(pending);
    Notify(LISTING_ADDED, placed->second);
}

void MatchRegistry::Remove(const MP::HostMessage& message, uint32_t ip, uint16_t port, double now)
{
    auto known = m_Tokens.find(message.m_Token);
    if (known == m_Tokens.end())
        return;
    auto listing = m_Listings.find(known->second);
    const MatchListing& entry = listing != m_Listings.end() ? listing->second : m_Pending[known->second];
    if (entry.m_Ip != ip || entry.m_Port != port) {
        m_Counters.Refuse(REFUSED_FORGED, now);
        return;
    }
    Erase(known, true);
}

void MatchRegistry::Erase(std::map<std::string, uint32_t>::iterator token, bool notify)
{
    // Copied first, since erasing the token makes the iterator invalid.
    const uint32_t id = token->second;
    m_Tokens.erase(token);
    auto listing = m_Listings.find(id);
    if (listing != m_Listings.end()) {
        // Moved out so that the listener gets the whole listing after it has left the map. A
        // pending entry, below, goes without notice, as it was never announced.
        MatchListing gone = std::move(listing->second);
        m_Listings.erase(listing);
        if (--m_PerAddress[gone.m_Ip] <= 0)
            m_PerAddress.erase(gone.m_Ip);
        if (notify)
            Notify(LISTING_REMOVED, gone);
        return;
    }
    auto pending = m_Pending.find(id);
    if (pending != m_Pending.end()) {
        if (--m_PerAddress[pending->second.m_Ip] <= 0)
            m_PerAddress.erase(pending->second.m_Ip);
        m_Pending.erase(pending);
    }
}

void MatchRegistry::Expire(double now)
{
    // With the defaults 20 * 3 = 60 seconds: a host silent for exactly 60 stays, longer goes.
    const double silence = m_Limits.m_HeartbeatPeriod * m_Limits.m_MissedHeartbeats;
    // Tokens are gathered first because Erase changes the maps being walked.
    std::vector<std::string> stale;
    for (const auto* map : {&m_Listings, &m_Pending})
        for (const auto& [id, entry] : *map)
            if (now - entry.m_LastSeen > silence)
                stale.push_back(entry.m_Token);
    for (const std::string& token : stale) {
        auto found = m_Tokens.find(token);
        if (found == m_Tokens.end())
            continue;
        // Asked before Erase, which would remove the answer; pending registrations are not counted
        // as expired.
        if (m_Listings.count(found->second))
            ++m_Counters.m_Expired;
        Erase(found, true);
    }
}

} // namespace matchserver
