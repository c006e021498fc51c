// The composed texts of strategy panels: the fleet details' ship summary
// with its separators and digit grouping, ship set rows and the species
// table, with the shipped English texts.
#include "game/ui/controls/PanelTexts.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace panel_texts_test {

// Nothing is checked here: a label missing from the table gives whatever Find leaves in the
// string. The summary test therefore asserts that three of its texts are not empty before it
// builds expectations from them.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class PanelTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shutdown drops a file system an earlier test may have left behind. The strings come
        // from a path relative to the data directory, so the new file system must stand before
        // they are loaded.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        StringTable::LoadStrings("Locale/English/Strings.csv");
        SpeciesInfo::Init();
    }
    void TearDown() override { FileSystem::Shutdown(); }
};

TEST_F(PanelTextsTest, ShipSummaryLeavesOutEmptyPiecesAndGroupsDigits)
{
    const std::string ships = Text("SHIPSET_TITLE_SHIPS");
    const std::string sats = Text("SHIPSET_TITLE_SATS");
    const std::string de = ShipClassLocalizedName(SHIPCLASS_DESTROYER);
    const std::string dn = ShipClassLocalizedName(SHIPCLASS_DREADNOUGHT);
    ASSERT_FALSE(ships.empty() || sats.empty() || de.empty());
    struct Case {
        int32_t m_Ships;
        int32_t m_Satellites;
        // Ships per class, with destroyers at index 0 and dreadnoughts at index 2. The class
        // between them stays at zero in each case, so its name must not show up.
        int32_t m_ByClass[3];
        std::string m_Text;
        int32_t m_Lines;
    };
    const Case cases[] = {
        {0, 3, {0, 0, 0}, sats + ": 3", 1}, // satellites only: no ships part, no leading comma
        {1200, 0, {1200, 0, 0}, ships + ": 1,200\n" + de + ": 1,200", 2},
        {5, 2, {4, 0, 1}, ships + ": 5, " + sats + ": 2\n" + de + ": 4, " + dn + ": 1", 2},
        {0, 0, {0, 0, 0}, "", 0},
    };
    const auto counts = [](const Case& c) {
        FleetShipCounts out;
        out.m_Ships = c.m_Ships;
        out.m_Deployed = c.m_Satellites;
        std::copy(c.m_ByClass, c.m_ByClass + 3, out.m_ByClass);
        return out;
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the empty case proves the 0 was really written.
        int32_t lines = -1;
        EXPECT_EQ(FleetDetails::ComposeShipSummary(counts(c), &lines), c.m_Text);
        EXPECT_EQ(lines, c.m_Lines) << c.m_Text;
    }

    FleetDetails details(14);
    details.SetRect(Rect{0, 0, 300, 100});
    // The taller summary comes first, so the second call shows that the box also shrinks, from 28
    // to 14.
    details.UpdateShipSummary(counts(cases[2]));
    EXPECT_EQ(details.GetSummary().GetRect().height, 2 * 14) << "a line height per line shown";
    details.UpdateShipSummary(counts(cases[0]));
    EXPECT_EQ(details.GetSummary().GetRect().height, 14);

    // No fleet and a fleet without ships both count as zero.
    EXPECT_EQ(FleetDetails::CountShips(nullptr).m_Ships, 0);
    StarFleet empty;
    EXPECT_EQ(FleetDetails::CountShips(&empty).m_Deployed, 0);
}

TEST_F(PanelTextsTest, ShipSetRowsAndTheSpeciesTable)
{
    ShipSetList list;
    // Each group is a ship count, a name and a sum of class numbers. The icon class is the sum
    // divided by the count: 5 / 3 gives 1, a count of 0 must not be divided by, and 9 / 1 lies
    // outside the classes.
    list.SetGroups({{3, "Lancer", 5}, {0, "Empty", 0}, {1, "Odd", 9}});
    ASSERT_EQ(list.GetRows().size(), 3u);
    EXPECT_EQ(list.GetRows()[0].m_Count, "3");
    EXPECT_EQ(list.GetRows()[0].m_Name, "Lancer");
    EXPECT_EQ(list.GetRows()[0].m_IconClass, 1) << "5 / 3, truncated";
    EXPECT_EQ(list.GetRows()[1].m_IconClass, -1) << "no ships, no average";
    EXPECT_EQ(list.GetRows()[2].m_IconClass, -1) << "no such class";
    // Three rows have the indices 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(list.UpdateRow(3));

    SpeciesTable table;
    // Each species adds one line to every column, joined by line breaks, so the lines of one
    // species stand side by side. The names fill column 0 and the three numbers columns 1 to 3.
    table.Update({{0, {2, 14500, 7}}, {1, {0, 0, 1}}});
    EXPECT_EQ(table.GetColumns()[0], std::string(SpeciesLocalizedName(0)) + "\n" + SpeciesLocalizedName(1));
    EXPECT_EQ(table.GetColumns()[2], "14,500\n0");
    EXPECT_EQ(table.GetColumns()[3], "7\n1");
    for (const std::string& header : SpeciesTable::GetHeaders())
        EXPECT_FALSE(header.empty());
    // An update without species empties the columns instead of keeping the old lines.
    table.Update({});
    EXPECT_EQ(table.GetColumns()[1], "");
}

} // namespace panel_texts_test
