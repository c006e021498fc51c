/*
 * Turns a browser's filter text into limits and flags in one pass from left to right, and tests
 * listings against them. The helpers share a cursor, at, which moves past what they accept; Parse
 * gives up at the first term that does not fit. The Matches overloads end in the one that takes
 * plain values, where each condition that is set must hold.
 */
#include "matchserver/MatchFilter.h"

#include "matchserver/MatchRegistry.h"

#include <cstdlib>

namespace matchserver {

namespace {

bool TakePrefix(const std::string& text, size_t& at, const char* prefix)
{
    const std::string p(prefix);
    if (text.compare(at, p.size(), p) != 0)
        return false;
    at += p.size();
    return true;
}

// Up to nine decimal digits.
bool TakeNumber(const std::string& text, size_t& at, int64_t& out)
{
    size_t digits = 0;
    out = 0;
    // A tenth digit is taken so that it can be refused: 1234567890 ends with digits at 10 and
    // fails, while out stays far from overflow.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 10) {
        out = out * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    return digits > 0 && digits <= 9;
}

// The rest of a quoted text whose opening quote is taken: to the first
// quote that is not doubled.
bool TakeQuoted(const std::string& text, size_t& at, std::string& out)
{
    out.clear();
    while (at < text.size()) {
        const char c = text[at++];
        if (c != '\'') {
            out += c;
            continue;
        }
        // A doubled quote stands for one: it''s' gives it's, and the last quote ends the text.
        if (at < text.size() && text[at] == '\'') {
            out += '\'';
            ++at;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

bool MatchFilter::Parse(const std::string& text, MatchFilter& out)
{
    MatchFilter filter;
    size_t at = 0;
    while (at < text.size()) {
        // From the second term on a joiner is required. A joiner with no term after it fails as
        // well, as no prefix matches at the end of the text.
        if (at > 0 && !TakePrefix(text, at, " and "))
            return false;
        if (TakePrefix(text, at, "numplayers >= ")) {
            if (!TakeNumber(text, at, filter.m_MinPlayers))
                return false;
        } else if (TakePrefix(text, at, "numplayers <= ")) {
            if (!TakeNumber(text, at, filter.m_MaxPlayers))
                return false;
        } else if (TakePrefix(text, at, "hostname like '")) {
            std::string literal;
            // The size check refuses a lone %, which would be both front and back. %% leaves an
            // empty name, which any game with a hostname passes.
            if (!TakeQuoted(text, at, literal) || literal.size() < 2 || literal.front() != '%' ||
                literal.back() != '%')
                return false;
            filter.m_bName = true;
            filter.m_Name = literal.substr(1, literal.size() - 2);
        } else if (TakePrefix(text, at, "password = 0")) {
            filter.m_bNoPassword = true;
        } else if (TakePrefix(text, at, "gamever = '")) {
            if (!TakeQuoted(text, at, filter.m_Version))
                return false;
            filter.m_bVersion = true;
        } else {
            return false;
        }
    }
    out = filter;
    return true;
}

bool MatchFilter::Matches(const platform::MatchProtocol::KeyValues& keys) const
{
    // A temporary listing makes bare keys read just as registered ones are.
    MatchListing listing;
    listing.SetKeys(keys);
    return Matches(listing);
}

bool MatchFilter::Matches(const MatchListing& listing) const
{
    const auto key = [&listing](int32_t index) {
        return index >= 0 ? &listing.m_Keys[static_cast<size_t>(index)].second : nullptr;
    };
    return Matches(listing.m_Players, listing.m_Password, key(listing.m_HostNameKey),
                   key(listing.m_VersionKey));
}

bool MatchFilter::Matches(int64_t players, int64_t password, const std::string* name,
                          const std::string* version) const
{
    if (m_MinPlayers >= 0 && players < m_MinPlayers)
        return false;
    if (m_MaxPlayers >= 0 && players > m_MaxPlayers)
        return false;
    if (m_bName && (!name || name->find(m_Name) == std::string::npos))
        return false;
    if (m_bNoPassword && password != 0)
        return false;
    if (m_bVersion && (!version || *version != m_Version))
        return false;
    return true;
}

} // namespace matchserver
