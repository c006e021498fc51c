/*
 * Turns an event at a point of the battle into sounds, particle effects, damage or a change of
 * momentum. The three radius functions query the world for bodies by mask into a fixed array and
 * then treat each one found, while CollisionResponse handles a single contact. Collisions and
 * blasts both end in the actor's Damage with a filled DamageInfo. Random picks step a seed passed
 * by reference: EvadeRoll uses the world's seed state, blast effects the battle's local seed, so
 * looks never shift the shared sequence.
 */
#include "game/combat/entities/WorldHelpers.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundOnce.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Slower impacts than this are ignored altogether: no sound, no effect and no damage.
float s_CollEffectSpeedThreshold = 0.0f;
GlobalConstEntry s_CollEffectSpeedThresholdEntry(&s_CollEffectSpeedThreshold,
                                                 "ACTOR_COLL_EFFECT_SPEED_THRESHOLD", ParseConstFloat,
                                                 "Data/Combat/actor.txt");
// Compared with the damage after the mass scaling, and before the sound and effect, so a hit below
// it is silent as well as harmless.
float s_CollDamageThreshold = 0.0f;
GlobalConstEntry s_CollDamageThresholdEntry(&s_CollDamageThreshold, "ACTOR_COLL_DAMAGE_THRESHOLD",
                                            ParseConstFloat, "Data/Combat/actor.txt");

constexpr float kTiny = 1.1920929e-7f; // 2^-23
constexpr int kMaxQueried = 1024;
// Bits 1 to 5 of the query mask. The EMP mask (bit 2) and the pull mask (bits 2 and 5) are subsets
// of it.
constexpr uint32_t kBlastMask = 0x3E;
constexpr uint32_t kEMPMask = 4;
constexpr uint32_t kPullMask = 0x24;
constexpr int kMaxSurfaceObjects = 256;
// The ship option (high word) that lets a ship dodge munitions, and its chances.
constexpr uint32_t kEvasionOption2 = 0x20;
constexpr float kEvadeEnergy = 0.2f;
constexpr float kEvadeBallistic = 0.15f;

float Len(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Gives -1 for a null entity and for anything that is not an actor.
int32_t OwnerOf(const EntityBase* entity)
{
    const Actor* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->GetPlayerIndex() : -1;
}

// A blast's effect on an actor it reached: at a random point of its hull,
// looking towards the blast, after which the actor takes no other until the
// effect has run. Looks only: the point is drawn from the battle's local
// generator, never from seed A, and a machine without particle systems
// (headless) places nothing and draws nothing.
void PlaceBlastEffect(CombatSim& world, Actor& actor, const RadiusDamageInfo& blast)
{
    GameCombatSim* battle = actor.GetBattle();
    if (!world.GetParticleSystems() || !battle)
        return;
    const SceneObject* chosen = nullptr;
    Vec3 point, normal;
    if (!PickSurfacePoint(
            actor, battle->GetLocalSeed(), [](const SceneObject&) { return true; }, chosen, point, normal))
        return;
    // The picked point is in the object's own frame. The effect is spawned without a parent, so
    // the point has to be taken to root space first.
    Vec3 at = point;
    if (chosen->m_Model.m_pFrame)
        Mat4TransformPointCopy(at, chosen->m_Model.m_pFrame->GetToRootMatrix(), point);
    Mat4 transform;
    Mat4FromPosDirUp(transform, at, Vec3(blast.centre.x - at.x, blast.centre.y - at.y, blast.centre.z - at.z),
                     Vec3(0, 0, 1));
    ParticleSystemHandle* handle = nullptr;
    SpawnWorldEffect(world, blast.hitEffect, &transform, nullptr, &handle);
    if (!handle)
        return;
    // The effect's length becomes the cooldown that IsHitEffectReady answers for. It is read
    // before the handle is released, as the system is reached through the handle.
    actor.SetHitEffectCooldown(handle->GetSystem()->GetLength());
    ParticleSystemHandle::Release(&handle);
}

} // namespace

void RegisterWorldHelpersLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

int32_t SeedIndex(uint32_t state, int32_t count)
{
    // The state is read as signed and widened before the absolute value is taken. State 0xFFFFFFFF
    // is -1, so a count of 3 gives index 1; state 0x80000000 gives 2147483648 mod 3 = 2.
    const int64_t value = static_cast<int32_t>(state);
    return static_cast<int32_t>(std::llabs(value) % count);
}

float BlastDamageAt(float damage, float t)
{
    HermiteWeights h;
    HermiteBasis(h, t);
    // A Hermite curve from damage down to 0 with end slopes of 10 and -10. Halfway out the weights
    // are 0.5, 0.125 and -0.125, so damage 100 gives 50 + 1.25 + 1.25 = 52.5.
    const float value = damage * h.h00 + 10.0f * h.h10 - 10.0f * h.h11;
    // The slopes can lift a weak blast above its own damage: damage 1 at t = 0.5 gives 3, which is
    // cut back to 1.
    return std::min(damage, std::max(value, 0.0f));
}

void PlayWorldSound(const char* name, float minDistance, float maxDistance, int category, const Mat4* local,
                    Frame* parent, bool looping, Sound3D** out)
{
    // Cleared before any early return, so the caller reads null whenever no sound was made.
    if (out)
        *out = nullptr;
    if (!name || !*name)
        return;
    Sound3D* sound = CreateSound(name, category, looping, 0);
    if (!sound)
        return;
    // The matrix is relative to parent; without a parent it places the sound in the world.
    if (local)
        sound->GetToParentMatrix() = *local;
    sound->SetParent(parent);
    sound->SetMinDistance(minDistance);
    sound->SetMaxDistance(maxDistance);
    // Brings the world position up to date with the new matrix and parent before playback starts.
    sound->UpdateWorld();
    sound->Play(1.0f);
    if (out)
        *out = sound;
    else
        sound->Release();
}

// Clears the caller's pointer after releasing it, so a second call does nothing.
void StopWorldSound(Sound3D** held)
{
    if (!held || !*held)
        return;
    (*held)->Stop(true);
    (*held)->Release();
    *held = nullptr;
}

void SpawnWorldEffect(CombatSim& world, const char* name, const Mat4* local, Frame* parent,
                      ParticleSystemHandle** out)
{
    // Same contract as PlayWorldSound: null unless an effect was spawned, and otherwise a handle
    // the caller must release.
    if (out)
        *out = nullptr;
    if (!name || !*name)
        return;
    ParticleSystemManager* manager = world.GetParticleSystems();
    if (!manager)
        return;
    ParticleSystemHandle* handle = manager->Spawn(name);
    if (!handle)
        return;
    ParticleSystem* system = handle->GetSystem();
    if (local)
        system->GetToParentMatrix() = *local;
    system->SetParent(parent);
    system->UpdateWorld();
    if (out)
        *out = handle;
    else
        ParticleSystemHandle::Release(&handle);
}

// Damage is the actor's factor for this collider times the impact speed, reduced when the collider
// is lighter. The sound, the effect and the damage follow only if both thresholds are passed. It
// treats one side only: other is never damaged here.
void CollisionResponse(Actor& actor, EntityBase* other, float impactSpeed, const Vec3& point,
                       const Vec3& normal, const char* sound, const char* effect, float soundMinDistance)
{
    if (impactSpeed < s_CollEffectSpeedThreshold)
        return;
    const float factor = actor.GetCollisionDamageFactor(other);
    if (factor < kTiny)
        return;
    float damage = factor * impactSpeed;
    const auto* otherBody = dynamic_cast<const PhysicalEntity*>(other);
    const float mass = actor.GetRigidBody().m_Mass;
    // Only the heavier side is relieved: an actor of mass 4 hit by a body of mass 1 takes a
    // quarter of the damage, while a lighter or equal actor takes all of it.
    if (otherBody && mass > otherBody->GetRigidBody().m_Mass)
        damage *= otherBody->GetRigidBody().m_Mass / mass;
    if (damage < s_CollDamageThreshold)
        return;
    Frame* root = actor.GetRootFrame();
    PlayWorldSound(sound, soundMinDistance, soundMinDistance * 10.0f, 3, nullptr, root, false, nullptr);
    if (CombatSim* world = actor.GetWorld(); world && effect && *effect) {
        // The contact in the actor's own frame, the effect looking out along the normal.
        Vec3 localPoint = point, localNormal = normal;
        if (root) {
            Mat4InvTransformPointCopy(localPoint, root->GetToRootMatrix(), point);
            Mat4InvTransformNormalCopy(localNormal, root->GetToRootMatrix(), normal);
        }
        Mat4 local;
        Mat4FromPosDirUp(local, localPoint, localNormal, Vec3(0, 0, 1));
        SpawnWorldEffect(*world, effect, &local, root, nullptr);
    }
    DamageInfo info;
    const GameCombatSim* battle = actor.GetBattle();
    // A collider that is no actor is looked up as player -1.
    info.attacker = battle ? battle->GetPlayer(OwnerOf(other)) : nullptr;
    info.source = other;
    info.amount = damage;
    actor.Damage(info);
}

// Each body found is measured by a ray from the centre towards its centroid. Damage falls with the
// distance at which the ray meets the hull, so one blast can deal a different amount to each
// actor.
void ApplyRadiusDamage(CombatSim& world, const RadiusDamageInfo& blast)
{
    if (blast.radius < kTiny)
        return;
    PhysicalEntity* found[kMaxQueried];
    const int count = world.RadiusQuery(blast.centre, blast.radius, 0, kBlastMask, found, kMaxQueried);
    for (int i = 0; i < count; ++i) {
        PhysicalEntity* entity = found[i];
        if (entity == blast.excluded || entity == blast.secondExcluded)
            continue;
        if (blast.excludedClass && entity->GetClassDesc().IsA(blast.excludedClass))
            continue;
        const Vec3& target = entity->GetRigidBody().m_ActiveConfig.m_Centroid;
        const Vec3 d(target.x - blast.centre.x, target.y - blast.centre.y, target.z - blast.centre.z);
        const float length = Len(d);
        RayCastQuery ray;
        ray.m_Origin = blast.centre;
        // A centroid exactly at the centre has no direction. An arbitrary unit axis avoids a
        // division by zero.
        ray.m_Direction = length > 0.0f ? Vec3(d.x / length, d.y / length, d.z / length) : Vec3(0, 0, 1);
        ray.m_Length = length;
        ray.m_ExcludeMask = kBlastMask;
        RayCastResult hit;
        if (!world.RayCastEntity(entity, &hit, ray))
            continue;
        auto* actor = dynamic_cast<Actor*>(entity);
        if (!actor)
            continue;
        // With radius 200, a hull hit at 100 gives t = 0.5, even if the centroid lies 150 away.
        const float dealt = BlastDamageAt(blast.damage, hit.m_Distance / blast.radius);
        if (dealt > 0.0f) {
            DamageInfo info;
            info.attacker = blast.attacker;
            info.source = blast.source;
            info.statisticsKey = blast.statisticsKey;
            info.amount = dealt;
            info.hitPart = hit.m_pObject;
            info.flags = blast.flags;
            actor->Damage(info);
        }
        // Outside the damage test on purpose of the flow: an actor reached by the ray can show the
        // effect even when the curve dealt it nothing.
        if (blast.hitEffect && *blast.hitEffect && actor->IsHitEffectReady())
            PlaceBlastEffect(world, *actor, blast);
    }
}

// Every ship found gets the full amount, without any falloff by distance.
void ApplyRadiusEMP(CombatSim& world, const Vec3& centre, float radius, float amount, int32_t excludedPlayer,
                    const EntityBase* excluded)
{
    if (radius < kTiny)
        return;
    PhysicalEntity* found[kMaxQueried];
    const int count = world.RadiusQuery(centre, radius, 0, kEMPMask, found, kMaxQueried);
    for (int i = 0; i < count; ++i) {
        ShipBase* ship = AsShipBase(found[i]);
        if (found[i] != excluded && ship && ship->GetPlayerIndex() != excludedPlayer)
            ship->ApplyEMP(amount);
    }
}

void ApplyRadialPull(CombatSim& world, const Vec3& centre, float radius, float strength,
                     int32_t excludedPlayer, float dt)
{
    if (radius < kTiny)
        return;
    PhysicalEntity* found[kMaxQueried];
    const int count = world.RadiusQuery(centre, radius, 0, kPullMask, found, kMaxQueried);
    for (int i = 0; i < count; ++i) {
        PhysicalEntity* entity = found[i];
        // Bodies that are no actors count as player -1, so passing -1 as excludedPlayer spares
        // them too.
        if (OwnerOf(entity) == excludedPlayer)
            continue;
        // Ships whose shield holds against pulls are skipped once shields exist.
        RigidBody& body = entity->GetRigidBody();
        const Vec3& p = body.m_ActiveConfig.m_Centroid;
        const Vec3 r(p.x - centre.x, p.y - centre.y, p.z - centre.z);
        const float length = Len(r);
        // At the centre the direction is zero, so the body gets no pull there instead of a
        // division by zero.
        const Vec3 n = length <= kTiny ? Vec3() : Vec3(r.x / length, r.y / length, r.z / length);
        // Falls linearly from strength at the centre to 0 at the radius. strength must not be
        // negative, since std::clamp needs its lower bound at or below its upper one.
        const float f = std::clamp(strength * (1.0f - length / radius), 0.0f, strength);
        // Mass counts in proportion up to about 15000 and is capped there, so lighter bodies gain
        // the same speed and heavier ones gain less.
        const float m = std::clamp(body.m_Mass * 0.0000666667f, 0.0f, 1.0f);
        // Negative, because n points outward. Strength 300 at half the radius gives f = 150; mass
        // 1500 gives m = 0.1; with dt 0.1 the momentum changes by 1.5 towards the centre.
        const float scale = -(f * m) * dt;
        Vec3& momentum = body.m_ActiveConfig.m_Momentum;
        momentum = Vec3(momentum.x + scale * n.x, momentum.y + scale * n.y, momentum.z + scale * n.z);
    }
}

bool PickSurfacePoint(Actor& actor, uint32_t& seed, const std::function<bool(const SceneObject&)>& accept,
                      const SceneObject*& chosen, Vec3& point, Vec3& normal)
{
    const SceneObject* objects[kMaxSurfaceObjects];
    int count = 0;
    for (SceneObject* object = actor.FirstObject(); object && count < kMaxSurfaceObjects;
         object = actor.NextObject(object)) {
        if ((object->m_Flags & SceneObject::FLAG_NO_SURFACE) == 0 && accept(*object))
            objects[count++] = object;
    }
    if (count == 0)
        return false;
    // The index depends on the gathering order as well as the seed, so a change to the order or
    // the filter changes the pick.
    const SceneObject* object = objects[SeedIndex(RandomStep(seed), count)];
    const ISceneModel* model = object->m_Model.m_pModel;
    // Mesh 0: the collision level, the same on every machine.
    const int triangles = model ? model->GetTriangleCount(0) : 0;
    if (triangles <= 0)
        return false;
    Vec3 p, q, r;
    if (!model->GetTriangle(0, SeedIndex(RandomStep(seed), triangles), p, q, r))
        return false;
    point = Vec3((p.x + q.x + r.x) * 0.33333334f, (p.y + q.y + r.y) * 0.33333334f,
                 (p.z + q.z + r.z) * 0.33333334f);
    Vec3 cross;
    // The normal's side follows from the order of the corners p, q, r.
    Vec3Cross(cross, Vec3(q.x - p.x, q.y - p.y, q.z - p.z), Vec3(r.x - p.x, r.y - p.y, r.z - p.z));
    Vec3Normalize(normal, cross);
    // chosen, point and normal are written only on the way to success; on false the caller's
    // values are untouched.
    chosen = object;
    return true;
}

bool GetSurfacePoint(Actor& actor, uint32_t& seed, Frame*& frame, Vec3& point, Vec3& normal)
{
    const SceneObject* chosen = nullptr;
    if (!PickSurfacePoint(
            actor, seed, [](const SceneObject&) { return true; }, chosen, point, normal))
        return false;
    // Can be null for an object without a frame; PlaceBlastEffect then takes the point as it is.
    frame = chosen->m_Model.m_pFrame;
    return true;
}

bool EvadeRoll(EntityBase* target, const Weapon* weapon)
{
    const ShipBase* ship = AsShipBase(target);
    if (!ship || !weapon || !ship->GetWorld() || (ship->m_AllCTFOptions.ctf2 & kEvasionOption2) == 0)
        return false;
    uint32_t& seed = ship->GetWorld()->GetSeedState();
    // Energy is tested first and returns, so one call never makes two draws. A weapon of neither
    // class leaves the seed unchanged.
    if (weapon->IsDerivedFrom(WEAPONCLASS_ENERGY))
        return RandomChance(seed, kEvadeEnergy);
    if (weapon->IsDerivedFrom(WEAPONCLASS_BALLISTIC))
        return RandomChance(seed, kEvadeBallistic);
    return false;
}
