// The battle's screen in the running game: a skirmish launched from the
// lobby opens its combat screen as the active root, in the cinematic view
// first and then in the tactical view; the digit keys store, select and
// focus control groups, Space switches to the sensor view, and Ctrl+Q asks
// before the battle ends for the main menu. By a moon and a belt, the sensor
// plot hides a jammed enemy, shows one in the moon's shadow, and takes the
// tactical view's orders. QV_TEST_SHOTS=<folder> keeps pictures there.
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/SensorMarker.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/BattleView.h"
#include "game/combat/view/CombatHUDBar.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/NoHUD.h"
#include "game/combat/view/PerformanceOverlay.h"
#include "game/combat/view/SensorDrawing.h"
#include "game/combat/view/SensorHUD.h"
#include "game/ui/controls/ScreenBar.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "TestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace combatscreenapp {

// The modifier bits HeldModifiers hands to the input code. PressKey sets them for one press and
// release and then clears them, so a Ctrl press such as Ctrl+3 does not turn the plain 3 after it
// into another store.
uint32_t s_Modifiers = 0;
// Installed through SetModifierStateSource as a plain function, so it can carry no state of its
// own and reads the namespace variable. The tests that press Ctrl combinations install it before
// Startup and take it out again at their end.
uint32_t HeldModifiers()
{
    return s_Modifiers;
}

// The up argument counts for a button event alone, 0 for the press and 1 for the release; a move
// ignores it. The button is fixed to the left one, so MouseClick fills in its own event when a
// test needs the right one.
InputEvent MouseEvent(InputEventType type, int32_t x, int32_t y, int32_t up)
{
    InputEvent event;
    event.type = type;
    if (type == InputEventType::MouseMove)
        event.mouseMove = PointEventData{x, y};
    else
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
    return event;
}

// Clicks the middle of the panel's rectangle: with x 100 and width 50 the click lands at 125.
// Move, press and release are handed over in one go with no frame between them, so the panel must
// already have its final layout when this is called.
void ClickPanel(Application& application, const Panel& panel)
{
    const Rect& rect = panel.GetRect();
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    application.HandleEvent(MouseEvent(InputEventType::MouseMove, x, y, 0));
    application.HandleEvent(MouseEvent(InputEventType::MouseButton, x, y, 0));
    application.HandleEvent(MouseEvent(InputEventType::MouseButton, x, y, 1));
}

// A key press and release as the keyboard gives them, with the modifiers held.
void PressKey(Application& application, int32_t key, uint32_t modifiers = 0)
{
    // The modifiers must be in place before the event is handled, because the event itself does
    // not carry them.
    s_Modifiers = modifiers;
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
    s_Modifiers = 0;
}

// Runs frames until the condition holds and returns whether it did. The condition is tested before
// each frame and once more after the last, so it can be called up to frames + 1 times and must
// bear repetition. A condition that already holds costs no frame.
bool RunFramesUntil(Application& application, const std::function<bool()>& done, int frames = 600)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        application.RunFrame();
        // Lets real time and other threads move on between frames. With 2 ms each the default 600
        // frames last at least 1.2 s and the 3000 used for arrivals at least 6 s; without the
        // pause a fast machine could use up the count much sooner.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop tests before it runs a frame, so what the last frame brought about would go
    // unnoticed without this test.
    return done();
}

// Hosts the democombat skirmish and launches it from its lobby.
bool LaunchFromLobby(Application& application)
{
    // Expects the lobby to be the active root already, which the democombat line in qvne.cfg
    // brings about during Startup. With no root, or another screen there, the cast gives null and
    // the launch is reported as failed.
    auto* lobby = dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot());
    if (!lobby)
        return false;
    // The ship selection button becoming enabled is the sign that the lobby is ready; the launch
    // button is not clicked before that.
    if (!RunFramesUntil(application, [&] { return lobby->GetShipSelectButton().IsEnabled(); }))
        return false;
    ClickPanel(application, lobby->GetLaunchButton());
    // Both the battle and its screen must be there, since the callers fetch the two right after
    // this returns. The active root is asked for afresh on each call because the launch replaces
    // the lobby.
    return RunFramesUntil(application, [&] {
        return GameCombatSim::GetInstance() &&
               dynamic_cast<CombatScreen*>(application.GetActivePanelRoot()) != nullptr;
    });
}

} // namespace combatscreenapp

using namespace combatscreenapp;

// One long session in which each step leaves the state the next one needs. Ending the intro
// selects a ship, that ship is stored in group 3 and then in group 5, group 5 receives the stance
// order, and quitting comes last because it destroys the battle and its screen. Moving a step
// means restoring the selection it relied on.
TEST(CombatScreenAppTest, ASkirmishOpensItsScreenWhereKeysCommandGroupsViewsAndQuitting)
{
    qvtest::ScopedTempDir dir;
    // Starts with nothing mounted, so that folders mounted by an earlier test in the same process
    // do not carry over. The same call at the end does this for the next test.
    FileSystem::Shutdown();
    // Mount0 is the working directory, where the relative paths of this test end up, and Mount1
    // the shared game data. The mission comes from the second, the profile is created under the
    // first.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n");
    SetModifierStateSource(HeldModifiers);
    {
        // The inner block ends the application's lifetime before the modifier source is removed
        // and the file system shut down, so both outlast everything that uses them.
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        // The profile brings the key bindings.
        const char* profile = "Profiles/Profile_Tester.ini";
        // The fresh working directory has no Profiles folder yet, so it is made before the file
        // is. The profile is created, then switched to, and both happen before the launch, since
        // the key presses below depend on its bindings.
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_TRUE(LaunchFromLobby(application));
        auto* screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
        GameCombatSim* battle = GameCombatSim::GetInstance();
        // When the launch failed, its EXPECT has already recorded that. This condition then skips
        // the steps that would use null pointers and still lets control reach Shutdown.
        if (screen && battle) {
            EXPECT_EQ(static_cast<ICombatScreen*>(screen), battle->GetCombatScreen());
            // The battle waited for its loading screen's slide-in (about a
            // second in 5 ms steps) before it loaded.
            EXPECT_GT(battle->GetLoadingWaitSteps(), 60);
            EXPECT_EQ(screen->GetParent(), application.GetPanelManager()->GetRootPanel());
            EXPECT_EQ(screen->GetRect().width, application.GetRootPanelRect().width);
            EXPECT_EQ(screen->GetLocationName(), battle->GetBattleName());
            EXPECT_TRUE(screen->IsActiveRoot());
            EXPECT_FALSE(screen->RetiresOnReplace()) << "the battle owns its screen";
            std::string overlay;
            ReadIniString(profile, "GameOptions", "DefaultShowTacticalOverlay", overlay, "");
            EXPECT_EQ(overlay, "True") << "the option is written back to the profile";
            EXPECT_TRUE(screen->IsTacticalOverlayShown());

            // The intro flies the species' camera path out of black; Escape
            // ends it on the first ship (the other tests wait for its own end).
            EXPECT_EQ(screen->GetViewIndex(), 0);
            // A view of another type gives null here, and the intro && in the checks below turns
            // that into a failed expectation instead of a crash.
            auto* intro = dynamic_cast<NoHUD*>(screen->GetView(CombatView::VIEW_CINEMATIC));
            EXPECT_TRUE(intro && intro->IsDrivingCamera());
            EXPECT_TRUE(intro && intro->IsFading());
            EXPECT_TRUE(intro && intro->GetPathEndTime() > 0.0f);
            // Escape cuts it short once the first own ship is on the field.
            const int32_t own = battle->GetLocalPlayerIndex();
            EXPECT_TRUE(RunFramesUntil(
                application,
                [&] {
                    // The fielded ships belong to all sides, so the owner is compared, and being
                    // in the list is not taken as arrival: the ship's arrival flag must be set as
                    // well.
                    for (ShipBase* ship : battle->GetFieldShips()) {
                        if (ship->GetPlayerIndex() == own && ship->GetArrivalFlag())
                            return true;
                    }
                    return false;
                },
                3000));
            // The intro must still be running at this point. Otherwise the change to view 1 below
            // could come from the intro's own end and would prove nothing about Escape.
            EXPECT_EQ(screen->GetViewIndex(), 0);
            PressKey(application, KEY_ESCAPE);
            EXPECT_EQ(screen->GetViewIndex(), 1) << "Escape ends the intro at once";
            // This one selected ship is what the control group steps below store and recall.
            EXPECT_EQ(screen->GetSelection().GetCount(), 1);
            EXPECT_NE(screen->GetFocusTracker().GetFocusActor(), nullptr) << "the camera follows it";

            // Ctrl+3 stores, 3 selects, 3 again brings the camera to the group.
            Actor* first =
                screen->GetSelection().IsEmpty() ? nullptr : screen->GetSelection().GetSelection()[0];
            PressKey(application, '3', MODIFIER_CTRL);
            EXPECT_EQ(screen->GetSelection().GetList(3).size(), 1u);
            // Selection and focus are both emptied so that the two presses of 3 can be told apart.
            // The first must bring back the selection and leave the focus null; the second must
            // then set the focus to the stored ship.
            screen->GetSelection().Clear();
            screen->GetFocusTracker().SetFocus(nullptr, 0);
            PressKey(application, '3');
            EXPECT_EQ(screen->GetSelection().GetCount(), 1) << "3 selects the stored group";
            EXPECT_EQ(screen->GetFocusTracker().GetFocusActor(), nullptr);
            PressKey(application, '3');
            EXPECT_EQ(screen->GetFocusTracker().GetFocusActor(), first) << "3 again focuses";
            // Storing the same ship under 5 takes it out of 3, so list 3 goes from one entry to
            // none. From here on the ship is recalled with 5.
            PressKey(application, '5', MODIFIER_CTRL);
            EXPECT_EQ(screen->GetSelection().GetList(3).size(), 0u) << "a ship is in one group only";

            // F4 orders the selected ship to stand off: one command through
            // the battle client, executed on the lockstep frame.
            auto* ship = dynamic_cast<ShipBase*>(first);
            PressKey(application, '5');
            EXPECT_EQ(screen->GetSelection().GetCount(), 1);
            // Relies on the function keys having consecutive codes, so F1 + 3 is F4. The order
            // reaches whatever is selected, which is why the count is checked just before.
            PressKey(application, KEY_F1 + 3);
            EXPECT_TRUE(screen->GetSelectionStances().GetButton(2).IsChecked()) << "marked once accepted";
            // The button is marked right after the key press with no frame run, but the ship
            // changes its stance when the command's lockstep frame is executed. That is why the
            // ship is waited for and the button is not.
            EXPECT_TRUE(RunFramesUntil(application, [&] { return ship && ship->GetStance() == 2; }));
            EXPECT_EQ(MakeStanceTooltip(4, 0), "Fleet: Break off");

            for (int i = 0; i < 10; ++i)
                application.RunFrame();
            if (const char* shots = std::getenv("QV_TEST_SHOTS")) {
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/battle.tga").c_str(), false);
            }

            // Space leaves the tactical view for the sensors and comes back.
            PressKey(application, KEY_SPACE);
            EXPECT_EQ(screen->GetViewIndex(), 2);
            // The plot: the own ships' sensor range black, the rest of the
            // battle area in 0.3 grey fog, the own ships drawn.
            application.RunFrame();
            // Both values describe what the plot drew, so a frame has to run between the switch of
            // view and these checks.
            if (auto* sensors = dynamic_cast<SensorHUD*>(screen->GetView(CombatView::VIEW_SENSOR))) {
                EXPECT_FALSE(sensors->GetRingRecords().empty());
                EXPECT_GE(sensors->GetDrawnShips(), 1);
            }
            if (DrawDevice* device = application.GetDrawDevice()) {
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device, "sensors.tga");
                int32_t black = 0, fog = 0;
                for (uint32_t argb : pixels.m_Argb) {
                    // Drops the alpha byte, so that 0xFF000000 counts as black and 0xFF4C4C4C as
                    // fog whatever alpha the back buffer holds.
                    const uint32_t rgb = argb & 0xFFFFFFu;
                    black += rgb == 0 ? 1 : 0;
                    // A grey of 0.3 is 76.5 on the byte scale. Depending on the rounding it
                    // arrives as 76 (0x4C) or 77 (0x4D), so both count as fog.
                    fog += rgb == 0x4C4C4Cu || rgb == 0x4D4D4Du ? 1 : 0;
                }
                EXPECT_GT(black, 1000) << "inside the range the plot stays black";
                EXPECT_GT(fog, 1000) << "outside it the area is greyed";
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/sensors.tga").c_str(), false);
            }
            PressKey(application, KEY_SPACE);
            EXPECT_EQ(screen->GetViewIndex(), 1);

            // Ctrl+Q asks first; OK ends the battle for the main menu.
            PressKey(application, 'q', MODIFIER_CTRL);
            MessageDialog* quit = screen->GetQuitDialog();
            EXPECT_NE(quit, nullptr) << "Ctrl+Q opens the quit confirmation";
            if (quit) {
                EXPECT_EQ(quit->GetText().GetText(), "Leave this game and return to the main menu?");
                EXPECT_FLOAT_EQ(quit->GetBorderColor()[2], 230.0f / 255.0f);
                // The click only starts the end of the battle, which is carried out over the
                // following frames. Once the instance is gone, screen, battle and quit must not be
                // used again; the check after the wait asks the application alone.
                ClickPanel(application, quit->GetOKButton());
                EXPECT_TRUE(
                    RunFramesUntil(application, [&] { return GameCombatSim::GetInstance() == nullptr; }));
                EXPECT_TRUE(application.IsMainMenuShown());
            }
        }
        // Stands outside the condition so that it runs whether or not the launch worked.
        application.Shutdown();
    }
    SetModifierStateSource(nullptr);
    FileSystem::Shutdown();
}

// Follows one number, the count of target markers drawn: 0 before any order, 1 once the attack
// order has taken effect, 0 again in another view. No modifier source is installed, as the one key
// pressed here is a plain Space.
TEST(CombatScreenAppTest, TheTacticalViewMarksTheEnemyTheSelectedShipWasOrderedAt)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        const char* profile = "Profiles/Profile_Tester.ini";
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_TRUE(LaunchFromLobby(application));
        auto* screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
        GameCombatSim* battle = GameCombatSim::GetInstance();
        if (screen && battle) {
            // Here the intro runs to its own end instead of being cut short with Escape, hence the
            // longer limit of 3000 frames. It also leaves an own ship selected, which the attack
            // order needs.
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return screen->GetViewIndex() == 1; }, 3000));
            auto* view = dynamic_cast<BattleView*>(screen->GetView(CombatView::VIEW_TACTICAL));
            EXPECT_NE(view, nullptr);
            EXPECT_EQ(screen->GetSelection().GetCount(), 1);
            // The first enemy ship on the field.
            ShipBase* enemy = nullptr;
            const int32_t local = battle->GetLocalPlayerIndex();
            EXPECT_TRUE(RunFramesUntil(
                application,
                [&] {
                    // A hostile ship must belong to another player, have arrived and be at war
                    // with the local player; a different owner alone is not enough. The capture by
                    // reference carries the ship found out of the wait.
                    for (ShipBase* ship : battle->GetFieldShips()) {
                        if (ship->GetPlayerIndex() != local && ship->GetArrivalFlag() &&
                            battle->IsHostile(local, ship->GetPlayerIndex(), 0))
                            enemy = ship;
                    }
                    return enemy != nullptr;
                },
                3000));
            if (view && enemy) {
                EXPECT_EQ(view->GetDrawnTargetMarkers(), 0) << "nothing ordered yet";
                // Accepting the order and showing it are two steps. The call reports acceptance at
                // once, while the marker is waited for over the following frames.
                EXPECT_TRUE(screen->GetSelection().AttackEntity(enemy, nullptr, nullptr, 0, true));
                EXPECT_TRUE(RunFramesUntil(application, [&] { return view->GetDrawnTargetMarkers() == 1; }));
                const std::vector<BattleOverlays::TargetMarker>& markers =
                    view->GetOverlays().GetTargetMarkers();
                EXPECT_EQ(markers.size(), 1u);
                if (!markers.empty()) {
                    // No frame runs between the end of the wait and this reading, so marker and
                    // sphere belong to the same moment and one unit of tolerance is enough even
                    // for a ship under way.
                    const Sphere& sphere = enemy->GetWorldPickingSphere();
                    EXPECT_NEAR(markers[0].m_Centre.x, sphere.center.x, 1.0f)
                        << "the marker sits on the enemy";
                    EXPECT_NEAR(markers[0].m_Centre.y, sphere.center.y, 1.0f);
                    EXPECT_GE(markers[0].m_Radius, BattleOverlays::kMinTargetRadius);
                }
                if (const char* shots = std::getenv("QV_TEST_SHOTS")) {
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/battle_target.tga").c_str(),
                                                    false);
                }
                // Another view draws none of the tactical markers.
                PressKey(application, KEY_SPACE);
                // The count is that of the last drawn frame, so the sensor view must draw once
                // before the 0 can be expected.
                application.RunFrame();
                EXPECT_EQ(view->GetDrawnTargetMarkers(), 0);
            }
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

// Sets up everything the tactical view can mark at once (a selected ship, a weapon bank, a resting
// cursor and the statistics) and then waits for a single frame that shows it all. The pause and
// the statistics are switched on and off by the same keys, so each press needs its partner before
// the test ends.
TEST(CombatScreenAppTest, TheTacticalViewDrawsMarkersArcsDustOverlaysAndThePauseText)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n");
    SetModifierStateSource(HeldModifiers);
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        const char* profile = "Profiles/Profile_Tester.ini";
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_TRUE(LaunchFromLobby(application));
        auto* screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
        GameCombatSim* battle = GameCombatSim::GetInstance();
        // A missing screen gives a missing view without being dereferenced, so the condition below
        // can test all three together.
        auto* view = screen ? dynamic_cast<BattleView*>(screen->GetView(CombatView::VIEW_TACTICAL)) : nullptr;
        if (screen && battle && view) {
            EXPECT_TRUE(screen->GetBanner().IsActive()) << "the battle's name shows as the screen opens";
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return screen->GetViewIndex() == 1; }, 3000));
            // The selection holds actors of any kind. An empty one, or a first entry that is no
            // ship, gives null, and the bank lookup below tests for that before it reads the
            // weapons.
            auto* ship = screen->GetSelection().IsEmpty()
                             ? nullptr
                             : dynamic_cast<ShipBase*>(screen->GetSelection().GetSelection()[0]);
            EXPECT_NE(ship, nullptr);
            // The player points at the ship's first bank in the weapon panel,
            // and the cursor rests on the middle of the battle.
            const WeaponBank* bank = ship && ship->GetWeapons() && !ship->GetWeapons()->GetBanks().empty()
                                         ? &ship->GetWeapons()->GetBanks()[0]
                                         : nullptr;
            // A bank is named by the ship's design, its section and its index there. Without any
            // bank this is skipped, and so are the checks that expect firing arcs.
            if (bank)
                screen->SetArcBank(ship->GetDesignName(), bank->m_SectionIndex, bank->m_BankIndex);
            const Rect& rect = screen->GetRect();
            application.HandleEvent(
                MouseEvent(InputEventType::MouseMove, rect.x + rect.width / 2, rect.y + rect.height / 2, 0));
            PressKey(application, 'f', MODIFIER_CTRL);
            EXPECT_TRUE(PerformanceOverlay::IsStatisticsShown()) << "Ctrl+F shows the frame rate";
            // All marks have to appear in the same frame, not one after another. Without a bank
            // the last term is true by itself, so the wait does not hang on arcs that cannot come.
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                const BattleView::DrawnCounts& drawn = view->GetDrawn();
                return drawn.m_SelectionMarkers > 0 && drawn.m_CursorMarkers > 0 && drawn.m_bDust &&
                       (!bank || drawn.m_FiringArcs > 0);
            }));
            // No frame has run since the wait succeeded, so these are the counts of the very frame
            // that fulfilled it.
            const BattleView::DrawnCounts& drawn = view->GetDrawn();
            EXPECT_EQ(drawn.m_SelectionMarkers, screen->GetSelection().GetCount());
            EXPECT_GE(drawn.m_WaypointGhosts, 1) << "the selected ship's waypoint";
            EXPECT_GE(drawn.m_CursorMarkers, 1) << "where a move would go";
            EXPECT_TRUE(drawn.m_bDust);
            if (bank)
                EXPECT_GE(drawn.m_FiringArcs, 1);
            const std::vector<PerformanceOverlay::Line>& lines =
                view->GetPerformanceOverlay()->GetLastLines();
            // Looks through all the lines for the frame rate, so the test does not depend on where
            // in the overlay it stands.
            bool fps = false;
            for (const PerformanceOverlay::Line& line : lines)
                fps = fps || line.m_Text.find(" fps") != std::string::npos;
            EXPECT_TRUE(fps);
            EXPECT_GE(lines.size(), 3u) << "the participants and the frame rate";

            // The pause key stops the battle and the pause text shows.
            PressKey(application, KEY_PAUSE);
            // The battle stands still from here until the second press of the pause key, so
            // nothing in between may wait for ships to move or orders to be carried out.
            application.RunFrame();
            EXPECT_TRUE(battle->IsPaused());
            EXPECT_TRUE(screen->IsPauseTextShown());
            if (const char* shots = std::getenv("QV_TEST_SHOTS")) {
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/battle_markers.tga").c_str(),
                                                false);
            }
            PressKey(application, KEY_PAUSE);
            application.RunFrame();
            EXPECT_FALSE(screen->IsPauseTextShown());
            // The statistics flag is asked for through the class, not an object, so it is shared
            // by the whole process. Turning it off again keeps it from showing in a later test.
            PressKey(application, 'f', MODIFIER_CTRL);
            EXPECT_FALSE(PerformanceOverlay::IsStatisticsShown()) << "twice hides it again";

            // A flash of the screen tint, then it fades back.
            const float flash[4] = {1.0f, 1.0f, 1.0f, 0.5f};
            screen->FlashTint(flash, 0.0f);
            // GetColour fills four floats in the order of the flash colour, so index 3 is the
            // alpha and must give back the 0.5 set above.
            float now[4];
            screen->GetTint().GetColour(0.0, now);
            EXPECT_FLOAT_EQ(now[3], 0.5f);
        }
        application.Shutdown();
    }
    SetModifierStateSource(nullptr);
    FileSystem::Shutdown();
}

namespace combatscreenapp {

// Puts a fielded ship at a point of the battle plane, at rest.
void PlaceShip(ShipBase* ship, const Vec3& at)
{
    // Writes the position straight into the body's active state instead of ordering a move, so the
    // ship is there at once. Its old velocity would carry it away from the spot, which is why that
    // is zeroed too.
    ship->GetRigidBody().m_ActiveConfig.m_Centroid = at;
    ship->SetVelocity(Vec3(0.0f, 0.0f, 0.0f));
}

// Pixels of the colour (each channel within 12) in a square about the point.
int32_t CountColour(const qvtest::BackBufferPixels& pixels, float x, float y, int32_t half,
                    const float* colour)
{
    int32_t count = 0;
    // The square includes both edges: a half of 14 covers 29 by 29, at most 841 pixels. The centre
    // is cut to whole pixels, so 100.7 becomes 100.
    for (int32_t py = static_cast<int32_t>(y) - half; py <= static_cast<int32_t>(y) + half; ++py) {
        for (int32_t px = static_cast<int32_t>(x) - half; px <= static_cast<int32_t>(x) + half; ++px) {
            // Points off the picture are skipped, so a square wholly outside it counts 0. A caller
            // that expects 0 must therefore make sure by itself that the point is on the picture.
            if (px < 0 || py < 0 || px >= pixels.m_Width || py >= pixels.m_Height)
                continue;
            const uint32_t rgb = pixels.Rgb(px, py);
            const int32_t r = static_cast<int32_t>((rgb >> 16) & 0xFF),
                          g = static_cast<int32_t>((rgb >> 8) & 0xFF), b = static_cast<int32_t>(rgb & 0xFF);
            // The colour's 0 to 1 channels are brought to the byte scale and cut: 0.3 becomes 76
            // and accepts 64 to 88, 1.0 becomes 255 and accepts 243 and up. All three channels
            // must match.
            if (std::abs(r - static_cast<int32_t>(colour[0] * 255.0f)) <= 12 &&
                std::abs(g - static_cast<int32_t>(colour[1] * 255.0f)) <= 12 &&
                std::abs(b - static_cast<int32_t>(colour[2] * 255.0f)) <= 12)
                ++count;
        }
    }
    return count;
}

// The targets the selection was ordered to attack.
struct OrderedTargets : SelectionListener {
    // Changes of the selection do not matter here; the orders alone are recorded.
    void OnSelectionChanged(int32_t flag) override {}
    void OnTargetOrdered(Actor* target, int32_t shipCount) override { m_Targets.push_back(target); }
    // Holds the targets in the order they were given, duplicates included, so an order sent twice
    // would not equal a list with one entry. The actors are not owned and serve for comparison
    // alone.
    std::vector<Actor*> m_Targets;
};

// Clicks a point with a chosen button, where ClickPanel takes a panel and the left button.
// Coordinates are screen pixels, so a position in the battle has to go through ProjectToView
// first.
void MouseClick(Application& application, int32_t x, int32_t y, int32_t button)
{
    application.HandleEvent(MouseEvent(InputEventType::MouseMove, x, y, 0));
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, button, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

} // namespace combatscreenapp

// Arranges the ships by hand around the moon so that each rule of the plot has one ship to show
// it, and checks the result both in the plot's counts and in the pixels. The later steps then use
// the same arrangement for clicks and orders. The jammed enemy is destroyed last, because the
// earlier checks need it alive.
TEST(CombatScreenAppTest, TheSensorPlotHidesAJammedEnemyShowsOneInAMoonShadowAndTakesTheTacticalOrders)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // The skirmish by a moon and an asteroid belt.
    std::string mission =
        qvtest::ReadFile((qvtest::DataDir() / "CombatMissions/Skirmish/OpenSpace.combat").string());
    // The search text must match exactly, line ends included. It is 12 characters long (9 for the
    // name, a line end, the brace, a line end), so env + 12 is the first position inside the
    // block.
    const size_t env = mission.find("CombatEnv\n{\n");
    // A fatal check is fine here, as no application is running yet. It is needed too: npos + 12
    // wraps round to 11, and the lines would be inserted near the start of the mission without any
    // error.
    ASSERT_NE(env, std::string::npos);
    mission.insert(env + 12, "    moon 1\n    asteroidbelt 1\n");
    std::filesystem::create_directories("CombatMissions/Skirmish");
    qvtest::WriteFile("CombatMissions/Skirmish/Moonlit.combat", mission);
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/Moonlit.combat\n");
    SetModifierStateSource(HeldModifiers);
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        const char* profile = "Profiles/Profile_Tester.ini";
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_TRUE(LaunchFromLobby(application));
        auto* screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
        GameCombatSim* battle = GameCombatSim::GetInstance();
        if (screen && battle) {
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return screen->GetViewIndex() == 1; }, 3000));
            const int32_t local = battle->GetLocalPlayerIndex();
            std::vector<ShipBase*> own, enemies;
            EXPECT_TRUE(RunFramesUntil(
                application,
                [&] {
                    // Both lists are built anew on each call. If they were kept, one ship seen in
                    // two frames would count as two and the wait would end too early.
                    own.clear();
                    enemies.clear();
                    for (ShipBase* ship : battle->GetFieldShips()) {
                        if (!ship->GetArrivalFlag())
                            continue;
                        if (ship->GetPlayerIndex() == local)
                            own.push_back(ship);
                        else if (battle->IsHostile(local, ship->GetPlayerIndex(), 0))
                            enemies.push_back(ship);
                    }
                    // The steps below need two own ships, one to hold the plot's centre and one to
                    // be clicked and moved, and three enemies: the jammer, the one beside it and
                    // the one by the moon.
                    return own.size() >= 2 && enemies.size() >= 3;
                },
                3000));
            Moon* moon = battle->GetMoon();
            EXPECT_NE(moon, nullptr) << "the mission asks for a moon";
            PressKey(application, KEY_SPACE);
            auto* sensors = dynamic_cast<SensorHUD*>(screen->GetView(CombatView::VIEW_SENSOR));
            EXPECT_EQ(screen->GetViewIndex(), 2);
            DrawDevice* device = application.GetDrawDevice();
            if (moon && sensors && device && own.size() >= 2 && enemies.size() >= 3) {
                ShipBase* first = own[0];
                ShipBase* second = own[1];
                ShipBase* jammer = enemies[0];
                ShipBase* jammed = enemies[1];
                ShipBase* shaded = enemies[2];
                screen->GetSelection().Clear();
                // Add takes an array of actor pointers. The address of a ShipBase pointer does not
                // convert to that, so the ship is first stored in an actor pointer.
                Actor* chosen = first;
                screen->GetSelection().Add(&chosen, 1);
                screen->GetFocusTracker().SetFocus(first, 0);
                const float range = first->GetTacticalSensorRange();
                // The jammed enemy will stand 1800 to the right and 300 up, about 1825 away. With
                // a range above 2200 distance cannot be the reason that it is not drawn, so
                // jamming has to be.
                EXPECT_GT(range, 2200.0f) << "the jammed enemy must stand inside the range";
                // Left of the own ship the moon with an enemy in its shadow;
                // right of it a jamming enemy with another beside it.
                const Sphere moonSphere = moon->GetWorldPickingSphere();
                const Vec3 m(moonSphere.center.x, moonSphere.center.y, 0.0f);
                // Clears the moon's surface by 300. For a moon at x 0 with radius 1000 the shaded
                // enemy stands at 1300, the own ship at 1700 and the jammer at 3500, all on the
                // battle plane.
                const float shadowEdge = moonSphere.radius + 300.0f;
                const Vec3 shadedAt(m.x + shadowEdge, m.y, 0.0f);
                const Vec3 ownAt(shadedAt.x + 400.0f, m.y, 0.0f);
                const Vec3 jammerAt(ownAt.x + 1800.0f, m.y, 0.0f);
                PlaceShip(first, ownAt);
                PlaceShip(second, Vec3(ownAt.x, ownAt.y + 400.0f, 0.0f));
                PlaceShip(shaded, shadedAt);
                PlaceShip(jammer, jammerAt);
                PlaceShip(jammed, Vec3(jammerAt.x, jammerAt.y + 300.0f, 0.0f));
                // The ship becomes a jammer by being registered with the battle, whatever it
                // carries, so the test does not depend on the enemy's designs.
                battle->AddJammerTechShip(jammer);
                // A node point the local player knows, below the own ship.
                auto* node = dynamic_cast<NodePoint*>(
                    battle->CreateEntityByName("NodePoint", CombatSim::CREATE_NO_SPAWN));
                // Created without spawning, so that the record and the position are set before
                // Spawn puts it into the battle. If it could not be created, the node point count
                // below fails.
                if (node) {
                    NodePointRecord record;
                    record.m_Name = "Orm";
                    record.m_Threshold = 4.25f;
                    if (const CombatPlayer* player = battle->GetLocalCombatPlayer())
                        record.m_PlayerIds.push_back(player->m_Options.m_PlayerId);
                    node->Setup(record);
                    node->SetPosition(Vec3(ownAt.x, ownAt.y - 900.0f, 0.0f));
                    node->Spawn();
                }
                // The two enemies scatter two blips each, as quantum chaff does;
                // each blip shows only where the sensors cover it.
                for (ShipBase* chaff : {jammed, shaded}) {
                    // Both enemies get the same two blips, 30 units to either side, so a
                    // difference between them on the plot comes from where they stand. The count
                    // has to agree with the number of offsets.
                    SensorMarker& marker = chaff->GetSensorMarker();
                    marker.m_GhostOffsets = {Vec3(30.0f, 0.0f, 0.0f), Vec3(-30.0f, 0.0f, 0.0f)};
                    marker.m_GhostCount = 2;
                }
                application.RunFrame();
                application.RunFrame();
                EXPECT_FALSE(sensors->WasDrawn(jammed)) << "beside a jammer an enemy is not drawn";
                EXPECT_TRUE(sensors->WasDrawn(shaded)) << "in a moon's shadow an enemy is drawn";
                EXPECT_GE(sensors->GetDrawn().m_Globes, 1) << "the moon's globe";
                EXPECT_GE(sensors->GetDrawn().m_RockRings, 1) << "the belt's rocks";
                EXPECT_EQ(sensors->GetDrawn().m_NodePoints, 1);
                EXPECT_EQ(sensors->GetDrawn().m_NodeLabels, 1) << "\"Orm (4.2-ly)\" above it";
                EXPECT_GE(sensors->GetDrawn().m_SelectionRings, 1);
                // The picture is taken once and no frame runs until both enemies are looked up in
                // it, so the projected points belong to the view that was drawn.
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device, "sensors_moon.tga");
                float x = 0.0f, y = 0.0f;
                // A point off the plot would find no enemy colour and so pass the test for 0
                // without showing anything. That case is therefore reported as a failure of its
                // own.
                if (!pixels.IsEmpty() && sensors->ProjectToView(jammed->GetWorldPickingSphere().center, x, y))
                    EXPECT_EQ(CountColour(pixels, x, y, 14, SENSORS_ENEMY_COLOR), 0) << "no enemy blip there";
                else
                    ADD_FAILURE() << "the jammed enemy is off the plot";
                if (!pixels.IsEmpty() && sensors->ProjectToView(shaded->GetWorldPickingSphere().center, x, y))
                    EXPECT_GT(CountColour(pixels, x, y, 14, SENSORS_ENEMY_COLOR), 4)
                        << "its blips in the shadow";
                else
                    ADD_FAILURE() << "the shaded enemy is off the plot";
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/sensors_moon.tga").c_str(), false);

                // The bank the player points at in the weapon panel shows its arcs on the plot.
                const WeaponBank* arcBank = first->GetWeapons() && !first->GetWeapons()->GetBanks().empty()
                                                ? &first->GetWeapons()->GetBanks()[0]
                                                : nullptr;
                if (arcBank) {
                    screen->SetArcBank(first->GetDesignName(), arcBank->m_SectionIndex, arcBank->m_BankIndex);
                    application.RunFrame();
                    EXPECT_GE(sensors->GetDrawn().m_FiringArcs, 1);
                    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/sensors_arcs.tga").c_str(),
                                                    false);
                    // Takes the arcs off the plot again, so the steps that follow do not have them
                    // drawn over the ships.
                    screen->ClearArcBank();
                }

                // The wheel brings the plot closer and back.
                const float height = sensors->GetPlotHeight();
                InputEvent wheel;
                wheel.type = InputEventType::Wheel;
                wheel.wheel = WheelEventData{512, 384, 1};
                application.HandleEvent(wheel);
                // One notch forward lowers the height and one back must restore it to within a
                // unit. The height is compared with the value read before, so no fixed zoom step
                // is assumed.
                EXPECT_LT(sensors->GetPlotHeight(), height);
                wheel.wheel.delta = -1;
                application.HandleEvent(wheel);
                EXPECT_NEAR(sensors->GetPlotHeight(), height, 1.0f);

                // The info button shows the names and health of the friendly ships.
                ScreenBar& bar = screen->GetHudBar()->GetScreenBar();
                if (auto* info = bar.GetButton(SCREENBAR_INFO))
                    ClickPanel(application, *info);
                // Also catches a missing info button, since then nothing was clicked and the names
                // stay off.
                EXPECT_TRUE(sensors->IsTacticalInfoShown());
                application.RunFrame();
                EXPECT_GE(sensors->GetDrawn().m_Names, 2);
                EXPECT_GE(sensors->GetDrawn().m_HealthIcons, 2);

                // A left click on the second own ship selects it alone.
                float sx = 0.0f, sy = 0.0f;
                EXPECT_TRUE(sensors->ProjectToView(second->GetWorldPickingSphere().center, sx, sy));
                MouseClick(application, static_cast<int32_t>(sx), static_cast<int32_t>(sy), KEY_MOUSE_LEFT);
                // The first ship was selected until now. A count of one together with the second
                // ship being in the list shows that the click replaced the selection instead of
                // adding to it.
                EXPECT_EQ(screen->GetSelection().GetCount(), 1);
                EXPECT_GE(screen->GetSelection().IndexOf(second), 0)
                    << "the plot selects as the tactical view";
                application.RunFrame();
                EXPECT_EQ(sensors->GetDrawn().m_Pointer, 3) << "over the plane with a selection";
                // A right click on open space moves it there.
                const int32_t mx = static_cast<int32_t>(sx), my = static_cast<int32_t>(sy) + 60;
                Vec3 target;
                application.HandleEvent(MouseEvent(InputEventType::MouseMove, mx, my, 0));
                // The same pixel is turned into a battle position here and clicked below, so
                // target is where the order should lead. It lies 60 pixels below the second ship.
                EXPECT_TRUE(sensors->ScreenToBattlePlane(mx, my, target));
                MouseClick(application, mx, my, KEY_MOUSE_RIGHT);
                EXPECT_TRUE(RunFramesUntil(application, [&] {
                    const Vec3& to = second->GetWaypoint().Position;
                    return std::hypot(to.x - target.x, to.y - target.y) < 60.0f;
                })) << "the move order reaches the ship";
                // Arrow and trail are waited for separately because they have different causes:
                // the arrow follows from the waypoint, the trail from the ship actually moving.
                EXPECT_TRUE(RunFramesUntil(application, [&] { return sensors->GetDrawn().m_Arrows >= 1; }))
                    << "its waypoint arrow";
                EXPECT_TRUE(RunFramesUntil(application, [&] { return sensors->GetDrawn().m_Trails >= 1; }))
                    << "a moving ship's trail";
                // A left click on the shaded enemy orders the selection to attack it.
                OrderedTargets ordered;
                // The listener lives on the stack and must be removed before its scope ends. No
                // frame runs while it is attached, so it hears just the order that the click
                // itself gives.
                screen->GetSelection().AddListener(&ordered);
                // The point is projected again because ships and view may have moved during the
                // waits above. If the enemy is off the plot there is no click, the list stays
                // empty and the comparison below fails.
                if (sensors->ProjectToView(shaded->GetWorldPickingSphere().center, sx, sy))
                    MouseClick(application, static_cast<int32_t>(sx), static_cast<int32_t>(sy),
                               KEY_MOUSE_LEFT);
                screen->GetSelection().RemoveListener(&ordered);
                EXPECT_EQ(ordered.m_Targets, std::vector<Actor*>{shaded}) << "the attack order";
                // An explicit target is ringed.
                EXPECT_TRUE(screen->GetSelection().AttackEntity(shaded, nullptr, nullptr, 0, true));
                EXPECT_TRUE(RunFramesUntil(application, [&] {
                    return sensors->GetDrawn().m_TargetRings >= 1;
                })) << "the ordered target is ringed";
                // The jammed enemy destroyed: a pulse where it was, in the enemy colour.
                jammed->Damage(DamageInfo::kKill);
                // The kill takes effect over the following frames. The jammed pointer is not used
                // after this, as the ship may be gone by then; the pulse is read from the plot's
                // own list.
                EXPECT_TRUE(RunFramesUntil(application, [&] { return !sensors->GetPulses().empty(); }));
                if (!sensors->GetPulses().empty())
                    EXPECT_EQ(sensors->GetPulses()[0].m_Relation, 0);
                application.RunFrame();
                // The list says that a pulse exists, this count that it was drawn, which takes the
                // frame run just before.
                EXPECT_GE(sensors->GetDrawn().m_Pulses, 1);
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/sensors_orders.tga").c_str(),
                                                false);
                PressKey(application, KEY_SPACE);
                EXPECT_EQ(screen->GetViewIndex(), 1);
            }
        }
        application.Shutdown();
    }
    SetModifierStateSource(nullptr);
    FileSystem::Shutdown();
}
