#pragma once
// The node cannon's strike ("NodeCannonEffect"): on its first update it shows
// a beam from the muzzle to the target point with an impact there and
// strikes, once, everything within the impact radius. Ships built wholly of
// sections that allow it are flung out at 500 units a second (destroyers and
// cruisers die 3 s later, dreadnoughts stop at 6 s); ships with a node drive,
// and the Varu's, slip away through node space; everything else takes damage
// equal to its health. Afterwards the entity only lets its looks run out; it
// stays until the battle's entities go.
#include "engine/core/sim/Entity.h"
#include "game/combat/session/FlungShipRecord.h"

#include <cstdint>
#include <memory>

class GameCombatSim;
class ParticleSystemHandle;
class ShipBase;

class NodeCannonEffect : public InfoEntity {
public:
    static constexpr float kFlingSpeed = 500.0f;
    static constexpr float kSmallShipDelay = 3.0f;
    static constexpr float kDreadnoughtDelay = 6.0f;
    static constexpr int kMaxStruck = 1024;
    // Draws of a direction for a ship exactly on the target point.
    static constexpr int kMaxDirectionTries = 16;

    ~NodeCannonEffect() override;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;

    // The strike the edict filled; the start time is now.
    void Init(const NodeCannonStrike& strike);

    const NodeCannonStrike& GetStrike() const { return m_Strike; }
    float GetStartTime() const { return m_StartTime; }
    bool HasFired() const { return m_bFired; }

    // The direction a ship is flung in: away from the target point, or one
    // drawn from the battle's seed when it sits on the point.
    static Vec3 FlingDirection(GameCombatSim& battle, const Vec3& position, const Vec3& targetPoint);

    static ClassDesc s_ClassDesc;

private:
    void Strike(GameCombatSim& battle);
    void StrikeShip(GameCombatSim& battle, ShipBase& ship);
    void Fling(GameCombatSim& battle, ShipBase& ship, float delay);
    // The defined health of the section nearest the target point, a third
    // of it for a ship of fewer than two sections.
    float NearestSectionHealth(const ShipBase& ship) const;
    void StopExpiredLooks(float now);

    float m_StartTime = 0.0f;
    NodeCannonStrike m_Strike;
    ParticleSystemHandle* m_pImpactEffect = nullptr;
    ParticleSystemHandle* m_pBeamEffect = nullptr;
    bool m_bFired = false;
};
