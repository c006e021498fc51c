#pragma once
// One entry of a combat player's reserve queue: a ship built but not yet in
// the battle, waiting to be fielded.
#include "engine/net/NetworkObject.h"

#include <cstdint>

class ShipBase;

struct CombatReserve {
    // Field point types.
    static constexpr int32_t kPointDestroyer = 0;
    static constexpr int32_t kPointCruiser = 1;
    static constexpr int32_t kPointDreadnought = 2;
    static constexpr int32_t kPointGate = 3;
    static constexpr int32_t kPointNone = 4;

    bool m_bInFirstWave = false;
    bool m_bArriving = false;
    int32_t m_FieldPointType = kPointNone;
    int32_t m_Transport = 0;
    NetworkObjectRef m_pPrecachedShipBase;

    ShipBase* GetShip() const;
    // 3 for a deployed gate, else the ship's class; 4 without a ship.
    void UpdatePointType();
    uint32_t SyncLogState() const;
};

// The field point type of a ship: 3 for a deployed gate, else its class; 4
// for none.
int32_t FieldPointTypeOf(const ShipBase* ship);
// The clearance radius of a field point type: 50, 130, 290, 290; 0 otherwise.
float ClassRadius(int32_t pointType);
