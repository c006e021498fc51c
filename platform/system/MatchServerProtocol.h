#pragma once
// The wire forms of our matchmaking server (matchserver/), shared by the
// server and the game's internet matchmaking service.
//
// UDP, host to server, sent from the game's own socket: "QVM", a kind byte,
// then NUL-terminated texts.
//   'R' register or heartbeat: game name, game key, token, private address
//       ("a.b.c.d:port"), then name and value of each key.
//   'E' echo of a challenge: token, then the challenge's 8 bytes.
//   'X' remove: token.
// UDP, server to host: 0xFE 0xFD 'M' 'C' and 8 challenge bytes (the game
// socket hands datagrams that begin 0xFE 0xFD to its matchmaking service).
//
// TCP, browser and server, one line of tab-separated fields each ('\t', '\n'
// and '\\' inside a field escaped with '\\'):
//   browser: "HELLO" game; "LIST" key names (comma-separated) filter; "GET" id
//            (every key of one listed game, as an "UPDATE"); "STATS".
//   server:  "OK"; "ERR" text; "ADD"/"UPDATE" id public private name=value...;
//            "REMOVE" id; "COMPLETE"; "STATS" name=count...
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace MatchProtocol {

constexpr size_t kMaxDatagramBytes = 1400;
constexpr size_t kMaxLineBytes = 2048;
constexpr size_t kMaxKeys = 64;
constexpr size_t kMaxKeyBytes = 255;
constexpr size_t kChallengeBytes = 8;
constexpr size_t kMaxTokenBytes = 32;

enum HostKind : uint8_t { HOST_REGISTER = 'R', HOST_ECHO = 'E', HOST_REMOVE = 'X' };

using KeyValues = std::vector<std::pair<std::string, std::string>>;

struct HostMessage {
    uint8_t m_Kind = 0;
    std::string m_Game;
    std::string m_GameKey;
    std::string m_Token;
    std::string m_PrivateAddress;
    uint8_t m_Challenge[kChallengeBytes] = {};
    KeyValues m_Keys;
};

std::vector<uint8_t> BuildRegister(const std::string& game, const std::string& gameKey,
                                   const std::string& token, const std::string& privateAddress,
                                   const KeyValues& keys);
std::vector<uint8_t> BuildEcho(const std::string& token, const uint8_t challenge[kChallengeBytes]);
std::vector<uint8_t> BuildRemove(const std::string& token);
// False for anything but a whole message within the bounds above (names not
// empty, at most kMaxKeys keys, texts at most kMaxKeyBytes, a token of 1 to
// kMaxTokenBytes).
bool ParseHostMessage(const uint8_t* bytes, size_t length, HostMessage& out);

std::vector<uint8_t> BuildChallenge(const uint8_t challenge[kChallengeBytes]);
bool ParseChallenge(const uint8_t* bytes, size_t length, uint8_t out[kChallengeBytes]);

// A line of fields, without its '\n'.
std::string JoinLine(const std::vector<std::string>& fields);
std::vector<std::string> SplitLine(const std::string& line);

// "a.b.c.d:port" with ip in network byte order; false for anything else.
bool ParseAddress(const std::string& text, uint32_t& ip, uint16_t& port);
std::string AddressText(uint32_t ip, uint16_t port);
std::string IpText(uint32_t ip);

} // namespace MatchProtocol

} // namespace platform
