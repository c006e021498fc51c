#pragma once
// How actors, weapons and monsters act on the world around a point: a
// positional sound, a particle effect, the answer to a collision, and damage,
// EMP or a pull dealt to everything within a radius. Every random choice
// draws from the battle's seed A, so all machines agree.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>

class Actor;
class ClassDesc;
class CombatPlayer;
class CombatSim;
class EntityBase;
class Frame;
class ParticleSystemHandle;
class SceneObject;
class Sound3D;
class Weapon;
struct CollisionInfo;

// A blast.
struct RadiusDamageInfo {
    const CombatPlayer* attacker = nullptr;
    EntityBase* source = nullptr;
    int32_t statisticsKey = 0;
    Vec3 centre;
    float radius = 0.0f;
    float damage = 0.0f;
    uint32_t flags = 0;
    const EntityBase* excluded = nullptr;
    const EntityBase* secondExcluded = nullptr;
    const ClassDesc* excludedClass = nullptr;
    const char* hitEffect = nullptr;
};

// An index into count items from a seed state: |state| mod count, taken in
// 64 bits (|-2^31| does not fit 32). count must be positive.
int32_t SeedIndex(uint32_t state, int32_t count);

// The blast curve: full damage at the centre, none at the edge, never more
// than the full damage.
float BlastDamageAt(float damage, float t);

// The sound plays at once; with out given the caller owns its reference.
void PlayWorldSound(const char* name, float minDistance, float maxDistance, int category, const Mat4* local,
                    Frame* parent, bool looping, Sound3D** out);
void StopWorldSound(Sound3D** held);
void SpawnWorldEffect(CombatSim& world, const char* name, const Mat4* local, Frame* parent,
                      ParticleSystemHandle** out);

// Impact speed and contact of a collision, as an actor's OnCollision hears it.
void CollisionResponse(Actor& actor, EntityBase* other, float impactSpeed, const Vec3& point,
                       const Vec3& normal, const char* sound, const char* effect, float soundMinDistance);

void ApplyRadiusDamage(CombatSim& world, const RadiusDamageInfo& blast);
void ApplyRadiusEMP(CombatSim& world, const Vec3& centre, float radius, float amount, int32_t excludedPlayer,
                    const EntityBase* excluded);
// dt: the battle's frame time, by which the pull's impulse is scaled.
void ApplyRadialPull(CombatSim& world, const Vec3& centre, float radius, float strength,
                     int32_t excludedPlayer, float dt);

// A random point of the actor's collision meshes (mesh 0 of each object's
// model) among its objects that accept lets through, leaving out objects
// flagged SceneObject::FLAG_NO_SURFACE (at most 256 are gathered): one draw
// of seed picks the object, one its triangle; the point is the triangle's
// mean and the normal its face's, in the object's frame. False, with no draw,
// when no object is left, and after the first draw when the chosen model has
// no triangles.
bool PickSurfacePoint(Actor& actor, uint32_t& seed, const std::function<bool(const SceneObject&)>& accept,
                      const SceneObject*& chosen, Vec3& point, Vec3& normal);
// Among all of the actor's objects; frame receives the chosen object's.
bool GetSurfacePoint(Actor& actor, uint32_t& seed, Frame*& frame, Vec3& point, Vec3& normal);

// Whether a ship that can evade dodges the weapon: only ships whose options
// hold the evasion bit, with chance 0.2 against energy weapons and 0.15
// against ballistic ones (one draw of the battle's seed A); false otherwise.
bool EvadeRoll(EntityBase* target, const Weapon* weapon);

// The world helpers' constants.
void RegisterWorldHelpersLabels();
