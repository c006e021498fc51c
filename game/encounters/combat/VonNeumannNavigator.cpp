/*
 * Turns a machine's movement order into the waypoint its ship steers by. Both Compute methods copy
 * the order and the ship's force limits, let the traffic manager replace position and velocity
 * with a detour, shape the approach with CruiseOrBrakeLinear, and publish that result in
 * m_SteeringWaypoint before they settle the rotation. VonNeumannFleePoint stands apart: it builds
 * a CombatWaypoint that can serve as such an order.
 */
#include "game/encounters/combat/VonNeumannNavigator.h"

#include "engine/core/MathOps.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/encounters/combat/VonNeumannTunables.h"

#include <cmath>

void VonNeumannNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt)
{
    target = nav.m_Waypoint;
    limits = m_Ship.m_forceLimits;
    if (nav.GetTrafficManager() && nav.GetAgent()) {
        MovementPlan plan;
        nav.GetTrafficManager()->PlanDetour(*nav.GetAgent(), target, plan);
        target.Position = plan.m_Waypoint.Position;
        target.Velocity = plan.m_Waypoint.Velocity;
    }
    // Cruise at top speed until it is time to brake: the position law alone
    // would creep along at a fraction of it and never reach a far order.
    Vec3 bodyAxes[3];
    BodyAxes(m_Ship.GetRigidBody(), bodyAxes);
    CruiseOrBrakeLinear(m_Ship.GetRigidBody(), bodyAxes, limits, dt, target.Position, target.Velocity);
    // Stored before the rotation below is overwritten, so m_SteeringWaypoint keeps the orientation
    // of the order and not the spin.
    nav.m_SteeringWaypoint = target;
    // The spin replaces the facing: the orientation stays as it is.
    target.Orientation = m_Ship.GetRigidBody().m_ActiveConfig.m_Orientation;
    Mat3 axes;
    Mat3FromQuat(axes, target.Orientation);
    const float spin = g_VNeumannMomRotateSpeed;
    // Row 2 of the matrix is the hull's local z axis in world space. Scaled by the spin in radians
    // per second, it gives a turn about that axis however the hull is tilted.
    target.RotVelocity = Vec3(axes(2, 0) * spin, axes(2, 1) * spin, axes(2, 2) * spin);
}

CombatWaypoint VonNeumannFleePoint(const ShipBase& machine)
{
    CombatWaypoint point;
    const Vec3& at = machine.GetRigidBody().m_ActiveConfig.m_Centroid;
    Vec3 d(at.x, at.y, 0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0.0f)
        return point; // the battle's centre
    d = Vec3(d.x / length, d.y / length, 0.0f);
    const float range = g_VNeumannFleeToRange;
    const float speed = machine.m_forceLimits.m_MaxSpeed;
    // A machine at (300, 400, 50) has a flat length of 500 and a direction of (0.6, 0.8, 0); with
    // a range of 1000 it flees to (600, 800, 0). Its height is dropped.
    point.Position = Vec3(d.x * range, d.y * range, 0.0f);
    point.Velocity = Vec3(d.x * speed, d.y * speed, 0.0f);
    Mat3 axes;
    Mat3FromDirUp(axes, d, Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(point.Orientation, axes);
    return point;
}

void VNCraftNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt)
{
    target = nav.m_Waypoint;
    limits = m_Ship.m_forceLimits;
    const Vec3& at = m_Ship.GetRigidBody().m_ActiveConfig.m_Centroid;
    const float dx = target.Position.x - at.x;
    const float dy = target.Position.y - at.y;
    const float dz = target.Position.z - at.z;
    // Measured to the ordered point, before a detour can move the target. At exactly kDirectReach
    // a facing craft already flies direct.
    const bool detour = !m_bFacing || std::sqrt(dx * dx + dy * dy + dz * dz) > kDirectReach;
    if (detour && nav.GetTrafficManager() && nav.GetAgent()) {
        MovementPlan plan;
        nav.GetTrafficManager()->PlanDetour(*nav.GetAgent(), target, plan);
        target.Position = plan.m_Waypoint.Position;
        target.Velocity = plan.m_Waypoint.Velocity;
    }
    Vec3 bodyAxes[3];
    BodyAxes(m_Ship.GetRigidBody(), bodyAxes);
    CruiseOrBrakeLinear(m_Ship.GetRigidBody(), bodyAxes, limits, dt, target.Position, target.Velocity);
    nav.m_SteeringWaypoint = target;
    // A facing craft skips this and keeps the orientation and turn rate of its order.
    if (!m_bFacing) {
        target.Orientation = m_Ship.GetRigidBody().m_ActiveConfig.m_Orientation;
        target.RotVelocity = Vec3();
    }
}
