// The fleet ship list's selection: the mouse rules, the selection operations
// the owners call, the drag of the selected ships, the saved view state and
// the removal of ships and fleets.
#include "engine/core/Log.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/List.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/FleetDetailBlock.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ShipDetailsPopup.h"
#include "game/ui/controls/ShipDragPayload.h"

#include <algorithm>

namespace {

bool InRect(const Rect& rect, int32_t x, int32_t y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// Removes one occurrence and keeps the order of the rest; an id that is not in the vector changes
// nothing. The order matters to OnRowClick, which takes the front of m_SelectedFleets as the fleet
// that Ctrl and Shift must stay in.
void EraseFirst(std::vector<uint32_t>& ids, uint32_t id)
{
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end())
        ids.erase(it);
}

} // namespace

void FleetShipList::RefreshColours()
{
    // An entry's colours are stored in it rather than worked out while drawing, so code that
    // changes m_bSelected or m_bActive has to come through here before the change shows.
    for (auto& entry : m_Entries) {
        FleetRowColours(entry.get(), entry->m_Background, entry->m_TextColour);
        if (entry->m_pDetail)
            entry->m_pDetail->SetColours(entry->m_TextColour, entry->m_bSelected);
    }
}

// Keeps the row flags, the entry flags and the two id lists in step. Selecting ships 11 and 12 of
// fleet 7 gives ships {11, 12} and fleets {7}; deselecting 11 leaves {12} and {7}, and deselecting
// 12 empties both. A row already in the wanted state leaves the lists alone, so no id enters
// twice.
void FleetShipList::SetRowSelected(FleetShipRow* row, bool selected)
{
    if (!row)
        return;
    FleetShipEntry& entry = *row->m_pEntry;
    if (selected && !row->m_bSelected) {
        row->m_bSelected = true;
        m_SelectedShips.push_back(row->m_ShipId);
        if (!entry.m_bSelected) {
            entry.m_bSelected = true;
            m_SelectedFleets.push_back(entry.m_FleetId);
        }
    } else if (!selected && row->m_bSelected) {
        // The flag must drop before the search below, or the row would count itself and its fleet
        // would never leave the selection.
        row->m_bSelected = false;
        EraseFirst(m_SelectedShips, row->m_ShipId);
        const bool others = std::any_of(entry.m_Rows.begin(), entry.m_Rows.end(),
                                        [](const auto& other) { return other->m_bSelected; });
        if (!others && entry.m_bSelected) {
            entry.m_bSelected = false;
            EraseFirst(m_SelectedFleets, entry.m_FleetId);
        }
    }
    RefreshColours();
}

// Rebuilds both id lists from scratch in entry order instead of going row by row through
// SetRowSelected. m_CurrentShip is left alone, so a click that clears the selection first still
// has its anchor for a Shift range.
void FleetShipList::SelectAll(bool selected)
{
    m_SelectedShips.clear();
    m_SelectedFleets.clear();
    for (auto& entry : m_Entries) {
        entry->m_bSelected = selected;
        if (selected)
            m_SelectedFleets.push_back(entry->m_FleetId);
        for (auto& row : entry->m_Rows) {
            row->m_bSelected = selected;
            if (selected)
                m_SelectedShips.push_back(row->m_ShipId);
        }
    }
    RefreshColours();
}

// Replaces the whole selection. Ids without a row are skipped, and a repeated id has no further
// effect.
void FleetShipList::SelectShips(const std::vector<uint32_t>& shipIds)
{
    SelectAll(false);
    const bool several = (m_Flags & (FLEETLIST_MULTISELECT | FLEETLIST_TOGGLE)) != 0;
    for (uint32_t id : shipIds) {
        FleetShipRow* row = RowOfShip(id);
        if (!row)
            continue;
        SetRowSelected(row, true);
        // The stop comes after the first ship that has a row, not after the first id: in a
        // single-select list, {5, 9} with only 9 listed selects 9.
        if (!several)
            break;
    }
    RefreshColours();
}

void FleetShipList::SetFleetRowsSelected(uint32_t fleetId, bool selected)
{
    if (FleetShipEntry* entry = EntryOfFleet(fleetId))
        for (auto& row : entry->m_Rows)
            SetRowSelected(row.get(), selected);
}

// Other entries keep their flags, so a caller that wants a single active fleet has to switch the
// former one off itself.
void FleetShipList::SetEntryActive(uint32_t fleetId, bool active)
{
    if (FleetShipEntry* entry = EntryOfFleet(fleetId)) {
        entry->m_bActive = active;
        RefreshColours();
    }
}

void FleetShipList::SetLayoutButtonChecked(uint32_t fleetId, bool checked)
{
    FleetShipEntry* entry = EntryOfFleet(fleetId);
    if (!entry || !entry->m_pLayoutButton)
        return;
    entry->m_pLayoutButton->SetChecked(checked);
}

void FleetShipList::SetEntryExpanded(uint32_t fleetId, bool expanded)
{
    FleetShipEntry* entry = EntryOfFleet(fleetId);
    if (!entry)
        return;
    entry->m_bExpanded = expanded;
    // The height jumps straight to its end value, which leaves the animation no distance to slide.
    entry->m_VisibleHeight = expanded ? entry->m_FullHeight : 0;
    SetExpandLook(*entry);
    RecomputeSize();
    Layout();
}

// Returns true on every path, also over empty space. The header is tried before the row, and
// OnHeaderClick returning false passes the same event on to OnRowClick.
bool FleetShipList::OnMouseButton(const MouseButtonEventData& data)
{
    // 1. The release that ended a drop over the list is no click.
    if (m_bIgnoreNextClick) {
        // Cleared before returning, so one request swallows one event.
        m_bIgnoreNextClick = false;
        return true;
    }
    const Point point{data.x, data.y};
    // 2. The context menu is the owner's.
    if (data.button == KEY_MOUSE_RIGHT && data.up == 1) {
        Notify(FleetShipListNotification::KIND_CONTEXT_MENU);
        return true;
    }
    // 3. A double click on a row opens the ship's description; the click
    // rules below still run, so the owner hears of the double click too.
    if (data.button == KEY_MOUSE_LEFT && data.isDouble)
        if (const FleetShipRow* row = RowAt(point); row && GetShipDescriptionHandler())
            GetShipDescriptionHandler()(row->m_ShipId, data.x, data.y);
    // A left press on a ship shows its details in a popup.
    if (data.button == KEY_MOUSE_LEFT && data.up == 0 && m_pClient)
        if (const FleetShipRow* row = RowAt(point))
            ShowShipStatusPopup(m_pClient->LookupObject<StarShip>(row->m_ShipId), point);
    // 4. A header or detail block.
    if (FleetShipEntry* entry = EntryAt(point, 1); entry && OnHeaderClick(data, entry))
        return true;
    // 5. A row, or no row at all.
    OnRowClick(data);
    return true;
}

// Treats the fleet as one item: its state is m_bSelected, which is true as soon as one of its rows
// is selected, and the resulting state is given to all of its rows.
bool FleetShipList::OnHeaderClick(const MouseButtonEventData& data, FleetShipEntry* entry)
{
    const bool toggle = IsToggleSelect(HasListFlags(FLEETLIST_TOGGLE), HasListFlags(FLEETLIST_MULTISELECT));
    if (HasListFlags(FLEETLIST_ONE_FLEET_RANGE) && toggle && !m_SelectedFleets.empty())
        return false;
    bool newSelected = false, clear = false, notify = false, range = false;
    if (!ComputeClickSelection(data, true, entry->m_bSelected, static_cast<int32_t>(m_SelectedFleets.size()),
                               toggle, false, false, &newSelected, &clear, &notify, &range))
        return false;
    if (clear)
        SelectAll(false);
    bool differed = false;
    // When clicks toggle, the rows change on the release only; otherwise the press would flip them
    // and the release would flip them back.
    if (!toggle || data.up == 1)
        for (auto& row : entry->m_Rows) {
            // Compared before the row is set. This catches a partly selected fleet: with 2 of 3
            // rows selected and a new state of selected, the third row differs and the owner is
            // told even when notify is false.
            differed = differed || row->m_bSelected != newSelected;
            SetRowSelected(row.get(), newSelected);
        }
    if (notify || differed)
        Notify(FleetShipListNotification::KIND_SELECTION);
    // Counts fleets, where OnRowClick counts ships, so a double click on the header of a five-ship
    // fleet is still reported.
    if (data.isDouble && m_SelectedFleets.size() == 1)
        Notify(FleetShipListNotification::KIND_DOUBLE_CLICK);
    return true;
}

void FleetShipList::OnRowClick(const MouseButtonEventData& data)
{
    FleetShipRow* row = RowAt(Point{data.x, data.y});
    const bool shift = IsShiftDown((m_Flags & (FLEETLIST_MULTISELECT | FLEETLIST_TOGGLE)) != 0);
    const bool toggle = IsToggleSelect(HasListFlags(FLEETLIST_TOGGLE), HasListFlags(FLEETLIST_MULTISELECT));
    // Ctrl and Shift stay within the first selected fleet.
    if (HasListFlags(FLEETLIST_ONE_FLEET_RANGE) && row && (toggle || shift) && !m_SelectedFleets.empty() &&
        row->m_pEntry->m_FleetId != m_SelectedFleets.front())
        return;
    bool newSelected = false, clear = false, notify = false, range = false;
    if (!ComputeClickSelection(data, row != nullptr, row && row->m_bSelected,
                               static_cast<int32_t>(m_SelectedShips.size()), toggle, false, shift,
                               &newSelected, &clear, &notify, &range))
        return;
    if (clear)
        SelectAll(false);
    if (shift) {
        if (range && row) {
            // Every row of every entry, top to bottom on screen.
            std::vector<FleetShipRow*> rows;
            for (auto& entry : m_Entries)
                for (auto& each : entry->m_Rows)
                    rows.push_back(each.get());
            std::stable_sort(rows.begin(), rows.end(), [](const FleetShipRow* a, const FleetShipRow* b) {
                return a->m_Rect.y < b->m_Rect.y;
            });
            const auto at = [&rows](const FleetShipRow* wanted) {
                return static_cast<size_t>(std::find(rows.begin(), rows.end(), wanted) - rows.begin());
            };
            // The anchor is the last row clicked without Shift. If there is none, or its row is
            // gone, the range starts at the top row.
            const FleetShipRow* anchor = m_CurrentShip ? RowOfShip(m_CurrentShip) : nullptr;
            const size_t from = anchor ? at(anchor) : 0;
            const size_t to = at(row);
            // The range runs in either direction and includes both ends: anchor at index 4 and a
            // click at index 1 select rows 1 to 4. Rows outside it are not deselected here.
            for (size_t i = std::min(from, to); i <= std::max(from, to) && i < rows.size(); ++i)
                SetRowSelected(rows[i], true);
        }
    } else if (row) {
        SetRowSelected(row, newSelected);
        // Set only by clicks without Shift, so successive Shift clicks all measure from the same
        // anchor.
        m_CurrentShip = row->m_ShipId;
    }
    if (notify)
        Notify(FleetShipListNotification::KIND_SELECTION);
    if (data.isDouble && m_SelectedShips.size() == 1)
        Notify(FleetShipListNotification::KIND_DOUBLE_CLICK);
}

// A drag starts only from a selected row or from the header or detail block of a selected fleet,
// but it carries the whole selection, not just what lies under the press. On false the two out
// pointers are not written.
bool FleetShipList::BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload)
{
    if (!HasListFlags(FLEETLIST_DRAG) || m_SelectedShips.empty())
        return false;
    const Point point{pressX, pressY};
    const FleetShipEntry* entry = EntryAt(point, 1);
    const FleetShipRow* row = entry ? nullptr : RowAt(point);
    if (!(entry && entry->m_bSelected) && !(row && row->m_bSelected))
        return false;
    *payload = new ShipDragPayload(m_SelectedShips);
    *visual = new ShipDragSource(this);
    return true;
}

void FleetShipList::SaveState(FleetShipListState& out) const
{
    out = FleetShipListState();
    for (const auto& entry : m_Entries)
        out.m_Entries.push_back(
            {entry->m_FleetId, entry->m_bExpanded, entry->m_bActive, entry->m_VisibleHeight});
    out.m_SelectedShips = m_SelectedShips;
    out.m_ScrollPosition = m_ScrollBar.GetPosition();
    out.m_CurrentShip = m_CurrentShip;
}

// Fleets that are no longer listed are skipped, and entries that the state does not mention stay
// as they are.
void FleetShipList::RestoreState(const FleetShipListState& state)
{
    for (const FleetShipListState::Entry& saved : state.m_Entries) {
        FleetShipEntry* entry = EntryOfFleet(saved.m_FleetId);
        if (!entry)
            continue;
        entry->m_bExpanded = saved.m_bExpanded;
        entry->m_bActive = saved.m_bActive;
        // The entry may have lost ships since the save: a saved height of 120 becomes 80 if the
        // full height is now 80. A height saved in mid-slide is kept as it was.
        entry->m_VisibleHeight = std::clamp(saved.m_VisibleHeight, 0, entry->m_FullHeight);
        SetExpandLook(*entry);
    }
    SelectShips(state.m_SelectedShips);
    m_CurrentShip = RowOfShip(state.m_CurrentShip) ? state.m_CurrentShip : 0;
    // The content height has to be current before the scroll position is set, since it depends on
    // the entry heights restored above.
    RecomputeSize();
    m_ScrollBar.SetPosition(state.m_ScrollPosition);
    // Reads the position back from the scroll bar instead of using the saved number, so the layout
    // agrees with what the bar holds. With the inner panel's top at 100 and a position of 30, the
    // content starts at 70.
    m_Origin.y = m_pInner->GetRect().y - m_ScrollBar.GetPosition();
    Layout();
}

void FleetShipList::RemoveShip(uint32_t shipId)
{
    FleetShipRow* row = RowOfShip(shipId);
    if (!row)
        return;
    // Must come before the erase: it needs the live row and its entry to take the ship, and
    // perhaps the fleet, out of the selection.
    SetRowSelected(row, false);
    if (m_CurrentShip == shipId)
        m_CurrentShip = 0;
    FleetShipEntry& entry = *row->m_pEntry;
    if (row->m_pWidget)
        row->m_pWidget->SetParent(nullptr);
    // Destroys the row, so the row pointer must not be used afterwards. The entry itself stays,
    // even when this was its last ship.
    entry.m_Rows.erase(std::find_if(entry.m_Rows.begin(), entry.m_Rows.end(),
                                    [row](const auto& each) { return each.get() == row; }));
    entry.m_FullHeight = std::max(0, entry.m_FullHeight - m_RowHeight);
    // With rows 20 high, a fully open entry of 100 shrinks to 80, while one that had slid open to
    // 50 stays at 50.
    entry.m_VisibleHeight = std::min(entry.m_VisibleHeight, entry.m_FullHeight);
    RecomputeSize();
    Layout();
}

void FleetShipList::RemoveFleet(uint32_t fleetId)
{
    auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                           [fleetId](const auto& entry) { return entry->m_FleetId == fleetId; });
    if (it == m_Entries.end())
        return;
    // The fleet's ships leave the selection with it: no id of a row that is
    // gone stays selected.
    for (const auto& row : (*it)->m_Rows) {
        if (row->m_bSelected)
            EraseFirst(m_SelectedShips, row->m_ShipId);
        if (m_CurrentShip == row->m_ShipId)
            m_CurrentShip = 0;
    }
    if ((*it)->m_bSelected)
        EraseFirst(m_SelectedFleets, fleetId);
    m_Entries.erase(it);
    RecomputeSize();
    Layout();
}

void FleetShipList::Clear()
{
    m_Entries.clear();
    m_SelectedShips.clear();
    m_SelectedFleets.clear();
    m_CurrentShip = 0;
    m_pLocation = nullptr;
    RecomputeSize();
    Layout();
}

void FleetShipList::SetRowRangeOverride(uint32_t shipId, float range)
{
    if (FleetShipRow* row = RowOfShip(shipId))
        row->m_Painter.m_RangeOverride = range;
}

// Reads exactly four floats from health, and only when the ship has a row. The values live in that
// row and are not part of the saved view state, so they have to be set again after the list is
// rebuilt.
void FleetShipList::SetRowHealthOverride(uint32_t shipId, const float health[4])
{
    if (FleetShipRow* row = RowOfShip(shipId))
        std::copy(health, health + 4, row->m_Painter.m_HealthOverride);
}
