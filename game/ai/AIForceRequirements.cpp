// The requirement builders: counter-measures against what recent battles
// showed of the enemy, node-bore, tanker and orbital-defence entries, and the
// point measures of the force a player has at or within reach of a node.
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t TurnOf(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

// Fills every field of a requirement in one place; an entry has no limit on builds unless a cap is
// given.
AIForceRequirement Entry(int32_t shipClass, int32_t role, int32_t flags, int32_t pass0, int32_t pass1,
                         int32_t build, int32_t cap = AIForceRequirement::kNoCap)
{
    AIForceRequirement r;
    r.m_ShipClass = shipClass;
    r.m_Role = role;
    r.m_DesignFlags = flags;
    r.m_Flags = 0;
    r.m_Pass0Points = pass0;
    r.m_Pass1Points = pass1;
    r.m_BuildPoints = build;
    r.m_BuildCap = cap;
    return r;
}

} // namespace

// The common scale for sizing forces: one class 2 ship weighs as much as four of class 1 or
// sixteen of class 0. Any other value, including -1, counts 1, so the result can be used as a
// divisor.
int32_t AIForcePoints(int32_t shipClass)
{
    return shipClass == 1 ? 4 : shipClass == 2 ? 16 : 1;
}

// A null ship or one without a design is passed on as class -1 and so still counts 1 point.
int32_t AIForcePoints(const StarShip* ship)
{
    return AIForcePoints(ship && ship->m_pDesign ? ship->m_pDesign->m_ShipClass : -1);
}

int32_t AIForcePoints(const std::vector<StarShip*>& ships)
{
    int32_t points = 0;
    for (const StarShip* ship : ships)
        points += AIForcePoints(ship);
    return points;
}

// Counts what stands, what is ordered and what is reserved, so that nothing is requested twice. A
// class 2 ship, 4 ordered points and a reserved class 0 build give 16 + 4 + 1 = 21.
int32_t AIGatheredPoints(const AIForceGathered& gathered)
{
    int32_t points = AIForcePoints(gathered.m_Ships) + gathered.m_OrderedPoints;
    for (const AIBuildRef& build : gathered.m_Builds)
        points += AIForcePoints(build.m_ShipClass);
    return points;
}

// Collects pointers to the stored records, not copies, so the list is good only while the event
// medium's records stay unchanged. A node ID of 0 matches every system, and a record exactly
// maxAge turns old is still included.
void AICombatRecordsAt(const AIPlayerContext& context, bool skipMarked, int32_t maxAge, uint32_t nodeId,
                       std::vector<const AICombatRecord*>& out)
{
    out.clear();
    const int32_t turn = TurnOf(context);
    for (const AICombatRecord& record : context.GetEventMedium().GetCombatRecords()) {
        if (nodeId != 0 && record.m_SystemId != nodeId)
            continue;
        if ((skipMarked && record.m_bMarked) || turn - record.m_Turn > maxAge)
            continue;
        out.push_back(&record);
    }
}

void AICombatRecordsRecent(const AIPlayerContext& context, bool skipMarked, int32_t maxAge,
                           std::vector<const AICombatRecord*>& out)
{
    AICombatRecordsAt(context, skipMarked, maxAge, 0, out);
}

// Splits the strength in proportion to the weights and returns the points actually written. The
// total can differ from the strength both ways: 10 split by weights 3 and 1 gives 8 and 3 through
// rounding up, while a cap can hold it below.
int32_t AIDistributeStrength(int32_t strength, const std::vector<AIWeightRecord>& weights,
                             AIRequirementList& out)
{
    double total = 0.0;
    for (const AIWeightRecord& w : weights)
        total += w.m_Weight;
    int32_t written = 0;
    // Covers an empty list as well as weights that sum to nothing, and keeps the division below
    // from a zero divisor.
    if (total <= 0.0)
        return 0;
    for (const AIWeightRecord& w : weights) {
        const int32_t n = static_cast<int32_t>(std::ceil(w.m_Weight / total * strength));
        const int32_t b = std::min(n, w.m_Cap);
        // The capped share is both the minimum and the build amount; pass 1 may go to four times
        // that.
        out.push_back(Entry(w.m_ShipClass, w.m_Role, w.m_DesignFlags, b, 4 * b, b));
        written += b;
    }
    return written;
}

int32_t AITargetMissileWeight(const AIPlayerContext& context, uint32_t targetId)
{
    const auto* system = dynamic_cast<const StarSystem*>(context.FindObject(targetId));
    const StrategyPlayer* own = context.GetOwnPlayer();
    // Only a system owned by a player with relation 0 adds weight, so unowned and own systems,
    // allies and targets that are not systems all give 0. A hostile system of size 5 gives 15.
    if (!system || !own || !system->GetOwner() || own->RelationTo(system->GetOwner()) != 0)
        return 0;
    return 3 * system->m_Size;
}

// Adds up what unmarked battle reports of the last 50 turns show of the enemy, turns each kind
// into a weight for a matching role, and spreads the threat's strength over them. Any shortfall
// goes partly to minelayers, and some points may then move to sensor ships.
void AICounterMeasureRequirements(const AIPlayerContext& context, const AIThreatSpec& threat,
                                  AIRequirementList& out)
{
    if (threat.m_Strength <= 0)
        return;
    std::vector<const AICombatRecord*> reports;
    AICombatRecordsAt(context, true, 50, threat.m_Target, reports);
    double bal = 0, las = 0, mine = 0, stealth = 0, deflector = 0, reflect = 0, shield = 0, energy = 0;
    // Starts from the target's own weight, so a hostile system calls for missile counter-measures
    // even with no battle reported.
    double missile = AITargetMissileWeight(context, threat.m_Target);
    for (const AICombatRecord* record : reports)
        for (const TacticalReport& entry : record->m_Enemies) {
            if (entry.m_AllianceLevel >= 1)
                continue;
            bal += entry.m_Ballistic;
            missile += entry.m_Missile + entry.m_Bio + entry.m_Boarding;
            las += entry.m_Laser;
            mine += entry.m_Mine;
            // Yes-or-no features have no amount to add, so each sighting counts a fixed weight: a
            // ship type with both cloak and intangibility adds 10.
            stealth += 5 * ((entry.m_bCloak ? 1 : 0) + (entry.m_bIntangibility ? 1 : 0));
            deflector += 10 * (entry.m_bDeflector ? 1 : 0);
            reflect += 10 * (entry.m_bReflective ? 1 : 0);
            shield += 10 * (entry.m_bShields ? 1 : 0);
            energy += entry.m_Energy;
        }
    const bool cloaking = (threat.m_Flags & AIThreatSpec::kCloakingForce) != 0;
    const int32_t c = context.LargestBuildableClass(cloaking);
    const int32_t f = cloaking ? 7 : 3;
    struct Row {
        double m_Weight;
        int32_t m_Role;
        int32_t m_Cap;
    };
    // The caps keep one much-reported weapon from taking the whole force: however large its
    // weight, ballistic counter-measures stop at 12 points.
    const Row rows[] = {
        {bal, AISHIPROLE_BAL_CM, 12},         {missile, AISHIPROLE_MISSILE_CM, 12},
        {las, AISHIPROLE_LAS_CM, 12},         {mine, AISHIPROLE_MINE_CM, 8},
        {stealth, AISHIPROLE_DEFAULT, 24},    {deflector, AISHIPROLE_DEFLECTOR_CM, 24},
        {reflect, AISHIPROLE_REFLECT_CM, 24}, {shield, AISHIPROLE_SHIELD_CM, 24},
        {energy, AISHIPROLE_ENERGY_CM, 24},
    };
    std::vector<AIWeightRecord> weights;
    for (const Row& row : rows)
        if (row.m_Weight > 0)
            weights.push_back({c, row.m_Role, f, row.m_Weight, row.m_Cap});
    // With nothing known of the enemy, a single uncapped default entry takes the full strength.
    if (weights.empty())
        weights.push_back({c, AISHIPROLE_DEFAULT, f, 1.0, AIForceRequirement::kNoCap});
    const int32_t total = AIDistributeStrength(threat.m_Strength, weights, out);
    // Caps can leave strength unassigned, and at most 5 points of it become minelayers. For a
    // strength of 40 with only ballistic reports, 12 are written, 28 remain and 5 are added. They
    // count towards the minimum only if the threat's flag says so.
    if (total < threat.m_Strength) {
        const int32_t s = std::min(threat.m_Strength - total, 5);
        const int32_t pass0 = (threat.m_Flags & AIThreatSpec::kShortfallCounts) ? s : 0;
        out.push_back(Entry(c, AISHIPROLE_MINELAYER, f, pass0, s, pass0));
    }

    // Sensor share: a few points move into copies that carry sensors. An AI
    // rebel shares too, its copies on destroyer hulls.
    const StrategyPlayer* own = context.GetOwnPlayer();
    const bool rebel = own && own->IsRebelAI();
    // Sensor ships are wanted by request or once stealth has been reported, and in both cases only
    // after the research is done.
    if (!((threat.m_Flags & AIThreatSpec::kWantSensors) || stealth > 0) ||
        !AIHasResearched(context, "CCC_AdvSens"))
        return;
    // The total number of points to move over all entries: 5 if stealth was seen, otherwise 3.
    int32_t k = stealth == 0 ? 3 : 5;
    AIRequirementList copies;
    // Runs from the last entry to the first until k is used up. The copies go to a list of their
    // own, because adding to out here could move its storage and break the reference to entry.
    for (size_t i = out.size(); i-- > 0 && k > 0;) {
        AIForceRequirement& entry = out[i];
        const int32_t n = entry.m_Pass0Points;
        if (n <= 0)
            continue;
        const int32_t p = std::min(k, n);
        AIForceRequirement copy = entry;
        // Design flag 0x4, set above for a cloaking force, puts the copy on class 0. Without it,
        // classes 1 and 2 become class 1, or class 0 for a rebel AI.
        if (entry.m_DesignFlags & 0x4)
            copy.m_ShipClass = 0;
        else if (entry.m_ShipClass == 1 || entry.m_ShipClass == 2)
            copy.m_ShipClass = rebel ? 0 : 1;
        copy.m_DesignFlags |= 0x10;
        copy.m_Pass0Points = p;
        // Keeps the copy's ratio of pass 1 to pass 0: with 32 and 8 points in the entry and 3
        // moved, the copy gets 32 / 8 * 3 = 12. The skip of n <= 0 above keeps this from dividing
        // by zero.
        copy.m_Pass1Points = static_cast<int32_t>(static_cast<double>(entry.m_Pass1Points) / n * p);
        copy.m_BuildPoints = p;
        // The points are moved, not added, so the minimum summed over all entries stays the same.
        entry.m_Pass0Points = std::max(0, entry.m_Pass0Points - p);
        entry.m_Pass1Points = std::max(0, entry.m_Pass1Points - p);
        entry.m_BuildPoints = std::max(0, entry.m_BuildPoints - p);
        k -= p;
        copies.push_back(copy);
    }
    out.insert(out.end(), copies.begin(), copies.end());
}

// Leaves out untouched if the species trait is absent or the path already keeps to node lines.
// AIPlanNodeBoreEscort takes an empty list as a sign that no borers are called for.
void AINodeBoreRequirement(AIPlayerContext& context, StarMapNode* source, StarMapNode* target,
                           AIRequirementList& out)
{
    if (!AISpeciesTrait(context, 1))
        return;
    const AIPath path = AIFindPath(context, source, target);
    if (AIPathOnNodeLines(context, path))
        return;
    out.push_back(Entry(context.GetNodeBoreClass(), AISHIPROLE_NODEBORE, 2, 1, 1, 1));
}

void AITankerRequirement(const AIPlayerContext& context, const AIFleetProfile& profile, double distance,
                         double fuelNeed, const AIPathNeeds& needs, AIRequirementList& out)
{
    (void)profile;
    const bool cruiser = AIHasResearched(context, "IND_CruisCon");
    const int32_t shipClass = cruiser ? 1 : 0;
    const int32_t role = cruiser ? AISHIPROLE_REFINERY : AISHIPROLE_TANKER;
    // The tanker figures: the survey's smallest refuelling capacity of the class.
    const double l = context.GetTankerCapacity(shipClass);
    const double e = cruiser ? 3.0 : 1.0;
    const double larger = std::max(needs.m_Total - distance, needs.m_ToFirstSupply - distance);
    // What the tanker uses up itself on the stretch beyond the distance. With a distance of 8, a
    // total of 12 and a rate of 3, that is 4 / 8 * 3 = 1.5.
    const double h = larger >= kAIEpsilon && distance > 0.0 ? larger / distance * e : 0.0;
    // A tanker that would have almost nothing left to hand over is no help, and the division below
    // would blow up, so no entry is written.
    if (l - h < 0.1)
        return;
    // Rounded up so that the need is fully covered: a need of 20 with 10 - 1.5 = 8.5 to hand over
    // gives 2.35, hence 3.
    const int32_t n = static_cast<int32_t>(std::ceil(std::max(0.0, fuelNeed / (l - h))));
    out.push_back(Entry(shipClass, role, 0, n, n, n));
}

// Counts only queued designs marked as defence platforms, and only in the own player's systems;
// for any other system the answer is 0.
int32_t AICountQueuedShips(const AIPlayerContext& context, const StarSystem& system, int32_t shipClass)
{
    if (!context.GetOwnPlayer() || system.GetOwner() != context.GetOwnPlayer())
        return 0;
    int32_t count = 0;
    for (const BuildOrder& order : system.m_BuildQueue)
        if (order.m_pDesign && order.m_pDesign->m_ShipClass == shipClass &&
            order.m_pDesign->m_bDefencePlatform)
            ++count;
    return count;
}

// Adds one entry for each hull class that is researched and for which the system has a resource
// tier. Entries are appended, so callers that want a fresh list clear it first.
void AIOrbitalDefenceRequirements(const AIPlayerContext& context, const StarSystem& system,
                                  AIRequirementList& out)
{
    for (int32_t i = 0; i < 3; ++i) {
        if ((i == 1 && !AIHasResearched(context, "IND_CruisCon")) ||
            (i == 2 && !AIHasResearched(context, "IND_DreadCon")))
            continue;
        // The server's build check limits platforms by the resource tier, so
        // the AI sizes by it too and never orders what the check refuses.
        const int32_t a = system.GetResourceTier(i);
        if (a == 0)
            continue;
        int32_t have = 0;
        if (system.GetOwner() && system.GetOwner() == context.GetOwnPlayer()) {
            int32_t counts[9] = {};
            system.CountShipsByClass(counts);
            // The count for class i is in slot 1 + i. For systems of other owners no standing
            // platforms are counted.
            have = counts[1 + i];
        }
        have += AICountQueuedShips(context, system, i);
        const int32_t points = AIForcePoints(i);
        // Held to 10 points whatever the class: tier 2 with class 2 would be 32 points and becomes
        // 10.
        const int32_t wanted = std::min(a * points, 10);
        // The build cap is the room left under the tier, with standing and queued platforms taken
        // off: tier 3, class 1 and one in place leave 4 * 2 = 8 points. A full system gives 0 or
        // less.
        out.push_back(Entry(i, AISHIPROLE_ORBIT_DEF, 0, 1, wanted, wanted, points * (a - have)));
    }
}

// Adds up the fleets that can be at the node within the turn limit. A fleet counts with all its
// ships or not at all.
int32_t AIPlayerPointsInReach(AIPlayerContext& context, const StrategyPlayer* player, StarMapNode* node,
                              float range, int32_t turnLimit)
{
    StrategyClient* client = context.GetClient();
    if (!client || !player || !node)
        return 0;
    int32_t total = 0;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != player)
            continue;
        std::vector<StarShip*> ships;
        for (const auto& ship : fleet->m_Ships)
            ships.push_back(ship.get());
        // Held fleets are not expected to travel: they count only if they already stand in the
        // node's system, and no path is sought for them.
        if (fleet->HasFlags(StarFleet::FLAG_HELD)) {
            if (fleet->GetLocationSystem() == dynamic_cast<IStarSystem*>(node) && turnLimit >= 0)
                total += AIForcePoints(ships);
            continue;
        }
        const AIPath path = AIFindPathWithRange(context, fleet, node, range);
        AIFleetProfile profile;
        AIShipListProfile(player, ships, profile);
        const AIPathNeeds needs = AIMeasurePath(context, path);
        // A supply deficit is accepted as long as the fleet's own tanker capacity covers it.
        if (!path.empty() && AISupplyDeficit(profile, needs) > profile.m_TankerCapacity)
            continue;
        double time = 0.0;
        if (path.size() > 1) {
            std::vector<const StarMapNode*> nodes;
            // Starts at 1 because the travel time call takes the starting node as a separate
            // argument.
            for (size_t k = 1; k < path.size(); ++k)
                nodes.push_back(dynamic_cast<const StarMapNode*>(context.FindObject(path[k].m_NodeId)));
            const auto* start = dynamic_cast<const StarMapNode*>(context.FindObject(path[0].m_NodeId));
            time = AIPathTravelTime(context, profile, 1, start, nodes.data(),
                                    static_cast<int32_t>(nodes.size()));
        }
        // Part of a turn counts as a full one: a trip of 2.2 turns needs a limit of at least 3.
        if (turnLimit >= static_cast<int32_t>(std::ceil(time)))
            total += AIForcePoints(ships);
    }
    return total;
}

// Relation 0 is what counts as hostile here. NPC players are left out, whereas AIHostilePointsAt
// includes them, so the two totals are not directly comparable.
int32_t AIHostilePointsInReach(AIPlayerContext& context, StarMapNode* node, int32_t turnLimit)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return 0;
    int32_t total = 0;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        if (player && player != own && !player->IsNPC() && own->RelationTo(player) == 0)
            total += AIPlayerPointsInReach(context, player, node, 1000.0f, turnLimit);
    }
    return total;
}

// Counts what is in the given fleets now, with no thought of travel. Held fleets are passed over
// unless flag 64 is set on them.
int32_t AIPlayerPointsAt(const StrategyPlayer* player, const std::vector<StarFleet*>& fleets)
{
    int32_t total = 0;
    for (const StarFleet* fleet : fleets) {
        if (!fleet || fleet->m_pOwner != player)
            continue;
        if (fleet->HasFlags(StarFleet::FLAG_HELD) && !fleet->HasAllFlags(64))
            continue;
        for (const auto& ship : fleet->m_Ships)
            total += AIForcePoints(ship.get());
    }
    return total;
}

int32_t AIHostilePointsAt(const StrategyClient* client, const std::vector<StarFleet*>& fleets)
{
    const StrategyPlayer* own = client ? client->GetLocalPlayer() : nullptr;
    // Also covers a null client, since own is then null; the loop below can use client without
    // another test.
    if (!own)
        return 0;
    int32_t total = 0;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        if (player && player != own && own->RelationTo(player) == 0)
            total += AIPlayerPointsAt(player, fleets);
    }
    return total;
}
