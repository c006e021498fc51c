/*
 * Repairs a copy of a fleet's layout in six steps, each of which reports whether it changed the
 * copy, and works out the grid cells a ship covers for the overlap test. Entries and reserves hold
 * ship ids, so the steps look the ships up again through the fleet. The order matters: dead
 * entries go first, a command ship is placed before overlaps and costs are judged, and the
 * reserves come last because they depend on who stayed in the first wave.
 */
#include "game/ui/panels/FixLayout.h"

#include "engine/core/Log.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/FleetBattleLayout.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

// Null gives false, so a failed lookup can be passed straight in. A rating equal to
// kDefaultCommandQuota does not make a command ship; it has to be higher.
bool IsCommandShip(const StarShip* ship)
{
    return ship && ShipCommandRating(ship) > kDefaultCommandQuota;
}

// A ship that is found may still belong to another fleet of the game, so finding it does not prove
// membership; InFleet tests that.
StarShip* EntryShip(const FleetLayoutEntry& entry, const StarFleet& fleet)
{
    return fleet.FindGameShip(static_cast<uint32_t>(entry.m_ShipId));
}

bool InFleet(const StarShip* ship, const StarFleet& fleet)
{
    return ship && ship->m_pFleet == static_cast<const IStarFleet*>(&fleet);
}

// Step 1: entries of ships that are gone or in another fleet go.
bool DropDeadAndForeign(std::vector<FleetLayoutEntry>& entries, const StarFleet& fleet)
{
    bool changed = false;
    // Walks from the back so that an erase moves only entries already checked. With five entries,
    // erasing index 2 shifts the old 3 and 4 down, and the walk goes on at 1.
    for (size_t i = entries.size(); i-- > 0;) {
        const StarShip* ship = EntryShip(entries[i], fleet);
        if (!ship)
            LogDebug("FixLayout: Filtering out dead ship.\n");
        else if (!InFleet(ship, fleet))
            LogDebug("FixLayout: Ships in layout must be from the same fleet.\n");
        else
            continue;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    return changed;
}

// Step 2: a layout always fields a command ship, from the reserves first.
bool FieldCommandShip(FleetLayout& layout, const StarFleet& fleet)
{
    std::vector<FleetLayoutEntry>& entries = layout.m_FormationPoints.m_Positions;
    // One command ship that is already placed is enough, and the layout is then left as it is.
    for (const FleetLayoutEntry& entry : entries)
        if (IsCommandShip(EntryShip(entry, fleet)))
            return false;
    const StarShip* found = nullptr;
    for (int32_t id : layout.m_ExtraShipIds) {
        const StarShip* ship = fleet.FindGameShip(static_cast<uint32_t>(id));
        if (IsCommandShip(ship)) {
            found = ship;
            break;
        }
    }
    // Falls back to the fleet's own ship order, and is reached with found still null only when no
    // reserve qualified.
    for (int32_t i = 0; !found && i < fleet.GetShipCount(); ++i)
        if (IsCommandShip(fleet.GetShip(i)))
            found = fleet.GetShip(i);
    if (!found)
        return false;
    LogDebug("FixLayout: Must field a command ship.\n");
    // The new entry may land on cells that are already taken. DropOverlaps runs next and settles
    // that in its favour, since it is then the only command ship placed. If it came from the
    // reserves, its id stands in both lists until DropInvalidReserves removes the reserve.
    entries.push_back(MakeLayoutEntry(*found));
    return true;
}

// Step 3: the first command ship's entry wins every overlap; the others keep
// their order and go when they overlap one already kept.
bool DropOverlaps(std::vector<FleetLayoutEntry>& entries, const StarFleet& fleet)
{
    std::vector<FleetLayoutEntry> kept;
    // An index equal to the size means that no command ship was found; the second loop then skips
    // no entry and plain list order decides.
    size_t command = entries.size();
    for (size_t i = 0; i < entries.size() && command == entries.size(); ++i)
        if (IsCommandShip(EntryShip(entries[i], fleet))) {
            command = i;
            kept.push_back(entries[i]);
        }
    // Entries are tested against the kept ones only, so a dropped entry blocks nobody. If B
    // overlaps the command ship A, and C overlaps only B, then B goes and C stays. Entries of the
    // same ship are compared too, so a second one on the same cells goes.
    for (size_t i = 0; i < entries.size(); ++i)
        if (i != command && !LayoutOverlapsAny(entries[i], kept, false, fleet))
            kept.push_back(entries[i]);
    // With nothing dropped, the entries keep their old order; kept would have moved the command
    // ship to the front, which is not a repair worth reporting.
    if (kept.size() >= entries.size())
        return false;
    LogDebug("FixLayout: Removing overlaping ships.\n");
    entries = std::move(kept);
    return true;
}

// Step 4: the first wave costs no more than the best command ship's rating.
bool KeepWithinQuota(FleetLayout& layout, const StarFleet& fleet)
{
    StarShip* best = layout.GetBestCommandShip(fleet);
    if (!best)
        return false;
    const int32_t quota = ShipCommandRating(best);
    if (quota >= layout.GetTotalCommandCost(fleet))
        return false;
    std::vector<FleetLayoutEntry>& entries = layout.m_FormationPoints.m_Positions;
    std::vector<FleetLayoutEntry> kept;
    const int32_t bestIndex = layout.IndexOfShip(static_cast<int32_t>(best->GetID()));
    // The ship that sets the quota is kept before the others are weighed, so its own cost counts
    // first.
    kept.push_back(entries[static_cast<size_t>(bestIndex)]);
    int32_t cost = ShipCommandCost(best);
    for (const FleetLayoutEntry& entry : entries) {
        // Once the quota is used up exactly, the remaining entries are dropped unweighed.
        if (cost == quota)
            break;
        const StarShip* ship = EntryShip(entry, fleet);
        if (ship == best)
            continue;
        const int32_t shipCost = ShipCommandCost(ship);
        // A ship that does not fit is passed over, and cheaper ones after it may still get in.
        // With quota 20, a best ship costing 6 and others costing 8, 9 and 5, the cost goes to 14,
        // the 9 would make 23 and is left out, and the 5 brings it to 19.
        if (cost + shipCost <= quota) {
            kept.push_back(entry);
            cost += shipCost;
        }
    }
    LogDebug("FixLayout: Cannot field more ships than command quota will allow.\n");
    entries = std::move(kept);
    return true;
}

// Step 5: reserves that are gone, foreign or fielded go; duplicates stay.
bool DropInvalidReserves(FleetLayout& layout, const StarFleet& fleet)
{
    bool changed = false;
    std::vector<int32_t>& reserves = layout.m_ExtraShipIds;
    for (size_t i = reserves.size(); i-- > 0;) {
        const StarShip* ship = fleet.FindGameShip(static_cast<uint32_t>(reserves[i]));
        // The last test also catches a reserve that FieldCommandShip has just placed, so no id
        // stays both fielded and in reserve.
        if (ship && InFleet(ship, fleet) && layout.IndexOfShip(reserves[i]) == -1)
            continue;
        LogDebug("FixLayout: Removing invalid ship from reserves.\n");
        reserves.erase(reserves.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    return changed;
}

// Step 6: every ship of the fleet the layout does not name joins the reserves.
bool ReserveUnassigned(FleetLayout& layout, const StarFleet& fleet)
{
    const size_t named = layout.m_FormationPoints.m_Positions.size() + layout.m_ExtraShipIds.size();
    if (static_cast<int32_t>(named) == fleet.GetShipCount())
        return false;
    FleetBattleLayout groups;
    groups.Split(&fleet, layout);
    // This is also where ships of the fleet that earlier steps took out of the first wave come
    // back, as reserves.
    for (const StarShip* ship : groups.m_Third)
        layout.m_ExtraShipIds.push_back(static_cast<int32_t>(ship->GetID()));
    // Differing counts alone are no change. If a fleet of three has all its ships named and one
    // reserve listed twice, four names are counted but there is nothing to add.
    if (groups.m_Third.empty())
        return false;
    LogDebug("FixLayout: Adding unassigned ships to reserves.\n");
    return true;
}

} // namespace

void FormationGrid::Init(const FleetLayoutEntry& entry, const StarFleet* fleet)
{
    const StarShip* ship = fleet ? EntryShip(entry, *fleet) : nullptr;
    Init(ship ? ship->m_pDesign : nullptr);
}

void FormationGrid::Init(const ShipDesign* design)
{
    // Set before the early returns, so a grid that is initialised again does not keep the size of
    // its former design.
    m_Width = 1;
    m_Height = 1;
    if (!design)
        return;
    switch (design->GetShipClass()) {
    case SHIPCLASS_DESTROYER:
        m_Width = g_FleetmanDeGridx;
        m_Height = g_FleetmanDeGridy;
        break;
    case SHIPCLASS_CRUISER:
        m_Width = g_FleetmanCrGridx;
        m_Height = g_FleetmanCrGridy;
        break;
    case SHIPCLASS_DREADNOUGHT:
        m_Width = g_FleetmanDnGridx;
        m_Height = g_FleetmanDnGridy;
        break;
    default:
        return;
    }
    // The sizes come from globals, and a zero or negative one would give a footprint without area
    // that could not overlap anything.
    if (m_Width < 2)
        m_Width = 1;
    if (m_Height < 2)
        m_Height = 1;
}

// Only the ids are filled in, with design id 0 for a ship without a design; the rest keeps the
// entry's defaults.
FleetLayoutEntry MakeLayoutEntry(const StarShip& ship)
{
    FleetLayoutEntry entry;
    entry.m_ShipId = static_cast<int32_t>(ship.GetID());
    entry.m_DesignId = ship.m_pDesign ? static_cast<int32_t>(ship.m_pDesign->GetID()) : 0;
    return entry;
}

// An even size reaches one cell further to the low side. At x = 5, width 3 covers 4 to 6 and width
// 4 covers 3 to 6.
Rect LayoutCellRect(int32_t x, int32_t y, const FormationGrid& footprint)
{
    return Rect{x - footprint.m_Width / 2, y - footprint.m_Height / 2, footprint.m_Width, footprint.m_Height};
}

Rect LayoutEntryCells(const FleetLayoutEntry& entry, const StarFleet& fleet)
{
    FormationGrid footprint;
    footprint.Init(entry, &fleet);
    return LayoutCellRect(entry.m_X, entry.m_Y, footprint);
}

bool LayoutOverlapsAny(const FleetLayoutEntry& entry, const std::vector<FleetLayoutEntry>& list,
                       bool skipSameShip, const StarFleet& fleet)
{
    const Rect cells = LayoutEntryCells(entry, fleet);
    for (const FleetLayoutEntry& other : list) {
        if (skipSameShip && other.m_ShipId == entry.m_ShipId)
            continue;
        // A fresh copy for each comparison, so that a result written into it cannot narrow the
        // next test.
        Rect shared = cells;
        if (IntersectRect(shared, LayoutEntryCells(other, fleet)))
            return true;
    }
    return false;
}

bool FixLayout(FleetLayout* out, const FleetLayout& in, const StarFleet* fleet)
{
    // The input is read only here, before out is written, which is why both may be the same
    // layout.
    FleetLayout work = in;
    bool changed = false;
    if (!fleet) {
        if (out)
            *out = work;
        return false;
    }
    // A fleet without a best ship cannot have a layout, so the whole record is cleared; one that
    // is already empty counts as unchanged.
    if (!fleet->GetBestShip()) {
        if (work.IsPresent()) {
            LogDebug("FixLayout: Fleets with no command ships can't have a layout.\n");
            work.Clear();
            changed = true;
        }
    } else {
        std::vector<FleetLayoutEntry>& entries = work.m_FormationPoints.m_Positions;
        // The |= form runs every step whatever the earlier ones returned; joining the calls with
        // || would stop at the first change.
        changed |= DropDeadAndForeign(entries, *fleet);
        changed |= FieldCommandShip(work, *fleet);
        changed |= DropOverlaps(entries, *fleet);
        changed |= KeepWithinQuota(work, *fleet);
        changed |= DropInvalidReserves(work, *fleet);
        changed |= ReserveUnassigned(work, *fleet);
    }
    // A null out still gets the answer whether the layout needs repair.
    if (out)
        *out = work;
    return changed;
}

void FindFleetsWithCommandShips(const std::vector<StarFleet*>* fleets, std::vector<StarFleet*>& out)
{
    // Emptied before the list is read, so out must not be the list itself.
    out.clear();
    if (!fleets)
        return;
    for (StarFleet* fleet : *fleets) {
        if (!fleet)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (IsCommandShip(fleet->GetShip(i))) {
                out.push_back(fleet);
                // Leaves the ship loop at the first match, so several command ships do not add
                // their fleet more than once.
                break;
            }
    }
}
