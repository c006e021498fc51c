// The fleet's routes, travel times and flight plan editing.
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StutterDrive.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>
#include <climits>
#include <cmath>

using lockstep::Dot;
using lockstep::Sub;

namespace {

// Where a leg starts or ends: a star system or another location (kind 2).
struct RouteEnd {
    const IStarSystem* m_pSystem = nullptr;
    const StarMapNode* m_pLocation = nullptr;
};

// At most one of the two pointers is set. A null node, or one that is neither a system nor a
// location, such as a fleet, leaves both null, and callers read that as no usable end.
RouteEnd EndOf(const StarMapNode* node)
{
    RouteEnd end;
    if (!node)
        return end;
    if (const IStarSystem* system = node->AsStarSystem())
        end.m_pSystem = system;
    else if (node->GetNodeKind() == StarMapNode::KIND_LOCATION)
        end.m_pLocation = node;
    return end;
}

// A fleet at the start of a leg stands for the place it stands at.
RouteEnd OriginOf(const StarMapNode* from)
{
    if (!from || from->GetNodeKind() != StarMapNode::KIND_FLEET)
        return EndOf(from);
    // A StarFleet gives its location directly; another IStarFleet implementation is asked through
    // the interface, first for its system and then for its other location.
    if (const StarFleet* fleet = dynamic_cast<const StarFleet*>(from))
        return EndOf(fleet->GetLocation());
    const IStarFleet* fleet = from->AsFleet();
    if (IStarSystem* system = fleet->GetCurrentSystem())
        return EndOf(system);
    return EndOf(fleet->GetLocationOther());
}

// The owner knows the location in either of its two per-player masks.
bool LocationKnownTo(const StarMapNode* location, const StrategyPlayer* player)
{
    // The cast of a null location gives null, so a missing location, a node that is no TradeSector
    // and a missing player all count as unknown.
    const TradeSector* sector = dynamic_cast<const TradeSector*>(location);
    return sector && player && (sector->IsSecureFor(player) || sector->IsTradingFor(player));
}

float Distance(const StarMapNode* from, const StarMapNode* to)
{
    return StarMapNode::Distance(from, to);
}

// Rounds a time up to whole turns; times beyond the int range never end.
int32_t CeilTurns(double turns)
{
    // The negated test also sends NaN to INT_MAX, and it runs before the cast so that the rounded
    // value fits an int32_t. For example, 2.1 gives 3, and 0 or less gives 0.
    if (!(turns < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return turns <= 0.0 ? 0 : static_cast<int32_t>(std::ceil(turns));
}

// As a float INT_MAX rounds up to 2147483648, so CeilTurns turns this value, or a total that
// includes it, back into exactly INT_MAX.
constexpr float kNeverArrives = static_cast<float>(INT_MAX);

} // namespace

// The owner's client is asked before m_pGame, the reverse of the order in CollectSystems. The
// result is null when neither exists, and GetRouteKind then takes it as no known path.
NodePathStore* StarFleet::GetPathStore() const
{
    IStrategySim* game = m_pOwner ? m_pOwner->GetOwnerClient() : nullptr;
    if (!game)
        game = m_pGame;
    return game ? game->GetNodePathStore() : nullptr;
}

// Replaces what the caller's vector held. Null slots are skipped, so an index in the result need
// not match the game's system index.
void StarFleet::CollectSystems(std::vector<const IStarSystem*>& out) const
{
    out.clear();
    IStrategySim* game = m_pGame ? m_pGame : (m_pOwner ? m_pOwner->GetOwnerClient() : nullptr);
    if (!game)
        return;
    const int32_t count = game->GetSystemCount();
    for (int32_t i = 0; i < count; ++i)
        if (const IStarSystem* system = game->GetSystemAt(i))
            out.push_back(system);
}

// Picks the transport for one leg. Gates are tried before the fleet's own drive, and a drive other
// than DRIVE_NODE is then returned as it is. A node leg must pass the ownership, path and range
// tests below; failing one falls back to DRIVE_STL, usually with a bit in outBits that tells why.
// A given limit replaces the default distance in the range tests.
int32_t StarFleet::GetRouteKind(const StarMapNode* from, const StarMapNode* to, std::optional<float> limit,
                                uint32_t* outBits, NodeRoute* outRoute) const
{
    uint32_t bits = 0;
    NodeRoute route;
    // All results leave through here, so both outputs are written on each exit. The route is
    // blanked unless the result is DRIVE_NODE, which keeps a caller from storing a route with
    // another transport.
    auto finish = [&](int32_t result) {
        if (outBits)
            *outBits = bits;
        if (outRoute)
            *outRoute = result == DRIVE_NODE ? route : NodeRoute();
        return result;
    };
    int32_t result = GetDriveType();

    const RouteEnd origin = OriginOf(from);
    RouteEnd destination = EndOf(to);
    const StarFleet* targetFleet =
        to && to->GetNodeKind() == StarMapNode::KIND_FLEET ? dynamic_cast<const StarFleet*>(to) : nullptr;

    // A fleet target is met at the far end of its node leg; one that cannot be
    // met leaves no system to teleport or fly a node path to.
    bool intercepted = false;
    // EndOf gives a fleet no end at all, so a successful intercept is the only way such a target
    // gets a destination system. Without one, a node drive ends in DRIVE_STL further down.
    if (targetFleet) {
        const IStarSystem* meeting = nullptr;
        intercepted = GetInterceptSystem(targetFleet, limit, meeting);
        if (intercepted)
            destination.m_pSystem = meeting;
    }

    // These bits only inform the caller and do not change the transport chosen, so the work is
    // skipped when nobody asks for them.
    if (outBits) {
        if (to && to->GetNodeKind() == StarMapNode::KIND_FLEET && to->AsFleet()->FirstLegPassesLegTest() &&
            !intercepted)
            bits |= ROUTE_TARGET_UNREACHABLE;
        if (AnyShipEngineDestroyed())
            bits |= ROUTE_ENGINE_DESTROYED;
        if (HasActiveShipAction())
            bits |= ROUTE_SHIP_BUSY;
    }

    // Node and teleport drives cannot aim at a location the owner does not know and drop to
    // DRIVE_STL; other drives keep their own type, with the bit still set.
    if (destination.m_pLocation && !LocationKnownTo(destination.m_pLocation, m_pOwner)) {
        bits |= ROUTE_UNKNOWN_LOCATION;
        return finish(result == DRIVE_NODE || DriveTypeIsTeleport(result) ? DRIVE_STL : result);
    }

    // Gates: from a gate to a gate, to a system within farcast range, or to a
    // known location; or to a gate from a location.
    const bool gateFrom = origin.m_pSystem && origin.m_pSystem->HasGate(m_pOwner);
    const bool gateTo = destination.m_pSystem && destination.m_pSystem->HasGate(m_pOwner);
    const bool farcast = IsWithinFarcastRange(origin.m_pSystem, destination.m_pSystem);
    const bool knownLocation = destination.m_pLocation && LocationKnownTo(destination.m_pLocation, m_pOwner);
    if ((gateFrom && (gateTo || farcast || knownLocation)) || (gateTo && origin.m_pLocation)) {
        const int64_t capacity = m_pOwner ? m_pOwner->GetGateCapacity() : 0;
        const int64_t used = m_pOwner ? m_pOwner->m_GateTraffic : 0;
        // A fleet already on a gate leg has its traffic counted.
        const bool onGateLeg =
            !m_FlightPlan.IsEmpty() && DriveTypeIsTeleport(m_FlightPlan.m_Waypoints.front().GetTransport());
        // Adding the fleet's traffic again on a gate leg would count it twice. With capacity 10
        // and 8 used, a fleet of 2 just fits, while one of 3 makes 11 and is refused.
        const int64_t traffic = onGateLeg ? 0 : m_GateTraffic;
        if (used + traffic > capacity) {
            bits |= ROUTE_GATE_CAPACITY;
            return finish(DRIVE_STL);
        }
        // A gate leg is not held back by a destroyed engine, so that bit is taken out; bits such
        // as ROUTE_SHIP_BUSY stay.
        bits &= ~static_cast<uint32_t>(ROUTE_ENGINE_DESTROYED);
        // When two gates also lie within farcast range of one another, farcast wins.
        return finish(farcast ? DRIVE_FARCAST : DRIVE_TELEPORT);
    }

    if (result != DRIVE_NODE)
        return finish(result);

    // The id stays -1 for legs to or from a location and for a path the fleet has yet to open;
    // GetPathEndpoints later relies on this value.
    int32_t pathId = -1;
    uint32_t rangeBit = ROUTE_OUT_OF_RANGE;
    const StarMapNode* legStart = nullptr;
    const StarMapNode* legEnd = nullptr;
    if (origin.m_pLocation && destination.m_pSystem) {
        if (!m_pOwner || !m_pOwner->IsFriendlyOwner(destination.m_pSystem)) {
            bits |= ROUTE_UNFRIENDLY_DESTINATION;
            return finish(DRIVE_STL);
        }
        legStart = origin.m_pLocation;
        legEnd = destination.m_pSystem;
    } else if (destination.m_pLocation) {
        // Two locations have no node leg between them, so this falls back without setting a bit of
        // its own.
        if (!origin.m_pSystem)
            return finish(DRIVE_STL);
        if (!m_pOwner || !m_pOwner->IsFriendlyOwner(origin.m_pSystem)) {
            bits |= ROUTE_UNFRIENDLY_ORIGIN;
            return finish(DRIVE_STL);
        }
        if (!LocationKnownTo(destination.m_pLocation, m_pOwner)) {
            bits |= ROUTE_UNKNOWN_LOCATION;
            return finish(DRIVE_STL);
        }
        legStart = origin.m_pSystem;
        legEnd = destination.m_pLocation;
    } else {
        // Also reached by a fleet target without a meeting system. No reason bit is added here, so
        // a caller must look at the returned kind and not only at the bits.
        if (!origin.m_pSystem || !destination.m_pSystem || origin.m_pSystem == destination.m_pSystem)
            return finish(DRIVE_STL);
        const NodePathStore* store = GetPathStore();
        pathId = store ? store->GetBestPathId(m_pOwner, origin.m_pSystem, destination.m_pSystem) : -1;
        if (pathId < 0) {
            // With no existing path the leg is still possible if a ship can open one. The range
            // failure then gets its own bit, so the caller can tell an opening that is too far
            // from a known path that is too far.
            if (!HasShipWithAbility(kPathOpeningAbility)) {
                bits |= ROUTE_NO_PATH;
                return finish(DRIVE_STL);
            }
            rangeBit = ROUTE_OPENING_OUT_OF_RANGE;
            if (!CanOpenNodePath(m_pOwner, origin.m_pSystem, destination.m_pSystem, nullptr, this)) {
                bits |= ROUTE_CANNOT_OPEN;
                return finish(DRIVE_STL);
            }
        }
        legStart = origin.m_pSystem;
        legEnd = destination.m_pSystem;
    }

    const bool inRange =
        limit ? IsDestinationInRange(legStart, legEnd, *limit) : IsDestinationInRange(legStart, legEnd);
    if (!inRange) {
        bits |= rangeBit;
        return finish(DRIVE_STL);
    }
    route = NodeRoute(pathId, legStart->GetID(), legEnd->GetID());
    return finish(DRIVE_NODE);
}

// From one end of the target's node leg, the meeting system is the other end: for a target flying
// from A to B, a fleet at A meets it at B, and a fleet at B meets it at A. True can come with a
// null outSystem, for instance when that end is not a system, so check both.
bool StarFleet::GetInterceptSystem(const StarFleet* target, std::optional<float> limit,
                                   const IStarSystem*& outSystem) const
{
    outSystem = nullptr;
    if (!target || !target->IsFirstLegNode() || !CanFollowTarget(target, limit))
        return false;
    const StarMapNode* departure = target->GetDepartureNode();
    const StarMapNode* destination = target->GetFirstDestination();
    if (m_pLocation && m_pLocation == destination)
        outSystem = departure ? departure->AsStarSystem() : nullptr;
    else if (m_pLocation && m_pLocation == departure)
        outSystem = destination ? destination->AsStarSystem() : nullptr;
    return true;
}

// A target that is not on a node leg can be followed from anywhere. Otherwise the owner must be
// able to follow that leg, this fleet must stand at one of its ends, and the whole leg must be in
// range.
bool StarFleet::CanFollowTarget(const StarFleet* target, std::optional<float> limit) const
{
    if (!target)
        return false;
    if (!target->IsFirstLegNode())
        return true;
    if (!m_pOwner || !m_pOwner->CanFollowNodeLeg(target, HasShipWithAbility(kPathOpeningAbility)))
        return false;
    const StarMapNode* here = GetLocationSystem();
    const StarMapNode* departure = target->GetDepartureNode();
    const StarMapNode* destination = target->GetFirstDestination();
    if (!here || (here != departure && here != destination))
        return false;
    return limit ? IsDestinationInRange(departure, destination, *limit)
                 : IsDestinationInRange(departure, destination);
}

// Succeeds only when the first leg is a node leg with both route ends set; on failure outRoute is
// left blank rather than holding an old value.
bool StarFleet::GetNextWaypoint(NodeRoute& outRoute) const
{
    outRoute = NodeRoute();
    if (!IsFirstLegNode() || !m_FlightPlan.m_Waypoints.front().m_Route.HasEnds())
        return false;
    outRoute = m_FlightPlan.m_Waypoints.front().m_Route;
    return true;
}

// Gives the ends of a path this fleet is about to open. Legs with a location end also carry path
// id -1, so the id alone is not enough and both ends must be found as systems. A null player skips
// the owner check.
bool StarFleet::GetPathEndpoints(NodeRoute& outRoute, const StrategyPlayer* player) const
{
    outRoute = NodeRoute();
    if ((player && player != m_pOwner) || !HasAllFlags(kPathOpeningAbility))
        return false;
    NodeRoute next;
    if (!GetNextWaypoint(next) || next.m_PathId != -1)
        return false;
    if (!FindSystem(next.m_From) || !FindSystem(next.m_To))
        return false;
    outRoute = next;
    return true;
}

// The route's ends come first because the destination of a chase is a fleet, which yields no
// system. On false, one of the two outputs may still be set.
bool StarFleet::GetNodeLegSystems(const IStarSystem*& outFrom, const IStarSystem*& outTo) const
{
    NodeRoute route;
    if (GetNextWaypoint(route)) {
        outFrom = FindSystem(route.m_From);
        outTo = FindSystem(route.m_To);
    } else {
        const StarMapNode* departure = GetDepartureNode();
        const StarMapNode* destination = GetFirstDestination();
        outFrom = departure ? departure->AsStarSystem() : nullptr;
        outTo = destination ? destination->AsStarSystem() : nullptr;
    }
    return outFrom && outTo;
}

// Node legs keep their fraction while the default drive rounds up per leg. At distance 5 and speed
// 2 a node leg takes 2.5 turns and a default leg 3, so two such legs total 5 and 6. A missing end
// costs nothing.
float StarFleet::LegTurns(int32_t transport, float speed, const StarMapNode* from,
                          const StarMapNode* to) const
{
    if (!to || !from)
        return 0.0f;
    switch (transport) {
    case DRIVE_TELEPORT:
    case DRIVE_FARCAST:
        return 1.0f;
    case DRIVE_STUTTER: {
        std::vector<const IStarSystem*> systems;
        CollectSystems(systems);
        const int32_t turns = StutterTurns(speed, from->GetPosition(), to->GetPosition(), systems);
        return turns == kStutterNeverArrives ? kNeverArrives : static_cast<float>(turns);
    }
    case DRIVE_NODE:
        // The negated comparison catches zero, negative and NaN speeds before the division.
        if (!(speed > 0.0f))
            return kNeverArrives;
        return Distance(from, to) / speed;
    default:
        if (!(speed > 0.0f))
            return kNeverArrives;
        return std::ceil(Distance(from, to) / speed);
    }
}

float StarFleet::TravelTime(const StarMapNode* from, const StarMapNode* to, int32_t transport) const
{
    return LegTurns(transport, GetSpeedFor(transport), from, to);
}

int32_t StarFleet::TravelTurns(const StarMapNode* from, const StarMapNode* to, int32_t transport) const
{
    return CeilTurns(TravelTime(from, to, transport));
}

// The first leg starts at the fleet itself, so the total counts from where it is now. Fractions
// are summed before the single rounding. A waypoint whose node is not found ends the sum, and the
// turns up to it are returned.
int32_t StarFleet::TotalTurns(const Waypoint* waypoints, int32_t count) const
{
    if (!waypoints || count <= 0)
        return 0;
    float total = 0.0f;
    const StarMapNode* previous = this;
    for (int32_t i = 0; i < count; ++i) {
        const StarMapNode* node = FindNode(waypoints[i].GetDestID());
        if (!node)
            break;
        total += TravelTime(previous, node, waypoints[i].GetTransport());
        previous = node;
    }
    return CeilTurns(total);
}

// Both values are cleared first, so an empty plan or a bad last destination leaves them at zero.
// The speed is that of the first leg only.
void StarFleet::UpdateETA()
{
    m_FlightPlan.m_ETA = 0;
    m_FlightPlan.m_Speed = 0.0f;
    if (m_FlightPlan.IsEmpty())
        return;
    const uint32_t lastId = m_FlightPlan.m_Waypoints.back().GetDestID();
    if (!FindNode(lastId)) {
        LogWarningLevel(2, "UpdateETA() failed for %s (%s): bad destination ID %i.\n", m_Name.c_str(),
                        m_pOwner ? m_pOwner->m_Name.c_str() : "", static_cast<int>(lastId));
        return;
    }
    m_FlightPlan.m_ETA =
        TotalTurns(m_FlightPlan.m_Waypoints.data(), static_cast<int32_t>(m_FlightPlan.m_Waypoints.size()));
    m_FlightPlan.m_Speed = GetSpeedFor(m_FlightPlan.m_Waypoints.front().GetTransport());
}

// Traffic is released while the old plan is still in place and reserved once the new one is
// complete. The old waypoints are destroyed before the copy, so the argument must not point into
// this fleet's own plan. A null pointer or a count of zero clears the plan but leaves m_LastOrigin
// and m_LastTransport as they were.
void StarFleet::SetFlightPlan(const Waypoint* waypoints, int32_t count, uint32_t departureId)
{
    ReleaseGateTraffic();
    m_FlightPlan = FlightPlan();
    if (waypoints && count > 0) {
        m_FlightPlan.m_Waypoints.assign(waypoints, waypoints + count);
        UpdateETA();
        m_FlightPlan.m_Origin = m_Position;
        m_FlightPlan.m_DepartureId = departureId;
        m_LastOrigin = m_Position;
        m_LastTransport = waypoints[0].GetTransport();
        if (const StarMapNode* first = FindNode(waypoints[0].GetDestID()))
            m_FlightPlan.m_DestinationPosition = first->GetPosition();
    }
    ReserveGateTraffic();
}

void StarFleet::RemovePathTarget(const StarMapNode* node)
{
    if (m_FlightPlan.IsEmpty())
        return;
    if (!IsFirstLegNode()) {
        SetFlightPlan(nullptr, 0, 0);
        return;
    }
    // Retargeting must come before the cut below, so that the leg that is kept ends at its route's
    // end instead of at the removed node.
    if (node && m_FlightPlan.m_Waypoints.front().GetDestID() == node->GetID())
        RetargetNodeLeg();
    // A fleet on a node leg always finishes it.
    m_FlightPlan.m_Waypoints.resize(1);
    UpdateETA();
}

// Looks for the first node leg aimed at something other than its route's ends, such as a chased
// fleet, and ends it at m_To. With route 7 to 9 and destination 40, the destination becomes 9.
// Later legs are dropped, as they set out from the old target.
void StarFleet::RetargetNodeLeg()
{
    std::vector<Waypoint>& waypoints = m_FlightPlan.m_Waypoints;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        Waypoint& waypoint = waypoints[i];
        // A leg without a route end has no system to finish at.
        if (waypoint.GetTransport() != DRIVE_NODE || waypoint.m_Route.m_To == 0 ||
            waypoint.m_DestId == waypoint.m_Route.m_From || waypoint.m_DestId == waypoint.m_Route.m_To)
            continue;
        waypoint.m_DestId = waypoint.m_Route.m_To;
        waypoints.resize(i + 1);
        UpdateETA();
        return;
    }
}

void StarFleet::RetargetNodeChase()
{
    NodeRoute route;
    if (!GetNextWaypoint(route))
        return;
    const StarMapNode* node = GetFirstDestination();
    if (!node || node->GetNodeKind() != StarMapNode::KIND_FLEET)
        return;
    const StarFleet* target = dynamic_cast<const StarFleet*>(node);
    NodeRoute theirs;
    if (target && target->GetNextWaypoint(theirs) && theirs.JoinsSameSystems(route) &&
        !IsAtSamePlace(target)) {
        // Keep chasing a target ahead; one behind has passed.
        if (Dot(Sub(m_LastOrigin, m_Position), Sub(target->GetPosition(), m_Position)) >= 0.0)
            RetargetNodeLeg();
        return;
    }
    // The target is no longer on the same leg, or is already at the same place, so the fleet just
    // finishes its own leg.
    RetargetNodeLeg();
}

// The plan is taken over as it comes, with its ETA, and no gate traffic is released or reserved
// here. An empty plan keeps the last origin and transport.
void StarFleet::SetFlightPlanFromServer(const FlightPlan& plan)
{
    m_FlightPlan = plan;
    if (!m_FlightPlan.IsEmpty()) {
        m_LastOrigin = m_FlightPlan.m_Origin;
        m_LastTransport = m_FlightPlan.m_Waypoints.front().GetTransport();
    }
}

// False means bad arguments, with the outputs untouched. Legs that cannot be flown still return
// true and show in outBits, with outFailIndex at the first of them or -1 if there is none.
bool StarFleet::EvaluatePath(const StarMapNode* start, const StarMapNode* const* nodes, int32_t count,
                             uint32_t& outBits, int32_t& outFailIndex, int32_t* outKinds,
                             NodeRoute* outRoutes) const
{
    if (!start || count < 0 || (!nodes && count > 0))
        return false;
    // A path may begin with the fleet itself or the system it is in; that entry is no leg. Once it
    // is skipped, outFailIndex, outKinds and outRoutes count from the node after it.
    if (count > 0 && (nodes[0] == this || (nodes[0] && nodes[0] == GetLocationSystem()))) {
        ++nodes;
        --count;
    }
    const float limit = GetMinShipRange(0.0f);
    const float full = GetFullRange();
    float current = GetRange();

    uint32_t bits = 0;
    int32_t failIndex = -1;
    if (count > 0) {
        uint32_t first = 0;
        // The first leg is tested here against GetMinShipRange, and again in the loop against the
        // fleet's fuel range, so it has to pass both limits.
        GetRouteKind(start, nodes[0], limit, &first);
        if (first != 0) {
            failIndex = 0;
            bits = first;
        }
    }
    const StarMapNode* previous = start;
    for (int32_t i = 0; i < count; ++i) {
        const StarMapNode* node = nodes[i];
        uint32_t legBits = 0;
        NodeRoute route;
        // The running range goes below zero once a leg is longer than what was left, so it is
        // clamped before it serves as a limit.
        const int32_t kind = GetRouteKind(previous, node, std::max(current, 0.0f), &legBits, &route);
        if (outKinds)
            outKinds[i] = kind;
        if (outRoutes)
            outRoutes[i] = route;
        if (legBits != 0) {
            if (failIndex < 0)
                failIndex = i;
            bits |= legBits;
        }
        // A null node is still judged as a leg, but it uses no range and the next leg starts from
        // the last real node.
        if (node) {
            current -= Distance(previous, node);
            // Refuelling resets the range instead of adding to it. With 6 left and 10 when full, a
            // leg of 4 leaves 2, or 10 if the fleet can refuel at that system.
            if (node->AsStarSystem() && FleetCanRefuelAt(node, this))
                current = full;
            previous = node;
        }
    }
    outBits = bits;
    outFailIndex = failIndex;
    return true;
}
