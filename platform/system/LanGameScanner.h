#pragma once
// The browser's side of LAN matchmaking: sends the query (MatchmakingQuery.h)
// to every port of a range at one address (the broadcast address, or
// 127.0.0.1 on development and test machines) from a socket of its own, and
// reads the answers of the hosting games. Each answering game keeps one
// handle for the scanner's life.
#include "platform/system/MatchmakingQuery.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

class LanGameScanner {
public:
    // handle, the game's address (ip network byte order, port) and its answer.
    using AnswerFn =
        std::function<void(uint32_t handle, uint32_t ip, uint16_t port, const QueryAnswer& answer)>;

    static constexpr size_t kMaxGames = 4096;

    LanGameScanner() = default;
    ~LanGameScanner();
    LanGameScanner(const LanGameScanner&) = delete;
    LanGameScanner& operator=(const LanGameScanner&) = delete;

    // Sends the query to address (dotted IPv4) at ports first to last; false
    // (logged) for a bad address or range, or when no socket opens.
    bool Scan(const std::string& address, int32_t firstPort, int32_t lastPort);
    // Sends the query to one game again (its full update).
    bool Query(uint32_t ip, uint16_t port);
    // Reads the answers that arrived, calling onAnswer for each whole one.
    void Think(const AnswerFn& onAnswer);

private:
    bool Open();
    bool SendQuery(uint32_t ip, uint16_t port);

    int m_Socket = -1;
    uint32_t m_RequestId = 0;
    uint32_t m_NextHandle = 1;
    std::map<uint64_t, uint32_t> m_Handles; // by ip and port
};

} // namespace platform
