// The strategy main screen in the running game: a single-player game hosted
// in process by the real Application (SDL offscreen, Mesa) shows the screen
// as the active root in the star map mode with the home system selected; a
// click on the end-turn button through the application's event entry ends
// the turn and the next turn's start refreshes the screen; the processing
// notice is the application's processing dialog; leaving the game removes
// the screen. QV_TEST_SHOTS=<folder> keeps a picture of the screen there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandMenu.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/ProcessingPanel.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace strategyscreenapp {

using qvtest::Joined;
using qvtest::PressCommandKey;
using qvtest::RunFramesUntil;

// True only when the star map view and the political map view are both hidden. That is what the
// test expects while research covers the map; one visible view is enough to make it false.
bool NoMapView(StarMapScreen& screen)
{
    return screen.GetStarMapView()->IsHidden() && screen.GetPoliticalMapView()->IsHidden();
}

// The two hidden flags must differ, so both views visible fails just as both hidden does. It does
// not tell which of the two is shown, so it suits any mode that keeps a single map on screen.
bool OneMapView(StarMapScreen& screen)
{
    return screen.GetStarMapView()->IsHidden() != screen.GetPoliticalMapView()->IsHidden();
}

// Collects the ids in the order the items stand in the menu, so a comparison with a list checks
// the order too. No menu, no item list and an empty list all give an empty vector.
std::vector<int32_t> MenuIds(const StarMapScreen& screen)
{
    std::vector<int32_t> ids;
    if (CommandMenu* menu = screen.GetGameMenu())
        if (MenuItemList* items = menu->GetItems())
            for (int32_t i = 0; i < items->GetCount(); ++i)
                ids.push_back(items->GetItem(i)->id);
    return ids;
}

// A combat setup with a fixed size that finishes only when the test says so. The test's factory
// hands it to the screen and keeps a raw pointer to call Tell on.
class FrameSetup : public CombatSetup {
public:
    int32_t GetPreferredWidth() const override { return 500; }
    int32_t GetPreferredHeight(int32_t) const override { return 160; }
    int32_t GetEncounterSystemId() const override { return -1; }
    // Passes the address of its own parameter, which is valid only until NotifyParents returns. A
    // receiver has to read the code during the call and must not keep the pointer.
    void Tell(int32_t code) { NotifyParents(&code); }
};

// Counts its OnClose calls, so the test can show that a command left an open dialog alone. The
// override does not call the base class; closing it leaves nothing but the count.
class KeptDialog : public Dialog {
public:
    void OnClose() override { ++m_Closes; }
    int32_t m_Closes = 0;
};

} // namespace strategyscreenapp

using namespace strategyscreenapp;

TEST(StrategyScreenAppTest, ASinglePlayerGameShowsTheMainScreenWhoseButtonEndsTheTurn)
{
    // Declared outside the inner block, so the folder outlives the application that works with the
    // files written below.
    qvtest::ScopedTempDir dir;
    // Drops any file system an earlier test in the same process left up, so the application starts
    // from its own ini file.
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        // The inner block destroys the application before the last FileSystem::Shutdown and before
        // the temporary folder goes.
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application)) << "the intro takes every click while it runs";
        std::filesystem::create_directories("Profiles");
        const char* profile = "Profiles/Profile_Tester.ini";
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        // The dialog is asked for three times in this test: null here, set while the screen is up,
        // and null again after the game is left.
        EXPECT_EQ(application.GetProcessingDialog(), nullptr) << "no screen yet";

        EXPECT_TRUE(
            application.HostStrategyGame(SyncServer::MODE_LOCAL, false, qvtest::OnePlayerGame("Screen")));
        StrategyNetworkServer* server = application.GetStrategyServer();
        // The null check comes first, so a missing server fails the expectation without being
        // dereferenced. Joining takes frames, and the launch below must not come before the one
        // player is in.
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return Joined(*server, 1); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        // The cast gives null when the client is of another type; the condition below then skips
        // everything that needs it.
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        // A null screen or client skips the block instead of ending the test, so control still
        // reaches the leave request and Shutdown.
        if (screen && client) {
            EXPECT_EQ(application.GetActivePanelRoot(), screen);
            EXPECT_EQ(screen->GetParent(), application.GetPanelManager()->GetRootPanel());
            EXPECT_EQ(screen->GetRect().width, application.GetRootPanelRect().width);
            EXPECT_EQ(&screen->GetClient(), client);
            EXPECT_EQ(client->GetClientUI()->GetScreens(), screen) << "attached to the client's screens";
            EXPECT_NE(application.GetHotKeyScreens().m_pStrategyMainScreen, nullptr);
            EXPECT_NE(application.GetProcessingDialog(), nullptr);
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            EXPECT_NE(screen->GetSelectedSystem(), nullptr);
            // Compares pointers: the selected system must be the very object the local player
            // holds as its home, not an equal copy.
            EXPECT_EQ(screen->GetSelectedSystem(), client->GetLocalPlayer()->m_pHomeSystem);

            // The turn opens; the button's click ends it, and the next
            // turn's start comes back to the screen.
            StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
            EXPECT_TRUE(RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
            // Read only after the orders have opened, so that turn + 1 is the turn the click
            // brings about: with 1 read here, the wait below is for 2. Without a server it is 0,
            // and that wait tests the pointer before using it.
            const int32_t turn = game ? game->GetCurrentTurn() : 0;
            for (int i = 0; i < 5; ++i)
                application.RunFrame();
            // Writes a picture only if the variable is set and there is a draw device. The value
            // is used as a folder: "shots" gives "shots/starmap.tga".
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/starmap.tga").c_str(), false);
            EXPECT_TRUE(screen->GetEndTurnButton()->IsEnabled());
            // A button without an area could not be hit, so the size is checked before the click;
            // a layout fault then shows up here and not as a turn that fails to end.
            const Rect& button = screen->GetEndTurnButton()->GetRect();
            EXPECT_GT(button.width, 0) << button.x << "," << button.y << " " << button.height;
            EXPECT_GT(button.height, 0);
            qvtest::ClickPanel(application, *screen->GetEndTurnButton());
            // Either state is accepted, since right after the click the end of the turn may be
            // recorded already or still be pending.
            EXPECT_TRUE(client->HasEndedTurn() || client->IsEndTurnPending()) << "the click ended the turn";
            EXPECT_TRUE(
                RunFramesUntil(application, [&] { return game && game->GetCurrentTurn() == turn + 1; }));
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                return screen->GetLastTurn() == client->GetCurrentTurn();
            })) << "the turn start refreshed the screen";
            // The button has to become usable again in the new turn, or the player could end just
            // one turn.
            EXPECT_TRUE(RunFramesUntil(application, [&] { return screen->GetEndTurnButton()->IsEnabled(); }));

            // The processing dialog is the screen's notice.
            IProcessingDialog* dialog = application.GetProcessingDialog();
            // The panel exists only between Open and Close. SetPlayer in between adds a space and
            // the player's name to the opened text, so a player named Tester would give
            // "Processing Tester".
            dialog->Open("Processing");
            EXPECT_NE(screen->GetProcessingPanel(), nullptr);
            dialog->SetPlayer(client->GetLocalPlayer());
            if (ProcessingPanel* panel = screen->GetProcessingPanel())
                EXPECT_EQ(panel->GetText(), "Processing " + client->GetLocalPlayer()->m_Name);
            dialog->Close();
            EXPECT_EQ(screen->GetProcessingPanel(), nullptr);
        }
        // Stands outside the condition above, so the game is left even when the screen checks were
        // skipped. It is only a request: the screen goes in a later frame, hence the wait.
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        // The application's pointers to the screen must be cleared with it, or the hot keys and
        // the processing notice would reach a destroyed object.
        EXPECT_EQ(application.GetHotKeyScreens().m_pStrategyMainScreen, nullptr);
        EXPECT_EQ(application.GetProcessingDialog(), nullptr);
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

// The hot keys, the bar and the game menu of a running single-player game,
// through the application's event entry.
TEST(StrategyScreenAppTest, HotKeysBarAndGameMenuRunTheMainScreensCommands)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        // The profile brings the key bindings.
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Keys.ini", "Keys"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Keys.ini"));
        EXPECT_TRUE(
            application.HostStrategyGame(SyncServer::MODE_LOCAL, false, qvtest::OnePlayerGame("Screen")));
        StrategyNetworkServer* server = application.GetStrategyServer();
        // The same path as in the first test: host, wait for the one player to join, launch, then
        // wait for the screen.
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return Joined(*server, 1); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        // No key is pressed before the turn has opened for orders.
        EXPECT_TRUE(client && RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        if (screen && client) {
            application.RunFrame();
            // The stars and fleet-lines keys toggle what they name.
            EXPECT_TRUE(PressCommandKey(application, 18));
            // Command 18 changes the stars alone; the fleet lines stay visible until command 19 is
            // pressed.
            EXPECT_TRUE(screen->AreStarsSubdued());
            EXPECT_FALSE(screen->AreFleetLinesHidden());
            EXPECT_TRUE(PressCommandKey(application, 19));
            EXPECT_TRUE(screen->AreFleetLinesHidden());

            // Research covers the map; the diplomacy mode shows one view.
            EXPECT_TRUE(PressCommandKey(application, 13));
            // Command 13 works as a toggle: the first press enters research and hides both maps,
            // the second returns to the star map.
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_RESEARCH);
            EXPECT_TRUE(NoMapView(*screen));
            EXPECT_TRUE(PressCommandKey(application, 13));
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            EXPECT_TRUE(OneMapView(*screen));
            // Command 23 is pressed twice as well; the steps that follow count on the star map
            // being back after the second press.
            EXPECT_TRUE(PressCommandKey(application, 23));
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_DIPLOMACY);
            EXPECT_TRUE(OneMapView(*screen));
            EXPECT_TRUE(PressCommandKey(application, 23));

            // The home key centres the map and asks for the star map again: an
            // open dialog stays open.
            KeptDialog dialog;
            dialog.SetParent(screen);
            screen->AddOpenDialog(&dialog);
            EXPECT_TRUE(PressCommandKey(application, 5));
            EXPECT_EQ(dialog.m_Closes, 0);
            // The dialog lives on the stack, so it has to be taken off the screen's list and lose
            // its parent while both objects still exist.
            screen->RemoveOpenDialog(&dialog);
            dialog.SetParent(nullptr);

            // While the combat setup is undone, no key changes the mode.
            FrameSetup* setup = nullptr;
            // Must be set before the switch to the combat setup, which makes its setup through
            // this factory. Ownership moves to the screen with the returned pointer; the raw
            // pointer kept here is good only while the screen holds the setup.
            screen->SetCombatSetupFactory([&](StarMapScreen&) {
                auto made = std::make_unique<FrameSetup>();
                setup = made.get();
                return std::unique_ptr<CombatSetup>(std::move(made));
            });
            screen->SwitchMode(StarMapScreen::MODE_COMBAT_SETUP);
            for (int i = 0; i < 3; ++i)
                application.RunFrame();
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/combatsetup.tga").c_str(), false);
            // The press itself still reports true; only the mode shows that the command had no
            // effect.
            EXPECT_TRUE(PressCommandKey(application, 13));
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_COMBAT_SETUP);
            EXPECT_TRUE(OneMapView(*screen));
            // Without a setup the notice is skipped, and the mode check below fails instead of a
            // null pointer being used. The notice brings the star map back within the call, with
            // no frame run in between.
            if (setup)
                setup->Tell(CombatSetupFrame::SETUP_DONE);
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            application.RunFrame();

            // The exit button opens the game menu with the enabled commands in order.
            qvtest::ClickPanel(application, *screen->GetScreenBar()->GetExitButton());
            EXPECT_EQ(MenuIds(*screen), (std::vector<int32_t>{47, 50, 0, 48, 49}));
            application.RunFrame();
            CommandRegistry& registry = *application.GetCommandRegistry();
            // SetCallbacks replaces both callbacks at once, so the execute callback is kept and
            // handed back each time; only the query changes.
            const CommandRegistry::ExecuteCallback execute = registry.GetExecuteCallback();
            // Answers 0 for each command, which leaves the menu built by the next call without
            // entries.
            registry.SetCallbacks([](int32_t, uint32_t* state) { *state = 0; }, execute);
            screen->ShowGameMenu();
            EXPECT_TRUE(MenuIds(*screen).empty()) << "nothing enabled";
            registry.SetCallbacks(
                [](int32_t id, uint32_t* state) {
                    if (IApplication* app = IApplication::Get())
                        app->QueryHotKey(id, state);
                },
                execute);
            application.RunFrame();

            // Quitting asks first; the player's yes leaves for the main menu.
            screen->RunCommand(49);
            MessageDialog* exit = screen->GetExitDialog();
            EXPECT_NE(exit, nullptr);
            if (exit)
                exit->Accept();
            EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        }
        // If quitting worked there is no screen left and no second request is made. Otherwise the
        // game is left here, so that Shutdown does not meet a running one.
        if (StarMapScreen::GetCurrent())
            application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
