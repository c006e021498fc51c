/*
 * Tallies refusals per reason and meters sources with a token bucket that refills from the time
 * between calls, so no timer is needed. Counting goes on while logging is held back, so each log
 * line carries the running total.
 */
#include "matchserver/MatchCounters.h"

#include "platform/system/PlatformLog.h"

#include <algorithm>

namespace matchserver {

namespace {

// Indexed by Refusal: a new reason needs its name at the same position, before REFUSED_COUNT.
const char* const kNames[REFUSED_COUNT] = {
    "oversized_datagram", "bad_datagram",        "wrong_game",     "forged",     "bad_echo",  "unanswered",
    "address_full",       "listings_full",       "udp_rate",       "tcp_rate",   "long_line", "bad_line",
    "connections_full",   "address_connections", "intro_unlisted", "intro_rate", "chat_rate", "chat_long"};

} // namespace

const char* MatchCounters::Name(Refusal reason)
{
    return reason >= 0 && reason < REFUSED_COUNT ? kNames[reason] : "";
}

void MatchCounters::Refuse(Refusal reason, double now)
{
    ++m_Counts[reason];
    if (m_bLogged[reason] && now - m_LastLogged[reason] < 60.0)
        return;
    m_bLogged[reason] = true;
    m_LastLogged[reason] = now;
    platform::LogWarning("MatchServer: refused (%s), %llu so far.\n", kNames[reason],
                         static_cast<unsigned long long>(m_Counts[reason]));
}

std::string MatchCounters::Text() const
{
    std::string text =
        "registered=" + std::to_string(m_Registered) + "\texpired=" + std::to_string(m_Expired);
    for (int32_t i = 0; i < REFUSED_COUNT; ++i)
        text += std::string("\t") + kNames[i] + "=" + std::to_string(m_Counts[i]);
    return text;
}

bool TokenBucket::Take(double now, double rate, double burst)
{
    // A negative count marks a bucket not used yet, which starts full. At rate 2 and burst 5, an
    // empty bucket holds 3 tokens after 1.5 seconds and 5 after ten.
    if (m_Tokens < 0.0)
        m_Tokens = burst;
    else
        m_Tokens = std::min(burst, m_Tokens + (now - m_Last) * rate);
    // Moves on even when the take fails, as the elapsed time is already turned into tokens.
    m_Last = now;
    if (m_Tokens < 1.0)
        return false;
    m_Tokens -= 1.0;
    return true;
}

bool TokenBucket::IsFull(double now, double rate, double burst) const
{
    return m_Tokens < 0.0 || m_Tokens + (now - m_Last) * rate >= burst;
}

} // namespace matchserver
