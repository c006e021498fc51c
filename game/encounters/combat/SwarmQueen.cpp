/*
 * Drives a carrier that settles against a large asteroid or, without one, fights from where its
 * orders take it. Each update refreshes the three traffic spheres, keeps or looks for a rock, sets
 * the waypoint, runs the Carrier update and then launches craft if the time has come. The claimed
 * rock is held by reference and checked for life on each use, so losing it leads to a new search.
 * The navigation controller holds pointers to the spheres, which ties their registration to the
 * queen's lifetime.
 */
#include "game/encounters/combat/SwarmQueen.h"

#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/encounters/combat/SwarmPlacement.h"

#include <cfloat>
#include <cmath>

namespace {

const EntityFactoryOf<SwarmQueen> s_SwarmQueenFactory;

float DistanceSq(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The gap between two actors' bounding spheres.
float Gap(Actor& a, Actor& b)
{
    // The gap is negative when the spheres overlap: centres 100 apart with radii 60 and 70 give
    // -30, which passes the launch range test.
    const Sphere& sa = a.GetWorldPickingSphere();
    const Sphere& sb = b.GetWorldPickingSphere();
    return std::sqrt(DistanceSq(sa.center, sb.center)) - sa.radius - sb.radius;
}

} // namespace

ClassDesc SwarmQueen::s_ClassDesc("SwarmQueen", "Carrier", &s_SwarmQueenFactory);

SwarmQueen::SwarmQueen()
{
    // Its three spheres stand for it in traffic instead of the one of a ship.
    SetNoTrafficAgent(true);
}

SwarmQueen::~SwarmQueen()
{
    // The spheres go with the queen: the controller must not keep them.
    m_nav.SetAgents(nullptr, 0, nullptr);
}

void SwarmQueen::OnSpawn()
{
    Carrier::OnSpawn();
    GameCombatSim* battle = GetBattle();
    // A controller that already has a traffic manager is left alone, so the spheres are not
    // registered a second time.
    if (!battle || m_nav.GetTrafficManager())
        return;
    const Sphere& bounds = GetWorldPickingSphere();
    for (TrafficAgent& sphere : m_Spheres) {
        sphere.m_Priority = SHIP_TRAFFIC_PRI_CR + 1;
        sphere.m_Kind = m_ShipClass;
        // All three start at the same centre; UpdateSpheres spreads them out on the next update.
        sphere.SetSphere(bounds.center, 0.5f * bounds.radius);
    }
    m_nav.SetAgents(m_Spheres, 3, &battle->GetTraffic());
    m_nav.EnableTraffic();
}

void SwarmQueen::UpdateSpheres()
{
    const Sphere& bounds = GetWorldPickingSphere();
    const Vec3 velocity = GetVelocity();
    Vec3 axes[3];
    BodyAxes(m_RigidBody, axes);
    const float offset = kSphereOffset * bounds.radius;
    // Sphere 0 stays in the middle, and Nestle relies on that. With a bounding radius of 100, the
    // centres lie at 0, 35 and -35 along the body's second axis, each with radius 50, so together
    // they span -85 to 85.
    const float signs[3] = {0.0f, 1.0f, -1.0f};
    for (int32_t i = 0; i < 3; ++i) {
        const float s = signs[i] * offset;
        m_Spheres[i].SetSphere(Vec3(bounds.center.x + axes[1].x * s, bounds.center.y + axes[1].y * s,
                                    bounds.center.z + axes[1].z * s),
                               0.5f * bounds.radius);
        m_Spheres[i].m_Velocity = velocity;
    }
}

Asteroid* SwarmQueen::GetAsteroid() const
{
    auto* asteroid = dynamic_cast<Asteroid*>(m_Asteroid.Get());
    // A dead rock reads as none, which is what makes Update look for another.
    return IsLiveActor(asteroid) ? asteroid : nullptr;
}

Asteroid* SwarmQueen::FindAsteroid() const
{
    CombatSim* world = GetWorld();
    if (!world)
        return nullptr;
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    std::vector<PhysicalEntity*> found(kMaxQueryCount, nullptr);
    const int count =
        world->RadiusQueryFirst(at, kAsteroidRange, GetAmalgamID(), 0, found.data(), kMaxQueryCount);
    Asteroid* best = nullptr;
    float bestDistance = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        auto* asteroid = dynamic_cast<Asteroid*>(found[static_cast<size_t>(i)]);
        // The life check comes first because it also rejects the null left by a failed cast,
        // before the kind is read.
        if (!IsLiveActor(asteroid) || !asteroid->GetKind() ||
            asteroid->GetKind()->m_SizeClass < kMinAsteroidSize)
            continue;
        const float distance = DistanceSq(at, asteroid->GetRigidBody().m_ActiveConfig.m_Centroid);
        // Squared distances are enough for ranking, and the strict comparison keeps the first of
        // two equally near rocks.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = asteroid;
        }
    }
    return best;
}

// Sets a waypoint at which sphere 0 touches the rock's surface on the side where the queen already
// is. It reads the sphere's centre, so UpdateSpheres must have run in the same update.
void SwarmQueen::Nestle(Asteroid& asteroid)
{
    SetStance(STANCE_NORMAL);
    const Sphere rock = asteroid.GetBoundingSphere();
    const TrafficAgent& s = m_Spheres[0];
    Vec3 radial;
    if (Vec3Normalize(radial, Vec3(s.GetCentre().x - rock.center.x, s.GetCentre().y - rock.center.y,
                                   s.GetCentre().z - rock.center.z)) <= 0.0f)
        radial = Vec3(0.0f, 1.0f, 0.0f);
    const float r = rock.radius + s.GetRadius();
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    const Vec3 offset(s.GetCentre().x - at.x, s.GetCentre().y - at.y, s.GetCentre().z - at.z);
    // The waypoint is for the body's centroid, not the sphere, so the offset between them is taken
    // off. With a rock of radius 200 at the origin, a sphere of radius 50 on its +x side and an
    // offset of 10 along x, the sphere belongs at 250 and the centroid at 240.
    const Vec3 point(rock.center.x + r * radial.x - offset.x, rock.center.y + r * radial.y - offset.y,
                     rock.center.z + r * radial.z - offset.z);
    Vec3 facing;
    // The facing is the radial turned a quarter in the battle plane, so the queen lies along the
    // rock: a radial of (0, 1, 0) gives (-1, 0, 0). A vertical radial leaves nothing to turn,
    // hence the +y fallback.
    if (Vec3Normalize(facing, Vec3(-radial.y, radial.x, 0.0f)) <= 0.0f)
        facing = Vec3(0.0f, 1.0f, 0.0f);
    CombatWaypoint nest = m_Waypoint;
    MakeWaypoint(nest, at, point, 0.0f, &facing);
    nest.Velocity = Vec3();
    SetWaypoint(nest);
    // The rock settles under the queen.
    RigidBody& body = asteroid.GetRigidBody();
    // This applies on each update spent nestling, so the drift fades quickly: after ten updates
    // about 11% of the momentum is left.
    body.m_ActiveConfig.m_Momentum = Vec3(body.m_ActiveConfig.m_Momentum.x * kAsteroidDamping,
                                          body.m_ActiveConfig.m_Momentum.y * kAsteroidDamping,
                                          body.m_ActiveConfig.m_Momentum.z * kAsteroidDamping);
}

bool SwarmQueen::GetLaunchPoint(Vec3& out)
{
    // The rock takes precedence over the order target, which is tried only when the rock is
    // missing or out of range.
    if (Asteroid* asteroid = GetAsteroid(); asteroid && Gap(*this, *asteroid) <= kLaunchRange) {
        out = asteroid->GetRigidBody().m_ActiveConfig.m_Centroid;
        return true;
    }
    Actor* target = GetOrderTarget().GetActor();
    if (IsLiveActor(target) && Gap(*this, *target) <= kLaunchRange) {
        out = target->GetRigidBody().m_ActiveConfig.m_Centroid;
        return true;
    }
    return false;
}

void SwarmQueen::Update()
{
    // 1.
    UpdateSpheres();
    // 2.
    Asteroid* asteroid = GetAsteroid();
    // The area search runs only while no rock is held, so a claim stays even if a nearer rock
    // drifts by.
    if (!asteroid) {
        asteroid = FindAsteroid();
        if (asteroid) {
            m_Asteroid.Assign(asteroid);
            // Sharing the rock's amalgam keeps the two from colliding.
            m_RigidBody.SetAmalgamID(asteroid->GetAmalgamID());
        }
    }
    if (asteroid) {
        Nestle(*asteroid);
    } else {
        SetStance(STANCE_AGGRESSIVE);
        // Only a queen without a live target is told to stop; with one, the waypoint is left to
        // the Carrier update below.
        if (!IsLiveActor(GetOrderTarget().GetActor())) {
            CombatWaypoint stop = m_Waypoint;
            stop.Position = m_RigidBody.m_ActiveConfig.m_Centroid;
            stop.Velocity = Vec3();
            SetWaypoint(stop);
            m_nav.SetOrder(stop, 0);
        }
    }
    // 3.
    Carrier::Update();
    // 4.
    GameCombatSim* battle = GetBattle();
    if (!battle || battle->GetTime() < m_NextLaunch)
        return;
    // The timer moves on before the launch point is checked, so a failed attempt also waits a full
    // period: with nothing in range at 10, the next try comes at 12.
    m_NextLaunch = battle->GetTime() + kLaunchPeriod;
    Vec3 point;
    if (!GetLaunchPoint(point))
        return;
    // Group 0 holds the swarmers and group 1 the drones, matching the groups SwarmQueenEncounter
    // gives to the runways and craft.
    LaunchFightersNearest(0, kSwarmersPerLaunch, point);
    LaunchFightersNearest(1, kDronesPerLaunch, point);
}

void SwarmQueen::OnSectionDestroyed(int32_t section)
{
    Carrier::OnSectionDestroyed(section);
    // This silences the weapons only; the launch code in Update does not look at it.
    if (ShipWeapons* weapons = GetWeapons())
        weapons->SetHoldFireAll(true);
}
