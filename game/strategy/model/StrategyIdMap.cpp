/*
 * Keeps integers by fleet id so that an absent key and a value of 0 mean the same. Set passes
 * through SetById, which stores no zeros, and loading clears out those a stream brings in.
 */
#include "game/strategy/model/StrategyIdMap.h"

#include "engine/core/FieldWalk.h"
#include "game/strategy/model/GalaxyLinks.h"

namespace {

int32_t FleetKey(const IStarFleet* fleet)
{
    return fleet ? static_cast<int32_t>(fleet->GetFleetID()) : 0;
}

} // namespace

void StrategyIdMap::Set(const IStarFleet* fleet, int32_t value)
{
    SetById(FleetKey(fleet), value);
}

int32_t StrategyIdMap::Get(const IStarFleet* fleet) const
{
    // A null fleet gives 0 without a lookup, whatever key 0 holds.
    return fleet ? GetById(FleetKey(fleet)) : 0;
}

void StrategyIdMap::SetById(int32_t fleetId, int32_t value)
{
    if (value == 0)
        m_Map.erase(fleetId);
    else
        m_Map[fleetId] = value;
}

int32_t StrategyIdMap::GetById(int32_t fleetId) const
{
    // find, unlike operator[], adds no entry for a missing key, so reading never leaves a 0 in the
    // map.
    auto it = m_Map.find(fleetId);
    return it == m_Map.end() ? 0 : it->second;
}

template <class F> void StrategyIdMap::Fields(F& f)
{
    // A stream without "Nas" holds an empty map.
    f.Optional().Map("Nas", m_Map, kMaxEntries, [](auto& each, int32_t& key, int32_t& value) {
        each.Int("Fid", key);
        each.Int("Ast", value);
    });
    // A later pair with the same key wins; a value of 0 stays absent.
    f.LoadOnly([this] { std::erase_if(m_Map, [](const auto& entry) { return entry.second == 0; }); });
}

void StrategyIdMap::Load(IDataStream& stream)
{
    ReadFields(stream, *this, {"StrategyIdMap::Load"});
}

void StrategyIdMap::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}
