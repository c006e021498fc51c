#pragma once
// A map from fleet ids to integers, ordered by id so every machine walks it
// the same way. A value of 0 is never stored: setting 0 removes the key. Each
// server player keeps one, the end of a turn carries one, and the AI marks the
// fleets it picks in one.
#include "engine/core/ISerializable.h"

#include <cstddef>
#include <cstdint>
#include <map>

class IStarFleet;

class StrategyIdMap : public ISerializable {
public:
    static constexpr int32_t kMaxEntries = 1000000;

    // Keyed by the fleet's id (0 for a null fleet).
    void Set(const IStarFleet* fleet, int32_t value);
    int32_t Get(const IStarFleet* fleet) const;
    void SetById(int32_t fleetId, int32_t value);
    int32_t GetById(int32_t fleetId) const;

    void Clear() { m_Map.clear(); }
    size_t GetCount() const { return m_Map.size(); }
    const std::map<int32_t, int32_t>& GetEntries() const { return m_Map; }

    // "Nas" and then "Fid"/"Ast" per entry in ascending key order. A count
    // outside 0 to kMaxEntries is refused with a log line (the stream fails)
    // and loads nothing.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

private:
    std::map<int32_t, int32_t> m_Map;
};
