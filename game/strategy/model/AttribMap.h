#pragma once
// A free-form table of named texts that scripts keep between turns: the
// server's table (saved with the game state) and one per computer player.
// Ordered by key, byte by byte, so it saves and checks the same everywhere.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <map>
#include <string>

class AttribMap {
public:
    // The value, or null when the key is null or not in the table.
    const std::string* Get(const char* key) const;
    // A null key does nothing; a null value removes the entry; otherwise the
    // entry is made or its value replaced.
    void Set(const char* key, const char* value);
    // Empties the table, then reads the count and that many key-value pairs.
    // Returns the count read (0 or less reads nothing more); a count above
    // the saved-container bound, or pairs cut short, fail the stream.
    int32_t Load(IDataStream& stream);
    void Save(IDataStream& stream) const;
    // Logs the first character of every key and value and sums them.
    uint32_t SyncLogState() const;

    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
    const std::map<std::string, std::string>& GetEntries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

private:
    std::map<std::string, std::string> m_Entries;
};

// The table as one child object of a stream.
class AttribMapStreamer : public ISerializable {
public:
    explicit AttribMapStreamer(AttribMap& map) : m_Map(map) {}
    void Load(IDataStream& stream) override { m_Map.Load(stream); }
    void Save(IDataStream& stream) override { m_Map.Save(stream); }

private:
    AttribMap& m_Map;
};
