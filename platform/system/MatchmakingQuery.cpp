/*
 * Encodes and decodes the two LAN datagrams. The id given to BuildQuery comes out of ParseQuery on
 * the host, goes into BuildAnswer with the responder's values, and returns to the browser through
 * ParseAnswer. Both directions share the marks, the version and the entry layout below, so a
 * change to one side needs the same change on the other. Nothing is kept between calls.
 */
#include "platform/system/MatchmakingQuery.h"

#include "platform/system/Matchmaking.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint8_t kQueryMark[3] = {0xFE, 0xFD, 'Q'};
constexpr uint8_t kAnswerMark[3] = {0xFE, 0xFC, 'A'};
constexpr uint8_t kVersion = 1;
// Marks, version, request id, flags, entry count.
constexpr size_t kAnswerHeaderBytes = 3 + 1 + 4 + 1 + 2;
constexpr size_t kEntryHeaderBytes = 1 + 1 + 2;
constexpr uint8_t kServerIndex = 0xFF;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 is sent as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Appends the entry when it fits; false when it did not.
bool PutEntry(std::vector<uint8_t>& out, int32_t key, uint8_t index, const std::string& value)
{
    // A key that cannot travel in one byte counts as handled, not as cut; BuildAnswer repeats this
    // range test so that the entry count leaves it out too.
    if (key < 0 || key > kMaxMatchmakingKey)
        return true;
    // Tested before anything is written, so an entry goes in whole or not at all. It also keeps
    // the length within its two bytes: after the 11-byte header the longest possible value is 1400
    // - 11 - 4 = 1385 bytes.
    if (out.size() + kEntryHeaderBytes + value.size() > MatchmakingQuery::kMaxAnswerBytes)
        return false;
    out.push_back(static_cast<uint8_t>(key));
    out.push_back(index);
    out.push_back(static_cast<uint8_t>(value.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(value.size() >> 8));
    out.insert(out.end(), value.begin(), value.end());
    return true;
}

} // namespace

const std::string* QueryAnswer::FindServerKey(int32_t key) const
{
    // With duplicate keys the first entry wins. The pointer refers into m_Entries and lasts only
    // as long as that entry does.
    for (const QueryAnswerEntry& entry : m_Entries)
        if (entry.m_Key == key && entry.m_Index < 0)
            return &entry.m_Value;
    return nullptr;
}

namespace MatchmakingQuery {

std::vector<uint8_t> BuildQuery(uint32_t requestId)
{
    std::vector<uint8_t> out(kQueryMark, kQueryMark + 3);
    out.push_back(kVersion);
    PutU32(out, requestId);
    return out;
}

bool ParseQuery(const uint8_t* bytes, size_t length, uint32_t& requestId)
{
    // The length is checked before any byte is read. Bytes after the eighth are ignored.
    if (!bytes || length < kQueryBytes || !std::equal(kQueryMark, kQueryMark + 3, bytes) ||
        bytes[3] != kVersion)
        return false;
    requestId = GetU32(bytes + 4);
    return true;
}

std::vector<uint8_t> BuildAnswer(uint32_t requestId, IQueryResponder& responder)
{
    std::vector<uint8_t> out(kAnswerMark, kAnswerMark + 3);
    out.reserve(kMaxAnswerBytes);
    out.push_back(kVersion);
    PutU32(out, requestId);
    // The flags (offset 8) and the count (offset 9) are known only at the end, so zeros hold their
    // places until then.
    const size_t flagsAt = out.size();
    out.push_back(0);
    const size_t countAt = out.size();
    out.push_back(0);
    out.push_back(0);

    bool cut = false;
    uint32_t count = 0;
    auto add = [&](int32_t key, uint8_t index, const std::string& value) {
        // One refused entry does not end the answer: a shorter value that comes later may still
        // fit, while the cut flag stays set.
        if (count >= 0xFFFF || !PutEntry(out, key, index, value)) {
            cut = true;
            return;
        }
        if (key >= 0 && key <= kMaxMatchmakingKey)
            ++count;
    };
    std::vector<int32_t> keys;
    responder.ListKeys(KEYTYPE_SERVER, keys);
    for (int32_t key : keys)
        add(key, kServerIndex, responder.AnswerServerKey(key));
    keys.clear();
    responder.ListKeys(KEYTYPE_PLAYER, keys);
    // A negative count becomes 0, and the upper limit keeps player indexes at 0-63, clear of the
    // 0xFF that marks a server key.
    int32_t players = std::clamp(responder.CountKeys(KEYTYPE_PLAYER), 0, kMaxReportedPlayers);
    for (int32_t player = 0; player < players; ++player)
        for (int32_t key : keys)
            add(key, static_cast<uint8_t>(player), responder.AnswerPlayerKey(key, player));

    out[flagsAt] = cut ? 1 : 0;
    out[countAt] = static_cast<uint8_t>(count & 0xFF);
    out[countAt + 1] = static_cast<uint8_t>(count >> 8);
    return out;
}

bool ParseAnswer(const uint8_t* bytes, size_t length, QueryAnswer& out)
{
    if (!bytes || length < kAnswerHeaderBytes || !std::equal(kAnswerMark, kAnswerMark + 3, bytes) ||
        bytes[3] != kVersion)
        return false;
    // Filled separately and moved out at the end, so a refused datagram leaves the caller's answer
    // untouched.
    QueryAnswer answer;
    answer.m_RequestId = GetU32(bytes + 4);
    answer.m_bCut = (bytes[8] & 1) != 0;
    const uint32_t count = uint32_t(bytes[9]) | uint32_t(bytes[10]) << 8;
    size_t at = kAnswerHeaderBytes;
    for (uint32_t i = 0; i < count; ++i) {
        // This subtraction cannot wrap: at starts at 11, which length has been shown to reach, and
        // moves on only past bytes already checked.
        if (length - at < kEntryHeaderBytes)
            return false;
        QueryAnswerEntry entry;
        entry.m_Key = bytes[at];
        // The wire's 0xFF becomes -1, the negative index FindServerKey looks for.
        entry.m_Index = bytes[at + 1] == kServerIndex ? -1 : bytes[at + 1];
        const size_t size = size_t(bytes[at + 2]) | size_t(bytes[at + 3]) << 8;
        at += kEntryHeaderBytes;
        if (length - at < size)
            return false;
        entry.m_Value.assign(reinterpret_cast<const char*>(bytes + at), size);
        at += size;
        answer.m_Entries.push_back(std::move(entry));
    }
    out = std::move(answer);
    return true;
}

} // namespace MatchmakingQuery

} // namespace platform
