#include "game/strategy/model/StrategyIdMap.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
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
    auto it = m_Map.find(fleetId);
    return it == m_Map.end() ? 0 : it->second;
}

void StrategyIdMap::Save(IDataStream& stream)
{
    stream.WriteInt("Nas", static_cast<int32_t>(m_Map.size()));
    for (const auto& [key, value] : m_Map) {
        stream.WriteInt("Fid", key);
        stream.WriteInt("Ast", value);
    }
}

void StrategyIdMap::Load(IDataStream& stream)
{
    m_Map.clear();
    int32_t count = 0;
    stream.SuppressMissingLabelWarning();
    stream.ReadInt("Nas", count);
    if (count < 0 || count > kMaxEntries) {
        LogWarning("StrategyIdMap::Load: %d entries is out of range; map left empty.\n", count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        int32_t value = 0;
        stream.ReadInt("Fid", key);
        stream.ReadInt("Ast", value);
        // A later pair with the same key wins; a value of 0 stays absent.
        SetById(key, value);
    }
}
