#pragma once
// Small rules of the star map view's display lists: which system a fleet is
// drawn at, whether the move-mode preview asks the route finder, with which
// flags and how many waypoints, and how many fleet markers the pool adds.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

constexpr int32_t kPreviewMaxWaypoints = 100;

// The system a fleet is drawn at: its own system when it has one (ownSystem >=
// 0), else the one nearest its position (squared distance, the first on
// ties); -1 when there are no systems.
int32_t FleetDisplaySystem(int32_t ownSystem, const Vec3& fleetPosition, const std::vector<Vec3>& systems);

// Whether the move-mode preview asks the route finder: never with Ctrl held;
// with a warp (1) or stutter (2) drive only while Shift is held, with any other
// drive only while it is not.
bool PreviewUsesRouteFinder(bool ctrl, bool shift, int32_t driveType);

// The route finder's flags of a preview: 1, plus 2 for a species with node
// drive, plus 4 when the view's route option is set.
uint32_t PreviewRouteFlags(bool nodeDrive, bool routeOption);

// The route finder's waypoints less the first (the fleet's own location).
template <class T> std::vector<T> PreviewWaypoints(const std::vector<T>& route)
{
    if (route.empty())
        return {};
    return std::vector<T>(route.begin() + 1, route.end());
}

// How many fleet markers the pool makes: up to min(10, localEntries / 2) free ones.
int32_t MissingFleetMarkers(int32_t freeMarkers, int32_t localEntries);
