// A ship's own movement between orders: the think, the fighting stances
// that steer relative to a chosen enemy, breaking off to the reserves, and
// the retreat by species through a node point, a gate or open space.
#include "engine/core/FloatVec.h"
#include "engine/core/Log.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace shipstances {

// RetreatByNodePoint picks one of the first three for the local player's ships by drive and node;
// Depart plays the fourth.
constexpr int32_t kSpeechNoJump = 81;
constexpr int32_t kSpeechCannotJump = 82;
constexpr int32_t kSpeechCanJump = 83;
constexpr int32_t kSpeechJumping = 84;
// Sizes the candidate array on the stack in UpdateMoveTarget and is passed along as the limit for
// filling it.
constexpr int32_t kMaxCandidates = 512;
constexpr float kCandidateRadius = 8000.0f;
// The order velocity of a ship that is ready to jump without a node or gate but has a hostile too
// near.
constexpr float kFleeSpeed = 10000.0f;

using fvec::Add;
using fvec::Length;
using fvec::LengthSquared;
using fvec::Scale;
using fvec::Sub;

// The unit vector, or the forward axis for a zero vector.
Vec3 Unit(const Vec3& a)
{
    const float len = Length(a);
    // Keeps two bodies at the same spot from causing a division by zero; the moves below then work
    // along the forward axis.
    if (len <= 0.0f)
        return Vec3(0.0f, 1.0f, 0.0f);
    return Scale(a, 1.0f / len);
}
Vec3 Flat(const Vec3& a)
{
    return Vec3(a.x, a.y, 0.0f);
}
Quat Facing(const Vec3& direction)
{
    return LookRotation(Unit(direction), Vec3(0.0f, 0.0f, 1.0f));
}
Vec3 BodyPosition(const Actor& actor)
{
    return actor.GetRigidBody().m_ActiveConfig.m_Centroid;
}
// |picking centre - point| + picking radius.
float Reach(Actor& actor, const Vec3& from)
{
    // From the actor's own body position this is its radius plus the offset of the picking centre:
    // a centre 10 away with radius 40 gives 50.
    const Sphere& sphere = actor.GetWorldPickingSphere();
    return Length(Sub(sphere.center, from)) + sphere.radius;
}
float Radius(Actor& actor)
{
    return actor.GetWorldPickingSphere().radius;
}
int32_t ClassOf(const Actor& actor)
{
    const auto* ship = dynamic_cast<const ShipBase*>(&actor);
    // Planets and other actors that are not ships answer kClassNone, which StrafeMove tests for
    // before it compares classes.
    return ship ? ship->GetShipClass() : ShipBase::kClassNone;
}
Vec3 ForwardAxis(const Actor& actor)
{
    if (const Frame* frame = actor.GetRootFrame()) {
        const Mat4& m = frame->GetToRootMatrix();
        // Row 1 of the root matrix is the forward axis, matching the (0, 1, 0) fallback for an
        // actor without a frame.
        return Vec3(m(1, 0), m(1, 1), m(1, 2));
    }
    return Vec3(0.0f, 1.0f, 0.0f);
}

} // namespace shipstances

using namespace shipstances;

// Returns an index into candidates, or -1 when none is accepted, the list is empty or the mode is
// unknown. Mode 0 takes the nearest to centre, mode 1 the first acceptable one from a random
// start.
int32_t ChooseTarget(Actor** candidates, int32_t count, int32_t mode, const Vec3& centre,
                     const ChooseTargetFilter& filter)
{
    if (!candidates || count <= 0)
        return -1;
    auto accepts = [&](Actor* actor) {
        auto* ship = dynamic_cast<ShipBase*>(actor);
        // Null entries and actors that are not ships fail the cast and are refused here. The limit
        // is exclusive: with 3, a ship already targeted by 3 is passed over.
        if (!ship || ship->GetTargetedByCount() >= filter.m_AttackerLimit || !ship->IsValidTarget())
            return false;
        // IsExcludedTarget answers true when the player may aim at the actor.
        return !filter.m_pOwner || filter.m_pOwner->IsExcludedTarget(ship, true);
    };
    if (mode == 0) {
        int32_t best = -1;
        float bestDistance = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            if (!accepts(candidates[i]))
                continue;
            const float d = LengthSquared(Sub(BodyPosition(*candidates[i]), centre));
            // Squared distances are enough for comparing, and the strict test lets the earlier
            // candidate win a tie.
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }
    if (mode == 1) {
        GameCombatSim* battle = GameCombatSim::GetInstance();
        if (!battle)
            return -1;
        // The state is read as signed; its magnitude in 64 bits keeps INT_MIN sane.
        const int64_t state = static_cast<int32_t>(battle->StepSeed());
        // A state of -7 with 5 candidates starts at 2 and tries 2, 3, 4, 0, 1. The seed is stepped
        // once per call that gets this far, even when no candidate is accepted, so extra calls
        // shift the battle's sequence.
        const int32_t start = static_cast<int32_t>(std::llabs(state) % count);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t i = (start + k) % count;
            if (accepts(candidates[i]))
                return i;
        }
        return -1;
    }
    return -1;
}

float GetShortestWeaponRange(const ShipBase& ship, bool planetRule)
{
    // The negative value stands for no weapon found yet, and a ship without one ends up with 800.
    float shortest = -1.0f;
    if (const ShipWeapons* weapons = ship.GetWeapons()) {
        for (const WeaponBank& bank : weapons->GetBanks()) {
            const Weapon* weapon = bank.GetWeapon();
            if (!weapon)
                continue;
            float range = weapon->m_Range;
            // The planet range can only lengthen a weapon. With ranges 1200 and 900 and a planet
            // range of 1500 on the second alone, the result is 900 normally and 1200 under the
            // planet rule.
            if (planetRule && weapon->m_RangePlanet > range)
                range = weapon->m_RangePlanet;
            if (shortest < 0.0f || range < shortest)
                shortest = range;
        }
    }
    return shortest < 0.0f ? 800.0f : shortest;
}

NodePoint* FindNearestNodePoint(GameCombatSim& battle, const CombatPlayer* player, const Vec3& position,
                                float value, bool knownOnly)
{
    NodePoint* best = nullptr;
    float bestDistance = 0.0f;
    for (NodePoint* node : battle.GetNodePoints()) {
        // With knownOnly set and no player, every node is skipped and the result is null.
        if (knownOnly && !(player && node->IsKnownBy(player->m_PlayerIndex)))
            continue;
        // A node accepts a value equal to its threshold or above it; smaller values pass it by.
        if (value < node->m_Threshold)
            continue;
        const float d = LengthSquared(Sub(node->GetPosition(), position));
        if (!best || d < bestDistance) {
            best = node;
            bestDistance = d;
        }
    }
    return best;
}

// ---- ShipBase ----

bool ShipBase::IsHostileNear(const Vec3& position, int32_t player, float radius) const
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return false;
    for (ShipBase* ship : battle->GetFieldShips()) {
        // A relation above 0 exempts a ship; 0 counts as hostile just as a negative one does.
        if (!ship || ship->HasDied() || battle->GetRelation(ship->GetPlayerIndex(), player) > 0)
            continue;
        if (LengthSquared(Sub(BodyPosition(*ship), position)) < radius * radius)
            return true;
    }
    if (Planet* planet = battle->GetCombatPlanet()) {
        if (battle->GetRelation(planet->GetPlayerIndex(), player) <= 0) {
            const Sphere& sphere = planet->GetWorldPickingSphere();
            // The planet is measured from its surface and against SHIP_BREAKOFF_RANGE rather than
            // radius; the retreat and break-off calls below pass that same value.
            if (Length(Sub(position, sphere.center)) - sphere.radius < SHIP_BREAKOFF_RANGE)
                return true;
        }
    }
    return false;
}

bool ShipBase::IsDriveReady(float* preparationTime) const
{
    const float t = CombatTechVars::GetFTLPrepTime(m_AllCTFOptions.ctf2);
    // Written whether or not the drive is ready. It is the whole preparation time, compared with
    // the battle clock, not the time still to wait.
    if (preparationTime)
        *preparationTime = t;
    return BattleTime() >= t;
}

void ShipBase::StealMissiles()
{
    // Quantum chaff (low option bit 24) turns hostile munitions near the
    // ship onto it; the battle's munitions are walked in launch order.
    if (!CombatTechVars::HasQuantumChaff(m_AllCTFOptions.ctf))
        return;
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    LogPrint(4, "Player %i quantum chaff looking for missiles to steal...\n", GetPlayerIndex() + 1);
    const Vec3& centre = m_RigidBody.m_ActiveConfig.m_Centroid;
    const float range = SHIP_QUANTUMCHAFF_ATTRACT_RANGE;
    const std::vector<Actor*>& munitions = battle->GetMunitions();
    for (size_t i = 0; i < munitions.size(); ++i) {
        Actor* munition = munitions[i];
        const Vec3& at = munition->GetRigidBody().m_ActiveConfig.m_Centroid;
        const float dx = at.x - centre.x, dy = at.y - centre.y, dz = at.z - centre.z;
        // Munitions with a relation above 0 are left alone. Think comes here on each run, so a
        // hostile munition still in range is retargeted again.
        if (dx * dx + dy * dy + dz * dz > range * range ||
            battle->GetRelation(munition->GetPlayerIndex(), GetPlayerIndex()) > 0)
            continue;
        LogPrint(4, "  .. stealing missile target.\n");
        GameCombatSim::RetargetMunition(munition, this);
    }
}

// ---- Ship: think and fighting stances ----

void Ship::Think()
{
    GameCombatSim* battle = GetBattle();
    // Runs before the stance is looked at, so chaff works in all of them, retreat included.
    StealMissiles();
    switch (m_Stance) {
    case STANCE_PURSUE:
    case STANCE_AGGRESSIVE:
    case STANCE_STANDOFF:
        RunFightingStance();
        break;
    case STANCE_NORMAL:
        ApplyNewWaypoint();
        break;
    case STANCE_BREAKOFF:
        BreakOff();
        break;
    case STANCE_RETREAT:
        Retreat();
        break;
    default:
        break;
    }
    // The think re-arms itself at the end whatever the stance did; without targeting options it
    // comes back after one second.
    float period = 1.0f;
    if (battle && battle->GetTargetingOptions())
        period = battle->GetTargetingOptions()->m_UpdatePeriod;
    SetNextThink(period);
}

void Ship::RunFightingStance()
{
    const float now = BattleTime();
    // Thinking and replanning have separate periods. With a replan at time 10 and a follow period
    // of 2, a think at 11 keeps the order given and one at 12 chooses again.
    if (now >= m_NextReplanTime) {
        UpdateMoveTarget();
        if (Actor* target = m_OrderTarget.GetActor()) {
            switch (m_Stance) {
            case STANCE_PURSUE:
                // Dreadnoughts do not trail a target; in this stance they take the dreadnought
                // distance of AggressiveMove.
                if (m_ShipClass == kClassDreadnought)
                    AggressiveMove(*target);
                else
                    PursueMove(*target);
                break;
            case STANCE_AGGRESSIVE:
                if (const CombatPlayer* owner = GetCombatPlayer();
                    owner && owner->m_Options.m_Species == SPECIES_RORU)
                    StrafeMove(*target);
                else
                    AggressiveMove(*target);
                break;
            default:
                // The negative range makes StandoffMove work out the distance from the primary
                // gun.
                StandoffMove(*target, -1.0f);
                break;
            }
        }
        float follow = 2.0f;
        GameCombatSim* battle = GetBattle();
        // The class indexes the options table, so a class outside it keeps the default of 2
        // seconds.
        if (battle && battle->GetTargetingOptions() && m_ShipClass >= 0 &&
            m_ShipClass < TargetingOptions::kClassCount)
            follow = battle->GetTargetingOptions()->m_Classes[m_ShipClass].m_FollowPeriod;
        m_NextReplanTime = now + follow;
    }
    // While a target is held, a new player order stays flagged and is not flown. It takes effect
    // on the first think without a target, and clearing the flag makes it go to the controller
    // once.
    if (m_OrderTarget.GetActor())
        return;
    // Nothing to fight: back to the last order.
    if (m_ShipFlags & SHIPFLAG_NEW_ORDER) {
        m_nav.SetOrder(m_Waypoint, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
        m_ShipFlags &= ~SHIPFLAG_NEW_ORDER;
    }
}

void Ship::UpdateMoveTarget()
{
    if (IsKillQueued())
        return;
    GameCombatSim* battle = GetBattle();
    CombatPlayer* owner = GetCombatPlayer();
    // A copy, needed at the end to tell a real change of target from holding the same one.
    const TargetRef previous = m_OrderTarget;
    TargetRef next = m_OrderTarget;

    const TargetRef* forced = nullptr;
    if (m_pWeapons) {
        // The first bank with a forced target speaks for the whole ship, so bank order decides
        // when several are forced.
        for (const WeaponBank& bank : m_pWeapons->GetBanks()) {
            if (bank.m_Target.HasTarget() && bank.m_Target.m_bForceFire) {
                forced = &bank.m_Target;
                break;
            }
        }
    }
    if (forced) {
        Actor* actor = forced->GetActor();
        // A forced target without an actor, with a dead one or with a valid one is taken over. A
        // living but invalid one is refused, and the ship then keeps its present target without
        // searching for another.
        if (!(*forced == m_OrderTarget) && (!actor || actor->HasDied() || actor->IsValidTarget()))
            next = *forced;
    } else if (!m_OrderTarget.m_bForceFire || !m_OrderTarget.HasTarget() || !m_OrderTarget.GetActor()) {
        // Reached when the present target is not forced or its actor is gone, so an unforced
        // target is chosen afresh at each replan. Computer-controlled ships look around
        // themselves, others around the place they were ordered to.
        const Vec3 centre = IsAIControlled() ? BodyPosition(*this) : m_Waypoint.Position;
        Actor* candidates[kMaxCandidates];
        const int32_t count =
            CombatPlayer::AcquirePTS(candidates, kMaxCandidates, centre, kCandidateRadius, GetPlayerIndex());
        ChooseTargetFilter filter;
        filter.m_pOwner = owner;
        // The highest integer switches the attacker limit off in practice: any number of ships may
        // pick the same nearest enemy.
        filter.m_AttackerLimit = INT_MAX;
        const int32_t chosen = ChooseTarget(candidates, count, 0, centre, filter);
        next.m_bForceFire = 0;
        if (chosen >= 0)
            next.Set(candidates[chosen], Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
        else
            next.Clear();
    }
    if (next.m_bForceFire && owner && battle) {
        // IsExcludedTarget is true for a ship the player may aim at, so a forced ship is dropped
        // when aiming is not allowed and it is not on the ignore list. Forced targets that are not
        // ships pass untouched.
        if (auto* ship = dynamic_cast<ShipBase*>(next.GetActor());
            ship && !owner->IsExcludedTarget(ship, true) && !owner->IsIgnoredActor(ship))
            next.Clear();
    }
    m_OrderTarget = next;
    // The change is announced once, with null when the target was cleared; the held call follows
    // at each replan while there is an actor.
    if (!(previous == m_OrderTarget))
        OnOrderTargetChanged(m_OrderTarget.GetActor());
    if (Actor* actor = m_OrderTarget.GetActor())
        OnOrderTargetHeld(actor);
}

void Ship::PursueMove(Actor& target)
{
    const Vec3 here = BodyPosition(*this);
    const Vec3 there = BodyPosition(target);
    // The gap to keep: with a reach of 50 for this ship and 100 for the target, the order lies 250
    // short of the target on the line between them, moving with the target's velocity.
    const float d = 3.0f * Reach(*this, here) + Reach(target, there);
    const Vec3 u = Unit(Sub(there, here));
    CombatWaypoint order;
    order.Position = Sub(there, Scale(u, d));
    order.Velocity = target.GetVelocity();
    // Pursuit is the one move here that keeps its height, so no flatten flag is passed. The height
    // is clamped on both sides of the battle plane, and the vertical velocity goes to 0 so the
    // order does not drift past the ceiling.
    if (std::fabs(order.Position.z) > SHIP_PURSUE_CEILING) {
        order.Position.z = order.Position.z > 0.0f ? SHIP_PURSUE_CEILING : -SHIP_PURSUE_CEILING;
        order.Velocity.z = 0.0f;
    }
    order.Orientation = Facing(u);
    m_nav.SetOrder(order, ShipMovement::ORDER_AVOID_PLANET);
}

void Ship::AggressiveMove(Actor& target)
{
    const Vec3 here = BodyPosition(*this);
    const Vec3 there = BodyPosition(target);
    // Lets a pass run its course: close to the target but still more than 160 from the ordered
    // point, the ship keeps that order. Replanning there would move the point just as the ship
    // flies by.
    if (Length(Sub(here, m_nav.m_Waypoint.Position)) > 160.0f && Length(Sub(there, here)) <= 300.0f)
        return;
    float offset = 0.0f;
    if (m_ShipClass == kClassDestroyer || m_ShipClass == kClassCruiser) {
        const CombatPlayer* owner = GetCombatPlayer();
        const bool rededo = owner && owner->m_Options.m_Species == SPECIES_REDEDO;
        // A positive offset puts the point behind the target, so the ship flies past it: radii of
        // 60 and 40 give 300, or 550 for the longer pass.
        offset = Radius(target) + Radius(*this) + (rededo ? 450.0f : 200.0f);
    } else if (m_ShipClass == kClassDreadnought) {
        // Negative, so a dreadnought stops on the near side: radii of 150 and 50 put it 700 short
        // of the target. Classes in neither branch keep 0 and aim at the target's centre.
        offset = -500.0f - (Radius(*this) + Radius(target));
    }
    const Vec3 u = Unit(Flat(Sub(there, here)));
    CombatWaypoint order;
    order.Position = Flat(Add(there, Scale(u, offset)));
    order.Velocity = target.GetVelocity();
    order.Orientation = Facing(u);
    m_nav.SetOrder(order, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
}

void Ship::StrafeMove(Actor& target)
{
    // A bigger ship is not circled. A target that is no ship has no class to compare and is
    // strafed.
    if (ClassOf(target) != kClassNone && ClassOf(target) > m_ShipClass) {
        AggressiveMove(target);
        return;
    }
    const Vec3 here = BodyPosition(*this);
    const Vec3 there = BodyPosition(target);
    // The shortest range keeps all guns in play. A range of 900 and a target radius of 100 give a
    // circle of 800; planets are measured by the planet rule.
    const float r =
        GetShortestWeaponRange(*this, AsPlanet(&target) != nullptr) - target.GetLocalPickingSphere().radius;
    const Vec3 away = Unit(Flat(Sub(here, there)));
    // A quarter turn from the line to the ship: from the +x side of the target the point lies on
    // -y, and from there on -x. Successive replans therefore lead the ship around its target.
    const Vec3 side(away.y, -away.x, 0.0f);
    CombatWaypoint order;
    order.Position = Add(there, Scale(side, r));
    order.Velocity = target.GetVelocity();
    order.Orientation = Facing(Sub(there, order.Position));
    m_nav.SetOrder(order, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
}

void Ship::StandoffMove(Actor& target, float range)
{
    float r = range;
    if (r < 0.0f) {
        r = 800.0f;
        const Gun* primary = m_pWeapons ? m_pWeapons->GetPrimaryGun() : nullptr;
        if (const Weapon* weapon = primary ? primary->GetWeapon() : nullptr) {
            // A missile range of 3000 on a ship of radius 100 gives 2900, which the cap cuts to
            // 2000; other weapons keep the full value.
            r = weapon->m_Range - Radius(*this);
            // Missiles and the classes derived from them (corrosive, nanite).
            if (weapon->IsDerivedFrom(WEAPONCLASS_MISSILE) && r > 2000.0f)
                r = 2000.0f;
        }
    }
    const float nearDistance = 0.9f * r;
    const float far = 0.98f * r;
    // The inner edge makes destroyers and classless ships back away when too close. For the rest
    // it is 0, so they close in but do not retreat from a near target.
    const float inner = (m_ShipClass == kClassDestroyer || m_ShipClass == kClassNone) ? 0.5f * r : 0.0f;
    const Vec3 here = BodyPosition(*this);
    const Vec3 there = BodyPosition(target);
    const float distance = Length(Sub(there, here));
    // For r of 1000 a destroyer between 500 and 980 keeps its present order. The gap between 0.9
    // and 0.98 stops it from being reordered at every small drift.
    if (distance >= inner && distance <= far)
        return;
    const Vec3 u = Unit(Flat(Sub(there, here)));
    CombatWaypoint order;
    // The radii shorten the distance: with r 1000 and radii of 40 and 60 the point is 800 from the
    // target's centre, on the ship's side.
    order.Position = Flat(Add(there, Scale(u, Radius(target) + Radius(*this) - nearDistance)));
    order.Velocity = target.GetVelocity();
    order.Orientation = Facing(u);
    m_nav.SetOrder(order, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
}

// ---- Ship: breaking off ----

bool Ship::CanBreakOff() const
{
    const CombatPlayer* owner = GetCombatPlayer();
    GameCombatSim* battle = GetBattle();
    if (!owner || !battle)
        return false;
    const Reserves* reserves = battle->GetReserves();
    // At least one ship of this player must wait in reserve; the last line makes this a condition
    // for every ship.
    const bool reservesKeepOwner = reserves && reserves->CountReserveShips(GetPlayerIndex()) > 0;
    const int32_t best = owner->m_CommandQuota - owner->m_CommandQuotaFieldBonus;
    if (best <= 12 && !reservesKeepOwner)
        return false;
    if (IsCommandShip()) {
        // With best at 20, a command ship rated 22 has to stay, one rated 20 may go if another
        // field ship has 20 or more, and one rated 15 is not held back by this rule.
        if (m_CommandRating > best)
            return false;
        if (m_CommandRating == best) {
            bool another = false;
            for (const ShipBase* ship : battle->GetFieldShips())
                if (ship && ship != this && ship->GetCommandRating() >= best)
                    another = true;
            if (!another)
                return false;
        }
    }
    if (!HasWorkingEngine())
        return false;
    return reservesKeepOwner;
}

void Ship::BreakOff()
{
    GameCombatSim* battle = GetBattle();
    if (battle && CanBreakOff() &&
        !IsHostileNear(BodyPosition(*this), GetPlayerIndex(), SHIP_BREAKOFF_RANGE) && IsSpawned()) {
        // Set before leaving the field, so the ship does not carry the break-off stance into the
        // reserves and leave again when it next thinks on the field.
        m_Stance = STANCE_NORMAL;
        Unspawn();
        if (Reserves* reserves = battle->GetReserves())
            reserves->AddReserveShip(this);
        battle->OnShipEvent(this, SHIP_EVENT_BROKE_OFF);
    }
    // A ship that cannot leave yet goes on flying the orders it is given, and tries again at its
    // next think.
    if (m_ShipFlags & SHIPFLAG_NEW_ORDER) {
        m_nav.SetOrder(m_Waypoint, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
        m_ShipFlags &= ~SHIPFLAG_NEW_ORDER;
    }
}

// ---- Ship: retreat and departure ----

bool Ship::CanJumpOut(float* seconds) const
{
    // Stays 0 when an earlier condition fails, because the chain below stops before IsDriveReady
    // fills it in.
    if (seconds)
        *seconds = 0.0f;
    if (!CanRetreat())
        return false;
    return IsNotStartedAsGate() && HasWorkingEngine() && IsDriveReady(seconds);
}

void Ship::Flee(float speed)
{
    const Vec3 way = FarPointInDirection(BodyPosition(*this));
    const Vec3 direction = Unit(way);
    CombatWaypoint order;
    order.Position = way;
    order.Velocity = Scale(direction, speed);
    order.Orientation = Facing(direction);
    // Flattened, but without the planet flag that the fighting moves pass.
    m_nav.SetOrder(order, ShipMovement::ORDER_FLATTEN);
}

void Ship::Retreat()
{
    const CombatPlayer* owner = GetCombatPlayer();
    // The owner's species decides the way out; the ship's own counts when it has no owner.
    const int32_t species = owner ? owner->m_Options.m_Species : m_Species;
    switch (species) {
    case SPECIES_HUMAN:
    case SPECIES_VARU:
        RetreatByNodePoint();
        break;
    case SPECIES_REZID:
        RetreatByGate();
        break;
    case SPECIES_NPC:
        if (m_RetreatWay == 3)
            RetreatByNodePoint();
        else
            RetreatToOpenSpace();
        break;
    default:
        RetreatToOpenSpace();
        break;
    }
}

void Ship::RetreatByNodePoint()
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    // Any node point serves whoever knows it: computer players' ships leave
    // by nodes their side was never told of.
    NodePoint* node =
        FindNearestNodePoint(*battle, GetCombatPlayer(), m_Waypoint.Position, m_JumpRating, false);
    const bool ready = IsDriveReady(nullptr);
    if (GetPlayerIndex() == battle->GetLocalPlayerIndex())
        battle->PlayCombatSpeech(!ready ? kSpeechCannotJump : (node ? kSpeechCanJump : kSpeechNoJump));
    const Vec3 here = BodyPosition(*this);
    if (node) {
        CombatWaypoint order;
        order.Position = node->GetPosition();
        order.Orientation = Facing(Sub(node->GetPosition(), here));
        // Given even while the drive is still preparing, so the ship uses that time to reach the
        // node and departs once it is both inside and ready.
        m_nav.SetOrder(order, ShipMovement::ORDER_FLATTEN);
        if (IsPointWithinRadius(node, here) && ready)
            Depart(1, node);
        return;
    }
    if (!ready)
        return;
    // Without a usable node the ship jumps from where it is, but not with a hostile near; the
    // reason 0 marks this departure.
    if (IsHostileNear(here, GetPlayerIndex(), SHIP_BREAKOFF_RANGE))
        Flee(kFleeSpeed);
    else
        Depart(0, nullptr);
}

void Ship::RetreatByGate()
{
    GameCombatSim* battle = GetBattle();
    CombatPlayer* owner = GetCombatPlayer();
    if (!battle || !owner)
        return;
    ShipBase* gate = nullptr;
    for (ShipBase* ship : battle->GetFieldShips()) {
        if (ship && ship->m_bDeployedGate && ship->GetPlayerIndex() == GetPlayerIndex()) {
            gate = ship;
            break;
        }
    }
    // The ship's own cost has to fit as well: with a limit of 10 and 8 used, a cost of 2 still
    // fits and 3 does not.
    const bool room =
        owner->m_GateTraffic + ShipClass::GetGateTraffic(m_ShipClass) <= owner->m_Options.m_Limit;
    const Vec3 here = BodyPosition(*this);
    if (room && gate) {
        const Vec3 forward = ForwardAxis(*gate);
        const float radius = Radius(*gate);
        // The point sits one radius in front of the gate, and the ship is turned against the
        // gate's forward axis, so it faces into the gate.
        const Vec3 point = Add(BodyPosition(*gate), Scale(forward, radius));
        const Vec3 reversed = Scale(forward, -1.0f);
        CombatWaypoint order;
        order.Position = point;
        order.Orientation = Facing(reversed);
        m_nav.SetOrder(order, ShipMovement::ORDER_FLATTEN);
        const Vec3 mine = ForwardAxis(*this);
        const float dot = mine.x * reversed.x + mine.y * reversed.y + mine.z * reversed.z;
        // The dot product allows about 0.04 degrees of error in heading. The gate's drive has to
        // be ready here, not the ship's.
        if (Length(Sub(here, point)) <= radius && dot >= 0.99999976f && gate->IsDriveReady(nullptr))
            Depart(1, nullptr);
        // While there is a gate with room, the ship waits for it and does not fall back to the
        // jump below, even with its own drive ready.
        return;
    }
    if (!IsDriveReady(nullptr))
        return;
    if (IsHostileNear(here, GetPlayerIndex(), SHIP_BREAKOFF_RANGE))
        Flee(kFleeSpeed);
    else
        Depart(0, nullptr);
}

void Ship::RetreatToOpenSpace()
{
    // A near hostile blocks the jump even with the drive ready; the ship heads for a far point
    // with an order velocity of 0.
    if (IsHostileNear(BodyPosition(*this), GetPlayerIndex(), SHIP_BREAKOFF_RANGE))
        Flee(0.0f);
    else if (IsDriveReady(nullptr))
        Depart(1, nullptr);
}

void Ship::Depart(int32_t reason, Actor* via)
{
    // Retreat may call this at each think, so the flag lets a departure happen once.
    if (m_ShipFlags & SHIPFLAG_LEAVING)
        return;
    // A ship on the field has to pass CanRetreat; one that is not spawned, such as a reserve ship,
    // skips the test.
    if (!CanRetreat() && IsSpawned())
        return;
    GameCombatSim* battle = GetBattle();
    CombatPlayer* owner = GetCombatPlayer();
    m_ShipFlags |= SHIPFLAG_LEAVING;
    m_RetreatReason = reason;
    m_RetreatTarget = via ? NetworkObjectRef(via) : NetworkObjectRef();
    const int32_t species = owner ? owner->m_Options.m_Species : m_Species;
    // Stays 0 for a reason other than 1 and for species not listed.
    int32_t kind = 0;
    if (reason == 1) {
        switch (species) {
        case SPECIES_HUMAN:
        case SPECIES_VARU:
            kind = 3;
            break;
        case SPECIES_REZID:
            kind = 4;
            break;
        case SPECIES_REDEDO:
            kind = 1;
            break;
        case SPECIES_RORU:
            kind = 2;
            break;
        default:
            break;
        }
    }
    if (IsSpawned()) {
        ArrivalManager* arrivals = battle ? battle->GetArrivalManager() : nullptr;
        if (arrivals)
            arrivals->AddShipFromValues(species, kind, false, false, true, BodyPosition(*this),
                                        GetRigidBody().m_ActiveConfig.m_Orientation, this);
        else
            Unspawn();
    } else if (owner) {
        owner->OnReserveRetreated(this);
    }
    if (battle && GetPlayerIndex() == battle->GetLocalPlayerIndex())
        battle->PlayCombatSpeech(kSpeechJumping);
    // Counted for reserve ships too and whatever the way out, not just for departures through a
    // gate.
    if (owner)
        owner->AddGateTraffic(this);
}

bool Ship::GetDepartInfo(int32_t* reason, int32_t* nodeId, int32_t* linkId) const
{
    // False leaves the outputs untouched. Each output may be null, and a departure that went
    // through no node point reports node 0 and link -1.
    if (!(m_ShipFlags & SHIPFLAG_LEAVING))
        return false;
    if (reason)
        *reason = m_RetreatReason;
    const auto* node = m_RetreatTarget.GetAs<NodePoint>();
    if (nodeId)
        *nodeId = node ? node->m_NodeId : 0;
    if (linkId)
        *linkId = node ? node->m_LinkId : -1;
    return true;
}
