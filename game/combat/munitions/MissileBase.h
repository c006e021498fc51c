#pragma once
// The base of every munition that flies under its own power: missiles,
// torpedoes and mines. A munition is a rigid body launched from a muzzle; it
// coasts through its dumbfire period, then (when its payload tracks) steers
// at its target within its force and torque limits, sweeps a ray ahead of
// itself every frame and, on contact, damages what it struck and destroys
// itself. It expires after its time to live, may go off early by its
// proximity fuse, and on death deals its blast and leaves a lingering zone.
// Every choice that changes the battle draws from the battle's seed, so all
// machines agree; only the decal chance is this machine's own.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/defs/ShipDynamics.h"

#include <cstdint>
#include <memory>

class GuidedPayload;
class Sound3D;
struct RayCastQuery;
struct RayCastResult;

// What a munition deals on a hit: to the struck actor, and (to a planet
// only) population, infrastructure and terraforming.
struct MunitionDamage {
    float m_Damage = 0.0f;
    float m_Population = 0.0f;
    float m_Infrastructure = 0.0f;
    float m_Terraforming = 0.0f;
};

// A blast or a lingering zone's tick, as the world's area damage takes it.
using AreaDamageRecord = RadiusDamageInfo;

class MissileBase : public Actor {
public:
    // Collision categories a munition's sweep never strikes.
    static constexpr uint32_t kBaseIgnoreMask = 0x14;
    // A struck part of these categories takes the blast as well.
    static constexpr uint32_t kBlastPartMask = 0x3a;
    static constexpr uint8_t FLAG_HIT_PLANET = 0x01;
    static constexpr uint8_t FLAG_FUSE_ARMED = 0x02;
    // Point defence may shoot at a munition; ships and the planet's search
    // never pick one.
    static constexpr uint8_t kMunitionTargetClasses = 0x2;

    MissileBase();
    ~MissileBase() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Thinks at once and joins the battle's munitions.
    void OnSpawn() override;
    void OnUnspawn() override;
    // Guidance; each subclass calls it first.
    void Update() override;
    // Lifetime and target upkeep, once a second.
    void Think() override;
    // Detonation: effects, lingering zone, blast.
    void OnDeath() override;
    uint32_t SyncLogState() override;
    // On the tactical map: none while it cannot be shot at, else a friendly
    // or a hostile missile.
    int32_t GetMarkerKind() const override;

    // The six operations the munitions add.
    virtual void Init(const std::shared_ptr<PayloadEdict>& edict);
    virtual float GetDamageScale() const { return 1.0f; }
    virtual void GetDamage(MunitionDamage& out) const { out = MunitionDamage{}; }
    virtual float GetDotDamage() const { return 0.0f; }
    virtual void OnRetargetCheck() {}
    virtual void OnImpact(const RayCastQuery& ray, const RayCastResult& hit);

    // A target entity (null: the offset is a world point) and the point on it
    // in its own space.
    void AcquireTarget(Actor* target, const Vec3& offset);
    // After losing the target: wait delay seconds (field counts down), then
    // take the nearest of the owner's candidates. Nothing without a delay.
    void Retarget(float delay, float& nextTime);
    // The ray ahead along the velocity (the body's forward axis at rest);
    // on contact OnImpact, else the proximity fuse.
    void Sweep(float dt, float extraLength);
    // The battle tells every munition of an entity leaving it.
    void OnEntityRemoved(EntityBase* entity);
    static void ForgetEntity(Actor* munition, EntityBase* gone);
    // Quantum chaff: the munition goes for the actor's centre.
    static void StealTarget(Actor* munition, Actor* target);

    Actor* GetTarget() const;
    const Vec3& GetTargetOffset() const { return m_TargetOffset; }
    const Vec3& GetAimPoint() const { return m_AimPoint; }
    float GetTriggerDistance() const { return m_TriggerDistance; }
    bool IsFuseArmed() const { return (m_MunitionFlags & FLAG_FUSE_ARMED) != 0; }
    float GetDistanceTravelled() const { return m_DistanceTravelled; }
    float GetExpiryTime() const { return m_ExpiryTime; }
    float GetDumbfireEndTime() const { return m_DumbfireEndTime; }
    uint32_t GetIgnoreMask() const { return m_CollisionIgnoreMask; }
    const ShipDynamics& GetDynamics() const { return m_Dynamics; }
    Actor* GetHitActor() const { return m_pHitActor; }
    Actor* GetLastDirectHit() const { return m_pLastDirectHit; }
    PayloadEdict* GetEdict() const { return m_Edict.Get(); }
    const GuidedPayload* GetGuidedPayload() const { return m_pGuided; }
    Vec3 GetBodyPosition() const { return m_RigidBody.m_ActiveConfig.m_Centroid; }
    // The body's pose as a world matrix (rows right, forward, up, position).
    Mat4 BodyTransform() const;
    // The frame follows the body.
    void UpdateRootFrame();

    static ClassDesc s_ClassDesc;

protected:
    bool HasLiveTarget() const { return GetTarget() != nullptr; }
    // The damage flags every hit of this munition carries.
    uint32_t GetHitFlags() const;
    const CombatPlayer* GetOwnerPlayer() const;
    void ApplyGuidance(float dt);
    void HoldOrientation(float dt);
    void LeaveImpactDecal(Actor& struck, const RayCastResult& hit, const Vec3& contact, const Vec3& normal,
                          bool planet);

    uint32_t m_CollisionIgnoreMask = kBaseIgnoreMask;
    Actor* m_pHitActor = nullptr;
    EdictRef m_Edict;
    NetworkObjectRef m_Target;
    Vec3 m_TargetOffset;
    Vec3 m_AimPoint;
    float m_ExpiryTime = 3.4028235e38f;
    float m_NextRetargetCheck = 0.0f;
    float m_DumbfireEndTime = 0.0f;
    float m_DistanceTravelled = 0.0f;
    bool m_bThrustSoundStarted = false;
    Sound3D* m_pThrustSound = nullptr;
    uint8_t m_MunitionFlags = 0;
    float m_TriggerDistance = 0.0f;
    ShipDynamics m_Dynamics;
    Actor* m_pLastDirectHit = nullptr;
    const GuidedPayload* m_pGuided = nullptr;
};

// The munition an actor is, or null.
MissileBase* AsMunition(EntityBase* entity);

// Launch: the body at the point with the muzzle's orientation, the payload's
// mass, and the launch momentum; then into the world.
void LaunchMunition(MissileBase& munition, const PayloadEdict& edict, const Frame& muzzle, const Vec3& at);

// PLANET_MISSILE_IMPACT_DECALNAME and its scales (Data/Combat/planet.txt).
void RegisterMissileBaseConstants();
