// The engagement: the range phases, the rounds of fire between the lines,
// targeting, point defence, hits, shields, ricochets and knock-outs.
#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>

namespace {

constexpr int32_t kClassEnergy = 1;
constexpr int32_t kClassBallistic = 2;
constexpr int32_t kClassLaser = 3;
constexpr int32_t kClassBeam = 4;
// Upper bound on rounds per sub-phase. RunPhase normally stops earlier, when a round passes with
// no shot or the sides have nothing left to fire.
constexpr int32_t kMaxRounds = 100;

struct SubPhase {
    uint32_t m_ClassMask;
    uint32_t m_PointDefenceMask;
};
// Each pair gives the weapon classes that may attack and the point defence that may answer. The
// third pair has a zero point defence mask, so shots of class 0x10 are not intercepted. The single
// sub-phase below is that same third step on its own.
constexpr SubPhase kThreeSubPhases[] = {{0x101, 0x4}, {0x282, 0xC}, {0x10, 0x0}};
constexpr SubPhase kOneSubPhase[] = {{0x10, 0x0}};

// A group without a definition belongs to no class, so callers that got true may use m_pDefinition
// without a null check.
bool IsDerivedFrom(const ResolveWeapon& group, int32_t weaponClass)
{
    return group.m_pDefinition && group.m_pDefinition->IsDerivedFrom(weaponClass);
}

bool InFleetWithFlag(const ResolveShip* entry, uint32_t flag)
{
    const auto* fleet = entry && entry->m_pShip ? GalaxyFleetOf(entry->m_pShip->m_pFleet) : nullptr;
    return fleet && fleet->HasFlags(flag);
}

bool OfEncounterKind(const ResolveShip* entry, int32_t kind)
{
    return entry && entry->m_pShip && entry->m_pShip->m_EncounterId == kind;
}

// All of the given bits must be set on the design, not just one of them.
bool DesignHasFlags(const ResolveShip* entry, uint32_t flags)
{
    return entry && entry->m_pShip && entry->m_pShip->m_pDesign &&
           (entry->m_pShip->m_pDesign->m_AbilityFlags & flags) == flags;
}

// Disabled or empty groups do not count. CanTarget uses this to decide whether certain ships may
// hit a deployed one.
bool HasUsableMissiles(const ResolveShip* entry)
{
    for (const ResolveWeapon& group : entry->m_Weapons)
        if ((group.m_ClassBits & RWC_MISSILE) && !(group.m_State & ResolveWeapon::STATE_DISABLED) &&
            group.m_Count > 0)
            return true;
    return false;
}

// Class 0 takes 1 boarder, class 1 takes 5 and higher classes take 12.
int32_t BoardingLimit(const ResolveShip* entry)
{
    return entry->m_Class == 0 ? 1 : entry->m_Class == 1 ? 5 : 12;
}

// Strict order, decided by the first key that differs: having a StarShip, then the higher class,
// then ship flag 0x10000, then not being a platform. A class 2 entry therefore precedes a class 1
// entry even if only the latter has the flag. Equal entries give false both ways.
bool BoardingOrderBefore(const ResolveShip* x, const ResolveShip* y)
{
    if ((x->m_pShip != nullptr) != (y->m_pShip != nullptr))
        return x->m_pShip != nullptr;
    if (x->m_Class != y->m_Class)
        return x->m_Class > y->m_Class;
    if (x->HasShipFlags(0x10000) != y->HasShipFlags(0x10000))
        return x->HasShipFlags(0x10000);
    if (x->IsPlatform() != y->IsPlatform())
        return !x->IsPlatform();
    return false;
}

} // namespace

// Both cases give seven phases, closing from far to near. With an owned planet the ranges are
// 1500, 1000, 500, 400, 300, 200, 100; without one the two far phases are dropped and 200 and 100
// are run twice.
void AutoResolver::BuildPhases(std::vector<ResolvePhase>& phases) const
{
    phases.clear();
    const bool ownedPlanet = m_pPlanet && m_pPlanet->m_Owner >= 0;
    auto add = [&phases](float range, bool subPhases, bool siege, bool monsters, int32_t platforms) {
        ResolvePhase phase;
        phase.m_Range = range;
        phase.m_Flags = static_cast<uint8_t>((subPhases ? ResolvePhase::FLAG_SUB_PHASES : 0) |
                                             (siege ? ResolvePhase::FLAG_SIEGE : 0) |
                                             (monsters ? ResolvePhase::FLAG_MONSTERS : 0));
        phase.m_PlatformCount = platforms;
        phases.push_back(phase);
    };
    if (ownedPlanet) {
        add(1500.0f, true, false, false, 1);
        add(1000.0f, true, false, false, 1);
    }
    add(500.0f, true, false, false, 2);
    add(400.0f, false, false, true, 4);
    add(300.0f, true, false, true, 4);
    add(200.0f, false, true, true, 4);
    if (!ownedPlanet)
        add(200.0f, false, true, true, 4);
    add(100.0f, true, true, true, 4);
    if (!ownedPlanet)
        add(100.0f, true, true, true, 4);
}

// Reach and visibility are worked out before the lines are rebuilt, because targeting reads those
// flags. The sub-phases then fire, and the special strikes and the removal of boarding craft close
// the phase.
void AutoResolver::RunPhase(ResolvePhase& phase)
{
    const auto count = static_cast<int32_t>(m_Participants.size());
    // 1. Who can be seen and reached at this range.
    for (int32_t p = 0; p < count; ++p) {
        ResolveParticipant& side = m_Participants[static_cast<size_t>(p)];
        // One enemy ship with flag 32 that is still in the fight reveals the cloaked ships of this
        // whole side, so the answer is found once per side.
        bool enemyDetects = false;
        for (const ResolveParticipant& other : m_Participants)
            if (&other != &side && other.IsEnemyOf(side))
                for (const ResolveShip& ship : other.m_Ships)
                    enemyDetects = enemyDetects || (!ship.IsOut() && ship.HasShipFlags(32));
        const TechTree* techs = side.m_pPlayer ? side.m_pPlayer->GetTechTree() : nullptr;
        const bool improvedCloak = techs && techs->HasTechNamed("SLD_ImpClk");
        for (ResolveShip& ship : side.m_Ships) {
            // The marks depend on range and on which enemy ships are left, so they are cleared and
            // set afresh in each phase.
            ship.m_Flags &= static_cast<uint8_t>(~ResolveShip::FLAG_OUT_OF_REACH);
            ship.m_State |= ResolveShip::STATE_MAY_FIRE;
            ship.m_State &= static_cast<uint8_t>(~ResolveShip::STATE_HIDDEN);
            if (ship.IsOut() || !ship.m_pShip)
                continue;
            // Ships with flag 0x4000 can neither fire nor be hit in the 1500 and 1000 phases; from
            // 500 inward they take part normally.
            if (ship.HasShipFlags(0x4000)) {
                if (phase.m_Range > 500.0f) {
                    ship.m_Flags |= ResolveShip::FLAG_OUT_OF_REACH;
                    ship.m_State &= static_cast<uint8_t>(~ResolveShip::STATE_MAY_FIRE);
                }
            } else if (ship.HasShipFlags(128) && !enemyDetects) {
                // With the improved cloak a ship stays hidden at every range and may still fire.
                // Without it the ship is hidden only beyond 500 and has to hold its fire there.
                if (improvedCloak) {
                    ship.m_State |= ResolveShip::STATE_HIDDEN;
                } else if (phase.m_Range > 500.0f) {
                    ship.m_State |= ResolveShip::STATE_HIDDEN;
                    ship.m_State &= static_cast<uint8_t>(~ResolveShip::STATE_MAY_FIRE);
                }
            }
        }
    }
    // 2.
    for (ResolveParticipant& side : m_Participants)
        for (ResolveShip& ship : side.m_Ships)
            for (ResolveWeapon& group : ship.m_Weapons)
                group.m_PhaseShots = 0;
    // 3.
    for (int32_t p = 0; p < count; ++p)
        RebuildLine(phase, p);
    // 4.
    int32_t lowest = 0;
    // The span covers the longest line on either wing. If one side reaches from -3 to 1 and
    // another from -1 to 4, positions -3 to 4 are visited.
    int32_t highest = 0;
    for (const ResolveParticipant& side : m_Participants) {
        lowest = std::min(lowest, -side.m_Line.NegativeSize());
        highest = std::max(highest, side.m_Line.PositiveSize());
    }
    // 5.
    const bool three = (phase.m_Flags & ResolvePhase::FLAG_SUB_PHASES) != 0;
    const SubPhase* subPhases = three ? kThreeSubPhases : kOneSubPhase;
    const int32_t subPhaseCount = three ? 3 : 1;
    for (int32_t s = 0; s < subPhaseCount; ++s) {
        phase.m_ClassMask = subPhases[s].m_ClassMask;
        phase.m_PointDefenceMask = subPhases[s].m_PointDefenceMask;
        // Sub-phase counters restart here, while m_PhaseShots runs on. Because a group needs both
        // below m_Count to fire, a new sub-phase does not refill shots already counted against the
        // phase.
        for (ResolveParticipant& side : m_Participants)
            for (ResolveShip& ship : side.m_Ships)
                for (ResolveWeapon& group : ship.m_Weapons)
                    group.m_SubPhaseShots = 0;
        // The planet fires once per phase, before the ships, with the masks of the first sub-phase
        // already in place.
        if (s == 0)
            PlanetFire(phase);
        if (highest < lowest)
            continue;
        for (int32_t round = 0; round < kMaxRounds; ++round) {
            bool fired = false;
            for (int32_t i = lowest; i <= highest; ++i)
                for (const auto& [e, f] : m_EnemyPairs) {
                    // The order within a pair is drawn at random because the first attack may
                    // knock out the ship that would have answered. Attack stands left of the || so
                    // that it still runs when fired is already true.
                    if (RandomChanceU32(m_Random, 0.5f)) {
                        fired = Attack(phase, e, i, f, i) || fired;
                        fired = Attack(phase, f, i, e, i) || fired;
                    } else {
                        fired = Attack(phase, f, i, e, i) || fired;
                        fired = Attack(phase, e, i, f, i) || fired;
                    }
                }
            if (!fired || PhaseExhausted(lowest, highest))
                break;
        }
    }
    // 6.
    VonNeumannHarvest(phase);
    GasCloudsStrike(phase);
    // Attack and PhaseExhausted pass over node cannons, so their shots are still unspent when the
    // sub-phases are over.
    NodeCannonFire(phase);
    // Must run before the next phase zeroes m_PhaseShots, which is how it tells that boarding
    // craft have left.
    RemoveSpentBoarders();
}

// True when no entry on the wings that can fire has a shot left in this sub-phase. It relies on
// Attack marking groups that cannot fire as fully spent; otherwise a group out of range would look
// as if it still had shots.
bool AutoResolver::PhaseExhausted(int32_t lowest, int32_t highest) const
{
    for (const ResolveParticipant& side : m_Participants) {
        if (side.m_Flags & ResolveParticipant::FLAG_NO_ENEMY)
            continue;
        for (int32_t i = lowest; i <= highest; ++i) {
            const ResolveShip* entry = side.m_Line.At(i, false);
            if (!entry || (entry->m_Flags & ResolveShip::FLAG_CENTRE) || !entry->CanFire())
                continue;
            for (const ResolveWeapon& group : entry->m_Weapons)
                if (!(group.m_ClassBits & (RWC_POINT_DEFENCE | RWC_NODE_CANNON)) &&
                    group.m_SubPhaseShots < group.m_Count)
                    return false;
        }
    }
    return true;
}

// With a null attacker only visibility and reach are checked; the rules about pairs of ships need
// both.
bool AutoResolver::CanTarget(const ResolveShip* t, const ResolveShip* a) const
{
    if (!t || (t->m_State & ResolveShip::STATE_HIDDEN) || (t->m_Flags & ResolveShip::FLAG_OUT_OF_REACH))
        return false;
    if (!a)
        return true;
    // Encounter kind 4 and designs with ability flag 64 cannot target each other, whichever of
    // them is shooting.
    if ((OfEncounterKind(t, 4) && DesignHasFlags(a, 64)) || (OfEncounterKind(a, 4) && DesignHasFlags(t, 64)))
        return false;
    if ((t->IsPlatform() && a->IsDeployed()) || (a->IsPlatform() && t->IsDeployed()))
        return false;
    // This rule is lopsided with the next one. A deployed ship can never target encounter kind 5
    // or a fleet with flag 128, but those may hit a deployed ship as long as they have usable
    // missiles.
    if (a->IsDeployed() && (OfEncounterKind(t, 5) || InFleetWithFlag(t, 128)))
        return false;
    if ((OfEncounterKind(a, 5) || InFleetWithFlag(a, 128)) && t->IsDeployed() && !HasUsableMissiles(a))
        return false;
    return true;
}

// Searches the attacker's own wing first, then the other wing, and the centre last. Position 0
// counts as positive. The positive case walks both lists from the back, the negative case from the
// front. Null means nothing in the line can be targeted.
ResolveShip* AutoResolver::FindTarget(const ResolveLine& line, const ResolveShip* attacker, int32_t a) const
{
    auto first = [&](auto begin, auto end) -> ResolveShip* {
        for (auto it = begin; it != end; ++it)
            if (CanTarget(*it, attacker))
                return *it;
        return nullptr;
    };
    ResolveShip* found = nullptr;
    if (a < 0) {
        found = first(line.m_Negative.begin(), line.m_Negative.end());
        if (!found)
            found = first(line.m_Positive.begin(), line.m_Positive.end());
    } else {
        found = first(line.m_Positive.rbegin(), line.m_Positive.rend());
        if (!found)
            found = first(line.m_Negative.rbegin(), line.m_Negative.rend());
    }
    if (!found)
        found = first(line.m_Centre.begin(), line.m_Centre.end());
    return found;
}

ResolveShip* AutoResolver::PickBoardingTarget(const ResolveWeapon& group, int32_t defender,
                                              ResolveShip* fallback) const
{
    // Other weapons keep the target Attack chose. Boarding craft ignore it and look along the
    // defender's whole line.
    if (!(group.m_ClassBits & RWC_BOARDING))
        return fallback;
    const ResolveLine& line = m_Participants[static_cast<size_t>(defender)].m_Line;
    ResolveShip* kept = nullptr;
    for (int32_t i = -line.NegativeSize(); i <= line.PositiveSize(); ++i) {
        ResolveShip* q = line.At(i, false);
        // The null attacker leaves out the pair rules, so boarding craft may go for a ship that
        // the launching ship itself could not target.
        if (!q || !CanTarget(q, nullptr))
            continue;
        if (!kept)
            kept = q;
        else if (q->m_Boarders < BoardingLimit(q) && BoardingOrderBefore(q, kept) &&
                 q->m_Boarders > kept->m_Boarders)
            kept = q;
    }
    return kept;
}

// Lets the ship at one position spend what it can against the opposing side. RunPhase uses the
// result to decide whether another round is worthwhile. Both participant numbers must be valid
// indices.
bool AutoResolver::Attack(ResolvePhase& phase, int32_t attacker, int32_t a, int32_t defender, int32_t b)
{
    ResolveParticipant& sideA = m_Participants[static_cast<size_t>(attacker)];
    ResolveParticipant& sideD = m_Participants[static_cast<size_t>(defender)];
    // 1.
    ResolveShip* p = sideA.m_Line.At(a, true);
    // A centre ship acts for this position only if it is class 2 or above, or if the sub-phase has
    // no direct weapons. Otherwise the ship on the wing acts.
    if (!p || !(p->m_Flags & ResolveShip::FLAG_CENTRE) ||
        (p->m_Class < 2 && (phase.m_ClassMask & RWC_DIRECT)))
        p = sideA.m_Line.At(a, false);
    if (!p || !p->CanFire())
        return false;
    // 2.
    ResolveShip* t = sideD.m_Line.At(b, true);
    // Centre ships below class 2 are not offered as the opposite target; the wing position is used
    // instead.
    if (!t || !(t->m_Flags & ResolveShip::FLAG_CENTRE) || t->m_Class < 2)
        t = sideD.m_Line.At(b, false);
    // 3.
    const bool planetMode =
        (p->m_Flags & ResolveShip::FLAG_MAY_ATTACK_PLANET) && m_pPlanet && !m_pPlanet->IsDestroyed() &&
        m_pPlanet->m_Owner >= 0 &&
        (m_Participants[static_cast<size_t>(m_pPlanet->m_Owner)].m_FriendMask & sideA.m_OwnBit) == 0;
    // In a siege phase a ship able to attack the planet does not search for another target when
    // the opposite one fails; its shots go to the planet.
    const bool siege = (phase.m_Flags & ResolvePhase::FLAG_SIEGE) != 0;
    // 4. The nearest positions outward, alternating.
    if (!CanTarget(t, p) && (!siege || !planetMode)) {
        const int32_t tries = sideD.m_Line.Size();
        for (int32_t i = 0; i < tries; ++i) {
            // The offsets run +1, -1, +2, -2 and so on. From b = 3 the positions tried are 4, 2,
            // 5, 1.
            const int32_t position = b + ((i & 1) ? -(i / 2 + 1) : i / 2 + 1);
            ResolveShip* candidate = sideD.m_Line.Nearest(position, false);
            if (CanTarget(candidate, p)) {
                t = candidate;
                break;
            }
        }
    }
    // 5.
    if (!CanTarget(t, p))
        t = nullptr;
    // Last resort is the whole line. Ships with planet attack weapons go on without a target,
    // since those groups need none.
    if (!t && (!siege || !planetMode) && !(p->m_WeaponClassBits & RWC_PLANET_ATTACK)) {
        t = FindTarget(sideD.m_Line, p, a);
        if (!t)
            return false;
    }
    // 6.
    bool result = false;
    for (ResolveWeapon& group : p->m_Weapons) {
        if (group.m_ClassBits & (RWC_POINT_DEFENCE | RWC_NODE_CANNON))
            continue;
        // Every pass that does not leave the loop spends a sub-phase shot, so it ends after at
        // most m_Count passes.
        for (;;) {
            const bool planetGroup = group.IsPlanetAttack();
            // The weapon's range must be greater than the phase range: one of exactly 500 stays
            // silent in the 500 phase. Planet attack also needs a planet owned by someone other
            // than the group's owner.
            const bool ready = group.m_SubPhaseShots < group.m_Count && group.m_PhaseShots < group.m_Count &&
                               (group.m_ClassBits & phase.m_ClassMask) && group.m_Range > phase.m_Range &&
                               (!planetGroup || (m_pPlanet && m_pPlanet->m_Owner >= 0 &&
                                                 m_pPlanet->m_Owner != group.m_Owner));
            if (!ready) {
                // Marks the group as spent, so PhaseExhausted does not wait for a weapon that
                // cannot fire in this sub-phase.
                group.m_SubPhaseShots = group.m_Count;
                break;
            }
            ++group.m_SubPhaseShots;
            // A side keeping the peace holds its first shots back.
            if (sideA.m_RelationLevel == 4 && group.m_HeldShots < group.m_Count) {
                // A held shot uses up a sub-phase shot but is not counted as fired, and the group
                // then waits for the next call. Holding alone does not keep the rounds going.
                ++group.m_HeldShots;
                break;
            }
            group.CountShot();
            if (planetGroup) {
                const float stopped = Intercept(phase, sideD.m_Line, b, group);
                if (stopped < group.m_HitPoints)
                    HitPlanet(*p, group);
                result = true;
                continue;
            }
            ResolveShip* v = PickBoardingTarget(group, defender, t);
            if (v) {
                // Counted before the accuracy draw, so craft that miss also fill the target's
                // boarding limit.
                if (group.m_ClassBits & RWC_BOARDING)
                    ++v->m_Boarders;
                // Scales a 32-bit number to the range 0 to 1; 2147483648 becomes 0.5. With an
                // accuracy of 0.7 about seven shots in ten hit.
                const float draw = static_cast<float>(m_Random.GetGenerator().NextUInt32()) * 2.3283064e-10f;
                if (draw <= group.m_Accuracy) {
                    const float stopped = Intercept(phase, sideD.m_Line, b, group);
                    if (stopped < group.m_HitPoints) {
                        // Only the hit points that got past point defence are handed on. A shot of
                        // 10 with 4 stopped arrives with 6.
                        ApplyHit(*v, p, attacker, group, group.m_HitPoints - stopped);
                        if (v->IsOut()) {
                            // The knock-out changes the defender's line, so the target found above
                            // no longer holds. The call ends here and the remaining groups fire in
                            // a later round.
                            sideD.m_Line.Compact();
                            Deploy(phase, defender);
                            return true;
                        }
                    }
                }
                result = true;
            } else if (planetMode) {
                HitPlanet(*p, group);
                result = true;
            } else {
                result = false;
            }
        }
    }
    return result;
}

// Adds up point defence damage against one shot, which gets through only if the sum stays below
// its hit points. The opposite position answers first, then its two neighbours while the shot is
// not yet exceeded. For a shot of 10, sums of 6 and then 11 leave the last neighbour's fire
// unspent. Planet attack shots face the opposite position only.
float AutoResolver::Intercept(ResolvePhase& phase, const ResolveLine& line, int32_t position,
                              const ResolveWeapon& incoming)
{
    float sum = 0.0f;
    InterceptAt(sum, phase, line.At(position, false), true, incoming);
    if (sum <= incoming.m_HitPoints && !incoming.IsPlanetAttack()) {
        InterceptAt(sum, phase, line.At(position - 1, false), false, incoming);
        if (sum <= incoming.m_HitPoints)
            InterceptAt(sum, phase, line.At(position + 1, false), false, incoming);
    }
    return sum;
}

void AutoResolver::InterceptAt(float& sum, ResolvePhase& phase, ResolveShip* entry, bool includePlanetAttack,
                               const ResolveWeapon& incoming)
{
    if (!entry || sum > incoming.m_HitPoints || (incoming.IsPlanetAttack() && !includePlanetAttack))
        return;
    for (ResolveWeapon& group : entry->m_Weapons) {
        if (group.m_ClassBits & RWC_NODE_CANNON)
            continue;
        // The owner is an index into the participants and may be negative, hence the check before
        // the lookup.
        const bool holdsPeace =
            group.m_Owner >= 0 && m_Participants[static_cast<size_t>(group.m_Owner)].m_RelationLevel == 4;
        for (;;) {
            // Point defence is chosen by its own mask and has no range test. In a sub-phase where
            // that mask is zero nothing is ready.
            const bool ready = group.m_SubPhaseShots < group.m_Count && group.m_PhaseShots < group.m_Count &&
                               (group.m_ClassBits & phase.m_PointDefenceMask) &&
                               (group.m_ClassBits & (RWC_POINT_DEFENCE | RWC_INTERCEPT)) &&
                               (!group.IsPlanetAttack() || (m_pPlanet && m_pPlanet->m_Owner >= 0 &&
                                                            m_pPlanet->m_Owner != group.m_Owner));
            if (!ready)
                break;
            ++group.m_SubPhaseShots;
            if (holdsPeace && group.m_HeldShots < group.m_Count) {
                ++group.m_HeldShots;
                // At most one shot per group is held back for each incoming shot.
                break;
            }
            group.CountShot();
            const float draw = static_cast<float>(m_Random.GetGenerator().NextUInt32()) * 2.3283064e-10f;
            // A miss still spends the shot; only a hit adds to the sum.
            if (draw <= group.m_Accuracy)
                sum += group.m_Damage;
            if (sum > incoming.m_HitPoints)
                return;
        }
    }
}

// Here time is the number of hit points the shot has left after interception. The order matters:
// deflection, shields and ricochets each return early, and such a hit is neither reported nor
// counted in the statistics.
void AutoResolver::ApplyHit(ResolveShip& t, const ResolveShip* shooter, int32_t attacker,
                            const ResolveWeapon& w, float time)
{
    // 1. Only energy weapons touch a gas cloud.
    if ((t.m_Flags & ResolveShip::FLAG_GAS_CLOUD) && !IsDerivedFrom(w, kClassEnergy))
        return;
    // 2.
    const bool nodeCannon = (w.m_ClassBits & RWC_NODE_CANNON) != 0;
    float amount = 0.0f;
    // A node cannon takes exactly the remaining health below class 2, and a third of the design
    // health from larger ships. Other shots are scaled by what survived: 6 of 10 hit points and 50
    // damage give 30. Shots with less than 1 hit point do full damage, which also avoids dividing
    // by zero.
    if (nodeCannon)
        amount = t.m_Class < 2 ? std::max(t.m_Health.GetTotal() - t.m_Damage.GetTotal(), 0.0f)
                               : t.m_DesignHealth.GetTotal() * 0.33333334f;
    else if (w.m_HitPoints == FLT_MAX || w.m_HitPoints < 1.0f)
        amount = w.m_Damage;
    else
        amount = time / w.m_HitPoints * w.m_Damage;
    // 3.
    if (t.m_ShieldCapacity > 0.0f) {
        // Deflectors turn away about 80 percent of ballistic hits. The beam rule for bit 0x200 is
        // only reached by ships without deflector tech.
        if (CombatTechVars::HasDeflectorTech(t.m_TechLow)) {
            if (IsDerivedFrom(w, kClassBallistic) && RandomFloatInRange(m_Seed, 0.0f, 1.0f) <= 0.8f)
                return;
        } else if ((t.m_TechHigh & 0x200) && IsDerivedFrom(w, kClassBeam)) {
            return;
        }
        // The shield swallows a hit whole while it is below capacity, even the one that overfills
        // it. With capacity 100 and 95 absorbed, a hit of 50 brings it to 145 and does no damage;
        // the next one passes. A capacity of FLT_MAX absorbs nothing here.
        if (t.m_ShieldCapacity != FLT_MAX && t.m_ShieldAbsorbed < t.m_ShieldCapacity) {
            t.m_ShieldAbsorbed += amount;
            return;
        }
    }
    // 4.
    if (Ricochets(t, w))
        return;
    // 5.
    if (!nodeCannon) {
        // Node cannon damage was taken from the target's own health, so it is not adjusted. For
        // others, 30 becomes 10 on a deployed ship, 60 on a swarm hive and 20 if both apply.
        if (t.IsDeployed())
            amount *= 0.33333334f;
        if (t.m_Flags & ResolveShip::FLAG_SWARM_HIVE)
            amount *= 2.0f;
    }
    // 6.
    t.TakeDamage(amount);
    // 7.
    ReportHit(t.m_Owner, attacker, amount);
    // 8.
    if (t.m_pShip && t.m_pShip->m_pDesign)
        m_Statistics.AddDamageTaken(static_cast<int32_t>(t.m_pShip->m_pDesign->GetID()), amount);
    if (shooter && shooter->m_pShip && shooter->m_pShip->m_pDesign)
        m_Statistics.AddShipDamage(static_cast<int32_t>(shooter->m_pShip->m_pDesign->GetID()), amount);
    if (w.m_pDefinition)
        m_Statistics.AddWeaponShipDamage(w.m_pDefinition->m_Number, amount);
}

bool AutoResolver::Ricochets(const ResolveShip& t, const ResolveWeapon& w)
{
    // The class test comes first because it also proves that m_pDefinition is not null. The
    // payload kind must be a bolt before the cast below is valid.
    if (!t.m_pShip || !IsDerivedFrom(w, kClassLaser) || !w.m_pDefinition->m_pPayload ||
        w.m_pDefinition->m_pPayload->GetKind() != PAYLOAD_BOLT)
        return false;
    const float r = static_cast<const BoltPayload*>(w.m_pDefinition->m_pPayload.get())->m_RicochetModifier;
    int32_t chance = 0;
    // Bit 0x2 takes precedence over 0x1. A modifier of -1.1 gives a chance of 60 with the first
    // and 30 with the second; with neither bit the shot never ricochets.
    if (t.m_TechLow & 0x2)
        chance = r >= -1.0f ? 80 : r >= -1.2f ? 60 : r >= -1.3f ? 50 : 20;
    else if (t.m_TechLow & 0x1)
        chance = r >= -1.0f ? 50 : r >= -1.2f ? 30 : r >= -1.3f ? 20 : 10;
    else
        return false;
    return m_Random.IntInRange(0, 100) < chance;
}

// Each side first gathers its ready cannons, then its possible targets, and only then fires, so
// the line is not altered while it is being read.
void AutoResolver::NodeCannonFire(ResolvePhase& phase)
{
    const auto count = static_cast<int32_t>(m_Participants.size());
    for (int32_t q = 0; q < count; ++q) {
        ResolveParticipant& side = m_Participants[static_cast<size_t>(q)];
        // 1.
        std::vector<std::pair<ResolveShip*, ResolveWeapon*>> shots;
        for (int32_t i = -side.m_Line.NegativeSize(); i <= side.m_Line.PositiveSize(); ++i) {
            ResolveShip* entry = side.m_Line.At(i, i == 0);
            if (!entry)
                continue;
            for (ResolveWeapon& group : entry->m_Weapons)
                if ((group.m_ClassBits & RWC_NODE_CANNON) && group.m_SubPhaseShots < group.m_Count &&
                    group.m_TotalShots < group.m_Ammunition) {
                    // Reserves the sub-phase shot. The break limits each ship to one cannon shot
                    // per phase, and groups out of ammunition are passed over.
                    ++group.m_SubPhaseShots;
                    shots.emplace_back(entry, &group);
                    break;
                }
        }
        if (shots.empty())
            continue;
        // 2.
        std::vector<std::pair<int32_t, ResolveShip*>> targets;
        for (int32_t l = 0; l < count; ++l) {
            const ResolveParticipant& other = m_Participants[static_cast<size_t>(l)];
            // Sides friendly to the shooter, sides without a player and NPC players are not shot
            // at.
            if ((other.m_FriendMask & side.m_OwnBit) || !other.m_pPlayer ||
                other.m_pPlayer->m_Species == SPECIES_NPC)
                continue;
            std::vector<ResolveShip*> entries;
            other.m_Line.Collect(entries);
            for (ResolveShip* entry : entries)
                targets.emplace_back(l, entry);
        }
        // 3.
        for (auto& [shooter, group] : shots) {
            if (targets.empty())
                break;
            const uint32_t pick =
                m_Random.GetGenerator().NextBelow(static_cast<uint32_t>(targets.size() - 1));
            auto [owner, target] = targets[pick];
            // Ammunition is spent only here, so a cannon that found no targets keeps it.
            ++group->m_TotalShots;
            ++group->m_PhaseShots;
            const StarShip* ship = target->m_pShip;
            // A ship below class 2 whose owner's species has traits is removed outright. It
            // bypasses ApplyHit, so no damage is reported or recorded for it.
            const bool flung = ship && ship->m_pOwner &&
                               SpeciesInfo::Get(ship->m_pOwner->m_Species).HasTraits() && target->m_Class < 2;
            if (flung)
                target->m_State |= ResolveShip::STATE_REMOVED;
            else
                ApplyHit(*target, shooter, q, *group, group->m_HitPoints);
            if (target->IsOut()) {
                m_Participants[static_cast<size_t>(owner)].m_Line.Compact();
                Deploy(phase, owner);
            }
        }
    }
}

void AutoResolver::RemoveSpentBoarders()
{
    // A ship that is nothing but boarding craft is gone once all of them
    // have left in this phase; a ship with other weapons stays.
    for (ResolveParticipant& side : m_Participants) {
        const ResolveLine& line = side.m_Line;
        for (int32_t i = -line.NegativeSize(); i <= line.PositiveSize(); ++i) {
            ResolveShip* entry = line.At(i, true);
            // The empty check is needed because all_of is true for an empty list, which would
            // destroy every unarmed ship.
            if (!entry || entry->m_Weapons.empty())
                continue;
            const bool spent =
                std::all_of(entry->m_Weapons.begin(), entry->m_Weapons.end(), [](const ResolveWeapon& group) {
                    // The test is per group: one shot in this phase is enough for a boarding group
                    // to count as gone.
                    return (group.m_ClassBits & RWC_BOARDING) && group.m_PhaseShots > 0;
                });
            if (spent)
                entry->Destroy();
        }
    }
    // Lines are compacted only after the scan, so positions do not shift while it runs.
    for (ResolveParticipant& side : m_Participants)
        side.m_Line.Compact();
}

// Looks at all ships of each enemy, not just those in the line. With an invalid index every
// participant is checked, so true then means that nobody is left. A side without enemies also gets
// true.
bool AutoResolver::AllEnemiesOut(int32_t participant) const
{
    const ResolveParticipant* self =
        participant >= 0 && participant < static_cast<int32_t>(m_Participants.size())
            ? &m_Participants[static_cast<size_t>(participant)]
            : nullptr;
    for (const ResolveParticipant& other : m_Participants) {
        if (&other == self || (self && !other.IsEnemyOf(*self)))
            continue;
        for (const ResolveShip& ship : other.m_Ships)
            if (!ship.IsOut())
                return false;
    }
    return true;
}

// Looks for a side whose remaining ships are all deployed, whose friends have nothing else either,
// and whose surviving enemies have no quarrel among themselves.
bool AutoResolver::DeployedStalemate() const
{
    // needOne decides what an empty side means: the side under test must have a ship left, while a
    // friend with none does not stand in the way.
    auto onlyDeployed = [](const ResolveParticipant& side, bool needOne) {
        bool any = false;
        for (const ResolveShip& ship : side.m_Ships) {
            if (ship.IsOut())
                continue;
            if (!ship.IsDeployed())
                return false;
            any = true;
        }
        return any || !needOne;
    };
    for (size_t q = 0; q < m_Participants.size(); ++q) {
        const ResolveParticipant& side = m_Participants[q];
        if (!onlyDeployed(side, true))
            continue;
        bool friendsDeployed = true;
        for (size_t o = 0; o < m_Participants.size() && friendsDeployed; ++o)
            if (o != q && (side.m_FriendMask & m_Participants[o].m_OwnBit))
                friendsDeployed = onlyDeployed(m_Participants[o], false);
        // If the enemies are already out, this side has won and there is no stalemate.
        if (!friendsDeployed || AllEnemiesOut(static_cast<int32_t>(q)))
            continue;
        // The enemies of q do not fight each other.
        bool enemiesAtPeace = true;
        for (size_t e = 0; e < m_Participants.size() && enemiesAtPeace; ++e) {
            if (e == q || !m_Participants[e].IsEnemyOf(side))
                continue;
            // If sides 1 and 2 both oppose side 0 but are not friends, they can still fight each
            // other, so side 0 gives no stalemate. Both orders of a pair are visited, so
            // friendship has to hold in both directions.
            for (size_t f = 0; f < m_Participants.size() && enemiesAtPeace; ++f)
                if (f != q && f != e && m_Participants[f].IsEnemyOf(side) &&
                    !(m_Participants[e].m_FriendMask & m_Participants[f].m_OwnBit))
                    enemiesAtPeace = false;
        }
        if (enemiesAtPeace)
            return true;
    }
    return false;
}
