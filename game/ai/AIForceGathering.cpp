// A task's force: the gathering procedures that claim free ships in stages
// (at the target, heading for it, around a staging node, then ships under
// construction and new orders), the ship assignment that sends the force so
// that it arrives together, the fleet move order, and the tanker and
// node-bore plans the assignment falls back on.
#include "engine/core/Log.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

int32_t TurnOf(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

// Returns 0 when the fleet is null or has no waypoints, so callers read 0 as "no destination".
uint32_t FinalWaypoint(const StarFleet* fleet)
{
    const std::vector<Waypoint>* waypoints = fleet ? fleet->GetWaypoints() : nullptr;
    return waypoints && !waypoints->empty() ? waypoints->back().GetDestID() : 0;
}

// The fleet stands at the node: its system, its position in space, or its other location.
bool FleetAt(const StarFleet* fleet, const StarMapNode* node)
{
    if (!fleet || !node)
        return false;
    if (GalaxySystemOf(node))
        return fleet->GetLocationSystem() == dynamic_cast<const IStarSystem*>(node);
    return fleet->GetLocation() == node;
}

// Only the last waypoint counts: a fleet that merely passes through the node on its way elsewhere
// is not bound for it.
bool BoundFor(const StarFleet* fleet, const StarMapNode* node)
{
    return node && FinalWaypoint(fleet) == node->GetID();
}

// Ships of all records go into one list before the fleet lookup, so a fleet whose ships serve
// several requirements is looked up in a single call instead of once per record.
void FleetsOfRecords(const AIGatheredList& records, std::vector<StarFleet*>& out)
{
    std::vector<StarShip*> ships;
    for (const AIForceGathered& record : records)
        ships.insert(ships.end(), record.m_Ships.begin(), record.m_Ships.end());
    AIFleetsOfShips(ships, out);
}

// Sorts the fleets by where they stand or are ordered to go. The lists overlap: a fleet at the
// target is in both m_AtTarget and m_ToTarget, so m_ToTarget alone gives the whole force committed
// to the target. Staging may be null, which leaves m_ToStaging empty.
void FillResult(const std::vector<StarFleet*>& fleets, const StarMapNode* staging, const StarMapNode* target,
                AIGatherResult& result)
{
    result = AIGatherResult();
    for (StarFleet* fleet : fleets) {
        if (FleetAt(fleet, target))
            result.m_AtTarget.push_back(fleet);
        if (FleetAt(fleet, target) || BoundFor(fleet, target))
            result.m_ToTarget.push_back(fleet);
        if (staging && (FleetAt(fleet, staging) || BoundFor(fleet, staging)))
            result.m_ToStaging.push_back(fleet);
    }
}

// Orders construction at the yards for what the records still miss.
void OrderMissing(AIPlayerContext& context, AITask* task, double turnLimit, StarMapNode* yardsNear,
                  const AIRequirementList& requirements, AIGatheredList& records, double minRange)
{
    if (context.IsConstructionSuspended())
        return;
    std::vector<AICandidate> sites;
    AIBuildSitesInReach(context, yardsNear, turnLimit, sites);
    // Each site in turn is given the same records and the same requirements, so the records are
    // the one place where progress towards the requirements is held.
    for (const AICandidate& site : sites)
        AIMakeBuildPlans(context, task, site.m_pSystem, records, requirements, false,
                         static_cast<float>(minRange));
}

// The outcome of one fleet's reach test in AITaskAssignShips. Entries are collected for the whole
// force first, because whether a fleet may leave depends on the trips of the others.
struct Dispatch {
    StarFleet* m_pFleet = nullptr;
    StarMapNode* m_pDestination = nullptr;
    int32_t m_Turns = 0;
    bool m_bReady = false;
};

void Reach(AIPlayerContext& context, StarFleet* fleet, StarMapNode* from, StarMapNode* to,
           AIReachCheck& check)
{
    AIReachTest(context, fleet, from, to, check);
}

// One reach test with one node-bore escort retry when the fleet is short of supply.
void ReachWithEscort(AIPlayerContext& context, AITask* task, int32_t pass, StarFleet* fleet,
                     StarMapNode* from, StarMapNode* to, AIReachCheck& check)
{
    Reach(context, fleet, from, to, check);
    // A failed test without a shortfall is not something an escort can cure, so the retry is
    // limited to a positive shortfall. The second test overwrites the same check, and its answer
    // is the one the caller sees.
    if (!check.m_bReady && check.m_Shortfall > 0.0f) {
        AIPlanNodeBoreEscort(context, fleet, task, pass, check.m_Shortfall);
        Reach(context, fleet, from, to, check);
    }
}

// Tanker support for the trip, then the test again.
void ReachWithTankers(AIPlayerContext& context, AITask* task, int32_t pass, StarFleet* fleet,
                      StarMapNode* from, StarMapNode* to, AIReachCheck& check)
{
    const AIPath path = AIFindPath(context, from, to);
    const AIPathNeeds needs = AIMeasurePath(context, path);
    AIFleetProfile profile;
    AIFleetProfileOf(context.GetOwnPlayer(), fleet, profile);
    const double deficit = AISupplyDeficit(profile, needs);
    // With no deficit, tankers would change nothing, so the check keeps the result the caller
    // already had.
    if (deficit <= 0.0)
        return;
    AIGatherResult tankers;
    // The tankers found are not looked at here. Whether the plan helped is decided by the reach
    // test that follows.
    AIPlanRefuelling(context, fleet, task, pass, needs.m_Total, deficit, needs, tankers);
    Reach(context, fleet, from, to, check);
}

// A plan's gathering may test its own tankers and plan again: two levels at most.
int32_t s_PlanDepth = 0;
// The chain is AITaskAssignShips, a reach helper, a plan, AITaskGatherForce and AITaskAssignShips
// again, which could recurse without end. A plan for the main force raises the depth from 0 to 1,
// a plan for its tankers from 1 to 2, and a third returns at once.
constexpr int32_t kMaxPlanDepth = 2;

// Raises the depth for the lifetime of a local object, so each early return in a plan lowers it
// again. Copying is deleted because a copy would lower the count without having raised it.
struct PlanDepth {
    PlanDepth() { ++s_PlanDepth; }
    ~PlanDepth() { --s_PlanDepth; }
    PlanDepth(const PlanDepth&) = delete;
    PlanDepth& operator=(const PlanDepth&) = delete;
};

void MoveTo(AIPlayerContext& context, StarFleet* fleet, StarMapNode* destination)
{
    const AIPath path = AIFindPath(context, fleet, destination);
    // The idle turn is stamped only when the order was accepted; a refused move leaves the old
    // value in place.
    if (AIMoveFleet(context, fleet, path))
        context.EditShipIdleTurns()[fleet->GetID()] = TurnOf(context);
}

} // namespace

// Cuts each record to the shortest leading run of ships that reaches the pass 0 points. The order
// of ships matters, and the last one kept may overshoot: for 5 points and ships worth 4, 4 and 1,
// the first two stay with 8 points. A requirement of 0 points keeps none.
void AIKeepMinimumShips(const AIRequirementList& requirements, AIGatheredList& records)
{
    // The lists are matched by index, so both bounds are tested; records beyond the last
    // requirement are left as they are.
    for (size_t i = 0; i < requirements.size() && i < records.size(); ++i) {
        std::vector<StarShip*>& ships = records[i].m_Ships;
        int32_t points = 0;
        size_t keep = 0;
        while (keep < ships.size() && points < requirements[i].m_Pass0Points)
            points += AIForcePoints(ships[keep++]);
        ships.resize(keep);
    }
}

// Ties each gathered ship to the task's serial in the shared list of pairs (serial, ship ID). A
// null task is recorded under serial 0.
void AIRecordAssignments(AIPlayerContext& context, const AITask* task, const AIGatheredList& records)
{
    const int32_t serial = task ? task->GetSerial() : 0;
    const int32_t turn = TurnOf(context);
    auto& pairs = context.EditTaskFleets();
    for (const AIForceGathered& record : records)
        for (const StarShip* ship : record.m_Ships) {
            const uint32_t id = ship->GetID();
            // The search goes by ship ID alone, so a ship held by another task has its entry
            // rewritten. That keeps a ship from being listed under two tasks.
            auto it = std::find_if(pairs.begin(), pairs.end(),
                                   [id](const auto& pair) { return pair.second == id; });
            if (it != pairs.end())
                it->first = serial;
            else
                pairs.emplace_back(serial, id);
            context.EditShipIdleTurns()[id] = turn;
        }
}

// Tries three sources in order and stops at the first that meets the minimum. Each stage starts
// from empty records, so ships found by a stage that fell short are not added to the next one's.
// Without a staging node the third stage is skipped and the result may stay empty.
void AITaskGatherForce(AIPlayerContext& context, AITask* task, double turnLimit, double minRange,
                       StarMapNode* staging, StarMapNode* target, const AIRequirementList& requirements,
                       int32_t pass, int32_t mode, AIGatherResult& result)
{
    // Cleared before the target test, so a caller never reads lists left over from an earlier
    // gathering.
    result = AIGatherResult();
    if (!target)
        return;
    const float range = static_cast<float>(minRange);
    AIGatheredList records;
    std::vector<StarFleet*> fleets;
    bool done = false;

    // Stage 1: ships already at the target.
    if (auto* system = GalaxySystemOf(target)) {
        records.assign(requirements.size(), AIForceGathered());
        // A local copy of the list, so the passes below work on the same set of fleets whatever
        // happens to the system's own list.
        const std::vector<StarFleet*> present = system->m_Fleets;
        // Pass 1 runs level 0 and then level 1 on the same records, so the whole requirement list
        // is worked through at the lower level before the higher one takes more ships.
        for (int32_t level = 0; level <= pass; ++level)
            AIFillFromFleets(context, range, present, requirements, level, records);
        // Ships already in place need no orders, so meeting the minimum here only records them for
        // the task.
        if (AIMinimumMet(requirements, records)) {
            FleetsOfRecords(records, fleets);
            AIRecordAssignments(context, task, records);
            done = true;
        }
    }
    // Stage 2: fleets already on their way.
    if (!done) {
        records.assign(requirements.size(), AIForceGathered());
        for (int32_t level = 0; level <= pass; ++level)
            AIFillFromHeadingFleets(context, range, target->GetID(), requirements, level, records);
        // These fleets have the target as their destination already; as in stage 1, they are
        // recorded without a new order.
        if (AIMinimumMet(requirements, records)) {
            FleetsOfRecords(records, fleets);
            AIRecordAssignments(context, task, records);
            done = true;
        }
    }
    // Stage 3: around the staging node, then yards and new orders.
    if (!done && staging) {
        records.assign(requirements.size(), AIForceGathered());
        AIGatherExistingShips(context, turnLimit, minRange, staging, target, requirements, pass, mode,
                              records);
        // Taken before the trim below, since the answer also decides whether the force moves or
        // waits.
        const bool met = AIMinimumMet(requirements, records);
        // The trim must come before AIRecordAssignments: ships cut here are not written down for
        // this task and stay open to later ones.
        if (!met)
            AIKeepMinimumShips(requirements, records);
        AIRecordAssignments(context, task, records);
        if (met) {
            FleetsOfRecords(records, fleets);
            AITaskAssignShips(context, task, pass, fleets, staging, target, mode);
        } else {
            // Freighter stocking uses a yard limit of 0 turns, both for reserving builds and for
            // new orders; other tasks use their own turn limit.
            const bool freighters = task && task->GetType() == AITASK_STOCK_FREIGHTERS;
            const double yardLimit = freighters ? 0.0 : turnLimit;
            // A force still short of its minimum waits: it reserves only to
            // its minimum too, leaving the rest to the tasks after it.
            AIReserveShipsUnderConstruction(context, yardLimit, minRange, staging, target, requirements, 0,
                                            records);
            for (const AIForceGathered& record : records)
                for (const AIBuildRef& build : record.m_Builds)
                    AIReserveBuildFor(context, task ? task->GetSerial() : 0, build);
            // New ships get the range the reserved builds were matched with.
            OrderMissing(context, task, yardLimit, staging, requirements, records,
                         AISearchRange(context, minRange, staging, target));
        }
    }
    // When stage 3 falls short, fleets is still empty, so the caller gets an empty result even
    // though ships and builds have been set aside for the task.
    FillResult(fleets, staging, target, result);
}

// Unlike AITaskGatherForce, this does not wait for the minimum: it takes what it finds, reserves
// and orders the rest, and sends the ships at once. Both nodes are required.
void AITaskGatherForceUrgent(AIPlayerContext& context, AITask* task, double turnLimit, double minRange,
                             StarMapNode* source, StarMapNode* target, const AIRequirementList& requirements,
                             int32_t pass, AIGatherResult& result)
{
    result = AIGatherResult();
    if (!source || !target)
        return;
    AIGatheredList records(requirements.size());
    // Mode 1: both nodes' candidates, the supply test toward the target.
    AIGatherExistingShips(context, turnLimit, minRange, source, target, requirements, pass, 1, records);
    // Reserving comes before ordering because the reserved builds are kept in the records, and
    // OrderMissing works from those records. In the other order, builds already under way could be
    // ordered a second time.
    AIReserveShipsUnderConstruction(context, turnLimit, minRange, source, target, requirements, pass,
                                    records);
    for (const AIForceGathered& record : records)
        for (const AIBuildRef& build : record.m_Builds)
            AIReserveBuildFor(context, task ? task->GetSerial() : 0, build);
    OrderMissing(context, task, turnLimit, source, requirements, records,
                 AISearchRange(context, minRange, source, target));
    AIRecordAssignments(context, task, records);
    std::vector<StarFleet*> fleets;
    FleetsOfRecords(records, fleets);
    // Mode 3 lets each ready fleet leave without waiting for the slowest one.
    if (!fleets.empty())
        AITaskAssignShips(context, task, pass, fleets, source, target, 3);
    FillResult(fleets, source, target, result);
}

// Works in two steps: it picks a destination for each fleet and tests the trip, then gives move
// orders in pass 1 only. The first step can itself gather tankers or borers, which calls this
// method again for those fleets.
void AITaskAssignShips(AIPlayerContext& context, AITask* task, int32_t pass,
                       const std::vector<StarFleet*>& fleets, StarMapNode* staging, StarMapNode* target,
                       int32_t mode)
{
    if (fleets.empty() || !target)
        return;
    // Busy: no refuelling plan takes these fleets as tankers.
    auto& busy = context.EditBusyFleets();
    // Remembers only the IDs this call put in the list. A nested call for tankers must not release
    // fleets that an outer call has marked.
    std::vector<uint32_t> added;
    for (const StarFleet* fleet : fleets)
        if (fleet && std::find(busy.begin(), busy.end(), fleet->GetID()) == busy.end()) {
            busy.push_back(fleet->GetID());
            added.push_back(fleet->GetID());
        }

    std::vector<Dispatch> toStaging;
    std::vector<Dispatch> toTarget;
    for (StarFleet* fleet : fleets) {
        if (!fleet)
            continue;
        AIReachCheck check;
        StarMapNode* destination = nullptr;
        // The order of these cases matters. A fleet already ordered to staging or to the target
        // keeps that destination and is only measured again; a fresh choice is made only for one
        // that is neither under way to nor standing at either node.
        if (staging && BoundFor(fleet, staging)) {
            ReachWithEscort(context, task, pass, fleet, fleet, staging, check);
            destination = staging;
        } else if (BoundFor(fleet, target)) {
            ReachWithEscort(context, task, pass, fleet, fleet, target, check);
            destination = target;
        } else if (staging && FleetAt(fleet, staging)) {
            // The fleet stands at staging, so its next leg is the one to the target. An escort is
            // tried first, and tankers only if the trip is still not possible.
            ReachWithEscort(context, task, pass, fleet, staging, target, check);
            if (!check.m_bReady)
                ReachWithTankers(context, task, pass, fleet, staging, target, check);
            destination = target;
        } else if (FleetAt(fleet, target)) {
            // Already there: ready with a trip of 0 turns, so it never sets the pace for the
            // others.
            check.m_bReady = true;
            check.m_Turns = 0;
            destination = target;
        } else {
            check.m_bReady = false;
            destination = target;
            // Mode 2 rules out the direct trip, so check stays not ready and the fleet is tried
            // for staging below.
            if (mode != 2)
                ReachWithEscort(context, task, pass, fleet, fleet, target, check);
            if (!check.m_bReady && staging) {
                Reach(context, fleet, fleet, staging, check);
                destination = staging;
                // Both support plans start from the system the fleet stands in and give up without
                // one, so a fleet in open space gets only the plain test above.
                if (fleet->GetLocationSystem() && !check.m_bReady) {
                    ReachWithEscort(context, task, pass, fleet, fleet, staging, check);
                    if (!check.m_bReady)
                        ReachWithTankers(context, task, pass, fleet, fleet, staging, check);
                }
            }
        }
        const Dispatch entry{fleet, destination, check.m_Turns, check.m_bReady};
        // Staging may be null, and it may be the same node as the target. In the second case the
        // fleet counts as going to staging.
        if (destination == staging && staging)
            toStaging.push_back(entry);
        else if (destination == target)
            toTarget.push_back(entry);
    }

    // Released once all the reach tests are over, since any of them may look for tankers.
    for (uint32_t id : added)
        std::erase(busy, id);

    // Other passes end here, after the reach tests and the support plans those called for; no
    // fleet of the force is given a move order.
    if (pass != 1)
        return;
    // One fleet with staging as its destination, ready or not, holds back the whole force: nothing
    // leaves for the target in this call, so the force first assembles.
    if (!toStaging.empty()) {
        for (const Dispatch& entry : toStaging)
            if (entry.m_bReady && !BoundFor(entry.m_pFleet, staging) && !FleetAt(entry.m_pFleet, staging))
                MoveTo(context, entry.m_pFleet, staging);
        return;
    }
    if (toTarget.empty())
        return;
    // The longest trip comes first, and the stable sort keeps the given order among equals. Mode 3
    // does not compare trips, so it needs no sorting.
    if (mode != 3)
        std::stable_sort(toTarget.begin(), toTarget.end(),
                         [](const Dispatch& a, const Dispatch& b) { return a.m_Turns > b.m_Turns; });
    // Fleets already under way count with their remaining trip. With trips of 6, 4 and 4 turns
    // only the first leaves; in a later call, when it has 4 turns left, the other two match and
    // follow.
    const int32_t longest = toTarget.front().m_Turns;
    for (const Dispatch& entry : toTarget) {
        if (!entry.m_bReady || BoundFor(entry.m_pFleet, target) || FleetAt(entry.m_pFleet, target))
            continue;
        // Shorter trips wait so that the force arrives together.
        if (mode != 3 && entry.m_Turns != longest)
            continue;
        MoveTo(context, entry.m_pFleet, target);
    }
}

// Checks the whole order before passing it on and returns false if no order was given. MoveTo
// relies on that to decide whether to stamp the idle turn.
bool AIMoveFleet(AIPlayerContext& context, StarFleet* fleet, const AIPath& path)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!fleet || !client || !own)
        return false;
    // A single ship with an action other than 0, 3 or 6 blocks the move of the whole fleet.
    for (const auto& ship : fleet->m_Ships)
        if (ship->m_Action != 0 && ship->m_Action != 3 && ship->m_Action != 6)
            return false;
    // The first path entry is the starting point, so a path needs a second one to contain a move.
    if (path.size() < 2)
        return false;
    if (own->m_Species == SPECIES_REZID) {
        const auto* here = GalaxySystemOf(fleet->GetLocationSystem());
        const auto* next = dynamic_cast<const StarMapNode*>(context.FindObject(path[1].m_NodeId));
        const StarSystem* nextSystem = GalaxySystemOf(next);
        // The first hop may be a fleet instead of a system; the system that fleet stands in is
        // then used for the gate test.
        if (const auto* fleetNode = GalaxyFleetOf(next); !nextSystem && fleetNode)
            nextSystem = GalaxySystemOf(fleetNode->GetLocationSystem());
        // The traffic limit applies only if the first hop runs between two systems where the
        // player has gates. Later hops are not tested here.
        if (here && nextSystem && here->HasGate(own) && nextSystem->HasGate(own)) {
            // All gates share one capacity. With 3 gates of 10 each and 24 already used, 6 remain,
            // so a load of 8 is refused.
            const int32_t capacity = own->m_NumGates * own->m_TrafficPerGate;
            const int32_t load = fleet->m_GateTraffic;
            if (load > capacity || load > capacity - own->m_GateTraffic)
                return false;
        }
    }
    std::vector<StarMapNode*> nodes;
    // Starts at 1 to leave out the fleet's own position. The nodes are resolved in full before the
    // order, so an unknown one cancels the move instead of shortening it.
    for (size_t i = 1; i < path.size(); ++i) {
        auto* node = dynamic_cast<StarMapNode*>(context.FindObject(path[i].m_NodeId));
        if (!node)
            return false;
        nodes.push_back(node);
    }
    return client->OrderFleetMove(fleet, nodes.data(), static_cast<int32_t>(nodes.size()));
}

// Gathers tankers at the nearest base and sends them to the system where the fleet waits. Each
// early return leaves the result as the caller passed it.
void AIPlanRefuelling(AIPlayerContext& context, StarFleet* fleet, AITask* task, int32_t pass, double distance,
                      double fuelNeed, const AIPathNeeds& needs, AIGatherResult& result)
{
    if (s_PlanDepth >= kMaxPlanDepth)
        return;
    const PlanDepth depth;
    auto* system = fleet ? GalaxySystemOf(fleet->GetLocationSystem()) : nullptr;
    StarSystem* base = system ? AINearestBase(context, system) : nullptr;
    // Without a system or a developed colony there is nothing to send tankers from.
    if (!system || !base)
        return;
    // A non-zero answer means something blocks the way from the base, and the tankers would have
    // to take that same way.
    if (AIPathBlockerOnPath(context, AIFindPath(context, base, system)) != 0)
        return;
    const double m = context.GetTravelRange();
    AIRequirementList requirements;
    AIFleetProfile profile;
    AIFleetProfileOf(context.GetOwnPlayer(), fleet, profile);
    // The distance is held to the travel range: with a range of 8, a trip of 12 is sized as 8 and
    // one of 5 as 5.
    AITankerRequirement(context, profile, std::min(m, distance), fuelNeed, needs, requirements);
    if (requirements.empty())
        return;
    // The base takes the role of staging node and the fleet's system that of target, so the
    // tankers come to the fleet.
    AITaskGatherForce(context, task, 6.0, m, base, system, requirements, pass, 1, result);
}

// Brings node-bore ships to the fleet's system and merges them into the fleet. ReachWithEscort
// then tests the same fleet again, now with the borers in it.
void AIPlanNodeBoreEscort(AIPlayerContext& context, StarFleet* fleet, AITask* task, int32_t pass,
                          float shortfall)
{
    if (s_PlanDepth >= kMaxPlanDepth)
        return;
    const PlanDepth depth;
    auto* system = fleet ? GalaxySystemOf(fleet->GetLocationSystem()) : nullptr;
    if (!system || system->IsDestroyed())
        return;
    StarSystem* base = AINearestBase(context, system);
    if (!base || base->IsDestroyed())
        return;
    if (AIPathBlockerOnPath(context, AIFindPath(context, base, system)) != 0)
        return;
    AIRequirementList requirements;
    AINodeBoreRequirement(context, base, system, requirements);
    if (requirements.empty())
        return;
    AIGatherResult borers;
    // The shortfall is passed on as the minimum range for the ships to be gathered.
    AITaskGatherForce(context, task, 6.0, shortfall, base, system, requirements, pass, 1, borers);
    // Only borers already in the system can join. Those still on the way or under construction
    // leave the fleet unchanged for now, and a later call can pick them up.
    if (borers.m_AtTarget.empty())
        return;
    std::vector<StarShip*> ships;
    AIShipsOfFleets(borers.m_AtTarget, ships);
    AITransferShips(context, ships, fleet);
}
