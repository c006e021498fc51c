#pragma once
// The repair of a fleet's combat layout, and the small layout checks the
// fleet manager's editor shares with it. A layout is the fleet's own record
// (FleetLayout: formation points by ship id, then the reserves' ids); ships
// resolve through the fleet's game, so a ship that left the game is a dead
// entry. FixLayout brings any layout back to one the fleet can field: one
// command ship placed, nothing overlapping, no more than its quota in the
// first wave, every other ship of the fleet in reserve. It runs on every
// layout read from a fleet and on every edited one before it is ordered; it
// changes nothing in the game and keeps no state.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class FleetLayout;
class ShipDesign;
class StarFleet;
class StarShip;
struct FleetTemplatePosition;

// An entry of the first wave.
using FleetLayoutEntry = FleetTemplatePosition;

// The cells a layout entry's ship covers on the grid: its size class's
// FLEETMAN_*_GRIDX by FLEETMAN_*_GRIDY, a side below 2 being 1; 1 x 1 for
// any other class, without a fleet and for a ship that is gone.
struct FormationGrid {
    int32_t m_Width = 1;
    int32_t m_Height = 1;

    // The entry's ship resolves through the fleet's game.
    void Init(const FleetLayoutEntry& entry, const StarFleet* fleet);
    void Init(const ShipDesign* design);
};

// A new entry for the ship at (0, 0), squad 0.
FleetLayoutEntry MakeLayoutEntry(const StarShip& ship);

// The cells a footprint centred on (x, y) covers: in each axis the half-open
// range from centre - size / 2 for size cells.
Rect LayoutCellRect(int32_t x, int32_t y, const FormationGrid& footprint);
// The entry's cells by its ship's design (1 x 1 when the ship is gone).
Rect LayoutEntryCells(const FleetLayoutEntry& entry, const StarFleet& fleet);
// The entry's cells share an area with those of an entry of the list
// (touching edges do not); with skipSameShip, entries of the same ship are
// not compared.
bool LayoutOverlapsAny(const FleetLayoutEntry& entry, const std::vector<FleetLayoutEntry>& list,
                       bool skipSameShip, const StarFleet& fleet);

// Repairs in into a copy; true when a step changed something. The copy goes
// to out when given (out may be in).
bool FixLayout(FleetLayout* out, const FleetLayout& in, const StarFleet* fleet);

// The fleets of the list with a ship rated above 12, in list order.
void FindFleetsWithCommandShips(const std::vector<StarFleet*>* fleets, std::vector<StarFleet*>& out);
