// Fleet movement in a turn: head-on meetings on node lines, pursuits, every
// fleet's steps along its flight plan by the drive of its current leg, the
// range the ships spend, arrivals at systems, fleets and other locations, the
// players' gate traffic and the arrival events.
//
// Lockstep: fleets are visited in the server's fleet list order, the id sets
// in ascending id order, players in player order, and every chance is drawn
// from the server's random source in the order the steps make them.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/StutterDrive.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/ScriptObject.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using lockstep::Dot;
using lockstep::F;
using lockstep::Sub;

namespace {

// Moves the server's fleets through one turn. MoveFleets first lets fleets that share a node line
// meet, then steps pursuits in halves, then the remaining fleets, and closes with gate traffic and
// arrival events. Each of these moves goes through StepFleet, which renews the current leg with
// FleetMove, leaves the old location, moves, spends range, handles an arrival and calls itself for
// leftover movement. The steps fill m_EnteredSystems and m_ReportedArrivals, which
// PostFleetArrivals compares at the end, so both start the turn empty. Because a step may remove
// fleets, ids are kept between steps and looked up again.
DECLARE_LOCALIZED_STRING(s_ArrivesSummary, "EVENTSUM_FLEET_ARRIVES");
DECLARE_LOCALIZED_STRING(s_ArrivesMessage, "EVENTMSG_FLEET_ARRIVES");
DECLARE_LOCALIZED_STRING(s_GateAbortedSummary, "EVENTSUM_GATEJUMP_ABORTED");
DECLARE_LOCALIZED_STRING(s_GateAbortedMessage, "EVENTMSG_GATEJUMP_ABORTED");
DECLARE_LOCALIZED_STRING(s_NodeAbortedSummary, "EVENTSUM_NODEJUMP_ABORTED");
DECLARE_LOCALIZED_STRING(s_NodeAbortedMessage, "EVENTMSG_NODEJUMP_ABORTED");

// The per-turn marks movement clears.
constexpr uint32_t kHeld = StarFleet::FLAG_ENCOUNTER_TURN;
constexpr uint32_t kRetreated = StarFleet::FLAG_COMMITTED;
// Ships with a ram scoop spend no range.
constexpr uint32_t kSpendsNoRange = SECTIONFLAG_RAMSCOOP;
// A fleet may always go a little further than its shortest range.
constexpr float kRangeMargin = 0.05f;
// A step that used less than this of its fraction goes on along the next leg.
constexpr float kFullyUsed = 0.9999f;
// Two fleets closer than this along their line have met.
constexpr float kMetDistance = 0.0001f;
// The arrival texts hold at most 127 characters.
constexpr size_t kArrivalText = 128;
// Leftover movement chains from leg to leg at most this deep; a plan of more
// legs than this goes on next turn.
constexpr int32_t kMaxChainedSteps = 256;

double Distance(const Vec3& a, const Vec3& b)
{
    const Vec3 d = Sub(b, a);
    return std::sqrt(Dot(d, d));
}

// A fleet joins a location of kind 2 (a trade sector keeps its own list).
void PlaceAtLocation(StarFleet* fleet, StarMapNode* location)
{
    if (auto* sector = dynamic_cast<TradeSector*>(location))
        sector->AddFleet(fleet);
    fleet->SetLocation(location);
}

// Gives null for a null node and for a node of another kind, so callers can pass a fleet's
// location unchecked and branch on the result.
StarSystem* AsSystem(StarMapNode* node)
{
    return node && node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM ? dynamic_cast<StarSystem*>(node)
                                                                       : nullptr;
}

} // namespace

// The order decides who catches whom. Targets take half a step, then their chasers do; where that
// does not reach the target, both take their other half later, so a pursuit is tested at mid-turn
// as well as at its end. Fleets outside any pursuit take one full step.
void StrategyServer::MoveFleets()
{
    m_EnteredSystems.clear();
    m_ReportedArrivals.clear();

    // Fleets meeting head-on on node lines move there for the whole turn.
    std::set<uint32_t> met;
    MeetOnNodeLines(met);

    // Pursuits.
    std::set<uint32_t> followers;
    std::set<uint32_t> chasers;
    std::set<uint32_t> targets;
    std::map<uint32_t, uint32_t> pursuits;
    for (const auto& entry : m_Fleets) {
        StarFleet* fleet = entry.get();
        if (met.count(fleet->GetID()))
            continue;
        const StarFleet* target = fleet->GetFirstDestinationFleet();
        if (!target)
            continue;
        // A fleet whose owner's relation to the target's owner is not 0 merely follows and moves
        // last. Relation 0, or a fleet without an owner, makes it a chase.
        if (fleet->m_pOwner && fleet->m_pOwner->RelationTo(target->m_pOwner) != 0) {
            followers.insert(fleet->GetID());
        } else {
            chasers.insert(fleet->GetID());
            targets.insert(target->GetID());
            pursuits[fleet->GetID()] = target->GetID();
        }
    }
    for (uint32_t id : targets)
        StepFleet(LookupObject<StarFleet>(id), 0.5f);
    std::set<uint32_t> caught;
    // The loop erases from chasers, so it walks a copy.
    const std::set<uint32_t> chasing = chasers;
    // Example: a chaser of speed 8 starts 2 behind a target of speed 4. The target's half step
    // opens the gap to 4, the chaser's half step covers 4, and the pair is caught at mid-turn.
    for (uint32_t id : chasing) {
        StarFleet* chaser = LookupObject<StarFleet>(id);
        if (!chaser)
            continue;
        chaser->RetargetNodeChase();
        const uint32_t targetId = pursuits[id];
        // A catch needs both the chaser's arrival and a target that still exists after the step.
        // Erasing the target from the sets spares it its second half step, and caught keeps both
        // fleets out of the list pass below.
        if (StepFleet(chaser, 0.5f) && LookupObject<StarFleet>(targetId)) {
            caught.insert(id);
            caught.insert(targetId);
            chasers.erase(id);
            targets.erase(targetId);
            followers.erase(targetId);
        }
    }
    for (uint32_t id : targets)
        StepFleet(LookupObject<StarFleet>(id), 0.5f);

    // Everyone else, in list order; the steps may add or remove fleets, so
    // the list is taken first and each fleet looked up again.
    std::vector<uint32_t> order;
    order.reserve(m_Fleets.size());
    for (const auto& entry : m_Fleets)
        order.push_back(entry->GetID());
    for (uint32_t id : order) {
        if (met.count(id) || caught.count(id))
            continue;
        StarFleet* fleet = LookupObject<StarFleet>(id);
        // Chasers still in the set have used only half their turn. Targets have had both halves
        // above and followers wait for the last loop, so neither may be stepped here.
        if (chasers.count(id))
            StepFleet(fleet, 0.5f);
        else if (!targets.count(id) && !followers.count(id))
            StepFleet(fleet, 1.0f);
    }
    // Followers go last, after the fleets they follow.
    for (uint32_t id : followers)
        StepFleet(LookupObject<StarFleet>(id), 1.0f);

    // Runs after the last step, since any step can change a flight plan and with it the first
    // destination whose position is stored here.
    for (const auto& entry : m_Fleets) {
        StarFleet* fleet = entry.get();
        if (const StarMapNode* next = fleet->GetFirstDestination())
            fleet->m_FlightPlan.m_DestinationPosition = next->GetPosition();
        fleet->SetFlags(kRetreated, false);
    }

    // Gate traffic in use: fleets whose current leg goes through a gate.
    int64_t traffic[kMaxPlayers] = {};
    for (const auto& entry : m_Fleets) {
        const StarFleet* fleet = entry.get();
        if (!fleet->m_pOwner || fleet->m_FlightPlan.IsEmpty() ||
            !DriveTypeIsTeleport(fleet->m_FlightPlan.m_Waypoints.front().GetTransport()))
            continue;
        const int32_t index = fleet->m_pOwner->GetPlayerIndex();
        if (index >= 0 && index < kMaxPlayers)
            traffic[index] += fleet->m_GateTraffic;
    }
    for (const auto& player : m_Players) {
        const int32_t index = player->GetPlayerIndex();
        const int64_t sum = index >= 0 && index < kMaxPlayers ? traffic[index] : 0;
        player->m_GateTraffic = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }

    PostFleetArrivals();

    // The held mark is cleared last because StepFleet refuses a held fleet: cleared earlier, a
    // fleet stopped in one pass could move again in a later one.
    for (const auto& entry : m_Fleets)
        entry->SetFlags(kHeld, false);
}

// Ordering the two end ids puts opposing fleets under one key: a leg from 7 to 3 and one from 3 to
// 7 both land in (3, 7). Lines with a single fleet are left alone, and that fleet moves in the
// ordinary passes.
void StrategyServer::MeetOnNodeLines(std::set<uint32_t>& met)
{
    // Lines by their two end ids, the smaller first.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> lines;
    for (const auto& entry : m_Fleets) {
        NodeRoute route;
        if (!entry->GetNextWaypoint(route))
            continue;
        const auto key =
            std::make_pair(std::min(route.m_From, route.m_To), std::max(route.m_From, route.m_To));
        lines[key].push_back(entry->GetID());
    }
    for (const auto& [key, fleets] : lines) {
        if (fleets.size() < 2)
            continue;
        StarMapNode* endA = LookupObject<StarMapNode>(key.first);
        StarMapNode* endB = LookupObject<StarMapNode>(key.second);
        if (endA && endB)
            MeetOnNodeLine(endA, endB, fleets, met);
    }
}

// Reduces the line to one dimension. Every fleet becomes a start and an end, measured as its
// distance from endB divided by the line's length, so endB is 0 and endA is 1. The fleets recorded
// in met have their whole turn's movement done here and are skipped by MoveFleets.
void StrategyServer::MeetOnNodeLine(StarMapNode* endA, StarMapNode* endB,
                                    const std::vector<uint32_t>& fleetIds, std::set<uint32_t>& met)
{
    if (!endA || !endB)
        return;
    struct Record {
        uint32_t m_FleetId = 0;
        NodeLineMove m_Move;
        bool m_bStopped = false;
    };
    const Vec3 a = endA->GetPosition();
    const Vec3 b = endB->GetPosition();
    const double length = Distance(b, a);
    std::vector<Record> records;
    for (uint32_t id : fleetIds) {
        StarFleet* fleet = LookupObject<StarFleet>(id);
        NodeRoute route;
        if (!fleet || !fleet->GetNextWaypoint(route))
            continue;
        // Only the first leg's destination tells the direction; anything other than endA counts as
        // heading for endB.
        const bool towardA = fleet->m_FlightPlan.m_Waypoints.front().GetDestID() == endA->GetID();
        const Vec3 position = fleet->GetPosition();
        const Vec3 toward = Sub(towardA ? a : b, position);
        const double remaining = std::sqrt(Dot(toward, toward));
        const double speed = fleet->m_FlightPlan.m_Speed;
        // A fleet standing on its line's end has no direction to go.
        const double scale = remaining > 0.0 ? speed / remaining : 0.0;
        // Where a full turn at plan speed would bring the fleet, with no stop at the line's end.
        const Vec3 ahead(F(position.x + toward.x * scale), F(position.y + toward.y * scale),
                         F(position.z + toward.z * scale));
        Record record;
        record.m_FleetId = id;
        record.m_Move.m_pFleet = fleet;
        // On a line of length 10, a fleet 2 away from endB that heads for endA at speed 3 gets
        // start 0.2 and end 0.5. If both ends share a position, the defaults stay and nothing is
        // divided by zero.
        if (length > 0.0) {
            record.m_Move.m_Start = F(Distance(b, position) / length);
            record.m_Move.m_End = F(Distance(b, ahead) / length);
        }
        records.push_back(record);
        met.insert(id);
    }
    if (records.size() < 2)
        return;

    // Each pass finds the earliest meeting, moves everyone up to it and stops
    // the fleets that met. A pass that finds a meeting stops at least the
    // pair that met, so the passes are bounded by the fleets.
    double elapsed = 0.0;
    const size_t maxPasses = records.size() * records.size() + 2;
    for (size_t pass = 0; pass < maxPasses && elapsed < 1.0; ++pass) {
        // Starts above the accepted range of 0 to 1, so a value still above 1 after the pairs are
        // tried means no meeting was found.
        float earliest = 2.0f;
        for (size_t i = 0; i < records.size(); ++i) {
            for (size_t j = i + 1; j < records.size(); ++j) {
                // The steps of the previous pass may have removed a fleet, so the pointers are
                // fetched afresh before they are used.
                records[i].m_Move.m_pFleet = LookupObject<StarFleet>(records[i].m_FleetId);
                records[j].m_Move.m_pFleet = LookupObject<StarFleet>(records[j].m_FleetId);
                const float t = LineMeetingFraction(records[i].m_Move, records[j].m_Move);
                if (t >= 0.0f && t <= 1.0f && t < earliest)
                    earliest = t;
            }
        }
        if (earliest > 1.0f)
            break;
        elapsed += earliest;
        for (Record& record : records) {
            if (record.m_bStopped)
                continue;
            StepFleet(LookupObject<StarFleet>(record.m_FleetId), earliest);
            // Keeps the record in step with the fleet just moved: from start 0.2 and end 0.6, an
            // earliest meeting at 0.5 moves the start to 0.4.
            record.m_Move.m_Start += (record.m_Move.m_End - record.m_Move.m_Start) * earliest;
            record.m_Move.m_bMoved = true;
        }
        for (size_t i = 0; i < records.size(); ++i) {
            for (size_t j = i + 1; j < records.size(); ++j) {
                // Compares places only, with a small tolerance because the starts are rounded
                // floats. More than two fleets can be stopped at one spot, since every pair is
                // checked.
                if (std::fabs(records[i].m_Move.m_Start - records[j].m_Move.m_Start) >= kMetDistance)
                    continue;
                for (Record* record : {&records[i], &records[j]}) {
                    record->m_bStopped = true;
                    // With its end equal to its start a stopped fleet stands still for the
                    // remaining passes, yet others can still run into it.
                    record->m_Move.m_End = record->m_Move.m_Start;
                    if (StarFleet* fleet = LookupObject<StarFleet>(record->m_FleetId))
                        fleet->RetargetNodeChase();
                }
            }
        }
    }
    // Spends what is left of the turn. If no meeting was found, elapsed is still 0 and every fleet
    // on the line takes its full step here.
    if (elapsed < 1.0) {
        const float rest = F(1.0 - elapsed);
        for (const Record& record : records)
            if (!record.m_bStopped)
                StepFleet(LookupObject<StarFleet>(record.m_FleetId), rest);
    }
}

// Returns true if the fleet reached a destination in this step or in one chained from it. The
// fraction is the share of a turn's movement to use. A null fleet is accepted, so callers can hand
// over a lookup's result directly.
bool StrategyServer::StepFleet(StarFleet* fleet, float fraction)
{
    if (!fleet || fleet->HasFlags(kHeld))
        return false;
    // Has to come before the plan is read: it may swap the first leg's transport, or cancel the
    // plan altogether, which the next check then catches.
    FleetMove(fleet);
    if (fleet->m_FlightPlan.IsEmpty())
        return false;
    StarMapNode* destination = fleet->GetFirstDestination();
    if (!destination) {
        LogWarningLevel(2, "StrategySim: Destination of fleet doesn't exist.  Stopping fleet.\n");
        return false;
    }
    // Stranded: a fleet at a node whose engines or fuel cannot carry it on.
    if (fleet->GetLocation() && MustStopMoving(fleet))
        return false;
    const Vec3 before = fleet->GetPosition();

    // Departure.
    StarSystem* departed = nullptr;
    StarMapNode* location = fleet->GetLocation();
    if (StarSystem* system = AsSystem(location)) {
        if (m_pNPCScript) {
            // The non-player side hears of the departure first and may hold the fleet.
            ScriptEventArgs args;
            args.m_pFirst = system;
            args.m_pSecond = fleet;
            // Dispatched before anything about the departure is changed, so a fleet held by the
            // script is still listed in its system with its ships' actions intact.
            m_pNPCScript->Dispatch(ScriptObject::CODE_FLEET_LEAVES, args);
            if (fleet->HasFlags(kHeld))
                return false;
        }
        auto* serverSystem = dynamic_cast<ServerSystem*>(system);
        if (ServerSystem::HasPlagueList(serverSystem))
            serverSystem->SpreadPlagueToFleet(fleet);
        for (const auto& ship : fleet->m_Ships) {
            if (ship->m_Action == SHIP_ACTION_IDLE)
                continue;
            LogDebug("Ship leaving %s is still doing %s.  Cancelling action.\n", system->m_Name.c_str(),
                     ActionName(ship->m_Action));
            SetShipAction(ship.get(), SHIP_ACTION_IDLE);
        }
        system->RemoveFleet(fleet);
        // Remembered so that a fleet ending the step in the system it left is not treated as
        // entering it.
        departed = system;
    } else if (location && location->GetNodeKind() == StarMapNode::KIND_LOCATION) {
        if (auto* sector = dynamic_cast<TradeSector*>(location))
            sector->RemoveFleet(fleet);
        fleet->SetLocation(nullptr);
    }

    // Movement by the leg's drive; used is the share of the fraction spent.
    const int32_t drive = fleet->m_FlightPlan.m_Waypoints.front().GetTransport();
    // By default the whole fraction counts as spent. Only the node drive lowers this below, so
    // only its legs can leave movement over.
    float used = 1.0f;
    if (drive == DRIVE_FARCAST) {
        Farcast(fleet, destination);
    } else if (drive == DRIVE_TELEPORT) {
        // A jump ignores the fraction and the ships' range: even a half step covers the whole leg.
        fleet->m_Position = destination->GetPosition();
    } else {
        const Vec3 here = fleet->GetPosition();
        const Vec3 there = destination->GetPosition();
        const Vec3 delta = Sub(there, here);
        const double dist = std::sqrt(Dot(delta, delta));
        const float speed = fleet->m_FlightPlan.m_Speed;
        double move = static_cast<double>(fraction) * speed;
        if (drive == DRIVE_STUTTER) {
            std::vector<const IStarSystem*> all;
            all.reserve(m_Systems.size());
            for (const auto& system : m_Systems)
                all.push_back(system.get());
            std::vector<const IStarSystem*> wells;
            SystemsNearSegment(wells, all, here, there, g_StutterSystemInfluenceRadius);
            Vec3 reached;
            // The stutter drive replaces the plain speed times fraction by what it achieves among
            // the nearby systems: the whole distance if StutterStep reports success, otherwise the
            // distance to the point it reached.
            move = StutterStep(speed, fraction, wells, here, there, reached) ? dist : Distance(here, reached);
        }
        const float lowest = fleet->GetMinShipRange(0.0f);
        double budget = static_cast<double>(lowest + kRangeMargin);
        // The margin helps a dry fleet only over the last bit. With lowest range 0 and 0.03 to go,
        // the budget of 0.05 lets it arrive; with 2 to go the budget drops to 0 and it stays put.
        // A lowest range of 1.5 allows 1.55.
        if (budget < dist && lowest == 0.0f)
            budget = 0.0;
        const double step = std::max(0.0, std::min({move, budget, dist}));
        // The exact comparison works because min returns one of its inputs unchanged. It puts the
        // fleet precisely on the destination, without rounding, and also takes the case of
        // distance 0, which the division below could not.
        if (step == dist) {
            fleet->m_Position = there;
        } else {
            const double scale = step / dist;
            fleet->m_Position =
                Vec3(F(here.x + delta.x * scale), F(here.y + delta.y * scale), F(here.z + delta.z * scale));
        }
        // The share of this step's movement the leg needed: 1 away with a move of 4 gives 0.25 and
        // leaves 0.75 for the next leg. A leg longer than the move is clamped to 1.
        if (drive == DRIVE_NODE)
            used = move > 0.0 ? F(std::clamp(dist / move, 0.0, 1.0)) : 1.0f;
        bool anyScoop = false;
        for (const auto& ship : fleet->m_Ships) {
            if (ship->HasFlags(kSpendsNoRange)) {
                anyScoop = true;
                continue;
            }
            // The margin can make the step longer than a ship's range, so the result is held at 0:
            // 1.5 less a step of 1.55 leaves 0.
            ship->m_Range = std::max(0.0f, F(ship->m_Range - step));
        }
        // Ships with a scoop paid nothing above; here each is topped up by exactly the fuel it
        // lacks.
        if (anyScoop) {
            for (const auto& ship : fleet->m_Ships) {
                if (!ship->HasFlags(kSpendsNoRange))
                    continue;
                float lack = 0.0f;
                ship->GetSupplyDelta(StarShip::SUPPLY_FUEL, &lack, nullptr, nullptr);
                ship->ApplySupply(StarShip::SUPPLY_FUEL, lack);
            }
        }
    }

    // Arrival.
    bool arrived = false;
    // Judged by position, not by the distance covered, so jumps and flown legs share the same
    // arrival code.
    if (!Vec3NotEqual(fleet->GetPosition(), destination->GetPosition())) {
        arrived = true;
        NoteFleetArrival(fleet->m_pOwner ? fleet->m_pOwner->GetID() : 0u, fleet->GetID(),
                         destination->GetID());
        switch (destination->GetNodeKind()) {
        case StarMapNode::KIND_STARSYSTEM: {
            StarSystem* system = AsSystem(destination);
            if (!system)
                break;
            system->AddFleet(fleet);
            if (system != departed)
                OnFleetEntersSystem(fleet, system);
            // Drops the finished leg and renews the next one, so the checks below already see the
            // plan as it goes on from this system.
            FleetReachedSystem(fleet, system);
            // A fleet passing through keeps its leftover movement only where it
            // may go on and the next leg can be flown now.
            bool goesOn = false;
            if (!fleet->m_FlightPlan.IsEmpty() && CanPassNode(fleet, system)) {
                if (StarMapNode* next = fleet->GetFirstDestination()) {
                    const int32_t kind = fleet->GetRouteKind(system, next, fleet->GetMinMaxRange());
                    // The first kind is worked out with the fleet's GetMinMaxRange, the second
                    // without it. A node leg that turns into DRIVE_STL in the second is one the
                    // fleet cannot fly as it stands, so it stops here.
                    if (kind != DRIVE_NODE || fleet->GetRouteKind(system, next) != DRIVE_STL) {
                        goesOn = true;
                        RevealSystemTo(system, fleet->m_pOwner);
                    }
                }
            }
            // Discards the leftover, which ends the step at this system.
            if (!goesOn)
                used = 1.0f;
            break;
        }
        case StarMapNode::KIND_FLEET: {
            // A pursuit that reached its target joins it where it stands.
            auto* target = dynamic_cast<StarFleet*>(destination);
            StarMapNode* theirs = target ? target->GetLocation() : nullptr;
            // A target in open space has no location, and then the pursuer just shares its
            // position. Otherwise it is entered in the target's system or location, unless it is
            // there already.
            if (theirs && theirs != fleet->GetLocation()) {
                if (StarSystem* system = AsSystem(theirs)) {
                    system->AddFleet(fleet);
                    if (system != departed)
                        OnFleetEntersSystem(fleet, system);
                } else if (theirs->GetNodeKind() == StarMapNode::KIND_LOCATION &&
                           !Vec3NotEqual(target->GetPosition(), theirs->GetPosition())) {
                    PlaceAtLocation(fleet, theirs);
                }
            }
            fleet->RetargetNodeChase();
            // The last leg is kept, so a fleet with nothing planned after the pursuit still has
            // its target as destination.
            if (fleet->m_FlightPlan.m_Waypoints.size() > 1)
                PopFleetWaypoint(fleet);
            used = 1.0f;
            break;
        }
        default:
            PlaceAtLocation(fleet, destination);
            PopFleetWaypoint(fleet);
            break;
        }
    } else {
        fleet->UpdateETA();
    }

    // Done before chaining: a chained step then writes its own start, so the previous position
    // ends up as the start of the last leg that moved the fleet.
    if (Vec3NotEqual(fleet->GetPosition(), before)) {
        fleet->SetFlags(StarFleet::FLAG_MOVED, true);
        fleet->m_PreviousPosition = before;
    }

    // Leftover movement goes on along the next leg.
    if (used < kFullyUsed) {
        if (m_ChainedSteps >= kMaxChainedSteps) {
            LogWarningLevel(
                2, "StrategyServer::StepFleet: %s passed %d waypoints in one step; it goes on next turn.\n",
                fleet->m_Name.c_str(), kMaxChainedSteps);
            return arrived;
        }
        // Marks this system as passed through, which takes it out of the arrival events.
        if (StarSystem* system = AsSystem(fleet->GetLocation()))
            m_ReportedArrivals.insert({fleet->GetID(), system->GetID()});
        ++m_ChainedSteps;
        // The leftover is a share of this step, not of the turn: with fraction 0.5 and 0.6 of it
        // used, the next leg gets 0.2. The member counter holds the nesting depth, so it must go
        // down again after the call.
        const bool chained = StepFleet(fleet, (1.0f - used) * fraction);
        --m_ChainedSteps;
        arrived = arrived || chained;
    }
    return arrived;
}

// Checks the first leg's stored transport against what the route offers now. It acts only on a
// fleet at a location; one between nodes keeps its transport.
void StrategyServer::FleetMove(StarFleet* fleet)
{
    if (!fleet || !fleet->GetLocation() || fleet->m_FlightPlan.IsEmpty())
        return;
    StarMapNode* destination = fleet->GetFirstDestination();
    if (!destination)
        return;
    // A copy, because the SetFlightPlan calls below replace the waypoints it came from.
    const Waypoint first = fleet->m_FlightPlan.m_Waypoints.front();
    const int32_t stored = first.GetTransport();
    NodeRoute route;
    const int32_t now = fleet->GetRouteKind(fleet->GetLocation(), destination, std::nullopt, nullptr, &route);
    if (stored == now)
        return;
    const char* name = fleet->m_Name.c_str();
    // The gate the leg relied on is no longer usable. The plan is cancelled and the owner told,
    // rather than sending the fleet the long way at DRIVE_STL; the lost node line below is treated
    // alike.
    if (DriveTypeIsTeleport(stored) && now == DRIVE_STL) {
        PostEventToPlayer(fleet->m_pOwner, "EVENT_FLEET_MULTIPOINT_NOGATE",
                          FormatEventText(s_GateAbortedSummary, name),
                          FormatEventText(s_GateAbortedMessage, name), fleet);
        fleet->SetFlightPlan(nullptr, 0, 0);
        return;
    }
    if (stored == DRIVE_NODE && now == DRIVE_STL) {
        PostEventToPlayer(fleet->m_pOwner, "EVENT_FLEET_MULTIPOINT_NONODE",
                          FormatEventText(s_NodeAbortedSummary, name),
                          FormatEventText(s_NodeAbortedMessage, name), fleet);
        fleet->SetFlightPlan(nullptr, 0, 0);
        return;
    }
    if (now != DRIVE_NODE && !DriveTypeIsTeleport(now))
        LogWarningLevel(2, "FleetMove: %s's %s, unexpected transport chang from %s to %s",
                        fleet->m_pOwner ? fleet->m_pOwner->m_Name.c_str() : "", name, DriveTypeName(stored),
                        DriveTypeName(now));
    // Only the first leg gets the new transport and route. The later legs and the departure id
    // carry over.
    std::vector<Waypoint> legs = fleet->m_FlightPlan.m_Waypoints;
    legs.front() = Waypoint(first.GetDestID(), now, route);
    fleet->SetFlightPlan(legs.data(), static_cast<int32_t>(legs.size()), fleet->m_FlightPlan.m_DepartureId);
}

// The order matters: the finished leg has to be popped before the closing FleetMove, so that it is
// the next leg whose transport is renewed from this system.
void StrategyServer::FleetReachedSystem(StarFleet* fleet, StarSystem* system)
{
    if (!fleet)
        return;
    // At an own or allied system the ships fill up their range and fuel.
    if (system && system->GetOwner() && system->GetOwner()->RelationTo(fleet->m_pOwner) > 1)
        for (const auto& ship : fleet->m_Ships)
            ship->RefreshFromDesign(StarShip::REFRESH_RANGE);
    if (!fleet->m_FlightPlan.IsEmpty()) {
        const Waypoint& first = fleet->m_FlightPlan.m_Waypoints.front();
        if (!system) {
            // A farcast off target goes on by whatever transport it finds next.
            if (first.GetTransport() == DRIVE_FARCAST) {
                std::vector<Waypoint> legs = fleet->m_FlightPlan.m_Waypoints;
                // With DRIVE_STL stored, FleetMove cannot take either of its cancelling branches,
                // so the plan survives the miss.
                legs.front().m_Transport = DRIVE_STL;
                fleet->SetFlightPlan(legs.data(), static_cast<int32_t>(legs.size()),
                                     fleet->m_FlightPlan.m_DepartureId);
            }
            FleetMove(fleet);
            return;
        }
        // A fleet in a system that is not its first destination keeps its leg.
        if (first.GetDestID() == system->GetID()) {
            AddNodePathTraffic(fleet);
            PopFleetWaypoint(fleet);
        }
    }
    if (system)
        AutoSupport(StarShip::SUPPLY_FUEL, system, fleet->m_pOwner);
    FleetMove(fleet);
}

// The remaining legs are copied out before the plan is replaced, and the node just reached becomes
// the new departure id. Popping the only leg leaves an empty plan.
void StrategyServer::PopFleetWaypoint(StarFleet* fleet)
{
    if (!fleet || fleet->m_FlightPlan.IsEmpty())
        return;
    const std::vector<Waypoint> rest(fleet->m_FlightPlan.m_Waypoints.begin() + 1,
                                     fleet->m_FlightPlan.m_Waypoints.end());
    const uint32_t origin = fleet->m_FlightPlan.m_Waypoints.front().GetDestID();
    fleet->SetFlightPlan(rest.data(), static_cast<int32_t>(rest.size()), origin);
}

// Holds one notice per fleet, overwritten in place: a fleet that passes node 3 and stops at node 5
// leaves a single notice naming 5, at the position of its first.
void StrategyServer::NoteFleetArrival(uint32_t ownerId, uint32_t fleetId, uint32_t nodeId)
{
    for (FleetArrivalNotice& notice : m_ArrivalNotices) {
        if (notice.m_FleetID == fleetId) {
            notice = {ownerId, fleetId, nodeId};
            return;
        }
    }
    m_ArrivalNotices.push_back({ownerId, fleetId, nodeId});
}

void StrategyServer::PostFleetArrivals()
{
    std::vector<std::pair<uint32_t, uint32_t>> arrivals;
    // Leaves the systems entered but not passed through. If fleet 9 went through system 3 and
    // stopped in 5, the entered pairs (9, 3) and (9, 5) less the reported (9, 3) give (9, 5). Both
    // sets must be sorted alike for this.
    std::set_difference(m_EnteredSystems.begin(), m_EnteredSystems.end(), m_ReportedArrivals.begin(),
                        m_ReportedArrivals.end(), std::back_inserter(arrivals));
    m_EnteredSystems.clear();
    m_ReportedArrivals.clear();

    // Player index -> system id -> fleet ids, in ascending order.
    std::map<int32_t, std::map<uint32_t, std::vector<const StarFleet*>>> byPlayer;
    for (const auto& [fleetId, systemId] : arrivals) {
        const StarFleet* fleet = LookupObject<StarFleet>(fleetId);
        // A later step can have moved the fleet on, so only one still standing in that system is
        // announced.
        if (!fleet || !fleet->m_pOwner || !fleet->GetLocation() ||
            fleet->GetLocation()->GetID() != systemId ||
            fleet->GetLocation()->GetNodeKind() != StarMapNode::KIND_STARSYSTEM)
            continue;
        byPlayer[fleet->m_pOwner->GetPlayerIndex()][systemId].push_back(fleet);
    }
    for (const auto& [index, systems] : byPlayer) {
        StrategyPlayer* player = GetPlayerAt(index);
        if (!player)
            continue;
        for (const auto& [systemId, fleets] : systems) {
            auto* system = LookupObject<StarSystem>(systemId);
            if (!system)
                continue;
            std::string names;
            for (const StarFleet* fleet : fleets) {
                if (!names.empty())
                    names += ", ";
                names += fleet->m_Name;
            }
            // One event for each system, naming all of the player's fleets that arrived there, in
            // ascending fleet id order.
            PostEventToPlayer(
                player, "EVENT_FLEET_ARRIVED",
                FormatEventText(kArrivalText, s_ArrivesSummary, system->m_Name.c_str()),
                FormatEventText(kArrivalText, s_ArrivesMessage, names.c_str(), system->m_Name.c_str()),
                system);
        }
    }
}

// The labels are found by __FILE__, so this function has to stay in the file that declares them.
void RegisterServerMovementLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
