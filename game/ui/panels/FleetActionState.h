#pragma once
// How much a player knows of a group of fleets, as the combat setup card's
// sides show it: 0 nothing seen, 1 sensors jammed, 2 partly seen, 3 fully
// seen. A viewer that sees everything there (its encounter entry says so) is
// blinded only by a jammer of a stranger; otherwise the fleets' own sensor
// levels for the viewer tell, and without any a viewer whose ships see
// everything still sees all.
#include <cstdint>
#include <vector>

class StarFleet;
class StrategyPlayer;

// Ship ability bits the state reads.
constexpr uint32_t kFleetSeesAllAbility = 32;
constexpr uint32_t kFleetJammerAbility = 256;

// viewer: whose sensor levels are read; viewed: the player the fleets stand
// for; seesAllByEntry: the viewer's encounter entry sees everything;
// seesAllByShips: a ship of the viewer there sees everything.
int32_t FleetActionState(const std::vector<StarFleet*>& fleets, const StrategyPlayer* viewer,
                         const StrategyPlayer* viewed, bool seesAllByEntry, bool seesAllByShips);
