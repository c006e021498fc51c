// The sortable list of system cards over a launched game's client systems (no
// drawing): the sort keys and directions, rows without a system, ties in name
// order, the double-click on a card's figure and the sort menu's entries.
#include "game/ui/panels/SystemSummaryList.h"
#include "engine/ui/InputEvent.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace summarylisttest {

// Runs the list against a real launched game: each test gets a fresh client whose first four
// ownerless systems are renamed and given known figures. Fill puts them into a list together with
// one row that has no system, and Names reads the rows back as text, so a test can compare a whole
// order in one line.
class SystemSummaryListTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the client read below is part of the game it
        // launches.
        starmaptest::ServedGame::SetUp();
        // Four of the local client's systems, named and peopled for the test.
        const char* names[] = {"delta", "Alpha", "charlie", "Bravo"};
        // delta and charlie share 300 on purpose, so that sorting by population meets a tie.
        // Incomes become 30, 10, 30 and 20, which ties the same pair.
        const int32_t populations[] = {300, 100, 300, 200};
        // n counts the accepted systems, not the visited ones, so a skipped system does not use up
        // a name.
        for (int32_t i = 0, n = 0; i < Client(0).GetSystemCount() && n < 4; ++i) {
            auto* system = dynamic_cast<StarSystem*>(Client(0).GetSystemAt(i));
            if (!system || system->GetOwner())
                continue;
            system->m_Name = names[n];
            system->m_Population = populations[n];
            // Cleared so that no bonus left from the launched game adds to the chosen populations.
            system->m_PopulationBonus = 0;
            system->m_Income = populations[n] / 10;
            m_Systems.push_back(system);
            ++n;
        }
        // A galaxy with fewer than four ownerless systems fails here, before a test body indexes
        // m_Systems.
        ASSERT_EQ(m_Systems.size(), 4u);
    }
    StrategyPlayer* Viewer() { return Client(0).GetLocalPlayer(); }
    // The list's names from the top ("-" for a row without a system).
    static std::vector<std::string> Names(const SystemSummaryList& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.GetItemCount(); ++i) {
            const StarSystem* system = list.GetRow(i)->GetSystem();
            names.push_back(system ? system->m_Name : "-");
        }
        return names;
    }
    void Fill(SystemSummaryList& list)
    {
        // The row without a system goes in second, giving delta, none, Alpha, charlie, Bravo. It
        // is then not last by mere insertion, and the sort has to move it there.
        list.AddSystem(m_Systems[0]);
        list.AddSystem(nullptr);
        for (size_t i = 1; i < m_Systems.size(); ++i)
            list.AddSystem(m_Systems[i]);
        // The rectangle has room for all five rows and some spare. Layout follows it, since the
        // click test reads the rectangles of the laid-out names.
        list.SetRect(Rect{0, 0, list.GetRowWidth() + 40, 5 * list.GetRowHeight() + 100});
        list.Layout();
    }

    // Pointers into the client's game, not owned here, in the order delta, Alpha, charlie, Bravo.
    std::vector<StarSystem*> m_Systems;
};

using NameList = std::vector<std::string>;

} // namespace summarylisttest

using namespace summarylisttest;

TEST_F(SystemSummaryListTest, KeysSortLargestFirstNamesAToZAndTheSameKeyTurnsTheOrderRound)
{
    SystemSummaryList list(Viewer(), SystemSummary::FLAG_NAME);
    Fill(list);
    EXPECT_GT(list.GetRowHeight(), 0);
    EXPECT_GT(list.GetRowWidth(), list.GetRowHeight() / 2);

    // A key that was not current starts in its own direction, which for names is smallest first.
    // Setting it again below reverses the systems.
    list.SetSortKey(SystemSummaryList::SORT_NAME);
    EXPECT_TRUE(list.IsSmallestFirst());
    EXPECT_EQ(Names(list), (NameList{"Alpha", "Bravo", "charlie", "delta", "-"})) << "case is ignored";
    list.SetSortKey(SystemSummaryList::SORT_NAME);
    EXPECT_EQ(Names(list), (NameList{"delta", "charlie", "Bravo", "Alpha", "-"}))
        << "rows without a system stay last";

    // Numbers start with the largest; equal ones keep A to Z whichever way.
    list.SetSortKey(SystemSummaryList::SORT_POPULATION);
    EXPECT_FALSE(list.IsSmallestFirst());
    // The list was last in Z to A order, with delta above charlie, so charlie coming first here
    // shows that the tie is settled by name and not by the earlier order.
    EXPECT_EQ(Names(list), (NameList{"charlie", "delta", "Bravo", "Alpha", "-"}));
    list.SetSortKey(SystemSummaryList::SORT_POPULATION);
    // Now 100, 200, 300, 300. A plain reversal of the previous order would have put delta before
    // charlie.
    EXPECT_EQ(Names(list), (NameList{"Alpha", "Bravo", "charlie", "delta", "-"}));

    // Income and cost compare the same figure.
    list.SetSortKey(SystemSummaryList::SORT_INCOME);
    const NameList byIncome = Names(list);
    // Cost is a different key from income, so this call does not turn the order round and the two
    // lists can be compared directly.
    list.SetSortKey(SystemSummaryList::SORT_COST);
    EXPECT_EQ(Names(list), byIncome);

    // 1 places the first argument after the second, so a missing system goes behind a real one.
    // Swapping the arguments gives -1.
    EXPECT_EQ(
        SystemSummaryList::CompareSystems(nullptr, m_Systems[0], SystemSummaryList::SORT_NAME, Viewer()), 1);
    EXPECT_EQ(
        SystemSummaryList::CompareSystems(m_Systems[0], nullptr, SystemSummaryList::SORT_NAME, Viewer()), -1);
    // delta and charlie compare as equal under this key although their names differ, so here the
    // name does not enter the comparison itself.
    EXPECT_EQ(SystemSummaryList::CompareSystems(m_Systems[0], m_Systems[2], SystemSummaryList::SORT_CONTROLS,
                                                Viewer()),
              0);
}

TEST_F(SystemSummaryListTest, DoubleClickingTheNameAreaTwiceSortsAToZThenZToA)
{
    SystemSummaryList list(Viewer(), SystemSummary::FLAG_NAME);
    Fill(list);
    // Looks up the row's rectangle on each call, because a sort puts another card in that row. The
    // last event value is 1 for a double click and 0 for a single one.
    auto doubleClickName = [&](int32_t row) {
        const Rect name = list.GetRow(row)->GetSummary().GetName().GetRect();
        const MouseButtonEventData click{name.x + name.width / 2, name.y + name.height / 2, 0, KEY_MOUSE_LEFT,
                                         1};
        return list.OnRowClick(click);
    };
    // The clicks aim at the middle of the name, which needs a name area with some width.
    ASSERT_GT(list.GetRow(0)->GetSummary().GetName().GetRect().width, 0);
    EXPECT_TRUE(doubleClickName(0));
    EXPECT_EQ(Names(list), (NameList{"Alpha", "Bravo", "charlie", "delta", "-"}));
    EXPECT_TRUE(doubleClickName(0));
    EXPECT_EQ(Names(list), (NameList{"delta", "charlie", "Bravo", "Alpha", "-"}));

    // A single click, or a double click on no figure, sorts nothing.
    const Rect name = list.GetRow(0)->GetSummary().GetName().GetRect();
    EXPECT_FALSE(list.OnRowClick(MouseButtonEventData{name.x + 2, name.y + 2, 0, KEY_MOUSE_LEFT, 0}));
    EXPECT_FALSE(list.OnRowClick(MouseButtonEventData{-50, -50, 0, KEY_MOUSE_LEFT, 1}));
    // Still the key that the two double clicks set.
    EXPECT_EQ(list.GetSortKey(), SystemSummaryList::SORT_NAME);
}

TEST_F(SystemSummaryListTest, TheSortMenuOffersGatesAndOwnersOnlyWhereTheyMeanSomething)
{
    // No rows are added: the menu's entries are read from an empty list.
    SystemSummaryList list(Viewer(), SystemSummary::FLAG_NAME);
    list.SetSortKey(SystemSummaryList::SORT_SIZE);
    const std::vector<MenuItem> entries = list.GetSortMenuEntries();
    // One title, nine keys from 0 to 8 and key 11 make 11 entries.
    ASSERT_EQ(entries.size(), 11u) << "the title and keys 0-8 and 11";
    EXPECT_EQ(entries[0].id, -1);
    EXPECT_EQ(entries[0].flags, MENU_ITEM_DISABLED);
    EXPECT_EQ(entries[0].text, "Sort by");
    std::vector<int32_t> ids;
    // Starts at 1 to step over the title, whose id is no sort key. The current key is the one
    // entry expected to carry a mark.
    for (size_t i = 1; i < entries.size(); ++i) {
        ids.push_back(entries[i].id);
        EXPECT_EQ(entries[i].flags, entries[i].id == SystemSummaryList::SORT_SIZE ? MENU_ITEM_MARKED : 0);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 11}));

    SystemSummaryList owners(Viewer(), SystemSummary::FLAG_NAME | SystemSummary::FLAG_OWNER);
    // The owner flag on the cards adds the owner key as the last entry.
    EXPECT_EQ(owners.GetSortMenuEntries().back().id, SystemSummaryList::SORT_OWNER);
}

TEST_F(SystemSummaryListTest, SelectingASystemFindsItsRow)
{
    SystemSummaryList list(Viewer(), SystemSummary::FLAG_NAME);
    Fill(list);
    // charlie is m_Systems[2] but sits in row 3, behind the row without a system, so the index in
    // m_Systems cannot pass for the row number.
    EXPECT_TRUE(list.SelectSystem(m_Systems[2], true));
    ASSERT_NE(list.GetLastSelected(), nullptr);
    EXPECT_EQ(static_cast<SystemSummaryRow*>(list.GetLastSelected())->GetSystem(), m_Systems[2]);
    // The fixture lists ownerless systems, so the viewer's home has no row and the search reports
    // failure.
    EXPECT_FALSE(list.SelectSystem(dynamic_cast<StarSystem*>(Viewer()->m_pHomeSystem), false));
}
