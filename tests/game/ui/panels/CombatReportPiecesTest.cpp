// The pieces of the combat report and the saved-game list that need no game:
// the ships summary line, the pooling of two records, the saved-game
// summary's texts without a file name and a name, an empty list's column
// widths, and which paths Delete may remove.
#include "TestSupport.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/GameInfo.h"
#include "game/ui/panels/CombatReportBody.h"
#include "game/ui/panels/SavedGameList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace combatreportpiecestest {

// Fills the first three ship counters and leaves the rest of the record at its defaults, so a test
// sets only what it checks. The parameters are 16-bit: 65,000 still fits, but a count above 65,535
// would wrap on the way in.
CombatPlayerStatus Ships(uint16_t destroyers, uint16_t cruisers, uint16_t dreadnoughts)
{
    CombatPlayerStatus status;
    status.m_Ships[0] = destroyers;
    status.m_Ships[1] = cruisers;
    status.m_Ships[2] = dreadnoughts;
    return status;
}

} // namespace combatreportpiecestest

using namespace combatreportpiecestest;

TEST(CombatReportPiecesTest, TheSummaryNamesTheClassesPresentWithGroupedCounts)
{
    struct Case {
        CombatPlayerStatus m_Status;
        std::string m_Summary;
    };
    // A class with a count of zero is left out together with its label, so the second case starts
    // at CR. When all three are zero the localized text takes the line's place, and it is looked
    // up here so that the case does not depend on its wording.
    const Case cases[] = {
        {Ships(2, 0, 0), "DE: 2"},
        {Ships(0, 1, 7), "CR: 1  DN: 7"},
        {Ships(1200, 3, 65000), "DE: 1,200  CR: 3  DN: 65,000"},
        {Ships(0, 0, 0), Localize("@COMBATREPORT_NOSHIPS")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCombatShipSummary(c.m_Status), c.m_Summary);
}

TEST(CombatReportPiecesTest, PoolingSumsCountersJoinsMasksKeepsMaximaAndAppendsReports)
{
    // The larger engine value sits in this record (4 against 2) and the larger class value in the
    // other (3 against 1), so keeping or copying one side's maxima wholesale would fail one of the
    // two checks.
    CombatPlayerStatus pooled = Ships(1, 2, 0);
    pooled.m_AllyMask = 0x1;
    pooled.m_MaxEngine = 4;
    pooled.m_MaxClass = 1;
    pooled.m_SectionLosses[1] = 2;
    pooled.m_Designs.resize(1);
    pooled.m_Designs[0].m_Name = "First";
    CombatPlayerStatus other = Ships(3, 0, 5);
    other.m_AllyMask = 0x4;
    other.m_MaxEngine = 2;
    other.m_MaxClass = 3;
    other.m_SectionLosses[1] = 1;
    other.m_ShipsLost[2] = 2;
    // Only the second of these two designs is named. Appended behind the single design already
    // pooled, it lands at index 1 + 1 = 2, which shows that the order within the added record is
    // kept.
    other.m_Designs.resize(2);
    other.m_Designs[1].m_Name = "Third";
    PoolCombatStatus(pooled, other);
    EXPECT_EQ(pooled.m_Ships[0], 4);
    EXPECT_EQ(pooled.m_Ships[1], 2);
    EXPECT_EQ(pooled.m_Ships[2], 5);
    EXPECT_EQ(pooled.m_ShipsLost[2], 2);
    EXPECT_EQ(pooled.m_SectionLosses[1], 3);
    EXPECT_EQ(pooled.m_AllyMask, 0x5);
    EXPECT_EQ(pooled.m_MaxEngine, 4);
    EXPECT_EQ(pooled.m_MaxClass, 3);
    // A fatal check, because the lines below index up to 2 and would read past the end of a
    // shorter vector.
    ASSERT_EQ(pooled.m_Designs.size(), 3u);
    EXPECT_EQ(pooled.m_Designs[0].m_Name, "First");
    EXPECT_EQ(pooled.m_Designs[2].m_Name, "Third");
}

TEST(CombatReportPiecesTest, SavedGameRowsTitleTheirGameAndAnEmptyListHasNoColumns)
{
    SavedGameList list(true);
    for (int32_t column = 0; column < SavedGameSummaryPanel::kColumnCount; ++column)
        EXPECT_EQ(list.GetColumnWidths()[column], 0);
    GameInfo nameless;
    EXPECT_EQ(list.AddGame(nameless)->GetSummary().GetColumnText(0), "???");
    GameInfo named;
    // Without a file name the game's name moves up into column 0 and column 1 stays empty. With
    // one, as in the third game, column 0 shows the file name without folder and extension, and
    // the game's name goes to column 1.
    named.m_GameName = "Conquest";
    SavedGameRow* row = list.AddGame(named);
    EXPECT_EQ(row->GetSummary().GetColumnText(0), "Conquest");
    EXPECT_TRUE(row->GetSummary().GetColumnText(1).empty());
    GameInfo filed;
    filed.m_FileName = "SavedGames/Long Campaign.sav";
    filed.m_GameName = "Campaign";
    row = list.AddGame(filed);
    EXPECT_EQ(row->GetSummary().GetColumnText(0), "Long Campaign");
    EXPECT_EQ(row->GetSummary().GetColumnText(1), "Campaign");
    // The order follows the game's name, not the text in column 0: by column 0 "Conquest" would
    // come before "Long Campaign", yet row 1 must be the game named "Campaign".
    list.Sort();
    EXPECT_EQ(list.GetRow(0)->GetInfo().m_GameName, "") << "by name, ignoring case";
    EXPECT_EQ(list.GetRow(1)->GetInfo().m_GameName, "Campaign");
    list.Reset();
    EXPECT_EQ(list.GetItemCount(), 0);
    for (int32_t column = 0; column < SavedGameSummaryPanel::kColumnCount; ++column)
        EXPECT_EQ(list.GetColumnWidths()[column], 0);
}

TEST(CombatReportPiecesTest, OnlySavedGamesOnDiskUnderSavedGamesMayBeDeleted)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directories("SavedGames");
    std::filesystem::create_directories("Other");
    qvtest::WriteFile("SavedGames/Real.sav", "x");
    // This file exists so that the refusals below come from the folder and not from a missing
    // file. SavedGames/../Other/Real.sav names it too, although that path begins with the
    // permitted folder.
    qvtest::WriteFile("Other/Real.sav", "x");
    EXPECT_TRUE(IsDeletableSavedGame("SavedGames/Real.sav"));
    EXPECT_FALSE(IsDeletableSavedGame("SavedGames/Archived.sav")) << "an archive's entry is not on disk";
    EXPECT_FALSE(IsDeletableSavedGame("Other/Real.sav"));
    EXPECT_FALSE(IsDeletableSavedGame("SavedGames/../Other/Real.sav"));
    EXPECT_FALSE(IsDeletableSavedGame(""));
}
