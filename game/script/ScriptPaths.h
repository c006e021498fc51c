#pragma once
// The script path functions: a route between two map nodes for the current
// player's stardrive (the client's route finder), reading its waypoints, and
// ordering a fleet along it. The computer players call these directly.
// Paths are read through const pointers: no function changes a script's path.
#include "game/script/ScriptHandles.h"

// The capacity handed to the route search.
constexpr int32_t kScriptPathWaypoints = 100;

cl_Path cl_FindPath(const cl_StarMapNode* from, const cl_StarMapNode* to, float range);
int cl_GetNumWaypoints(const cl_Path* path);
cl_System cl_GetWaypoint(const cl_Path* path, int index);
// Null (nil for scripts) for an index outside 1 to the count.
const char* cl_GetWaypointTransport(const cl_Path* path, int index);
float cl_GetPathRange(const cl_Path* path);
void cl_PathMove(const cl_Fleet* fleet, const cl_Path* path);
