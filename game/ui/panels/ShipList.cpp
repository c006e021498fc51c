/*
 * Keeps one row per ship in a multi-select list and turns menu picks and double clicks into sorts
 * or moves. OnMouseButton opens the menu or asks FieldAt for the clicked column; both ways lead to
 * ChooseSortField, which sets the field and direction that CompareItems reads and then sorts.
 * DetectSortOrder works the other way, deriving that pair from how the rows stand, so a manual
 * move can simply forget it. The drag methods hand out the selected ships and keep the insertion
 * marker that Draw paints, but do not reorder rows.
 */
#include "game/ui/panels/ShipList.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/render/Font.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/ShipDragPayload.h"
#include "game/ui/controls/ShipItem.h"
#include "game/ui/controls/ShipRowItem.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstring>

namespace {

bool s_bWarnedMissingSortText = false;

// A null ship or one without a design gets an empty name, which NameLess puts ahead of the named
// ones.
std::string DesignName(const StarShip* ship)
{
    return ship && ship->m_pDesign ? ship->m_pDesign->m_Blueprint.m_Name : std::string();
}

// An empty name first, otherwise byte by byte as unsigned values.
bool NameLess(const std::string& a, const std::string& b)
{
    // Two empty names answer false in both directions and so count as equal, which the sort needs
    // from its comparison.
    if (a.empty() || b.empty())
        return a.empty() && !b.empty();
    // Where char is signed, a byte such as 0xE9 would be negative without the casts and would sort
    // ahead of the ASCII letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The sort goes by the value alone and ignores the capacity: 40 of 400 ranks above 30 of 30.
float Supply(const StarShip* ship)
{
    float value = 0.0f;
    float capacity = 0.0f;
    ship->GetSupply(0, &value, &capacity);
    return value;
}

// The user data is the list that OpenSortMenu passed as this, so the list has to outlive the menu
// that may still call back.
void OnSortMenuPicked(int32_t id, void* userData)
{
    if (auto* list = static_cast<ShipList*>(userData))
        list->OnSortMenu(id);
}

} // namespace

ShipList::ShipList(const ClientIconSet* icons) : m_pIcons(icons)
{
    SetFlags(LIST_CTRL_MULTISELECT, true);
    const GUIResources* resources = GUIResources::Get();
    // Without a loaded default font the rows keep the height of 20 set in the header.
    if (resources && resources->GetDefaultFont().IsLoaded())
        m_RowHeight = resources->GetDefaultFont().GetLineHeight();
}

ShipList::~ShipList() = default;

void ShipList::AddShip(const StarShip* ship)
{
    if (ship)
        AddItem(new ShipRowItem(ship, m_pIcons));
}

// Ships are matched by address, not by ID. The search ends with the first removal, so it does not
// go on over indices that the removal has shifted.
int32_t ShipList::RemoveShip(const StarShip* ship)
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (GetShip(i) == ship) {
            RemoveItem(i);
            return i;
        }
    return -1;
}

// The cast gives null for a row of another type as well as for a null item, so null means that the
// index has no ship row.
const StarShip* ShipList::GetShip(int32_t index) const
{
    const auto* row = dynamic_cast<const ShipRowItem*>(GetItem(index));
    return row ? row->GetShip() : nullptr;
}

// The IDs come in row order from the top, and BeginDrag puts them into the payload in that order.
std::vector<uint32_t> ShipList::GetSelectedShipIds() const
{
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->IsSelected())
            if (const StarShip* ship = GetShip(i))
                ids.push_back(ship->GetID());
    return ids;
}

// Matching by ID lets a selection read with GetSelectedShipIds be restored on rows built anew. IDs
// that have no row are ignored.
void ShipList::SelectShipIds(const std::vector<uint32_t>& shipIds)
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (const StarShip* ship = GetShip(i))
            if (std::find(shipIds.begin(), shipIds.end(), ship->GetID()) != shipIds.end())
                SetSelectedAt(i, true);
}

// Both ships must be non-null; CompareItems and IsInOrder check that first. Ties fall through to
// the design name: of two class 2 ships, Astra precedes Borea, and a class 1 ship precedes both.
// SORT_DESIGN has no case of its own and goes straight to the names.
bool ShipList::Less(int32_t field, const StarShip* a, const StarShip* b)
{
    switch (field) {
    case SORT_CLASS: {
        // A ship without a design counts as class 0.
        const int32_t ca = a->m_pDesign ? a->m_pDesign->GetShipClass() : 0;
        const int32_t cb = b->m_pDesign ? b->m_pDesign->GetShipClass() : 0;
        if (ca != cb)
            return ca < cb;
        break;
    }
    case SORT_HEALTH: {
        // The total matters only within one band: a ship in band 1 with a total of 900 still
        // precedes one in band 2 with 300.
        if (a->GetHealthBand() != b->GetHealthBand())
            return a->GetHealthBand() < b->GetHealthBand();
        if (a->m_Health.GetTotal() != b->m_Health.GetTotal())
            return a->m_Health.GetTotal() < b->m_Health.GetTotal();
        break;
    }
    case SORT_SUPPLY:
        if (Supply(a) != Supply(b))
            return Supply(a) < Supply(b);
        break;
    default:
        break;
    }
    return NameLess(DesignName(a), DesignName(b));
}

bool ShipList::CompareItems(const StaticControl* a, const StaticControl* b) const
{
    const auto* rowA = dynamic_cast<const ShipRowItem*>(a);
    const auto* rowB = dynamic_cast<const ShipRowItem*>(b);
    // False in both directions makes two rows equal, so rows without a ship, or a list with no
    // sort field, give the sort no reason to prefer either.
    if (!rowA || !rowB || !rowA->GetShip() || !rowB->GetShip() || m_SortField == SORT_NONE)
        return false;
    // Descending swaps the ships instead of negating the result. A negated Less would answer true
    // both ways for equal ships and break the ordering a sort relies on.
    return m_bAscending ? Less(m_SortField, rowA->GetShip(), rowB->GetShip())
                        : Less(m_SortField, rowB->GetShip(), rowA->GetShip());
}

// The rows are in order when a stable sort would leave them unchanged. Ties keep their places, so
// designs A, B, B pass as ascending whichever B comes first, and an empty list passes for every
// field.
bool ShipList::IsInOrder(int32_t field, bool ascending) const
{
    std::vector<const StarShip*> ships;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        ships.push_back(GetShip(i));
    // This also keeps null pointers away from Less, which dereferences both ships.
    if (std::find(ships.begin(), ships.end(), nullptr) != ships.end())
        return false;
    std::vector<const StarShip*> sorted = ships;
    std::stable_sort(sorted.begin(), sorted.end(), [field, ascending](const StarShip* a, const StarShip* b) {
        return ascending ? Less(field, a, b) : Less(field, b, a);
    });
    return sorted == ships;
}

// Fields are tried from design to supply, each ascending before descending, and the first fit
// wins. A list with a single ship therefore reports design ascending, and ships of one class with
// their names in order report design, not class.
void ShipList::DetectSortOrder()
{
    for (int32_t field = SORT_DESIGN; field <= SORT_SUPPLY; ++field)
        for (bool ascending : {true, false})
            if (IsInOrder(field, ascending)) {
                m_SortField = field;
                m_bAscending = ascending;
                return;
            }
    m_SortField = SORT_NONE;
}

void ShipList::ChooseSortField(int32_t field)
{
    if (field < SORT_DESIGN || field > SORT_SUPPLY)
        return;
    // Looking at the rows first means that choosing design on rows already in ascending design
    // order turns them round, instead of sorting them into the order they have.
    if (m_SortField == SORT_NONE)
        DetectSortOrder();
    if (m_SortField == field) {
        m_bAscending = !m_bAscending;
    } else {
        m_SortField = field;
        m_bAscending = field == SORT_DESIGN;
    }
    // Field and direction must be set by now, because CompareItems reads both.
    Sort();
    NotifyOrderChanged();
}

void ShipList::MoveSelectedToEnd(bool top)
{
    // In list order, whatever order they were selected in.
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->IsSelected())
            rows.push_back(i);
    MoveItems(rows, top ? 0 : GetItemCount());
    // The moved rows need not fit the old sort any more, so it is forgotten and the next menu or
    // choice detects the order again.
    m_SortField = SORT_NONE;
    m_bAscending = true;
    NotifyOrderChanged();
}

void ShipList::NotifyOrderChanged()
{
    // The parents get the address of a local, so they must read the code during the call.
    int32_t code = kOrderChanged;
    NotifyParents(&code);
}

std::vector<ShipList::MenuEntry> ShipList::BuildSortMenu()
{
    // Detecting afresh lets the check mark follow the rows as they stand, even over a field stored
    // by SetSortOrder.
    DetectSortOrder();
    std::vector<MenuEntry> entries;
    entries.push_back({-1, false, false, g_strCommonSortBy});
    // The index is the SortField value, so the texts must keep the order design 0, class 1, health
    // 2. Supply is not offered here and is reached by double-clicking its column.
    const char* texts[3] = {g_strReservessortDesign, g_strReservessortClass, g_strReservessortHealth};
    for (int32_t field = SORT_DESIGN; field <= SORT_HEALTH; ++field) {
        if (!texts[field] || !*texts[field]) {
            // The flag is shared by all lists, so the warning is logged once per run while the
            // field is skipped every time.
            if (!s_bWarnedMissingSortText)
                LogWarningLevel(2, "Some ShipList sort fields do not have strings associated with them for "
                                   "the popup menu.\n");
            s_bWarnedMissingSortText = true;
            continue;
        }
        entries.push_back({field, field == m_SortField, false, texts[field]});
    }
    if (!GetSelection().empty()) {
        entries.push_back({-1, false, true, ""});
        entries.push_back({MENU_MOVE_TO_TOP, false, false, g_strCommonMoveToTop});
        entries.push_back({MENU_MOVE_TO_BOTTOM, false, false, g_strCommonMoveToBottom});
    }
    return entries;
}

void ShipList::OpenSortMenu()
{
    IApplication* application = IApplication::Get();
    PanelManager* manager = application ? application->GetPanelManager() : nullptr;
    MenuItemList* items = nullptr;
    if (!manager || !manager->CreateMenuItemList(&items) || !items)
        return;
    for (const MenuEntry& entry : BuildSortMenu()) {
        MenuItem item;
        item.id = entry.m_Id;
        item.text = entry.m_pText;
        // The header and the separator are rows that cannot be chosen.
        item.flags = entry.m_bChecked ? MENU_ITEM_MARKED : 0;
        if (entry.m_Id == -1)
            item.flags |= entry.m_bSeparator ? MENU_ITEM_BLANK : MENU_ITEM_DISABLED;
        items->InsertItem(item, items->GetCount());
    }
    manager->ShowContextMenu(items, OnSortMenuPicked, this, GetPopupMenuStyle(), nullptr, nullptr);
    // Gives back the reference obtained from CreateMenuItemList, which must wait until the menu
    // has been handed the items.
    items->Release();
}

// The header and separator carry -1, which matches neither branch and is ignored.
void ShipList::OnSortMenu(int32_t item)
{
    if (item >= SORT_DESIGN && item <= SORT_HEALTH)
        ChooseSortField(item);
    else if (item == MENU_MOVE_TO_TOP || item == MENU_MOVE_TO_BOTTOM)
        MoveSelectedToEnd(item == MENU_MOVE_TO_TOP);
}

// Calls DrawShipItem with drawing turned off just to learn the column rectangles for this row,
// then maps the one under the point to its sort field.
int32_t ShipList::FieldAt(const Point& point)
{
    const int32_t index = ItemIndexAt(point);
    if (index < 0)
        return -1;
    const Rect row = GetItemRect(index);
    ShipItemParams params;
    params.m_pShip = GetShip(index);
    params.m_pIcons = m_pIcons;
    params.m_X = row.x;
    params.m_Y = row.y;
    params.m_Width = row.width;
    params.m_Height = row.height;
    params.m_bDraw = false;
    ShipItemLayout layout;
    DrawShipItem(params, &layout);
    // The right and bottom edges are excluded: x 10 with width 20 covers 10 to 29, so columns that
    // touch never both claim a point.
    const auto inside = [&point](const Rect& r) {
        return point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height;
    };
    if (inside(layout.m_Rects[ShipItemLayout::COLUMN_CLASS]))
        return SORT_CLASS;
    if (inside(layout.m_Rects[ShipItemLayout::COLUMN_DESIGN]))
        return SORT_DESIGN;
    if (inside(layout.m_Rects[ShipItemLayout::COLUMN_RANGE]))
        return SORT_SUPPLY;
    if (inside(layout.m_Rects[ShipItemLayout::COLUMN_HEALTH]))
        return SORT_HEALTH;
    return -1;
}

void ShipList::Draw()
{
    // The marker goes down before the rows, so whatever List::Draw paints there covers it. A zero
    // size means there is no marker.
    if (m_InsertMarker.width > 0 && m_InsertMarker.height > 0)
        if (const GUIResources* resources = GUIResources::Get()) {
            static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            resources->GetWhiteBlock().Draw(m_InsertMarker, kWhite, 0);
        }
    List::Draw();
}

int32_t ShipList::LayoutRows(const Rect& rect)
{
    return LayoutItemsWithHeight(rect, m_RowHeight);
}

bool ShipList::GetItemTooltip(std::string& text, const Point& point)
{
    const int32_t index = ItemIndexAt(point);
    const StarShip* ship = index >= 0 ? GetShip(index) : nullptr;
    const GUIResources* resources = GUIResources::Get();
    if (!ship || !resources)
        return false;
    const Rect row = GetItemRect(index);
    ShipItemParams params;
    params.m_pShip = ship;
    params.m_pIcons = m_pIcons;
    params.m_X = row.x;
    params.m_Y = row.y;
    params.m_Width = row.width;
    params.m_Height = row.height;
    params.m_bDraw = false;
    ShipItemLayout layout;
    DrawShipItem(params, &layout);
    const std::string name = DesignName(ship);
    const int32_t width = resources->GetDefaultFont().GetTextWidth(name.c_str(), false);
    // A tooltip appears only for a name too wide for its column; otherwise the caller's text stays
    // untouched.
    if (width <= layout.m_Rects[ShipItemLayout::COLUMN_DESIGN].width)
        return false;
    text = name;
    return true;
}

bool ShipList::BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload)
{
    const int32_t index = ItemIndexAt(Point{pressX, pressY});
    // The drag must start on a selected row, though it then carries the whole selection. The index
    // is tested before GetItem uses it, and the outputs are written only on success.
    if (GetSelection().empty() || index < 0 || !GetItem(index)->IsSelected() || !visual || !payload)
        return false;
    *payload = new ShipDragPayload(GetSelectedShipIds());
    *visual = new ShipDragSource(this);
    return true;
}

bool ShipList::OnMouseButton(const MouseButtonEventData& data)
{
    // Swallows one mouse button event after a double-click sort, whichever button it is. Otherwise
    // it would reach the base list and act on rows that have just changed places.
    if (m_bConsumeNextClick) {
        m_bConsumeNextClick = false;
        return true;
    }
    const bool sortable = (m_StyleFlags & SHIPLIST_SORTABLE) != 0;
    if (sortable && data.button == KEY_MOUSE_RIGHT && data.up == 1) {
        OpenSortMenu();
        return true;
    }
    if (sortable && data.button == KEY_MOUSE_LEFT && data.isDouble) {
        const int32_t field = FieldAt(Point{data.x, data.y});
        if (field >= 0) {
            ChooseSortField(field);
            m_bConsumeNextClick = true;
            return true;
        }
    }
    return List::OnMouseButton(data);
}

void ShipList::DragLeave()
{
    m_InsertMarker = Rect{0, 0, 0, 0};
}

int32_t ShipList::DragOver(int32_t x, int32_t y)
{
    const int32_t index = ItemIndexAt(Point{x, y});
    if (index < 0) {
        m_InsertMarker = Rect{0, 0, 0, 0};
        return 1;
    }
    const Rect row = GetItemRect(index);
    // The upper half of a row marks its top edge, the lower half its bottom. With a row at y 100
    // and height 20, a pointer at 109 puts the marker at 99 and one at 110 puts it at 119, two
    // pixels high across the edge.
    const bool upper = y < row.y + row.height / 2;
    m_InsertMarker = Rect{row.x, (upper ? row.y : row.y + row.height) - 1, row.width, 2};
    return 1;
}

// Only the marker is cleared here; the payload is not read and no row moves.
int32_t ShipList::OnDrop(DragObject* /*payload*/, int32_t /*x*/, int32_t /*y*/)
{
    m_InsertMarker = Rect{0, 0, 0, 0};
    return 1;
}
