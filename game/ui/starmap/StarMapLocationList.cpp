#include "game/ui/starmap/StarMapLocationList.h"

#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

void StarMapLocationList::AddCounts(FleetShipCounts& a, const FleetShipCounts& b)
{
    a.m_Ships += b.m_Ships;
    for (int32_t c = 0; c < 3; ++c)
        a.m_ByClass[c] += b.m_ByClass[c];
    a.m_Deployed += b.m_Deployed;
    a.m_SensorRange = std::max(a.m_SensorRange, b.m_SensorRange);
    a.m_AnyScanner |= b.m_AnyScanner;
    a.m_ShipFlags |= b.m_ShipFlags;
    a.m_DesignAbilities |= b.m_DesignAbilities;
}

void StarMapLocationList::Clear()
{
    m_Fleets.clear();
    m_Ranges.clear();
    m_FleetCounts.clear();
    m_PlayerCounts.clear();
    m_OwnForces = FleetShipCounts();
    m_bOwnForces = false;
    m_Name.clear();
    m_Position = Vec3();
}

void StarMapLocationList::Build(const StrategyClient& client, const StarMapNode* location,
                                const StrategyPlayer* viewer)
{
    Clear();
    if (!location)
        return;
    std::vector<StarFleet*> here;
    client.CollectFleetsAt(here, location);
    // Grouped by owner in player order; fleets keep their order within a group,
    // and fleets without an owner come last.
    auto ownerIndex = [](const StarFleet* fleet) {
        return fleet->m_pOwner ? fleet->m_pOwner->GetPlayerIndex() : INT32_MAX;
    };
    std::stable_sort(here.begin(), here.end(),
                     [&](const StarFleet* a, const StarFleet* b) { return ownerIndex(a) < ownerIndex(b); });
    m_Fleets = here;

    const int32_t players = client.GetPlayerCount();
    m_Ranges.assign(players, StarMapLocationRange());
    m_PlayerCounts.assign(players, FleetShipCounts());
    m_FleetCounts.resize(m_Fleets.size());
    for (size_t i = 0; i < m_Fleets.size(); ++i) {
        StarFleet* fleet = m_Fleets[i];
        fleet->CountShipsByClass(m_FleetCounts[i]);
        const int32_t owner = ownerIndex(fleet);
        if (owner < 0 || owner >= players)
            continue;
        StarMapLocationRange& range = m_Ranges[owner];
        if (range.IsEmpty())
            range.m_First = static_cast<int32_t>(i);
        range.m_Last = static_cast<int32_t>(i);
        if (fleet->m_pOwner != viewer)
            AddCounts(m_PlayerCounts[owner], m_FleetCounts[i]);
    }

    m_Name = location->GetDisplayName();
    m_Position = location->GetPosition();
    const auto* system = dynamic_cast<const StarSystem*>(location);
    if (system && viewer && system->GetOwner() == viewer) {
        m_bOwnForces = true;
        for (size_t i = 0; i < m_Fleets.size(); ++i)
            if (m_Fleets[i]->m_pOwner == viewer)
                AddCounts(m_OwnForces, m_FleetCounts[i]);
    }
}

StarMapLocationRange StarMapLocationList::GetRange(int32_t playerIndex) const
{
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(m_Ranges.size()))
        return StarMapLocationRange();
    return m_Ranges[playerIndex];
}
