/*
 * Gives the huge ship its own steering and its place in the battle's traffic. The constructor
 * hands the navigator to the movement controller, OnSpawn enters the three spheres as traffic
 * agents, and each Update moves them with the hull before the ship's own update runs.
 */
#include "game/encounters/combat/SystemKiller.h"

#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/GameCombatSim.h"

namespace {

const EntityFactoryOf<SystemKiller> s_SystemKillerFactory;

} // namespace

ClassDesc SystemKiller::s_ClassDesc("SystemKiller", "ShipBase", &s_SystemKillerFactory);

void SystemKillerNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float)
{
    target = nav.m_Waypoint;
    limits = m_Ship.m_forceLimits;
    if (nav.GetTrafficManager() && nav.GetAgent()) {
        MovementPlan plan;
        nav.GetTrafficManager()->PlanDetour(*nav.GetAgent(), target, plan);
        // Only position and velocity come from the detour; the facing stays as ordered, so the
        // ship keeps its heading while it goes around something.
        target.Position = plan.m_Waypoint.Position;
        target.Velocity = plan.m_Waypoint.Velocity;
    }
    nav.m_SteeringWaypoint = target;
}

SystemKiller::SystemKiller()
{
    SetAlwaysVisible(true);
    m_nav.SetSteering(&m_Navigator);
}

SystemKiller::~SystemKiller()
{
    // The spheres and the navigator go with the ship: the controller must not keep them.
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
}

void SystemKiller::OnSpawn()
{
    ShipBase::OnSpawn();
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    // A controller that already has a traffic manager is left alone, so the spheres are not
    // entered twice.
    if (!battle || m_nav.GetTrafficManager())
        return;
    const Sphere& bounds = GetWorldPickingSphere();
    for (TrafficAgent& sphere : m_Spheres) {
        sphere.m_Priority = SHIP_TRAFFIC_PRI_DN + 1;
        sphere.m_Kind = m_ShipClass;
        // All three start at the hull's centre; UpdateSpheres spreads them at the first update.
        sphere.SetSphere(bounds.center, 0.5f * bounds.radius);
    }
    m_nav.SetAgents(m_Spheres, 3, &battle->GetTraffic());
    m_nav.EnableTraffic();
}

void SystemKiller::UpdateSpheres()
{
    const Sphere& bounds = GetWorldPickingSphere();
    const Vec3 velocity = GetVelocity();
    Vec3 axes[3];
    BodyAxes(m_RigidBody, axes);
    const Vec3& f = axes[1];
    const float offset = kSphereOffset * bounds.radius;
    const float signs[3] = {0.0f, 1.0f, -1.0f};
    for (int32_t i = 0; i < 3; ++i) {
        // With a bounding radius of 1000 the offset is 350, so the spheres sit at -250, 100 and
        // -600 along the forward axis, each with radius 500.
        const float s = signs[i] * offset - kSphereShift;
        m_Spheres[i].SetSphere(
            Vec3(bounds.center.x + f.x * s, bounds.center.y + f.y * s, bounds.center.z + f.z * s),
            0.5f * bounds.radius);
        m_Spheres[i].m_Velocity = velocity;
    }
}

void SystemKiller::Update()
{
    UpdateSpheres();
    ShipBase::Update();
}

void SystemKiller::OnDeath()
{
    ShipBase::OnDeath();
    Explode();
}
