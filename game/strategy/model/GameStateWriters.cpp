#include "game/strategy/model/GameStateWriters.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"

namespace {

bool ReadCount(IDataStream& stream, const char* who, int32_t& count)
{
    count = 0;
    if (!stream.ReadInt(nullptr, count) || count < 0 || count > kMaxGameStateListEntries) {
        LogWarning("%s: bad entry count %d\n", who, count);
        stream.MarkFailed();
        return false;
    }
    return true;
}

bool Finish(IDataStream& stream, const char* who, bool ok)
{
    if (!ok || stream.HasFailed()) {
        LogWarning("%s: the list ends early\n", who);
        stream.MarkFailed();
        return false;
    }
    return true;
}

} // namespace

void WriteDesignList(IDataStream& stream, std::vector<DesignListEntry>& list)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(list.size()));
    for (DesignListEntry& entry : list) {
        ObjectSerializer<ShipBlueprint> blueprint(entry.m_Blueprint);
        stream.WriteObject(nullptr, &blueprint);
        stream.WriteInt(nullptr, entry.m_DesignId);
    }
}

bool ReadDesignList(IDataStream& stream, std::vector<DesignListEntry>& list)
{
    int32_t count = 0;
    if (!ReadCount(stream, "ReadDesignList", count))
        return false;
    // Grown entry by entry: a damaged count must not allocate ahead of the data.
    std::vector<DesignListEntry> loaded;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        DesignListEntry& entry = loaded.emplace_back();
        ObjectSerializer<ShipBlueprint> blueprint(entry.m_Blueprint);
        ok = stream.ReadObject(nullptr, &blueprint) && stream.ReadInt(nullptr, entry.m_DesignId) &&
             !stream.HasFailed();
    }
    if (!Finish(stream, "ReadDesignList", ok))
        return false;
    list = std::move(loaded);
    return true;
}

void WriteKeyedRateList(IDataStream& stream, KeyedRateList& list)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(list.size()));
    for (auto& [key, rates] : list) {
        stream.WriteInt(nullptr, key);
        stream.WriteObject(nullptr, &rates);
    }
}

bool ReadKeyedRateList(IDataStream& stream, KeyedRateList& list)
{
    int32_t count = 0;
    if (!ReadCount(stream, "ReadKeyedRateList", count))
        return false;
    KeyedRateList loaded;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        auto& [key, rates] = loaded.emplace_back();
        ok = stream.ReadInt(nullptr, key) && stream.ReadObject(nullptr, &rates) && !stream.HasFailed();
    }
    if (!Finish(stream, "ReadKeyedRateList", ok))
        return false;
    list = std::move(loaded);
    return true;
}

void WriteKeyedIntVectorList(IDataStream& stream, KeyedIntVectorList& list)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(list.size()));
    for (auto& [key, values] : list) {
        stream.WriteInt(nullptr, key);
        BoxedValueVectorSerializer<int32_t> boxed(values);
        stream.WriteObject(nullptr, &boxed);
    }
}

bool ReadKeyedIntVectorList(IDataStream& stream, KeyedIntVectorList& list)
{
    int32_t count = 0;
    if (!ReadCount(stream, "ReadKeyedIntVectorList", count))
        return false;
    KeyedIntVectorList loaded;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        auto& [key, values] = loaded.emplace_back();
        BoxedValueVectorSerializer<int32_t> boxed(values);
        ok = stream.ReadInt(nullptr, key) && stream.ReadObject(nullptr, &boxed) && !stream.HasFailed();
    }
    if (!Finish(stream, "ReadKeyedIntVectorList", ok))
        return false;
    list = std::move(loaded);
    return true;
}
