// The combat setup dialog in the running game: a hosted one-player game
// whose every idle player meets a forced random encounter. The turn's
// encounter query opens mode 9 with the dialog, which holds the mode until
// Done; the choice made on the card's buttons reaches the host as one answer
// and the turn goes on as chosen (auto-resolved, no battle).
#include "AppDriving.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/ui/panels/CombatSetupDialog.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

namespace combatsetupapp {

using qvtest::ClickPanel;
using qvtest::RunFrames;
using qvtest::RunFramesUntil;

CombatSetupDialog* OpenDialog()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    CombatSetupFrame* frame = screen ? screen->GetCombatSetupFrame() : nullptr;
    return frame ? dynamic_cast<CombatSetupDialog*>(frame->GetCombatSetup()) : nullptr;
}

TEST(CombatSetupAppTest, TheEncounterQueryIsAnsweredInModeNineAndTheTurnGoesOnAsChosen)
{
    GameSetupParams setup = qvtest::OnePlayerGame("Ann");
    setup.m_Timers.m_QueryLimit = 90.0f;
    setup.m_Timers.m_QueryExtraTime = 10.0f;
    qvtest::WithSinglePlayerGame(
        "Ann",
        [](Application& application, StarMapScreen& screen, StrategyClient& client) {
            const int32_t turn = client.GetCurrentTurn();
            screen.EndTurn();
            ASSERT_TRUE(RunFramesUntil(application, [] { return OpenDialog() != nullptr; }, 60.0))
                << "the encounter query opened no combat setup";
            CombatSetupDialog* dialog = OpenDialog();
            EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_COMBAT_SETUP);
            const auto& listed = dialog->GetEncounterList().GetListedIndices();
            ASSERT_EQ(listed.size(), 1u) << "one forced encounter for the one idle player";
            EXPECT_TRUE(dialog->HasTimeLimit());
            EXPECT_EQ(dialog->GetTimeLimit(), 90.0f) << "one encounter: the base alone";
            EXPECT_TRUE(dialog->GetTimer().IsOn());

            // The mode is held until Done.
            screen.SwitchMode(StarMapScreen::MODE_RESEARCH);
            EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_COMBAT_SETUP);

            // Cancel on the command-fleet dialog changes no answer.
            const CombatParticipantList before = dialog->GetChoices();
            ASSERT_TRUE(dialog->OpenCommandFleetDialog());
            CommandFleetDialog* command = dialog->GetCommandFleetDialog();
            ASSERT_NE(command, nullptr);
            RunFrames(application, 2);
            ClickPanel(application, command->GetCancelButton());
            RunFrames(application, 2);
            EXPECT_EQ(dialog->GetCommandFleetDialog(), nullptr) << "the dialog is gone after its result";
            ASSERT_EQ(dialog->GetChoices().m_Entries.size(), before.m_Entries.size());
            for (size_t i = 0; i < before.m_Entries.size(); ++i) {
                EXPECT_EQ(dialog->GetChoices().m_Entries[i].m_Decision, before.m_Entries[i].m_Decision);
                EXPECT_EQ(dialog->GetChoices().m_Entries[i].m_Value, before.m_Entries[i].m_Value);
            }

            // The card's AUTO button is the answer; Done sends it once.
            ImageButton& autoButton = dialog->GetCard().GetActionButton(ENCACTION_AUTO);
            EXPECT_FALSE(autoButton.IsHidden());
            ClickPanel(application, autoButton);
            EXPECT_EQ(dialog->GetRowAction(0), ENCACTION_AUTO);
            EXPECT_EQ(dialog->GetRowAction(-1), ENCACTION_AUTO);
            EXPECT_EQ(dialog->GetRowSelector(1), nullptr);
            const TurnEncounter* encounter = dialog->GetCard().GetEncounter();
            ASSERT_NE(encounter, nullptr);
            const int32_t participant = PlayerRelationIndex(encounter->m_Participants, client.GetLocalPlayer());
            EXPECT_EQ(dialog->GetChoices().GetDecision(encounter->m_ID, participant, 0), ENCACTION_AUTO);
            const std::string log = qvtest::Logged([&] { ClickPanel(application, dialog->GetDoneButton()); });
            EXPECT_NE(log.find("Sending encounter query to server for"), std::string::npos) << log;
            EXPECT_EQ(application.GetStrategyClient()->GetState(), StrategyNetworkClient::STATE_PROCESSED);
            EXPECT_NE(screen.GetMode(), StarMapScreen::MODE_COMBAT_SETUP) << "Done leaves mode 9";
            EXPECT_EQ(OpenDialog(), nullptr);

            // Auto-resolved: no battle, and the next turn opens.
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return client.GetCurrentTurn() > turn && !client.AreOrdersClosed(); },
                90.0));
            EXPECT_EQ(application.GetCombat(), nullptr) << "an auto-resolved encounter has no battle";
        },
        &setup, "[Debug]\nForceRandomEncounter=Meteor\n");
}

} // namespace combatsetupapp
