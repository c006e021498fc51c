/*
 * Resolves the ship of one arrival or departure and folds the whole record into a checksum for the
 * sync log.
 */
#include "game/combat/session/SpawnInfo.h"

#include "engine/net/SyncLog.h"
#include "game/combat/entities/ShipBase.h"

#include <bit>

ShipBase* SpawnInfo::GetShip() const
{
    return m_pShip.GetAs<ShipBase>();
}

uint32_t SpawnInfo::SyncLogState() const
{
    uint32_t sum = 0;
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Species, "m_Species"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Transport, "m_Transport"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bArriving ? 1 : 0, "m_bArriving"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bFirstWave ? 1 : 0, "m_bFirstWave"));
    // Floats go in as their raw bits, so no rounding can hide a difference in the last place.
    for (float value : {m_Position.x, m_Position.y, m_Position.z})
        sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(value), "m_Position");
    for (float value : {m_Orientation.x, m_Orientation.y, m_Orientation.z, m_Orientation.w})
        sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(value), "m_Orientation");
    // A ship that is gone adds 0 here, while m_NetworkID still holds the ID stored at the start.
    const ShipBase* ship = GetShip();
    sum += SyncLog::LogUInt(ship ? ship->GetID() : 0u, "GetNetworkID( m_pShip )");
    sum += SyncLog::LogUInt(m_NetworkID, "m_NetworkID");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Direction, "m_Direction"));
    return sum;
}
