/*
 * Builds and parses the matchmaking server's datagrams and chat or list lines, without any state
 * or socket. Each builder writes a fixed prefix and kind, then its fields; the matching parser
 * checks prefix, lengths and bounds before it reads, and accepts only a datagram that is used up
 * exactly. IPv4 addresses stay in network byte order throughout, while other numbers in datagrams
 * are written big-endian byte by byte. A parser that returns false may leave its output partly
 * filled, so callers must look at the result first.
 */
#include "platform/system/MatchServerProtocol.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace MatchProtocol {

namespace {

// The text must hold no NUL byte itself, since TakeText ends the field at the first one.
void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

std::vector<uint8_t> Header(uint8_t kind)
{
    return {'Q', 'V', 'M', kind};
}

// Reads a NUL-terminated text of at most limit bytes.
bool TakeText(const uint8_t* bytes, size_t length, size_t& at, size_t limit, std::string& out)
{
    // Searches only the bytes that remain, so an unterminated text fails instead of being read
    // past the end. An empty text is valid and moves at by one; on failure at stays put.
    const void* end = at < length ? std::memchr(bytes + at, 0, length - at) : nullptr;
    if (!end)
        return false;
    // The limit leaves out the terminator: a token of 32 bytes passes and takes 33 in the
    // datagram.
    const size_t size = static_cast<const uint8_t*>(end) - (bytes + at);
    if (size > limit)
        return false;
    out.assign(reinterpret_cast<const char*>(bytes + at), size);
    at += size + 1;
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Highest byte first whatever the machine's own order: 0x01020304 is written as 01 02 03 04.
    for (int32_t shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* bytes)
{
    // Widened before shifting, because a byte of 0x80 or more shifted by 24 would not fit the int
    // it is promoted to.
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The magic of INatNegotiation, repeated here: the platform library's lowest
// file knows no interface.
constexpr uint8_t kNatMagicBytes[6] = {0xFD, 0xFC, 'Q', 'V', 'N', 'T'};

} // namespace

std::vector<uint8_t> BuildIntroductionRequest(uint32_t listingId, uint32_t cookie)
{
    std::vector<uint8_t> out = Header(HOST_INTRODUCE);
    PutU32(out, listingId);
    PutU32(out, cookie);
    // Header, listing id and cookie take 12 bytes; the zeros fill the request up to the 20 that
    // the parser demands.
    out.resize(kIntroductionRequestBytes, 0);
    return out;
}

bool ParseIntroductionRequest(const uint8_t* bytes, size_t length, uint32_t& listingId, uint32_t& cookie)
{
    if (!bytes || length != kIntroductionRequestBytes || std::memcmp(bytes, "QVM", 3) != 0 ||
        bytes[3] != HOST_INTRODUCE)
        return false;
    listingId = GetU32(bytes + 4);
    cookie = GetU32(bytes + 8);
    return true;
}

std::vector<uint8_t> BuildNatIntroduction(uint32_t cookie, uint32_t ip, uint16_t port)
{
    std::vector<uint8_t> out(kNatMagicBytes, kNatMagicBytes + 6);
    out.push_back(NAT_INTRODUCTION);
    PutU32(out, cookie);
    // The address is already in network byte order, so its bytes are copied as they lie in memory;
    // PutU32 would reverse them on a little-endian machine.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&ip);
    out.insert(out.end(), raw, raw + 4);
    out.push_back(static_cast<uint8_t>(port >> 8));
    out.push_back(static_cast<uint8_t>(port));
    return out;
}

std::vector<uint8_t> BuildNatPunch(uint32_t cookie, uint8_t role)
{
    std::vector<uint8_t> out(kNatMagicBytes, kNatMagicBytes + 6);
    out.push_back(NAT_PUNCH);
    PutU32(out, cookie);
    out.push_back(role);
    return out;
}

bool ParseNatDatagram(const uint8_t* bytes, size_t length, NatDatagram& out)
{
    out = NatDatagram();
    // 11 bytes are the magic (6), the kind (1) and the cookie (4), the part both kinds share and
    // the least that can be read below.
    if (!bytes || length < 11 || std::memcmp(bytes, kNatMagicBytes, 6) != 0)
        return false;
    out.m_Kind = bytes[6];
    out.m_Cookie = GetU32(bytes + 7);
    if (out.m_Kind == NAT_INTRODUCTION && length == kNatIntroductionBytes) {
        std::memcpy(&out.m_Ip, bytes + 11, 4);
        out.m_Port = static_cast<uint16_t>(bytes[15] << 8 | bytes[16]);
        return true;
    }
    // The length is tested before byte 11 is read, since a datagram of 11 bytes gets this far.
    if (out.m_Kind == NAT_PUNCH && length == kNatPunchBytes && bytes[11] <= NAT_ROLE_JOINER) {
        out.m_Role = bytes[11];
        return true;
    }
    return false;
}

bool IsValidNick(const std::string& nick)
{
    if (nick.empty() || nick.size() > kMaxNickBytes)
        return false;
    // The unsigned type matters: bytes from 0x80 up, as in UTF-8 names, pass, whereas as signed
    // chars they would be negative and refused.
    for (unsigned char c : nick)
        if (c < 0x21 || c == 0x7F)
            return false;
    return true;
}

std::vector<uint8_t> BuildRegister(const std::string& game, const std::string& gameKey,
                                   const std::string& token, const std::string& privateAddress,
                                   const KeyValues& keys)
{
    std::vector<uint8_t> out = Header(HOST_REGISTER);
    PutText(out, game);
    PutText(out, gameKey);
    PutText(out, token);
    PutText(out, privateAddress);
    // No count is sent: the pairs run to the end of the datagram, and ParseHostMessage reads them
    // until nothing is left.
    for (const auto& [name, value] : keys) {
        PutText(out, name);
        PutText(out, value);
    }
    return out;
}

std::vector<uint8_t> BuildEcho(const std::string& token, const uint8_t challenge[kChallengeBytes])
{
    std::vector<uint8_t> out = Header(HOST_ECHO);
    PutText(out, token);
    out.insert(out.end(), challenge, challenge + kChallengeBytes);
    return out;
}

std::vector<uint8_t> BuildRemove(const std::string& token)
{
    std::vector<uint8_t> out = Header(HOST_REMOVE);
    PutText(out, token);
    return out;
}

bool ParseHostMessage(const uint8_t* bytes, size_t length, HostMessage& out)
{
    out = HostMessage();
    if (!bytes || length < 4 || length > kMaxDatagramBytes || std::memcmp(bytes, "QVM", 3) != 0)
        return false;
    out.m_Kind = bytes[3];
    size_t at = 4;
    switch (out.m_Kind) {
    case HOST_REGISTER:
        if (!TakeText(bytes, length, at, kMaxKeyBytes, out.m_Game) ||
            !TakeText(bytes, length, at, kMaxKeyBytes, out.m_GameKey) ||
            !TakeText(bytes, length, at, kMaxTokenBytes, out.m_Token) ||
            !TakeText(bytes, length, at, kMaxKeyBytes, out.m_PrivateAddress))
            return false;
        while (at < length) {
            std::string name, value;
            // One pair too many, an empty name or a name without a value refuses the whole
            // message, not just that pair.
            if (out.m_Keys.size() >= kMaxKeys || !TakeText(bytes, length, at, kMaxKeyBytes, name) ||
                name.empty() || !TakeText(bytes, length, at, kMaxKeyBytes, value))
                return false;
            out.m_Keys.emplace_back(std::move(name), std::move(value));
        }
        break;
    case HOST_ECHO:
        // TakeText never moves at past length, so the subtraction cannot wrap around.
        if (!TakeText(bytes, length, at, kMaxTokenBytes, out.m_Token) || length - at != kChallengeBytes)
            return false;
        std::memcpy(out.m_Challenge, bytes + at, kChallengeBytes);
        at = length;
        break;
    case HOST_REMOVE:
        if (!TakeText(bytes, length, at, kMaxTokenBytes, out.m_Token))
            return false;
        break;
    // HOST_INTRODUCE also ends here; it has a layout of its own, read by ParseIntroductionRequest.
    default:
        return false;
    }
    // Refuses bytes left over after the last field, and an empty token, which TakeText lets
    // through.
    return at == length && !out.m_Token.empty();
}

std::vector<uint8_t> BuildChallenge(const uint8_t challenge[kChallengeBytes])
{
    std::vector<uint8_t> out = {0xFE, 0xFD, 'M', 'C'};
    out.insert(out.end(), challenge, challenge + kChallengeBytes);
    return out;
}

bool ParseChallenge(const uint8_t* bytes, size_t length, uint8_t out[kChallengeBytes])
{
    if (!bytes || length != 4 + kChallengeBytes || bytes[0] != 0xFE || bytes[1] != 0xFD || bytes[2] != 'M' ||
        bytes[3] != 'C')
        return false;
    std::memcpy(out, bytes + 4, kChallengeBytes);
    return true;
}

// Escaping keeps a tab or newline inside a field from splitting the field or the line. Backslashes
// are doubled so that SplitLine can tell a literal one from an escape. The caller adds the final
// newline.
std::string JoinLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        for (char c : fields[i]) {
            if (c == '\t')
                line += "\\t";
            else if (c == '\n')
                line += "\\n";
            else if (c == '\\')
                line += "\\\\";
            else
                line += c;
        }
    }
    return line;
}

std::vector<std::string> SplitLine(const std::string& line)
{
    // Starts with one field, so an empty line gives one empty field and a tab at the end adds an
    // empty last one.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            // Any character other than t or n stands for itself, which also turns a doubled
            // backslash back into one. A lone backslash at the end of the line is kept by the
            // branch below.
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool ParseAddress(const std::string& text, uint32_t& ip, uint16_t& port)
{
    const size_t colon = text.rfind(':');
    // Allows the colon and one to five digits, so the number below stays at or under 99999 and
    // cannot overflow; 70000 gets through here and is refused by the range check.
    if (colon == std::string::npos || colon + 1 >= text.size() || text.size() - colon > 6)
        return false;
    const std::string host = text.substr(0, colon);
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    unsigned long number = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    if (number > 65535)
        return false;
    // Both outputs are written only once everything has passed, so a refused text leaves them
    // unchanged.
    ip = address.s_addr;
    port = static_cast<uint16_t>(number);
    return true;
}

std::string IpText(uint32_t ip)
{
    in_addr address{};
    address.s_addr = ip;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

std::string AddressText(uint32_t ip, uint16_t port)
{
    return IpText(ip) + ":" + std::to_string(port);
}

} // namespace MatchProtocol

} // namespace platform
