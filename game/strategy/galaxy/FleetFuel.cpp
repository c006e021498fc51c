#include "game/strategy/galaxy/FleetFuel.h"

#include "engine/core/Log.h"
#include "game/strategy/model/ShipQueries.h"

#include <algorithm>
#include <cmath>

namespace {

// Halving reaches the 0.1 tolerance within some 130 passes for any finite
// span; the cap only keeps broken values from running on.
constexpr int32_t kMaxPasses = 1000;

float UnitsOf(const FleetFuelEntry& entry, float range)
{
    return ClassScaledShare(range, entry.m_ShipClass, entry.m_MaxRange);
}

// What it costs to lift the ship from its current range to the level. A tank
// smaller than the level is only filled: fuel past it would be lost.
float UnitsToLevel(const FleetFuelEntry& entry, float level)
{
    const float room = std::min(level, entry.m_MaxRange) - entry.m_Range;
    return room > 0.0f ? UnitsOf(entry, room) : 0.0f;
}

// Adds the range that units buy, never past the maximum (rounding in the
// conversion may overshoot it by a hair).
void AddBoughtRange(const FleetFuelEntry& entry, float units, float& ioRange)
{
    const float bought = ClassScaledSupply(units, entry.m_ShipClass, entry.m_MaxRange);
    if (bought <= 0.0f)
        return;
    ioRange = std::min(ioRange + bought, std::max(entry.m_MaxRange, ioRange));
}

int32_t CountPasses(float lowest, float highest)
{
    const float span = 10.0f * (highest - lowest);
    if (span < 0.0f)
        return 0;
    if (!(span < static_cast<float>(kMaxPasses)))
        return kMaxPasses;
    return 1 + static_cast<int32_t>(std::floor(span));
}

bool IsUsable(const FleetFuelEntry& entry)
{
    return std::isfinite(entry.m_MaxRange) && std::isfinite(entry.m_Range);
}

} // namespace

float DistributeFleetFuel(const std::vector<FleetFuelEntry>& entries, float amount,
                          std::vector<float>& outNewRanges, std::vector<float>* outTriedLevels)
{
    outNewRanges.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        outNewRanges[i] = entries[i].m_Range;
    if (outTriedLevels)
        outTriedLevels->clear();
    if (!(amount >= kNearlyZero))
        return 0.0f;
    for (const FleetFuelEntry& entry : entries) {
        if (!IsUsable(entry)) {
            LogWarning("DistributeFleetFuel: a ship's range is not a number; no fuel is shared.\n");
            return amount;
        }
    }

    // A tank already above its maximum (a section lost since it was filled)
    // needs nothing; it does not lower what the others need.
    float total = 0.0f;
    for (const FleetFuelEntry& entry : entries)
        total += UnitsToLevel(entry, entry.m_MaxRange);

    if (total <= amount) {
        for (size_t i = 0; i < entries.size(); ++i)
            outNewRanges[i] = std::max(entries[i].m_MaxRange, entries[i].m_Range);
        return std::max(amount - total, 0.0f);
    }

    // The common level: the highest one the amount can lift every ship to.
    float lowest = entries.front().m_Range;
    float highest = entries.front().m_MaxRange;
    for (const FleetFuelEntry& entry : entries) {
        lowest = std::min(lowest, entry.m_Range);
        highest = std::max(highest, entry.m_MaxRange);
    }
    float lower = lowest;
    float upper = highest;
    float level = lowest + (highest - lowest) * amount / total;
    const int32_t passes = CountPasses(lowest, highest);
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (outTriedLevels)
            outTriedLevels->push_back(level);
        float remaining = amount;
        bool tooHigh = false;
        for (const FleetFuelEntry& entry : entries) {
            if (!(entry.m_Range < level))
                continue;
            remaining -= std::min(remaining, UnitsToLevel(entry, level));
            if (remaining <= 0.0f) {
                tooHigh = true;
                break;
            }
        }
        float step = 0.0f;
        if (tooHigh) {
            upper = level;
            step = (level - lower) * 0.5f;
            level -= step;
        } else {
            lower = level;
            step = (upper - level) * 0.5f;
            level += step;
        }
        if (step < 0.1f) {
            level = lower;
            break;
        }
    }

    float remaining = amount;
    for (size_t i = 0; i < entries.size() && remaining > 0.0f; ++i) {
        const FleetFuelEntry& entry = entries[i];
        if (!(entry.m_Range < level))
            continue;
        const float take = std::min(remaining, UnitsToLevel(entry, level));
        AddBoughtRange(entry, take, outNewRanges[i]);
        remaining -= take;
    }

    // The level is a little low by the bisection's tolerance: the rest goes to
    // the ships in order, as far as their tanks take it.
    for (size_t i = 0; i < entries.size() && remaining > 0.0f; ++i) {
        const FleetFuelEntry& entry = entries[i];
        const float room = entry.m_MaxRange - outNewRanges[i];
        if (!(room >= kNearlyZero))
            continue;
        const float take = std::min(remaining, UnitsOf(entry, room));
        AddBoughtRange(entry, take, outNewRanges[i]);
        remaining -= take;
    }
    return std::max(remaining, 0.0f);
}
