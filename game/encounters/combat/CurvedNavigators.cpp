/*
 * Works out where a monster should point and how fast it should go at each steering step. A
 * navigator's Compute first copies the ship's force limits, then passes the order through
 * DetourGoal, and finally fills the steering target, either through CurvedPose or, for a locust
 * without the curved approach, by arriving at the goal directly. CurvedPose takes its direction
 * from CurvedHeading and falls back on the present orientation when no basis can be formed.
 */
#include "game/encounters/combat/CurvedNavigators.h"

#include "engine/core/MathOps.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/Steering.h"
#include "game/defs/ShipDynamics.h"

#include <cmath>

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vec3 UnitOrZero(const Vec3& v)
{
    Vec3 out;
    // The limit is the float epsilon: a vector this short has no reliable direction, so it counts
    // as zero.
    if (Vec3Normalize(out, v) <= 1.1920929e-7f)
        return Vec3();
    return out;
}

bool IsZero(const Vec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The rotation facing forward with up following up; false when the two are
// parallel (or either is zero) and no basis can be formed.
bool FacingRotation(const Vec3& forward, const Vec3& up, Quat& out)
{
    if (IsZero(forward) || IsZero(Cross(forward, up)))
        return false;
    Mat3 axes;
    Mat3FromDirUp(axes, forward, up);
    QuatFromMat3(out, axes);
    return true;
}

} // namespace

Vec3 CurvedHeading(const Vec3& position, const Vec3& velocity, const Vec3& goal)
{
    const Vec3 d = UnitOrZero(Sub(goal, position));
    const Vec3 v = UnitOrZero(velocity);
    const float w = std::fabs(Dot(d, v));
    // This vector points against the sideways part of the velocity, so it cancels drift. With d =
    // (1, 0, 0) and v = (0.71, 0.71, 0), w is 0.71 and side is (0, -0.71, 0); the sum (0.71,
    // -0.21, 0) normalises to about (0.96, -0.28, 0), aiming a little past the goal line on the
    // far side of the drift.
    const Vec3 side = Cross(d, Cross(d, v));
    return UnitOrZero(
        Vec3(w * d.x + (1.0f - w) * side.x, w * d.y + (1.0f - w) * side.y, w * d.z + (1.0f - w) * side.z));
}

void CurvedPose(const ShipBase& ship, const CombatWaypoint& goal, const Vec3& up, float topSpeed,
                CombatWaypoint& out)
{
    const RigidBody& body = ship.GetRigidBody();
    const Vec3 heading = CurvedHeading(body.m_ActiveConfig.m_Centroid, BodyVelocity(body), goal.Position);
    Vec3 axes[3];
    BodyAxes(body, axes);
    out = goal;
    // The target place is the ship's own, so no position error pulls it sideways; it moves only by
    // flying along its nose while it turns.
    out.Position = body.m_ActiveConfig.m_Centroid;
    out.Velocity = Vec3(axes[1].x * topSpeed, axes[1].y * topSpeed, axes[1].z * topSpeed);
    if (!FacingRotation(heading, up, out.Orientation))
        out.Orientation = body.m_ActiveConfig.m_Orientation;
    out.RotVelocity = Vec3();
}

CombatWaypoint DetourGoal(ShipMovement& nav, bool detour, MovementPlan& outPlan)
{
    // Cleared first, so that a step without a detour does not leave the last plan behind.
    outPlan = MovementPlan();
    if (!detour || !nav.GetTrafficManager() || !nav.GetAgent())
        return nav.m_Waypoint;
    nav.GetTrafficManager()->PlanDetour(*nav.GetAgent(), nav.m_Waypoint, outPlan);
    return outPlan.m_Waypoint;
}

void CrowNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float)
{
    limits = m_pCrow->m_forceLimits;
    const CombatWaypoint goal = DetourGoal(nav, true, m_Detour);
    nav.m_SteeringWaypoint = goal;
    Vec3 up(0.0f, 0.0f, 1.0f);
    if (m_bApproaching) {
        Vec3 axes[3];
        BodyAxes(m_pCrow->GetRigidBody(), axes);
        // Read afresh from the present axes at each step, so the wanted up stays half a turn away
        // and the roll goes on.
        up = Vec3(-axes[2].x, -axes[2].y, -axes[2].z);
    }
    CurvedPose(*m_pCrow, goal, up, limits.m_MaxSpeed, target);
}

void LocustNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float)
{
    limits = m_pLocust->m_forceLimits;
    const CombatWaypoint goal = DetourGoal(nav, m_bDetour, m_Detour);
    nav.m_SteeringWaypoint = goal;
    const RigidBody& body = m_pLocust->GetRigidBody();
    if (m_bCurvedApproach) {
        Vec3 axes[3];
        BodyAxes(body, axes);
        CurvedPose(*m_pLocust, goal, axes[2], limits.m_MaxSpeed, target);
        return;
    }
    // Arrive at the goal; face the order's own point until close to it.
    target = goal;
    // The place to reach comes from the detoured goal, but the facing is judged by the order's own
    // point, so a nearby detour point does not trigger the final orientation.
    const Vec3 toPoint = Sub(nav.m_Waypoint.Position, body.m_ActiveConfig.m_Centroid);
    if (std::sqrt(Dot(toPoint, toPoint)) > kFacePointDistance) {
        if (!FacingRotation(UnitOrZero(toPoint), Vec3(0.0f, 0.0f, 1.0f), target.Orientation))
            target.Orientation = body.m_ActiveConfig.m_Orientation;
        target.RotVelocity = Vec3();
    } else {
        target.Orientation = nav.m_Waypoint.Orientation;
        target.RotVelocity = nav.m_Waypoint.RotVelocity;
    }
}
