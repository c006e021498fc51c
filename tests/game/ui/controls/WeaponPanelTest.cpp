// The weapon panel over the shipped sections: the placement file read and
// written on disk, the automatic grid, the rescaling by size class, the hit
// test's last pixel and the round trip of a moved icon.
#include "game/ui/controls/WeaponPanel.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/ui/controls/WeaponIconPlacements.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The panel finds its sections by these full paths, while the placement table uses the bare name,
// such as CRPointDefence.
const char kPointDefence[] = "Species/Human/sections/CRPointDefence.shipsection";
const char kArmor[] = "Species/Human/sections/DNArmor.shipsection";

// The game definitions are loaded once for the whole suite, while the file system is mounted anew
// for each test over its own folder. A test can therefore write a placement file without the next
// one seeing it.
class WeaponPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Whatever an earlier suite left mounted is dropped first, so that the definitions come
        // from the data folder alone.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        qvtest::LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite()
    {
        s_pDefinitions.reset();
        FileSystem::Shutdown();
    }

    // The current directory (a fresh folder) comes first, as in the game.
    void SetUp() override
    {
        m_pTemp = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({m_pTemp->Path().string(), qvtest::DataDir().string()});
        // The placement file lies under GUI, so the folder must exist before a test writes the
        // file there.
        std::filesystem::create_directories(m_pTemp->Path() / "GUI");
    }
    void TearDown() override
    {
        // The data folder is mounted alone again before the temporary folder is deleted, so the
        // file system doesn't go on pointing at a folder that is gone.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pTemp.reset();
    }

    void WritePlacements(const std::string& text)
    {
        qvtest::WriteFile(m_pTemp->Path() / WeaponIconPlacements::kFileName, text);
    }
    // The panel takes its placements from the file on disk, so tests call WritePlacements first.
    // Each call builds a new panel over the shared definitions.
    std::unique_ptr<WeaponPanel> MakePanel()
    {
        return std::make_unique<WeaponPanel>(s_pDefinitions->GetSectionDictionary(),
                                             s_pDefinitions->GetWeaponDictionary(),
                                             s_pDefinitions->GetDefaultWeaponTable(), nullptr);
    }

    // Static because the set-up of the suite runs without a test object, and all tests read the
    // same definitions.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<qvtest::ScopedTempDir> m_pTemp;
};

std::unique_ptr<GameDefinitions> WeaponPanelTest::s_pDefinitions;

// The column line starts like a comment, and the loader makes no entry from it. A file with just
// this line is therefore a valid, empty table.
const char kHeader[] = "// Species ShipSection Bank# Left Top Width Height\n";

TEST_F(WeaponPanelTest, SavedTableReadsBackEqualAndEndsWithLineBreaks)
{
    // A first save makes the GUI folder in the game's folder.
    std::filesystem::remove_all(m_pTemp->Path() / "GUI");
    WeaponIconPlacements table;
    // GetPlacement returns a reference and makes whatever is missing. Asking for bank 1 of a new
    // entry also makes bank 0, which stays unset.
    table.GetPlacement(0, "CRPointDefence", 1) = {40, 5, 32, 32};
    table.GetPlacement(2, "DNArmor", 0) = {3, 4, 40, 40};
    table.FindOrAddEntry(1, "Empty");
    ASSERT_TRUE(table.Save());
    const std::string text = qvtest::ReadFile(m_pTemp->Path() / WeaponIconPlacements::kFileName);
    // Searching backwards from position 0 can match only there, so this checks that the file
    // starts with the header.
    EXPECT_EQ(text.rfind(kHeader, 0), 0u);
    // The unset bank 0 is written as -1 -1 with the default 32 by 32 size, and a blank line closes
    // the entry.
    EXPECT_NE(text.find("  Human                           CRPointDefence     0       -1   -1   32   32\n"
                        "  Human                           CRPointDefence     1       40    5   32   32\n\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << "an empty entry still ends with its blank line";

    WeaponIconPlacements read;
    ASSERT_TRUE(read.Load());
    // The entry without placements leaves no row to read back.
    ASSERT_EQ(read.GetEntries().size(), 2u);
    EXPECT_EQ(read.GetEntries()[0], table.GetEntries()[0]);
    EXPECT_EQ(read.GetEntries()[1], table.GetEntries()[1]);
}

TEST_F(WeaponPanelTest, TruncatedLastRowIsDroppedAndTheRowsBeforeKept)
{
    struct Case {
        const char* text;
        size_t rows;
    };
    const Case cases[] = {
        // The last row lacks its Height.
        {"Human CRPointDefence 0 1 2 32 32\nHuman CRPointDefence 1 5 6 32\n", 1},
        // A whole row that is the very last text of the file counts.
        {"Human CRPointDefence 0 1 2 32 32\nHuman CRPointDefence 1 5 6 32 32", 2},
        {"Human CRPointDefence 0 1 2 32 32\nHuman CRPointDefence 1 5 6 32 32\n", 2},
    };
    // Each text names one section, so there is one entry, and its number of placements shows how
    // many rows were accepted. The first row must come through intact even when the second is cut
    // short.
    for (const Case& c : cases) {
        WritePlacements(c.text);
        WeaponIconPlacements table;
        ASSERT_TRUE(table.Load());
        ASSERT_EQ(table.GetEntries().size(), 1u) << c.text;
        EXPECT_EQ(table.GetEntries()[0].m_Placements.size(), c.rows) << c.text;
        EXPECT_EQ(table.GetEntries()[0].m_Placements[0], (WeaponIconPlacement{1, 2, 32, 32}));
    }
}

TEST_F(WeaponPanelTest, NamesMatchInAnyCaseAndUnknownSpeciesStayApart)
{
    WritePlacements(std::string(kHeader) + "hUMAN crpointdefence 0 7 8 32 32\n"
                                           "Nobody CRPointDefence 0 9 9 32 32\n");
    WeaponIconPlacements table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.GetEntries().size(), 2u);
    EXPECT_EQ(table.GetEntries()[1].m_Species, WeaponIconPlacements::kUnknownSpecies);
    // The lookup finds 7, 8 from the Human row and not 9, 9 from the row for the same section
    // under an unknown species.
    EXPECT_EQ(table.GetPlacement(0, "CRPOINTDEFENCE", 0), (WeaponIconPlacement{7, 8, 32, 32}));
    EXPECT_EQ(table.GetPlacement(0, "CRPointDefence", 3), WeaponIconPlacement::Unset())
        << "a later bank grows the entry with unset placements";
    // Asking for bank 3 stretched the entry from one placement to four: bank 0 from the file and
    // banks 1 to 3 unset.
    EXPECT_EQ(table.GetEntries()[0].m_Placements.size(), 4u);

    auto panel = MakePanel();
    ASSERT_EQ(panel->AddWeaponIcon(1, kPointDefence), 0);
    // Adding a section only makes a row, and this call shows row 0 in group 1. The icons are read
    // after it.
    panel->SetGroupSelection(1, 0);
    EXPECT_EQ(panel->GetIcon(1, 0)->m_Placement, (WeaponIconPlacement{7, 8, 32, 32}));
}

TEST_F(WeaponPanelTest, MissingFileLogsAndHeaderOnlyFilePlacesOnTheGrid)
{
    {
        qvtest::LogCapture log(2);
        WeaponIconPlacements table;
        // Neither the temporary folder nor the data folder supplies the file here, so Load fails
        // and logs the path it tried.
        EXPECT_FALSE(table.Load());
        EXPECT_NE(log.Text().find("Couldn't open GUI/WeaponIconPlacements.txt.\n"), std::string::npos);
    }
    WritePlacements(kHeader);
    auto panel = MakePanel();
    EXPECT_TRUE(panel->GetPlacements().GetEntries().empty());
    ASSERT_EQ(panel->AddWeaponIcon(0, kPointDefence), 0);
    panel->SetGroupSelection(0, 0);
    ASSERT_EQ(panel->GetIconCount(0), 6);
    // Icons are 32 wide with one pixel between them, so the left edges step by 33: 1, 34, 67, 100,
    // 133 and 166.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(panel->GetIcon(0, i)->m_Placement, (WeaponIconPlacement{1 + 33 * i, 1, 32, 32})) << i;
    // The automatic places are not written into the table.
    EXPECT_TRUE(panel->GetPlacements().GetEntries()[0].m_Placements[0].IsUnset());
}

TEST_F(WeaponPanelTest, GridWrapsToTheNextLineAndBackToTheTopOfTheBand)
{
    WritePlacements(kHeader);
    auto panel = MakePanel();
    const int32_t width = WeaponPanel::GetWidth();
    const int32_t height = WeaponPanel::GetHeight();
    ASSERT_GT(width, 0);
    // The row is filled by hand, because a shipped section has too few banks to fill the grid.
    // Newly made icons are unset, so each one gets an automatic place.
    WeaponPanel::BankRow row;
    row.m_pSection = s_pDefinitions->GetSectionDictionary()->GetSection(kPointDefence);
    ASSERT_NE(row.m_pSection, nullptr);
    // The number of icons on a line follows the panel's width. A width of 200 would give 135 / 33
    // + 2 = 6, with left edges from 1 to 166.
    const int32_t perLine = (width - 65) / 33 + 2;
    // The same sum applies to the height of one band, a third of the panel. A band of 100 would
    // hold 35 / 33 + 2 = 3 lines, at tops 1, 34 and 67.
    const int32_t lines = (height / 3 - 65) / 33 + 2;
    // One icon more than the grid holds, so that the last one has to start over.
    for (int32_t i = 0; i < perLine * lines + 1; ++i)
        row.m_Icons.push_back(std::make_unique<WeaponPanel::BankIcon>());
    panel->AssignPlacements(row);
    EXPECT_EQ(row.m_Icons[static_cast<size_t>(perLine - 1)]->m_Placement.m_Top, 1);
    // The icon at index perLine is the first on the second line, so it is back at left 1 with its
    // top at 1 + 33 = 34.
    EXPECT_EQ(row.m_Icons[static_cast<size_t>(perLine)]->m_Placement, (WeaponIconPlacement{1, 34, 32, 32}));
    EXPECT_EQ(row.m_Icons.back()->m_Placement, (WeaponIconPlacement{1, 1, 32, 32}))
        << "past a third of the panel the grid starts again at the top";
}

TEST_F(WeaponPanelTest, UnknownSectionAddsNothing)
{
    auto panel = MakePanel();
    qvtest::LogCapture quiet(0);
    EXPECT_EQ(panel->AddWeaponIcon(0, "Species/Human/sections/NoSuch.shipsection"), -1);
    // The section is known this time, but the groups run from 0 to 2, so group 3 is refused with
    // the same -1.
    EXPECT_EQ(panel->AddWeaponIcon(3, kPointDefence), -1);
    EXPECT_EQ(panel->GetRowCount(0), 0);
    EXPECT_EQ(panel->FindRow(0, kPointDefence), -1);
}

TEST_F(WeaponPanelTest, SizeClassesRescaleAroundTheCentreWithOneLogLine)
{
    // DNArmor's banks: large, medium, large, small.
    WritePlacements("Human DNArmor 0 10 10 40 40\nHuman DNArmor 1 10 60 40 40\n");
    // The file places banks 0 and 1 only, so the other two banks of the section get grid places.
    auto panel = MakePanel();
    qvtest::LogCapture log(4);
    ASSERT_EQ(panel->AddWeaponIcon(2, kArmor), 0);
    panel->SetGroupSelection(2, 0);
    const int32_t medium = WEAPONPANEL_ICONSIZE_MEDIUM;
    EXPECT_EQ(panel->GetIcon(2, 0)->m_Placement, (WeaponIconPlacement{10, 10, 40, 40}))
        << "large is 40 already";
    // The stored icon at 10, 60 has its centre at 30, 80, and the new size is laid around that
    // point. A medium size of 36, for instance, would give 12, 62.
    EXPECT_EQ(panel->GetIcon(2, 1)->m_Placement,
              (WeaponIconPlacement{10 + 20 - medium / 2, 60 + 20 - medium / 2, medium, medium}));
    const std::string text = log.Text();
    const std::string line = "WeaponPanel: Rescaling bank icon placements for";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "one line for the row";
    // The bottom band holds group 2; the screen rectangle adds the band's origin.
    const int32_t band = WeaponPanel::GetHeight() / 3;
    // Placements are relative to their band. With a panel height of 300 the bands would be 100
    // high, and this icon would be at 200 + 10 = 210 on the screen.
    EXPECT_EQ(panel->GetIcon(2, 0)->m_ScreenRect.y, 2 * band + 10);
}

TEST_F(WeaponPanelTest, HitTestCountsTheLastPixelOfIconAndPanel)
{
    WritePlacements("Human CRPointDefence 0 10 10 32 32\n");
    auto panel = MakePanel();
    ASSERT_EQ(panel->AddWeaponIcon(0, kPointDefence), 0);
    int32_t group = 0;
    int32_t icon = 0;
    EXPECT_FALSE(panel->HitTest(Point{15, 15}, group, icon)) << "no row shown yet";
    panel->SetGroupSelection(0, 0);
    // Group 0 is the middle band.
    const Rect r = panel->GetIcon(0, 0)->m_ScreenRect;
    // The rectangle covers rows r.y to r.y + r.height - 1, so this is the lowest row that still
    // belongs to the icon.
    EXPECT_TRUE(panel->HitTest(Point{r.x, r.y + r.height - 1}, group, icon));
    EXPECT_EQ(group, 0);
    EXPECT_EQ(icon, 0);
    EXPECT_FALSE(panel->HitTest(Point{r.x, r.y + r.height}, group, icon));
    // Both outputs held 0 from the hit before, so the -1 values show that a miss overwrites them
    // and doesn't leave the old icon behind.
    EXPECT_EQ(group, -1);
    EXPECT_EQ(icon, -1);
    // An icon reaching past the panel answers only inside it.
    panel->LayoutBankIcons(Rect{0, 0, r.x + 1, WeaponPanel::GetHeight()});
    EXPECT_TRUE(panel->HitTest(Point{r.x, r.y}, group, icon));
    EXPECT_FALSE(panel->HitTest(Point{r.x + 1, r.y}, group, icon));
}

TEST_F(WeaponPanelTest, MovedIconSavedAndAddedAgainComesBackWhereItWasPut)
{
    WritePlacements(kHeader);
    {
        // This panel is gone before the second one is made, so the moved icon can reach the second
        // only through the file.
        auto panel = MakePanel();
        ASSERT_EQ(panel->AddWeaponIcon(1, kPointDefence), 0);
        panel->SetGroupSelection(1, 0);
        // Moving an icon means changing its own placement. SavePlacements then takes the icons'
        // places into the table and writes it out.
        panel->GetIcon(1, 2)->m_Placement = {120, 20, 32, 32};
        ASSERT_TRUE(panel->SavePlacements());
    }
    const std::string text = qvtest::ReadFile(m_pTemp->Path() / WeaponIconPlacements::kFileName);
    EXPECT_NE(text.find("CRPointDefence     2      120   20   32   32\n"), std::string::npos) << text;
    // Bank 5 was never moved, so it has its grid place, 1 + 5 * 33 = 166.
    EXPECT_NE(text.find("CRPointDefence     5      166    1   32   32\n\n"), std::string::npos)
        << "the automatic places are written too";
    auto panel = MakePanel();
    ASSERT_EQ(panel->AddWeaponIcon(1, kPointDefence), 0);
    panel->SetGroupSelection(1, 0);
    EXPECT_EQ(panel->GetIcon(1, 2)->m_Placement, (WeaponIconPlacement{120, 20, 32, 32}));
    // Bank 1 stands where the grid had put it, at 34, now read from the file like the moved one.
    EXPECT_EQ(panel->GetIcon(1, 1)->m_Placement, (WeaponIconPlacement{34, 1, 32, 32}));
}

TEST_F(WeaponPanelTest, FailedWriteKeepsTheOldFile)
{
    WritePlacements("Human CRPointDefence 0 1 2 32 32\n");
    WeaponIconPlacements table;
    // The table in memory differs from the file on disk, so a save that reached the old file would
    // show up as 50 50 in the last check.
    table.GetPlacement(0, "CRPointDefence", 0) = {50, 50, 32, 32};
    qvtest::LogCapture quiet(0);
    // A folder that cannot be made: a file stands in its place.
    qvtest::WriteFile(m_pTemp->Path() / "Blocked", "not a folder");
    EXPECT_FALSE(table.Save("Blocked/WeaponIconPlacements.txt"));
    // The rename onto a folder fails after the contents were written.
    std::filesystem::create_directories(m_pTemp->Path() / "Taken.txt" / "inside");
    EXPECT_FALSE(table.Save("Taken.txt"));
    // The folder that blocked the rename must still be there with its contents, so the failed save
    // did not clear it away to make room.
    EXPECT_TRUE(std::filesystem::is_directory(m_pTemp->Path() / "Taken.txt" / "inside"));
    EXPECT_EQ(qvtest::ReadFile(m_pTemp->Path() / WeaponIconPlacements::kFileName),
              "Human CRPointDefence 0 1 2 32 32\n");
}

TEST_F(WeaponPanelTest, HighlightsFollowTheWeaponShown)
{
    // No placement file is written here. The panel works without one, and the test looks only at
    // the weapons and not at where the icons lie.
    auto panel = MakePanel();
    ASSERT_EQ(panel->AddWeaponIcon(0, kPointDefence), 0);
    ASSERT_EQ(panel->AddWeaponIcon(2, kArmor), 0);
    panel->SetGroupSelection(0, 0);
    panel->SetGroupSelection(2, 0);
    const Weapon* shown = panel->GetIcon(0, 0)->m_pWeapon;
    ASSERT_NE(shown, nullptr) << "every bank shows its best or default weapon";
    panel->HighlightWeapon(shown);
    // Group 1 is left out because no row was selected in it. In the other two an icon lights up
    // exactly when it shows the chosen weapon, whichever section it belongs to.
    for (int32_t g : {0, 2}) {
        for (int32_t i = 0; i < panel->GetIconCount(g); ++i)
            EXPECT_EQ(panel->GetIcon(g, i)->m_bHighlighted, panel->GetIcon(g, i)->m_pWeapon == shown);
    }
    uint32_t masks[3] = {};
    panel->GetHighlightMask(masks);
    // The masks are indexed by group, with bit i standing for icon i. All six banks of this
    // section show the same weapon, so the low six bits are set: (1 << 6) - 1 = 63.
    EXPECT_EQ(masks[0], (1u << panel->GetIconCount(0)) - 1u);
    EXPECT_EQ(masks[1], 0u) << "nothing shown in the top band";
    panel->ClearHighlights();
    for (int32_t i = 0; i < panel->GetIconCount(0); ++i)
        EXPECT_FALSE(panel->GetIcon(0, i)->m_bHighlighted);
    panel->GetHighlightMask(masks);
    EXPECT_EQ(masks[0] | masks[2], 0u);
    panel->GetTargetableMask(masks);
    for (int32_t i = 0; i < panel->GetIconCount(2); ++i) {
        const uint8_t control = panel->GetIcon(2, i)->m_pWeapon->m_FireControl;
        // A weapon counts as targetable when it has at least one of these three flags and lacks
        // FC_EXPLICIT_TARGET, which rules it out whatever else is set.
        const bool aims = (control & (FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET)) != 0 &&
                          (control & FC_EXPLICIT_TARGET) == 0;
        EXPECT_EQ((masks[2] >> i) & 1u, aims ? 1u : 0u) << i;
    }
    EXPECT_EQ(panel->FindRow(2, kArmor), 0);
    // Rows are found by comparing the full path with its case, unlike the names in the placement
    // table, so callers must pass the same spelling they added.
    EXPECT_EQ(panel->FindRow(2, "species/human/sections/dnarmor.shipsection"), -1) << "rows match exactly";
}

} // namespace
