// The battle's screen in the running game: a skirmish launched from the
// lobby opens its combat screen as the active root, in the cinematic view
// first and then in the tactical view; the digit keys store, select and
// focus control groups, Space switches to the sensor view, and Ctrl+Q asks
// before the battle ends for the main menu. QV_TEST_SHOTS=<folder> keeps a
// picture of the battle there.
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/BattleView.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/NoHUD.h"
#include "game/combat/view/PerformanceOverlay.h"
#include "game/combat/view/SensorHUD.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace combatscreenapp {

uint32_t s_Modifiers = 0;
uint32_t HeldModifiers()
{
    return s_Modifiers;
}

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
    s_Modifiers = modifiers;
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
    s_Modifiers = 0;
}

bool RunFramesUntil(Application& application, const std::function<bool()>& done, int frames = 600)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Hosts the democombat skirmish and launches it from its lobby.
bool LaunchFromLobby(Application& application)
{
    auto* lobby = dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot());
    if (!lobby)
        return false;
    if (!RunFramesUntil(application, [&] { return lobby->GetShipSelectButton().IsEnabled(); }))
        return false;
    ClickPanel(application, lobby->GetLaunchButton());
    return RunFramesUntil(application, [&] {
        return GameCombatSim::GetInstance() &&
               dynamic_cast<CombatScreen*>(application.GetActivePanelRoot()) != nullptr;
    });
}

} // namespace combatscreenapp

using namespace combatscreenapp;

TEST(CombatScreenAppTest, ASkirmishOpensItsScreenWhereKeysCommandGroupsViewsAndQuitting)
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
        // The profile brings the key bindings.
        const char* profile = "Profiles/Profile_Tester.ini";
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_TRUE(LaunchFromLobby(application));
        auto* screen = dynamic_cast<CombatScreen*>(application.GetActivePanelRoot());
        GameCombatSim* battle = GameCombatSim::GetInstance();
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
            auto* intro = dynamic_cast<NoHUD*>(screen->GetView(CombatView::VIEW_CINEMATIC));
            EXPECT_TRUE(intro && intro->IsDrivingCamera());
            EXPECT_TRUE(intro && intro->IsFading());
            EXPECT_TRUE(intro && intro->GetPathEndTime() > 0.0f);
            // Escape cuts it short once the first own ship is on the field.
            const int32_t own = battle->GetLocalPlayerIndex();
            EXPECT_TRUE(RunFramesUntil(
                application,
                [&] {
                    for (ShipBase* ship : battle->GetFieldShips()) {
                        if (ship->GetPlayerIndex() == own && ship->GetArrivalFlag())
                            return true;
                    }
                    return false;
                },
                3000));
            EXPECT_EQ(screen->GetViewIndex(), 0);
            PressKey(application, KEY_ESCAPE);
            EXPECT_EQ(screen->GetViewIndex(), 1) << "Escape ends the intro at once";
            EXPECT_EQ(screen->GetSelection().GetCount(), 1);
            EXPECT_NE(screen->GetFocusTracker().GetFocusActor(), nullptr) << "the camera follows it";

            // Ctrl+3 stores, 3 selects, 3 again brings the camera to the group.
            Actor* first =
                screen->GetSelection().IsEmpty() ? nullptr : screen->GetSelection().GetSelection()[0];
            PressKey(application, '3', MODIFIER_CTRL);
            EXPECT_EQ(screen->GetSelection().GetList(3).size(), 1u);
            screen->GetSelection().Clear();
            screen->GetFocusTracker().SetFocus(nullptr, 0);
            PressKey(application, '3');
            EXPECT_EQ(screen->GetSelection().GetCount(), 1) << "3 selects the stored group";
            EXPECT_EQ(screen->GetFocusTracker().GetFocusActor(), nullptr);
            PressKey(application, '3');
            EXPECT_EQ(screen->GetFocusTracker().GetFocusActor(), first) << "3 again focuses";
            PressKey(application, '5', MODIFIER_CTRL);
            EXPECT_EQ(screen->GetSelection().GetList(3).size(), 0u) << "a ship is in one group only";

            // F4 orders the selected ship to stand off: one command through
            // the battle client, executed on the lockstep frame.
            auto* ship = dynamic_cast<ShipBase*>(first);
            PressKey(application, '5');
            EXPECT_EQ(screen->GetSelection().GetCount(), 1);
            PressKey(application, KEY_F1 + 3);
            EXPECT_TRUE(screen->GetSelectionStances().GetButton(2).IsChecked()) << "marked once accepted";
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
            if (auto* sensors = dynamic_cast<SensorHUD*>(screen->GetView(CombatView::VIEW_SENSOR))) {
                EXPECT_FALSE(sensors->GetRingRecords().empty());
                EXPECT_GE(sensors->GetDrawnShips(), 1);
            }
            if (DrawDevice* device = application.GetDrawDevice()) {
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device, "sensors.tga");
                int32_t black = 0, fog = 0;
                for (uint32_t argb : pixels.m_Argb) {
                    const uint32_t rgb = argb & 0xFFFFFFu;
                    black += rgb == 0 ? 1 : 0;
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
                ClickPanel(application, quit->GetOKButton());
                EXPECT_TRUE(
                    RunFramesUntil(application, [&] { return GameCombatSim::GetInstance() == nullptr; }));
                EXPECT_TRUE(application.IsMainMenuShown());
            }
        }
        application.Shutdown();
    }
    SetModifierStateSource(nullptr);
    FileSystem::Shutdown();
}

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
                EXPECT_TRUE(screen->GetSelection().AttackEntity(enemy, nullptr, nullptr, 0, true));
                EXPECT_TRUE(RunFramesUntil(application, [&] { return view->GetDrawnTargetMarkers() == 1; }));
                const std::vector<BattleOverlays::TargetMarker>& markers =
                    view->GetOverlays().GetTargetMarkers();
                EXPECT_EQ(markers.size(), 1u);
                if (!markers.empty()) {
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
                application.RunFrame();
                EXPECT_EQ(view->GetDrawnTargetMarkers(), 0);
            }
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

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
        auto* view = screen ? dynamic_cast<BattleView*>(screen->GetView(CombatView::VIEW_TACTICAL)) : nullptr;
        if (screen && battle && view) {
            EXPECT_TRUE(screen->GetBanner().IsActive()) << "the battle's name shows as the screen opens";
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return screen->GetViewIndex() == 1; }, 3000));
            auto* ship = screen->GetSelection().IsEmpty()
                             ? nullptr
                             : dynamic_cast<ShipBase*>(screen->GetSelection().GetSelection()[0]);
            EXPECT_NE(ship, nullptr);
            // The player points at the ship's first bank in the weapon panel,
            // and the cursor rests on the middle of the battle.
            const WeaponBank* bank = ship && ship->GetWeapons() && !ship->GetWeapons()->GetBanks().empty()
                                         ? &ship->GetWeapons()->GetBanks()[0]
                                         : nullptr;
            if (bank)
                screen->SetArcBank(ship->GetDesignName(), bank->m_SectionIndex, bank->m_BankIndex);
            const Rect& rect = screen->GetRect();
            application.HandleEvent(
                MouseEvent(InputEventType::MouseMove, rect.x + rect.width / 2, rect.y + rect.height / 2, 0));
            PressKey(application, 'f', MODIFIER_CTRL);
            EXPECT_TRUE(PerformanceOverlay::IsStatisticsShown()) << "Ctrl+F shows the frame rate";
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                const BattleView::DrawnCounts& drawn = view->GetDrawn();
                return drawn.m_SelectionMarkers > 0 && drawn.m_CursorMarkers > 0 && drawn.m_bDust &&
                       (!bank || drawn.m_FiringArcs > 0);
            }));
            const BattleView::DrawnCounts& drawn = view->GetDrawn();
            EXPECT_EQ(drawn.m_SelectionMarkers, screen->GetSelection().GetCount());
            EXPECT_GE(drawn.m_WaypointGhosts, 1) << "the selected ship's waypoint";
            EXPECT_GE(drawn.m_CursorMarkers, 1) << "where a move would go";
            EXPECT_TRUE(drawn.m_bDust);
            if (bank)
                EXPECT_GE(drawn.m_FiringArcs, 1);
            const std::vector<PerformanceOverlay::Line>& lines =
                view->GetPerformanceOverlay()->GetLastLines();
            bool fps = false;
            for (const PerformanceOverlay::Line& line : lines)
                fps = fps || line.m_Text.find(" fps") != std::string::npos;
            EXPECT_TRUE(fps);
            EXPECT_GE(lines.size(), 3u) << "the participants and the frame rate";

            // The pause key stops the battle and the pause text shows.
            PressKey(application, KEY_PAUSE);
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
            PressKey(application, 'f', MODIFIER_CTRL);
            EXPECT_FALSE(PerformanceOverlay::IsStatisticsShown()) << "twice hides it again";

            // A flash of the screen tint, then it fades back.
            const float flash[4] = {1.0f, 1.0f, 1.0f, 0.5f};
            screen->FlashTint(flash, 0.0f);
            float now[4];
            screen->GetTint().GetColour(0.0, now);
            EXPECT_FLOAT_EQ(now[3], 0.5f);
        }
        application.Shutdown();
    }
    SetModifierStateSource(nullptr);
    FileSystem::Shutdown();
}
