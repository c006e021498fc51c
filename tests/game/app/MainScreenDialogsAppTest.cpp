// The main screen's dialogs, splashes and note pads in the running game: a
// single-player game hosted in process by the real Application (SDL
// offscreen, Mesa). The notes command opens the selected system's pad, typed
// text reaches it through the application's event entry and its close button
// orders the note; the quit command asks first and Cancel keeps the game;
// the local player's elimination and the drawn end of the game show their
// splashes one after the other, each closed by its OK, and the loss is
// counted in the profile; OK on the quit question leaves the game.
// QV_TEST_SHOTS=<folder> keeps their pictures there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MessageDialog.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStats.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/panels/EndGameSplash.h"
#include "game/ui/panels/NotePanel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace mainscreendialogsapp {

using qvtest::Joined;
using qvtest::RunFramesUntil;
using qvtest::TypeText;

void Shoot(Application& application, const char* name)
{
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name + ".tga").c_str(), false);
}

GameSetupParams OnePlayerGame()
{
    GameSetupParams setup = qvtest::OnePlayerGame("Dialogs");
    // The game's id: the profile counts each game once by it.
    setup.m_Game.m_Settings.m_Setting2 = 4242;
    return setup;
}

} // namespace mainscreendialogsapp

using namespace mainscreendialogsapp;

TEST(MainScreenDialogsAppTest, NotesQuitAndTurnResultSplashesInTheRunningGame)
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
        std::filesystem::create_directories("Profiles");
        const char* profile = "Profiles/Profile_Notes.ini";
        EXPECT_TRUE(CreateProfileFile(profile, "Notes"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, OnePlayerGame()));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return Joined(*server, 1); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        CommandRegistry* registry = application.GetCommandRegistry();
        if (screen && client && registry) {
            EXPECT_TRUE(RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
            StarSystem* home = screen->GetSelectedSystem();

            // The notes command opens the home system's pad; typing reaches it.
            EXPECT_TRUE(registry->Execute(30, true));
            NotePanel* pad = screen->FindNotePanel(home);
            EXPECT_NE(pad, nullptr);
            if (pad) {
                TypeText(application, "Good moons\rNo pirates");
                EXPECT_EQ(pad->GetEdit().GetText(), "Good moons\nNo pirates");
                EXPECT_FALSE(pad->GetClearButton().IsHidden());
                Shoot(application, "notepad");
                qvtest::ClickPanel(application, pad->GetCloseButton());
                EXPECT_TRUE(screen->GetNotePanels().empty());
                EXPECT_EQ(client->GetOrders().m_Notes.size(), 1u) << "the edited note is ordered";
                application.RunFrame();
            }

            // Quitting asks; Cancel keeps the game.
            screen->RunCommand(49);
            MessageDialog* exit = screen->GetExitDialog();
            EXPECT_NE(exit, nullptr);
            if (exit) {
                Shoot(application, "exitdialog");
                qvtest::ClickPanel(application, exit->GetCancelButton());
                EXPECT_TRUE(RunFramesUntil(application, [&] { return screen->GetExitDialog() == nullptr; }));
            }

            // The local player falls and the game ends drawn: two splashes in turn.
            TurnReportEventRecord results;
            results.m_EliminatedMask = 1u << client->GetLocalPlayer()->GetPlayerIndex();
            results.m_bGameOver = true;
            screen->OnTurnResults(results);
            EXPECT_EQ(screen->GetPendingSplashes().size(), 2u);
            const char* names[] = {"eliminated", "gamedrawn"};
            const int32_t forms[] = {EndGameSplash::kFormDefeat, EndGameSplash::kFormDraw};
            for (int32_t i = 0; i < 2; ++i) {
                EXPECT_TRUE(RunFramesUntil(application, [&] { return !screen->GetDialogRecords().empty(); }));
                if (screen->GetDialogRecords().empty())
                    break;
                auto* splash =
                    dynamic_cast<EndGameSplash*>(screen->GetDialogRecords().back().m_pDialog.get());
                EXPECT_NE(splash, nullptr);
                if (!splash)
                    break;
                EXPECT_EQ(splash->GetDesc().m_Form, forms[i]);
                EXPECT_EQ(screen->GetDialogRecords().size(), 1u);
                Shoot(application, names[i]);
                qvtest::ClickPanel(application, splash->GetOkButton());
                EXPECT_TRUE(RunFramesUntil(application, [&] {
                    return screen->GetDialogRecords().empty() ||
                           screen->GetDialogRecords().back().m_pDialog.get() != static_cast<Dialog*>(splash);
                }));
            }
            ProfileStats stats;
            EXPECT_TRUE(LoadProfileStats(profile, stats));
            EXPECT_EQ(stats.m_LossesPerSpecies[client->GetLocalPlayer()->GetSpeciesIndex()], 1);

            // The host of a game with no other player leaves at once on OK.
            screen->RunCommand(49);
            if (MessageDialog* quit = screen->GetExitDialog())
                qvtest::ClickPanel(application, quit->GetOKButton());
            EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        }
        if (StarMapScreen::GetCurrent())
            application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
