/*
 * Fills the empire panel's table with the local player's fleets and keeps the filter, totals,
 * title and layout grid in step with it. Showing the page and choosing a filter entry both lead to
 * RebuildList, which ends by handing the star map's selected fleet to SelectFleet. Row clicks
 * arrive in OnNotify, which updates the grid and passes the code on to the parents.
 */
#include "game/ui/panels/EmpireFleetPage.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/PanelManager.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/panels/FixLayout.h"
#include "game/ui/screens/StarMapScreen.h"

#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_Title, "PLAYERFLEETS_TITLE_FLEETS");

// Sets commas from the right, so the positions still to come stay valid: 1234567 becomes 1234,567
// at index 4, then 1,234,567 at index 1. The sign is added last, because counted as a digit it
// would turn -123456 into -,123,456.
std::string Grouped(int32_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int32_t i = static_cast<int32_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return (value < 0 ? "-" : "") + digits;
}

} // namespace

EmpireFleetPage::EmpireFleetPage(StrategyClient& client) : FleetFilterPanel(client)
{
    FillFilterEntries();
}

EmpireFleetPage::~EmpireFleetPage() = default;

void EmpireFleetPage::FillFilterEntries()
{
    DropList& filter = GetFilterList();
    filter.ClearEntries();
    const StrategyPlayer* player = m_Client.GetLocalPlayer();
    // Without a local player the entries are asked for species index -1.
    for (const FleetFilterEntry& entry : FleetFilterEntries(player ? player->GetSpeciesIndex() : -1))
        filter.AddEntry(entry.m_pText, entry.m_Kind);
    filter.Select(filter.FindEntry(m_FilterKind), false);
}

bool EmpireFleetPage::IsCounted(const StarFleet& fleet) const
{
    // The owner is tested for null first; otherwise an unowned fleet would match when there is no
    // local player either.
    return fleet.m_pOwner && fleet.m_pOwner == m_Client.GetLocalPlayer() &&
           (!fleet.m_bPermanent || fleet.HasFlags(kListedPermanentFlag));
}

void EmpireFleetPage::Refresh()
{
    RebuildList(true);
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->SetFocus(&GetFleetList().GetRows());
}

void EmpireFleetPage::RebuildList(bool reset)
{
    FleetOverviewList& list = GetFleetList();
    // Both values have to be read before Clear empties the table; id 0 stands for no selection.
    const uint32_t selected = reset ? 0 : list.GetSelectedFleetId();
    const int32_t scroll = reset ? 0 : list.GetRows().GetScrollPosition();
    list.Clear();
    m_CountedFleets = 0;
    int32_t ships = 0;
    int32_t byClass[3] = {0, 0, 0};
    for (int32_t i = 0; i < m_Client.GetFleetCount(); ++i) {
        const StarFleet* fleet = m_Client.GetStarFleet(i);
        if (!fleet || !IsCounted(*fleet))
            continue;
        // Counted before the filter is applied, so the totals do not depend on it: with 12 counted
        // fleets of which 3 pass, the title says 12 above 3 rows.
        ++m_CountedFleets;
        FleetShipCounts counts;
        fleet->CountShipsByClass(counts);
        ships += fleet->GetShipCount();
        for (int32_t c = 0; c < 3; ++c)
            byClass[c] += counts.m_ByClass[c];
        if (FleetFilterAccepts(fleet, m_FilterKind))
            list.AddFleet(fleet);
    }
    if (!reset) {
        list.GetRows().SetAllSelected(false);
        if (selected != 0)
            list.SelectFleet(selected, true);
        list.GetRows().SetScrollPosition(scroll);
    }
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    // The star map has the last word: a row restored above stays selected only if the same fleet
    // is selected there, and with none the rows are cleared.
    SelectFleet(screen ? screen->GetSelectedFleet() : nullptr);
    list.SetHeadingCount(0, m_CountedFleets);
    list.SetHeadingCount(2, ships);
    for (int32_t c = 0; c < 3; ++c)
        list.SetHeadingCount(3 + c, byClass[c]);
    GetTitle().SetText(std::string(s_Title) + " (" + Grouped(m_CountedFleets) + ")");
    OnResize(GetRect());
}

void EmpireFleetPage::SelectFleet(const StarFleet* fleet)
{
    FleetOverviewList& list = GetFleetList();
    const uint32_t id = fleet ? fleet->GetID() : 0;
    // A row that is already selected is left alone, as after a click in the table. Id 0 goes
    // through even when the list reports no selection.
    if (list.GetSelectedFleetId() != id || id == 0) {
        list.GetRows().SetAllSelected(false);
        if (fleet)
            list.SelectFleet(id, true);
    }
    LayoutGrid& grid = GetGrid();
    // The grid holds a pointer to m_Layout, so it is detached before the layout is cleared and
    // refilled.
    grid.SetLayout(nullptr, nullptr);
    m_Layout.Clear();
    if (!fleet)
        return;
    FixLayout(&m_Layout, fleet->m_Layout, fleet);
    // A layout without positions leaves the grid empty, as no fleet does.
    if (!m_Layout.m_FormationPoints.m_Positions.empty())
        grid.SetLayout(&m_Layout, fleet);
}

void EmpireFleetPage::OnShipChanged(const StarShip* ship)
{
    GetFleetList().RefreshShip(ship);
}

bool EmpireFleetPage::ChooseFilter(int32_t kind)
{
    DropList& filter = GetFilterList();
    // m_FilterKind is not set here; it changes in OnNotify. A kind without an entry leaves the
    // filter as it was.
    const int32_t index = filter.FindEntry(kind);
    if (index < 0)
        return false;
    filter.Select(index, true);
    return true;
}

bool EmpireFleetPage::OnNotify(Panel* sender, const void* data)
{
    // Missing data gives -1, which matches none of the codes below.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    FleetOverviewList& list = GetFleetList();
    if (sender == &list.GetRows() || sender == &list) {
        if (code == 0) {
            const uint32_t id = list.GetSelectedFleetId();
            NetworkIDMap* ids = m_Client.GetNetworkIDMap();
            // An id that is no longer known, or belongs to something other than a fleet, gives
            // null and empties the grid.
            SelectFleet(id && ids ? dynamic_cast<StarFleet*>(ids->Find(id)) : nullptr);
            NotifyParents(&code);
        } else if (code == 1) {
            NotifyParents(&code);
        }
        return true;
    }
    DropList& filter = GetFilterList();
    if (sender == &filter) {
        if (code == 0) {
            const int32_t index = filter.GetSelectedIndex();
            // With no entry selected the kind falls back to 0, and the next line selects that
            // kind's entry.
            m_FilterKind = index >= 0 ? filter.GetEntryValue(index) : 0;
            filter.Select(filter.FindEntry(m_FilterKind), false);
            RebuildList(false);
        }
        return true;
    }
    return true;
}

void RegisterEmpireFleetPageLabels()
{
    // Has to stay in the file that declares s_Title, since __FILE__ names the file whose labels
    // are registered.
    RegisterLabelsDeclaredIn(__FILE__);
}
