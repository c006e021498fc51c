// links: matchserver
// Lines that reach our matchmaking server's TCP port: each input line split
// into its fields, the filter field parsed and, when it parses, matched
// against a listed game.
#include "matchserver/MatchFilter.h"
#include "platform/system/MatchServerProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const platform::MatchProtocol::KeyValues s_Game = {
        {"hostname", "Ada : It's on"}, {"numplayers", "3"}, {"password", "0"}, {"gamever", "vxh-1.4.1"}};
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::vector<std::string> fields =
            platform::MatchProtocol::SplitLine(input.substr(start, end - start));
        for (const std::string& field : fields) {
            matchserver::MatchFilter filter;
            if (matchserver::MatchFilter::Parse(field, filter))
                filter.Matches(s_Game);
        }
        start = end + 1;
    }
    return 0;
}
