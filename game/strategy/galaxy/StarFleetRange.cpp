#include "game/strategy/galaxy/StarFleet.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/FleetFuel.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/StarShip.h"

#include <algorithm>
#include <vector>

namespace {

// A fleet spends at least a unit of stock a pass while the tankers can fill
// every tank; only broken design values come near this.
constexpr int32_t kMaxRangePasses = 65536;

} // namespace

float StarFleet::ComputeRange(bool full) const
{
    if (m_Ships.empty())
        return 0.0f;
    float stock = SumFuelStock(full);

    std::vector<FleetFuelEntry> entries(m_Ships.size());
    std::vector<float> ranges(m_Ships.size());
    for (size_t i = 0; i < m_Ships.size(); ++i) {
        const StarShip& ship = *m_Ships[i];
        // A ship without a design has no class weight: fuel neither fills nor moves it.
        entries[i].m_ShipClass = ship.m_pDesign ? ship.m_pDesign->GetShipClass() : -1;
        entries[i].m_MaxRange = ship.GetRange();
        ranges[i] = full ? ship.GetRange() : ship.m_Range;
    }

    // Each pass the tankers share what they have left, and the fleet flies
    // as far as its shortest range then allows.
    float total = 0.0f;
    for (int32_t pass = 0;; ++pass) {
        if (pass == kMaxRangePasses) {
            LogWarning(
                "StarFleet::ComputeRange: fleet %u still flies after %d refuelling passes; stopped there.\n",
                GetID(), pass);
            break;
        }
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].m_Range = ranges[i];
        const float left = DistributeFleetFuel(entries, stock, ranges);
        const float shortest = *std::min_element(ranges.begin(), ranges.end());
        if (!(shortest >= kNearlyZero))
            break;
        for (float& range : ranges)
            range -= shortest;
        total += shortest;
        // The first pass may have found every tank full; after that, a pass
        // that used nothing means the tankers are dry.
        if (pass > 0 && stock <= left)
            break;
        stock = left;
    }
    return total;
}

float StarFleet::GetRange() const
{
    return ComputeRange(false);
}

float StarFleet::GetFullRange() const
{
    return ComputeRange(true);
}
