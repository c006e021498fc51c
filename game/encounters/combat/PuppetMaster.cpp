/*
 * Registers the entity type and keeps three traffic spheres in step with the hull. Spawning hands
 * the spheres to the battle's traffic through the ship's navigation, each update moves them before
 * the ship's own update runs, and destruction withdraws them.
 */
#include "game/encounters/combat/PuppetMaster.h"

#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/GameCombatSim.h"

namespace {

const EntityFactoryOf<PuppetMaster> s_PuppetMasterFactory;

} // namespace

ClassDesc PuppetMaster::s_ClassDesc("PuppetMaster", "Ship", &s_PuppetMasterFactory);

PuppetMaster::PuppetMaster()
{
    // Its three spheres stand for it in traffic instead of the one of a ship.
    SetNoTrafficAgent(true);
    SetAlwaysVisible(true);
}

PuppetMaster::~PuppetMaster()
{
    // The navigation holds pointers to member spheres, so it must let go of them before they are
    // destroyed with this object.
    m_nav.SetAgents(nullptr, 0, nullptr);
}

void PuppetMaster::OnSpawn()
{
    Ship::OnSpawn();
    GameCombatSim* battle = GetBattle();
    // A traffic manager already set means the spheres have joined, so they are not registered
    // twice.
    if (!battle || m_nav.GetTrafficManager())
        return;
    const Sphere& bounds = GetWorldPickingSphere();
    for (TrafficAgent& sphere : m_Spheres) {
        sphere.m_Priority = SHIP_TRAFFIC_PRI_DN + 1;
        sphere.m_Kind = m_ShipClass;
        sphere.SetSphere(bounds.center, 0.5f * bounds.radius);
    }
    m_nav.SetAgents(m_Spheres, 3, &battle->GetTraffic());
    m_nav.EnableTraffic();
}

void PuppetMaster::UpdateSpheres()
{
    const Sphere& bounds = GetWorldPickingSphere();
    const Vec3 velocity = GetVelocity();
    Vec3 axes[3];
    BodyAxes(m_RigidBody, axes);
    const Vec3& f = axes[1];
    const float offset = kSphereOffset * bounds.radius;
    // Sphere 0 stays at the centre, the others lie either way along body axis 1. With a bounding
    // radius of 100 they stand 35 off centre with radius 50, so neighbours overlap.
    const float signs[3] = {0.0f, 1.0f, -1.0f};
    for (int32_t i = 0; i < 3; ++i) {
        const float s = signs[i] * offset;
        m_Spheres[i].SetSphere(
            Vec3(bounds.center.x + f.x * s, bounds.center.y + f.y * s, bounds.center.z + f.z * s),
            0.5f * bounds.radius);
        m_Spheres[i].m_Velocity = velocity;
    }
}

void PuppetMaster::Update()
{
    UpdateSpheres();
    Ship::Update();
}
