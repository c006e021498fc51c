#pragma once
// Sharing a fuel amount among a group of ships so that the shortest ranges are
// raised first. The ship supply distribution uses it to work out how much fuel
// each ship of a fleet takes. StarFleet::ComputeRange, the reach of a whole
// fleet whose tankers keep refuelling it, lives beside it.
#include <cstdint>
#include <vector>

// One ship of the group: its class picks the weight of a supply unit.
struct FleetFuelEntry {
    int32_t m_ShipClass = 0;
    float m_MaxRange = 0.0f;
    float m_Range = 0.0f;
};

// Shares amount supply units among the ships; outNewRanges gets one range per
// entry, in order, starting from the current ranges. Returns the amount left
// over (never below 0).
float DistributeFleetFuel(const std::vector<FleetFuelEntry>& entries, float amount,
                          std::vector<float>& outNewRanges);
