#pragma once
// The tumbling chunks a destroyed ship or turret leaves behind, and the three
// ways ships throw them out. A chunk owns its model, sits on a rigid body of
// its own about the centre of its picking sphere, sparks now and then,
// collides like any actor and, at its expiry time, kills itself: the battle's
// kill list then runs its death (a sound, an effect, a deferred destroy).
// Every random value comes from the battle's seed A, in the order each
// spawner states, so all machines throw the same chunks.
#include "engine/core/Math.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/WholeModelObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameCombatSim;
class Model;
class ParticleSystem;
class SceneObject;

class Debris : public Actor {
public:
    // How far away the chunk is still drawn.
    static constexpr float kDrawDistance = 2000.0f;
    static constexpr float kThinkPeriod = 0.2f;
    static constexpr const char* kDefaultDeathEffect = "effects/Explosion.effect";
    static constexpr const char* kSparkEffect = "effects/Missile_impact.effect";
    static constexpr const char* kCollideEffect = "effects/collide_asteroid.effect";

    Debris();
    // Frees the model instances, then the model.
    ~Debris() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Creation keys of an environment block: "health", "model", "pos", "vel",
    // "rot", "rotaxis", "rotspeed"; nested blocks are skipped. A chunk made
    // this way keeps release and expiry time 0: it explodes at its first think.
    bool ReadScriptBlock(ScriptReader& reader) override;
    // The first think comes after a random share of a think period.
    void OnSpawn() override;
    // Places the model on the body: a point v of the model goes to
    // (v - centre offset) x rotation + position.
    void Update() override;
    void Think() override;
    void OnCollision(const CollisionInfo& info) override;
    void OnDeath() override;

    // Drops the current model and its instances, loads the named file (an
    // empty name gives a chunk without meshes) and builds the body.
    void SetModel(const char* name, float mass);
    // Takes the model as the chunk's own; the earlier one is freed.
    void TakeModel(std::unique_ptr<Model> model);
    // Builds the instances and the body from the current model: mass m, or
    // the model's volume (4/3 pi r^3 of the picking radius) when m <= 0;
    // the rotational masses are those of a solid sphere, 0.4 r^2 x mass,
    // about all three axes.
    void SetupBody(float mass);

    Model* GetModel() const { return m_pModel.get(); }
    const std::vector<SceneObject*>& GetModelInstances() const { return m_ModelObjects.GetObjects(); }
    // The instances' draw flags: 1 while the chunk is thrown out, 0 from its
    // release time on; the renderer decides what they mean.
    uint32_t GetInstanceDrawFlags() const { return m_InstanceDrawFlags; }
    const Vec3& GetModelCentreOffset() const { return m_CentreOffset; }
    float GetSparkInterval() const { return m_SparkInterval; }
    float GetNextSparkTime() const { return m_NextSparkTime; }
    float GetReleaseTime() const { return m_ReleaseTime; }
    float GetExpiryTime() const { return m_ExpiryTime; }
    const std::string& GetDeathEffect() const { return m_DeathEffect; }

    void SetSparkInterval(float interval) { m_SparkInterval = interval; }
    void SetNextSparkTime(float time) { m_NextSparkTime = time; }
    void SetReleaseTime(float time) { m_ReleaseTime = time; }
    void SetExpiryTime(float time) { m_ExpiryTime = time; }
    // Null keeps the default explosion.
    void SetDeathEffect(const char* name) { m_DeathEffect = name ? name : kDefaultDeathEffect; }

    // Places the body: the model centre at the position, turned as given.
    void Place(const Vec3& position, const Quat& orientation);
    // The world inertia of the body times the angular velocity.
    Vec3 AngularMomentumFor(const Vec3& angularVelocity) const;
    // The chunk as a world transform would place its model (the model
    // centre carried through it).
    void PlaceAsModelIn(const Mat4& world);

    static ClassDesc s_ClassDesc;

private:
    // The root frame from the body, and the world matrices below it.
    void RefreshModelFrame();

    WholeModelObjects m_ModelObjects;
    float m_SparkInterval = 0.0f;
    float m_NextSparkTime = kNoLimit;
    std::unique_ptr<Model> m_pModel;
    Vec3 m_CentreOffset;
    float m_ReleaseTime = 0.0f;
    float m_ExpiryTime = 0.0f;
    // Kept as a copy: callers pass names of tables that may not outlive the chunk.
    std::string m_DeathEffect = kDefaultDeathEffect;
    uint32_t m_InstanceDrawFlags = 1;
};

// Makes an effect the spawners hang on a chunk's frame follow it: the system
// refreshes its world matrix from its parent frame on every update of its
// own, so following needs no per-frame call; this brings the world matrix up
// to date now, ends any fade, and keeps the effect where it was, finishing
// its pass, once the chunk (its parent frame) is gone. A system without a
// parent is left alone.
void FollowParentFrame(ParticleSystem& system);

// A random chunk of the species' debris flung along the direction.
void SpawnDebrisChunk(GameCombatSim& battle, uint32_t amalgamId, int32_t species, const Vec3& position,
                      const Vec3& direction);
// A chunk made from a piece of the dying ship's own model (the chunk takes
// the model); effectTransforms and nodeIndices hold nodeCount entries.
void SpawnDebrisFromModel(GameCombatSim& battle, uint32_t amalgamId, float mass, float speedScale,
                          float sparkInterval, std::unique_ptr<Model> model, const char* deathEffect,
                          const char* nodeEffect, float health, const Mat4& world, const Vec3& direction,
                          const Vec3& baseMomentum, const Vec3& baseAngularMomentum,
                          const Mat4* effectTransforms, const int32_t* nodeIndices, int32_t nodeCount);
// A chunk made from a model file (a destroyed turret); effect and
// effectTransform may be null.
void SpawnDebrisFromFile(GameCombatSim& battle, uint32_t amalgamId, float mass, const Vec3& baseVelocity,
                         const Vec3& baseAngularVelocity, const char* modelName, const char* deathEffect,
                         const char* effect, const Mat4* effectTransform, float health, const Mat4& world,
                         const Vec3& addedVelocity, const Vec3& addedAngularVelocity);
