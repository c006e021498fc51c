#pragma once
// An invisible, short-lived point that pulls the entities around it toward
// itself every frame ("GravityWell"); bolts with a gravity payload leave one
// where they end. The well belongs to nobody (owner -1), so unowned
// entities are never pulled.
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"

#include <cstdint>

class CombatSim;

class GravityWell : public InfoEntity {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Pulls everything within the radius but the owner's and the protected ships.
    void Update() override;
    // The well's time is up.
    void Think() override;
    uint32_t SyncLogState() override;

    static ClassDesc s_ClassDesc;

    int32_t m_Owner = -1;
    Vec3 m_Centre;
    float m_Radius = 500.0f;
    float m_Force = 500000.0f;
};

// A spawned well that lasts for the duration; null when the world cannot
// make one.
GravityWell* CreateGravityWell(CombatSim& world, const Vec3& centre, float radius, float force,
                               float duration);
