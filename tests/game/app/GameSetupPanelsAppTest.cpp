// The game setup panels in the running game: a setup frame holding the
// timers, map shapes, preview, species, starting conditions, economy,
// difficulty and options panels lies on the application's root panel (the
// setup screens that hold them from the main menu come later) and takes
// mouse and keyboard input through the application's event entry, as a
// player's would. The frame's create button asks for a name through the real
// host's profile, or takes the tutorial's. QV_TEST_SHOTS=<folder> keeps a
// picture of it.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/app/Application.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/setup/GameNameDialog.h"
#include "game/ui/setup/GameOptionsPanel.h"
#include "game/ui/setup/GameSetup.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/IconPanels.h"
#include "game/ui/setup/MainMenu.h"
#include "game/ui/setup/MapShapesPanel.h"
#include "game/ui/setup/SpeciesPanel.h"
#include "game/ui/setup/StarmapPreviewPanel.h"
#include "game/ui/setup/TimersPanel.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "IntroSkip.h"
#include "TestSupport.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The panels of a custom game's setup in one frame.
class PanelsProofSetup : public GameSetup {
public:
    // Option mask 28 is 4 + 8 + 16, three bits set, which is why the test later finds exactly
    // three controls in the options panel.
    PanelsProofSetup(IMainMenuHost& host, DrawDevice* device)
        : GameSetup(host, 0, false, g_strGamesetupCustomTitle), m_Timers(false), m_Options(28),
          m_Preview(device)
    {
        // The list's type is spelled out because the addresses point to different panel classes,
        // and a bare braced list could not settle on one element type.
        for (Panel* panel : std::initializer_list<Panel*>{&m_Shapes, &m_Preview, &m_Species, &m_Start,
                                                          &m_Economy, &m_AI, &m_Timers, &m_Options})
            panel->SetParent(this);
        // OnNotify redraws the preview only when a notice arrives, so the shape selected at the
        // start is drawn here.
        m_Preview.ShowShapePicture(m_Shapes.GetSelectedShape());
    }
    // Accepts any setup and leaves the parameters untouched, so no panel's value can stop the
    // create button.
    bool Apply(GameSetupParams&) override { return true; }
    // Loading and saving do nothing, so the panels keep the values they were constructed with and
    // a run leaves no settings behind through this frame.
    void LoadSettings() override {}
    void SaveSettings() override {}

    // The base class sees each notice first and may consume it. Whatever it leaves is reported as
    // handled too, whether or not it changed anything here.
    bool OnNotify(Panel* sender, const void* data) override
    {
        if (GameSetup::OnNotify(sender, data))
            return true;
        // Any notice from the shapes panel redraws the picture. The data is not looked at, because
        // the selected shape is asked for afresh.
        if (sender == &m_Shapes)
            m_Preview.ShowShapePicture(m_Shapes.GetSelectedShape());
        return true;
    }
    void OnResize(const Rect& rect) override
    {
        // The base class lays out first, since the title bar's rectangle read below decides where
        // the panels begin.
        GameSetup::OnResize(rect);
        const int32_t gap = GetPanelSeparation();
        const int32_t top = GetTitleBar().GetRect().y + GetTitleBar().GetRect().height + gap;
        const int32_t left = rect.x + 2 * gap;
        // Five gaps are taken off: two at each side and one between the columns. With width 1000
        // and gap 10 each column is 475 wide, the left one spans 20 to 495 and the right one 505
        // to 980, counted from rect.x.
        const int32_t half = (rect.width - 5 * gap) / 2;
        const int32_t shapesHeight = m_Shapes.GetPreferredHeight();
        m_Shapes.SetRect(Rect{left, top, half, shapesHeight});
        m_Preview.SetRect(Rect{left + half + gap, top, half, shapesHeight});
        int32_t y = top + shapesHeight + gap;
        // The species row spans both columns: in the same example 1000 - 40 = 960, which equals
        // 475 + 10 + 475.
        m_Species.SetRect(Rect{left, y, rect.width - 4 * gap, 90});
        y += 90 + gap;
        // Both panels get the wider of their two label widths, and likewise for the values, so
        // their columns line up one under the other.
        const int32_t label = std::max(m_Start.GetWidestLabel(), m_Economy.GetIncomeRow().GetLabelWidth());
        const int32_t value = std::max(m_Start.GetWidestValue(), m_Economy.GetIncomeRow().GetValueWidth());
        m_Start.SetColumnWidths(label, value);
        m_Economy.SetColumnWidths(label, value);
        m_Start.SetRect(Rect{left, y, half, 3 * m_Start.GetTallestRow()});
        m_Timers.SetRect(Rect{left + half + gap, y, half, m_Timers.GetPreferredHeight()});
        y += 3 * m_Start.GetTallestRow() + gap;
        m_Economy.SetRect(Rect{left, y, half, 2 * m_Economy.GetIncomeRow().GetPreferredHeight()});
        m_Options.SetRect(Rect{left + half + gap, y, half, m_Options.GetTotalHeight()});
        // The taller of the economy and options panels decides where the next row starts, so the
        // difficulty panel clears both.
        y += std::max(2 * m_Economy.GetIncomeRow().GetPreferredHeight(), m_Options.GetTotalHeight()) + gap;
        m_AI.SetRect(Rect{left, y, half, m_AI.GetPreferredHeight()});
    }

    // The panels are held by value, so the pointers handed out in the constructor and by the test
    // are good only while this frame exists.
    MapShapesPanel m_Shapes;
    TimersPanel m_Timers;
    SpeciesPanel m_Species;
    StartingConditionsPanel m_Start;
    EconomyPanel m_Economy;
    AIDifficultyPanel m_AI;
    GameOptionsPanel m_Options;
    StarmapPreviewPanel m_Preview;
};

// Lies above the setup frame as its parent and records, in order of arrival, the codes the frame
// reports.
class Outcomes : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        // The data is read as an int32_t, so a sender must pass a pointer to one or null. Null is
        // recorded as -1.
        m_Codes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// Fills only the event member that belongs to the type. For a button, up is 0 for the press and 1
// for the release; for a move it is ignored.
InputEvent Mouse(InputEventType type, int32_t x, int32_t y, int32_t up)
{
    InputEvent event;
    event.type = type;
    if (type == InputEventType::MouseMove)
        event.mouseMove = PointEventData{x, y};
    else
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
    return event;
}

// Moves to the middle of the rectangle before pressing and releasing there, as a real mouse would.
// A rectangle of size 1 by 1 is hit at exactly its x and y, since 1 / 2 is 0.
void Click(Application& application, const Rect& rect)
{
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    application.HandleEvent(Mouse(InputEventType::MouseMove, x, y, 0));
    application.HandleEvent(Mouse(InputEventType::MouseButton, x, y, 0));
    application.HandleEvent(Mouse(InputEventType::MouseButton, x, y, 1));
}

// Sends one press carrying the repeat count, not count separate presses, and then one release.
void Key(Application& application, int32_t key, int32_t count = 1)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, count};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

// Sends character events only, one for each byte, without key presses. The cast keeps a byte above
// 127 from turning negative where char is signed.
void Type(Application& application, const std::string& text)
{
    for (char c : text) {
        InputEvent event;
        event.type = InputEventType::Character;
        event.character = CharacterEventData{uint8_t(c), 1};
        application.HandleEvent(event);
    }
}

// Copies frame.tga from the current folder, so ReadBackBuffer has to run just before. Copy errors
// go into the error code and are ignored: a missing picture does not fail the test.
void KeepSetupShot(const char* name)
{
    std::error_code error;
    std::filesystem::copy_file("frame.tga", std::filesystem::path(QV_BINARY_DIR) / "tests" / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    // An unset or empty variable skips this second copy. The folder must already exist, because
    // copy_file does not create it.
    if (const char* folder = getenv("QV_TEST_SHOTS"); folder && *folder)
        std::filesystem::copy_file("frame.tga", std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing, error);
}

TEST(GameSetupPanelsAppTest, ThePanelsTakeAPlayersMouseAndKeysInTheRunningGame)
{
    // Declared before the application, so the folder is removed only after the application object
    // is gone.
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // The test's own folder is mounted ahead of the repository's data tree.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "");
    Application application;
    StartupInfo info;
    info.m_ShowCommand = 0;
    ASSERT_TRUE(application.Startup(info));
    PanelManager* panels = application.GetPanelManager();
    DrawDevice* device = application.GetDrawDevice();
    // No ASSERT from here on: the application must shut down.
    EXPECT_NE(panels, nullptr);
    EXPECT_NE(device, nullptr);
    EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
    // The checks above do not stop the test, so a null pointer has to be kept out here while
    // Shutdown below still runs.
    if (panels && device) {
        Outcomes outcomes;
        auto setup = std::make_unique<PanelsProofSetup>(application.GetMainMenuHost(), device);
        // Over the main menu, as its set-up screens will lie.
        for (int i = 0; i < 200 && !application.IsMainMenuShown(); ++i)
            application.RunFrame();
        // The wait above gives up after 200 frames. If there is still no menu, the check reports
        // it and the root panel serves as the parent.
        Panel* menu = application.GetMainMenu();
        EXPECT_NE(menu, nullptr);
        outcomes.SetParent(menu ? menu : panels->GetRootPanel());
        outcomes.SetRect(application.GetRootPanelRect());
        setup->SetParent(&outcomes);
        setup->SetRect(application.GetRootPanelRect());
        application.RunFrame();

        // The turn time's thumb dragged to the right end: no limit.
        SliderRow& turn = setup->m_Timers.GetStrategyRow();
        Slider& turnSlider = turn.GetNumberSlider().GetSlider();
        const Rect track = turnSlider.GetRect();
        const int32_t y = track.y + track.height / 2;
        application.HandleEvent(Mouse(InputEventType::MouseMove, track.x + 2, y, 0));
        // The button is held from here to the last event of the drag. That release lies 40 pixels
        // past the track's end, so the slider has to follow the mouse outside its own rectangle
        // and stop at its last step.
        application.HandleEvent(Mouse(InputEventType::MouseButton, track.x + 2, y, 0));
        application.HandleEvent(Mouse(InputEventType::MouseMove, track.x + track.width / 2, y, 0));
        application.HandleEvent(Mouse(InputEventType::MouseMove, track.x + track.width + 40, y, 0));
        application.HandleEvent(Mouse(InputEventType::MouseButton, track.x + track.width + 40, y, 1));
        EXPECT_EQ(turn.GetNumberSlider().GetEditBox().GetText(), g_strGamesetupTimeStrategyMax);
        EXPECT_EQ(setup->m_Timers.GetStrategyTime(), FLT_MAX);
        // One step left: 585 with its unit.
        const int32_t oneLeft = turnSlider.GetStepX(turnSlider.GetMaxStep() - 1);
        Click(application, Rect{oneLeft, y, 1, 1});
        EXPECT_EQ(turn.GetNumberSlider().GetEditBox().GetText(),
                  std::string("585 ") + g_strGamesetupTimeStrategyUnits);
        EXPECT_FLOAT_EQ(setup->m_Timers.GetStrategyTime(), 585.0f);

        // "abc" typed into the battle time's box: the thumb to the minimum,
        // the text kept until Enter writes the formatted minimum.
        SliderRow& combat = setup->m_Timers.GetCombatRow();
        EditBox& combatEdit = combat.GetNumberSlider().GetEditBox();
        Click(application, combatEdit.GetRect());
        EXPECT_EQ(panels->GetFocus(), &combatEdit);
        // End puts the caret behind the text, so the fifteen backspaces clear the box from its end
        // before the new text is typed.
        Key(application, KEY_END);
        Key(application, KEY_BACKSPACE, 15);
        Type(application, "abc");
        EXPECT_EQ(combatEdit.GetText(), "abc");
        EXPECT_EQ(combat.GetNumberSlider().GetSlider().GetStep(), 0);
        Key(application, KEY_RETURN);
        EXPECT_EQ(combatEdit.GetText(), std::string("60 ") + g_strGamesetupTimeCombatUnits);
        EXPECT_EQ(panels->GetFocus(), nullptr) << "Enter gives the focus up";

        // The shipped Crossroads.map brings Custom just before Random.
        DropList& shapes = setup->m_Shapes.GetShapeList();
        EXPECT_EQ(shapes.GetEntryCount(), 17);
        EXPECT_EQ(shapes.GetEntryValue(15), StarMapShape::SHAPE_CUSTOM);
        EXPECT_EQ(shapes.GetEntryValue(16), StarMapShape::SHAPE_RANDOM);
        EXPECT_TRUE(setup->m_Shapes.GetMapFileList().IsHidden());
        shapes.Select(15, true);
        EXPECT_FALSE(setup->m_Shapes.GetMapFileList().IsHidden()) << "choosing Custom shows the map files";
        // The entry is looked up by its shape, so this choice does not depend on the order of the
        // list.
        shapes.Select(shapes.FindEntry(StarMapShape::SHAPE_SPIRAL), true);

        // Species: the only checked one stays; Human and Varu give 33.
        SpeciesPanel& species = setup->m_Species;
        // Mask 1 leaves only the first species checked. Clicking it must not clear it, and
        // checking the last one adds 32, giving 1 + 32 = 33.
        species.SetAllowedSpecies(1, false);
        Click(application, species.GetToggles().front()->GetRect());
        EXPECT_TRUE(species.GetToggles().front()->IsChecked());
        Click(application, species.GetToggles().back()->GetRect());
        EXPECT_EQ(species.GetAllowedSpeciesMask(), 33);

        // Options of mask 28: alliances, teams, encounters; teams clears alliances.
        GameOptionsPanel& options = setup->m_Options;
        EXPECT_EQ(options.GetShownControls(),
                  (std::vector<Panel*>{&options.GetAlliancesBox(), &options.GetTeamsBox(),
                                       &options.GetRandomEncountersRow()}));
        Click(application, options.GetTeamsBox().GetRect());
        EXPECT_TRUE(options.GetTeamsBox().IsChecked());
        EXPECT_FALSE(options.GetAlliancesBox().IsChecked());

        // Draws the controls in their new state before the pixels are read.
        application.RunFrame();
        qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device);
        KeepSetupShot("game_setup_panels.tga");
        EXPECT_FALSE(pixels.IsEmpty());

        // Create without a profile: the name starts empty; blanks keep OK
        // disabled and Enter cancels, the name unchanged.
        Click(application, setup->GetCreateButton().GetRect());
        GameNameDialog* dialog = setup->GetNameDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_EQ(panels->GetFocus(), &dialog->GetEditBox());
            Type(application, "   ");
            EXPECT_FALSE(dialog->GetOKButton().IsEnabled());
            application.RunFrame();
            // The pixels are not needed here; the call is made for the frame.tga that the next
            // line copies.
            qvtest::ReadBackBuffer(device);
            KeepSetupShot("game_setup_name_dialog.tga");
            Key(application, KEY_RETURN);
            // Enter cancels the dialog, and the frame lets it go away. The dialog pointer must not
            // be used after this.
            application.RunFrame();
        }
        EXPECT_EQ(setup->GetNameDialog(), nullptr);
        // A cancelled dialog reports nothing to the parent, which also lets the check after the
        // tutorial's create expect exactly one code.
        EXPECT_TRUE(outcomes.m_Codes.empty());
        EXPECT_EQ(setup->GetGameName(), "");

        // The tutorial's create confirms "Tutorial" without a dialog.
        application.SetTutorialGame(true);
        Click(application, setup->GetCreateButton().GetRect());
        EXPECT_EQ(setup->GetNameDialog(), nullptr);
        EXPECT_EQ(outcomes.m_Codes, std::vector<int32_t>{GameSetup::OUTCOME_CONFIRMED});
        EXPECT_EQ(setup->GetGameName(), "Tutorial");
        application.SetTutorialGame(false);

        // The frame goes first, while its parent still exists, and then the parent is taken off
        // the menu. Both must happen before Shutdown, as the menu and the draw device belong to
        // the application.
        setup.reset();
        outcomes.SetParent(nullptr);
    }
    application.Shutdown();
}

} // namespace
