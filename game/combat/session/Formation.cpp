#include "game/combat/session/Formation.h"

#include "game/combat/entities/ShipBase.h"

bool Formation::HasShips() const
{
    for (const FormationMember& member : m_Members) {
        if (member.m_pShip)
            return true;
    }
    return false;
}

bool Formation::OnShipEvent(const ShipBase* ship, int32_t event)
{
    if (event != SHIP_EVENT_UNSPAWNED && event != SHIP_EVENT_REMOVED && event != SHIP_EVENT_LOST_TO_OTHER)
        return false;
    bool released = false;
    for (FormationMember& member : m_Members) {
        if (member.m_pShip && member.m_pShip == ship) {
            member.m_pShip = nullptr;
            released = true;
        }
    }
    return released;
}
