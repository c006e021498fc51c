/*
 * Simulates loose wreckage as rigid bodies that tumble, spark, collide and end in a death effect.
 * Three spawn functions create the entity, give it a model and mass, place it, then set momenta,
 * lifetime and effects; a script block can set up model, pose and motion instead. The order
 * matters, because SetupBody yields the mass, inertia and centre offset that the later steps rely
 * on. From then on Update copies the body's pose to the model's frames while Think handles the
 * timers. Random values come from the world's shared seed, so the sequence of draws is part of the
 * result.
 */
#include "game/combat/entities/Debris.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Model.h"
#include "game/combat/entities/RockBody.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeciesInfo.h"

#include <strings.h>

#include <cstdlib>

namespace {

const EntityFactoryOf<Debris> s_DebrisFactory;

constexpr float kDebrisTwoPi = 6.2831855f;
constexpr float kDebrisDegreesToRadians = 0.017453292f;
constexpr float kDebrisSphereVolume = 4.1887903f; // 4/3 pi
constexpr float kDebrisSolidSphereInertia = 0.4f;
// In use these four are momenta, not rates, so for the same draw a heavier chunk turns and flies
// more slowly.
constexpr float kDebrisChunkSpin = 942.4778f; // 300 pi
constexpr float kDebrisHulkSpin = 188495.56f; // 60000 pi
constexpr float kDebrisChunkSpeed = 500.0f;
constexpr float kDebrisHulkSpeed = 50000.0f;
constexpr float kDebrisSoundMargin = 30.0f;
constexpr float kDebrisCollideSoundDistance = 30.0f;

Vec3 DebrisScaled(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

Vec3 DebrisSum(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// normalise(2 x random - 1, three draws); zero when all three fall on 0.
Vec3 DebrisRandomAxis(uint32_t& seed)
{
    Vec3 axis;
    axis.x = 2.0f * RandomFloat(seed) - 1.0f;
    axis.y = 2.0f * RandomFloat(seed) - 1.0f;
    axis.z = 2.0f * RandomFloat(seed) - 1.0f;
    Vec3 unit;
    Vec3Normalize(unit, axis);
    return unit;
}

// A new chunk in the battle, spawned at once with a network id; null (the
// world has logged why) when the class is not there.
Debris* DebrisCreate(GameCombatSim& battle)
{
    return dynamic_cast<Debris*>(battle.CreateEntityByName("Debris", 0));
}

// The effect on a frame of the chunk's model, following it.
void DebrisAttachFollowingEffect(GameCombatSim& battle, const char* name, const Mat4* local, Frame* parent)
{
    ParticleSystemHandle* handle = nullptr;
    SpawnWorldEffect(battle, name, local, parent, &handle);
    if (!handle)
        return;
    FollowParentFrame(*handle->GetSystem());
    ParticleSystemHandle::Release(&handle);
}

} // namespace

ClassDesc Debris::s_ClassDesc("Debris", "Actor", &s_DebrisFactory);

Debris::Debris()
{
    m_TargetClassBits = 0;
    SetTargetable(true);
    SetHealth(30.0f);
}

Debris::~Debris()
{
    // The scene objects were attached from the model, so they are released before it is freed.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel.reset();
}

void Debris::SetModel(const char* name, float mass)
{
    auto model = std::make_unique<Model>();
    if (name && *name)
        model->Load(name, true);
    TakeModel(std::move(model));
    SetupBody(mass);
}

void Debris::TakeModel(std::unique_ptr<Model> model)
{
    // The root frame belongs to the old model. Its pointer stays null until SetupBody runs, and
    // RefreshModelFrame does nothing until then.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel = std::move(model);
    // The chunk moves on its own: a piece of a ship leaves the ship's frames.
    if (m_pModel)
        m_pModel->GetRoot().SetParent(nullptr);
}

// Treats the chunk as a solid sphere of its picking radius. It must run after TakeModel and before
// the chunk is placed, since it also sets the centre offset used for placing.
void Debris::SetupBody(float mass)
{
    // 1.
    m_pRootFrame = m_pModel ? &m_pModel->GetRoot() : nullptr;
    // 2. One scene object carries the model's meshes, as for a ship's
    // sections: the world's hulls, bounds and rays take them from the
    // collision level, the same on every machine.
    m_ModelObjects.Release();
    if (m_pModel)
        m_ModelObjects.Attach(this, *m_pModel, kDrawDistance);
    m_InstanceDrawFlags = 1;
    // 3.
    if (m_pRootFrame)
        m_pRootFrame->UpdateWorld();
    // The sphere is measured once the frames are up to date; mass, inertia and centre offset below
    // all build on it.
    UpdatePickingSphere();
    // 4.
    const float r = m_PickingRadius;
    // With radius 2 the volume is about 33.5 and k is 1.6. A mass of 10 then gives a rotational
    // mass of 16 on each axis; a mass of 0 or below takes the volume instead, giving about 53.6.
    const float volume = kDebrisSphereVolume * r * r * r;
    const float k = kDebrisSolidSphereInertia * r * r;
    const float bodyMass = mass <= 0.0f ? volume : mass;
    m_RigidBody.SetMass(bodyMass);
    m_RigidBody.SetRotMass(Vec3(k * bodyMass, k * bodyMass, k * bodyMass));
    // 5.
    m_CentreOffset = m_PickingCentre;
}

void Debris::Place(const Vec3& position, const Quat& orientation)
{
    // The position is that of the body's centre, not the model's origin. The frame is refreshed at
    // once so that the new pose shows without waiting for Update.
    m_RigidBody.m_ActiveConfig.m_Centroid = position;
    m_RigidBody.m_ActiveConfig.m_Orientation = orientation;
    RefreshModelFrame();
}

// Places the chunk so that its model's root lands on the given transform. With a centre offset of
// (0, 0, 5) and an unrotated transform at (100, 0, 0), the body's centre goes to (100, 0, 5);
// RefreshModelFrame takes the offset off again and the root ends at (100, 0, 0).
void Debris::PlaceAsModelIn(const Mat4& world)
{
    Quat orientation;
    QuatFromMat4(orientation, world);
    Vec3 position;
    Mat4TransformPoint(position, world, m_CentreOffset);
    Place(position, orientation);
}

// The result depends on the active orientation and the rotational mass, so set up and place the
// chunk first.
Vec3 Debris::AngularMomentumFor(const Vec3& angularVelocity) const
{
    Mat3 inertia;
    RigidBody::GetWorldInvInertia(inertia, m_RigidBody.m_ActiveConfig, m_RigidBody.m_RotMass);
    Vec3 momentum;
    Mat3TransformVec(momentum, inertia, angularVelocity);
    return momentum;
}

void Debris::RefreshModelFrame()
{
    if (!m_pRootFrame)
        return;
    Mat4 m = RockBodyTransform(m_RigidBody);
    Vec3 turnedOffset;
    // The offset is turned with the body before it is subtracted, so the model spins around its
    // centre and not its origin.
    Mat4TransformNormal(turnedOffset, m, m_CentreOffset);
    m(3, 0) -= turnedOffset.x;
    m(3, 1) -= turnedOffset.y;
    m(3, 2) -= turnedOffset.z;
    m_pRootFrame->GetToParentMatrix() = m;
    m_pRootFrame->UpdateWorld();
}

void Debris::OnSpawn()
{
    Actor::OnSpawn();
    // A random first delay within one period keeps chunks spawned together from all thinking at
    // the same moment.
    if (CombatSim* world = GetWorld())
        SetNextThink(RandomFloat(world->GetSeedState()) * kThinkPeriod);
}

void Debris::Update()
{
    SetFade(m_FadeAlpha);
    RefreshModelFrame();
}

void Debris::Think()
{
    CombatSim* world = GetWorld();
    if (!world)
        return;
    // 1.
    const float t = world->GetTime();
    // Expiry is tested first because the spawn functions set the release time to the spawn time;
    // the other way round, the kill would never be reached.
    if (t >= m_ExpiryTime)
        Damage(DamageInfo::kKill);
    else if (t >= m_ReleaseTime)
        m_InstanceDrawFlags = 0;
    // 2.
    if (t >= m_NextSparkTime) {
        Frame* frame = nullptr;
        Vec3 point, normal;
        if (GetSurfacePointAndNormal(frame, point, normal)) {
            Mat4 local;
            Mat4FromPosDirUp(local, point, normal, Vec3(0.0f, 0.0f, 1.0f));
            // The effect hangs on the frame and takes the local transform, while the sound has no
            // parent and needs the world placement. Without a frame the two are the same.
            Mat4 placed = local;
            if (frame)
                MatrixMultiplyAffine(placed, frame->GetToRootMatrix(), local);
            SpawnWorldEffect(*world, kSparkEffect, &local, frame, nullptr);
            const float minDistance = m_PickingRadius + kDebrisSoundMargin;
            PlayWorldSound(SHIP_DEBRIS_SHOWOFF_EXPLODE_SOUND.c_str(), minDistance, minDistance * 10.0f, 3,
                           &placed, nullptr, false, nullptr);
        }
        // Counted from this think even when no surface point was found, so a miss waits a whole
        // interval.
        m_NextSparkTime = t + m_SparkInterval;
    }
    // 3.
    SetNextThink(kThinkPeriod);
}

void Debris::OnCollision(const CollisionInfo& info)
{
    CollisionResponse(*this, info.m_pOther, info.m_Speed, info.m_Point, info.m_Normal,
                      SHIP_DEBRIS_COLLIDE_SOUND.c_str(), kCollideEffect, kDebrisCollideSoundDistance);
}

void Debris::OnDeath()
{
    const Mat4 placed = RockBodyTransform(m_RigidBody);
    const float minDistance = m_PickingRadius + kDebrisSoundMargin;
    PlayWorldSound(SHIP_DEBRIS_EXPLODE_SOUND.c_str(), minDistance, minDistance * 10.0f, 3, &placed, nullptr,
                   false, nullptr);
    if (CombatSim* world = GetWorld())
        SpawnWorldEffect(*world, m_DeathEffect.c_str(), &placed, nullptr, nullptr);
    Destroy();
}

bool Debris::ReadScriptBlock(ScriptReader& reader)
{
    Vec3 position, velocity;
    Quat orientation;
    Vec3 spinAxis(0.0f, 0.0f, 1.0f);
    float spinSpeed = 0.0f;
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "health") == 0)
            SetHealth(static_cast<float>(std::atof(entry.m_Value)));
        else if (strcasecmp(entry.m_Key, "model") == 0)
            SetModel(entry.m_Value, -1.0f);
        else if (strcasecmp(entry.m_Key, "pos") == 0)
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
    Place(position, orientation);
    // Script keys may come in any order, so motion is applied after the whole block is read: the
    // momentum needs the mass a model key sets, and the spin needs the orientation just placed. A
    // rotspeed of 90 becomes about 1.571 radians per second.
    m_RigidBody.m_ActiveConfig.m_Momentum = DebrisScaled(velocity, m_RigidBody.m_Mass);
    m_RigidBody.m_ActiveConfig.m_RotMomentum =
        AngularMomentumFor(DebrisScaled(spinAxis, spinSpeed * kDebrisDegreesToRadians));
    return status == SCRIPT_OK;
}

void FollowParentFrame(ParticleSystem& system)
{
    if (!system.GetParent())
        return;
    system.UpdateWorld();
    system.FadeIn(0.0f);
    system.SetDetachPolicy(KeepInPlacePolicy::Get());
}

void SpawnDebrisChunk(GameCombatSim& battle, uint32_t amalgamId, int32_t species, const Vec3& position,
                      const Vec3& direction)
{
    // 1.
    Debris* debris = DebrisCreate(battle);
    if (!debris)
        return;
    uint32_t& seed = battle.GetSeedState();
    // 2.
    const float mass =
        SHIP_DEBRIS_MIN_MASS + RandomFloat(seed) * (SHIP_DEBRIS_MAX_MASS - SHIP_DEBRIS_MIN_MASS);
    // 3.
    const std::vector<std::string>& models = SpeciesInfo::Get(species).m_DebrisModels;
    // Drawn even when the species lists no models, so the draws that follow stay in step.
    const float pick = RandomFloat(seed);
    std::string name;
    if (!models.empty()) {
        // With four models a pick of 0.6 gives 2.4 and so index 2; the min keeps a pick of 1
        // inside the list.
        const size_t index = std::min(models.size() - 1, static_cast<size_t>(pick * float(models.size())));
        name = models[index];
    }
    debris->SetModel(name.c_str(), mass);
    // 4.
    Vec3 axis;
    // A zero direction has no axis to roll about, so +Z is used.
    if (Vec3Normalize(axis, direction) <= 0.0f)
        axis = Vec3(0.0f, 0.0f, 1.0f);
    Quat orientation;
    QuatFromAxisAngle(orientation, axis, RandomFloat(seed) * kDebrisTwoPi);
    // 5.
    const Vec3 spinAxis = DebrisRandomAxis(seed);
    const Vec3 spin = DebrisScaled(spinAxis, RandomFloat(seed) * kDebrisChunkSpin);
    // 6.
    debris->Place(position, orientation);
    RigidBody::Config& config = debris->GetRigidBody().m_ActiveConfig;
    config.m_RotMomentum = spin;
    // A unit direction gives a momentum of 500 to 1000, which at mass 100 is a speed of 5 to 10.
    // The direction is not normalised here, so its length scales the result.
    config.m_Momentum = DebrisScaled(direction, (RandomFloat(seed) + 1.0f) * kDebrisChunkSpeed);
    // 7.
    const float now = battle.GetTime();
    debris->SetReleaseTime(now);
    debris->SetExpiryTime(now + 1.0f + 2.0f * RandomFloat(seed));
    debris->GetRigidBody().SetAmalgamID(amalgamId);
}

// Takes ownership of the model, which is freed on return when the chunk cannot be created. The
// base momenta are added as they are, unlike the velocities SpawnDebrisFromFile converts.
void SpawnDebrisFromModel(GameCombatSim& battle, uint32_t amalgamId, float mass, float speedScale,
                          float sparkInterval, std::unique_ptr<Model> model, const char* deathEffect,
                          const char* nodeEffect, float health, const Mat4& world, const Vec3& direction,
                          const Vec3& baseMomentum, const Vec3& baseAngularMomentum,
                          const Mat4* effectTransforms, const int32_t* nodeIndices, int32_t nodeCount)
{
    // 1.
    Debris* debris = DebrisCreate(battle);
    if (!debris)
        return;
    uint32_t& seed = battle.GetSeedState();
    // 2.
    Model* taken = model.get();
    debris->TakeModel(std::move(model));
    debris->SetupBody(mass);
    // 3.
    const Vec3 spinAxis = DebrisRandomAxis(seed);
    const Vec3 spin = DebrisScaled(spinAxis, speedScale * RandomFloat(seed) * kDebrisHulkSpin);
    // 4.
    debris->PlaceAsModelIn(world);
    // 5.
    RigidBody::Config& config = debris->GetRigidBody().m_ActiveConfig;
    config.m_RotMomentum = DebrisSum(spin, baseAngularMomentum);
    config.m_Momentum = DebrisSum(
        DebrisScaled(direction, speedScale * (RandomFloat(seed) + 1.0f) * kDebrisHulkSpeed), baseMomentum);
    // 6.
    const float now = battle.GetTime();
    debris->SetReleaseTime(now);
    debris->SetExpiryTime(now + 3.5f + 3.0f * RandomFloat(seed));
    debris->SetHealth(health);
    debris->SetDeathEffect(deathEffect);
    debris->GetRigidBody().SetAmalgamID(amalgamId);
    // 7.
    if (taken && effectTransforms && nodeIndices) {
        const auto& frames = taken->GetFrames();
        for (int32_t k = 0; k < nodeCount; ++k) {
            // An index outside the model's frames costs only its own effect; the remaining nodes
            // still get theirs.
            const int32_t node = nodeIndices[k];
            if (node < 0 || static_cast<size_t>(node) >= frames.size()) {
                LogWarning("SpawnDebrisFromModel: node %d is not a frame of %s\n", node,
                           taken->GetFileName().c_str());
                continue;
            }
            DebrisAttachFollowingEffect(battle, nodeEffect, &effectTransforms[k],
                                        frames[static_cast<size_t>(node)].get());
        }
    }
    // 8.
    debris->SetSparkInterval(sparkInterval);
    // The first sparks come one interval after the spawn. With an interval of 0 or less the next
    // spark time is left as it was.
    if (sparkInterval > 0.0f)
        debris->SetNextSparkTime(now + sparkInterval);
}

void SpawnDebrisFromFile(GameCombatSim& battle, uint32_t amalgamId, float mass, const Vec3& baseVelocity,
                         const Vec3& baseAngularVelocity, const char* modelName, const char* deathEffect,
                         const char* effect, const Mat4* effectTransform, float health, const Mat4& world,
                         const Vec3& addedVelocity, const Vec3& addedAngularVelocity)
{
    // 1.
    Debris* debris = DebrisCreate(battle);
    if (!debris)
        return;
    uint32_t& seed = battle.GetSeedState();
    debris->SetModel(modelName, mass);
    // 2.
    debris->PlaceAsModelIn(world);
    // 3.
    RigidBody& body = debris->GetRigidBody();
    // Both inputs are velocities, so they are summed and multiplied by the mass SetModel has set:
    // at mass 10, a base of (3, 0, 0) and an added (1, 0, 0) give a momentum of (40, 0, 0).
    body.m_ActiveConfig.m_Momentum = DebrisScaled(DebrisSum(baseVelocity, addedVelocity), body.m_Mass);
    body.m_ActiveConfig.m_RotMomentum =
        debris->AngularMomentumFor(DebrisSum(baseAngularVelocity, addedAngularVelocity));
    // 4.
    const float now = battle.GetTime();
    debris->SetReleaseTime(now);
    debris->SetExpiryTime(now + 3.5f + 3.0f * RandomFloat(seed));
    debris->SetHealth(health);
    debris->SetDeathEffect(deathEffect);
    body.SetAmalgamID(amalgamId);
    // 5.
    if (effect && *effect && debris->GetModel())
        DebrisAttachFollowingEffect(battle, effect, effectTransform, &debris->GetModel()->GetRoot());
}
