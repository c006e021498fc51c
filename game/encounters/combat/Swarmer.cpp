/*
 * Runs the swarm craft's decisions. Update calls Decide when the battle clock reaches the next
 * decision time; Decide keeps or renews the target through the kind's ChooseTarget, then orders
 * either an attack or a flight towards a leader, and Ship::Update follows. Both kinds start from
 * ChooseShipTarget and differ only in the attacker limit and in what they fall back on. The target
 * is held by network reference and checked for life at each use.
 */
#include "game/encounters/combat/Swarmer.h"

#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SwarmQueen.h"

#include <cfloat>
#include <cmath>

namespace {

const EntityFactoryOf<BasicSwarmer> s_BasicSwarmerFactory;
const EntityFactoryOf<Swarmer> s_SwarmerFactory;
const EntityFactoryOf<Drone> s_DroneFactory;

float DistanceSq(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

Vec3 BodyPositionOf(const Actor& actor)
{
    return actor.GetRigidBody().m_ActiveConfig.m_Centroid;
}

} // namespace

ClassDesc BasicSwarmer::s_ClassDesc("BasicSwarmer", "Ship", &s_BasicSwarmerFactory);
ClassDesc Swarmer::s_ClassDesc("Swarmer", "BasicSwarmer", &s_SwarmerFactory);
ClassDesc Drone::s_ClassDesc("Drone", "BasicSwarmer", &s_DroneFactory);

void BasicSwarmer::OnSpawn()
{
    Ship::OnSpawn();
    if (ShipWeapons* weapons = GetWeapons())
        weapons->m_bIgnoreFiringSolutionConstraints = true;
    // Decide gives this craft its targets and waypoints, so the ship's AI is switched off. These
    // settings come after Ship::OnSpawn and so override whatever it set.
    SetAIDisabled(true);
    SetTargetable(true);
    SetStance(STANCE_AGGRESSIVE);
}

Actor* BasicSwarmer::GetTarget() const
{
    auto* target = dynamic_cast<Actor*>(m_Target.Get());
    // A target that is still referenced but no longer live counts as none, which makes Decide
    // choose again.
    return IsLiveActor(target) ? target : nullptr;
}

void BasicSwarmer::SetTarget(Actor* target)
{
    if (target)
        m_Target.Assign(target);
    else
        m_Target.Reset();
}

// One pass keeps two results: the nearest ship with room for another attacker, and the nearest of
// all as a fallback. With a limit of 2, a ship at 100 that has 2 attackers loses to one at 300
// that has 1; if both are full, the one at 100 is taken. Distances stay squared, as they are only
// compared.
ShipBase* BasicSwarmer::ChooseShipTarget(int32_t attackerLimit) const
{
    const ShipWeapons* weapons = GetWeapons();
    if (!weapons || weapons->GetBanks().empty())
        return nullptr;
    const Actor* firstBankTarget = weapons->GetBanks().front().m_Target.GetActor();
    const Vec3 at = BodyPositionOf(*this);
    Actor* candidates[kMaxCandidates];
    const int32_t count =
        CombatPlayer::AcquirePTS(candidates, kMaxCandidates, at, kSearchRadius, GetPlayerIndex());
    ShipBase* best = nullptr;
    ShipBase* nearest = nullptr;
    float bestDistance = FLT_MAX;
    float nearestDistance = FLT_MAX;
    for (int32_t i = 0; i < count; ++i) {
        auto* ship = dynamic_cast<ShipBase*>(candidates[i]);
        // Platforms are the drones' own later choice.
        if (!ship || !ship->IsShip() || !IsLiveActor(ship))
            continue;
        const float distance = DistanceSq(at, BodyPositionOf(*ship));
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = ship;
        }
        // The first bank's present target stays eligible at a full count, so the limit does not
        // push the craft off a ship it is already aiming at.
        if ((ship->GetTargetedByCount() < attackerLimit || ship == firstBankTarget) &&
            distance < bestDistance) {
            bestDistance = distance;
            best = ship;
        }
    }
    return best ? best : nearest;
}

Ship* BasicSwarmer::FindLeader() const
{
    const CombatPlayer* owner = GetCombatPlayer();
    if (!owner)
        return nullptr;
    // The kinds are tried in order over the whole ship list, so a queen late in the list still
    // comes before an early drone. Descriptions are compared by address, so a class derived from
    // one of these would not match.
    for (const ClassDesc* kind : {&SwarmQueen::s_ClassDesc, &Drone::s_ClassDesc, &Swarmer::s_ClassDesc})
        for (ShipBase* ship : owner->m_Ships)
            if (ship && &ship->GetClassDesc() == kind && IsLiveActor(ship))
                return static_cast<Ship*>(ship);
    return nullptr;
}

void BasicSwarmer::Decide()
{
    GameCombatSim* battle = GetBattle();
    // A ship or platform is kept while it lives, but a planet is given up for a new choice at each
    // decision, so a ship that has since come within range takes over.
    Actor* target = GetTarget();
    // 1.
    if (!target || (battle && target == battle->GetCombatPlanet())) {
        target = ChooseTarget();
        SetTarget(target);
    }
    // 2.
    if (target) {
        SetStance(STANCE_AGGRESSIVE);
        const CombatPlayer* owner = GetCombatPlayer();
        Vec3 aim;
        if (owner && battle)
            aim = owner->PickAimPoint(target, battle->GetSeedState());
        TargetRef ref;
        ref.Set(target, aim, 0.0f, false);
        // The banks and the ship itself get the same target and aim point, picked afresh at each
        // decision even when the target is unchanged.
        if (ShipWeapons* weapons = GetWeapons())
            weapons->OrderTarget(weapons->GetBankSet(), ref);
        SetOrderTarget(ref);
        return;
    }
    // 3. A swarmer without a leader keeps its last waypoint.
    Ship* leader = FindLeader();
    if (!leader)
        return;
    SetStance(STANCE_NORMAL);
    const Vec3 from = BodyPositionOf(*this);
    const Vec3 to = BodyPositionOf(*leader);
    const float gapSq = DistanceSq(from, to);
    // Within 0.1 of the leader there is no usable direction and the division below would blow up.
    // This also covers a swarmer that is its own leader, whose gap is 0.
    if (gapSq <= 0.01f)
        return;
    const float gap = std::sqrt(gapSq);
    // Stretches the line past the leader: with a gap of 100 the factor is 120 / 100 = 1.2, so the
    // point lies 120 away, 20 beyond the leader.
    const float beyond = (gap + kFollowBeyond) / gap;
    const Vec3 point(from.x + (to.x - from.x) * beyond, from.y + (to.y - from.y) * beyond,
                     from.z + (to.z - from.z) * beyond);
    CombatWaypoint follow = m_Waypoint;
    MakeWaypoint(follow, from, point, 0.0f);
    SetWaypoint(follow);
}

void BasicSwarmer::Update()
{
    const GameCombatSim* battle = GetBattle();
    const float now = battle ? battle->GetTime() : 0.0f;
    if (now >= m_NextDecision) {
        // Counted from now, not from the missed time, so a long frame brings one decision and no
        // burst of late ones. m_NextDecision starts at 0, so the first update decides at once.
        m_NextDecision = now + kDecisionPeriod;
        Decide();
    }
    Ship::Update();
}

Actor* Swarmer::ChooseTarget()
{
    if (ShipBase* ship = ChooseShipTarget(kAttackerLimit))
        return ship;
    return GetAttackablePlanet(GetCombatPlayer());
}

// Any ship found wins over a platform, however near the platform is. A drone without weapon banks
// gets no ship from ChooseShipTarget and goes straight on to platforms and the planet.
Actor* Drone::ChooseTarget()
{
    if (ShipBase* ship = ChooseShipTarget(kAttackerLimit))
        return ship;
    const Vec3 at = BodyPositionOf(*this);
    const Vec3 velocity = GetVelocity();
    Actor* candidates[kMaxCandidates];
    const int32_t count =
        CombatPlayer::AcquirePTS(candidates, kMaxCandidates, at, kSearchRadius, GetPlayerIndex());
    ShipBase* nearest = nullptr;
    float nearestDistance = FLT_MAX;
    for (int32_t i = 0; i < count; ++i) {
        auto* platform = dynamic_cast<ShipBase*>(candidates[i]);
        if (!platform || !platform->IsDefencePlatform() || !IsLiveActor(platform))
            continue;
        const Vec3 p = BodyPositionOf(*platform);
        const Vec3 v = platform->GetVelocity();
        const Vec3 dp(p.x - at.x, p.y - at.y, p.z - at.z);
        // The sign of dp·dv tells whether the gap grows. For a platform 100 ahead moving off at 5,
        // a resting drone gets 100 * 5 = 500 and skips it; a drone chasing at 20 gets 100 * -15 =
        // -1500 and keeps it. Two bodies at rest give 0 and pass.
        const Vec3 dv(v.x - velocity.x, v.y - velocity.y, v.z - velocity.z);
        // A platform drawing away is not worth the chase.
        if (dp.x * dv.x + dp.y * dv.y + dp.z * dv.z > 0.00001f)
            continue;
        const float distance = DistanceSq(at, p);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = platform;
        }
    }
    if (nearest)
        return nearest;
    return GetAttackablePlanet(GetCombatPlayer());
}
