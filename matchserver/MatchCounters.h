#pragma once
// What the server refused, by reason, and the rate at which it says so: each
// refusal is counted, and logged at most once a minute per reason.
#include <cstdint>
#include <string>

namespace matchserver {

enum Refusal : int32_t {
    REFUSED_OVERSIZED_DATAGRAM,
    REFUSED_BAD_DATAGRAM,
    REFUSED_WRONG_GAME,
    REFUSED_FORGED,
    REFUSED_BAD_ECHO,
    REFUSED_UNANSWERED, // an answer would have been larger than its request
    REFUSED_ADDRESS_FULL,
    REFUSED_LISTINGS_FULL,
    REFUSED_UDP_RATE,
    REFUSED_TCP_RATE,
    REFUSED_LONG_LINE,
    REFUSED_BAD_LINE,
    REFUSED_CONNECTIONS_FULL,
    REFUSED_ADDRESS_CONNECTIONS,
    REFUSED_INTRO_UNLISTED,
    REFUSED_INTRO_RATE,
    REFUSED_CHAT_RATE,
    REFUSED_CHAT_LONG,
    REFUSED_COUNT
};

class MatchCounters {
public:
    // Counts the refusal and logs it when its reason was not logged in the
    // last minute; now in seconds.
    void Refuse(Refusal reason, double now);
    uint64_t Get(Refusal reason) const { return m_Counts[reason]; }
    static const char* Name(Refusal reason);
    // "name=count" of every reason, tab-separated.
    std::string Text() const;

    uint64_t m_Registered = 0;
    uint64_t m_Expired = 0;

private:
    uint64_t m_Counts[REFUSED_COUNT] = {};
    double m_LastLogged[REFUSED_COUNT] = {};
    bool m_bLogged[REFUSED_COUNT] = {};
};

// A source's allowance: rate tokens a second up to burst; each message takes one.
class TokenBucket {
public:
    bool Take(double now, double rate, double burst);
    // Full again: the source has been quiet long enough to forget it.
    bool IsFull(double now, double rate, double burst) const;

private:
    double m_Tokens = -1.0; // not yet filled
    double m_Last = 0.0;
};

} // namespace matchserver
