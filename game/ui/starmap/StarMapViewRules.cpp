/*
 * Holds the display lists' small decisions as plain functions of their arguments, without any
 * shared state.
 */
#include "game/ui/starmap/StarMapViewRules.h"

#include "engine/core/MathOps.h"

#include <algorithm>

int32_t FleetDisplaySystem(int32_t ownSystem, const Vec3& fleetPosition, const std::vector<Vec3>& systems)
{
    if (ownSystem >= 0)
        return ownSystem;
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < systems.size(); ++i) {
        Vec3 delta;
        Vec3Subtract(delta, systems[i], fleetPosition);
        float d = Vec3LengthSquared(delta);
        // The strict comparison keeps the earlier system on a tie, and best < 0 accepts the first
        // one.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}

bool PreviewUsesRouteFinder(bool ctrl, bool shift, int32_t driveType)
{
    if (ctrl)
        return false;
    bool warpOrStutter = driveType == 1 || driveType == 2;
    return warpOrStutter ? shift : !shift;
}

uint32_t PreviewRouteFlags(bool nodeDrive, bool routeOption)
{
    return 1u | (nodeDrive ? 2u : 0u) | (routeOption ? 4u : 0u);
}

int32_t MissingFleetMarkers(int32_t freeMarkers, int32_t localEntries)
{
    // Seven local entries want min(10, 7 / 2) = 3 markers; with one free, two are missing. A
    // surplus gives 0.
    int32_t wanted = std::min(10, std::max(localEntries, 0) / 2);
    return std::max(0, wanted - freeMarkers);
}
