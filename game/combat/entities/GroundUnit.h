#pragma once
// Craft that landed on the battle's planet. A lander hands the planet a
// GroundUnitDesc; the planet keeps one GroundUnit per landed craft, in
// landing order. While down, a unit strafes the surface in bursts of
// explosions around its landing point: each explosion applies the
// population and infrastructure damage since the previous one and carries
// off population into the unit's prisoner hold. At its leave time the craft
// is put back at the landing point, flying away from the planet.
//
// Every draw comes from the battle's seed, in the same order on every
// machine: a burst draws five RandomFloat and then one LCG magnitude, an
// explosion one RandomFloat (its roll, drawn for effects only when shown).
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/strategy/model/PrisonerHold.h"

#include <cstdint>

class Actor;
class Planet;

struct GroundUnitDesc {
    static constexpr int32_t kKindCraft = 0;
    static constexpr int32_t kKindWraith = 1;

    int32_t m_PlayerIndex = -1;
    int32_t m_WeaponId = 0;
    int32_t m_Kind = -1;
    float m_Health = 0.0f;
    float m_PopulationRate = 0.0f;     // per second
    float m_InfrastructureRate = 0.0f; // per second
    float m_LeaveTime = 0.0f;          // battle seconds
    Vec3 m_LandingPoint;
    float m_CaptureRate = 0.0f; // population per second
    PrisonerHold m_Prisoners;
    NetworkObjectRef m_Craft;
};

// The assault shuttles' lift-off, installed by the munitions: whether the
// craft is a shuttle at all, and whether it could leave (it needs a runway
// to fly home to).
enum class GroundUnitLiftOff { NotAShuttle, Left, CannotLeave };
using GroundUnitLiftOffFn = GroundUnitLiftOff (*)(Actor& craft, const GroundUnitDesc& desc,
                                                  const Vec3& direction, const Quat& orientation);

class GroundUnit {
public:
    GroundUnit(Planet& planet, const GroundUnitDesc& desc, bool effects);

    // One frame: waits for the burst, starts the next one (unless leaving)
    // or sets off the explosion that is due.
    void Update();
    // Puts the craft back into space; false while it cannot leave (or never
    // can: its craft is gone).
    bool Leave();

    const GroundUnitDesc& GetDesc() const { return m_Desc; }
    GroundUnitDesc& GetDesc() { return m_Desc; }
    bool HasEffects() const { return m_bEffects; }
    bool IsLeaving() const { return m_bLeaving; }
    void SetLeaving() { m_bLeaving = true; }
    float GetBurstStartTime() const { return m_BurstStartTime; }
    float GetNextExplosionTime() const { return m_NextExplosionTime; }
    int32_t GetExplosionsLeft() const { return m_ExplosionsLeft; }
    uint32_t SyncLogState() const;

    static void SetLiftOff(GroundUnitLiftOffFn liftOff);

private:
    void StartBurst();
    void SpawnExplosion();
    void ApplyDamage();
    float Now() const;

    Planet* m_pPlanet = nullptr;
    GroundUnitDesc m_Desc;
    float m_BurstStartTime = 0.0f;
    float m_AngleA = 0.0f;
    float m_AngleB = 0.0f;
    float m_StepA = 0.0f;
    float m_StepB = 0.0f;
    float m_NextExplosionTime = 0.0f;
    int32_t m_ExplosionsLeft = 0;
    float m_LastDamageTime = 0.0f;
    bool m_bLeaving = false;
    bool m_bEffects = false;
};
