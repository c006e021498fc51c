#pragma once
// One ship entering or leaving a running battle: the arrival style (by
// species), its drive, whether it arrives with its species' sequence and
// belongs to the opening wave, where it ends up and which way it goes.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"

#include <cstdint>

class ShipBase;

struct SpawnInfo {
    static constexpr int32_t kEntering = 0;
    static constexpr int32_t kLeaving = 1;

    int32_t m_Species = 6;
    int32_t m_Transport = 6;
    bool m_bArriving = false;
    bool m_bFirstWave = false;
    Vec3 m_Position;
    Quat m_Orientation;
    NetworkObjectRef m_pShip;
    uint32_t m_NetworkID = 0;
    int32_t m_Direction = kEntering;

    // The ship while it exists and is a ShipBase.
    ShipBase* GetShip() const;
    bool IsLeaving() const { return m_Direction == kLeaving; }
    uint32_t SyncLogState() const;
};
