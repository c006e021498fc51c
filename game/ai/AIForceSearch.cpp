// Which of the AI's ships and yards can reach a node in time, the two
// gathering steps built on them (existing ships, ships under construction),
// construction orders, the hostile points around a system, the invasion role
// choice and the colony defence reviews.
#include "engine/core/Log.h"
#include "game/ai/AIDesignRequest.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AISituation.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// A path's nodes looked up once, for the travel turns of several profiles.
struct PathNodes {
    // A path of fewer than two nodes leaves m_Nodes empty with nothing marked missing, which
    // PathTurns reads as a journey of zero turns. A fleet already at its target relies on this.
    PathNodes(const AIPlayerContext& context, const AIPath& path)
    {
        if (path.size() < 2)
            return;
        for (size_t k = 1; k < path.size(); ++k) {
            const StarMapNode* node = AINodeById(context, path[k].m_NodeId);
            if (!node) {
                // One node that can't be looked up spoils the whole path: PathTurns then answers
                // kAIFloatMax, which is over any ordinary turn limit.
                m_bMissing = true;
                return;
            }
            m_Nodes.push_back(node);
        }
        m_pStart = AINodeById(context, path[0].m_NodeId);
    }
    const StarMapNode* m_pStart = nullptr;
    std::vector<const StarMapNode*> m_Nodes; // after the start
    bool m_bMissing = false;
};

// The travel turns of the profile along the path from its first node.
double PathTurns(const AIPlayerContext& context, const AIFleetProfile& profile, const PathNodes& nodes)
{
    // This test has to come before the empty one. If the first node after the start is the missing
    // one, m_Nodes is empty too and the path would otherwise count as zero turns.
    if (nodes.m_bMissing)
        return kAIFloatMax;
    if (nodes.m_Nodes.empty())
        return 0.0;
    return AIPathTravelTime(context, profile, 1, nodes.m_pStart, nodes.m_Nodes.data(),
                            static_cast<int32_t>(nodes.m_Nodes.size()));
}

double PathTurns(const AIPlayerContext& context, const AIFleetProfile& profile, const AIPath& path)
{
    return PathTurns(context, profile, PathNodes(context, path));
}

// The path must be within the profile's range in either case; the supply for the trip counts only
// when the caller asks for it.
bool Covers(const AIFleetProfile& profile, const AIPathNeeds& needs, bool supply)
{
    return AIPathWithinRange(needs, profile) && (!supply || AIFleetCanMakeTrip(profile, needs));
}

void SortByTurns(std::vector<AICandidate>& out)
{
    // The stable sort keeps candidates with equal turns in the order they were gathered, so ties
    // are settled by fleet or system order and not by chance.
    std::stable_sort(out.begin(), out.end(),
                     [](const AICandidate& a, const AICandidate& b) { return a.m_Turns < b.m_Turns; });
}

// AIFindPath's search range.
float SearchRange(const AIPlayerContext& context)
{
    // A travel range of zero or less falls back to the route finder's default. The result is also
    // part of the key under which reach facts are kept, so facts from one range are not used for
    // another.
    const float range = context.GetTravelRange();
    return range > 0.0f ? range : RouteFinder::kDefaultRange;
}

// A ship without a design counts as range 0: it fails any positive minimum range but still passes
// a minimum of 0.
float DesignRange(const StarShip* ship)
{
    return ship && ship->m_pDesign ? ship->m_pDesign->m_Summary.m_Range : 0.0f;
}

} // namespace

// The returned reference is either the list the context keeps or the caller's scratch vector, so
// scratch must outlive every use of the result. When a kept list exists, scratch is left
// untouched.
const std::vector<StarSystem*>& AIStepDevelopedColonies(const AIPlayerContext& context,
                                                        std::vector<StarSystem*>& scratch)
{
    if (const std::vector<StarSystem*>* kept = context.GetStepColonies())
        return *kept;
    AIDevelopedColonies(context, scratch);
    return scratch;
}

// Gives null when there is no node or no developed colony. Distance is measured straight on the
// map; no path or travel time is looked at.
StarSystem* AINearestBase(const AIPlayerContext& context, const StarMapNode* node)
{
    if (!node)
        return nullptr;
    std::vector<StarSystem*> own;
    StarSystem* best = nullptr;
    double bestValue = -1.0;
    for (StarSystem* colony : AIStepDevelopedColonies(context, own)) {
        const double d = StarMapDistance(colony, node);
        // The value falls as the distance grows, so the highest value is the nearest colony:
        // distance 0 gives 1.0, distance 3 gives 0.1. Adding 1 keeps the division defined at
        // distance 0.
        const double value = 1.0 / (d * d + 1.0);
        // The strict comparison keeps the first of several equally near colonies, and the starting
        // value of -1 lets any colony beat it.
        if (value > bestValue) {
            best = colony;
            bestValue = value;
        }
    }
    return best;
}

namespace {

// The travel turns of profiles along one path, worked out once for each
// figure the travel time reads: a fleet's ships mostly share their design
// and their supply.
class PathTurnsByProfile {
public:
    // Both arguments are held by reference, so the context and the PathNodes must outlive this
    // object. It serves a single path; another path needs another instance.
    PathTurnsByProfile(const AIPlayerContext& context, const PathNodes& nodes)
        : m_Context(context), m_Nodes(nodes)
    {
    }
    double Turns(const AIFleetProfile& profile)
    {
        // The floats are compared exactly on purpose: equal designs with equal supply give equal
        // figures, and a near miss only costs one more calculation. If the travel time ever reads
        // another figure of the profile, that figure must join this comparison and Seen, or ships
        // would be given the turns of a different profile.
        for (const Seen& seen : m_Seen)
            if (seen.m_DriveType == profile.m_DriveType &&
                seen.m_RemainingRange == profile.m_RemainingRange &&
                seen.m_FullRange == profile.m_FullRange && seen.m_Speed == profile.m_Speed &&
                seen.m_NodeSpeed == profile.m_NodeSpeed)
                return seen.m_Turns;
        const double turns = PathTurns(m_Context, profile, m_Nodes);
        m_Seen.push_back({profile.m_DriveType, profile.m_RemainingRange, profile.m_FullRange, profile.m_Speed,
                          profile.m_NodeSpeed, turns});
        return turns;
    }

private:
    struct Seen {
        int32_t m_DriveType;
        float m_RemainingRange;
        float m_FullRange;
        float m_Speed;
        float m_NodeSpeed;
        double m_Turns;
    };
    const AIPlayerContext& m_Context;
    const PathNodes& m_Nodes;
    std::vector<Seen> m_Seen;
};

// Each of the AI's free fleets toward the target: the facts AIFindShipsInReach
// filters by its limits.
void GatherReachFacts(AIPlayerContext& context, StarMapNode* target,
                      std::vector<AIPlayerContext::ReachFleet>& out)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    // No fleet's orders change here: the node lines' transits are counted once.
    const RouteTransitHold transits(client->GetRouteFinder());
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != own || fleet->HasFlags(StarFleet::FLAG_HELD) ||
            fleet->m_Ships.empty())
            continue;
        const bool atTarget = fleet->GetLocation() == target;
        // A fleet already at the target gets an empty path, which yields zero turns further down.
        AIPath path = atTarget ? AIPath{} : AIFindPath(context, fleet, target);
        // For a fleet elsewhere, a path of fewer than two nodes means no route was found. Fleets
        // at the target are exempt because their empty path is intended.
        if (!atTarget && path.size() < 2)
            continue;
        // The reference stays valid for the rest of the pass because out grows only here, once per
        // fleet.
        AIPlayerContext::ReachFleet& entry = out.emplace_back();
        entry.m_bAtTarget = atTarget;
        entry.m_bAtSystem = fleet->GetLocationSystem() != nullptr;
        const AIPathNeeds needs = AIMeasurePath(context, path);
        const PathNodes nodes(context, path);
        PathTurnsByProfile turns(context, nodes);
        AIPlayerContext::ReachShip common;
        // A fleet between systems is measured once as a whole, and its ships copy these figures.
        // Ships at a system are measured one by one in the loop below, since each of them can
        // leave alone.
        if (!entry.m_bAtSystem) {
            AIFleetProfile profile;
            AIFleetProfileOf(own, fleet, profile);
            common.m_bWithinRange = AIPathWithinRange(needs, profile);
            common.m_bMakesTrip = AIFleetCanMakeTrip(profile, needs);
            common.m_Turns = turns.Turns(profile);
        }
        for (const auto& held : fleet->m_Ships) {
            AIPlayerContext::ReachShip ship = common;
            ship.m_pShip = held.get();
            ship.m_DesignRange = DesignRange(ship.m_pShip);
            if (entry.m_bAtSystem) {
                AIFleetProfile profile;
                AIShipListProfile(own, {ship.m_pShip}, profile);
                ship.m_bWithinRange = AIPathWithinRange(needs, profile);
                ship.m_bMakesTrip = AIFleetCanMakeTrip(profile, needs);
                ship.m_Turns = turns.Turns(profile);
            }
            entry.m_Ships.push_back(ship);
        }
        // Only a path with a node between its ends can be blocked.
        if (path.size() >= 3)
            entry.m_Path = std::move(path);
    }
}

} // namespace

// Works in two stages. The facts of each free fleet toward the target depend on none of the three
// limits, so they can be kept and shared between calls; the turn limit, minimum range and supply
// test are then applied afresh. The result is sorted by turns, and is empty when the client, the
// player or the target is missing.
void AIFindShipsInReach(AIPlayerContext& context, StarMapNode* target, double turnLimit, double minRange,
                        bool supplyTest, std::vector<AICandidate>& out)
{
    out.clear();
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || !target)
        return;
    // The search range belongs to the key because it decides which paths can be found: the same
    // target under another range may be reached by a different route.
    const AIPlayerContext::ReachKey key{target->GetID(), SearchRange(context)};
    // May be null, in which case the facts live in the local vector for this call only.
    AIPlayerContext::ReachFacts* kept = context.GetReachFacts(client->GetFleetOrderCount());
    std::vector<AIPlayerContext::ReachFleet> gathered;
    const std::vector<AIPlayerContext::ReachFleet>* fleets = nullptr;
    if (kept)
        if (auto it = kept->find(key); it != kept->end())
            fleets = &it->second;
    if (!fleets) {
        GatherReachFacts(context, target, gathered);
        // When the facts are kept, the local vector is moved into the map, so the pointer has to
        // go to the map's element and not to the emptied local.
        fleets = kept ? &kept->emplace(key, std::move(gathered)).first->second : &gathered;
    }
    for (const AIPlayerContext::ReachFleet& fleet : *fleets) {
        // The blocking node reports the blockade to the asking task.
        if (AIPathBlockerOnPath(context, fleet.m_Path) != 0)
            continue;
        for (const AIPlayerContext::ReachShip& ship : fleet.m_Ships) {
            const bool covers = ship.m_bWithinRange && (!supplyTest || ship.m_bMakesTrip);
            // A ship at a system goes on its own; a fleet in flight goes whole.
            const bool take = fleet.m_bAtSystem
                                  ? ship.m_DesignRange >= minRange && (fleet.m_bAtTarget || covers) &&
                                        ship.m_Turns <= turnLimit
                                  : covers && !(ship.m_Turns > turnLimit) && ship.m_DesignRange >= minRange;
            if (take)
                out.push_back({ship.m_pShip, nullptr, ship.m_Turns});
        }
    }
    SortByTurns(out);
}

// A design has the role when any one of its three sections is named by a rule for that role and
// the species of its owner. Without a design or a rules database the answer is false.
bool AIDesignHasRole(const AIPlayerContext& context, const ShipDesign* design, int32_t role)
{
    const AIRulesDB* rules = context.GetRulesDB();
    if (!design || !rules)
        return false;
    // A design without an owner selects its rules with species -1.
    const int32_t species = design->m_pOwner ? design->m_pOwner->m_Species : -1;
    // Room for 50 rules, with the same 50 passed as the limit. The entries start as null and are
    // tested again before use.
    const AISectionRule* found[50] = {};
    const int32_t count = rules->SelectRules_T(species, role, found, 50);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t slot = 0; slot < 3; ++slot)
            if (found[i] && found[i]->m_pSection && design->GetSection(slot) == found[i]->m_pSection)
                return true;
    return false;
}

int32_t AICountRolePointsInReach(AIPlayerContext& context, StarMapNode* target, int32_t role,
                                 double turnLimit)
{
    std::vector<AICandidate> candidates;
    // The minimum range of 0 lets any design through, so the path tests, the supply test and the
    // turn limit alone decide which ships are then checked for the role.
    AIFindShipsInReach(context, target, turnLimit, 0.0, true, candidates);
    int32_t points = 0;
    for (const AICandidate& candidate : candidates)
        if (candidate.m_pShip && AIDesignHasRole(context, candidate.m_pShip->m_pDesign, role))
            points += AIForcePoints(candidate.m_pShip);
    return points;
}

// Measures how far the AI's default fleet, not any real one, would have to travel from each system
// to the target. This makes it usable for yards that have no ships yet and for systems of other
// players.
void AISystemsInReach(AIPlayerContext& context, const std::vector<StarSystem*>& systems, StarMapNode* target,
                      double turnLimit, std::vector<AICandidate>& out)
{
    out.clear();
    if (!target)
        return;
    AIFleetProfile profile;
    AIDefaultFleetProfile(context, false, profile);
    const StrategyClient* client = context.GetClient();
    const RouteTransitHold transits(client ? client->GetRouteFinder() : nullptr);
    for (StarSystem* system : systems) {
        if (!system)
            continue;
        // The target itself is taken with zero turns, without a path search, a range test or a
        // look at the turn limit.
        if (system == target) {
            out.push_back({nullptr, system, 0.0});
            continue;
        }
        const AIPath path = AIFindPath(context, system, target);
        if (path.size() < 2)
            continue;
        const AIPathNeeds needs = AIMeasurePath(context, path);
        // The blocker is asked for only once range and supply are met, so a route that couldn't be
        // flown anyway never gets that far.
        if (!Covers(profile, needs, true) || AIPathBlockerOnPath(context, path) != 0)
            continue;
        const double turns = PathTurns(context, profile, path);
        if (turns <= turnLimit)
            out.push_back({nullptr, system, turns});
    }
    SortByTurns(out);
}

void AIBuildSitesInReach(AIPlayerContext& context, StarMapNode* target, double turnLimit,
                         std::vector<AICandidate>& out)
{
    // Storage for AIStepDevelopedColonies when the context keeps no list; it has to live until
    // AISystemsInReach returns.
    std::vector<StarSystem*> own;
    AISystemsInReach(context, AIStepDevelopedColonies(context, own), target, turnLimit, out);
}

// Raises the wanted range to the longest hop between target and staging node, but for that hop no
// further than the travel range. With 2 wanted and a travel range of 9, a hop of 6 gives 6 and a
// hop of 12 gives 9; with 10 wanted the result stays 10.
double AISearchRange(AIPlayerContext& context, double wanted, StarMapNode* target, StarMapNode* staging)
{
    const AIPath path = AIFindPath(context, target, staging);
    const AIPathNeeds needs = AIMeasurePath(context, path);
    const double n =
        std::min(static_cast<double>(context.GetTravelRange()), static_cast<double>(needs.m_LongestHop));
    return std::max(wanted, n);
}

void AIGatherExistingShips(AIPlayerContext& context, double turnLimit, double wanted, StarMapNode* target,
                           StarMapNode* staging, const AIRequirementList& requirements, int32_t pass,
                           int32_t mode, AIGatheredList& records)
{
    // The records run parallel to the requirements, one for each. Resizing keeps what an earlier
    // step has already put in, so gathering steps can follow one another on the same list.
    records.resize(requirements.size());
    const double range = AISearchRange(context, wanted, target, staging);
    std::vector<AICandidate> candidates;
    auto fill = [&](StarMapNode* node, bool supply) {
        AIFindShipsInReach(context, node, turnLimit, range, supply, candidates);
        std::vector<StarShip*> ships;
        for (const AICandidate& candidate : candidates)
            ships.push_back(candidate.m_pShip);
        // Levels run upward from 0 to pass over the same records, so each level starts from what
        // the lower ones have gathered.
        for (int32_t level = 0; level <= pass; ++level)
            AIFillFromShips(context, static_cast<float>(range), ships, requirements, level, records);
    };
    // Ships near the target are offered before those near the staging node. Only mode 0 asks for
    // the supply test here.
    fill(target, mode == 0);
    // Mode 2 leaves the staging node out. A staging node equal to the target is skipped as well,
    // since it would offer the same ships again. Around the staging node the supply test applies
    // in each remaining mode.
    if (staging && staging != target && mode != 2)
        fill(staging, true);
}

void AIReserveShipsUnderConstruction(AIPlayerContext& context, double turnLimit, double wanted,
                                     StarMapNode* target, StarMapNode* staging,
                                     const AIRequirementList& requirements, int32_t pass,
                                     AIGatheredList& records)
{
    records.resize(requirements.size());
    const double range = AISearchRange(context, wanted, target, staging);
    std::vector<AICandidate> sites;
    AIBuildSitesInReach(context, target, turnLimit, sites);
    // Sites come in order of travel turns, and one site is taken through all levels before the
    // next is tried. With pass 1 and sites A and B the order is A0, A1, B0, B1.
    for (const AICandidate& site : sites)
        for (int32_t level = 0; level <= pass; ++level)
            AIReserveBuilds(context, static_cast<float>(range), *site.m_pSystem, requirements, level,
                            records);
}

void AIOrderConstruction(AIPlayerContext& context, AITask* task, int32_t mode, double turnLimit,
                         double wanted, StarMapNode* target, StarMapNode* staging,
                         const AIRequirementList& requirements, AIGatheredList& records)
{
    // Mode 1 is the only one that orders construction. In other modes, or while construction is
    // suspended, the records are left as they are and not even resized.
    if (mode != 1 || context.IsConstructionSuspended())
        return;
    records.resize(requirements.size());
    std::vector<AICandidate> sites;
    AIBuildSitesInReach(context, target, turnLimit, sites);
    const double range = AISearchRange(context, wanted, target, staging);
    for (const AICandidate& site : sites)
        AIMakeBuildPlans(context, task, site.m_pSystem, records, requirements, false,
                         static_cast<float>(range));
}

// Sums the hostile points of systems within the distance from which the AI's own default fleet
// could reach this system in time. A hostile fleet in the system itself counts too, at distance 0
// and zero turns; one behind a blocked path does not.
int32_t AIHostilePointsNear(AIPlayerContext& context, StarSystem* system, float distance, double turnLimit)
{
    const StrategyClient* client = context.GetClient();
    if (!client || !system)
        return 0;
    // For this species the radius is cut to 13 whatever the caller asks: the 80 used by
    // AIColonyDefenceReviews becomes 13, while a 10 stays 10.
    if (context.GetOwnPlayer() && context.GetOwnPlayer()->m_Species == SPECIES_REZID)
        distance = std::min(distance, 13.0f);
    // Only systems with hostile points add to the sum: the reach test (a path
    // search each) is left out for the others.
    std::vector<StarSystem*> near;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* other = client->GetStarSystem(i);
        if (other && !other->IsDestroyed() && StarMapDistance(other, system) <= distance &&
            AIHostilePointsAt(client, other->m_Fleets) > 0)
            near.push_back(other);
    }
    std::vector<AICandidate> kept;
    AISystemsInReach(context, near, system, turnLimit, kept);
    int32_t points = 0;
    for (const AICandidate& candidate : kept)
        points += AIHostilePointsAt(client, candidate.m_pSystem->m_Fleets);
    return points;
}

int32_t AIInvasionRoleChoice(AIPlayerContext& context, StarSystem* target, const StrategyPlayer* player,
                             int32_t defaultRole)
{
    // All six low bits must be set (63 is binary 111111) for this shortcut; a mask of 62 goes on
    // to the counts below.
    if (player && (player->GetImmunityMask() & 63u) == 63u)
        return AISHIPROLE_PLANET_ATTACK;
    // The bio role is tried first, so it wins when both roles have 4 or more points within 2
    // turns. With 3 points each, the caller's default stands.
    if (AICountRolePointsInReach(context, target, AISHIPROLE_PLANET_ATTACK_BIO, 2) >= 4)
        return AISHIPROLE_PLANET_ATTACK_BIO;
    if (AICountRolePointsInReach(context, target, AISHIPROLE_PLANET_ATTACK, 2) >= 4)
        return AISHIPROLE_PLANET_ATTACK;
    return defaultRole;
}

void AIReviewColonyDefence(AIPlayerContext& context, StarSystem* system)
{
    if (!system)
        return;
    AIRequirementList requirements;
    int32_t word = 0;
    AIResetDefenceRequirements(context, *system, requirements, word);
    // Has to follow the reset, which fills the requirements and so settles how many records are
    // needed.
    AIGatheredList records(requirements.size());
    // Three steps share the records: fleets already at the system, then builds that can be
    // reserved there, then new build plans. The last is handed what the first two found, so their
    // order matters.
    AIFillFromFleets(context, 0.0f, system->m_Fleets, requirements, 0, records);
    AIReserveBuilds(context, 0.0f, *system, requirements, 0, records);
    AIMakeBuildPlans(context, nullptr, system, records, requirements, AIDefenceNeed(context, *system) != 0);
}

// Two passes with different tests. The first takes own systems by their threat points, in system
// order; the second takes developed colonies by the hostile points nearby, most valuable first. A
// colony that meets both tests is reviewed in both.
void AIColonyDefenceReviews(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        // The threat must exceed 4: a system with 4 points is left alone, one with 5 is reviewed.
        if (system && system->GetOwner() == own && !system->IsDestroyed() &&
            AIThreatPoints(context, system->GetID(), 5) > 4)
            AIReviewColonyDefence(context, system);
    }
    std::vector<StarSystem*> colonies;
    AIDevelopedColonies(context, colonies);
    std::vector<std::pair<float, StarSystem*>> threatened;
    for (StarSystem* colony : colonies)
        if (AIHostilePointsNear(context, colony, 80.0f, 2) >= 12)
            threatened.emplace_back(AISystemValue(context, *colony), colony);
    // Only the value is compared, from high to low. Colonies of equal value keep the order of the
    // colony list instead of being ordered by pointer.
    std::stable_sort(threatened.begin(), threatened.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [value, colony] : threatened)
        AIReviewColonyDefence(context, colony);
}
