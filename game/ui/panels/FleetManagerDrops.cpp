/*
 * Turns ship drags over the fleet manager's panels into transfer orders and layout edits. The
 * enter and over calls only answer whether the drag is welcome and keep the previews current; the
 * changes are made in the OnDrop methods. Those narrow the payload to ships that still belong to a
 * fleet, submit the transfer, then place or reorder the ships in the layout store where the target
 * needs it, and refresh the screen without a reset. The shown layout is copied into the store
 * before the store is edited, so squad changes made in the editor survive the refresh.
 */
#include "game/ui/panels/FleetManagerDrops.h"

#include "engine/net/NetworkIDMap.h"
#include "engine/ui/UIEventSounds.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ShipDragPayload.h"
#include "game/ui/panels/FleetLayoutPanel.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/panels/FleetMenu.h"
#include "game/ui/screens/StarMapScreen.h"

#include <algorithm>
#include <map>

namespace {

const ShipDragPayload* ShipsOf(DragObject* payload)
{
    // The kind is compared before the cast, so a payload of another kind ends here as null, which
    // the targets take as a refusal.
    if (!payload || payload->GetKind() != ShipDragPayload::kKind)
        return nullptr;
    return dynamic_cast<const ShipDragPayload*>(payload);
}

StarFleet* FleetOfShip(const StrategyClient* client, uint32_t shipId)
{
    const NetworkIDMap* ids = client ? client->GetNetworkIDMap() : nullptr;
    // Id 0 is never looked up. An unknown id, an object that is not a ship and a ship without a
    // fleet give null as well.
    const auto* ship = ids && shipId != 0 ? dynamic_cast<StarShip*>(ids->Find(shipId)) : nullptr;
    return ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
}

// The ship ids of the payload that still resolve, each once.
std::vector<uint32_t> LiveShips(const StrategyClient* client, const ShipDragPayload& ships)
{
    // An id is kept only while its ship is in a fleet, which lets callers use FleetOfShip on the
    // first entry without a null check. Ids 7, 9, 7 with ship 9 gone give just 7.
    std::vector<uint32_t> out;
    for (uint32_t id : ships.GetShipIds())
        if (FleetOfShip(client, id) && std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    return out;
}

} // namespace

FleetManager* GetActiveFleetManager()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    // The screen's mode and the manager's own active flag must both agree before a drag is taken.
    if (!screen || screen->GetMode() != StarMapScreen::MODE_FLEET_MANAGER)
        return nullptr;
    FleetManager* manager = FleetManager::GetCurrent();
    return manager && manager->IsActive() ? manager : nullptr;
}

bool FleetManagerDropTarget::DragEnter(DragObject* payload, int32_t /*x*/, int32_t /*y*/)
{
    return ShipsOf(payload) && GetActiveFleetManager();
}

bool FleetManagerDropTarget::DragOver(int32_t /*x*/, int32_t /*y*/)
{
    return GetActiveFleetManager() != nullptr;
}

// --- The fleet list ---

bool FleetListDropTarget::OnDrop(DragObject* payload, int32_t x, int32_t y)
{
    // 1.
    FleetManager* manager = GetActiveFleetManager();
    if (!manager)
        return false;
    FleetShipList& list = manager->GetFleetList();
    // Set before the payload is checked, so it also holds for a drop that is then refused.
    list.IgnoreNextClick();
    const ShipDragPayload* ships = ShipsOf(payload);
    if (!ships)
        return false;
    // 2.
    if (manager->GetLocation()) {
        StrategyClient* client = manager->GetClient();
        const FleetShipEntry* entry = list.EntryAt(Point{x, y}, 0);
        // Target 0 stands for empty space, and SubmitTransfer makes a new fleet for an id that
        // does not resolve. Two ships of a fleet of three dropped there become a new fleet; all
        // three together pass IsWholeFleet and no order is given.
        const uint32_t target = entry ? entry->m_FleetId : 0;
        const std::vector<uint32_t> moved = LiveShips(client, *ships);
        // A whole fleet dropped on empty space stays as it is.
        if (!moved.empty() && !(target == 0 && client && IsWholeFleet(*client, moved))) {
            const StarFleet* source = FleetOfShip(client, moved.front());
            manager->SubmitTransfer(source->GetID(), target, moved);
        }
        manager->Refresh(false);
    }
    // 3.
    PlayUIEvent("UI_DRAG_STOP");
    return true;
}

// --- The first-wave grid ---

bool FirstWaveDropTarget::DragEnter(DragObject* payload, int32_t x, int32_t y)
{
    const ShipDragPayload* ships = ShipsOf(payload);
    FleetManager* manager = ships ? GetActiveFleetManager() : nullptr;
    if (!manager)
        return false;
    LayoutGrid& grid = manager->GetLayoutPanel().GetGrid();
    grid.SetPreview(ships->GetShipIds(), grid.CellAt(Point{x, y}));
    return true;
}

void FirstWaveDropTarget::DragLeave()
{
    // Asks GetCurrent instead of the active check, so the preview is cleared even when the mode
    // changed during the drag.
    if (FleetManager* manager = FleetManager::GetCurrent())
        manager->GetLayoutPanel().GetGrid().ClearPreview();
}

bool FirstWaveDropTarget::DragOver(int32_t x, int32_t y)
{
    FleetManager* manager = GetActiveFleetManager();
    if (!manager)
        return false;
    LayoutGrid& grid = manager->GetLayoutPanel().GetGrid();
    std::vector<uint32_t> ids;
    // DragOver gets no payload, so the dragged ids are read back from the grid's drag entries and
    // the preview is set again for the cell now under the pointer.
    for (const FleetTemplatePosition& entry : grid.GetDragEntries())
        ids.push_back(static_cast<uint32_t>(entry.m_ShipId));
    grid.SetPreview(ids, grid.CellAt(Point{x, y}));
    return true;
}

bool FirstWaveDropTarget::OnDrop(DragObject* payload, int32_t x, int32_t y)
{
    // 1.
    const ShipDragPayload* ships = ShipsOf(payload);
    FleetManager* manager = ships ? GetActiveFleetManager() : nullptr;
    if (!manager)
        return false;
    FleetLayoutPanel& panel = manager->GetLayoutPanel();
    LayoutGrid& grid = panel.GetGrid();
    // 2.
    if (StarFleet* shown = panel.GetFleet()) {
        const uint32_t fleetId = shown->GetID();
        // a. The squads of ships already placed go with them.
        std::map<uint32_t, int32_t> squads;
        const FleetLayout& edited = panel.GetLayout();
        for (uint32_t id : ships->GetShipIds()) {
            // Looked up in the shown fleet's layout only: a ship coming from another fleet has no
            // entry here and is placed with squad 0 below.
            const int32_t index = edited.IndexOfShip(static_cast<int32_t>(id));
            if (index >= 0)
                squads[id] = edited.m_FormationPoints.m_Positions[static_cast<size_t>(index)].m_Squad;
        }
        // The editor's own changes (squads) are the store's from here.
        manager->LayoutOf(fleetId) = edited;
        // Taken as a copy before the transfer and the refresh, so the shape of the dragged group
        // outlasts changes to the grid.
        const std::vector<FleetTemplatePosition> entries = grid.GetDragEntries();
        // b.
        StrategyClient* client = manager->GetClient();
        const std::vector<uint32_t> moved = LiveShips(client, *ships);
        if (!moved.empty())
            manager->SubmitTransfer(FleetOfShip(client, moved.front())->GetID(), fleetId, moved);
        // c.
        const Point cell = grid.CellAt(Point{x, y});
        for (const FleetTemplatePosition& entry : entries) {
            const uint32_t id = static_cast<uint32_t>(entry.m_ShipId);
            const auto squad = squads.find(id);
            // Drag entries are offsets from the cell under the pointer: an entry at (-1, 2)
            // dropped on cell (5, 3) goes to (4, 5).
            const Point at{entry.m_X + cell.x, entry.m_Y + cell.y};
            manager->PlaceShip(fleetId, id, squad != squads.end() ? squad->second : 0, &at);
        }
        // d.
        manager->Refresh(false);
    }
    // 3.
    manager->GetLayoutPanel().GetGrid().ClearPreview();
    PlayUIEvent("UI_DRAG_STOP");
    return true;
}

// --- The reserves list ---

bool ReservesDropTarget::DragEnter(DragObject* payload, int32_t x, int32_t y)
{
    FleetManager* manager = ShipsOf(payload) ? GetActiveFleetManager() : nullptr;
    if (!manager)
        return false;
    manager->GetLayoutPanel().GetReserves().GetList().ForwardDragOver(x, y);
    return true;
}

void ReservesDropTarget::DragLeave()
{
    if (FleetManager* manager = FleetManager::GetCurrent())
        manager->GetLayoutPanel().GetReserves().GetList().ForwardDragLeave();
}

bool ReservesDropTarget::DragOver(int32_t x, int32_t y)
{
    FleetManager* manager = GetActiveFleetManager();
    if (!manager)
        return false;
    manager->GetLayoutPanel().GetReserves().GetList().ForwardDragOver(x, y);
    return true;
}

bool ReservesDropTarget::OnDrop(DragObject* payload, int32_t x, int32_t y)
{
    // 1.
    FleetManager* manager = GetActiveFleetManager();
    if (!manager)
        return false;
    ShipList& list = manager->GetLayoutPanel().GetReserves().GetList();
    // The list judges the drop first; when it answers 0, neither fleets nor layouts are touched.
    if (list.Drop(payload, x, y) == 0)
        return false;
    const ShipDragPayload* ships = ShipsOf(payload);
    if (!ships)
        return false;
    // 2.
    FleetLayoutPanel& panel = manager->GetLayoutPanel();
    if (StarFleet* shown = panel.GetFleet()) {
        const uint32_t fleetId = shown->GetID();
        // a.
        const uint32_t before = FindInsertBefore(Point{x, y}, ships->GetShipIds());
        // The insert position was read just above, while the rows still match what the player
        // sees. The panel's layout then replaces the stored one, so the removals and the move
        // below work on the latest edits.
        manager->LayoutOf(fleetId) = panel.GetLayout();
        // b.
        StrategyClient* client = manager->GetClient();
        const std::vector<uint32_t> moved = LiveShips(client, *ships);
        if (!moved.empty())
            manager->SubmitTransfer(FleetOfShip(client, moved.front())->GetID(), fleetId, moved);
        // c-d.
        for (uint32_t id : moved)
            manager->RemoveShipFromWave(fleetId, id);
        // Comes after the ships have joined the fleet and left its first wave; the moved ships
        // keep the order of the payload.
        manager->MoveToReserves(fleetId, moved, before);
        // e.
        manager->Refresh(false);
    }
    PlayUIEvent("UI_DRAG_STOP");
    // 3.
    return true;
}

uint32_t ReservesDropTarget::FindInsertBefore(const Point& point, const std::vector<uint32_t>& dragged)
{
    FleetManager* manager = FleetManager::GetCurrent();
    if (!manager || !manager->GetLayoutPanel().GetFleet())
        return 0;
    ShipList& list = manager->GetLayoutPanel().GetReserves().GetList();
    int32_t index = list.ItemIndexAt(point);
    if (index < 0)
        return 0;
    const Rect row = list.GetItemRect(index);
    // For a row at y 100 with height 20 the middle is 110: a point at 110 inserts before this row,
    // one at 111 before the next.
    if (row.y + row.height / 2 < point.y)
        ++index;
    // With rows A, B, C and B dragged onto its own upper half, B is skipped and C is returned, so
    // a ship is never told to go before itself.
    for (; index < list.GetItemCount(); ++index) {
        const StarShip* ship = list.GetShip(index);
        if (ship && std::find(dragged.begin(), dragged.end(), ship->GetID()) == dragged.end())
            return ship->GetID();
    }
    return 0;
}
