#pragma once
// The battle's claims on carrier runways by riders on their way back. A
// runway is a rider gun of a carrier (its gun index); a returning assault
// shuttle or boarding pod reserves one before it turns home, so two riders
// never fly to the same runway. The battle makes the registry empty with
// itself and drops a carrier's claims when the carrier leaves its ships.
#include "engine/net/NetworkObject.h"

#include <cstdint>
#include <vector>

class ShipBase;

struct RunwayReservation {
    NetworkObjectRef m_Carrier;
    uint32_t m_CarrierId = 0;
    int32_t m_Runway = -1; // -1: none

    bool IsSet() const { return m_Runway >= 0; }
    // The reserved carrier while it lives; null otherwise.
    ShipBase* GetCarrier() const;
    // Same carrier id and runway index.
    bool SameAs(const RunwayReservation& other) const
    {
        return m_CarrierId == other.m_CarrierId && m_Runway == other.m_Runway;
    }
    void Clear() { *this = RunwayReservation(); }
};

class RunwayRegistry {
public:
    // False when an equal reservation is held already.
    bool Add(const RunwayReservation& reservation);
    // Removes every equal reservation.
    void Remove(const RunwayReservation& reservation);
    // Removes, last to first, every reservation naming the carrier.
    void RemoveCarrier(const ShipBase* carrier);
    bool Contains(uint32_t carrierId, int32_t runway) const;
    const std::vector<RunwayReservation>& GetReservations() const { return m_Reservations; }

private:
    std::vector<RunwayReservation> m_Reservations;
};
