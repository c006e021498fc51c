// A ship's maneuvering limits and the timers that change them: EMP shutdown,
// slow-downs, the mine alarm, crew, mass and the ship's fixed step.
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RandomSource.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/BoardingResolution.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/Shield.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace shipmaneuvering {

// The spawned physical entity whose root frame is the frame or one of its
// ancestors; null when none is.
PhysicalEntity* FindFrameOwner(CombatSim& world, const Frame* frame)
{
    // The search climbs from the frame itself towards the root and checks the spawned entities at
    // each level, so the nearest owner wins. A null frame gives null.
    for (const Frame* f = frame; f; f = f->GetParent()) {
        for (EntityBase* entity : world.GetSpawned()) {
            auto* physical = dynamic_cast<PhysicalEntity*>(entity);
            if (physical && physical->GetRootFrame() == f)
                return physical;
        }
    }
    return nullptr;
}

} // namespace shipmaneuvering

// The first hit sets both the factor and its end. Hits before that end multiply the factor but do
// not extend it, and their duration is ignored: 0.5 for 4 seconds, then 0.5 one second later,
// gives 0.25 that still ends at 4 seconds. Step puts the factor back to 1.
void ShipBase::ApplyHitSlowdown(float duration, float factor)
{
    const float now = BattleTime();
    if (now >= m_ManeuverFactorExpiry) {
        m_ManeuverFactor = factor;
        m_ManeuverFactorExpiry = now + duration;
    } else {
        m_ManeuverFactor *= factor;
    }
    UpdateForceLimits();
}

// Only adds to the remaining time; UpdateEMP starts the shutdown itself on a following step.
// Amounts below FLT_EPSILON, negative ones included, touch neither cloak nor shield.
void ShipBase::ApplyEMP(float amount)
{
    // 1.
    if (amount < FLT_EPSILON)
        return;
    // 2. The cloak order is dropped, on the ship and its riders.
    SetCloakOrder(false);
    // 3.
    float time = amount;
    // A class not listed here takes the full amount.
    if (m_ShipClass == kClassDestroyer)
        time = amount * SHIP_DE_EMPSHUTDOWNFACTOR;
    else if (m_ShipClass == kClassCruiser)
        time = amount * SHIP_CR_EMPSHUTDOWNFACTOR;
    else if (m_ShipClass == kClassDreadnought)
        time = amount * SHIP_DN_EMPSHUTDOWNFACTOR;
    // Hits add up, so one that lands during a shutdown prolongs it without a new tumble.
    m_empTimeRemaining += time;
    // 4.
    LogDebug("ShipBase: Accumulated EMP shutdown time %.1f-s for %s (base %.1f-s)\n", time,
             ShipClassName(m_ShipClass), amount);
    // 5.
    if (m_pShield)
        m_pShield->Collapse();
}

// Called once per step. The end is tested before the start and the time is counted down last, so
// even a shutdown shorter than one step takes effect for a step.
void ShipBase::UpdateEMP(float dt)
{
    const float now = BattleTime();
    GameCombatSim* battle = GetBattle();
    // 1. The shutdown ends on the step after the time ran out.
    if (m_bEMPShutdown && m_empTimeRemaining == 0.0f) {
        // The exact comparison with zero works because the countdown clamps: 0.1 left with a step
        // of 0.25 becomes 0, not -0.15. A hit arriving before this test raises the time again and
        // the shutdown simply goes on.
        LogDebug("ShipBase: EMP shutdown has ended\n");
        m_bEMPShutdown = false;
        m_NextEMPSparkTime = 0.0f;
    }
    // 2.
    if (!m_bEMPShutdown && m_empTimeRemaining > 0.0f) {
        StartEMPTumble();
        m_bEMPShutdown = true;
        const uint32_t x = battle ? battle->StepSeed() : 0u;
        // Widened to 64 bits before the sign is dropped, since -2147483648 has no positive
        // counterpart in 32 bits. The variant is then 0, 1 or 2, and 0 without a battle.
        const int64_t signedX = static_cast<int32_t>(x);
        m_EMPVariant = static_cast<int32_t>((signedX < 0 ? -signedX : signedX) % 3);
        m_nav.SuspendFor(m_empTimeRemaining);
        // Makes the first spark due in this same step.
        m_NextEMPSparkTime = now;
    }
    // 3.
    if (m_empTimeRemaining > 0.0f) {
        // Repeated on each step with time left, so the affected weapons begin their recharge again
        // until the shutdown runs out. A dreadnought loses only the section picked by
        // m_EMPVariant.
        if (m_pWeapons) {
            if (m_ShipClass == kClassDestroyer || m_ShipClass == kClassCruiser)
                m_pWeapons->RestartRechargeAll();
            else if (m_ShipClass == kClassDreadnought)
                m_pWeapons->RestartRechargeForSection(m_EMPVariant);
        }
        if (now >= m_NextEMPSparkTime) {
            Frame* frame = nullptr;
            Vec3 point, normal;
            if (battle && GetSurfacePointAndNormal(frame, point, normal) &&
                !SHIP_EMP_SURFACE_EFFECT.empty()) {
                Mat4 local;
                Mat4FromPosDirUp(local, point, normal, Vec3(0.0f, 0.0f, 1.0f));
                SpawnWorldEffect(*battle, SHIP_EMP_SURFACE_EFFECT.c_str(), &local, frame, nullptr);
            }
            // The next spark is scheduled even if no surface point was found or no effect is
            // named, so a failed attempt waits out the interval too.
            m_NextEMPSparkTime = now + SHIP_EMP_EFFECT_TIME;
        }
    }
    // 4.
    if (m_empTimeRemaining > 0.0f)
        m_empTimeRemaining = std::max(m_empTimeRemaining - dt, 0.0f);
}

void ShipBase::StartEMPTumble()
{
    LogDebug("ShipBase: EMP shutdown has started\n");
    GameCombatSim* battle = GetBattle();
    // Without a battle there is no random source, and the ship keeps its present motion.
    if (!battle)
        return;
    // One draw per statement: the order of the draws is part of the lockstep.
    RandomSource& random = battle->GetRandom();
    Vec3 direction;
    direction.x = random.FloatInRange(-1.0f, 1.0f);
    direction.y = random.FloatInRange(-1.0f, 1.0f);
    direction.z = random.FloatInRange(-1.0f, 1.0f);
    Vec3Normalize(direction, direction);
    const float most = SHIP_EMPTUMBLE_ROTMOMENTUM * static_cast<float>(M_PI / 180.0);
    // The strength lies between half and all of the maximum, so a tumble is never negligible. This
    // is the fourth and last draw.
    const float spin = random.FloatInRange(0.5f * most, most);
    Vec3ScaleInPlace(direction, spin);
    // Added to the spin the ship already has. It is a momentum, so a ship with more rotational
    // inertia turns more slowly from the same kick.
    Vec3AddInPlace(m_RigidBody.m_ActiveConfig.m_RotMomentum, direction);
    // Clears what the last steering step left, which would otherwise go on pushing the drifting
    // ship.
    m_RigidBody.m_NetForce = Vec3();
    m_RigidBody.m_NetTorque = Vec3();
}

void ShipBase::OnMineSighted(const Vec3& position)
{
    const CombatPlayer* owner = GetCombatPlayer();
    if (!owner || !owner->IsAI())
        return;
    if (m_ShipClass != kClassDestroyer && m_ShipClass != kClassCruiser)
        return;
    // A mine sighted during the alarm does not extend it; a new alarm can start only after Step
    // has ended this one.
    if (m_bEmergencySlow)
        return;
    Vec3 offset;
    Vec3Subtract(offset, m_RigidBody.m_ActiveConfig.m_Centroid, position);
    // Measured from the ship's centroid, and a mine at exactly the alarm range still counts.
    if (Vec3Length(offset) > SHIP_MINE_ALARM_RANGE)
        return;
    m_bEmergencySlow = true;
    m_EmergencySlowExpireTime = BattleTime() + SHIP_EMERGENCY_SLOW_DURATION;
    UpdateForceLimits();
}

// Expired slow-downs and the EMP state are settled first, so the steering at the end works with
// current limits. Without a battle dt is 0 and the countdowns stand still.
void ShipBase::Step()
{
    GameCombatSim* battle = GetBattle();
    const float dt = battle ? battle->GetLastStep() : 0.0f;
    const float now = BattleTime();
    // 1.
    if (m_bEmergencySlow && now >= m_EmergencySlowExpireTime) {
        m_bEmergencySlow = false;
        m_EmergencySlowExpireTime = 0.0f;
        // The limits are not read from the flag on demand, so a change of the flag must be
        // followed by this call.
        UpdateForceLimits();
    }
    // 2.
    if (m_pDamageEffects)
        m_pDamageEffects->SetVisible(m_bEngineGlowOn && IsVisibleNow() && !IsCloaked());
    // 3.
    UpdateEMP(dt);
    // 4.
    if (now >= m_ManeuverFactorExpiry && m_ManeuverFactor < 1.0f) {
        // The test for a factor below 1 keeps the limits from being recomputed on each step after
        // the slow-down has ended.
        m_ManeuverFactor = 1.0f;
        UpdateForceLimits();
    }
    // 5. A ship hung under another body rides along with it.
    const bool riding = IsRootFrameAttached();
    if (riding && battle) {
        // The matrix read below is only current after this update.
        m_RootFrame.UpdateWorld();
        if (PhysicalEntity* carrier = shipmaneuvering::FindFrameOwner(*battle, m_RootFrame.GetParent())) {
            const Mat4& m = m_RootFrame.GetToRootMatrix();
            const Vec3 at(m(3, 0), m(3, 1), m(3, 2));
            const RigidBody& body = carrier->GetRigidBody();
            Vec3 velocity;
            // The body stores momentum, so velocity is momentum times inverse mass.
            Vec3Scale(velocity, body.m_ActiveConfig.m_Momentum, body.m_InvMass);
            Vec3 spin, arm, swept;
            body.GetAngularVelocity(spin);
            Vec3Subtract(arm, at, body.m_ActiveConfig.m_Centroid);
            // A point away from the carrier's centroid also moves with its rotation, by spin x
            // arm. With a spin of 0.1 about z and an arm of 50 along x this adds 5 along y; a
            // carrier moving at 10 along y then gives the rider 15.
            Vec3Cross(swept, spin, arm);
            Vec3AddInPlace(velocity, swept);
            m_RigidBody.m_ActiveConfig.m_Centroid = at;
            // Turned back into momentum with the rider's own mass, so a rider that comes loose
            // keeps the speed of the place it was attached to.
            Vec3Scale(m_RigidBody.m_ActiveConfig.m_Momentum, velocity, m_RigidBody.m_Mass);
        }
    }
    // 6.
    AdvanceSectionAnimations(dt);
    UpdateSectionSounds();
    // 7. A riding ship keeps its place under its parent frame.
    if (riding) {
        m_RootFrame.UpdateWorld();
        UpdatePickingSphere();
    } else {
        RefreshRootFrame();
    }
    UpdateThrusters();
    // 8.
    if (m_ImmobilizedCount <= 0 && !m_bEMPShutdown)
        m_nav.Update(*this, dt);
    // 9.
    if (m_pShield)
        m_pShield->Update();
}

// Each contact gets the common collision response, but only one at or above the threshold speed
// suspends steering and lets the ship drift.
void ShipBase::OnCollision(const CollisionInfo& info)
{
    CollisionResponse(*this, info.m_pOther, info.m_Speed, info.m_Point, info.m_Normal,
                      SHIP_COLL_SOUND.c_str(), SHIP_COLL_PARTICLES.c_str(), SHIP_COLL_SOUND_MINRANGE);
    if (info.m_Speed >= SHIP_COLL_DRIFT_SPEED_THRESHOLD)
        m_nav.SuspendFor(SHIP_COLL_DRIFT_DURATION);
}

// Only crossing zero matters: 5 to 0 raises the immobilized count by one, 0 to 0 leaves it, and 0
// to 3 lowers it again. Because it is a count, other causes can hold the ship at the same time.
// Writing m_NumCrew elsewhere would unbalance it.
void ShipBase::SetNumCrew(int32_t n)
{
    if (m_NumCrew > 0 && n <= 0) {
        // The ship is halted only if nothing else had immobilized it already; otherwise it keeps
        // its present motion.
        if (m_ImmobilizedCount == 0) {
            m_RigidBody.m_ActiveConfig.m_Momentum = Vec3();
            m_RigidBody.m_ActiveConfig.m_RotMomentum = Vec3();
        }
        ++m_ImmobilizedCount;
        SetAcceptsMoveOrders(false);
    } else if (m_NumCrew <= 0 && n > 0) {
        --m_ImmobilizedCount;
        SetAcceptsMoveOrders(true);
    }
    m_NumCrew = n;
}

void ShipBase::UpdateMass()
{
    if (m_bDeployedGate) {
        // So heavy that ordinary impulses barely move or turn it; the sections are not weighed.
        m_RigidBody.SetMass(1e9f);
        m_RigidBody.SetRotMass(Vec3(1e9f, 1e9f, 1e9f));
        return;
    }
    float mass = 0.0f;
    for (const ShipSectionInstance& section : m_Sections) {
        if (section.GetDefinition())
            mass += section.GetDefinition()->m_Mass;
    }
    if (mass < MASS_EPSILON) {
        LogPrint(4, "ShipBase::UpdateMass: the sections of %s weigh nothing; the mass stays %g\n",
                 m_DesignName.c_str(), static_cast<double>(m_RigidBody.m_Mass));
        return;
    }
    // Frames first, then the bounds that depend on them, so that the inertia is computed from the
    // ship's present shape.
    m_RootFrame.UpdateWorld();
    for (SceneObject* object = FirstObject(); object; object = NextObject(object))
        object->UpdateBounds();
    Vec3 inertia;
    ComputeUnitInertia(inertia);
    // Inertia grows in proportion to mass, so the value for unit mass is simply scaled: 200 at a
    // mass of 50 becomes 10000.
    Vec3ScaleInPlace(inertia, mass);
    m_RigidBody.SetRotMass(inertia);
    m_RigidBody.SetMass(mass);
}

// The result multiplies the recharge time, and the first case that applies wins. A boarding
// defence factor of 0.5 gives 2, twice the time.
float Ship::GetRechargeTimeModifier() const
{
    if (!m_bHasCrew)
        return 1.0f;
    // Docked boarding craft share the crew: the boarding defence sets the pace.
    if (!m_AttachedShips.empty())
        return static_cast<float>(1.0 / ShipBoardingDefenceFactor(*this));
    // Reached only with no craft attached; with a boarding party aboard the flag is ignored and
    // the crew penalty below applies.
    if ((m_ShipFlags & SHIPFLAG_SLOW_GUNS) && GetBoardingPartyCount() == 0)
        return 2.0f;
    return ShipCrewPenalty(*this, true, GetCrewCapacity());
}

void TransferPrisoners(ShipBase* from, ShipBase* to)
{
    if (!from || !to)
        return;
    PrisonerHold& source = from->m_PrisonerHold;
    PrisonerHold& target = to->m_PrisonerHold;
    int64_t moved = 0;
    for (int32_t species = 0; species < PrisonerHold::kSpeciesCount; ++species) {
        // Worked out anew for each species, as the target fills up during the loop. A hold already
        // above its capacity gives 0, not a negative room.
        const int64_t room =
            std::max<int64_t>(static_cast<int64_t>(target.GetCapacity()) - target.GetTotal(), 0);
        // Lower species indices go first. With room for 10 and counts of 6, 3 and 5, the moves are
        // 6, 3 and 1, and 4 prisoners stay behind.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(source.GetSpeciesCount(species), room));
        if (n <= 0)
            continue;
        source.SetSpeciesCount(species, source.GetSpeciesCount(species) - n);
        target.SetSpeciesCount(species, target.GetSpeciesCount(species) + n);
        moved += n;
    }
    if (moved <= 0)
        return;
    // The receiving player is credited once with the total, which is summed in 64 bits and capped
    // to fit the call.
    if (CombatPlayer* owner = to->GetCombatPlayer())
        owner->AddPrisoners(static_cast<int32_t>(std::min<int64_t>(moved, INT32_MAX)));
}
