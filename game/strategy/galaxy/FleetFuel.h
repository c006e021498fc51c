#pragma once
// Sharing a fuel amount among a group of ships so that the shortest ranges are
// raised first. The ship supply distribution uses it to work out how much fuel
// each ship of a fleet takes, and the fleet's range rule to tell how far the
// fleet gets while its tankers keep refuelling it.
//
// Fuel is counted in supply units: a full tank costs 1 (destroyer), 3
// (cruiser) or 6 (dreadnought) units, whatever the tank's size. Every machine
// runs this in lockstep: plain float arithmetic, ships in the given order.
#include <cstdint>
#include <vector>

// One ship of the group: its class picks the weight of a supply unit.
struct FleetFuelEntry {
    int32_t m_ShipClass = 0;
    float m_MaxRange = 0.0f;
    float m_Range = 0.0f;
};

// Shares amount supply units among the ships; outNewRanges gets one range per
// entry, in order, starting from the current ranges. When the amount cannot
// fill every tank, a common level is found by bisection (to within 0.1) and
// every ship below it is raised to it, the unspent rest going to the ships in
// order. No ship is raised past its maximum range. Returns the amount left
// over (never below 0). outTriedLevels, when given, receives every level the
// bisection tried, in order.
float DistributeFleetFuel(const std::vector<FleetFuelEntry>& entries, float amount,
                          std::vector<float>& outNewRanges, std::vector<float>* outTriedLevels = nullptr);
