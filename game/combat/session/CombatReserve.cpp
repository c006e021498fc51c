/*
 * Sorts the ship behind a reserve entry into a field point type, maps such a type to a radius, and
 * feeds the entry's state to the sync log. The stored type is a snapshot taken by UpdatePointType,
 * while GetShip resolves the reference on each call.
 */
#include "game/combat/session/CombatReserve.h"

#include "engine/net/SyncLog.h"
#include "game/combat/entities/ShipBase.h"

ShipBase* CombatReserve::GetShip() const
{
    return m_pPrecachedShipBase.GetAs<ShipBase>();
}

void CombatReserve::UpdatePointType()
{
    m_FieldPointType = FieldPointTypeOf(GetShip());
}

uint32_t CombatReserve::SyncLogState() const
{
    uint32_t sum = 0;
    // The sum is unsigned, so it wraps on overflow instead of being undefined.
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bInFirstWave ? 1 : 0, "m_bInFirstWave"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bArriving ? 1 : 0, "m_bArriving"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_FieldPointType, "m_FieldPointType"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Transport, "m_Transport"));
    const ShipBase* ship = GetShip();
    sum += SyncLog::LogUInt(ship ? ship->GetID() : 0u, "GetNetworkID( m_pPrecachedShipBase )");
    return sum;
}

int32_t FieldPointTypeOf(const ShipBase* ship)
{
    if (!ship)
        return CombatReserve::kPointNone;
    // Tested before the class, so a deployed gate of class 1 gives 3, not 1.
    if (ship->m_bDeployedGate)
        return CombatReserve::kPointGate;
    const int32_t shipClass = ship->GetShipClass();
    // A class outside 0 to 2 counts as no point: class 5 gives 4.
    return shipClass >= 0 && shipClass <= 2 ? shipClass : CombatReserve::kPointNone;
}

float ClassRadius(int32_t pointType)
{
    static const float kRadius[4] = {50.0f, 130.0f, 290.0f, 290.0f};
    // Type 4, the value for no ship, falls outside the table and gives 0.
    return pointType >= 0 && pointType < 4 ? kRadius[pointType] : 0.0f;
}
