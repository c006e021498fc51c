/*
 * Turns a ship's current order into a short-term target (position, orientation, velocities) plus
 * the limits that apply for one time step. Compute drives the sequence on one shared target that
 * later steps rewrite: formation pace, traffic detour, then orientation from either a timed roll
 * or the choice of what to face, and last the linear and angular velocities. Facing must come
 * before the linear step, which moves the target position that facing reads, and the angular step
 * needs the final orientation. The nose is body +Y and world up is +Z; between steps only the
 * roll's state is kept here.
 */
#include "game/combat/entities/ShipSteering.h"

#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/Formation.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipDynamics.h"
#include "game/defs/Weapon.h"

#include "engine/core/FloatVec.h"
#include <algorithm>

#include <cmath>

namespace shipsteering_detail {

constexpr float kTiny = 1.1920929e-7f; // 2^-23
constexpr float kTwoPi = 6.2831855f;
// Radians per degree, so 20.0f * kDegrees is about 0.349.
constexpr float kDegrees = 0.017453292f;

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Length;
using fvec::Scale;
using fvec::Sub;

Vec3 UnitOrZero(const Vec3& a)
{
    return fvec::UnitOrZero(a, kTiny);
}

// The rotation by angle about the unit axis.
Quat AxisAngle(const Vec3& axis, float angle)
{
    // Quaternions hold half the angle: 90 degrees about Z gives (0, 0, 0.707, 0.707). The axis
    // must already have unit length, or the result is no pure rotation.
    const float s = std::sin(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}
Vec3 BodyPosition(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}
bool SectionAlive(const ShipBase& ship, int32_t index)
{
    // A section that does not exist counts as dead, as does one whose health has fallen to kTiny
    // or below.
    const ShipSectionInstance* section = ship.GetSection(index);
    return section && section->GetHealth() > kTiny;
}
// A ship of three or more sections whose first section is lost.
bool LostFirstOfThree(const ShipBase& ship)
{
    return ship.GetSectionCount() >= 3 && !SectionAlive(ship, 0);
}
// How far the slot lies ahead of the ship along the way from the slot to
// the ship's own order (negative when the ship runs ahead).
float LeadOf(const ShipBase& ship, const Vec3& slot)
{
    // If the slot coincides with the order, the way is zero and so is the lead. Otherwise, with
    // the slot at y = 0, the order at y = 1000 and the ship at y = 300, the lead is -300: the ship
    // is 300 ahead of its slot.
    const Vec3 way = UnitOrZero(Sub(ship.m_nav.m_Waypoint.Position, slot));
    return Dot(Sub(slot, BodyPosition(ship)), way);
}
Vec3 SlotOffset(const FormationMember& member)
{
    return {member.m_SlotOffset[0], member.m_SlotOffset[1], member.m_SlotOffset[2]};
}

} // namespace shipsteering_detail

using namespace shipsteering_detail;

// Smallest distance to the point to face at which the ship still turns towards it. Nearer than
// that, ComputeFacing leaves the order's orientation. Other classes get 0, so distance never holds
// them back.
float ShipSteering::FacingDistance(int32_t shipClass)
{
    switch (shipClass) {
    case ShipBase::kClassDestroyer:
        return 60.0f;
    case ShipBase::kClassCruiser:
        return 200.0f;
    case ShipBase::kClassDreadnought:
        return 700.0f;
    default:
        return 0.0f;
    }
}

// Steepest nose elevation in radians, up or down. Zero means no limit rather than level flight:
// ComputeFacing skips the clamp for it.
float ShipSteering::PitchLimit(int32_t shipClass)
{
    if (shipClass == ShipBase::kClassCruiser)
        return 20.0f * kDegrees;
    if (shipClass == ShipBase::kClassDreadnought)
        return 5.0f * kDegrees;
    return 0.0f;
}

// Works on copies, so the order in nav and the ship's own limits stay as they are. A false return
// from ComputeFormationSpeed leaves the ship's own top speed in force.
void ShipSteering::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt)
{
    target = nav.m_Waypoint;
    limits = m_Ship.m_forceLimits;
    float speed = 0.0f;
    if (ComputeFormationSpeed(nav, speed))
        limits.m_MaxSpeed = speed;
    // The detour replaces only the working target. The formation lead and the nearness test in
    // ComputeFacing keep measuring against the original order in nav.m_Waypoint.
    if (nav.GetTrafficManager() && nav.GetAgent()) {
        MovementPlan plan;
        nav.GetTrafficManager()->PlanDetour(*nav.GetAgent(), target, plan);
        target = plan.m_Waypoint;
    }
    // Stored before facing and cruise change the target, so it holds the order or detour itself,
    // not the point moved every step.
    nav.m_SteeringWaypoint = target;
    const float now = m_Ship.GetWorld() ? m_Ship.GetWorld()->GetTime() : 0.0f;
    float bias = 0.0f;
    // A running roll owns the orientation, so facing is skipped and bias stays 0.
    if (UpdateRoll(now))
        ApplyRoll(target, dt);
    else
        bias = ComputeFacing(nav, target, limits, Vec3(0.0f, 0.0f, 1.0f),
                             m_Ship.GetShipClass() == ShipBase::kClassDestroyer);
    ChooseLinearTarget(target, limits, bias, dt);
    ChooseAngularTarget(target, limits, dt);
}

// Gives the group's pace, lowered when this ship is out of step with its slot. Returns false, with
// speed untouched, when the ship should keep its own limit.
bool ShipSteering::ComputeFormationSpeed(const ShipMovement& nav, float& speed) const
{
    const Formation* formation = m_Ship.GetFormation();
    if (!formation || nav.IsTrackAllStop() || (nav.m_Waypoint.Flags & 0x1) || m_Ship.IsInSquad() ||
        m_Ship.GetStance() != STANCE_NORMAL)
        return false;
    const FormationMember* leader = nullptr;
    const FormationMember* first = nullptr;
    const FormationMember* self = nullptr;
    for (const FormationMember& member : formation->m_Members) {
        const ShipBase* ship = member.m_pShip;
        if (!ship)
            continue;
        if (!first)
            first = &member;
        // The leader is the first member that is under way and has not lost its first section. If
        // none qualifies, the first member with a ship leads, so the slots still have an anchor.
        if (!leader && !ship->m_nav.IsTrackAllStop() &&
            (ship->GetSectionCount() < 3 || SectionAlive(*ship, 0)))
            leader = &member;
        if (ship == &m_Ship && !self)
            self = &member;
    }
    if (!leader)
        leader = first;
    if (!leader || !self)
        return false;
    // The slowest member sets the pace; a ship limping without its first
    // section counts only when nothing else is left.
    bool found = false;
    float group = 0.0f;
    // The second pass runs only if the first found nobody. A leader with a ship is known by now,
    // so that pass must find a speed.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (const FormationMember& member : formation->m_Members) {
            if (!member.m_pShip || (pass == 0 && LostFirstOfThree(*member.m_pShip)))
                continue;
            const float s = member.m_pShip->m_forceLimits.m_MaxSpeed;
            group = found ? std::min(group, s) : s;
            found = true;
        }
    }
    const Vec3 leaderPosition = BodyPosition(*leader->m_pShip);
    const Vec3 leaderOffset = SlotOffset(*leader);
    auto leadOfMember = [&](const FormationMember& member) {
        // Slots hang off the leader's actual position, shifted by the difference of the offsets
        // without any rotation.
        const Vec3 slot = Add(leaderPosition, Sub(SlotOffset(member), leaderOffset));
        return LeadOf(*member.m_pShip, slot);
    };
    float lead = 0.0f;
    // The leader sums all followers with the sign turned: two of them 100 and 50 behind their
    // slots give -150, the same as a follower 150 ahead of its own. One test below thus slows a
    // leader whose group lags and a follower that has run ahead.
    if (self == leader) {
        for (const FormationMember& member : formation->m_Members) {
            if (member.m_pShip && &member != leader)
                lead -= leadOfMember(member);
        }
    } else {
        lead = leadOfMember(*self);
    }
    speed = lead < -kFollowerAheadLimit ? kFollowerSlowFactor * group : group;
    return true;
}

// Picks a point to face, turns the target orientation to it, then applies bank and pitch limit.
// Returns a forward bias for ChooseLinearTarget, nonzero only on a long enough way with no weapon
// target to face.
float ShipSteering::ComputeFacing(const ShipMovement& nav, CombatWaypoint& target, const ShipDynamics& limits,
                                  const Vec3& up, bool destroyer) const
{
    const RigidBody& body = m_Ship.GetRigidBody();
    const Vec3 position = BodyPosition(m_Ship);
    Vec3 axes[3];
    BodyAxes(body, axes);
    const Vec3& forward = axes[1];
    const Vec3 toOrder = Sub(nav.m_Waypoint.Position, position);
    // Both sides are squared, which spares a square root.
    const bool nearOrder = Dot(toOrder, toOrder) <= kFaceTargetsDistanceSq;

    // Without a weapon target the ship faces where it is going, detour included.
    Vec3 face = target.Position;
    bool found = false;
    ShipWeapons* weapons = m_Ship.GetWeapons();
    const Gun* gun = weapons ? weapons->GetPrimaryGun() : nullptr;
    const Weapon* weapon = gun ? gun->GetWeapon() : nullptr;
    // These weapons need the whole hull pointed. The flag also implies that weapons, gun and
    // weapon are non-null, which the branches below rely on.
    const bool fixedForward = weapon && (weapon->m_TurretClass == TURRET_SPINAL ||
                                         weapon->m_WeaponFamily == WEAPONFAMILY_HEAVYBEAM ||
                                         weapon->m_WeaponFamily == WEAPONFAMILY_TORPEDO);
    const WeaponBank* primaryBank =
        fixedForward ? weapons->FindBank(gun->GetSectionIndex(), gun->GetBankIndex()) : nullptr;
    const TargetRef* front = primaryBank ? primaryBank->GetFrontTarget() : nullptr;
    const bool frontHasTarget = front && front->m_bHaveTarget;
    // A volley in progress keeps this branch even far from the order; otherwise a target counts
    // only near it.
    if (fixedForward && (gun->IsVolleyInProgress() || (frontHasTarget && nearOrder))) {
        found = true;
        if (!frontHasTarget) {
            face = Add(position, forward);
        } else if (weapon->m_PayloadKind == PAYLOAD_NODECANNON) {
            // The node cannon fires from the stern.
            face = Sub(position, Scale(Sub(front->GetWorldPosition(), position), 2.0f));
        } else {
            const PayloadEdict* launcher = gun->GetLauncher();
            const Vec3 aim = launcher && launcher->IsAimedWithLead() ? front->GetAimPointForGun(*gun)
                                                                     : front->GetWorldPosition();
            // The line from gun to aim point is moved to the ship's centre, so the gun's bore
            // lines up rather than the centroid.
            face = Add(position, Sub(aim, gun->GetWorldPosition()));
        }
    } else if (nearOrder && weapons) {
        float best = 0.0f;
        for (const WeaponBank& bank : weapons->GetBanks()) {
            const TargetRef* entry = bank.GetFrontTarget();
            if (!entry || !entry->m_bHaveTarget)
                continue;
            const Vec3 point = entry->GetWorldPosition();
            const float ahead = Dot(Sub(point, position), forward);
            // The winner lies farthest along the nose in distance, not in angle. The first target
            // is taken even if it is behind, where ahead is negative.
            if (!found || ahead > best) {
                found = true;
                best = ahead;
                face = point;
            }
        }
    }

    float bias = 0.0f;
    const Vec3 toFace = Sub(face, position);
    const float distance = Length(toFace);
    if (distance >= FacingDistance(m_Ship.GetShipClass())) {
        const Vec3 direction = Scale(toFace, 1.0f / std::max(distance, kTiny));
        // Straight up or down gives no heading: the order's orientation stays.
        if (Length(Cross(direction, up)) > kTiny)
            target.Orientation = LookRotation(direction, up);
        // Turning acceleration about Z. The bias needs room to turn: with a top speed of 100 and a
        // turn of 0.5, the way must be at least 400 long.
        const float turn = body.m_InvRotMass.z * limits.m_Torques.z;
        if (!found && turn > 0.0f && 0.5f * distance >= limits.m_MaxSpeed / turn)
            bias = kTravelBias;
    }

    if (destroyer) {
        // Bank into the turn: the inside wing goes down.
        const Vec3 omega = BodyAngularVelocity(body);
        const float speedAhead = std::fabs(Dot(BodyVelocity(body), forward));
        const float bank = std::clamp(kBankFactor * speedAhead * Dot(omega, axes[2]), -kMaxBank, kMaxBank);
        // Multiplied on the right, the bank acts about the target orientation's own nose axis, so
        // the heading stays.
        target.Orientation = fvec::QuatProduct(target.Orientation, AxisAngle(Vec3(0.0f, 1.0f, 0.0f), -bank));
    }

    const float pitchLimit = PitchLimit(m_Ship.GetShipClass());
    if (pitchLimit > 0.0f) {
        const Vec3 aim = RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f));
        const float heading = std::atan2(aim.x, aim.y);
        float elevation = std::atan2(aim.z, std::sqrt(aim.x * aim.x + aim.y * aim.y));
        // Once the pitch is cut off, a spin about X or Y would still drive the nose past the
        // limit, so only the Z part is kept. This must test the elevation before it is clamped.
        if (std::fabs(elevation) > pitchLimit)
            target.RotVelocity = Vec3(0.0f, 0.0f, target.RotVelocity.z);
        elevation = std::clamp(elevation, -pitchLimit, pitchLimit);
        // Rebuilt without roll even within the limit.
        const float level = std::cos(elevation);
        // Heading is measured from +Y towards +X. A cruiser asked for heading 90 and elevation 35
        // degrees is clamped to 20, giving about (0.94, 0, 0.34).
        const Vec3 rebuilt(std::sin(heading) * level, std::cos(heading) * level, std::sin(elevation));
        target.Orientation = LookRotation(rebuilt, Vec3(0.0f, 0.0f, 1.0f));
    }
    return bias;
}

// Starts, continues or ends a roll and tells whether one is running. Only a change of m_Maneuver
// starts one, so an order that gave no roll because the rate was zero is not tried again until the
// kind changes.
bool ShipSteering::UpdateRoll(float now)
{
    const int32_t kind = m_Ship.m_Maneuver;
    if (kind != m_ManeuverKind) {
        m_pRoll.reset();
        m_ManeuverKind = kind;
        if (kind == 1 || kind == 2) {
            const float rate = kRollRateFactor * m_Ship.m_forceLimits.m_MaxAngularSpeed;
            if (rate > 0.0f) {
                m_pRoll = std::make_unique<RollManoeuvre>();
                m_pRoll->m_Direction = kind == 1 ? -1.0f : 1.0f;
                m_pRoll->m_Rate = rate;
                // One full turn: a rate of 0.5 rad/s ends after about 12.6 seconds.
                m_pRoll->m_EndTime = now + kTwoPi / rate;
            }
        }
    }
    if (!m_pRoll)
        return false;
    if (now >= m_pRoll->m_EndTime) {
        m_pRoll->m_bDone = true;
        m_pRoll.reset();
        // Clearing both the order and its remembered copy lets the same kind be ordered again and
        // be seen as a change.
        m_Ship.m_Maneuver = 0;
        m_ManeuverKind = 0;
        return false;
    }
    return true;
}

// Needs a running roll, since m_pRoll is dereferenced unchecked.
void ShipSteering::ApplyRoll(CombatWaypoint& target, float dt) const
{
    const RigidBody& body = m_Ship.GetRigidBody();
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const Vec3 forward = RotateToWorld(q, Vec3(0.0f, 1.0f, 0.0f));
    const float step = m_pRoll->m_Direction * m_pRoll->m_Rate;
    // Starts from the present orientation, one step ahead, so the order's orientation has no say
    // during the roll.
    target.Orientation = fvec::QuatProduct(AxisAngle(forward, step * dt), q);
    // The spin carries the roll's sign, so it agrees with the turn asked for.
    target.RotVelocity = Scale(forward, step);
}

// Chooses between cruising and arriving. While there is room, position and velocity are replaced
// by a cruise target; once braking must begin, the target is left as it stands.
void ShipSteering::ChooseLinearTarget(CombatWaypoint& target, const ShipDynamics& limits, float bias,
                                      float dt) const
{
    const RigidBody& body = m_Ship.GetRigidBody();
    const Vec3 position = BodyPosition(m_Ship);
    const Vec3 toTarget = Sub(target.Position, position);
    const float distance = Length(toTarget);
    // At the target u is zero, so braking is zero too and the test below returns.
    const Vec3 u = distance > kTiny ? Scale(toTarget, 1.0f / distance) : Vec3();
    Vec3 axes[3];
    BodyAxes(body, axes);
    const float c = Dot(u, BodyVelocity(body));
    const float p = Dot(u, target.Velocity);
    const float a = MaxAccelerationAlong(axes, Scale(limits.m_Forces, body.m_InvMass), u);
    // Without any acceleration along the way there is no braking to plan.
    const float braking = c > p && a > 0.0f ? (c * c - p * p) / (2.0f * a) : 0.0f;
    // The margin is two steps at top speed. With c = 100, p = 0 and a = 50, braking takes 100; at
    // top speed 100 and dt = 0.1 the margin is 20, so cruise ends at distance 120.
    if (braking >= distance - 2.0f * limits.m_MaxSpeed * dt)
        return;
    const Vec3& forward = axes[1];
    // A target behind gives no forward drive until the ship has turned.
    Vec3 drive = Scale(u, std::max(0.0f, Dot(u, forward)));
    // Without bias the drive shrinks with the angle: 60 degrees off the nose gives half speed.
    // With bias it is normalised to full length and leans to the nose, the more so the longer the
    // way.
    if (bias > 0.0f)
        drive = UnitOrZero(Add(drive, Scale(forward, bias * distance)));
    // Cruise: the target moves onto the drive, as far as the order lies, so
    // the position law pushes only the way the drive allows.
    target.Velocity = Scale(drive, limits.m_MaxSpeed);
    target.Position = Add(position, Scale(drive, distance));
}

// The same choice for turning. The orientation is kept in either case; only the spin is raised to
// the maximum while there is angle left to turn.
void ShipSteering::ChooseAngularTarget(CombatWaypoint& target, const ShipDynamics& limits, float dt) const
{
    const RigidBody& body = m_Ship.GetRigidBody();
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const Vec3 theta = RotationVector(q, target.Orientation);
    const float angle = Length(theta);
    // The way the ship must turn, in body axes.
    const Vec3 n = Scale(UnitOrZero(theta), -1.0f);
    const float c = Dot(RotateToLocal(q, BodyAngularVelocity(body)), n);
    const float p = Dot(RotateToLocal(q, target.RotVelocity), n);
    // Takes the strongest single axis contribution along n, not their sum.
    float a = 0.0f;
    a = std::max(a, std::fabs(limits.m_Torques.x * body.m_InvRotMass.x * n.x));
    a = std::max(a, std::fabs(limits.m_Torques.y * body.m_InvRotMass.y * n.y));
    a = std::max(a, std::fabs(limits.m_Torques.z * body.m_InvRotMass.z * n.z));
    const float braking = c > p && a > 0.0f ? (c * c - p * p) / (2.0f * a) : 0.0f;
    // With c = 0.5, p = 0 and a = 0.25, stopping takes 0.5 rad; at a maximum of 0.5 rad/s and dt =
    // 0.1 the full spin ends at 0.6 rad. At zero angle n is zero and this returns.
    if (braking >= angle - 2.0f * limits.m_MaxAngularSpeed * dt)
        return;
    target.RotVelocity = RotateToWorld(q, Scale(n, limits.m_MaxAngularSpeed));
}
