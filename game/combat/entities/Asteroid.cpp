/*
 * Gives asteroids their model, mass, place in the traffic and sensing systems, and their break-up
 * into fragments. A kind, passed to SetKind or drawn at random by ReadScriptBlock, supplies model,
 * health, size class and fragment data. The rigid body holds the true placement: RefreshModelFrame
 * copies it to the model's root frame, and the bounding sphere, traffic agent and shadow caster
 * follow from that. Kind and placement come before Spawn, because OnSpawn reads radius and size
 * class to decide which systems to join. Momentum comes after the kind, because it scales with the
 * mass.
 */
#include "game/combat/entities/Asteroid.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/render/Model.h"
#include "game/combat/entities/ActorConstants.h"
#include "game/combat/entities/RockBody.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"

#include <strings.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace {

const EntityFactoryOf<Asteroid> s_AsteroidFactory;

constexpr float kAsteroidDegreesToRadians = 0.017453292f;
constexpr float kAsteroidSphereVolume = 4.1887903f; // 4/3 pi
constexpr float kAsteroidSolidSphereInertia = 0.4f;
constexpr float kAsteroidSoundMargin = 30.0f;
constexpr float kAsteroidFragmentSpeed = 40.0f;
constexpr float kAsteroidFragmentSpin = 0.13962634f; // 8 degrees per second
constexpr int kAsteroidMaxQueried = 1024;
// Target class bits: asteroids are bit 1 alone.
constexpr uint8_t kAsteroidTargetClass = 0x2;

Vec3 AsteroidScaled(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

Vec3 AsteroidSum(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// By name along the class chain, as the scenario files name the class.
bool AsteroidIsRock(const EntityBase& entity)
{
    // Going up the superclasses lets a class derived from Asteroid pass too.
    for (const ClassDesc* desc = &entity.GetClassDesc(); desc; desc = desc->Super()) {
        if (strcasecmp(desc->Name(), "Asteroid") == 0)
            return true;
    }
    return false;
}

} // namespace

ClassDesc Asteroid::s_ClassDesc("Asteroid", "Actor", &s_AsteroidFactory);

const ClassDesc& Asteroid::GetClassDesc() const
{
    return s_ClassDesc;
}

Asteroid::Asteroid()
{
    SetTargetable(true);
    m_TargetClassBits = kAsteroidTargetClass;
    m_PlayerIndex = -1;
    SetTerrain(true);
    // An empty model gives the rock a root frame from the start, so the pose can be refreshed
    // before a model is loaded.
    m_pModel = std::make_unique<Model>();
    m_pRootFrame = &m_pModel->GetRoot();
}

Asteroid::~Asteroid()
{
    // The objects are released while their model still exists, and the frame pointer is cleared
    // before the model that owns the frame is freed.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel.reset();
}

// A null or empty name leaves an empty model, which still has a root frame.
void Asteroid::LoadModel(const char* name, float drawDistance)
{
    m_ModelObjects.Release();
    m_pModel = std::make_unique<Model>();
    if (name && *name)
        m_pModel->Load(name, true);
    m_pModel->GetRoot().SetParent(nullptr);
    // The old root died with the old model, so this pointer must be renewed before the frame is
    // next refreshed.
    m_pRootFrame = &m_pModel->GetRoot();
    m_ModelObjects.Attach(this, *m_pModel, drawDistance);
}

// Treats the rock as a solid sphere of density 1 with the picking radius. Radius 10 gives a mass
// of about 4189 and 0.4 * 100 * 4189, about 167552, for each axis. A new model therefore changes
// the mass, and a momentum set earlier would then mean another velocity.
void Asteroid::BuildBody()
{
    RefreshModelFrame();
    UpdatePickingSphere();
    const float r = m_PickingRadius;
    const float mass = kAsteroidSphereVolume * r * r * r;
    const float k = kAsteroidSolidSphereInertia * r * r * mass;
    m_RigidBody.SetMass(mass);
    m_RigidBody.SetRotMass(Vec3(k, k, k));
}

// A null kind returns false and leaves the rock unchanged. The kind is kept by pointer, so it must
// outlive its uses here.
bool Asteroid::SetKind(const AsteroidKind* kind)
{
    if (!kind) {
        LogWarning("Asteroid::SetKind: no kind given.\n");
        return false;
    }
    m_pKind = kind;
    SetTargetable(true);
    LoadModel(kind->m_Model.c_str(), kind->m_ModelDistance);
    SetHealth(kind->m_Health);
    BuildBody();
    return true;
}

float Asteroid::GetSensorShadowDistance() const
{
    if (!m_pKind)
        return 0.0f;
    if (m_pKind->m_SizeClass == 1)
        return SMALL_ASTEROID_SENSOR_SHADOW_DIST;
    if (m_pKind->m_SizeClass == 2)
        return LARGE_ASTEROID_SENSOR_SHADOW_DIST;
    return 0.0f;
}

void Asteroid::Place(const Vec3& position, const Quat& orientation)
{
    m_RigidBody.m_ActiveConfig.m_Centroid = position;
    m_RigidBody.m_ActiveConfig.m_Orientation = orientation;
    RefreshModelFrame();
}

Vec3 Asteroid::AngularMomentumFor(const Vec3& angularVelocity) const
{
    return RockAngularMomentum(m_RigidBody, angularVelocity);
}

Sphere Asteroid::GetBoundingSphere() const
{
    return RockPickingSphere(m_pRootFrame, m_PickingCentre, m_PickingRadius);
}

// Copies one way, from body to model, so a pose written straight into the root frame is lost at
// the next refresh.
void Asteroid::RefreshModelFrame()
{
    if (!m_pRootFrame)
        return;
    m_pRootFrame->GetToParentMatrix() = RockBodyTransform(m_RigidBody);
    m_pRootFrame->UpdateWorld();
    m_Position = m_RigidBody.m_ActiveConfig.m_Centroid;
}

void Asteroid::RefreshInWorld()
{
    CombatSim* world = GetWorld();
    UpdatePickingSphere();
    if (!world)
        return;
    for (SceneObject* object = FirstObject(); object; object = NextObject(object))
        world->GetPartition().Insert(object);
}

void Asteroid::Update()
{
    SetFade(m_FadeAlpha);
    RefreshModelFrame();
    const Sphere sphere = GetBoundingSphere();
    if (m_pTrafficAgent) {
        m_pTrafficAgent->SetSphere(sphere.center, sphere.radius);
        // Momentum times inverse mass is velocity: 2000 at an inverse mass of 0.001 gives 2.
        m_pTrafficAgent->m_Velocity =
            AsteroidScaled(m_RigidBody.m_ActiveConfig.m_Momentum, m_RigidBody.m_InvMass);
    }
    // Filled whether or not the caster is registered, so OnSpawn can register it with current
    // values after calling Update.
    m_ShadowCaster.m_Position = sphere.center;
    m_ShadowCaster.m_Radius = sphere.radius;
    m_ShadowCaster.m_ShadowDistance = GetSensorShadowDistance();
}

void Asteroid::OnSpawn()
{
    Update();
    RefreshInWorld();
    Actor::OnSpawn();
    m_pTrafficAgent.reset();
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    if (m_PickingRadius >= kTrafficRadius) {
        m_pTrafficAgent = std::make_unique<TrafficAgent>(this);
        // With no acceleration of its own the agent cannot steer the rock aside.
        m_pTrafficAgent->m_Priority = SHIP_TRAFFIC_PRI_DN - 1;
        m_pTrafficAgent->m_MaxAcceleration = 0.0f;
        m_pTrafficAgent->m_Kind = kTrafficKind;
        const Sphere sphere = GetBoundingSphere();
        m_pTrafficAgent->SetSphere(sphere.center, sphere.radius);
        // The manager gets a plain pointer while the rock keeps ownership, so the agent must leave
        // the manager before it is freed.
        battle->GetTraffic().Add(m_pTrafficAgent.get());
    }
    if (m_pKind && m_pKind->m_SizeClass > 1 && !m_bQuietRemoval) {
        battle->GetSensing().AddShadowCaster(&m_ShadowCaster);
        m_bShadowCasting = true;
    }
}

void Asteroid::OnUnspawn()
{
    // The agent's destructor takes it out of its manager.
    m_pTrafficAgent.reset();
    GameCombatSim* battle = GetBattle();
    if (battle) {
        // Called for rocks that were not registered as well, so the sensing system has to accept
        // an unknown caster.
        battle->GetSensing().RemoveShadowCaster(&m_ShadowCaster);
        // At the battle's end the kinds are gone before the rocks.
        if (!battle->IsShuttingDown() && !m_bQuietRemoval && m_pKind && m_pKind->m_SizeClass > 1) {
            const float radius = m_pKind->m_SizeClass == 2 ? LARGE_ASTEROID_SENSOR_SHADOW_DIST : 0.0f;
            auto record = std::make_unique<LingeringShadow>();
            const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
            // The shadow left behind lies in the plane z = 0 whatever the rock's height.
            record->m_Shadow.center = Vec3(at.x, at.y, 0.0f);
            record->m_Shadow.radius = radius;
            record->m_StartRadius = radius;
            record->m_StartTime = battle->GetTime();
            battle->GetSensing().AddLingeringShadow(std::move(record));
        }
    }
    m_bShadowCasting = false;
    Actor::OnUnspawn();
}

void Asteroid::OnCollision(const CollisionInfo& info)
{
    CollisionResponse(*this, info.m_pOther, info.m_Speed, info.m_Point, info.m_Normal,
                      ACTOR_ASTEROID_COLLIDE_SOUND.c_str(), kCollideEffect, kCollideSoundDistance);
}

void Asteroid::OnDeath()
{
    CombatSim* world = GetWorld();
    if (!world)
        return;
    // 1.
    const Mat4 placed = RockBodyTransform(m_RigidBody);
    if (m_pKind && !m_pKind->m_ExplosionEffect.empty())
        SpawnWorldEffect(*world, m_pKind->m_ExplosionEffect.c_str(), &placed, nullptr, nullptr);
    const Sphere parentSphere = GetBoundingSphere();
    // A radius of 50 gives sound distances of 80 and 800.
    const float minDistance = parentSphere.radius + kAsteroidSoundMargin;
    if (m_pKind && !m_pKind->m_ExplosionSound.empty())
        PlayWorldSound(m_pKind->m_ExplosionSound.c_str(), minDistance, minDistance * 10.0f, 3, &placed,
                       nullptr, false, nullptr);
    // The rest of the function still reads this rock, so Destroy must not free it at once.
    Destroy();
    if (!m_pKind)
        return;
    // 2.
    uint32_t& seed = world->GetSeedState();
    // Both ends count: 2 to 5 fragments give a span of 4. A maximum below the minimum falls back
    // to a span of 1, which yields the minimum.
    const int32_t span = m_pKind->m_MaxFragments - m_pKind->m_MinFragments + 1;
    const int32_t n = m_pKind->m_MinFragments + SeedIndex(RandomStep(seed), span > 0 ? span : 1);
    if (n < 1)
        return;
    // 3.
    auto* battle = GameCombatSim::Of(world);
    const AsteroidEdictDB* table = battle ? battle->GetAsteroidDefinitions() : nullptr;
    const AsteroidKind* fragmentKind = table ? table->FindById(m_pKind->m_FragmentKind) : nullptr;
    if (!fragmentKind)
        return;
    const Vec3 parentVelocity = GetVelocity();
    const Vec3 parentSpin = GetAngularVelocity();
    const uint32_t amalgam = GetAmalgamID();
    for (int32_t i = 0; i < n; ++i) {
        // Each draw advances the battle's shared seed, so adding, dropping or reordering one
        // changes the later random results.
        Quat turn;
        RandomUnitQuaternion(turn, seed);
        // The same direction sets the fragment's offset and its velocity, so it flies outward from
        // the parent's centre.
        const Vec3 d = RockForwardOf(turn);
        const Vec3 position =
            AsteroidSum(parentSphere.center, AsteroidScaled(d, RandomFloat(seed) * parentSphere.radius));
        // Created unspawned, because OnSpawn needs the radius and size class that SetKind
        // provides.
        auto* fragment =
            dynamic_cast<Asteroid*>(world->CreateEntity(&Asteroid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!fragment)
            return;
        fragment->SetKind(fragmentKind);
        Quat orientation;
        RandomUnitQuaternion(orientation, seed);
        fragment->Place(position, orientation);
        fragment->Spawn();
        // A draw of 0.5 gives 0.625 of the full speed, 25, on top of the parent's velocity.
        const float speed = (RandomFloat(seed) * 0.75f + 0.25f) * kAsteroidFragmentSpeed;
        RigidBody& body = fragment->GetRigidBody();
        body.m_ActiveConfig.m_Momentum =
            AsteroidScaled(AsteroidSum(AsteroidScaled(d, speed), parentVelocity), body.m_Mass);
        // The same draw of 0.5 gives 5 degrees per second about the flight direction, added to the
        // parent's spin.
        const float spin = (RandomFloat(seed) * 0.75f + 0.25f) * kAsteroidFragmentSpin;
        body.m_ActiveConfig.m_RotMomentum =
            fragment->AngularMomentumFor(AsteroidSum(parentSpin, AsteroidScaled(d, spin)));
        body.SetAmalgamID(amalgam);
    }
}

// Position, velocity and spin are only collected while reading and applied at the end, since the
// mass that momentum needs is not settled until the kind is chosen.
bool Asteroid::ReadScriptBlock(ScriptReader& reader)
{
    Vec3 position, velocity;
    Quat orientation;
    Vec3 spinAxis(0.0f, 0.0f, 1.0f);
    float spinSpeed = 0.0f;
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "health") == 0)
            SetHealth(static_cast<float>(std::atof(entry.m_Value)));
        else if (strcasecmp(entry.m_Key, "model") == 0) {
            LoadModel(entry.m_Value, FLT_MAX);
            BuildBody();
        } else if (strcasecmp(entry.m_Key, "pos") == 0)
            ParseVec3(entry.m_Value, position);
        else if (strcasecmp(entry.m_Key, "vel") == 0)
            ParseVec3(entry.m_Value, velocity);
        else if (strcasecmp(entry.m_Key, "rot") == 0)
            ParseOrientation(entry.m_Value, orientation);
        else if (strcasecmp(entry.m_Key, "rotaxis") == 0)
            ParseDirection(entry.m_Value, spinAxis);
        else if (strcasecmp(entry.m_Key, "rotspeed") == 0)
            spinSpeed = static_cast<float>(std::atof(entry.m_Value));
    });
    // The kind, drawn from seed A, overrides the model and health keys.
    auto* battle = GameCombatSim::Of(GetWorld());
    const AsteroidEdictDB* table = battle ? battle->GetAsteroidDefinitions() : nullptr;
    if (table && table->GetCount() >= 1)
        SetKind(table->GetAt(SeedIndex(RandomStep(battle->GetSeedState()), table->GetCount())));
    Place(position, orientation);
    m_RigidBody.m_ActiveConfig.m_Momentum = AsteroidScaled(velocity, m_RigidBody.m_Mass);
    // The script's spin speed is in degrees: 90 becomes about 1.571 radians per second about the
    // axis.
    m_RigidBody.m_ActiveConfig.m_RotMomentum =
        AngularMomentumFor(AsteroidScaled(spinAxis, spinSpeed * kAsteroidDegreesToRadians));
    // A failed read still leaves the rock set up from the values gathered so far; only the result
    // tells.
    return status == SCRIPT_OK;
}

// The flag is set before removal because OnUnspawn reads it to skip the lingering shadow. If the
// world does not destroy the rock now, it is queued instead.
void RemoveAsteroidQuietly(CombatSim& world, Actor& rock)
{
    if (auto* asteroid = dynamic_cast<Asteroid*>(&rock))
        asteroid->SetQuietRemoval(true);
    if (!world.DestroyEntity(&rock))
        world.QueueDestroy(&rock);
}

int RemoveAsteroidsInSphere(CombatSim& world, const Vec3& centre, float radius)
{
    // The limit counts each body the query returns, not just rocks.
    PhysicalEntity* found[kAsteroidMaxQueried];
    const int count = world.RadiusQuery(centre, radius, 0, 0, found, kAsteroidMaxQueried);
    // Rocks are gathered before the first is removed, so no query result is examined after an
    // entity has been destroyed.
    std::vector<Actor*> rocks;
    for (int i = 0; i < count; ++i) {
        auto* actor = dynamic_cast<Actor*>(found[i]);
        if (actor && AsteroidIsRock(*actor))
            rocks.push_back(actor);
    }
    for (Actor* rock : rocks)
        RemoveAsteroidQuietly(world, *rock);
    return static_cast<int>(rocks.size());
}
