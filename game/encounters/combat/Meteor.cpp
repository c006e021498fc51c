/*
 * Gives a shower rock its model, physics body, traffic presence and death. Init must come first,
 * since it supplies the kind and model from which BuildBody derives mass and inertia; Place then
 * positions the body, and Spawn builds the body again and may register a traffic agent. From then
 * on the rigid body is the authority, and Update copies its state to the model frame and the
 * agent. A rock that is shot down shatters into new Meteors that go through the same steps and are
 * added to the encounter's threats.
 */
#include "game/encounters/combat/Meteor.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/RockBody.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <cfloat>

namespace {

const EntityFactoryOf<Meteor> s_MeteorFactory;

constexpr float kMeteorFragmentSpeed = 40.0f;
constexpr float kMeteorFragmentSpin = 0.13962634f; // 8 degrees
// General, point-defence and ship-class targets.
constexpr uint8_t kMeteorTargetClasses = 0x7;

Vec3 MeteorScaled(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

Vec3 MeteorSum(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

MeteorEncounter* ShowerOf(CombatSim* world)
{
    GameCombatSim* battle = GameCombatSim::Of(world);
    return battle ? dynamic_cast<MeteorEncounter*>(battle->GetEncounter(ENCOUNTER_METEOR)) : nullptr;
}

} // namespace

ClassDesc Meteor::s_ClassDesc("Meteor", "Actor", &s_MeteorFactory);

// An empty model is made at once so that the root frame pointer is valid even before Init loads
// the real one.
Meteor::Meteor()
{
    m_TargetClassBits = kMeteorTargetClasses;
    m_pModel = std::make_unique<Model>();
    m_pRootFrame = &m_pModel->GetRoot();
}

Meteor::~Meteor()
{
    // The world has let go of the rock by now; the battle has not.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    auto* shower = battle ? dynamic_cast<MeteorEncounter*>(battle->GetEncounter(ENCOUNTER_METEOR)) : nullptr;
    if (shower) {
        // RemoveThreat is true only for a rock still counted, so one already dropped as passing
        // the planet leaves no log line.
        if (shower->RemoveThreat(this))
            LogPrint(4, "1 blasteroid destroyed (%i threats remain).\n", shower->GetThreatCount());
    }
    // The model objects are released and the frame pointer cleared before the model they refer to
    // is freed.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel.reset();
}

bool Meteor::Init(int32_t ownerIndex, const AsteroidKind* kind)
{
    if (!kind) {
        LogWarning("Meteor::Init: no kind given.\n");
        return false;
    }
    LogPrint(3, "Meteor precached with %s.\n", kind->m_Model.c_str());
    SetTargetable(true);
    SetPlayer(ownerIndex);
    // The old model's objects must go before the assignment below destroys that model.
    m_ModelObjects.Release();
    m_pModel = std::make_unique<Model>();
    if (!kind->m_Model.empty())
        m_pModel->Load(kind->m_Model.c_str(), true);
    m_pModel->GetRoot().SetParent(nullptr);
    m_pRootFrame = &m_pModel->GetRoot();
    // A kind with no positive model distance gets FLT_MAX, in effect no distance limit.
    m_ModelObjects.Attach(this, *m_pModel, kind->m_ModelDistance > 0.0f ? kind->m_ModelDistance : FLT_MAX);
    m_pKind = kind;
    m_MaxHealth = kind->m_Health;
    SetHealth(kind->m_Health);
    BuildBody();
    return true;
}

// The order matters: the frame is refreshed first, the picking sphere is updated next, and its
// radius then gives the volume and so the mass. It runs from both Init and OnSpawn, so mass and
// inertia are set anew at spawn.
void Meteor::BuildBody()
{
    RefreshModelFrame();
    UpdatePickingSphere();
    const float r = m_PickingRadius;
    const float mass = SphereVolume(r) * g_BlasteroidsDensity;
    // A rock without volume or density still needs a body that moves.
    m_RigidBody.SetMass(mass > 0.0f ? mass : 1.0f);
    Vec3 inertia;
    SphereInertia(inertia, r, m_RigidBody.m_Mass);
    // Testing x alone is enough, as a sphere has the same inertia about every axis. A radius of
    // zero gives zero inertia and so falls back to ones.
    if (inertia.x <= 0.0f)
        inertia = Vec3(1.0f, 1.0f, 1.0f);
    m_RigidBody.SetRotMass(inertia);
}

void Meteor::Place(const Vec3& position, const Quat& orientation)
{
    m_RigidBody.m_ActiveConfig.m_Centroid = position;
    m_RigidBody.m_ActiveConfig.m_Orientation = orientation;
    RefreshModelFrame();
}

Vec3 Meteor::AngularMomentumFor(const Vec3& angularVelocity) const
{
    return RockAngularMomentum(m_RigidBody, angularVelocity);
}

Sphere Meteor::GetBoundingSphere() const
{
    return RockPickingSphere(m_pRootFrame, m_PickingCentre, m_PickingRadius);
}

// Copies one way, from body to frame and m_Position, so a position written to the frame directly
// is lost at the next refresh.
void Meteor::RefreshModelFrame()
{
    if (!m_pRootFrame)
        return;
    m_pRootFrame->GetToParentMatrix() = RockBodyTransform(m_RigidBody);
    m_pRootFrame->UpdateWorld();
    m_Position = m_RigidBody.m_ActiveConfig.m_Centroid;
}

void Meteor::Update()
{
    RefreshModelFrame();
    if (m_pTrafficAgent) {
        const Sphere sphere = GetBoundingSphere();
        m_pTrafficAgent->SetSphere(sphere.center, sphere.radius);
        // The body stores momentum, so velocity is momentum times inverse mass.
        m_pTrafficAgent->m_Velocity =
            MeteorScaled(m_RigidBody.m_ActiveConfig.m_Momentum, m_RigidBody.m_InvMass);
    }
}

void Meteor::OnSpawn()
{
    RefreshModelFrame();
    Actor::OnSpawn();
    BuildBody();
    // Any earlier agent is dropped before the size test, so a rock below the traffic radius ends
    // up with none and Update skips the traffic step.
    m_pTrafficAgent.reset();
    GameCombatSim* battle = GetBattle();
    if (!battle || m_PickingRadius < kTrafficRadius)
        return;
    m_pTrafficAgent = std::make_unique<TrafficAgent>(this);
    m_pTrafficAgent->m_Priority = SHIP_TRAFFIC_PRI_CR + 1;
    // Zero acceleration because the rock flies on its momentum and nothing here steers it.
    m_pTrafficAgent->m_MaxAcceleration = 0.0f;
    m_pTrafficAgent->m_Kind = 1;
    const Sphere sphere = GetBoundingSphere();
    m_pTrafficAgent->SetSphere(sphere.center, sphere.radius);
    battle->GetTraffic().Add(m_pTrafficAgent.get());
}

void Meteor::OnUnspawn()
{
    // The agent's destructor takes it out of its manager.
    m_pTrafficAgent.reset();
    Actor::OnUnspawn();
}

void Meteor::OnCollision(const CollisionInfo& info)
{
    CollisionResponse(*this, info.m_pOther, info.m_Speed, info.m_Point, info.m_Normal,
                      g_BlasteroidsCollideSoundName.c_str(), g_BlasteroidsCollidePsysName.c_str(),
                      kCollideValue);
}

void Meteor::PlayDeathEffect()
{
    CombatSim* world = GetWorld();
    if (!world || !m_pKind)
        return;
    const Mat4 placed = RockBodyTransform(m_RigidBody);
    if (!m_pKind->m_ExplosionEffect.empty())
        SpawnWorldEffect(*world, m_pKind->m_ExplosionEffect.c_str(), &placed, nullptr, nullptr);
    // The audible range grows with the rock: a radius of 50 gives a near distance of 80 and a far
    // one of 800.
    const float minDistance = GetBoundingSphere().radius + kSoundMargin;
    if (!m_pKind->m_ExplosionSound.empty())
        PlayWorldSound(m_pKind->m_ExplosionSound.c_str(), minDistance, minDistance * 10.0f, 3, &placed,
                       nullptr, false, nullptr);
}

void Meteor::OnDeath()
{
    PlayDeathEffect();
    // The destroy is deferred, so Shatter can still read this rock's sphere, velocity and spin
    // afterwards.
    Destroy();
    GameCombatSim* battle = GetBattle();
    if (battle && battle->GetCombatPlanet())
        battle->GetCombatPlanet()->AddResources(g_BlasteroidsDestroyedPlanetResBonus);
    Shatter();
}

void Meteor::Shatter()
{
    CombatSim* world = GetWorld();
    GameCombatSim* battle = GameCombatSim::Of(world);
    if (!battle || !m_pKind)
        return;
    uint32_t& seed = world->GetSeedState();
    // Both ends count: a minimum of 2 and a maximum of 5 give a span of 4, and an index of 0 to 3
    // then yields 2 to 5 fragments. An inverted range falls back to a span of 1. The draw is made
    // before the checks below, so the seed advances even if no fragment follows.
    const int32_t span = m_pKind->m_MaxFragments - m_pKind->m_MinFragments + 1;
    const int32_t n = m_pKind->m_MinFragments + EncounterSeedIndex(seed, span > 0 ? span : 1);
    const AsteroidEdictDB* table = battle->GetAsteroidDefinitions();
    const AsteroidKind* fragmentKind = table ? table->FindById(m_pKind->m_FragmentKind) : nullptr;
    if (n < 1 || !fragmentKind)
        return;
    const Sphere parent = GetBoundingSphere();
    const Vec3 parentVelocity = GetVelocity();
    const Vec3 parentSpin = GetAngularVelocity();
    const uint32_t amalgam = GetAmalgamID();
    MeteorEncounter* shower = ShowerOf(world);
    for (int32_t i = 0; i < n; ++i) {
        Quat turn;
        RandomUnitQuaternion(turn, seed);
        // One random direction sets the fragment's offset, its added velocity and its added spin
        // axis, so pieces fly outward from where they appear.
        const Vec3 q = RockForwardOf(turn);
        const float r = RandomFloat(seed) * parent.radius;
        auto* fragment = dynamic_cast<Meteor*>(world->CreateEntity(&s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        // A failed creation ends the break-up; fragments already made stay.
        if (!fragment)
            return;
        fragment->Init(GetPlayerIndex(), fragmentKind);
        fragment->SetHealth(fragment->GetMaxHealth());
        Quat orientation;
        RandomUnitQuaternion(orientation, seed);
        fragment->Place(MeteorSum(parent.center, MeteorScaled(q, r)), orientation);
        // Spawning comes before the momentum is written, because OnSpawn rebuilds the body and the
        // lines below need its final mass and inertia.
        fragment->Spawn();
        RigidBody& body = fragment->GetRigidBody();
        // The factor runs from 0.25 to 1, so a fragment gains 10 to 40 units of speed on top of
        // its parent's velocity. The spin below scales likewise, from 2 to 8 degrees.
        const float a = (RandomFloat(seed) * 0.75f + 0.25f) * kMeteorFragmentSpeed;
        body.m_ActiveConfig.m_Momentum =
            MeteorScaled(MeteorSum(parentVelocity, MeteorScaled(q, a)), body.m_Mass);
        const float b = (RandomFloat(seed) * 0.75f + 0.25f) * kMeteorFragmentSpin;
        body.m_ActiveConfig.m_RotMomentum =
            fragment->AngularMomentumFor(MeteorSum(parentSpin, MeteorScaled(q, b)));
        body.SetAmalgamID(amalgam);
        if (shower)
            shower->AddThreat(fragment);
    }
}
