#include "game/strategy/model/RecordContainers.h"

#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

struct AllianceEntryIo {
    static void Save(IDataStream& stream, const AllianceState& entry)
    {
        stream.WriteInt(nullptr, entry.m_AllianceId);
        stream.WriteInt(nullptr, static_cast<int32_t>(entry.m_AllianceMask));
        stream.WriteInt(nullptr, static_cast<int32_t>(entry.m_NonAggressionMask));
    }
    static void Load(IDataStream& stream, AllianceState& entry)
    {
        StreamReadInt32(stream, nullptr, &entry.m_AllianceId);
        SerializeRead(stream, entry.m_AllianceMask);
        SerializeRead(stream, entry.m_NonAggressionMask);
    }
};

class AllianceEntrySerializer : public ISerializable {
public:
    explicit AllianceEntrySerializer(AllianceState& entry) : m_Entry(entry) {}
    void Save(IDataStream& stream) override { AllianceEntryIo::Save(stream, m_Entry); }
    void Load(IDataStream& stream) override { AllianceEntryIo::Load(stream, m_Entry); }

private:
    AllianceState& m_Entry;
};

} // namespace

bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<int32_t>& container)
{
    ValueVectorSerializer<int32_t> adapter(container);
    return stream.WriteObject(label, &adapter);
}

bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<int32_t>* container)
{
    if (!container)
        return stream.ReadObject(label, nullptr);
    ValueVectorSerializer<int32_t> adapter(*container);
    return stream.ReadObject(label, &adapter);
}

bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<std::string>& container)
{
    ValueVectorSerializer<std::string> adapter(container);
    return stream.WriteObject(label, &adapter);
}

bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<std::string>* container)
{
    if (!container)
        return stream.ReadObject(label, nullptr);
    ValueVectorSerializer<std::string> adapter(*container);
    return stream.ReadObject(label, &adapter);
}

bool StreamWriteContainer(IDataStream& stream, const char* label, AllianceState& entry)
{
    AllianceEntrySerializer adapter(entry);
    return stream.WriteObject(label, &adapter);
}

bool StreamReadContainer(IDataStream& stream, const char* label, AllianceState* entry)
{
    if (!entry)
        return stream.ReadObject(label, nullptr);
    AllianceEntrySerializer adapter(*entry);
    return stream.ReadObject(label, &adapter);
}

bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<AllianceState>& container)
{
    StructVectorSerializer<AllianceState, AllianceEntryIo> adapter(container);
    return stream.WriteObject(label, &adapter);
}

bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<AllianceState>* container)
{
    if (!container)
        return stream.ReadObject(label, nullptr);
    StructVectorSerializer<AllianceState, AllianceEntryIo> adapter(*container);
    return stream.ReadObject(label, &adapter);
}
