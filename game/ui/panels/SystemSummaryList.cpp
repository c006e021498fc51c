/*
 * Lists star systems as selectable rows, each wrapping one summary card, and sorts them by a
 * chosen figure. The constructor measures a throwaway row once, and LayoutRows gives every row
 * that size. A double click on a part of a card or a choice from the context menu leads to
 * SetSortKey, which sets key and direction before sorting; CompareItems and ItemBefore supply the
 * order. The areas that a card's HitTest reports serve directly as sort keys, so both numberings
 * have to stay in step.
 */
#include "game/ui/panels/SystemSummaryList.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/EmpireSummaryPanel.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

// Ignores case, takes null as an empty name and reduces the result to -1, 0 or 1.
int32_t CompareNames(const char* a, const char* b)
{
    const int32_t r = strcasecmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Compares instead of subtracting, since a difference turned into an integer would lose fractions:
// 0.5 and 0.2 would come out equal.
template <class T> int32_t CompareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The figure of a numeric key as the player sees the system.
double SortValue(const StarSystem& system, int32_t key, const StrategyPlayer* player)
{
    switch (key) {
    case SystemSummaryList::SORT_HAZARD:
        // The sign is dropped as on the card, so distances of -3 and 3 tie.
        return std::fabs(system.GetSuitabilityDistance(player));
    case SystemSummaryList::SORT_INFRASTRUCTURE:
        return system.GetInfrastructure();
    case SystemSummaryList::SORT_SIZE:
        return system.m_Size;
    case SystemSummaryList::SORT_POPULATION:
        return system.GetPopulation();
    case SystemSummaryList::SORT_INCOME:
    case SystemSummaryList::SORT_COST:
        return system.GetIncome();
    case SystemSummaryList::SORT_RESOURCES:
        return system.GetAvailableResources(player);
    case SystemSummaryList::SORT_OUTPUT: {
        // Another player's or an unowned system counts as 0, in line with the card, which shows
        // output only to the owner.
        if (!player || system.GetOwner() != player)
            return 0.0;
        SystemOutputReport report;
        system.ComputeOutputReport(report);
        return report.m_TotalOutput;
    }
    case SystemSummaryList::SORT_GATES:
        // Splits the systems into two groups; within each, ItemBefore falls back on the name.
        return system.HasGate(player) ? 1.0 : 0.0;
    case SystemSummaryList::SORT_DEFENCE: {
        SystemDefenseRating defence;
        system.GetDefenceFleetCounts(defence);
        return defence.m_Ships;
    }
    default:
        return 0.0;
    }
}

} // namespace

// --- SystemSummaryRow ---

SystemSummaryRow::SystemSummaryRow(StarSystem* system, StrategyPlayer* viewer, uint8_t flags)
    : m_pSystem(system), m_Summary(viewer, flags)
{
    m_Summary.SetParent(this);
    m_Summary.SetSystem(system);
}

SystemSummaryRow::~SystemSummaryRow()
{
    // Unhooks the card while row and card both still exist; as a member it is destroyed only after
    // this body.
    m_Summary.SetParent(nullptr);
}

void SystemSummaryRow::Draw()
{
    const Rect& r = GetRect();
    // The owner's bar is painted first, from the row's outer edge, so that the border drawn
    // afterwards lies over it.
    if ((m_Summary.GetFlags() & SystemSummary::FLAG_OWNER) && m_pSystem && m_pSystem->GetOwner())
        if (GUIResources* resources = GUIResources::Get()) {
            float colour[4];
            GetSystemDisplayColor(m_pSystem->GetOwner(), colour);
            resources->DrawWhiteBlock(Rect{r.x, r.y, kOwnerBarWidth, r.height}, colour);
        }
    GetThinBorderFrame().Draw(r, IsSelected() ? g_BrimDefaultColor : GetEmpireSummaryBorderColour());
}

void SystemSummaryRow::OnResize(const Rect& rect)
{
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    // Moves the card clear of the owner's bar. The list adds the same width to its rows, so the
    // card keeps its measured size; a very narrow row ends at width 0.
    if (m_Summary.GetFlags() & SystemSummary::FLAG_OWNER) {
        inner.x += kOwnerBarWidth;
        inner.width = std::max(0, inner.width - kOwnerBarWidth);
    }
    m_Summary.SetRect(inner);
}

// --- SystemSummaryList ---

SystemSummaryList::SystemSummaryList(StrategyPlayer* viewer, uint8_t summaryFlags)
    : m_pViewer(viewer), m_Flags(summaryFlags), m_RowGap(GetPanelSeparation())
{
    // A probe row measures the card: its own height, and as wide as its value
    // column beside an icon square of six value lines.
    SystemSummaryRow probe(nullptr, viewer, summaryFlags);
    const SystemSummary& card = probe.GetSummary();
    // Matches the card's own layout: text 150, lines of 16 and a margin of 4 give 150 + 96 + 4 =
    // 250, and from this the card works out an icon of 96, as high as its six rows.
    const int32_t innerWidth = card.GetLongestLineWidth() + 6 * card.GetValueLineHeight() + g_BrimTextMargin;
    Rect outer;
    GetThinBorderFrame().GetOuterRect(outer, Rect{0, 0, innerWidth, card.GetMinimumHeight()});
    m_RowWidth =
        outer.width + ((summaryFlags & SystemSummary::FLAG_OWNER) ? SystemSummaryRow::kOwnerBarWidth : 0);
    m_RowHeight = outer.height;
    // One step scrolls by exactly one row with its gap.
    SetScrollStep(m_RowHeight + m_RowGap);
}

void SystemSummaryList::AddSystem(StarSystem* system)
{
    AddItem(new SystemSummaryRow(system, m_pViewer, m_Flags));
}

// Selects the first row that holds the system. If there is none, it returns false and leaves the
// selection as it was.
bool SystemSummaryList::SelectSystem(StarSystem* system, bool scroll)
{
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        SystemSummaryRow* row = GetRow(i);
        if (row->GetSystem() != system)
            continue;
        SelectOnly(i);
        if (scroll)
            EnsureItemVisible(row);
        return true;
    }
    return false;
}

void SystemSummaryList::SelectLast()
{
    if (GetItemCount() > 0)
        SelectSystem(GetRow(GetItemCount() - 1)->GetSystem(), true);
}

void SystemSummaryList::SetSortKey(int32_t key)
{
    // Choosing the current key again reverses the direction. A new key starts with the largest
    // first, except the name, which starts from A: size gives large to small, and size again small
    // to large.
    if (key == m_SortKey) {
        m_bSmallestFirst = !m_bSmallestFirst;
    } else {
        m_SortKey = key;
        m_bSmallestFirst = key == SORT_NAME;
    }
    Sort();
}

// Gives the ascending order for every key; the direction is applied by ItemBefore, which also
// settles rows without a system before it calls this.
int32_t SystemSummaryList::CompareSystems(const StarSystem* a, const StarSystem* b, int32_t key,
                                          const StrategyPlayer* player)
{
    if (!a)
        return 1;
    if (!b)
        return -1;
    switch (key) {
    case SORT_NAME:
        return CompareNames(a->GetDisplayName(), b->GetDisplayName());
    case SORT_OWNER:
        // A system without an owner compares as an empty name and so comes first in ascending
        // order.
        return CompareNames(a->GetOwner() ? a->GetOwner()->m_Name.c_str() : "",
                            b->GetOwner() ? b->GetOwner()->m_Name.c_str() : "");
    case SORT_HAZARD:
    case SORT_INFRASTRUCTURE:
    case SORT_SIZE:
    case SORT_POPULATION:
    case SORT_INCOME:
    case SORT_COST:
    case SORT_RESOURCES:
    case SORT_OUTPUT:
    case SORT_GATES:
    case SORT_DEFENCE:
        return CompareValues(SortValue(*a, key, player), SortValue(*b, key, player));
    default:
        return 0;
    }
}

bool SystemSummaryList::ItemBefore(const SystemSummaryRow& a, const SystemSummaryRow& b) const
{
    // Rows without a system go last in both directions. Two of them give false either way round,
    // which a sort needs to treat them as equal.
    if (!a.GetSystem())
        return false;
    if (!b.GetSystem())
        return true;
    const int32_t r = CompareSystems(a.GetSystem(), b.GetSystem(), m_SortKey, m_pViewer);
    if (r != 0)
        return m_bSmallestFirst ? r < 0 : r > 0;
    // Ties are broken by name, and always from A onwards: Alpha stays before Beta at equal size
    // even when the main order is reversed.
    return CompareNames(a.GetSystem()->GetDisplayName(), b.GetSystem()->GetDisplayName()) < 0;
}

bool SystemSummaryList::CompareItems(const StaticControl* a, const StaticControl* b) const
{
    // The casts rely on every item being a SystemSummaryRow, the type AddSystem creates, so no
    // other kind of control may be added.
    return ItemBefore(*static_cast<const SystemSummaryRow*>(a), *static_cast<const SystemSummaryRow*>(b));
}

int32_t SystemSummaryList::LayoutRows(const Rect& rect)
{
    if (GetItemCount() == 0)
        return 0;
    // Rows take the measured size whatever the width of the area. With a height of 160 and a gap
    // of 4, row 2 starts 328 down.
    for (int32_t i = 0; i < GetItemCount(); ++i)
        GetItem(i)->SetRect(Rect{rect.x, rect.y + i * (m_RowHeight + m_RowGap), m_RowWidth, m_RowHeight});
    return -1;
}

bool SystemSummaryList::OnMouseButton(const MouseButtonEventData& data)
{
    if (OpenSortMenu(data) || OnRowClick(data))
        return true;
    return List::OnMouseButton(data);
}

bool SystemSummaryList::OnRowClick(const MouseButtonEventData& data)
{
    // Only the press of a left double click sorts; other events go on to the base list.
    if (data.button != KEY_MOUSE_LEFT || !data.isDouble || data.up)
        return false;
    const int32_t index = ItemIndexAt(Point{data.x, data.y});
    if (index < 0)
        return false;
    const int32_t area = GetRow(index)->GetSummary().HitTest(Point{data.x, data.y});
    if (area == SystemSummary::AREA_NONE || area == SORT_CONTROLS)
        return false;
    // The area is the key: a double click on the population gives 4, which sorts by population,
    // and a second one reverses it.
    SetSortKey(area);
    return true;
}

std::vector<MenuItem> SystemSummaryList::GetSortMenuEntries() const
{
    std::vector<MenuItem> entries;
    // The heading carries the id -1, which OnSortChosen ignores.
    entries.push_back(MenuItem{-1, MENU_ITEM_DISABLED, g_strCommonSortBy});
    const TechTree* tree = m_pViewer ? m_pViewer->GetTechTree() : nullptr;
    for (int32_t key = 0; key < SORT_KEY_COUNT; ++key) {
        const char* label = SystemSummary::GetAreaLabel(key);
        if (!*label)
            continue;
        // Gates are offered only if the viewer's tech tree has the gate technology; without a
        // viewer or a tree the entry is left out.
        if (key == SORT_GATES && !(tree && tree->HasTechNamed(kGateTech)))
            continue;
        // Sorting by owner is offered only where the cards show the owner.
        if (key == SORT_OWNER && !(m_Flags & SystemSummary::FLAG_OWNER))
            continue;
        entries.push_back(MenuItem{key, key == m_SortKey ? MENU_ITEM_MARKED : 0, label});
    }
    return entries;
}

void SystemSummaryList::OnSortChosen(int32_t id, void* list)
{
    if (id >= 0 && list)
        static_cast<SystemSummaryList*>(list)->SetSortKey(id);
}

bool SystemSummaryList::OpenSortMenu(const MouseButtonEventData& data)
{
    // Reacts to the release of the right button, not to the press.
    if (data.button != KEY_MOUSE_RIGHT || !data.up)
        return false;
    PanelManager* manager = PanelManager::GetCurrent();
    MenuItemList* items = nullptr;
    // Counts the click as handled even when no menu can be made, so it does not reach the row or
    // base handling.
    if (!manager || !manager->CreateMenuItemList(&items) || !items)
        return true;
    const std::vector<MenuItem> entries = GetSortMenuEntries();
    items->AddItems(entries.data(), static_cast<int32_t>(entries.size()), 0);
    // The list passes itself as the bare context pointer that OnSortChosen casts back, so it must
    // still exist when an entry is chosen.
    manager->ShowContextMenu(items, &SystemSummaryList::OnSortChosen, this, GetPopupMenuStyle(), nullptr,
                             nullptr);
    items->Release();
    return true;
}
