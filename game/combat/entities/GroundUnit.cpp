/*
 * Runs a landed craft's attack on a planet as bursts of explosions that walk across the surface,
 * with damage charged by elapsed time. The constructor turns the landing point into two angles and
 * schedules the first burst. Update then waits, sets off explosions as they fall due and schedules
 * another burst when the count runs out. Leave returns the craft to space in a way that depends on
 * its kind.
 */
#include "game/combat/entities/GroundUnit.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/AssaultShuttleConstants.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Length;
using fvec::Scale;
using fvec::Sub;
using fvec::UnitOrZero;

namespace {

constexpr int32_t kSpeechIncomingShuttleHit = 69; // "SPEECH_TAC_INCOMING_SHUTTLE_HIT"
constexpr float kTwoPi = 6.2831853f;

// Shared by all units. While it is null, Leave handles every craft of kKindCraft by the plain ship
// path.
GroundUnitLiftOffFn s_LiftOff = nullptr;

// U(-x, x) from one RandomFloat of the battle's seed.
float SymmetricDraw(CombatSim& world, float x)
{
    // For x = 0.2 a draw of 0.75 gives -0.2 + 0.75 * 0.4 = 0.1.
    return -x + RandomFloat(world.GetSeedState()) * 2.0f * x;
}

Vec3 FramePosition(const Frame& frame)
{
    const Mat4& m = frame.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

void GroundUnit::SetLiftOff(GroundUnitLiftOffFn liftOff)
{
    s_LiftOff = liftOff;
}

GroundUnit::GroundUnit(Planet& planet, const GroundUnitDesc& desc, bool effects)
    : m_pPlanet(&planet), m_Desc(desc), m_bEffects(effects)
{
    // The damage clock starts at landing, not at the first burst, so the first explosion also
    // charges for the wait before it. Ten seconds of waiting at a rate of 2 per second cost 20.
    m_LastDamageTime = Now();
    // The landing point as two angles in the planet's turning frame; the
    // explosions are placed with the same convention.
    const Sphere& bounds = planet.GetBoundingSphere();
    Vec3 direction = UnitOrZero(Sub(desc.m_LandingPoint, bounds.center), 1e-6f);
    Vec3 local;
    // Removing the planet's current turn from the direction ties the angles to the ground, so the
    // target spot turns with the surface.
    Mat4InvTransformNormalCopy(local, planet.GetSurfaceFrame().GetToRootMatrix(), direction);
    DirectionToAngles(&m_AngleA, &m_AngleB, UnitOrZero(local, 1e-6f));
    StartBurst();
}

float GroundUnit::Now() const
{
    const CombatSim* world = m_pPlanet ? m_pPlanet->GetWorld() : nullptr;
    return world ? world->GetTime() : 0.0f;
}

void GroundUnit::StartBurst()
{
    CombatSim* world = m_pPlanet->GetWorld();
    if (!world)
        return;
    // Five RandomFloat, then one LCG magnitude, in this order.
    const float delay = ASSAULTSHUTTLE_STRAFE_DELAY;
    // The start varies by a fifth either way: a delay of 10 seconds begins the burst 8 to 12
    // seconds from now.
    m_BurstStartTime = Now() + delay + SymmetricDraw(*world, 0.2f * delay);
    // The offsets are added to the angles where the last burst ended, so successive bursts wander.
    // The steps below are drawn afresh instead.
    m_AngleA += SymmetricDraw(*world, ASSAULTSHUTTLE_STRAFE_INIT_ROTSTEP);
    m_AngleB += SymmetricDraw(*world, ASSAULTSHUTTLE_STRAFE_INIT_ROTSTEP);
    m_StepA = SymmetricDraw(*world, ASSAULTSHUTTLE_STRAFE_EXPLOSION_ROTSTEP);
    m_StepB = SymmetricDraw(*world, ASSAULTSHUTTLE_STRAFE_EXPLOSION_ROTSTEP);
    m_NextExplosionTime = m_BurstStartTime;
    // Widened to 64 bits before taking the magnitude, because that of the lowest 32-bit integer
    // does not fit in 32 bits.
    const int64_t d = std::llabs(static_cast<int64_t>(static_cast<int32_t>(world->StepSeed())));
    // The + 1 makes the maximum reachable: limits of 4 and 8 give a span of 5, and d = 13 gives 4
    // + 13 % 5 = 7. The floor of 1 prevents a modulo by zero or a negative span.
    const int64_t span = std::max<int64_t>(static_cast<int64_t>(ASSAULTSHUTTLE_STRAFE_MAX_EXPLOSIONS) -
                                               ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS + 1,
                                           1);
    m_ExplosionsLeft = ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS + static_cast<int32_t>(d % span);
    GameCombatSim* battle = m_pPlanet->GetBattle();
    // The check for 0 or more keeps an unowned planet from matching a local index that is negative
    // too.
    if (battle && m_pPlanet->GetPlayerIndex() >= 0 &&
        m_pPlanet->GetPlayerIndex() == battle->GetLocalPlayerIndex())
        battle->PlayCombatSpeech(kSpeechIncomingShuttleHit);
}

void GroundUnit::Update()
{
    const float now = Now();
    if (now < m_BurstStartTime)
        return;
    // A leaving unit still finishes the burst it has begun; it just gets no new one.
    if (m_ExplosionsLeft <= 0) {
        if (!m_bLeaving)
            StartBurst();
        return;
    }
    if (now < m_NextExplosionTime)
        return;
    if (m_bEffects)
        SpawnExplosion();
    ApplyDamage();
    --m_ExplosionsLeft;
    // Counted from now, not from the due time, so a long frame sets off one explosion and delays
    // the rest. With a period of 0.5, one due at 10.0 but run at 10.1 puts the next at 10.6.
    m_NextExplosionTime = now + ASSAULTSHUTTLE_STRAFE_EXPLOSION_PERIOD;
    // Stepping comes after the explosion, so the first one of a burst lands on the burst's
    // starting angles.
    m_AngleA += m_StepA;
    m_AngleB += m_StepB;
}

void GroundUnit::SpawnExplosion()
{
    CombatSim* world = m_pPlanet->GetWorld();
    if (!world)
        return;
    const float roll = RandomFloat(world->GetSeedState()) * kTwoPi;
    Vec3 right, forward, up;
    AnglesToAxes(&forward, &right, &up, m_AngleA, m_AngleB, roll);
    Frame& root = m_pPlanet->GetSurfaceFrame();
    const Sphere& bounds = m_pPlanet->GetBoundingSphere();
    Vec3 centre;
    // The effect is parented to the surface frame, so the centre is brought into that frame and
    // the point built there; the effect then turns with the planet.
    Mat4InvTransformPointCopy(centre, root.GetToRootMatrix(), bounds.center);
    const Vec3 point = Add(centre, Scale(forward, bounds.radius));
    Mat4 local;
    Mat4Identity(local);
    // The second row, the effect's y axis, points straight out of the planet, and the last row is
    // its position. The roll merely turns the effect about that outward axis.
    const Vec3 rows[4] = {right, forward, up, point};
    for (int r = 0; r < 4; ++r) {
        local(r, 0) = rows[r].x;
        local(r, 1) = rows[r].y;
        local(r, 2) = rows[r].z;
    }
    SpawnWorldEffect(*world, ASSAULTSHUTTLE_STRAFE_EXPLOSION_PSYS_NAME.c_str(), &local, &root, nullptr);
    Mat4 at;
    Mat4Identity(at);
    Vec3 worldPoint;
    // The sound gets no parent frame, so its point is converted back to world space.
    Mat4TransformPointCopy(worldPoint, root.GetToRootMatrix(), point);
    at(3, 0) = worldPoint.x;
    at(3, 1) = worldPoint.y;
    at(3, 2) = worldPoint.z;
    PlayWorldSound(ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_NAME.c_str(),
                   ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MINDIST,
                   ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MAXDIST, 3, &at, nullptr, false, nullptr);
}

void GroundUnit::ApplyDamage()
{
    const float now = Now();
    const float dt = now - m_LastDamageTime;
    m_LastDamageTime = now;
    float m = 0.0f;
    GameCombatSim* battle = m_pPlanet->GetBattle();
    const int32_t owner = m_pPlanet->GetPlayerIndex();
    if (m_Desc.m_CaptureRate > 0.0f && owner >= 0) {
        // Limited first by the people present, then by the room in the hold: 2 seconds at 3 per
        // second ask for 6, but room for 4 leaves m = 4. The floor of 0 covers an overfull hold.
        m = std::min(m_pPlanet->GetPopulation(), dt * m_Desc.m_CaptureRate);
        const float room =
            static_cast<float>(m_Desc.m_Prisoners.GetCapacity() - m_Desc.m_Prisoners.GetTotal());
        m = std::max(std::min(m, room), 0.0f);
        CombatPlayer* ownerPlayer = m_pPlanet->GetCombatPlayer();
        // Whole prisoners only; a rebel owner's people are never carried off.
        if (m >= 1.0f && ownerPlayer && !ownerPlayer->m_bRebel) {
            // The cast drops the fraction and nothing carries it over: m = 4.7 takes 4 prisoners,
            // while the full 4.7 is added to the population damage below.
            const int32_t k = static_cast<int32_t>(m);
            if (battle)
                battle->AddPrisonersTaken(k);
            const int32_t species = ownerPlayer->m_Options.m_Species;
            m_Desc.m_Prisoners.SetSpeciesCount(species, m_Desc.m_Prisoners.GetSpeciesCount(species) + k);
            ownerPlayer->AddCapturedPopulation(k);
        }
    }
    // The population that would have been carried off dies even when none was.
    const float population = dt * m_Desc.m_PopulationRate + m;
    const float infrastructure = dt * m_Desc.m_InfrastructureRate;
    m_pPlanet->DamagePlanet(m_Desc.m_PlayerIndex, m_Desc.m_WeaponId, population, infrastructure, 0.0f, 0);
}

bool GroundUnit::Leave()
{
    // The reference yields null once the craft is gone, and the unit then cannot leave.
    Actor* craft = m_Desc.m_Craft.GetAs<Actor>();
    if (!craft)
        return false;
    const Sphere& bounds = m_pPlanet->GetBoundingSphere();
    const Vec3 direction = UnitOrZero(Sub(m_Desc.m_LandingPoint, bounds.center), 1e-6f);
    const Quat orientation = LookRotation(direction, Vec3(0.0f, 0.0f, 1.0f));
    if (m_Desc.m_Kind == GroundUnitDesc::kKindCraft) {
        if (s_LiftOff) {
            const GroundUnitLiftOff result = s_LiftOff(*craft, m_Desc, direction, orientation);
            // NotAShuttle falls through to the plain ship path below. For a shuttle the hook's
            // answer is final, so CannotLeave returns false and the craft stays down.
            if (result != GroundUnitLiftOff::NotAShuttle)
                return result == GroundUnitLiftOff::Left;
        }
        const auto* ship = dynamic_cast<ShipBase*>(craft);
        // A craft that is not a ShipBase has no speed limit to read and is put back at rest.
        const float speed = ship ? ship->m_forceLimits.m_MaxSpeed : 0.0f;
        RigidBody::Config& config = craft->GetRigidBody().m_ActiveConfig;
        config.m_Centroid = m_Desc.m_LandingPoint;
        config.m_Orientation = orientation;
        craft->SetVelocity(Scale(direction, speed));
        // Position, orientation and velocity are set first, so a craft that still has to be
        // spawned enters the world already in place.
        if (!craft->IsSpawned())
            craft->Spawn();
        return true;
    }
    if (m_Desc.m_Kind == GroundUnitDesc::kKindWraith) {
        auto* wraith = dynamic_cast<Wraith*>(craft);
        if (!wraith)
            return false;
        RigidBody::Config& config = wraith->GetRigidBody().m_ActiveConfig;
        config.m_Centroid = m_Desc.m_LandingPoint;
        config.m_Orientation = orientation;
        wraith->SetVelocity(Scale(direction, wraith->m_forceLimits.m_MaxSpeed));
        // The unit's own hold has been collecting the prisoners, so they are copied to the wraith
        // before it departs.
        wraith->m_PrisonerHold.CopyCounts(m_Desc.m_Prisoners);
        wraith->LeavePlanet();
        return true;
    }
    return false;
}

uint32_t GroundUnit::SyncLogState() const
{
    // Logs the exact bit pattern, so even a difference in the last bit shows up between machines;
    // 1.0 is logged as 0x3F800000.
    auto logFloat = [](float value, const char* label) {
        return static_cast<uint32_t>(SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label));
    };
    // Unsigned, so an overflowing sum wraps the same way everywhere.
    uint32_t sum = 0;
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Desc.m_PlayerIndex, "m_PlayerIndex"));
    sum += logFloat(m_BurstStartTime, "m_BurstStartTime");
    sum += logFloat(m_AngleA, "m_AngleA");
    sum += logFloat(m_AngleB, "m_AngleB");
    sum += logFloat(m_NextExplosionTime, "m_NextExplosionTime");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ExplosionsLeft, "m_ExplosionsLeft"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Desc.m_Prisoners.GetTotal(), "m_Prisoners"));
    return sum;
}
