/*
 * Sorts a fleet's ships into three groups by matching the layout's ship ids against the fleet, so
 * ids the fleet does not hold drop out. The third group is whatever the first two did not take, so
 * it has to be filled last.
 */
#include "game/strategy/galaxy/FleetBattleLayout.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"

#include <algorithm>

namespace {

// The fleet's ship with the id; null when the fleet has none.
StarShip* FindFleetShip(const StarFleet* fleet, int32_t shipId)
{
    // Id 0 stands for no ship, so a formation point without one adds nothing.
    if (shipId == 0)
        return nullptr;
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
        StarShip* ship = fleet->GetShip(i);
        if (ship && static_cast<int32_t>(ship->GetID()) == shipId)
            return ship;
    }
    return nullptr;
}

bool Contains(const std::vector<StarShip*>& ships, const StarShip* ship)
{
    return std::find(ships.begin(), ships.end(), ship) != ships.end();
}

} // namespace

void FleetBattleLayout::Split(const StarFleet* fleet, const FleetLayout& layout)
{
    // Cleared first, so the struct can be reused and a null fleet leaves no old ships.
    m_First.clear();
    m_Second.clear();
    m_Third.clear();
    if (!fleet)
        return;
    for (const FleetTemplatePosition& point : layout.m_FormationPoints.m_Positions) {
        if (StarShip* ship = FindFleetShip(fleet, point.m_ShipId))
            m_First.push_back(ship);
    }
    for (int32_t shipId : layout.m_ExtraShipIds) {
        if (StarShip* ship = FindFleetShip(fleet, shipId))
            m_Second.push_back(ship);
    }
    // With 5 ships, 3 placed and 1 in reserve, 4 differs from 5 and the walk below finds the
    // fifth.
    if (static_cast<int32_t>(m_First.size() + m_Second.size()) == fleet->GetShipCount())
        return;
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
        StarShip* ship = fleet->GetShip(i);
        if (ship && !Contains(m_First, ship) && !Contains(m_Second, ship))
            m_Third.push_back(ship);
    }
}
