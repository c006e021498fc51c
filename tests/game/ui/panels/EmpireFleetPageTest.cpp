// The empire panel's fleet page on the main screen of a launched game: the
// filter kinds each species is offered and what they accept, the counts that
// cover filtered-out fleets but not permanent ones, the row order of the
// fleet table, its heading clicks and its hidden columns.
#include "game/ui/panels/EmpireFleetPage.h"

#include "engine/core/StringTable.h"
#include "engine/ui/Button.h"
#include "game/ui/screens/GameUiScreensLabels.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace empirefleetpagetest {

// Runs the page and its table against a served game in which client 0 has a real main screen, over
// a host stub that has no draw device and reports an idle hosting session. The fixture picks the
// first fleet client 0 owns, and the tests then edit that fleet's fields directly or split it with
// a transfer order. Pages, lists and rows are built by the tests themselves; the screen serves as
// the page's parent in the count test. Results are read back through counts, captions, row texts
// and column widths.
class QuietHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

// Reads the table that SetUp loads, so expected captions follow the strings file instead of
// repeating its wording here.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class EmpireFleetPageTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        RegisterGameUiScreensLabels();
        StringTable::Load("Locale/English/Strings.csv");
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs;
        // resetting the null screen pointer there does nothing.
        ASSERT_TRUE(Client(0).CreateUI());
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
        m_pScreen->SelectFleet(nullptr);
        // front() needs a non-empty list, so the launched game must give client 0 at least one
        // fleet.
        m_pFleet = OwnFleets(Client(0)).front();
    }
    void TearDown() override
    {
        // The screen was built on Client(0), so it goes before the base ends the game.
        m_pScreen.reset();
        starmaptest::ServedGame::TearDown();
    }
    // A new fleet of the player made from the fleet's first ship.
    StarFleet* Split(StarFleet* fleet)
    {
        // The source fleet has two ships, so a split leaves one in each fleet.
        const auto shipId = static_cast<int32_t>(fleet->GetShip(0)->GetID());
        return Client(0).OrderTransfer(fleet->GetLocation(), {shipId}, nullptr);
    }
    // Returns the entry values in list order as decimal text, that is the filter kinds and not the
    // words shown to the player.
    static std::vector<std::string> Labels(DropList& list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.GetEntryCount(); ++i)
            out.push_back(std::to_string(list.GetEntryValue(i)));
        return out;
    }

    // Declared before the screen that is constructed with it, so it is also destroyed after the
    // screen.
    QuietHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
    StarFleet* m_pFleet = nullptr;
};

TEST_F(EmpireFleetPageTest, EachSpeciesIsOfferedItsFilterKindsAndEachKindAcceptsItsFleets)
{
    EmpireFleetPage human(Client(0));
    EmpireFleetPage varu(Client(1));
    using Kinds = std::vector<std::string>;
    // Both lists share 0, 1, 3 to 7 and 9. This one ends with 11, the other with 10 and 12; 2 and
    // 8 are in neither.
    EXPECT_EQ(Labels(human.GetFilterList()), (Kinds{"0", "1", "3", "4", "5", "6", "7", "9", "11"}));
    EXPECT_EQ(Labels(varu.GetFilterList()), (Kinds{"0", "1", "3", "4", "5", "6", "7", "9", "10", "12"}))
        << "node borers and prison ships, no freighters";
    // Species 1 is asked for directly, without a page. Its kinds are compared in list order, which
    // is not numeric: 8 follows 9.
    std::vector<int32_t> rezid;
    for (const FleetFilterEntry& entry : FleetFilterEntries(1))
        rezid.push_back(entry.m_Kind);
    EXPECT_EQ(rezid, (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7, 9, 8, 11})) << "gates and freighters";
    EXPECT_EQ(human.GetFilterList().GetSelectedIndex(), 0);

    struct Case {
        const StarFleet* m_pFleet;
        int32_t m_Kind;
        bool m_bAccepted;
    };
    // A null fleet is refused even when no filter is set, while an unknown kind such as 99 lets a
    // fleet through. The idle starting fleet fails the combat, transit and prison kinds.
    const Case cases[] = {
        {nullptr, FLEETFILTER_KIND_NONE, false},       {m_pFleet, FLEETFILTER_KIND_NONE, true},
        {m_pFleet, FLEETFILTER_KIND_INCOMBAT, false},  {m_pFleet, 99, true},
        {m_pFleet, FLEETFILTER_KIND_INTRANSIT, false}, {m_pFleet, FLEETFILTER_KIND_PRISON, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FleetFilterAccepts(c.m_pFleet, c.m_Kind), c.m_bAccepted) << "kind " << c.m_Kind;
    // The prison kind depends on this capability bit: the same fleet was refused in the table
    // above and passes once the bit is set. The old value is put back afterwards.
    const uint32_t caps = m_pFleet->m_ShipCapsByDesign;
    m_pFleet->m_ShipCapsByDesign = caps | 0x40000;
    EXPECT_TRUE(FleetFilterAccepts(m_pFleet, FLEETFILTER_KIND_PRISON));
    m_pFleet->m_ShipCapsByDesign = caps;
}

TEST_F(EmpireFleetPageTest, CountsCoverFilteredFleetsButNotPermanentOnesWithoutTheirFlag)
{
    StarFleet* second = Split(m_pFleet);
    ASSERT_NE(second, nullptr);
    second->m_bPermanent = true;
    EmpireFleetPage page(Client(0));
    // The page is a local and dies before the screen, so the test detaches it again in its last
    // line.
    page.SetParent(m_pScreen.get());
    page.SetRect(Rect{0, 0, 1000, 700});
    page.Refresh();
    EXPECT_EQ(page.GetCountedFleets(), 1) << "the permanent fleet without flag 128 counts not";
    EXPECT_EQ(page.GetFleetList().GetRowCount(), 1);
    EXPECT_EQ(page.GetTitle().GetText(), Text("PLAYERFLEETS_TITLE_FLEETS") + " (1)");

    // The flag alone brings the permanent fleet in, taking both the count and the rows from 1 to 2
    // at the next Refresh.
    second->SetFlags(EmpireFleetPage::kListedPermanentFlag, true);
    page.Refresh();
    EXPECT_EQ(page.GetCountedFleets(), 2);
    EXPECT_EQ(page.GetFleetList().GetRowCount(), 2);

    // A filter that no fleet passes empties the table, not the counts.
    ASSERT_TRUE(page.ChooseFilter(FLEETFILTER_KIND_INTRANSIT));
    // No Refresh follows ChooseFilter, so the choice itself must have rebuilt the table.
    EXPECT_EQ(page.GetFilter(), FLEETFILTER_KIND_INTRANSIT);
    EXPECT_EQ(page.GetFleetList().GetRowCount(), 0);
    EXPECT_EQ(page.GetTitle().GetText(), Text("PLAYERFLEETS_TITLE_FLEETS") + " (2)");
    // The numbers in the headings are totals: two fleets under the name, two ships under the ship
    // count (one per fleet after the split), and no dreadnoughts.
    EXPECT_EQ(page.GetFleetList().GetHeading(0).GetCaption(), Text("FLEETSORT_NAME") + " (2)");
    EXPECT_EQ(page.GetFleetList().GetHeading(2).GetCaption(), Text("FLEETSORT_NUMSHIPS") + " (2)");
    EXPECT_EQ(page.GetFleetList().GetHeading(5).GetCaption(), Text("SHIPCLASS_DN")) << "0 shows no count";
    EXPECT_EQ(page.GetGrid().GetLayout(), nullptr) << "the grid shows its empty text";

    // Back to every fleet: a fleet without a stored layout leaves the grid empty too.
    ASSERT_TRUE(page.ChooseFilter(FLEETFILTER_KIND_NONE));
    // Cleared before the selection, so the grid finds a selected fleet with no layout. That
    // differs from the case above, where no row was left to select.
    second->m_Layout.Clear();
    page.SelectFleet(second);
    EXPECT_EQ(page.GetFleetList().GetSelectedFleetId(), second->GetID());
    EXPECT_EQ(page.GetGrid().GetLayout(), nullptr);
    page.SetParent(nullptr);
}

TEST_F(EmpireFleetPageTest, RowsSortByNameWithEmptyNamesLastAndGuardsAfterTheOthers)
{
    FleetOverviewList list(Client(0));
    const std::string own = m_pFleet->m_Name;
    std::vector<std::unique_ptr<FleetOverviewRow>> rows;
    // One fleet poses as four: each call renames it, sets its guard flag and refreshes a new row,
    // and that row keeps those values when the next call changes the fleet again.
    auto add = [&](const char* name, bool guard) {
        m_pFleet->m_Name = name;
        m_pFleet->SetFlags(StarFleet::FLAG_GUARD, guard);
        rows.push_back(std::make_unique<FleetOverviewRow>(list, m_pFleet->GetID()));
        rows.back()->Refresh(*m_pFleet, Client(0));
    };
    add("Beta", false);
    add("", false);
    // The guard gets the name that sorts first, so its last place can come only from the guard
    // rule.
    add("Alpha", true);
    add("Gamma", false);
    m_pFleet->m_Name = own;
    m_pFleet->SetFlags(StarFleet::FLAG_GUARD, false);
    auto order = [&](int32_t column, bool ascending) {
        std::vector<const FleetOverviewRow*> sorted;
        for (const auto& row : rows)
            sorted.push_back(row.get());
        // RowBefore is tried on its own here, as the rows are never added to the list. It must be
        // a strict ordering for the sort to be valid.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const FleetOverviewRow* a, const FleetOverviewRow* b) {
                             return FleetOverviewList::RowBefore(*a, *b, column, ascending);
                         });
        std::string names;
        for (const FleetOverviewRow* row : sorted)
            names += "[" + row->GetText(0) + "]";
        return names;
    };
    EXPECT_EQ(order(0, true), "[Beta][Gamma][][Alpha]");
    // Descending reverses the names, which moves the empty one to the front, but leaves the guard
    // rule as it is.
    EXPECT_EQ(order(0, false), "[][Gamma][Beta][Alpha]") << "the guard stays last";
    // On the guard column itself the direction does apply to guards, so Alpha leads; the other
    // three follow in descending name order.
    EXPECT_EQ(order(16, false), "[Alpha][][Gamma][Beta]") << "sorted by the guard column";
    EXPECT_EQ(order(2, true), "[Beta][Gamma][][Alpha]") << "equal counts go by name";

    // A heading click sorts by its column ascending, a second click descending.
    ControlNotification click{CONTROL_NOTIFY_CLICKED};
    list.OnNotify(&list.GetHeading(2), &click);
    EXPECT_EQ(list.GetSortColumn(), 2);
    EXPECT_TRUE(list.IsAscending());
    list.OnNotify(&list.GetHeading(2), &click);
    EXPECT_FALSE(list.IsAscending());
    // Column 2 was left descending, yet a different heading starts ascending again.
    list.OnNotify(&list.GetHeading(0), &click);
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_TRUE(list.IsAscending());

    // A player of another species than 1 has no gate column; the idle column is never shown.
    list.AddFleet(m_pFleet);
    list.SetRect(Rect{0, 0, 900, 300});
    EXPECT_EQ(list.GetColumnWidth(10), 0);
    EXPECT_TRUE(list.GetHeading(10).IsHidden());
    EXPECT_EQ(list.GetColumnWidth(8), 0);
    // A visible column as a cross-check: the zero widths above are not just a list that was never
    // laid out.
    EXPECT_GT(list.GetColumnWidth(0), 0);
    EXPECT_EQ(list.GetRow(0)->GetText(2), "2");
}

} // namespace empirefleetpagetest
