/*
 * Finds a route for the local player's drive, packs it into a cl_Path of node ids, and lets
 * callers read that path or send a fleet along it. Ids are kept instead of node pointers, so
 * cl_GetWaypoint and cl_PathMove look each node up again and have to cope with one that is gone.
 * Waypoint 1 is the start, and a path of just that one waypoint means no route was found or
 * needed. The functions here keep no state between calls.
 */
#include "game/script/ScriptPaths.h"

#include "game/defs/SpeciesInfo.h"
#include "game/script/APIContext.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <vector>

namespace {

// The waypoint of a 1-based index, or null outside the path.
const PathWaypoint* WaypointAt(const cl_Path* path, int index)
{
    if (!path || !path->m_pWaypoints || index < 1 || index > path->m_Count)
        return nullptr;
    return &path->m_pWaypoints[index - 1];
}

} // namespace

cl_Path cl_FindPath(const cl_StarMapNode* fromHandle, const cl_StarMapNode* toHandle, float range)
{
    StrategyClient* client = APIContext::GetTopClient();
    StarMapNode* from = fromHandle ? fromHandle->Get() : nullptr;
    StarMapNode* to = toHandle ? toHandle->Get() : nullptr;
    const StrategyPlayer* local = client ? client->GetLocalPlayer() : nullptr;
    // The local player is needed for its species, which decides the drive. If anything is missing
    // the result is a default cl_Path.
    if (!client || !local || !from || !to)
        return cl_Path();
    const int32_t drive = SpeciesInfo::GetDriveType(local->m_Species);
    RouteRecord records[kScriptPathWaypoints];
    int32_t count = 0;
    if (RouteFinder* finder = client->GetRouteFinder()) {
        // Only the node drive limits its hops to the range.
        const uint32_t options = drive == RouteFinder::kNodeDrive ? RouteFinder::kNodeLines : 0;
        finder->FindRoute(options, nullptr, &drive, range, from, to, records, count, kScriptPathWaypoints);
    }
    // A failed search, or a client without a route finder, still gives a one-waypoint path holding
    // the start. Its range reads as 0 and cl_PathMove ignores it.
    if (count <= 0)
        count = 1;
    // A route always begins at its start.
    records[0] = RouteRecord{from, 0.0f, 0.0f, 0.0f, 0};
    std::vector<PathWaypoint> waypoints(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const RouteRecord& record = records[i];
        waypoints[static_cast<size_t>(i)] =
            PathWaypoint{cl_StarMapNode(record.m_pNode).m_Id, record.m_Time, record.m_Distance,
                         record.m_RangeLeft, record.m_Kind};
    }
    return cl_Path(waypoints.data(), count);
}

int cl_GetNumWaypoints(const cl_Path* path)
{
    return path ? path->m_Count : 0;
}

cl_System cl_GetWaypoint(const cl_Path* path, int index)
{
    const PathWaypoint* waypoint = WaypointAt(path, index);
    cl_StarMapNode node;
    if (waypoint)
        node.m_Id = waypoint->m_NodeId;
    // A node of another kind gives a handle to no object.
    return cl_System(node.Get());
}

const char* cl_GetWaypointTransport(const cl_Path* path, int index)
{
    static const char* const kNames[] = {"stl", "warp", "stutter", "node", "teleport", "farcast"};
    const PathWaypoint* waypoint = WaypointAt(path, index);
    if (!waypoint)
        return nullptr;
    // A bad index gives null but a drive outside the table gives an empty string, so callers can
    // tell the two apart. The start is stored with kind 0 and so reads as "stl".
    if (waypoint->m_Drive < 0 || waypoint->m_Drive > 5)
        return "";
    return kNames[waypoint->m_Drive];
}

float cl_GetPathRange(const cl_Path* path)
{
    // The count doubles as the 1-based index of the last waypoint; an empty path has index 0,
    // which WaypointAt refuses.
    const PathWaypoint* last = path ? WaypointAt(path, path->m_Count) : nullptr;
    return last ? last->m_Distance : 0.0f;
}

void cl_PathMove(const cl_Fleet* fleetHandle, const cl_Path* path)
{
    StrategyClient* client = APIContext::GetTopClient();
    StarFleet* fleet = fleetHandle ? fleetHandle->Get() : nullptr;
    // Once the turn has ended, no order is given. A count of 1 holds just the start, so there is
    // nowhere to go.
    if (!client || client->HasEndedTurn() || !fleet || !path || path->m_Count <= 1 || !path->m_pWaypoints)
        return;
    // The start is where the fleet is; the move goes through the rest.
    std::vector<StarMapNode*> nodes;
    for (int32_t i = 1; i < path->m_Count; ++i) {
        cl_StarMapNode node;
        node.m_Id = path->m_pWaypoints[i].m_NodeId;
        // A path kept past one of its nodes orders nothing.
        if (!node.Get())
            return;
        nodes.push_back(node.Get());
    }
    // A refused move is silent.
    client->OrderFleetMove(fleet, nodes.data(), static_cast<int32_t>(nodes.size()));
}
