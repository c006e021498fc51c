// The skirmish lobby in the running game: a "democombat" scenario hosts its
// battle at start-up and the lobby screen opens as the active screen, drawn
// over the settings' background. The player clicks "Ship Select", picks a
// species in the pop-up, adds a ship on the ship design screen that opens
// (the design screen without a game), leaves it and clicks "Launch Game";
// the battle loads with that species and the lobby's screen goes.
// QV_TEST_SHOTS=<folder> keeps a picture of the lobby there.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeciesInfo.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/screens/DesignScreen.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace lobbyapp {

// Only the event member that matches the type is filled, so up counts for button events alone and
// a move ignores it. Button events are for the left button.
InputEvent MouseAt(InputEventType type, int32_t x, int32_t y, int32_t up)
{
    InputEvent event;
    event.type = type;
    if (type == InputEventType::MouseMove) {
        event.mouseMove = PointEventData{x, y};
    } else {
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
    }
    return event;
}

// A left click in the middle of the panel, as the mouse gives it.
void Click(Application& application, const Panel& panel)
{
    // The panel's rect goes into the events as it stands, so it has to be in the coordinates mouse
    // events use. Integer division rounds down: x 100 and width 51 give 125, still inside the
    // panel.
    const Rect& rect = panel.GetRect();
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    // The cursor is moved onto the panel before the button goes down (up 0) and is released (up 1)
    // at the same point, so press and release land on one panel.
    application.HandleEvent(MouseAt(InputEventType::MouseMove, x, y, 0));
    application.HandleEvent(MouseAt(InputEventType::MouseButton, x, y, 0));
    application.HandleEvent(MouseAt(InputEventType::MouseButton, x, y, 1));
}

// The condition is tested before each frame, so one that already holds runs no frame. With the
// default of 400 frames and a 2 ms sleep after each, giving up takes at least 0.8 seconds.
bool RunUntil(Application& application, const std::function<bool()>& done, int frames = 400)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last frame may be the one that fulfils the condition, and the loop has not tested it
    // since.
    return done();
}

} // namespace lobbyapp

using namespace lobbyapp;

// One run through the lobby in which each step needs the state the step before it left. Failed
// checks are recorded and guarded by ifs, so control still comes down to Shutdown.
TEST(CombatLobbyAppTest, ADemoSkirmishOpensTheLobbyWhereThePlayerPicksASpeciesAndLaunches)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    // Both files have to be written before Startup, since the battle is hosted during start-up and
    // the lobby is looked up right after it, with no frame in between.
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n"
                                  "combatlobbybg_tex GUI/CombatLobby.tga\n");
    {
        // The block ends the application's life before the file system is shut down below it.
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        auto* screen = dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot());
        EXPECT_NE(screen, nullptr) << "the hosted skirmish opens its lobby";
        DrawDevice* device = application.GetDrawDevice();
        if (screen && device) {
            EXPECT_TRUE(screen->IsHost());
            EXPECT_EQ(screen->GetParent(), application.GetPanelManager()->GetRootPanel());
            EXPECT_EQ(screen->GetRect().width, application.GetRootPanelRect().width);
            EXPECT_TRUE(RunUntil(application, [&] { return screen->GetShipSelectButton().IsEnabled(); }));
            EXPECT_EQ(screen->GetPlayerList().GetText(), "Player 1\n");
            EXPECT_EQ(screen->GetLaunchButton().GetCaption(), "Launch Game");
            EXPECT_EQ(screen->GetCancelButton().GetCaption(), "Cancel Game");
            EXPECT_EQ(screen->GetShipSelectButton().GetCaption(), "Ship Select");

            application.RunFrame();
            const qvtest::BackBufferPixels lobby = qvtest::ReadBackBuffer(device);
            EXPECT_FALSE(lobby.IsEmpty());
            if (!lobby.IsEmpty()) {
                // The background's night blue everywhere away from the controls.
                int blue = 0, samples = 0;
                // Samples a grid in the right half, between half and three quarters of the height.
                // At 1024x768 that is 28 rows by 43 columns, 1204 samples, of which more than 903
                // must be blue.
                for (int y = lobby.m_Height / 2; y < lobby.m_Height * 3 / 4; y += 7)
                    for (int x = lobby.m_Width / 2; x < lobby.m_Width - 40; x += 11) {
                        const uint32_t rgb = lobby.Rgb(x, y);
                        // Red is taken without a mask, which relies on Rgb leaving the top byte
                        // zero.
                        const uint32_t r = rgb >> 16, b = rgb & 0xFF;
                        // 0x0A1428 counts, with blue 40 over red 10. 0x000010 does not: the floor
                        // of 20 keeps a nearly black picture from passing as background.
                        blue += b > r && b >= 20;
                        ++samples;
                    }
                EXPECT_GT(blue, samples * 3 / 4) << "the lobby's background is drawn";
            }
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                device->SaveBackBufferToTGA(0, (std::string(shots) + "/lobby.tga").c_str(), false);

            Click(application, screen->GetShipSelectButton());
            application.RunFrame();
            SpeciesPicker& picker = screen->GetSpeciesPicker();
            EXPECT_FALSE(picker.IsHidden()) << "Ship Select opens the species picker";
            EXPECT_FALSE(screen->GetShipSelectButton().IsEnabled());
            if (const char* shots = std::getenv("QV_TEST_SHOTS")) {
                application.RunFrame();
                device->SaveBackBufferToTGA(0, (std::string(shots) + "/picker.tga").c_str(), false);
            }
            // The argument is the button's place in the picker, and the checks below expect that
            // place to hold SPECIES_REDEDO. Reordering the buttons means changing both.
            Click(application, picker.GetSpeciesButton(2));
            EXPECT_TRUE(RunUntil(application, [&] { return screen->GetChosenSpecies() == SPECIES_REDEDO; }));
            EXPECT_TRUE(picker.IsHidden());

            // The species' design screen covers the lobby: its add button
            // adds the composed ship, its exit sends the selection.
            ILobbyDesignScreen* design = screen->GetDesignScreen();
            EXPECT_NE(design, nullptr);
            if (design) {
                // A cast to a reference throws std::bad_cast for a panel of another type, where a
                // pointer cast would give null.
                auto& designScreen = dynamic_cast<DesignScreen&>(design->GetPanel());
                EXPECT_FALSE(designScreen.HasGame());
                EXPECT_EQ(designScreen.GetSpecies(), SPECIES_REDEDO);
                application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/lobbydesign.tga").c_str(), false);
                EXPECT_NE(designScreen.GetAddButton(), nullptr);
                if (designScreen.GetAddButton())
                    Click(application, *designScreen.GetAddButton());
                // No frame runs between the click and this check, so the ship has to be added
                // while the click is handled.
                EXPECT_EQ(screen->GetSelection().size(), 1u) << "the add button adds the composed ship";
                Click(application, *designScreen.GetScreenBar().GetExitButton());
                // The lobby drops the design screen within the click, so design and designScreen
                // are not used after this point.
                EXPECT_EQ(screen->GetDesignScreen(), nullptr) << "the exit closes the design screen";
                application.RunFrame();
            }

            Click(application, screen->GetLaunchButton());
            EXPECT_TRUE(RunUntil(application, [&] { return GameCombatSim::GetInstance() != nullptr; }));
            if (GameCombatSim* battle = GameCombatSim::GetInstance()) {
                EXPECT_EQ(battle->GetPlayer(0)->m_Options.m_Species, SPECIES_REDEDO)
                    << "the picked species plays";
                EXPECT_FALSE(battle->GetPlayer(0)->IsAI());
                EXPECT_EQ(battle->GetPlayerCount(), 14);
            }
            // The active root is asked for afresh because screen may no longer be valid once the
            // battle loads. Having no active root passes too, as casting null gives null.
            EXPECT_EQ(dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot()), nullptr)
                << "the lobby's screen goes as the battle loads";
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
