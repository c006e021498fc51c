/*
 * Keeps the claims in a plain vector where carrier id and runway index together form the key. Add
 * refuses a key already held, so a caller has to heed its result before using the runway.
 */
#include "game/combat/entities/RunwayRegistry.h"

#include "game/combat/entities/ShipBase.h"

ShipBase* RunwayReservation::GetCarrier() const
{
    return m_Carrier.GetAs<ShipBase>();
}

bool RunwayRegistry::Add(const RunwayReservation& reservation)
{
    for (const RunwayReservation& held : m_Reservations) {
        if (held.SameAs(reservation))
            return false;
    }
    m_Reservations.push_back(reservation);
    return true;
}

void RunwayRegistry::Remove(const RunwayReservation& reservation)
{
    std::erase_if(m_Reservations, [&](const RunwayReservation& held) { return held.SameAs(reservation); });
}

void RunwayRegistry::RemoveCarrier(const ShipBase* carrier)
{
    if (!carrier)
        return;
    // Counting down keeps the indices still to be visited valid after an erase.
    for (size_t i = m_Reservations.size(); i-- > 0;) {
        // Either the link or the stored id is enough, so a claim whose link no longer resolves is
        // still removed.
        if (m_Reservations[i].m_Carrier.Get() == carrier || m_Reservations[i].m_CarrierId == carrier->GetID())
            m_Reservations.erase(m_Reservations.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool RunwayRegistry::Contains(uint32_t carrierId, int32_t runway) const
{
    for (const RunwayReservation& held : m_Reservations) {
        if (held.m_CarrierId == carrierId && held.m_Runway == runway)
            return true;
    }
    return false;
}
