/*
 * Moves a pyramid round the planet and runs its dust beam. Update advances the orbit angle, turns
 * it into a waypoint with OrbitPoint and gives that to the navigator; UpdateDustBeam then compares
 * the ship with the same orbit point through IsOnStation. On station the beam starts, is aimed at
 * the planet and does damage by elapsed time; off station it stops. The angle and tilt define the
 * whole path, so they can be set from outside at any time. The effect and sound handles are owned
 * by the beam's start and stop and have to be released before the ship goes.
 */
#include "game/encounters/combat/VNPyramid.h"

#include "engine/core/MathOps.h"
#include "engine/fx/ParticleSystem.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <cmath>
#include <vector>

namespace {

const EntityFactoryOf<VNPyramid> s_VNPyramidFactory;

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegrees = 0.01745329252f;
// The effect's parameter that takes the beam's length.
constexpr int kBeamLengthParam = 7;
// Below this distance the direction would come from dividing by almost zero, so AimDuster leaves
// the frame as it is.
constexpr float kMinAimDistance = 0.0001f;

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Row 3 of a frame matrix is its position, which is how AimDuster uses this.
Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

ClassDesc VNPyramid::s_ClassDesc("VNPyramid", "Ship", &s_VNPyramidFactory);

VNPyramid::VNPyramid()
{
    // Its orbit is its only order: no ship group or stance picks for it.
    SetShipFlag(SHIPFLAG_AI_DISABLED, true);
    SetNoTrafficAgent(true);
    m_nav.SetSteering(&m_Navigator);
}

VNPyramid::~VNPyramid()
{
    // The effect and sound were started with the addresses of members of this object, so they are
    // stopped while those members still exist.
    StopDusting();
    m_nav.UnregisterAgents();
    // The base's m_nav outlives the traffic record and the navigator, so its pointers to them are
    // cleared before they are destroyed.
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
}

void VNPyramid::RefreshTraffic()
{
    if (!m_pTraffic)
        return;
    const Sphere& sphere = GetWorldPickingSphere();
    m_pTraffic->SetSphere(sphere.center, sphere.radius * kTrafficScale);
    m_pTraffic->m_Velocity = GetVelocity();
}

void VNPyramid::OnSpawn()
{
    Ship::OnSpawn();
    GameCombatSim* battle = GetBattle();
    // Agents that are already registered are kept; a second record would free the one m_nav refers
    // to.
    if (!battle || m_nav.GetTrafficManager())
        return;
    m_pTraffic = std::make_unique<TrafficAgent>(this);
    m_pTraffic->m_Priority = SHIP_TRAFFIC_PRI_DE;
    m_pTraffic->m_Kind = m_ShipClass;
    RefreshTraffic();
    m_nav.SetAgents(m_pTraffic.get(), 1, &battle->GetTraffic());
    m_nav.EnableTraffic();
}

// A planet of radius 300 gives 300 + 500 + 200 = 1000 about its centre.
void VNPyramid::GetOrbitSphere(Vec3& centre, float& radius) const
{
    const GameCombatSim* battle = GetBattle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet) {
        centre = Vec3();
        radius = kOpenOrbitRadius;
        return;
    }
    const Sphere& bounds = planet->GetBoundingSphere();
    centre = bounds.center;
    // The planet's sensor radius is its bounding radius + 500.
    radius = bounds.radius + 500.0f + kOrbitGap;
}

// Before the tilt, angle 0 lies at +Y heading +X, and a quarter turn lies at +X heading -Y. The
// heading t is the derivative of the outward direction d, so the two stay perpendicular. The tilt
// should be a pure rotation: any scale in it would change the orbit's radius and speed.
CombatWaypoint VNPyramid::OrbitPoint(float angle) const
{
    Vec3 centre;
    float radius = 0.0f;
    GetOrbitSphere(centre, radius);
    Vec3 d;
    Vec3 t;
    Mat4TransformNormal(d, m_Tilt, Vec3(std::sin(angle), std::cos(angle), 0.0f));
    Mat4TransformNormal(t, m_Tilt, Vec3(std::cos(angle), -std::sin(angle), 0.0f));
    CombatWaypoint point;
    point.Position = Vec3(centre.x + radius * d.x, centre.y + radius * d.y, centre.z + radius * d.z);
    Mat3 axes;
    Mat3FromDirUp(axes, t, d);
    QuatFromMat3(point.Orientation, axes);
    // A top speed of 100 gives an orbit speed of 20, the same figure Update uses to advance the
    // angle, so the point moves as fast as its velocity says.
    const float speed = kOrbitSpeedShare * m_forceLimits.m_MaxSpeed;
    point.Velocity = Vec3(t.x * speed, t.y * speed, t.z * speed);
    point.RotVelocity = Vec3();
    return point;
}

bool VNPyramid::IsOnStation() const
{
    // Without a planet the pyramid still circles the origin but is not on station, which keeps the
    // beam off.
    const GameCombatSim* battle = GetBattle();
    if (!battle || !battle->GetCombatPlanet())
        return false;
    const CombatWaypoint point = OrbitPoint(m_OrbitAngle);
    const RigidBody& body = GetRigidBody();
    if (Length(Sub(body.m_ActiveConfig.m_Centroid, point.Position)) > kStationReach)
        return false;
    Mat3 own;
    Mat3FromQuat(own, body.m_ActiveConfig.m_Orientation);
    Mat3 wanted;
    Mat3FromQuat(wanted, point.Orientation);
    // Dot product of row 1 of both orientations, the cosine of the angle between them. A larger
    // cosine means a smaller angle, so 5 degrees becomes at least about 0.996. A roll about that
    // axis is not tested.
    const float cosine = own(1, 0) * wanted(1, 0) + own(1, 1) * wanted(1, 1) + own(1, 2) * wanted(1, 2);
    return cosine >= std::cos(kStationAngleDegrees * kDegrees);
}

void VNPyramid::Update()
{
    Ship::Update();
    RefreshTraffic();
    GameCombatSim* battle = GetBattle();
    const float dt = battle ? battle->GetLastStep() : 0.0f;
    Vec3 centre;
    float radius = 0.0f;
    GetOrbitSphere(centre, radius);
    // Angle is arc length over radius: at speed 20 and radius 1000, a step of 0.1 seconds adds
    // 0.002 radians. Outside a battle the step is 0 and the angle stands still.
    if (radius > 0.0f)
        m_OrbitAngle += kOrbitSpeedShare * m_forceLimits.m_MaxSpeed / radius * dt;
    // fmod keeps the sign, so a negative angle from SetOrbitAngle needs a turn added: -1 becomes
    // about 5.28.
    m_OrbitAngle = std::fmod(m_OrbitAngle, kTwoPi);
    if (m_OrbitAngle < 0.0f)
        m_OrbitAngle += kTwoPi;
    const CombatWaypoint point = OrbitPoint(m_OrbitAngle);
    m_Waypoint = point;
    m_nav.SetOrder(point, 0);
    // Comes last so that the station test uses the angle just advanced.
    UpdateDustBeam(dt);
}

// Runs on each update off station, so it has to bear being repeated. m_NextStart is left alone, so
// stopping does not shorten the wait.
void VNPyramid::StopDusting()
{
    if (m_pDustEffect)
        ParticleSystemHandle::Stop(&m_pDustEffect);
    StopWorldSound(&m_pDustSound);
    m_bDusting = false;
}

void VNPyramid::AimDuster(const Vec3& surfacePoint)
{
    std::vector<Frame*> dusters;
    FindSectionNodes(0, kDusterFrame, dusters);
    // Without the frame there is nothing to turn, and the effect's length is not set either.
    if (dusters.empty())
        return;
    Frame* duster = dusters.front();
    const Vec3 from = Row(duster->GetToRootMatrix(), 3);
    const Vec3 toward = Sub(surfacePoint, from);
    const float distance = Length(toward);
    if (distance > kMinAimDistance) {
        const Vec3 dir(toward.x / distance, toward.y / distance, toward.z / distance);
        Vec3 localDir = dir;
        Vec3 localUp(0.0f, 0.0f, 1.0f);
        // The frame's own matrix is relative to its parent, so the direction and the up vector are
        // first brought into the parent's space. Without a parent they are used as they are.
        if (const Frame* parent = duster->GetParent()) {
            Mat4InvTransformNormal(localDir, parent->GetToRootMatrix(), dir);
            Mat4InvTransformNormal(localUp, parent->GetToRootMatrix(), Vec3(0.0f, 0.0f, 1.0f));
        }
        Mat4& local = duster->GetToParentMatrix();
        // The old position is passed back in, so the duster turns in place.
        Mat4FromDirUpPos(local, localDir, localUp, Row(local, 3));
        // The matrix was changed through a reference, so the matrices derived from it have to be
        // rebuilt.
        duster->UpdateWorld();
    }
    if (m_pDustEffect)
        m_pDustEffect->GetSystem()->SetParam(kBeamLengthParam, distance);
}

void VNPyramid::UpdateDustBeam(float dt)
{
    GameCombatSim* battle = GetBattle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet || !IsOnStation()) {
        StopDusting();
        return;
    }
    const float now = battle->GetTime();
    if (now >= m_NextStart) {
        if (!m_bDusting) {
            std::vector<Frame*> dusters;
            FindSectionNodes(0, kDusterFrame, dusters);
            // Without a duster frame the effect and sound hang on the ship's own frame.
            Frame* at = dusters.empty() ? &GetShipFrame() : dusters.front();
            if (CombatSim* world = GetWorld())
                SpawnWorldEffect(*world, kDustEffect, nullptr, at, &m_pDustEffect);
            PlayWorldSound(kDustSound, 100.0f, 1000000000.0f, 1, nullptr, at, true, &m_pDustSound);
            m_bDusting = true;
        }
        // Also moved on while the beam runs, about every 5 seconds. A beam started at 0 and
        // stopped at 12 last moved it at 10, so it can start again at 15.
        m_NextStart = now + kRestartDelay;
    }
    if (!m_bDusting)
        return;
    const Sphere& bounds = planet->GetBoundingSphere();
    Vec3 out;
    // At the planet's exact centre there is no outward direction, so +Y stands in.
    if (Vec3Normalize(out, Sub(GetRigidBody().m_ActiveConfig.m_Centroid, bounds.center)) <= 0.0f)
        out = Vec3(0.0f, 1.0f, 0.0f);
    // The beam ends 10 below the surface: at 290 for a radius of 300.
    const float reach = bounds.radius - kSurfaceInset;
    if (m_pDustEffect)
        AimDuster(Vec3(bounds.center.x + reach * out.x, bounds.center.y + reach * out.y,
                       bounds.center.z + reach * out.z));
    // Scaled by the step, so the loss per second does not depend on the frame rate: a step of 0.05
    // seconds takes a twentieth of the rate.
    planet->DamagePlanet(GetPlayerIndex(), 0, dt * g_BerserkerSterilizerBeamDamagePopRate, 0.0f, 0.0f, 0);
}
