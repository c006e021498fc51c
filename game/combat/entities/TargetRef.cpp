/*
 * Turns an aim reference into a world position and, for a moving target, a lead point. The setters
 * fill one shared set of fields: a link to an actor, a hit position and flag bits.
 * GetWorldPosition decides from the link and the fixed-space bit how to read the hit position,
 * GetInterceptPoint adds the target's motion through ComputeInterceptTime, and GetAimPointForGun
 * feeds it a gun's position and muzzle speed.
 */
#include "game/combat/entities/TargetRef.h"

#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Gun.h"

#include <bit>
#include <cmath>

void TargetRef::Set(Actor* actor, const Vec3& hitPos, float radius, bool inFixedSpace)
{
    if (actor)
        nid.Assign(actor);
    else
        nid.Reset();
    m_HitPos = hitPos;
    m_Radius = radius;
    m_bInFixedSpace = inFixedSpace ? 1 : 0;
    m_bHaveTarget = 1;
}

void TargetRef::SetPoint(const Vec3& worldPos, float radius)
{
    nid.Reset();
    m_HitPos = worldPos;
    m_Radius = radius;
    m_bInFixedSpace = 1;
    m_bHaveTarget = 1;
}

void TargetRef::Clear()
{
    nid.Reset();
    m_HitPos = Vec3{0.0f, 0.0f, 0.0f};
    m_Radius = 0.0f;
    m_bInFixedSpace = 0;
    m_bHaveTarget = 0;
}

Actor* TargetRef::GetActor() const
{
    return nid.GetAs<Actor>();
}

uint8_t TargetRef::GetFlags() const
{
    return static_cast<uint8_t>((m_bInFixedSpace ? FLAG_FIXED_SPACE : 0) |
                                (m_bHaveTarget ? FLAG_HAVE_TARGET : 0) |
                                (m_bForceFire ? FLAG_FORCE_FIRE : 0));
}

void TargetRef::SetFlags(uint8_t flags)
{
    // Each test becomes 0 or 1 because the fields are one bit wide: storing the masked value 0x02
    // directly would keep only its lowest bit, 0. Bits above bit 2 are dropped.
    m_bInFixedSpace = (flags & FLAG_FIXED_SPACE) ? 1 : 0;
    m_bHaveTarget = (flags & FLAG_HAVE_TARGET) ? 1 : 0;
    m_bForceFire = (flags & FLAG_FORCE_FIRE) ? 1 : 0;
}

Vec3 TargetRef::GetWorldPosition() const
{
    Actor* actor = GetActor();
    // In fixed space the hit position is already a world point, even with a live actor, so the
    // actor's matrix must not be applied to it.
    if (!actor || m_bInFixedSpace || !actor->GetRootFrame())
        return m_HitPos;
    Vec3 world;
    Mat4TransformPoint(world, actor->GetRootFrame()->GetToRootMatrix(), m_HitPos);
    return world;
}

float ComputeInterceptTime(const Vec3& d, float s, const Vec3& v)
{
    // s^2 |D|^2 - |D x V|^2, in the expanded order.
    const float disc = 2.0f * (d.x * v.x + d.y * v.y) * d.z * v.z + 2.0f * d.x * d.y * v.x * v.y -
                       v.y * v.y * (d.z * d.z + d.x * d.x) - v.x * v.x * (d.y * d.y + d.z * d.z) -
                       v.z * v.z * (d.x * d.x + d.y * d.y) + (d.x * d.x + d.y * d.y + d.z * d.z) * s * s;
    // The negated test also catches a NaN, which would otherwise reach the square root.
    if (!(disc > 0.0f))
        return 0.0f;
    const float denominator = s * s - (v.x * v.x + v.y * v.y + v.z * v.z);
    // Equal speeds have no finite meeting time.
    if (denominator == 0.0f)
        return 0.0f;
    // A root of |d + v t| = s t. With d = (100, 0, 0), v = (10, 0, 0) and s = 50, disc is
    // 25,000,000 and the denominator 2400, so t = (5000 + 1000) / 2400 = 2.5; target and
    // projectile are then both at x = 125.
    return (std::sqrt(disc) + (d.x * v.x + d.y * v.y + d.z * v.z)) / denominator;
}

Vec3 TargetRef::GetInterceptPoint(const Vec3& shooter, float projectileSpeed) const
{
    Actor* actor = GetActor();
    const Vec3 target = GetWorldPosition();
    if (!actor || projectileSpeed < 0.0f)
        return target;
    const Vec3 velocity = actor->GetVelocity();
    const Vec3 d{target.x - shooter.x, target.y - shooter.y, target.z - shooter.z};
    // A time of 0 leaves the result at the target's present position.
    const float t = ComputeInterceptTime(d, projectileSpeed, velocity);
    return Vec3{target.x + t * velocity.x, target.y + t * velocity.y, target.z + t * velocity.z};
}

Vec3 TargetRef::GetAimPointForGun(const Gun& gun) const
{
    return GetInterceptPoint(gun.GetWorldPosition(), gun.GetWeapon() ? gun.GetMuzzleSpeed() : 0.0f);
}

uint32_t TargetRef::SyncLogState() const
{
    uint32_t sum = 0;
    const NetworkObject* object = nid.Get();
    sum += SyncLog::LogUInt(object ? object->GetID() : 0u, "nid");
    // Floats are logged by bit pattern, so a difference in the last bit shows up.
    sum += SyncLog::LogChild(
        [&] {
            return SyncLog::LogPointer(std::bit_cast<uint32_t>(m_HitPos.x), "x") +
                   SyncLog::LogPointer(std::bit_cast<uint32_t>(m_HitPos.y), "y") +
                   SyncLog::LogPointer(std::bit_cast<uint32_t>(m_HitPos.z), "z");
        },
        "m_HitPos");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Radius), "m_Radius");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bInFixedSpace ? 1 : 0, "m_bInFixedSpace"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bHaveTarget ? 1 : 0, "m_bHaveTarget"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bForceFire ? 1 : 0, "m_bForceFire"));
    return sum;
}

bool TargetRef::Equals(const TargetRef& other) const
{
    // Links are compared by the object they resolve to now, and floats exactly, without a
    // tolerance.
    return nid.Get() == other.nid.Get() && m_HitPos.x == other.m_HitPos.x && m_HitPos.y == other.m_HitPos.y &&
           m_HitPos.z == other.m_HitPos.z && m_Radius == other.m_Radius &&
           m_bInFixedSpace == other.m_bInFixedSpace && m_bHaveTarget == other.m_bHaveTarget;
}
