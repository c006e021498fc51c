/*
 * Writes and reads vectors and alliance entries as labelled objects in a data stream. Each
 * function wraps its argument in a short-lived adapter that the stream calls back to save or load
 * the contents, and returns the stream's own result. Integer and string vectors use the value
 * adapter, while alliance entries share one field list, whether they travel alone or in a vector.
 */
#include "game/strategy/model/RecordContainers.h"

#include "engine/core/FieldWalk.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

// The entry's three ints, unlabelled.
struct AllianceEntryFields {
    // A reference, so a load writes straight into the caller's entry.
    AllianceState& m_Entry;
    template <class F> void Fields(F& f)
    {
        // With no labels, position alone tells the three values apart: reordering these lines
        // would change the layout of stored data.
        f.Int(nullptr, m_Entry.m_AllianceId);
        f.Int(nullptr, m_Entry.m_AllianceMask);
        f.Int(nullptr, m_Entry.m_NonAggressionMask);
    }
};

// The static Save and Load pair is the form StructVectorSerializer takes as its second parameter.
// The single-entry adapter calls the same pair, so both paths give an entry the same three fields.
struct AllianceEntryIo {
    static void Save(IDataStream& stream, const AllianceState& entry)
    {
        // Writing changes nothing in the entry.
        AllianceEntryFields fields{const_cast<AllianceState&>(entry)};
        // The const_cast above is needed because Fields serves both directions and takes a mutable
        // reference.
        WriteFields(stream, fields);
    }
    static void Load(IDataStream& stream, AllianceState& entry)
    {
        AllianceEntryFields fields{entry};
        ReadFields(stream, fields, {"AllianceState"});
    }
};

// Adapts one entry to ISerializable. It holds a reference and no copy, so the entry must outlive
// it; the functions below create it on the stack for a single stream call.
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
    // A null container is passed on as a null object under the same label, so the stream is still
    // called and its result is still returned. The other read functions do likewise.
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

// This overload takes a lone entry and writes it directly as an object, without the vector
// adapter. It is not interchangeable with the vector overload, even for a vector of one entry.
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
    // The vector adapter handles the list and leaves each element to AllianceEntryIo, so a change
    // to the entry's fields reaches this format too.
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
