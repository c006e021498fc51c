// How a weapon bank keeps the targets it was ordered, picks its own when it
// cannot hit them, feeds its guns and fires them. All of it runs in the
// lockstep step and draws only from the battle's seed A.
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/TargetGrid.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace bank_targeting_detail {

// Serves both as the size of the scratch buffer and as the limit handed to the world's query, so
// the two cannot disagree.
constexpr int32_t kMaxCandidates = 1024;
constexpr float kMineLayingSpeedFraction = 0.2f;
// Target class bits of an actor: bit 0 ships and the like, bit 1 munitions.
constexpr uint8_t kTargetClassStandard = 0x1;
constexpr uint8_t kTargetClassMunition = 0x2;

// Walks from the actor's own class up through its bases, so a class derived from the named one
// matches too. Case is ignored.
bool IsOfClass(const Actor& actor, const char* name)
{
    for (const ClassDesc* desc = &actor.GetClassDesc(); desc; desc = desc->Super()) {
        if (strcasecmp(desc->Name(), name) == 0)
            return true;
    }
    return false;
}

// Without a battle the answer is 0, which passes neither for a positive relation in IsValidTarget
// nor for one that OrderTarget reports as a betrayal.
int32_t Relation(const GameCombatSim* battle, int32_t a, int32_t b)
{
    return battle ? battle->GetRelation(a, b) : 0;
}

// A payload object decides when the weapon has one; the kind stored on the weapon itself counts
// only without it.
int32_t PayloadKind(const Weapon* weapon)
{
    if (!weapon)
        return PAYLOAD_NONE;
    return weapon->m_pPayload ? weapon->m_pPayload->GetKind() : weapon->m_PayloadKind;
}

// Appends, or drops the oldest and appends when full; true when the front changed.
bool BoundedPush(std::vector<TargetRef>& list, const TargetRef& target, int32_t limit)
{
    // With a limit of 3, pushing D onto [A, B, C] gives [B, C, D] and true, since the front went
    // from A to B. Pushing B onto [A] gives [A, B] and false. With a limit of 1 each push replaces
    // the front.
    if (static_cast<int32_t>(list.size()) < limit) {
        list.push_back(target);
        return list.size() == 1;
    }
    if (!list.empty())
        list.erase(list.begin());
    list.push_back(target);
    return true;
}

// A reference to an actor that has since left the battle.
bool IsActorGone(const TargetRef& target)
{
    // The network id tells a lost actor from a bare point: a point has a null id and never
    // resolves to an actor, yet it has not gone and must not be cleared.
    return target.HasTarget() && !target.nid.IsNull() && !target.GetActor();
}

bool EraseEqual(std::vector<TargetRef>& list, const TargetRef& target)
{
    // Only the first equal entry goes. Erasing A from [A, B, A] leaves [B, A], so callers that
    // pass the target queue must expect a new front and call TrackFront.
    auto it =
        std::find_if(list.begin(), list.end(), [&](const TargetRef& entry) { return entry.Equals(target); });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace bank_targeting_detail

namespace btd = bank_targeting_detail;

// A missing weapon or a size below 1 gives 1, so BoundedPush can always keep at least the newest
// order.
int32_t WeaponBank::GetQueueLimit() const
{
    const Weapon* weapon = GetWeapon();
    return weapon && weapon->m_TargetQueueSize >= 1 ? weapon->m_TargetQueueSize : 1;
}

// Null means either an empty queue or a front entry without a living actor, such as a point in
// space. Callers that must tell these apart look at the entry itself.
Actor* WeaponBank::GetFrontActor() const
{
    return m_TargetQueue.empty() ? nullptr : m_TargetQueue.front().GetActor();
}

// The ship's count of banks with a front moves with every front. An actor's
// targeted-by count counts the ships fronting it: it rises when the first of
// this ship's banks fronts it and falls when the last one lets it go, so banks
// of one ship on different actors keep every actor's count right.
void WeaponBank::TrackFront()
{
    // Compares the queue's real front with the one last counted and moves both counts by the
    // difference, so a repeated call changes nothing. It has to run after every change to the
    // queue. A tracked actor that no longer resolves is never equal to the front, so its bank
    // count is still given back.
    Actor* front = GetFrontActor();
    Actor* tracked = m_bTracksFront ? m_TrackedFront.GetActor() : nullptr;
    if (m_bTracksFront ? (front && front == tracked) : !front)
        return;
    auto shipFronts = [this](const Actor* actor) {
        for (const WeaponBank& bank : m_pOwner->GetBanks()) {
            if (bank.m_bTracksFront && bank.m_TrackedFront.GetActor() == actor)
                return true;
        }
        return false;
    };
    int32_t& count = m_pOwner->m_TargetingBanks;
    if (m_bTracksFront) {
        --count;
        // The bank drops its own mark before asking shipFronts. Otherwise it would find itself and
        // the old actor's count would never fall.
        m_bTracksFront = false;
        m_TrackedFront.Clear();
        if (tracked && !shipFronts(tracked))
            tracked->DecTargetedBy();
    }
    if (front) {
        // Asked before this bank marks itself, for the same reason: afterwards the answer would be
        // true every time and the actor's count would never rise. If two banks front one actor,
        // the first raises its count to 1 and the second leaves it there.
        const bool already = shipFronts(front);
        ++count;
        m_bTracksFront = true;
        m_TrackedFront.Set(front, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, false);
        if (!already)
            front->IncTargetedBy();
    }
}

// TrackFront runs once the queue is empty, which releases the counted front. The guns are not told
// here; they keep their target until the next push.
void WeaponBank::ClearTargets()
{
    m_PendingTargets.clear();
    m_TargetQueue.clear();
    TrackFront();
    m_Target.Clear();
}

void WeaponBank::NormalizeTargetRef(TargetRef& target) const
{
    // References without an actor, empty ones and points in space, are left exactly as they came.
    Actor* actor = target.GetActor();
    if (!actor)
        return;
    // A planet is aimed at through its picking sphere in fixed space, whatever aim point the
    // reference carried. For other actors the offset is zeroed unless the bank is a pinpoint one,
    // which keeps the point it was given.
    if (auto* planet = dynamic_cast<Planet*>(actor)) {
        const Sphere& bounds = planet->GetWorldPickingSphere();
        target.m_HitPos = bounds.center;
        target.m_Radius = bounds.radius;
        target.m_bInFixedSpace = 1;
    } else if (!(m_Flags2 & FLAG2_PINPOINT)) {
        target.m_HitPos = Vec3{0.0f, 0.0f, 0.0f};
        target.m_bInFixedSpace = 0;
    }
    target.m_bHaveTarget = 1;
}

bool WeaponBank::IsValidTarget(Actor* actor, bool forced) const
{
    // No actor is no objection: whether a reference without one may stand is decided by
    // IsRefValid.
    if (!actor)
        return true;
    if (m_LiveGuns <= 0)
        return false;
    const ShipBase& ship = m_pOwner->GetShip();
    const int32_t owner = ship.GetPlayerIndex();
    // Force fire lifts this relation test and nothing else; all the later refusals hold for forced
    // targets as well.
    if (!forced && btd::Relation(m_pOwner->GetBattle(), actor->GetPlayerIndex(), owner) > 0)
        return false;
    // The asteroid an order names counts as the front it is about to become.
    if (ship.IsDefencePlatform() && btd::IsOfClass(*actor, "Asteroid") && actor != GetFrontActor() &&
        actor != m_pOrderedActor)
        return false;
    if ((m_Flags & FLAG_LAUNCHER) && btd::IsOfClass(*actor, "MissileBase"))
        return false;
    if (auto* planet = dynamic_cast<Planet*>(actor)) {
        if ((m_Flags & FLAG_PLANETS_EXCLUDED) || planet->IsUnpopulated())
            return false;
    }
    if (const CombatPlayer* player = ship.GetCombatPlayer()) {
        if (!player->IsIgnoredActor(actor) && !player->IsExcludedTarget(actor, true))
            return false;
    }
    // A ship is also refused while a living ship attached to it belongs to a player with a
    // positive relation to the owner, because shots at the carrier would endanger it. This holds
    // under force fire too.
    if (auto* target = dynamic_cast<ShipBase*>(actor)) {
        for (int32_t i = 0; i < target->GetAttachedShipCount(); ++i) {
            const ShipBase* attached = target->GetAttachedShip(i);
            if (attached && !attached->HasDied() &&
                btd::Relation(m_pOwner->GetBattle(), attached->GetPlayerIndex(), owner) > 0)
                return false;
        }
    }
    return true;
}

// An empty reference is valid, which is how an order to clear the targets gets through. One that
// has a target but no actor, a point or a lost actor, stands only for a bank with blind fire.
bool WeaponBank::IsRefValid(const TargetRef& target) const
{
    if (!target.HasTarget())
        return true;
    if (Actor* actor = target.GetActor())
        return IsValidTarget(actor, target.m_bForceFire != 0);
    return (m_Flags & FLAG_BLINDFIRE) != 0;
}

bool WeaponBank::CanHit(const TargetRef& target, bool rangeTest) const
{
    if (!m_pRepresentative || !target.HasTarget())
        return false;
    // The representative gun answers for the whole bank, except with rider payloads, where each
    // gun is asked and one with a solution is enough. An empty reference can never be hit, and
    // Think relies on that to start a fallback search.
    const Vec3 point = target.GetWorldPosition();
    if (btd::PayloadKind(GetWeapon()) != PAYLOAD_RIDER)
        return m_pRepresentative->HasFiringSolution(point, target.m_Radius, rangeTest);
    for (int32_t i = 0; i < m_GunCount; ++i) {
        const Gun* gun = GetGun(i);
        if (gun && gun->HasFiringSolution(point, target.m_Radius, rangeTest))
            return true;
    }
    return false;
}

// Clears a reference the bank may no longer hold. A blind-firing bank's lost actor passes
// IsRefValid and is cleared quietly; a refused target is logged and its equal in the given list is
// erased too. The reference must not be an element of that list, since the erase would shift the
// entries under it.
void WeaponBank::ValidateTarget(TargetRef& target, std::vector<TargetRef>* list)
{
    if (IsRefValid(target)) {
        if (btd::IsActorGone(target))
            target.Clear();
        return;
    }
    const GameCombatSim* battle = m_pOwner->GetBattle();
    LogPrint(4, " [frame %i] Ship weapons bank lost target.\n",
             battle ? static_cast<int32_t>(battle->GetFrameCount()) : 0);
    // The erase comes before the clear, because it finds the entry by comparing with the target's
    // present value.
    if (list)
        btd::EraseEqual(*list, target);
    target.Clear();
}

bool WeaponBank::IsOrderValid(const TargetRef& target)
{
    // The ordered actor is set only for the length of this check. Left in place, it would let a
    // defence platform accept that asteroid in later fallback searches as well.
    m_pOrderedActor = target.GetActor();
    const bool valid = IsRefValid(target);
    m_pOrderedActor = nullptr;
    return valid;
}

bool WeaponBank::OrderTarget(const TargetRef& target)
{
    if (IsPointDefence() || !IsOrderValid(target))
        return false;
    TargetRef ordered = target;
    NormalizeTargetRef(ordered);
    // An empty order clears everything, but a bank with a manually targeted weapon fires once
    // first, while its targets are still there.
    if (!ordered.HasTarget()) {
        const Weapon* weapon = GetWeapon();
        if (weapon && (weapon->m_FireControl & FC_MANUAL_TARGET))
            FireOnce(false);
        ClearTargets();
        return true;
    }
    const bool frontChanged = btd::BoundedPush(m_TargetQueue, ordered, GetQueueLimit());
    TrackFront();
    if (!frontChanged)
        return true;
    const int32_t owner = m_pOwner->GetShip().GetPlayerIndex();
    // Reached only when the order changed the front. A front owned by another player with a
    // positive relation is reported as a betrayal; the owner's own actors are exempt.
    if (Actor* front = GetFrontActor()) {
        const int32_t victim = front->GetPlayerIndex();
        GameCombatSim* battle = m_pOwner->GetBattle();
        if (battle && victim != owner && btd::Relation(m_pOwner->GetBattle(), victim, owner) > 0)
            battle->Betrayal(owner, victim);
    }
    m_Target = ordered;
    PushTargetToGuns();
    Think();
    return true;
}

// Changes the pending list alone: the queue, the counted front and the guns stay as they are, so
// no Think is needed. An empty order empties just that list.
bool WeaponBank::OrderPendingTarget(const TargetRef& target)
{
    if (IsPointDefence() || !IsOrderValid(target))
        return false;
    TargetRef ordered = target;
    NormalizeTargetRef(ordered);
    if (!ordered.HasTarget())
        m_PendingTargets.clear();
    else
        btd::BoundedPush(m_PendingTargets, ordered, GetQueueLimit());
    return true;
}

void WeaponBank::PushTargetToGuns()
{
    const TargetRef* front = GetFrontTarget();
    // True when the bank is shooting at something other than its ordered front, for instance a
    // fallback target. Manually targeted guns then get an empty target, so they never fire at a
    // target the bank picked for itself.
    const bool frontElsewhere = front && front->HasTarget() && !front->Equals(m_Target);
    for (int32_t i = 0; i < m_GunCount; ++i) {
        Gun* gun = GetGun(i);
        if (!gun)
            continue;
        const Weapon* weapon = gun->GetWeapon();
        if (frontElsewhere && weapon && (weapon->m_FireControl & FC_MANUAL_TARGET)) {
            TargetRef none;
            gun->SetTarget(none);
        } else {
            gun->SetTarget(m_Target);
        }
    }
}

void WeaponBank::Think()
{
    LogPrint(4, "[%08x] Ship weapons bank is thinking...\n",
             (m_pOwner->GetShip().GetID() << 12) ^ static_cast<uint32_t>(m_SectionIndex << 8 | m_BankIndex));
    // Taken before validation. A bank that came in without a target hands its choice to the guns
    // even if it is unchanged, so they cannot be left on an old one.
    const bool wasEmpty = !m_Target.HasTarget();
    ValidateTarget(m_Target, nullptr);
    // Validation can clear the front but leaves its entry in the queue, so the counts are brought
    // into line right after, before the front is weighed as a choice.
    if (!m_TargetQueue.empty()) {
        ValidateTarget(m_TargetQueue.front(), &m_PendingTargets);
        TrackFront();
    }
    if (m_pRepresentative) {
        TargetRef choice = m_Target;
        const TargetRef* front = GetFrontTarget();
        // The ordered front wins whenever it can be hit. Failing that, a bank limited to its
        // ordered targets holds none, and any other keeps its present target while that can be hit
        // and searches only when it cannot. An ordered target that comes back into reach is
        // therefore taken up again at the next Think.
        if (front && CanHit(*front, true)) {
            LogPrint(4, " Ship weapons bank selecting player target.\n");
            choice = *front;
        } else if (IsOnlyMyTarget()) {
            choice.Clear();
        } else if (!CanHit(choice, true)) {
            LogPrint(4, " Ship weapons bank selecting a fallback target.\n");
            choice = SelectFallbackTarget();
        }
        if (wasEmpty || !choice.Equals(m_Target)) {
            m_Target = choice;
            PushTargetToGuns();
        }
    }
    UpdateInRange();
    UpdateStatus();
}

uint8_t WeaponBank::GetFallbackClassBits(bool pointDefence) const
{
    if (pointDefence)
        return btd::kTargetClassMunition;
    return (m_Flags & FLAG_MUNITIONS_FALLBACK) ? btd::kTargetClassStandard | btd::kTargetClassMunition
                                               : btd::kTargetClassStandard;
}

bool WeaponBank::PassesFallbackTests(Actor* actor, TargetRef& candidate) const
{
    // The cheaper validity test runs first. The candidate is written only on success, so a
    // caller's earlier result survives a failed test. The firing solution is asked without the
    // range test, as both sources of candidates are already given the weapon's range.
    if (!IsValidTarget(actor, false))
        return false;
    const Sphere& bounds = actor->GetWorldPickingSphere();
    TargetRef ref;
    ref.Set(actor, bounds.center, bounds.radius, true);
    if (!m_pOwner->m_bIgnoreFiringSolutionConstraints && !CanHit(ref, false))
        return false;
    candidate = ref;
    return true;
}

// The nearest passing candidate wins, the first found among equals. The
// candidates are tried nearest first and the first to pass ends the search,
// so the costly tests (validity, firing solution and its line of sight) run
// on a few actors however many crowd the bank's range.
bool WeaponBank::SelectFromCandidates(Actor** candidates, int32_t count, bool pointDefence, TargetRef& best,
                                      float& bestDistance)
{
    const uint8_t classBits = GetFallbackClassBits(pointDefence);
    const Vec3 origin = m_pRepresentative->GetWorldPosition();
    std::vector<std::pair<float, int32_t>>& order = m_pOwner->m_CandidateScratch;
    order.clear();
    for (int32_t i = 0; i < count; ++i) {
        Actor* actor = candidates[i];
        if (!actor || !(actor->GetTargetClassBits() & classBits))
            continue;
        Vec3 offset;
        Vec3Subtract(offset, actor->GetWorldPickingSphere().center, origin);
        // Squared distances order the same way as true ones. The index is the second half of the
        // pair, so equals sort by it: entries (900, 0), (400, 3) and (400, 1) are tried as 1, 3,
        // 0, the same on every machine in lockstep.
        order.emplace_back(Vec3LengthSquared(offset), i);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [distance, i] : order) {
        if (PassesFallbackTests(candidates[i], best)) {
            bestDistance = distance;
            return true;
        }
    }
    return false;
}

// The test leaves the reference it last accepted in candidate, so this counts on FindNearest
// returning the actor that was accepted last. The weapon and the representative gun must exist;
// SelectFallbackTarget checks both.
bool WeaponBank::SelectFromGrid(TargetGrid& grid, bool pointDefence, TargetRef& best, float& bestDistance)
{
    TargetRef candidate;
    float distance = 0.0f;
    const Weapon* weapon = GetWeapon();
    Actor* actor = grid.FindNearest(
        m_pRepresentative->GetWorldPosition(), weapon->m_Range, m_pOwner->GetShip().GetPlayerIndex(),
        GetFallbackClassBits(pointDefence), [&](Actor* a) { return PassesFallbackTests(a, candidate); },
        distance);
    if (!actor)
        return false;
    best = candidate;
    bestDistance = distance;
    return true;
}

TargetRef WeaponBank::SelectFallbackTarget()
{
    TargetRef result;
    const Weapon* weapon = GetWeapon();
    if (!weapon || !m_pRepresentative)
        return result;
    ShipBase& ship = m_pOwner->GetShip();
    // The battle's grid while the frame's actors stand still, else the world's query.
    GameCombatSim* owningBattle = m_pOwner->GetBattle();
    TargetGrid* grid = owningBattle ? &owningBattle->GetSensing().GetTargetGrid() : nullptr;
    if (grid && !grid->IsValid())
        grid = nullptr;
    // This scratch list belongs to the ship's weapons and is shared by its banks. Its contents
    // hold only for this call, and only the first count entries were filled.
    std::vector<Actor*>& candidates = m_pOwner->m_ActorScratch;
    int32_t count = 0;
    if (!grid) {
        candidates.resize(btd::kMaxCandidates);
        count = CombatPlayer::AcquirePTS(candidates.data(), btd::kMaxCandidates,
                                         m_pRepresentative->GetWorldPosition(), weapon->m_Range,
                                         ship.GetPlayerIndex());
    }
    TargetRef best;
    float bestDistance = 0.0f;
    auto select = [&](bool pointDefence) {
        return grid ? SelectFromGrid(*grid, pointDefence, best, bestDistance)
                    : SelectFromCandidates(candidates.data(), count, pointDefence, best, bestDistance);
    };
    bool found = false;
    if (IsPointDefence()) {
        found = select(true);
    } else {
        found = select(false);
        if (!found && (m_Flags & FLAG_MUNITIONS_FALLBACK))
            found = select(true);
        // The battle's planet is the last resort, tried only when no other target was found and
        // never for point defence. It is tested without range, so it can be chosen from beyond the
        // weapon's reach.
        if (!found) {
            GameCombatSim* battle = m_pOwner->GetBattle();
            Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
            if (planet && IsValidTarget(planet, false) &&
                btd::Relation(m_pOwner->GetBattle(), planet->GetPlayerIndex(), ship.GetPlayerIndex()) <= 0) {
                const Sphere& bounds = planet->GetWorldPickingSphere();
                TargetRef candidate;
                candidate.Set(planet, bounds.center, bounds.radius, true);
                if (CanHit(candidate, false)) {
                    best = candidate;
                    found = true;
                }
            }
        }
    }
    // The reference that passed the tests held the whole picking sphere; the one returned is built
    // anew around an aim point. NormalizeTargetRef then zeroes that point unless the bank is a
    // pinpoint one, and gives a planet its sphere back.
    if (found) {
        Actor* actor = best.GetActor();
        Vec3 aim{0.0f, 0.0f, 0.0f};
        GameCombatSim* battle = m_pOwner->GetBattle();
        const CombatPlayer* player = ship.GetCombatPlayer();
        // The seed state is handed over even when the aim will be dropped. Making the call depend
        // on the bank's flags could change the draws from the shared seed and throw the lockstep
        // out of step.
        if (player && battle)
            aim = player->PickAimPoint(actor, battle->GetSeedState());
        result.Set(actor, aim, 0.0f, false);
    }
    NormalizeTargetRef(result);
    return result;
}

void WeaponBank::UpdateFiring()
{
    // 1. Entries whose actor has gone are cleared where they stand.
    if (btd::IsActorGone(m_Target))
        m_Target.Clear();
    for (std::vector<TargetRef>* list : {&m_TargetQueue, &m_PendingTargets}) {
        for (TargetRef& entry : *list) {
            if (btd::IsActorGone(entry))
                entry.Clear();
        }
    }
    TrackFront();
    // A bank left without a target takes its front at once rather than waiting for its next Think,
    // so the guns have it before they fire below.
    if (!m_Target.HasTarget() && GetFrontTarget()) {
        m_Target = *GetFrontTarget();
        PushTargetToGuns();
    }
    // 2. and 3.
    const bool holdFire = GetEffectiveHoldFire();
    ShipBase& ship = m_pOwner->GetShip();
    // 4.
    bool sound = true;
    bool anyFired = false;
    for (int32_t i = 0; i < m_GunCount; ++i) {
        Gun* gun = GetGun(i);
        if (!gun || !gun->UpdateFiring(holdFire, sound))
            continue;
        anyFired = true;
        const Weapon* fired = gun->GetWeapon();
        if (!fired)
            continue;
        if (fired->m_FireControl2 & FC2_TARGETS_EXPIRE) {
            // A copy, because RemoveTarget may run Think, which can give this gun a new target
            // while other banks are still to be compared with the old one.
            const TargetRef expired = gun->GetTarget();
            GameCombatSim* battle = m_pOwner->GetBattle();
            // An exclusive launch with explicit targets spends the target for the whole side:
            // every bank with the same weapon on the player's ships in the field drops it, this
            // bank included. Otherwise only this bank does.
            if ((fired->m_FireControl2 & FC2_EXCLUSIVE_LAUNCH) &&
                (fired->m_FireControl & FC_EXPLICIT_TARGET) && battle) {
                for (ShipBase* other : battle->GetFieldShips()) {
                    ShipWeapons* weapons = other ? other->GetWeapons() : nullptr;
                    if (!weapons || other->GetPlayerIndex() != ship.GetPlayerIndex())
                        continue;
                    for (WeaponBank& bank : weapons->GetBanks()) {
                        if (bank.m_pRepresentative && bank.GetWeapon() == fired)
                            bank.RemoveTarget(expired);
                    }
                }
            } else {
                RemoveTarget(expired);
            }
        }
        // One gun's shot ends the bank's turn, so the remaining guns are not even updated in this
        // step.
        if (fired->m_FireControl2 & FC2_EXCLUSIVE_LAUNCH)
            break;
    }
    // 5.
    if (anyFired) {
        if (CombatPlayer* player = ship.GetCombatPlayer())
            player->SetHasFired();
        m_Flags2 |= FLAG2_HAS_FIRED;
    }
}

bool WeaponBank::GetEffectiveHoldFire() const
{
    if (IsHoldFire())
        return true;
    // A mine layer lays only while the ship makes way.
    const Weapon* weapon = GetWeapon();
    const ShipBase& ship = m_pOwner->GetShip();
    // With a top speed of 50 a charged mine layer holds its fire below 50 * 0.2 = 10. While the
    // gun is still recharging, the speed is not looked at.
    if (weapon && weapon->IsDerivedFrom(WEAPONCLASS_MINE) && m_pRepresentative->IsRecharged() &&
        Vec3Length(ship.GetVelocity()) < btd::kMineLayingSpeedFraction * ship.m_forceLimits.m_MaxSpeed)
        return true;
    return IsManualToggle() && !(m_Flags2 & FLAG2_TOGGLED_ON);
}

void WeaponBank::RemoveTarget(const TargetRef& target)
{
    // The front is recounted between the two erasures because only the queue has one. Think runs
    // only if the bank was shooting at the removed target; otherwise its present choice stands.
    btd::EraseEqual(m_TargetQueue, target);
    TrackFront();
    btd::EraseEqual(m_PendingTargets, target);
    if (target.Equals(m_Target)) {
        m_Target.Clear();
        Think();
    }
}

// Entries are emptied in place, so the others keep their positions. TrackFront needs the actor to
// resolve still, or its targeted-by count could not be lowered, so this has to be called before
// the actor is gone. No new target is chosen here.
void WeaponBank::ForgetActor(Actor* actor)
{
    if (!actor)
        return;
    if (m_Target.GetActor() == actor)
        m_Target.Clear();
    for (std::vector<TargetRef>* list : {&m_TargetQueue, &m_PendingTargets}) {
        for (TargetRef& entry : *list) {
            if (entry.GetActor() == actor)
                entry.Clear();
        }
    }
    TrackFront();
}

bool ShipWeapons::OrderTarget(const BankMask& mask, const TargetRef& target)
{
    bool accepted = false;
    for (WeaponBank& bank : m_Banks) {
        // The call stands to the left of the || on purpose: the other way round, the first bank to
        // accept would keep the order from all the banks after it.
        if (mask.Test(bank.m_SectionIndex, bank.m_BankIndex))
            accepted = bank.OrderTarget(target) || accepted;
    }
    return accepted;
}

bool ShipWeapons::OrderPendingTarget(const BankMask& mask, const TargetRef& target)
{
    bool accepted = false;
    for (WeaponBank& bank : m_Banks) {
        if (mask.Test(bank.m_SectionIndex, bank.m_BankIndex))
            accepted = bank.OrderPendingTarget(target) || accepted;
    }
    return accepted;
}

float ShipWeapons::GetTimeout() const
{
    // A ship without options, or with a class outside the table, falls back to the default class
    // options, so the index never leaves the array.
    const int32_t shipClass = m_Ship.GetShipClass();
    if (m_pOptions && shipClass >= 0 && shipClass < TargetingOptions::kClassCount)
        return m_pOptions->m_Classes[shipClass].m_Timeout;
    return TargetingOptions::ClassOptions().m_Timeout;
}

float ShipWeapons::GetPDTimeout() const
{
    const int32_t shipClass = m_Ship.GetShipClass();
    if (m_pOptions && shipClass >= 0 && shipClass < TargetingOptions::kClassCount)
        return m_pOptions->m_Classes[shipClass].m_PDTimeout;
    return TargetingOptions::ClassOptions().m_PDTimeout;
}

void ShipWeapons::Think()
{
    // Firing is updated at every call, thinking only when its timer runs out. As the guns go
    // first, a target chosen by the Think calls below is first fired at in the next call.
    for (WeaponBank& bank : m_Banks)
        bank.UpdateFiring();
    const float now = GetBattle() ? GetBattle()->GetTime() : 0.0f;
    if (now >= m_NextThink) {
        LogPrint(4, "[%08x] ShipWeapons standard gun banks are thinking.\n", m_Ship.GetID());
        // Counted from now and not from the missed deadline: with a timeout of 0.5, thinking at
        // 12.4 sets 12.9, and a long step causes one Think, not several to catch up. Point defence
        // keeps its own timer, so it can react at a different pace.
        m_NextThink = now + GetTimeout();
        for (WeaponBank& bank : m_Banks) {
            if (!bank.IsPointDefence())
                bank.Think();
        }
    }
    if (now >= m_NextPDThink) {
        LogPrint(4, "[%08x] ShipWeapons point defence gun banks are thinking.\n", m_Ship.GetID());
        m_NextPDThink = now + GetPDTimeout();
        for (WeaponBank& bank : m_Banks) {
            if (bank.IsPointDefence())
                bank.Think();
        }
    }
}
