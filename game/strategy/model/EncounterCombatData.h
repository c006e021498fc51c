#pragma once
// The combat data of one encounter kind: what the kind's strategy script
// hands its battle entity (event 23, as the server assembles the battle). A
// VonNeumann battle carries one value (0 to start), a Swarm battle one value
// (-1 to start), a Locust battle a table from number to number; the other
// kinds carry none. The record goes from the strategy server through the
// battle's launch record to every machine, so its reader bounds what it takes.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <map>
#include <optional>

class EncounterCombatData : public ISerializable {
public:
    // A Locust table holds at most this many entries.
    static constexpr int32_t kMaxTableEntries = 1024;

    explicit EncounterCombatData(int32_t kind = -1);

    // VonNeumann and Swarm: the value; Locust: a child object with "siz" and,
    // per entry in key order, the key and a child object holding "res".
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;
    bool operator==(const EncounterCombatData& other) const
    {
        return m_Kind == other.m_Kind && m_Value == other.m_Value && m_Table == other.m_Table;
    }

    int32_t GetKind() const { return m_Kind; }

    int32_t m_Value = 0;
    std::map<int32_t, int32_t> m_Table;

private:
    int32_t m_Kind = -1;
};

// A table from number to number in the Locust form: "siz", then per entry in
// key order the unlabelled key and a child object holding the value under
// "res". Reading bounds the count (kMaxTableEntries) and replaces the table
// only when every entry was read. The Locust combat data and the Locust
// result record both carry one.
class ResourceTableObject : public ISerializable {
public:
    explicit ResourceTableObject(std::map<int32_t, int32_t>& table) : m_Table(table) {}
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

private:
    std::map<int32_t, int32_t>& m_Table;
};

// The kind's combat data record in its starting state; none for a kind
// without one (all but VonNeumann, Swarm and Locust).
std::optional<EncounterCombatData> CreateEncounterCombatData(int32_t kind);
