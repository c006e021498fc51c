#pragma once
// The filter a game browser sends with its list query: up to five terms
// joined by " and ", each one of
//   numplayers >= N      numplayers <= N      password = 0
//   hostname like '%text%'                    gamever = 'text'
// with N plain decimal digits and quotes inside a text doubled. The name is
// matched as a literal substring. Nothing else parses: an empty text is the
// filter that passes every game.
#include "platform/system/MatchServerProtocol.h"

#include <cstdint>
#include <string>

namespace matchserver {

struct MatchListing;

class MatchFilter {
public:
    // False (and the filter unchanged) for any other text.
    static bool Parse(const std::string& text, MatchFilter& out);
    bool Matches(const platform::MatchProtocol::KeyValues& keys) const;
    bool Matches(const MatchListing& listing) const;
    // name and version null when the game has none.
    bool Matches(int64_t players, int64_t password, const std::string* name,
                 const std::string* version) const;

    int64_t m_MinPlayers = -1;
    int64_t m_MaxPlayers = -1;
    bool m_bName = false;
    std::string m_Name;
    bool m_bNoPassword = false;
    bool m_bVersion = false;
    std::string m_Version;
};

} // namespace matchserver
