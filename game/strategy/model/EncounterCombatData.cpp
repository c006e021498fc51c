/*
 * Saves and loads the extra data an encounter brings to combat: a table of integers for the locust
 * kind, a single integer for the others. The kind itself is not written, so the reader must build
 * the object with the same kind before calling Load, or it would expect the wrong layout.
 * CreateEncounterCombatData builds it for the three kinds that have such data.
 */
#include "game/strategy/model/EncounterCombatData.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/EncounterKinds.h"

namespace {

// Wraps one table value as a child object, bound by reference so that loading writes straight into
// the caller's integer.
class ResourceValueObject : public ISerializable {
public:
    explicit ResourceValueObject(int32_t& value) : m_Value(value) {}
    void Save(IDataStream& stream) override { stream.WriteInt("res", m_Value); }
    void Load(IDataStream& stream) override { stream.ReadInt("res", m_Value); }

private:
    int32_t& m_Value;
};

} // namespace

void ResourceTableObject::Save(IDataStream& stream)
{
    stream.WriteInt("siz", static_cast<int32_t>(m_Table.size()));
    for (auto& [key, value] : m_Table) {
        stream.WriteInt(nullptr, key);
        ResourceValueObject entry(value);
        stream.WriteObject(nullptr, &entry);
    }
}

void ResourceTableObject::Load(IDataStream& stream)
{
    int32_t count = 0;
    // The count is checked before it drives the loop; 0 is valid and empties the table.
    if (!stream.ReadInt("siz", count) || count < 0 || count > EncounterCombatData::kMaxTableEntries) {
        LogWarning("EncounterCombatData::Load: a table of %d entries (at most %d).\n", count,
                   EncounterCombatData::kMaxTableEntries);
        stream.MarkFailed();
        return;
    }
    // Entries gather in a separate map, so the early returns leave m_Table as it was. A key that
    // occurs twice keeps its last value.
    std::map<int32_t, int32_t> read;
    for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        int32_t key = 0;
        int32_t value = 0;
        ResourceValueObject entry(value);
        if (!stream.ReadInt(nullptr, key) || !stream.ReadObject(nullptr, &entry)) {
            // If the third of 5 entries cannot be read, i is 2 and the log says 2 of 5.
            LogWarning("EncounterCombatData::Load: the table ends after %d of %d entries.\n", i, count);
            stream.MarkFailed();
            return;
        }
        read[key] = value;
    }
    m_Table = std::move(read);
}

EncounterCombatData::EncounterCombatData(int32_t kind) : m_Kind(kind)
{
    if (kind == ENCOUNTER_SWARM)
        m_Value = -1;
}

void EncounterCombatData::Save(IDataStream& stream)
{
    if (m_Kind == ENCOUNTER_LOCUST) {
        ResourceTableObject table(m_Table);
        stream.WriteObject(nullptr, &table);
    } else {
        stream.WriteInt(nullptr, m_Value);
    }
}

void EncounterCombatData::Load(IDataStream& stream)
{
    if (m_Kind == ENCOUNTER_LOCUST) {
        ResourceTableObject table(m_Table);
        stream.ReadObject(nullptr, &table);
    } else {
        stream.ReadInt(nullptr, m_Value);
    }
}

std::optional<EncounterCombatData> CreateEncounterCombatData(int32_t kind)
{
    if (kind == ENCOUNTER_VONNEUMANN || kind == ENCOUNTER_SWARM || kind == ENCOUNTER_LOCUST)
        return EncounterCombatData(kind);
    return std::nullopt;
}
