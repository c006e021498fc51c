/*
 * Keeps a ship's standing order and turns it into steering on each step. SetOrder stores the
 * waypoint, pulling it back when it lies inside the planet, and Update steers towards a copy of it
 * and then judges arrival against the stored one. SuspendFor puts steering off until a given time.
 * The ship's traffic agents are borrowed from the caller, and the flags decide when they are
 * registered with the traffic manager, which UpdateRegistration brings into line after each
 * change.
 */
#include "game/combat/entities/ShipMovement.h"

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncLogState.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSteering.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/ShipDynamics.h"

#include "engine/core/FloatVec.h"

#include <algorithm>
#include <cmath>

namespace shipmovement_detail {

constexpr float kTiny = 1.1920929e-7f; // 2^-23

using fvec::Add;
using fvec::Dot;
using fvec::Scale;
using fvec::Sub;

} // namespace shipmovement_detail

using namespace shipmovement_detail;

void ShipMovement::Reset()
{
    m_ResumeTime = 0.0f;
    // Only the arrival flag is dropped; the traffic flags survive a reset.
    m_Flags &= ~FLAG_ARRIVED;
    UpdateRegistration();
    // Until its first order the ship holds the place it entered at.
    if (m_pShip) {
        const RigidBody::Config& placed = m_pShip->GetRigidBody().m_ActiveConfig;
        m_Waypoint = CombatWaypoint();
        m_Waypoint.Position = placed.m_Centroid;
        m_Waypoint.Orientation = placed.m_Orientation;
        m_SteeringWaypoint = m_Waypoint;
    }
}

float ShipMovement::Now() const
{
    return m_pShip && m_pShip->GetWorld() ? m_pShip->GetWorld()->GetTime() : 0.0f;
}

void ShipMovement::SetOrder(const CombatWaypoint& waypoint, uint32_t flags)
{
    m_LastOrderFlags = flags;
    // Stored before the planet checks, so each early return below leaves the order standing as
    // given, apart from the flattening.
    m_Waypoint = waypoint;
    const bool flatten = (flags & ORDER_FLATTEN) != 0;
    if (flatten)
        m_Waypoint.Position.z = 0.0f;
    if (!(flags & ORDER_AVOID_PLANET) || (m_Flags & FLAG_PLANET_APPROACH) || m_AgentCount <= 0 || !m_pShip)
        return;
    GameCombatSim* battle = m_pShip->GetBattle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet)
        return;
    Sphere ship{m_pAgents[0].GetCentre(), m_pAgents[0].GetRadius()};
    Sphere world = planet->GetTrafficSphere();
    // Both centres drop to the plane of the flattened waypoint, so that a difference in height
    // cannot hide a contact.
    if (flatten) {
        ship.center.z = 0.0f;
        world.center.z = 0.0f;
    }
    // Only an order into the planet is examined: a path that merely grazes
    // it is left to traffic.
    const Vec3 inside = Sub(m_Waypoint.Position, world.center);
    // Compared as squares to save a root; a waypoint exactly on the sphere counts as outside.
    if (Dot(inside, inside) >= world.radius * world.radius)
        return;
    const Vec3 path = Sub(m_Waypoint.Position, ship.center);
    float t0 = 0.0f, t1 = 0.0f;
    // The planet's start and end are the same point, so only the ship moves. t0 and t1 are the
    // fractions of the path at which contact begins and ends.
    if (!MovingSpheresContact(ship.radius, ship.center, m_Waypoint.Position, world.radius, world.center,
                              world.center, t0, t1))
        return;
    const float length = std::sqrt(Dot(path, path));
    // A ship already in contact is stopped only if its path leads towards the planet's centre, so
    // it can still be ordered away.
    const bool touchingAndHeadingIn = t0 == 0.0f && Dot(Sub(world.center, ship.center), path) > 0.0f;
    // True when contact begins before the path's end and would last beyond it: for a length of
    // 1000 with t0 0.6 and t1 1.4, 600 < 1000 < 1400. A path of zero length fails both tests.
    const bool stopsInside = t0 * length < length && length < t1 * length;
    if (!touchingAndHeadingIn && !stopsInside)
        return;
    // In that example the ship stops 600 along the path, where it first touches. Only x and y are
    // taken; the height stays as ordered.
    const Vec3 stop = Add(ship.center, Scale(path, t0));
    m_Waypoint.Position = Vec3(stop.x, stop.y, m_Waypoint.Position.z);
}

bool ShipMovement::SetAgents(TrafficAgent* agents, int32_t count, TrafficManager* manager)
{
    if (!agents && count > 0) {
        LogPrint(2, "ShipMovement::SetAgents: %i agents but no list\n", count);
        return false;
    }
    // The whole list is checked before anything changes, so a refused call leaves the former
    // agents in place.
    for (int32_t i = 0; i < count; ++i) {
        if (!agents[i].m_pEntity) {
            LogPrint(2, "ShipMovement::SetAgents: agent %i has no entity\n", i);
            return false;
        }
    }
    // The old agents must leave the old manager before the pointers to both are replaced. The new
    // list is not copied and has to outlive its use here.
    UnregisterAgents();
    m_pAgents = count > 0 ? agents : nullptr;
    m_AgentCount = count > 0 ? count : 0;
    m_pTraffic = manager;
    UpdateRegistration();
    return true;
}

// Adds or removes agents only when the wanted state differs from the registered one, so it can be
// called after any change without adding an agent twice.
void ShipMovement::UpdateRegistration()
{
    const bool wanted = HasFlag(FLAG_TRAFFIC_ENABLED) && HasFlag(FLAG_TRAFFIC_ACTIVE) && m_pTraffic;
    const bool registered = HasFlag(FLAG_AGENTS_REGISTERED);
    if (wanted && !registered) {
        for (int32_t i = 0; i < m_AgentCount; ++i)
            m_pTraffic->Add(&m_pAgents[i]);
    } else if (!wanted && registered) {
        for (int32_t i = 0; i < m_AgentCount; ++i)
            m_pTraffic->Remove(&m_pAgents[i]);
    }
    SetFlag(FLAG_AGENTS_REGISTERED, wanted);
}

void ShipMovement::EnableTraffic()
{
    SetFlag(FLAG_TRAFFIC_ENABLED, true);
    UpdateRegistration();
}

void ShipMovement::DisableTraffic()
{
    SetFlag(FLAG_TRAFFIC_ENABLED, false);
    UpdateRegistration();
}

void ShipMovement::SetTrafficActive(bool active)
{
    SetFlag(FLAG_TRAFFIC_ACTIVE, active);
    UpdateRegistration();
}

// Removes the agents whatever the traffic flags say, and leaves those flags alone so that a later
// UpdateRegistration can register the new list.
void ShipMovement::UnregisterAgents()
{
    if (HasFlag(FLAG_AGENTS_REGISTERED) && m_pTraffic) {
        for (int32_t i = 0; i < m_AgentCount; ++i)
            m_pTraffic->Remove(&m_pAgents[i]);
    }
    SetFlag(FLAG_AGENTS_REGISTERED, false);
}

void ShipMovement::SuspendFor(float seconds)
{
    // A shorter suspension cannot cut a longer one: at time 10 with a resume time of 12, one more
    // second leaves it at 12.
    m_ResumeTime = std::max(m_ResumeTime, Now() + seconds);
}

void ShipMovement::Update(ShipBase& ship, float dt)
{
    const float now = ship.GetWorld() ? ship.GetWorld()->GetTime() : 0.0f;
    if (ship.IsImmobilized())
        return;
    if (now < m_ResumeTime) {
        // A drifting ship does not keep the thrust of its last steering step.
        ship.GetRigidBody().m_NetForce = Vec3();
        ship.GetRigidBody().m_NetTorque = Vec3();
        return;
    }
    const RigidBody& body = ship.GetRigidBody();
    const Vec3& position = body.m_ActiveConfig.m_Centroid;
    if (IsTrackAllStop()) {
        // Hold here, level, facing the way the ship points.
        m_Waypoint.Position = position;
        m_Waypoint.Velocity = Vec3();
        m_Waypoint.RotVelocity = Vec3();
        Vec3 axes[3];
        BodyAxes(body, axes);
        Vec3 forward(axes[1].x, axes[1].y, 0.0f);
        const float length = std::sqrt(Dot(forward, forward));
        // A ship pointing straight up or down has no level heading to keep, so +Y is used instead
        // of dividing by almost zero.
        forward = length < kTiny ? Vec3(0.0f, 1.0f, 0.0f) : Scale(forward, 1.0f / length);
        m_Waypoint.Orientation = LookRotation(forward, Vec3(0.0f, 0.0f, 1.0f));
    }
    // Steering may change the target and the limits for this step only; the order and the ship's
    // own limits stay untouched.
    CombatWaypoint target = m_Waypoint;
    ShipDynamics limits = ship.m_forceLimits;
    if (m_pSteering)
        m_pSteering->Compute(*this, target, limits, dt);
    if (m_AgentCount > 0)
        ship.ApplySteeringToBody(&m_pAgents[0], limits, m_pTraffic, target, nullptr, dt);
    else
        ship.ApplySteering(limits, target, nullptr, dt);
    const Vec3 offset = Sub(position, m_Waypoint.Position);
    const Vec3 slip = Sub(BodyVelocity(body), m_Waypoint.Velocity);
    // The same number bounds the distance and the speed relative to the waypoint, so a ship that
    // merely flies through the point fast has not arrived.
    const float limitSq = kArrivalDistance * kArrivalDistance;
    SetFlag(FLAG_ARRIVED, Dot(offset, offset) <= limitSq && Dot(slip, slip) <= limitSq);
}

// The sum covers the all-stop state and the four waypoint fields and wraps on overflow. The resume
// time and the arrival flag are not part of it.
uint32_t ShipMovement::SyncLogState() const
{
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(IsTrackAllStop() ? 1 : 0, "m_bTrackAllStop"));
    sum += SyncLog::LogChild([this] { return Vec3SyncLogState(m_Waypoint.Position); }, "m_Waypoint.Position");
    sum += SyncLog::LogChild([this] { return Vec3SyncLogState(m_Waypoint.Velocity); }, "m_Waypoint.Velocity");
    sum += SyncLog::LogChild([this] { return QuatSyncLogState(m_Waypoint.Orientation); },
                             "m_Waypoint.Orientation");
    sum += SyncLog::LogChild([this] { return Vec3SyncLogState(m_Waypoint.RotVelocity); },
                             "m_Waypoint.RotVelocity");
    return sum;
}
