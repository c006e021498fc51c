#pragma once
// The steering of the Von Neumann machines (mother, children and the
// Berserker): the position goes toward the movement order through the
// battle's traffic detour while the hull spins at a constant
// VNEUMANN_MOM_ROTATE_SPEED about its local z axis instead of turning to face
// where it goes.
#include "game/combat/entities/ShipMovement.h"

class ShipBase;

class VonNeumannNavigator final : public SteeringCallback {
public:
    explicit VonNeumannNavigator(ShipBase& ship) : m_Ship(ship) {}
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

private:
    ShipBase& m_Ship;
};

// Where a fleeing machine goes: VNEUMANN_FLEE_TO_RANGE out along its flat
// direction from the battle's centre, at its top speed along it, facing it
// with up (0, 0, 1); the centre itself for a machine on the z axis.
CombatWaypoint VonNeumannFleePoint(const ShipBase& machine);

// The steering of the Berserker's craft. A pyramid (with facing) flies its
// orbit point and turns to the point's orientation, through the battle's
// traffic detour only while more than 50 from the point, so that it settles
// exactly on its orbit; a disc (without facing) always takes the detour and
// never turns.
class VNCraftNavigator final : public SteeringCallback {
public:
    static constexpr float kDirectReach = 50.0f;

    VNCraftNavigator(ShipBase& ship, bool facing) : m_Ship(ship), m_bFacing(facing) {}
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

private:
    ShipBase& m_Ship;
    bool m_bFacing;
};
