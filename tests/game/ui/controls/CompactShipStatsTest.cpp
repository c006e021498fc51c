// The compact ship statistics and the ship summary table: the speed row with
// and without a node speed, the unavailable state, the natural width, rows
// that split on the row text (a deployed ship), the condition grade of a row
// and the class counts.
#include "game/ui/controls/CompactShipStats.h"
#include "game/ui/controls/GameUiControlsLabels.h"
#include "game/ui/controls/ShipSummaryTable.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/ui/TextBox.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace compact_ship_stats_test {

// A fixed 8 pixels per character keeps the expected widths independent of any real font.
int32_t EightPerCharacter(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 8;
}

// Expected captions come from the same string table the controls use, so a reworded text does not
// break the tests.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The width function and the file system are global, so TearDown puts both back; otherwise the
// fake widths would leak into later tests.
class ShipSummaryViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextWidthFunction(EightPerCharacter);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        RegisterGameUiControlsLabels();
        StringTable::Load("Locale/English/Strings.csv");
        m_Design.m_ShipClass = SHIPCLASS_DESTROYER;
        m_Design.m_BaseCost = 120;
        m_Design.m_Summary.m_Range = 7.3f;
        m_Design.m_Summary.m_FtlSpeed = 1.0f;
        m_Design.m_Blueprint.m_Name = "Lancer";
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        SetTextWidthFunction(nullptr);
    }
    ShipDesign m_Design;
};

TEST_F(ShipSummaryViewsTest, TheSpeedRowShowsTheNodeSpeedOnlyWhenTheDesignHasOne)
{
    // The rows are addressed by number: row 2 is the range and row 4 the speed. Each value ends in
    // a line break, which the comparisons include.
    CompactShipStats stats(true);
    EXPECT_FALSE(stats.HasDesign());
    stats.SetDesign(&m_Design);
    ASSERT_TRUE(stats.HasDesign());
    EXPECT_EQ(stats.GetCaption(4), Text("SHIPSTATS_STAT_SPEED"));
    EXPECT_EQ(stats.GetValue(4), "1.0\n");
    EXPECT_EQ(stats.GetValue(2), "7.3\n") << "range with one decimal";

    m_Design.m_Summary.m_NodeSpeed = 2.5f;
    // The design is set again through the same pointer, so SetDesign has to read the changed
    // summary even though the pointer is not new.
    stats.SetDesign(&m_Design);
    EXPECT_EQ(stats.GetCaption(4), Text("SHIPSTATS_STAT_NODESPEED"));
    EXPECT_EQ(stats.GetValue(4), "1.0(2.5)\n") << "speed, then the node speed, unspaced";

    // Clearing the design brings the unavailable text back.
    stats.SetDesign(nullptr);
    EXPECT_FALSE(stats.HasDesign());
    EXPECT_EQ(std::string(CompactShipStats::GetUnavailableText()), Text("SHIPSTATS_UNAVAILABLE"));
}

TEST_F(ShipSummaryViewsTest, TheNaturalWidthIsTheWidestCaptionSevenNinesAndFifteen)
{
    CompactShipStats stats(false);
    size_t widest = 0;
    for (const char* label : {"SHIPSTATS_STAT_CONCOST", "SHIPSTATS_STAT_SAVCOST", "SHIPSTATS_STAT_RANGE",
                              "SHIPSTATS_STAT_ARMOR", "SHIPSTATS_STAT_SPEED"})
        widest = std::max(widest, Text(label).size());
    // With 8 pixels per character, a widest caption of 10 characters would give 80 + 56 + 15 =
    // 151.
    EXPECT_EQ(stats.GetNaturalWidth(), static_cast<int32_t>(widest * 8 + 7 * 8 + 15));
}

TEST_F(ShipSummaryViewsTest, ADeployedShipHasARowOfItsOwnAndRowsAverageTheirGrades)
{
    StarShip a(&m_Design), b(&m_Design), c(&m_Design);
    // All three ships share one design, so only the deployed suffix in the row text can split them
    // into two rows.
    c.m_bDeployed = true;
    ShipSummaryTable table;
    table.AddShip(&a);
    table.AddShip(&b);
    table.AddShip(&c);
    // A null ship is ignored: it adds neither a row nor a count.
    table.AddShip(nullptr);
    ASSERT_EQ(table.GetRows().size(), 2u);
    EXPECT_EQ(table.GetRows()[0].m_Count, 2);
    EXPECT_EQ(table.GetRows()[0].m_Name,
              std::string(ShipClassLocalizedName(SHIPCLASS_DESTROYER)) + " Lancer");
    EXPECT_EQ(table.GetRows()[1].m_Name, std::string(ShipClassLocalizedName(SHIPCLASS_DESTROYER)) +
                                             " Lancer (" + Text("MISC_DEPLOYED") + ")");

    // Grades 2, 2 and 1 average to 1 (5 / 3); an excluded design counts apart.
    table.Clear();
    // The arguments are the design's number, the row text, the ship class, whether it is excluded,
    // and the grade. Three equal entries merge into row 0.
    table.AddEntry(7, "Cruiser Ward", 1, false, 2);
    table.AddEntry(7, "Cruiser Ward", 1, false, 2);
    table.AddEntry(7, "Cruiser Ward", 1, false, 1);
    table.AddEntry(9, "Destroyer Probe", 0, true, 2);
    // The average is cut, not rounded: 5 / 3 is 1.67 and gives grade 1, where rounding would give
    // 2.
    EXPECT_EQ(table.GetRowGrade(0), 1);
    const ShipSummaryTable::ClassCounts counts = table.CountByClass();
    EXPECT_EQ(counts.m_ByClass[1], 3);
    // The excluded probe is of class 0, yet it raises neither that class's count nor the total,
    // only the excluded count.
    EXPECT_EQ(counts.m_ByClass[0], 0);
    EXPECT_EQ(counts.m_Total, 3);
    EXPECT_EQ(counts.m_Excluded, 1);

    // The rows are rebuilt before the height is read: one line per row.
    TitledShipSummary titled;
    titled.GetTable().AddEntry(1, "x", 0, false, 2);
    titled.GetTable().AddEntry(2, "y", 0, false, 2);
    const int32_t line = titled.GetTable().GetRowHeight();
    // The height is the title line, a gap of 2 and one line for each of the two rows. It is read
    // straight after the entries are added, with no explicit rebuild between.
    EXPECT_EQ(titled.GetHeight(), titled.GetTitle().GetLineHeight() + 2 + 2 * line);
    EXPECT_EQ(titled.GetTable().GetRowCount(), 2);
    titled.Clear();
    // An empty table still leaves the title and its gap of 2, so the height does not fall to zero.
    EXPECT_EQ(titled.GetHeight(), titled.GetTitle().GetLineHeight() + 2);
}

} // namespace compact_ship_stats_test
