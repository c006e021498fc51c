/*
 * Stores texts by key in a sorted map and streams them as a count followed by unnamed key and
 * value strings. Save and Load must therefore keep the same order, and the sync checksum walks the
 * entries in that order too.
 */
#include "game/strategy/model/AttribMap.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"

const std::string* AttribMap::Get(const char* key) const
{
    if (!key)
        return nullptr;
    auto found = m_Entries.find(key);
    return found == m_Entries.end() ? nullptr : &found->second;
}

void AttribMap::Set(const char* key, const char* value)
{
    if (!key)
        return;
    if (!value) {
        m_Entries.erase(key);
        return;
    }
    m_Entries[key] = value;
}

int32_t AttribMap::Load(IDataStream& stream)
{
    m_Entries.clear();
    int32_t count = 0;
    // A negative count is handed back as read, with the table already emptied.
    if (!stream.ReadInt(nullptr, count) || count <= 0)
        return count;
    if (count > kMaxSerializedCount) {
        LogWarning("AttribMap::Load: %d entries claimed (at most %d).\n", count, kMaxSerializedCount);
        stream.MarkFailed();
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string key, value;
        if (!StreamReadStdString(stream, nullptr, key) || !StreamReadStdString(stream, nullptr, value) ||
            stream.HasFailed()) {
            LogWarning("AttribMap::Load: the table ends after %d of %d entries.\n", i, count);
            stream.MarkFailed();
            // Pairs read before the cut stay in the table, so a failed load can leave it partly
            // filled.
            return i;
        }
        // With a repeated key the later value wins, and GetCount is then lower than the returned
        // count.
        m_Entries[key] = value;
    }
    return count;
}

void AttribMap::Save(IDataStream& stream) const
{
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Entries.size()));
    for (const auto& [key, value] : m_Entries) {
        stream.WriteString(nullptr, key.c_str());
        stream.WriteString(nullptr, value.c_str());
    }
}

uint32_t AttribMap::SyncLogState() const
{
    // Only the first character of each text counts: enough to catch a table
    // that went apart without logging whole texts every turn. An empty text
    // gives its terminating zero.
    int32_t sum = 0;
    for (const auto& [key, value] : m_Entries) {
        // The int8_t cast gives the same number whether plain char is signed or not: byte 0xE9
        // counts as -23 everywhere.
        sum += SyncLog::LogInt(static_cast<int8_t>(key.c_str()[0]), "i->first.c_str()");
        sum += SyncLog::LogInt(static_cast<int8_t>(value.c_str()[0]), "i->second.c_str()");
    }
    return static_cast<uint32_t>(sum);
}
