// links: matchserver
// Lines of the title-room chat: the input is cut into lines, each from one of
// four connections (its first byte), split into fields and handled by the
// room; a connection the room closes comes back as new. What the room sends
// is split again as a client would.
#include "matchserver/MatchChatRoom.h"
#include "platform/system/MatchServerProtocol.h"
#include "platform/system/PlatformLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::SetLogSink([](const char*) {});
    matchserver::MatchCounters counters;
    size_t bytes = 0;
    matchserver::MatchChatRoom room("qvnegame", 2.0, 5.0, counters,
                                    [&bytes](int32_t, const std::string& line) {
                                        bytes += platform::MatchProtocol::SplitLine(line).size();
                                    });
    const std::string input(reinterpret_cast<const char*>(data), size);
    double now = 0.0;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const int32_t connection = static_cast<uint8_t>(input[start]) & 3;
        const std::string line = input.substr(start + 1, end > start ? end - start - 1 : 0);
        if (!room.HandleLine(connection, platform::MatchProtocol::SplitLine(line), now))
            room.Remove(connection);
        platform::MatchProtocol::IsValidNick(line);
        room.Suggest(line);
        now += 0.1;
        start = end + 1;
    }
    for (int32_t connection = 0; connection < 4; ++connection)
        room.Remove(connection);
    return 0;
}
