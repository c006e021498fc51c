#pragma once
// The fleet popup menu that the fleet info panel and the fleet manager open
// over their fleet lists: its two items, the checks that enable them and what
// choosing one orders. Ships are named by network id and resolved through
// the client; an id that resolves to no ship counts as no ship.
#include <cstdint>
#include <vector>

class StrategyClient;

enum FleetMenuItem : int32_t {
    FLEETMENUITEM_CREATE_FLEET = 0, // one new fleet of all the selected ships
    FLEETMENUITEM_SPLIT_FLEET = 1,  // each selected ship that has company leaves alone
};

// The list is not empty, its first ship resolves, and the ships are exactly
// all the ships of that ship's fleet.
bool IsWholeFleet(const StrategyClient& client, const std::vector<uint32_t>& shipIds);
// No listed ship shares its fleet with another ship.
bool AllShipsAlone(const StrategyClient& client, const std::vector<uint32_t>& shipIds);

// Runs the chosen item for the selected ships (each transfer is an order;
// the client refuses them while it takes none): true when a fleet was made.
bool OnFleetMenu(StrategyClient& client, int32_t item, const std::vector<uint32_t>& shipIds);
