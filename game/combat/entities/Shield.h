#pragma once
// A ship's energy shield: the shell that takes the hits routed to it while it
// holds, collapses and recharges.
#include "game/combat/entities/Actor.h"

#include <cstdint>

class ShipBase;

class Shield {
public:
    explicit Shield(ShipBase& ship) : m_Ship(ship) {}
    Shield(const Shield&) = delete;
    Shield& operator=(const Shield&) = delete;

    void Update();
    void Collapse();
    void OnDamage(const DamageInfo& info);
    uint32_t SyncLogState();

private:
    ShipBase& m_Ship;
};
