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
// UDP, joiner to server, sent from the joining game's client socket:
//   'I' introduction request: the listing id and a cookie (both 32-bit
//       big-endian), then 8 zero bytes, so that no answer is larger than it.
// UDP, server to both sides of an introduction and between those sides: the
// NAT negotiation magic (INatNegotiation::kNatMagic), a kind byte, the cookie
// (32-bit big-endian), then
//   'I' introduction: the other side's address as the server saw it (IPv4 in
//       network byte order, port big-endian);
//   'P' punch: the sender's role (0 host, 1 joiner).
// UDP, server to host: 0xFE 0xFD 'M' 'C' and 8 challenge bytes (the game
// socket hands datagrams that begin 0xFE 0xFD to its matchmaking service).
//
// TCP, browser and server, one line of tab-separated fields each ('\t', '\n'
// and '\\' inside a field escaped with '\\'):
//   browser: "HELLO" game; "LIST" key names (comma-separated) filter; "GET" id
//            (every key of one listed game, as an "UPDATE"); "STATS".
//   server:  "OK"; "ERR" text; "ADD"/"UPDATE" id public private name=value...;
//            "REMOVE" id; "COMPLETE"; "STATS" name=count...
// TCP, chat in the game's title room (a connection chats or lists, not both):
//   client:  "NICK" nickname; "JOIN" (the title room); "SAY" kind text (kind 0
//            normal, 1 action, 2 notice; text at most kMaxChatBytes); "PART".
//   server:  "WELCOME" nickname; "NICKERR" type nickname suggestion...
//            (type 1 in use, 2 invalid; at most 3 suggestions); "ROOM" name
//            nickname... (everyone in the room, the new member last);
//            "JOINED" nickname; "LEFT" nickname; "MSG" kind nickname text
//            (the sender's nickname, stamped by the server); "ERR" text.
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

constexpr size_t kMaxNickBytes = 32;
constexpr size_t kMaxChatBytes = 255;
constexpr size_t kMaxNickSuggestions = 3;
constexpr size_t kIntroductionRequestBytes = 20;
constexpr size_t kNatIntroductionBytes = 17;
constexpr size_t kNatPunchBytes = 12;

enum HostKind : uint8_t { HOST_REGISTER = 'R', HOST_ECHO = 'E', HOST_REMOVE = 'X', HOST_INTRODUCE = 'I' };
enum NatKind : uint8_t { NAT_INTRODUCTION = 'I', NAT_PUNCH = 'P' };
enum NatRole : uint8_t { NAT_ROLE_HOST = 0, NAT_ROLE_JOINER = 1 };
enum ChatKind : int32_t { CHAT_NORMAL = 0, CHAT_ACTION = 1, CHAT_NOTICE = 2 };
enum NickError : int32_t { NICK_IN_USE = 1, NICK_INVALID = 2 };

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

std::vector<uint8_t> BuildIntroductionRequest(uint32_t listingId, uint32_t cookie);
// False for anything but a whole request of kIntroductionRequestBytes.
bool ParseIntroductionRequest(const uint8_t* bytes, size_t length, uint32_t& listingId, uint32_t& cookie);

// A negotiation datagram: kind, cookie and, by kind, the address (ip in
// network byte order) or the role.
struct NatDatagram {
    uint8_t m_Kind = 0;
    uint32_t m_Cookie = 0;
    uint32_t m_Ip = 0;
    uint16_t m_Port = 0;
    uint8_t m_Role = 0;
};
std::vector<uint8_t> BuildNatIntroduction(uint32_t cookie, uint32_t ip, uint16_t port);
std::vector<uint8_t> BuildNatPunch(uint32_t cookie, uint8_t role);
// False for anything but a whole introduction or punch.
bool ParseNatDatagram(const uint8_t* bytes, size_t length, NatDatagram& out);

// A nickname: 1 to kMaxNickBytes bytes, none of them a control character or a space.
bool IsValidNick(const std::string& nick);

// A line of fields, without its '\n'.
std::string JoinLine(const std::vector<std::string>& fields);
std::vector<std::string> SplitLine(const std::string& line);

// "a.b.c.d:port" with ip in network byte order; false for anything else.
bool ParseAddress(const std::string& text, uint32_t& ip, uint16_t& port);
std::string AddressText(uint32_t ip, uint16_t port);
std::string IpText(uint32_t ip);

} // namespace MatchProtocol

} // namespace platform
