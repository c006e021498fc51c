#include "game/strategy/galaxy/FleetFuel.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"

#include <algorithm>
#include <cfloat>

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

float StarFleet::ComputeRange(bool full) const
{
    // Until tankers share their stock along the way (DistributeFleetFuel), the
    // fleet reaches as far as its shortest range: its ships fly together.
    if (m_Ships.empty())
        return 0.0f;
    float least = FLT_MAX;
    for (const auto& ship : m_Ships)
        least = std::min(least, full ? ship->GetRange() : ship->m_Range);
    return std::max(least, 0.0f);
}
