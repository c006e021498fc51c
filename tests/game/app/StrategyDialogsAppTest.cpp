// The main screen's slave manager, policy, timers and intelligence screens in
// the running game: the real Application (SDL offscreen, Mesa) hosts a game.
// A Varu player opens the slave manager with its command and closes it with
// Done; the game menu's policy dialog orders a new policy that reaches the
// host's copy of the player; the status box's intelligence button shows the
// intelligence screen and its exit button hides it. Hosting over ENet, the
// game menu's timers dialog sends nothing on Cancel and the new limits on OK,
// which come back to the host's client as pending timers.
// QV_TEST_SHOTS=<folder> keeps their pictures there.
#include "AppDriving.h"
#include "AppProcessRig.h"
#include "TestSupport.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/ImageButton.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/PlayerProfiles.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/diplomacy/IntelScreen.h"
#include "game/ui/panels/AIPolicyDialog.h"
#include "game/ui/panels/SlaveManagerPanel.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/panels/SurrenderDialog.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/setup/TimersDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace strategydialogsapp {

using qvtest::RunFramesUntil;

void Shoot(Application& application, const char* name)
{
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name + ".tga").c_str(), false);
}

template <class T> T* TopDialog(StarMapScreen& screen)
{
    return screen.GetDialogRecords().empty()
               ? nullptr
               : dynamic_cast<T*>(screen.GetDialogRecords().back().m_pDialog.get());
}

} // namespace strategydialogsapp

using namespace strategydialogsapp;

TEST(StrategyDialogsAppTest, SlavesPolicyAndIntelligenceInTheRunningGame)
{
    GameSetupParams setup = qvtest::OnePlayerGame("Slaver");
    setup.m_Game.m_Settings.m_SpeciesMask = 1u << SPECIES_VARU;
    qvtest::WithSinglePlayerGame(
        "Slaver",
        [](Application& application, StarMapScreen& screen, StrategyClient& client) {
            CommandRegistry* registry = application.GetCommandRegistry();
            StrategyPlayer* local = client.GetLocalPlayer();
            ASSERT_TRUE(registry && local);
            ASSERT_EQ(local->GetSpeciesIndex(), SPECIES_VARU);

            // The slave manager: its command shows it over the selected home.
            SlaveManagerPanel* slaves = screen.GetSlaveManager();
            ASSERT_NE(slaves, nullptr) << "a Varu player keeps slaves";
            EXPECT_TRUE(registry->Execute(26, true));
            EXPECT_EQ(slaves->GetParent(), &screen);
            EXPECT_EQ(slaves->GetSystem(), screen.GetSelectedSystem());
            EXPECT_FALSE(slaves->GetSlider().IsHidden()) << "the home is the player's own";
            Shoot(application, "slavemanager");
            qvtest::ClickPanel(application, slaves->GetDoneButton());
            EXPECT_EQ(slaves->GetParent(), nullptr);

            // The policy dialog from the game menu orders a new policy.
            const int32_t before = local->m_Policy;
            const int32_t wanted = before == 0 ? 1 : 0;
            EXPECT_TRUE(registry->Execute(47, true));
            auto* policy = TopDialog<AIPolicyDialog>(screen);
            ASSERT_NE(policy, nullptr);
            EXPECT_EQ(policy->GetOptions().GetChosenPolicy(), before);
            application.RunFrame();
            qvtest::ClickPanel(application, policy->GetOptions().GetOption(wanted).m_Check);
            EXPECT_EQ(policy->GetOptions().GetChosenPolicy(), wanted);
            Shoot(application, "aipolicy");
            qvtest::ClickPanel(application, policy->GetOkButton());
            EXPECT_TRUE(RunFramesUntil(application, [&] { return screen.GetDialogRecords().empty(); }));
            EXPECT_EQ(local->m_Policy, wanted);
            const StrategyServer* server = application.GetStrategyApp()->GetStrategyServer();
            ASSERT_NE(server, nullptr);
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                const StrategyPlayer* hosted = server->FindPlayer(local->GetID());
                return hosted && hosted->m_Policy == wanted;
            })) << "the host's copy of the player takes the policy";

            // The intelligence button shows the screen; its exit hides it.
            qvtest::ClickPanel(application, screen.GetStatusBox()->GetBarButton(StatusBox::BUTTON_INTEL));
            EXPECT_TRUE(screen.IsIntelShown());
            IntelScreen* intel = screen.GetIntelScreen();
            ASSERT_NE(intel, nullptr);
            ASSERT_FALSE(intel->GetPlayerButtons().empty());
            EXPECT_EQ(intel->GetPlayerButtons().front()->GetPlayer(), local)
                << "the local player's tab comes first";
            EXPECT_EQ(intel->GetChosenPlayer(), local);
            Shoot(application, "intelscreen");
            qvtest::ClickPanel(application, *intel->GetScreenBar().GetExitButton());
            EXPECT_FALSE(screen.IsIntelShown());

            // The surrender dialog: alone in the game, nobody takes a surrender;
            // cancelling the confirmation keeps the dialog, Cancel closes it.
            screen.ShowSurrenderDialog();
            auto* surrender = TopDialog<SurrenderDialog>(screen);
            ASSERT_NE(surrender, nullptr);
            EXPECT_FALSE(surrender->GetCheckbox().IsEnabled());
            Shoot(application, "surrender");
            qvtest::ClickPanel(application, surrender->GetOkButton());
            SurrenderConfirmDialog* confirm = surrender->GetConfirmation();
            ASSERT_NE(confirm, nullptr);
            Shoot(application, "surrenderconfirm");
            qvtest::ClickPanel(application, confirm->GetCancelButton());
            EXPECT_TRUE(RunFramesUntil(application, [&] { return surrender->GetConfirmation() == nullptr; }));
            EXPECT_EQ(TopDialog<SurrenderDialog>(screen), surrender) << "the surrender dialog stays";
            qvtest::ClickPanel(application, surrender->GetCancelButton());
            EXPECT_TRUE(RunFramesUntil(application, [&] { return screen.GetDialogRecords().empty(); }));
        },
        &setup);
}

TEST(StrategyDialogsAppTest, TheTimersDialogSendsTheLimitsOverENetOnlyOnOK)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    appprocess::WriteSettings();
    {
        Application application;
        ASSERT_TRUE(appprocess::StartApplication(application));
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Timer.ini", "Timer"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Timer.ini"));
        EXPECT_TRUE(
            application.HostStrategyGame(SyncServer::MODE_NETWORK, true, qvtest::OnePlayerGame("Timer")));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && appprocess::TickUntil(
                                  application, [&] { return appprocess::Joined(*server, 1); }, 30.0));
        EXPECT_EQ(application.GetStrategyNetworkMode(), 1);
        EXPECT_TRUE(appprocess::TickUntil(
            application, [&] { return application.IsStrategyServerReadyToLaunch(); }, 30.0));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StrategyNetworkClient* network = application.GetStrategyClient();
        CommandRegistry* registry = application.GetCommandRegistry();
        if (screen && network && registry) {
            qvtest::RunFrames(application, 5);
            // Cancel: nothing is sent, nothing is pending.
            EXPECT_TRUE(registry->Execute(50, true));
            auto* timers = TopDialog<TimersDialog>(*screen);
            EXPECT_NE(timers, nullptr);
            if (timers) {
                timers->GetTimersPanel().SetStrategyTime(300.0f);
                qvtest::ClickPanel(application, timers->GetCancelButton());
                EXPECT_TRUE(RunFramesUntil(application, [&] { return screen->GetDialogRecords().empty(); }));
                appprocess::TickUntil(
                    application, [] { return false; }, 0.5);
                EXPECT_FALSE(network->AreTimersPending());
            }
            // OK: the host's client hears its own limits back from the server.
            EXPECT_TRUE(registry->Execute(50, true));
            timers = TopDialog<TimersDialog>(*screen);
            EXPECT_NE(timers, nullptr);
            if (timers) {
                timers->GetTimersPanel().SetStrategyTime(300.0f);
                Shoot(application, "timersdialog");
                qvtest::ClickPanel(application, timers->GetOkButton());
                EXPECT_TRUE(appprocess::TickUntil(
                    application, [&] { return network->AreTimersPending(); }, 10.0));
                EXPECT_FLOAT_EQ(network->GetPendingTimers().m_StrategyTurnLimit, 300.0f);
            }
            // The title says a change is pending.
            EXPECT_TRUE(registry->Execute(50, true));
            if (auto* again = TopDialog<TimersDialog>(*screen)) {
                EXPECT_NE(again->GetTitle().GetText().find(')'), std::string::npos);
                qvtest::ClickPanel(application, again->GetCancelButton());
            }
        }
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
