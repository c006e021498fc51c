// The game setup panels with the shipped data: the timers' no-limit ends, the
// icon panels' notifications and the difficulty choice, the options panel's
// items by mask and its password dialog, the species toggles and mask, and
// the map shapes offered with and without custom map files.
#include "SetupPanelsRig.h"
#include "engine/core/FileSystem.h"
#include "engine/ui/TextInputDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/ui/setup/GameOptionsPanel.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/IconPanels.h"
#include "game/ui/setup/MapShapesPanel.h"
#include "game/ui/setup/SpeciesPanel.h"
#include "game/ui/setup/StarmapPreviewPanel.h"
#include "game/ui/setup/TimersPanel.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using setuptest::NoteRecorder;
using GameSetupPanelsTest = setuptest::SetupPanelsRig;

// Gives the text the player reads, with its unit or its word for no limit, where GetValue would
// give only the number.
std::string Shown(SliderRow& row)
{
    return row.GetNumberSlider().GetEditBox().GetText();
}

TEST_F(GameSetupPanelsTest, TimersReadTheirMaximaAsNoLimitAndHideTheExtraTimeWithoutABase)
{
    // Without the query times the panel has two rows, and it is as tall as those rows or as its
    // icon, whichever is more.
    TimersPanel plain(false);
    EXPECT_EQ(plain.GetShownRows().size(), 2u);
    EXPECT_EQ(plain.GetPreferredHeight(),
              std::max(plain.GetIconHeight(), 2 * plain.GetStrategyRow().GetPreferredHeight()));
    EXPECT_EQ(plain.GetQueryBaseRow().GetParent(), nullptr) << "rows not shown are no children";
    EXPECT_EQ(plain.GetStrategyTime(), FLT_MAX) << "a new panel has no turn limit";
    EXPECT_FLOAT_EQ(plain.GetCombatTime(), 240.0f);

    TimersPanel timers(true);
    timers.SetRect(Rect{0, 0, 600, 200});
    EXPECT_EQ(timers.GetShownRows().size(), 4u);
    EXPECT_TRUE(timers.GetQueryExtraRow().IsHidden()) << "the base starts without a limit";
    // A base below the end of its slider is a real limit, so extra time has a meaning and its row
    // appears.
    timers.SetQueryBaseTime(115.0f);
    EXPECT_FALSE(timers.GetQueryExtraRow().IsHidden());
    EXPECT_FLOAT_EQ(timers.GetQueryBaseTime(), 115.0f);
    // Dragging the base to its end hides the extra row again.
    Slider& base = timers.GetQueryBaseRow().GetNumberSlider().GetSlider();
    // Passing true makes the slider report the step as a drag does, and the panel hides or shows
    // the extra row on that report.
    base.SetStep(base.GetMaxStep(), true);
    EXPECT_TRUE(timers.GetQueryExtraRow().IsHidden());
    EXPECT_EQ(timers.GetQueryBaseTime(), FLT_MAX);

    // The fraction is dropped before the value reaches the row, so the text and the time read back
    // agree on 250.
    timers.SetStrategyTime(250.7f);
    EXPECT_EQ(Shown(timers.GetStrategyRow()), std::string("250 ") + g_strGamesetupTimeStrategyUnits);
    EXPECT_FLOAT_EQ(timers.GetStrategyTime(), 250.0f);
    timers.SetStrategyTime(FLT_MAX);
    EXPECT_EQ(Shown(timers.GetStrategyRow()), g_strGamesetupTimeStrategyMax);
    EXPECT_EQ(timers.GetStrategyTime(), FLT_MAX);
    // This setter takes the number as it is saved, where 0 stands for no limit. SetStrategyTime
    // above takes FLT_MAX for the same thing.
    timers.SetStrategyTimeSetting(300);
    EXPECT_FLOAT_EQ(timers.GetStrategyTime(), 300.0f);
    timers.SetStrategyTimeSetting(0);
    EXPECT_EQ(timers.GetStrategyTime(), FLT_MAX) << "a saved 0 is no limit";
    // A time below the range is raised to its minimum of 60, and the text shows the raised value.
    timers.SetCombatTime(30.0f);
    EXPECT_EQ(Shown(timers.GetCombatRow()), std::string("60 ") + g_strGamesetupTimeCombatUnits);
    EXPECT_FLOAT_EQ(timers.GetCombatTime(), 60.0f);
    EXPECT_GT(timers.GetPreferredWidth(), timers.GetIconWidth() + 250);
}

TEST_F(GameSetupPanelsTest, OnlyTheColoniesRowReportsAndADifficultyClickLeavesOneBoxChecked)
{
    StartingConditionsPanel start;
    EconomyPanel economy;
    AIDifficultyPanel ai;
    // Each panel reports to a recorder of its own, so a code can be traced to the panel that sent
    // it.
    NoteRecorder startParent, economyParent, aiParent;
    start.SetParent(&startParent);
    economy.SetParent(&economyParent);
    ai.SetParent(&aiParent);

    EXPECT_EQ(start.GetSavingsRow().GetValue(), 50000);
    // The savings go up by 50000 a step, so step 3 below reads 150000.
    EXPECT_EQ(start.GetSavingsRow().GetNumberSlider().GetSlider().GetMaxStep(), 200);
    Slider& savings = start.GetSavingsRow().GetNumberSlider().GetSlider();
    savings.SetStep(3, true);
    EXPECT_EQ(start.GetSavingsRow().GetValue(), 150000);
    start.GetTechsRow().GetNumberSlider().GetSlider().SetStep(4, true);
    EXPECT_TRUE(startParent.m_Codes.empty()) << "savings and techs change nothing the screen shows";
    // The colonies begin at 1, so step 2 reads 3. This is the one row of the three that reports,
    // and the custom screen refills its preview on it.
    start.GetColoniesRow().GetNumberSlider().GetSlider().SetStep(2, true);
    EXPECT_EQ(start.GetColoniesRow().GetValue(), 3);
    EXPECT_EQ(startParent.m_Codes, std::vector<int32_t>{0});

    EXPECT_EQ(economy.GetIncomeRow().GetNumberSlider().GetEditBox().GetText(), "100%");
    economy.GetIncomeRow().GetNumberSlider().GetSlider().SetStep(0, true);
    EXPECT_EQ(economyParent.m_Codes, std::vector<int32_t>{0}) << "the economy rows pass straight on";

    // The icon layout: the block of three rows centred beside the icon.
    start.SetColumnWidths(start.GetWidestLabel(), start.GetWidestValue());
    start.SetRect(Rect{10, 20, 500, 300});
    // With rows 30 high, the block of three would start at 20 + (300 - 90) / 2 = 125, and the
    // techs row, two rows further down, at 185.
    const int32_t h = start.GetTallestRow();
    EXPECT_EQ(start.GetIconRect().y, 20 + (300 - start.GetIconHeight()) / 2);
    EXPECT_EQ(start.GetSavingsRow().GetRect().y, 20 + (300 - 3 * h) / 2);
    EXPECT_EQ(start.GetTechsRow().GetRect().y, start.GetSavingsRow().GetRect().y + 2 * h);
    EXPECT_EQ(start.GetSavingsRow().GetRect().x, 10 + start.GetIconWidth() + GetPanelSeparation());

    EXPECT_EQ(ai.GetDifficulty(), 1);
    LabeledCheckbox& normal = ai.GetCheckbox(AIDifficultyPanel::DIFFICULTY_NORMAL);
    // A plain checkbox would go off on this click. Here the boxes act as one choice, so the panel
    // has to keep the clicked one checked.
    normal.OnClick(0, 0, false);
    EXPECT_TRUE(normal.IsChecked()) << "clicking the checked box keeps it";
    EXPECT_EQ(ai.GetDifficulty(), 1);
    ai.GetCheckbox(AIDifficultyPanel::DIFFICULTY_DIFFICULT).OnClick(0, 0, false);
    EXPECT_EQ(ai.GetDifficulty(), 2);
    EXPECT_FALSE(normal.IsChecked());
    // A panel that is not one of the three boxes is refused, and the return value tells the caller
    // so.
    EXPECT_FALSE(ai.SelectDifficulty(&start));
    for (int32_t i = 0; i < 3; ++i)
        ai.GetCheckbox(i).SetChecked(false);
    EXPECT_EQ(ai.GetDifficulty(), 1) << "none checked reads as normal";
    // None of the clicks above was reported, so a parent has to ask for the difficulty when it
    // needs it.
    EXPECT_TRUE(aiParent.m_Codes.empty());
    // The recorders were declared after the panels and are destroyed before them. Without these
    // calls the panels would still point at parents that are gone.
    start.SetParent(nullptr);
    economy.SetParent(nullptr);
    ai.SetParent(nullptr);
}

TEST_F(GameSetupPanelsTest, TheOptionsMaskChoosesTheItemsAndTeamsAndAlliancesExcludeEachOther)
{
    // The mask has one bit per item. 28 is 4 + 8 + 16 and shows alliances, teams and random
    // encounters; 31 adds 1 and 2, the two password items.
    GameOptionsPanel options(28);
    options.SetParent(&m_Recorder);
    options.SetRect(Rect{0, 0, 500, 300});
    EXPECT_EQ(options.GetShownControls(),
              (std::vector<Panel*>{&options.GetAlliancesBox(), &options.GetTeamsBox(),
                                   &options.GetRandomEncountersRow()}));
    EXPECT_TRUE(options.GetLobbyPasswordBox().IsHidden());
    EXPECT_TRUE(options.GetPlayerPasswordBox().IsHidden());
    // The full height counts the hidden items too, so it is the larger one here and equals the
    // total once the mask is 31.
    EXPECT_GT(options.GetFullHeight(), options.GetTotalHeight());
    EXPECT_EQ(options.GetRandomEncountersRow().GetValue(), 100);
    const Rect& teams = options.GetTeamsBox().GetRect();
    const Rect& alliances = options.GetAlliancesBox().GetRect();
    EXPECT_EQ(teams.y, alliances.y + alliances.height) << "stacked in table order";

    EXPECT_TRUE(options.GetAlliancesBox().IsChecked());
    // Checking one of the two boxes clears the other, but unchecking one leaves the other off, as
    // the third click shows.
    options.GetTeamsBox().OnClick(0, 0, false);
    EXPECT_TRUE(options.GetTeamsBox().IsChecked());
    EXPECT_FALSE(options.GetAlliancesBox().IsChecked());
    options.GetAlliancesBox().OnClick(0, 0, false);
    EXPECT_FALSE(options.GetTeamsBox().IsChecked());
    options.GetAlliancesBox().OnClick(0, 0, false);
    EXPECT_FALSE(options.GetAlliancesBox().IsChecked()) << "both may be off";
    EXPECT_TRUE(m_Recorder.m_Codes.empty()) << "nothing goes up";

    options.SetShownItems(31);
    EXPECT_EQ(options.GetTotalHeight(), options.GetFullHeight());
    LCRButton& change = options.GetChangePasswordButton();
    // The button follows the lobby password box: disabled while the box is off, enabled as soon as
    // it is checked.
    EXPECT_FALSE(change.IsEnabled());
    options.GetLobbyPasswordBox().OnClick(0, 0, false);
    EXPECT_TRUE(change.IsEnabled());
    EXPECT_EQ(change.GetRect().x,
              options.GetLobbyPasswordBox().GetRect().x + options.GetAlliancesBox().GetPreferredHeight())
        << "indented by a box's height";

    // The password dialog: 400 wide, 20 characters, drawn masked.
    options.OpenPasswordDialog();
    TextInputDialog* dialog = options.GetPasswordDialog();
    // The pointer is used at once below, so the test stops here if no dialog was opened.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRect().width, 400);
    EXPECT_EQ(dialog->GetEditBox().GetMaxLength(), 20);
    EXPECT_TRUE(dialog->GetEditBox().GetEditText().HasStyle(EDIT_PASSWORD));
    dialog->SetText("  orbit 9 ");
    // Closing with 1 accepts the text and closing with 0 cancels. The panel takes the result only
    // when the results are delivered, and after that it has no dialog, so the old pointer must not
    // be used again.
    dialog->Close(1);
    DeliverDialogResults();
    EXPECT_EQ(options.GetPasswordDialog(), nullptr);
    // The blanks at both ends are kept, since they are part of the password.
    EXPECT_EQ(options.GetLobbyPassword(), "  orbit 9 ");
    options.OpenPasswordDialog();
    EXPECT_EQ(options.GetPasswordDialog()->GetEditBox().GetText(), "  orbit 9 ")
        << "the dialog starts with it";
    options.GetPasswordDialog()->SetText("other");
    options.GetPasswordDialog()->Close(0);
    DeliverDialogResults();
    EXPECT_EQ(options.GetLobbyPassword(), "  orbit 9 ") << "cancel keeps the password";
    options.OpenPasswordDialog();
    // Accepting an empty text clears the password, unlike cancelling, which keeps the old one.
    options.GetPasswordDialog()->SetText("");
    options.GetPasswordDialog()->Close(1);
    DeliverDialogResults();
    EXPECT_EQ(options.GetLobbyPassword(), "");

    options.OpenPasswordDialog();
    options.GetPasswordDialog()->SetText("secret");
    options.GetPasswordDialog()->Close(1);
    DeliverDialogResults();
    // The box has been checked since the first click, so this one turns it off. The password
    // entered just before must then no longer be given out.
    options.GetLobbyPasswordBox().OnClick(0, 0, false);
    EXPECT_FALSE(change.IsEnabled());
    EXPECT_EQ(options.GetLobbyPassword(), "") << "an unchecked box gives no password";
    options.SetParent(nullptr);
}

TEST_F(GameSetupPanelsTest, TheLastCheckedSpeciesStaysAndTheMaskHoldsABitPerSpecies)
{
    SpeciesPanel species;
    species.SetParent(&m_Recorder);
    ASSERT_EQ(species.GetToggles().size(), 5u);
    EXPECT_EQ(species.GetPlayerCount(), 8);
    EXPECT_EQ(species.GetPlayerCountSlider().GetMinimum(), 2);
    // The bits add up to 47. The missing 16 belongs to the non-player species, which has no
    // toggle.
    EXPECT_EQ(species.GetAllowedSpeciesMask(), 1 | 2 | 4 | 8 | 32);
    for (const auto& toggle : species.GetToggles())
        EXPECT_TRUE(toggle->HasIcon()) << toggle->GetCaption();

    // With false the mask is put into the toggles, and the return value is the number of playable
    // species it selects.
    EXPECT_EQ(species.SetAllowedSpecies(1 | 32, false), 2);
    EXPECT_EQ(species.GetAllowedSpeciesMask(), 33);
    EXPECT_EQ(species.SetAllowedSpecies(16, true), 0) << "the non-player bit is no playable species";
    EXPECT_EQ(species.GetAllowedSpeciesMask(), 33) << "count only changes nothing";

    // This leaves the first species as the only one checked, so the click that follows would empty
    // the choice if it were carried out.
    species.SetAllowedSpecies(1, false);
    species.GetToggles()[0]->OnClick(0, 0, false);
    EXPECT_TRUE(species.GetToggles()[0]->IsChecked()) << "the only checked species stays checked";
    // The index of a toggle is not its bit: the fifth one stands for 32, because 16 is skipped.
    // With the first still checked the mask is 1 + 32 = 33.
    species.GetToggles()[4]->OnClick(0, 0, false);
    EXPECT_EQ(species.GetAllowedSpeciesMask(), 33);
    EXPECT_TRUE(m_Recorder.m_Codes.empty()) << "species changes do not go up";

    // Step 0 is the minimum of two players. Unlike the species, the player count does report to
    // the parent.
    species.GetPlayerCountSlider().GetSlider().SetStep(0, true);
    EXPECT_EQ(species.GetPlayerCount(), 2);
    EXPECT_EQ(m_Recorder.m_Codes, std::vector<int32_t>{0});

    // Five squares of the panel's height to the right of the title, the gap
    // at most half a side.
    species.SetRect(Rect{0, 0, 1000, 100});
    const Rect first = species.GetToggles()[0]->GetRect();
    const Rect second = species.GetToggles()[1]->GetRect();
    // The side of each square is the panel's height, here 100, so half a side allows a gap of at
    // most 50.
    EXPECT_EQ(first.width, 100);
    EXPECT_LE(second.x - (first.x + first.width), 50);
    species.SetParent(nullptr);
}

TEST_F(GameSetupPanelsTest, ShapesOfferCustomOnlyWithMapFilesAndCustomShowsTheFileList)
{
    {
        // A data tree without Maps/: sixteen shapes ending with Random.
        FileSystem::Shutdown();
        // Only the test's own folder is searched now, and it has no map files.
        FileSystem::Initialise({m_Dir.Path().string()});
        // The panel looks for map files while it is constructed. The shipped data can therefore be
        // brought back right after it, and the panel still knows of none.
        MapShapesPanel shapes;
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        EXPECT_EQ(shapes.GetShapeList().GetEntryCount(), 16);
        EXPECT_EQ(shapes.GetShapeList().GetEntryValue(15), StarMapShape::SHAPE_RANDOM);
        EXPECT_FALSE(shapes.HasCustomMaps());
        // The tournament shape belongs to a scenario and is not offered to the player, so looking
        // it up gives -1.
        EXPECT_EQ(shapes.GetShapeList().FindEntry(StarMapShape::SHAPE_TOURNAMENT), -1);
        EXPECT_EQ(shapes.GetShapeList().GetEntryValue(6), StarMapShape::SHAPE_2D) << "the fixed order";
    }
    MapShapesPanel shapes;
    shapes.SetParent(&m_Recorder);
    shapes.SetRect(Rect{0, 0, 400, shapes.GetPreferredHeight()});
    DropList& list = shapes.GetShapeList();
    // Map files add one entry. Custom goes in before Random, which moves from index 15 to 16 and
    // stays last.
    ASSERT_EQ(list.GetEntryCount(), 17);
    EXPECT_EQ(list.GetEntryValue(15), StarMapShape::SHAPE_CUSTOM);
    EXPECT_EQ(list.GetEntryValue(16), StarMapShape::SHAPE_RANDOM);
    EXPECT_EQ(shapes.GetSelectedShape(), StarMapShape::SHAPE_SPHERE);
    EXPECT_TRUE(shapes.GetMapFileList().IsHidden());
    EXPECT_EQ(shapes.GetSelectedMapFile(), "");

    list.Select(15, true);
    EXPECT_FALSE(shapes.GetMapFileList().IsHidden()) << "Custom shows the map file list";
    EXPECT_EQ(m_Recorder.m_Codes, std::vector<int32_t>{0});
    // The name is matched with either slash and without regard to case, and the panel then gives
    // the path in the file's own spelling.
    shapes.SelectMapFileByName("maps\\CROSSROADS.map");
    EXPECT_EQ(shapes.GetSelectedMapFile(), "Maps/Crossroads.map");
    // Leaving Custom hides the file list, and the panel stops giving out the file picked there.
    list.Select(2, true);
    EXPECT_TRUE(shapes.GetMapFileList().IsHidden());
    EXPECT_EQ(shapes.GetSelectedMapFile(), "") << "a map file counts only under Custom";

    // Codes from the shape changes are dropped, so the comparison below sees only the three rows.
    m_Recorder.m_Codes.clear();
    shapes.GetRow(MapShapesPanel::ROW_SYSTEMS).GetNumberSlider().GetSlider().SetStep(5, true);
    shapes.GetRow(MapShapesPanel::ROW_DISTANCE).GetNumberSlider().GetSlider().SetStep(1, true);
    shapes.GetRow(MapShapesPanel::ROW_SIZE).GetNumberSlider().GetSlider().SetStep(1, true);
    // Systems report 1 and distance 2, while the size row sends 0, the same code as a change of
    // shape. A parent can tell only the first two rows apart by code.
    EXPECT_EQ(m_Recorder.m_Codes, (std::vector<int32_t>{1, 2, 0}));

    EXPECT_EQ(shapes.GetRow(MapShapesPanel::ROW_DISTANCE).GetValue(), 6);
    EXPECT_EQ(shapes.GetRow(MapShapesPanel::ROW_SIZE).GetNumberSlider().GetMinimum(), -35);
    EXPECT_EQ(shapes.GetRow(MapShapesPanel::ROW_RESOURCES).GetNumberSlider().GetMaximum(), 20);
    EXPECT_EQ(shapes.GetRow(MapShapesPanel::ROW_SUITABILITY).GetValue(), 0);
    // The rows stack up from the bottom edge.
    const Rect& last = shapes.GetRow(MapShapesPanel::ROW_SUITABILITY).GetRect();
    // Space left over lies above the rows, so the last one ends exactly at the bottom of the
    // panel.
    EXPECT_EQ(last.y + last.height, shapes.GetRect().y + shapes.GetRect().height);
    shapes.SetParent(nullptr);

    // A default above the maximum starts the systems row at the maximum.
    const int32_t saved = g_StarmapNumSystemsDefault;
    // The tunable is read while a panel is constructed, so it is changed just for the next line
    // and put back at once.
    g_StarmapNumSystemsDefault = g_StarmapNumSystemsMax + 50;
    MapShapesPanel large;
    g_StarmapNumSystemsDefault = saved;
    EXPECT_EQ(large.GetRow(MapShapesPanel::ROW_SYSTEMS).GetValue(), g_StarmapNumSystemsMax);
    // A fresh panel starts at a distance of 7; the 6 seen earlier came from moving that slider to
    // step 1.
    EXPECT_EQ(MapShapesPanel().GetRow(MapShapesPanel::ROW_DISTANCE).GetValue(), 7);
}

TEST_F(GameSetupPanelsTest, ThePreviewPutsTheShapePictureInsideItsBorderOverTheScene)
{
    // This preview gets a real device, because the test draws it and then counts pixels.
    StarmapPreviewPanel preview(m_Device);
    preview.SetRect(Rect{20, 20, 300, 240});
    EXPECT_EQ(preview.GetSpriteWidth(), 128);
    EXPECT_TRUE(preview.ShowShapePicture(StarMapShape::SHAPE_RING));
    EXPECT_FALSE(preview.GetSprite().IsEmpty());
    const Rect& scene = preview.GetScene().GetRect();
    // The picture starts at the corner of the scene and not of the panel, so it stays clear of the
    // border.
    EXPECT_EQ(preview.GetSpriteRect().x, scene.x);
    EXPECT_EQ(preview.GetSpriteRect().y, scene.y);
    // The newest child stands at the front of the list, which is why the picture layer is found
    // with front().
    EXPECT_EQ(preview.GetChildren().front()->GetFlags() & PANEL_MOUSE_TRANSPARENT, PANEL_MOUSE_TRANSPARENT)
        << "the picture layer is made last and lets the mouse through";
    Frame([&] { preview.Render(preview.GetRect()); });
    // The counted area is the square of 128 that the picture covers, so an undrawn picture would
    // leave too few lit pixels.
    EXPECT_GT(CountLit(scene.x, scene.y, scene.x + 128, scene.y + 128), 100) << "the ring's stars";
}

} // namespace
