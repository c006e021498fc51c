#pragma once
// The server's listings of hosted games and the UDP side that keeps them: a
// host registers from its game socket, echoes a random challenge before its
// listing shows, refreshes it with every heartbeat and removes it at the end.
// Only the address and token a listing was made with may change it; one that
// misses its heartbeats for a few periods expires. Times are seconds of a
// steady clock, given by the caller.
#include "matchserver/MatchCounters.h"
#include "platform/system/MatchServerProtocol.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace matchserver {

struct MatchLimits {
    std::string m_Game = "qvnegame";
    std::string m_GameKey = "Kq7vM2";
    double m_HeartbeatPeriod = 20.0;
    int32_t m_MissedHeartbeats = 3;
    size_t m_MaxListings = 20000;
    int32_t m_MaxPerAddress = 4;
};

struct MatchListing {
    uint32_t m_Id = 0;
    uint32_t m_Ip = 0; // network byte order, as seen by the server
    uint16_t m_Port = 0;
    std::string m_Token;
    std::string m_PrivateAddress;
    platform::MatchProtocol::KeyValues m_Keys;
    double m_LastSeen = 0.0;
    bool m_bVerified = false;
    uint8_t m_Challenge[platform::MatchProtocol::kChallengeBytes] = {};
    // What filters read, taken from the keys whenever they change.
    int64_t m_Players = 0;
    int64_t m_Password = 0;
    int32_t m_HostNameKey = -1; // index into m_Keys; -1 without one
    int32_t m_VersionKey = -1;
    // The list line's tail for the key list last asked for (the server's cache).
    mutable bool m_bLineCached = false;
    mutable std::string m_LineKeys;
    mutable std::string m_LineTail;

    // Sets the keys and what is taken from them.
    void SetKeys(const platform::MatchProtocol::KeyValues& keys);
};

// A key's value as a number: 0 when it does not start with a digit.
int64_t KeyNumber(const std::string& value);

enum ListingChange : int32_t { LISTING_ADDED = 0, LISTING_UPDATED = 1, LISTING_REMOVED = 2 };

class MatchRegistry {
public:
    using ChangeFn = std::function<void(ListingChange change, const MatchListing& listing)>;
    // Fills a challenge with random bytes; false when it cannot.
    using RandomFn = std::function<bool(uint8_t* bytes, size_t size)>;

    MatchRegistry(const MatchLimits& limits, MatchCounters& counters, RandomFn random);

    void SetChangeListener(ChangeFn listener) { m_OnChange = std::move(listener); }
    // One datagram from ip:port; reply is what to send back (empty for nothing).
    void HandleDatagram(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port, double now,
                        std::vector<uint8_t>& reply);
    // Drops listings and registrations whose host fell silent.
    void Expire(double now);

    // Verified listings by id, in ascending ids.
    const std::map<uint32_t, MatchListing>& GetListings() const { return m_Listings; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    void Register(const platform::MatchProtocol::HostMessage& message, uint32_t ip, uint16_t port, double now,
                  size_t requestBytes, std::vector<uint8_t>& reply);
    void Echo(const platform::MatchProtocol::HostMessage& message, uint32_t ip, uint16_t port, double now);
    void Remove(const platform::MatchProtocol::HostMessage& message, uint32_t ip, uint16_t port, double now);
    void Erase(std::map<std::string, uint32_t>::iterator token, bool notify);
    void Notify(ListingChange change, const MatchListing& listing);

    MatchLimits m_Limits;
    MatchCounters& m_Counters;
    RandomFn m_Random;
    ChangeFn m_OnChange;
    uint32_t m_NextId = 1;
    std::map<uint32_t, MatchListing> m_Listings; // verified
    std::map<uint32_t, MatchListing> m_Pending;  // waiting for their echo
    std::map<std::string, uint32_t> m_Tokens;    // both kinds
    std::map<uint32_t, int32_t> m_PerAddress;    // listings and registrations by ip
};

} // namespace matchserver
