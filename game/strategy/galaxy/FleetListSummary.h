#pragma once
// The fleet summary of one player over a list of fleets (the fleets at a
// system, say), as the star map's location lists show it.
#include <cstdint>

class StarFleet;
class StrategyPlayer;

// Clears the nine counts, then adds up the player's fleets of the list that are
// not in reserve: [0] their ships, [1..4] their ships of classes 0 to 3.
void FleetListSummary(StarFleet* const* fleets, int32_t count, const StrategyPlayer* player, int32_t out[9]);
