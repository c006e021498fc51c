/*
 * Flies a heavy body at the battle's planet and turns its arrival into damage. Init binds the
 * edict, payload and model, OnSpawn sets up mass and rotation, and Update copies the rigid body's
 * pose to the model before testing for impact. The mass ends either in HitPlanet, which hurts the
 * planet, or in OnDeath, which plays the expire effect and sound; both finish with Destroy. The
 * rigid body holds the true position, and the root frame merely follows it.
 */
#include "game/combat/munitions/SiegeMass.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

namespace {

const EntityFactoryOf<SiegeMass> s_SiegeMassFactory;
// A hard enough contact damages the mass; the collision sound's reach.
constexpr float kSiegeCollisionSoundDistance = 30.0f;
// General target and ship-class target; never a point-defence target.
constexpr uint8_t kSiegeTargetClasses = 0x1 | 0x4;

} // namespace

ClassDesc SiegeMass::s_ClassDesc("SiegeMass", "Actor", &s_SiegeMassFactory);

SiegeMass::SiegeMass() = default;

SiegeMass::~SiegeMass()
{
    // The attached objects were made from the model and m_pRootFrame points into it, so both are
    // let go before the model is freed.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel.reset();
}

void SiegeMass::Init(const std::shared_ptr<PayloadEdict>& edict)
{
    m_Edict.Assign(edict);
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    // The kind is checked before the cast, so a payload of another kind counts as none. The mass
    // then still flies, with fallback values, but deals no damage and plays no effects.
    m_pPayload =
        payload && payload->GetKind() == PAYLOAD_SIEGE ? static_cast<const SiegePayload*>(payload) : nullptr;
    SetTargetable(true);
    m_TargetClassBits = kSiegeTargetClasses;
    if (edict)
        SetPlayer(edict->GetPlayerIndex());
    m_pModel = std::make_unique<Model>();
    // A failed load is only logged; the Model object stays, so its root frame can still be used
    // below.
    if (m_pPayload && !m_pPayload->m_Model.empty() && !m_pModel->Load(m_pPayload->m_Model.c_str(), true))
        LogPrint(2, "SiegeMass::Init: [%s] model did not load.\n", m_pPayload->m_Model.c_str());
    m_pModel->GetRoot().SetParent(nullptr);
    m_pRootFrame = &m_pModel->GetRoot();
    if (m_pPayload)
        SetHealth(m_pPayload->m_Health);
}

Mat4 SiegeMass::BodyTransform() const
{
    Mat4 m;
    Mat4FromQuat(m, m_RigidBody.m_ActiveConfig.m_Orientation);
    const Vec3& p = m_RigidBody.m_ActiveConfig.m_Centroid;
    // Matrices here act on row vectors, so the translation goes in the fourth row.
    m(3, 0) = p.x;
    m(3, 1) = p.y;
    m(3, 2) = p.z;
    return m;
}

void SiegeMass::OnSpawn()
{
    Actor::OnSpawn();
    if (m_pRootFrame) {
        // Places the model at the body's pose before its objects are attached, so they don't start
        // from the pose it was loaded with.
        m_pRootFrame->GetToParentMatrix() = BodyTransform();
        m_pRootFrame->UpdateWorld();
    }
    if (m_pModel)
        m_ModelObjects.Attach(this, *m_pModel, m_pPayload ? m_pPayload->m_VisibleDistance : 1000.0f);
    // Must come before the rotational mass below, which reads m_PickingRadius.
    UpdatePickingSphere();
    const float mass = m_pPayload ? m_pPayload->m_Mass : 100.0f;
    const float r = m_PickingRadius;
    m_RigidBody.SetMass(mass);
    // Moment of inertia of a solid sphere, 2/5 x mass x radius squared, equal on all axes. With
    // mass 100 and radius 5 it is 0.4 x 100 x 25 = 1000.
    m_RigidBody.SetRotMass(Vec3(0.4f * mass * r * r, 0.4f * mass * r * r, 0.4f * mass * r * r));
}

void SiegeMass::Update()
{
    // 1.
    SetFade(m_FadeAlpha);
    // 2.
    if (m_pRootFrame) {
        m_pRootFrame->GetToParentMatrix() = BodyTransform();
        m_pRootFrame->UpdateWorld();
    }
    // 3. The centre within the planet's radius, not the surface's touch.
    GameCombatSim* battle = GetBattle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // A mass that was killed no longer strikes the planet, and m_bHitPlanet keeps one mass from
    // striking twice.
    if (!planet || m_bHitPlanet || IsKilled())
        return;
    const Sphere& sphere = planet->GetBoundingSphere();
    Vec3 d;
    Vec3Subtract(d, m_RigidBody.m_ActiveConfig.m_Centroid, sphere.center);
    // With a planet of radius 100, a centre 100 away already counts as a hit and one 101 away does
    // not, whatever the size of the mass.
    if (Vec3Length(d) <= sphere.radius)
        HitPlanet(*planet);
}

void SiegeMass::HitPlanet(Planet& planet)
{
    // Set before anything else, so a later Update can't apply the damage again.
    m_bHitPlanet = true;
    PayloadEdict* edict = m_Edict.Get();
    if (m_pPayload && edict) {
        // 1. No modifier flags.
        planet.DamagePlanet(edict->GetPlayerIndex(), edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0,
                            m_pPayload->m_DamagePopulation, m_pPayload->m_DamageInfrastructure,
                            m_pPayload->m_DamageTerraforming, 0);
        // 2.
        const Mat4 at = BodyTransform();
        PlayWorldSound(m_pPayload->m_PlanetImpactSound.c_str(), m_pPayload->m_PlanetImpactSoundMinRange,
                       m_pPayload->m_PlanetImpactSoundMaxRange, 3, &at, nullptr, false, nullptr);
        // 3. On the sphere facing the mass, turning with the planet.
        const Sphere& sphere = planet.GetBoundingSphere();
        Vec3 outward;
        Vec3Subtract(outward, m_RigidBody.m_ActiveConfig.m_Centroid, sphere.center);
        // A mass exactly at the planet's centre has no direction to normalize, so +Z stands in.
        // Otherwise, for a planet at the origin with radius 100 and a mass at (0, 80, 0), outward
        // is (0, 1, 0) and the effect sits at (0, 100, 0).
        if (!(Vec3Normalize(outward, outward) > 0.0f))
            outward = Vec3(0.0f, 0.0f, 1.0f);
        const Vec3 surface(sphere.center.x + outward.x * sphere.radius,
                           sphere.center.y + outward.y * sphere.radius,
                           sphere.center.z + outward.z * sphere.radius);
        Frame* planetFrame = planet.GetRootFrame();
        Mat4 world;
        Mat4FromDirUpPos(world, outward, Vec3(0.0f, 0.0f, 1.0f), surface);
        Mat4 local = world;
        if (planetFrame) {
            Mat4 inverse;
            Mat4InverseOrthonormal(inverse, planetFrame->GetToRootMatrix());
            // World placement times the inverse of the planet's frame gives the placement relative
            // to that frame. Parented to it, the effect starts at the same world point; with no
            // frame, the world matrix is used unchanged.
            MatrixMultiplyAffine(local, world, inverse);
        }
        if (GameCombatSim* battle = GetBattle())
            SpawnWorldEffect(*battle, m_pPayload->m_PlanetImpactEffect.c_str(), &local, planetFrame, nullptr);
    }
    // 4.
    Destroy();
}

// Hands the contact to the shared collision response with this payload's sound and effect; without
// a payload, contacts are ignored.
void SiegeMass::OnCollision(const CollisionInfo& info)
{
    if (!m_pPayload)
        return;
    CollisionResponse(*this, info.m_pOther, info.m_Speed, info.m_Point, info.m_Normal,
                      m_pPayload->m_CollisionSound.c_str(), m_pPayload->m_CollisionEffect.c_str(),
                      kSiegeCollisionSoundDistance);
}

void SiegeMass::OnDeath()
{
    if (m_pPayload) {
        // Uses the root frame's placement as last written by OnSpawn or Update, and the body's
        // pose only when there is no frame.
        const Mat4 at = m_pRootFrame ? m_pRootFrame->GetToRootMatrix() : BodyTransform();
        if (GameCombatSim* battle = GetBattle())
            SpawnWorldEffect(*battle, m_pPayload->m_ExpireEffect.c_str(), &at, nullptr, nullptr);
        PlayWorldSound(m_pPayload->m_ExpireSound.c_str(), m_pPayload->m_ExpireSoundMinRange,
                       m_pPayload->m_ExpireSoundMaxRange, 3, &at, nullptr, false, nullptr);
    }
    Destroy();
}
