#pragma once
// The LAN form of a query and its answer, both single datagrams on the game's
// UDP port. A browser broadcasts the query; every hosting game answers its
// sender.
//
// Query (8 bytes): 0xFE 0xFD, 'Q', version 1, a request id (u32 little-endian)
// that the answer echoes.
// Answer: 0xFE 0xFC, 'A', version 1, the request id, a flag byte (bit 0: keys
// were left out because they did not fit), an entry count (u16), then per
// entry the key (u8), the player index (u8, 0xFF for a server key), the value's
// length (u16) and its bytes. An answer is at most kMaxAnswerBytes long.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class IQueryResponder;

struct QueryAnswerEntry {
    int32_t m_Key = 0;
    int32_t m_Index = -1; // -1 for a server key
    std::string m_Value;
};

struct QueryAnswer {
    uint32_t m_RequestId = 0;
    bool m_bCut = false;
    std::vector<QueryAnswerEntry> m_Entries;

    // The value of a server key; null when the answer lacks it.
    const std::string* FindServerKey(int32_t key) const;
};

namespace MatchmakingQuery {

constexpr size_t kQueryBytes = 8;
// One datagram that needs no fragmenting on an ordinary network.
constexpr size_t kMaxAnswerBytes = 1400;
// More players than a game has: the rest are not reported.
constexpr int32_t kMaxReportedPlayers = 64;

std::vector<uint8_t> BuildQuery(uint32_t requestId);
// False for anything but a whole query of this version.
bool ParseQuery(const uint8_t* bytes, size_t length, uint32_t& requestId);
// The answer for the responder's keys: every server key, then every player
// key of each player. A value that no longer fits is left out (and flagged).
std::vector<uint8_t> BuildAnswer(uint32_t requestId, IQueryResponder& responder);
// False for a datagram that is not a whole answer.
bool ParseAnswer(const uint8_t* bytes, size_t length, QueryAnswer& out);

} // namespace MatchmakingQuery

} // namespace platform
