#include "game/strategy/galaxy/FleetFuel.h"

#include "engine/core/Log.h"

#include <algorithm>

float DistributeFleetFuel(const std::vector<FleetFuelEntry>& entries, float amount,
                          std::vector<float>& outNewRanges)
{
    outNewRanges.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        outNewRanges[i] = entries[i].m_Range;
    // The sharing rule is not in this build yet: no ship is raised and the whole
    // amount stays with the givers.
    LogWarningLevel(2, "DistributeFleetFuel: fuel sharing is not available; the ranges stay as they are.\n");
    return std::max(amount, 0.0f);
}
