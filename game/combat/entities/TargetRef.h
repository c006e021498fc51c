#pragma once
// What a gun, a bank, a ship's order or a missile aims at: a point on an actor
// (an offset in the actor's own frame, so it moves with it) or a fixed world
// point, with a radius that widens the aiming tolerance. The actor is held
// weakly: once it is gone the reference reads as actor-less but keeps its
// flags until a holder clears it.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"

#include <cstdint>

class Actor;
class Gun;

struct TargetRef {
    // The flag byte: bit 0 fixed space, bit 1 there is a target, bit 2 force fire.
    static constexpr uint8_t FLAG_FIXED_SPACE = 0x01;
    static constexpr uint8_t FLAG_HAVE_TARGET = 0x02;
    static constexpr uint8_t FLAG_FORCE_FIRE = 0x04;

    NetworkObjectRef nid;
    Vec3 m_HitPos = {0.0f, 0.0f, 0.0f};
    float m_Radius = 0.0f;
    uint8_t m_bInFixedSpace : 1 = 0;
    uint8_t m_bHaveTarget : 1 = 0;
    uint8_t m_bForceFire : 1 = 0;

    // Designates the actor (null: an actor-less point) at the hit position;
    // force fire stays as it was.
    void Set(Actor* actor, const Vec3& hitPos, float radius, bool inFixedSpace);
    // A world point without an actor; force fire stays as it was.
    void SetPoint(const Vec3& worldPos, float radius);
    // No target; force fire stays as it was.
    void Clear();

    bool HasTarget() const { return m_bHaveTarget != 0; }
    // The actor the link resolves to; null when empty or gone.
    Actor* GetActor() const;
    uint8_t GetFlags() const;
    void SetFlags(uint8_t flags);

    // The hit position through the live actor's root frame, or the raw hit
    // position (also when the actor has gone).
    Vec3 GetWorldPosition() const;
    // Where a projectile of that speed fired from the shooter meets the
    // target moving at its present velocity; the world position without a
    // live actor or for a negative speed.
    Vec3 GetInterceptPoint(const Vec3& shooter, float projectileSpeed) const;
    // The intercept point from the gun's turret at its weapon's muzzle speed.
    Vec3 GetAimPointForGun(const Gun& gun) const;
    uint32_t SyncLogState() const;

    // Same actor (or both none), same hit position and radius, same fixed-space
    // and have-target bits; force fire is not compared.
    bool Equals(const TargetRef& other) const;
    bool operator==(const TargetRef& other) const { return Equals(other); }
};

// The time at which a projectile of speed s from the origin meets a target
// at offset d moving at v; 0 when there is no meeting, and 0 when the speeds
// are equal (no finite answer).
float ComputeInterceptTime(const Vec3& d, float s, const Vec3& v);
