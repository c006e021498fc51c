// The alliance dialogs in the running game (one person and computer players):
// client events on the main screen fill the queue; invitations open before
// withdrawn invitations before notices, only on the star map and diplomacy
// screens; a mode change closes the open dialog and the return reopens it
// with its chat; a stored unconfirmed answer shows ticked. The aid dialog
// lists only players that may be aided and turns its editor into the gift
// orders.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/Alliances.h"
#include "game/ui/diplomacy/AllianceAidDialog.h"
#include "game/ui/diplomacy/AllianceDialog.h"
#include "game/ui/diplomacy/DiplomacyPlayerPanel.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace alliancedialogsapp {

// The same number is used to query the command's state and to run it through the registry, so it
// has to agree with the number under which the game registers the give-aid command.
constexpr int32_t kGiveAidCommand = 22;

// Expected texts are read from the string table instead of being written out, so the tests compare
// which label is used and not its wording. A missing label fails the test with its name, but the
// function still returns: ASSERT cannot be used in a function that returns a value.
std::string Text(const char* label)
{
    std::string text;
    EXPECT_TRUE(StringTable::Find(text, label)) << label;
    return text;
}

// The count includes the person, so 4 leaves room for three others. This only sets the number of
// places; FillWithComputers puts players in them, and a test has to pass both to
// WithSinglePlayerGame.
GameSetupParams ComputerGame(int32_t players)
{
    GameSetupParams setup = qvtest::OnePlayerGame("Envoy", 50);
    setup.m_Game.m_Settings.m_MaxPlayers = players;
    return setup;
}

// Given to WithSinglePlayerGame as its last argument and called with the server. Slots already in
// use are skipped, which keeps the person's own slot from becoming a computer's.
void FillWithComputers(StrategyNetworkServer& server)
{
    PlayerSlotList& slots = *server.GetSlotList();
    for (int32_t slot = 0; slot < slots.GetSlotCount(); ++slot)
        if (!slots.GetSlot(slot)->IsInUse())
            EXPECT_TRUE(slots.MakeComputer(slot)) << slot;
}

void Shoot(Application& application, const char* name)
{
    // Without the environment variable nothing happens, not even the extra frame, so no check may
    // depend on a frame run by this function. The value is used as a directory name, with "/" and
    // the picture's name added.
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice()) {
            // The frame is run first so that the back buffer holds changes made since the last
            // one, such as a slider just set.
            application.RunFrame();
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name + ".tga").c_str(), false);
        }
}

// Keeps the client's order, so others[0] and others[1] stay the same players throughout a test.
// The filter looks at the flags only at the time of the call: a player marked as non-player
// afterwards stays in a list already made.
std::vector<StrategyPlayer*> OthersOf(StrategyClient& client)
{
    std::vector<StrategyPlayer*> others;
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (StrategyPlayer* player = client.GetPlayer(i);
            player && player != client.GetLocalPlayer() && !player->IsNPC())
            others.push_back(player);
    return others;
}

// Gives ids the one signed type used for them in invitations, notices, chat calls and brace
// initialisers.
int32_t IdOf(const StrategyPlayer* player)
{
    return static_cast<int32_t>(player->GetID());
}

// Plays the host's part by handing the screen the client event directly. The message gets its own
// copy of the invitation, so a test can go on editing its local one and send it again as the next
// state. The message must be declared before the record, which is built from its address, and must
// live until OnClientEvent returns.
void SendProgress(StarMapScreen& screen, const AllianceInvitation& invitation)
{
    SNMAllianceInviteProgress progress;
    progress.m_pInvitation = std::make_unique<AllianceInvitation>(invitation);
    const AllianceNoticeEventRecord record(&progress);
    screen.OnClientEvent(SEAllianceInviteProgress, &record);
}

// Delivers a notice in the same direct way. The other id is normally a player's; for a cancelled
// invitation it also decides whether the notice removes a queued invitation or becomes a notice to
// show.
void SendNotice(StarMapScreen& screen, int32_t kind, int32_t other)
{
    SNMAllianceNotify notice;
    notice.m_Kind = kind;
    notice.m_OtherId = other;
    const AllianceNoticeEventRecord record(&notice);
    screen.OnClientEvent(SEAllianceNotify, &record);
}

// The last record is the dialog on top; an empty list gives null. The record owns the dialog, so
// the pointer must not be used once the dialog has closed. That is why the tests fetch it again
// after each mode switch.
Dialog* TopDialog(StarMapScreen& screen)
{
    return screen.GetDialogRecords().empty() ? nullptr : screen.GetDialogRecords().back().m_pDialog.get();
}

// An unconfirmed response is a choice the player has ticked but can still change; it counts as
// given only once confirmed.
AllianceResponse Response(int32_t player, int32_t answer, bool confirmed)
{
    AllianceResponse response;
    response.m_PlayerId = player;
    response.m_Response = answer;
    response.m_bConfirmed = confirmed;
    return response;
}

// One long sequence in which each step starts from the queues the step before it left behind, so
// steps cannot be reordered or removed alone. For example, the notice sent first stays queued
// through the whole vote and is the last dialog to open. An ASSERT inside the lambda leaves only
// the lambda.
TEST(AllianceDialogsAppTest, TheQueueOpensOneDialogAtATimeOnTheMapAndDiplomacyScreens)
{
    const GameSetupParams setup = ComputerGame(4);
    qvtest::WithSinglePlayerGame(
        "Envoy",
        [&](Application& application, StarMapScreen& screen, StrategyClient& client) {
            StrategyPlayer* local = client.GetLocalPlayer();
            const std::vector<StrategyPlayer*> others = OthersOf(client);
            ASSERT_GE(others.size(), 2u);
            StrategyPlayer* ally = others[0];
            StrategyPlayer* invited = others[1];
            // The local player and its ally (alliance 3) invite a lone player:
            // the local player votes with its ally.
            AllianceInvitation vote;
            // The id ties later messages to this invitation: progress with id 41 updates it, and
            // chat lines carrying 41 belong to it.
            vote.m_Id = 41;
            vote.m_Kind = AllianceInvitation::ALINVITE_ALLIANCE;
            vote.m_JoinCase = AllianceInvitation::ALJOIN_INVITEE_JOINS;
            vote.m_Inviter.m_PlayerId = IdOf(ally);
            vote.m_Inviter.m_AllianceId = 3;
            // A mask with one bit per player, joined with OR, so both members of the alliance are
            // in it.
            vote.m_Inviter.m_Members = ally->GetPlayerBit() | local->GetPlayerBit();
            // The order matters to the steps below, which change entries by position: 0 is the
            // ally, 1 the local player.
            vote.m_Inviter.m_Responses = {Response(IdOf(ally), AllianceResponse::ALRESPONSE_ACCEPT, false),
                                          Response(IdOf(local), AllianceResponse::ALRESPONSE_REJECT, false)};
            vote.m_Invitee.m_PlayerId = IdOf(invited);
            vote.m_Invitee.m_Responses = {
                Response(IdOf(invited), AllianceResponse::ALRESPONSE_REJECT, false)};

            // A notice first, then the invitation and two chat lines: the
            // invitation opens first and the notice waits.
            SendNotice(screen, Alliances::ALNOTICE_ALLIANCE_ACCEPTED, IdOf(invited));
            SendProgress(screen, vote);
            screen.AddInvitationChat(41, IdOf(ally), "Shall we?");
            screen.AddInvitationChat(41, IdOf(invited), "Please.");
            // This line and the next must not show: the first names a player who does not exist,
            // the second an invitation that does not. Of the four lines sent, two are left for the
            // chat log.
            screen.AddInvitationChat(41, 999999, "nobody");
            screen.AddInvitationChat(99, IdOf(ally), "no such invitation");
            // Dialogs open while frames run, not inside the event call, so the test has to run
            // frames until one is there. ASSERT is needed because the following lines use the
            // dialog.
            ASSERT_TRUE(qvtest::RunFramesUntil(application, [&] { return TopDialog(screen) != nullptr; }));
            // The cast also checks the kind of dialog: had the waiting notice opened instead, the
            // result would be null.
            auto* responses = dynamic_cast<AllianceResponsesDialog*>(TopDialog(screen));
            ASSERT_NE(responses, nullptr) << "the local player's side votes together";
            EXPECT_EQ(screen.GetQueuedNotices().size(), 1u) << "the notice waits behind the invitation";
            EXPECT_EQ(responses->GetTitleBox().GetText(),
                      FormatToString(Text("ALLIANCEDLG_TITLE_ALLOW_PLAYER_INVITED").c_str(),
                                     invited->m_Name.c_str()));
            EXPECT_NE(responses->GetDescriptionBox().GetText().find(invited->m_Name), std::string::npos);
            EXPECT_EQ(responses->GetChatLog().GetView().GetLines().size(), 2u)
                << "the stored lines of known players about this invitation";
            // Each name in the column ends with a line break, so a single other voter gives the
            // name followed by one "\n".
            EXPECT_EQ(responses->GetNamesColumn().GetText(), ally->m_Name + "\n")
                << "the other voter of the local side, not the local player";
            // Taken from the local player's entry in the invitation, which was sent as an
            // unconfirmed reject.
            EXPECT_EQ(responses->GetSelectedAnswer(), AllianceResponse::ALRESPONSE_REJECT);
            EXPECT_GE(responses->GetRect().width, 300);
            Shoot(application, "alliance-vote");

            // Quit-if by a click sends an unconfirmed answer; the host's
            // progress message stores it in the queue.
            qvtest::ClickPanel(application, responses->GetChoice(AllianceResponse::ALRESPONSE_QUITIF));
            EXPECT_EQ(responses->GetSelectedAnswer(), AllianceResponse::ALRESPONSE_QUITIF);
            // The choices exclude each other: ticking one has to clear the one ticked before.
            EXPECT_FALSE(responses->GetChoice(AllianceResponse::ALRESPONSE_REJECT).IsChecked());
            // The whole invitation is sent again with both changes in it. As its id is still 41,
            // it replaces the queued state and adds no second entry, which the count of 1 further
            // down confirms.
            vote.m_Inviter.m_Responses[1] = Response(IdOf(local), AllianceResponse::ALRESPONSE_QUITIF, false);
            vote.m_Inviter.m_Responses[0].m_bConfirmed = true;
            SendProgress(screen, vote);
            // The pointer is still the one fetched before the message, so this shows that the open
            // dialog was updated in place and not closed and reopened.
            EXPECT_NE(responses->GetConfirmedColumn().GetText().find(Text("ALLIANCEDLG_ALLYNEG_CONFIRMED")),
                      std::string::npos)
                << "the open dialog follows the ally's confirmation";

            // The design screen closes it unanswered; back on the map it
            // opens again with its chat and the stored Quit-if ticked.
            screen.SwitchMode(StarMapScreen::MODE_DESIGN);
            ASSERT_TRUE(
                qvtest::RunFramesUntil(application, [&] { return screen.GetDialogRecords().empty(); }));
            // Arrives while no dialog is open, so it has to be kept with the invitation: two lines
            // from before and this one make the three expected after the return.
            screen.AddInvitationChat(41, IdOf(ally), "While you were away.");
            // That something does not happen cannot be waited for, so a few frames give a wrongly
            // opened dialog the chance to appear.
            qvtest::RunFrames(application, 3);
            EXPECT_TRUE(screen.GetDialogRecords().empty()) << "nothing opens outside the map modes";
            screen.SwitchMode(StarMapScreen::MODE_STAR_MAP);
            ASSERT_TRUE(qvtest::RunFramesUntil(application, [&] { return TopDialog(screen) != nullptr; }));
            responses = dynamic_cast<AllianceResponsesDialog*>(TopDialog(screen));
            ASSERT_NE(responses, nullptr);
            EXPECT_EQ(responses->GetChatLog().GetView().GetLines().size(), 3u);
            EXPECT_TRUE(responses->GetChoice(AllianceResponse::ALRESPONSE_QUITIF).IsChecked());

            // Confirm answers it; the notice still waits until the host closes it.
            qvtest::ClickPanel(application, responses->GetConfirmButton());
            ASSERT_TRUE(
                qvtest::RunFramesUntil(application, [&] { return screen.GetDialogRecords().empty(); }));
            qvtest::RunFrames(application, 3);
            EXPECT_TRUE(screen.GetDialogRecords().empty()) << "an answered invitation opens no dialog";
            // The answered entry stays in the queue until the host closes the invitation. The flag
            // keeps it from opening again, while its presence still holds back the notices.
            ASSERT_EQ(screen.GetQueuedInvitations().size(), 1u);
            EXPECT_TRUE(screen.GetQueuedInvitations()[0]->m_bAnswered);

            // A withdrawn invitation that was never queued is told (before
            // the other notices); one still queued just goes.
            AllianceInvitation pact;
            pact.m_Id = 42;
            pact.m_Kind = AllianceInvitation::ALINVITE_NONAGGRESSION;
            pact.m_JoinCase = AllianceInvitation::ALJOIN_NONE;
            // The reverse direction of the vote: here the other player invites the local one, and
            // no alliance is joined.
            pact.m_Inviter.m_PlayerId = IdOf(invited);
            pact.m_Invitee.m_PlayerId = IdOf(local);
            // No frame runs between this message and the withdrawal, so the pact is queued but
            // never gets the chance to open a dialog.
            SendProgress(screen, pact);
            // The id is that of the pact's inviter, so the pact is removed without a word to the
            // player. The vote stays although the same player is its invitee, which leaves one
            // invitation queued and no response to show.
            SendNotice(screen, Alliances::ALNOTICE_INVITE_CANCELLED, IdOf(invited));
            EXPECT_EQ(screen.GetQueuedInvitations().size(), 1u) << "the withdrawn pact left the queue";
            EXPECT_TRUE(screen.GetQueuedResponses().empty());
            SendNotice(screen, -1, IdOf(ally));
            // No queued invitation comes from this id, so the cancellation itself becomes
            // something to show. It goes to the responses queue, which opens before the ordinary
            // notices; those still hold just the acceptance sent at the start.
            SendNotice(screen, Alliances::ALNOTICE_INVITE_CANCELLED, 123456);
            EXPECT_EQ(screen.GetQueuedResponses().size(), 1u) << "an id no invitation has is a notice";
            EXPECT_EQ(screen.GetQueuedNotices().size(), 1u) << "kind -1 is ignored";

            // The host closes the vote: the withdrawal notice opens first,
            // without a sound; then the acceptance with both species.
            vote.m_bClosed = true;
            // Closing takes the vote out of the queue, and with it the last thing that held back
            // the two waiting notices.
            SendProgress(screen, vote);
            ASSERT_TRUE(qvtest::RunFramesUntil(application, [&] { return TopDialog(screen) != nullptr; }));
            EXPECT_TRUE(screen.GetQueuedInvitations().empty());
            auto* notice = dynamic_cast<AllianceNoticeDialog*>(TopDialog(screen));
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetCode(), Alliances::ALNOTICE_INVITE_CANCELLED);
            EXPECT_EQ(AllianceNoticeDialog::GetSoundEvent(notice->GetCode()), nullptr);
            EXPECT_TRUE(notice->GetDescriptionBox().GetText().empty());
            EXPECT_TRUE(notice->GetGuestEntry().empty());
            // The diplomacy screen closes it too: back at the front of the
            // notices, it shows again before the acceptance.
            screen.SwitchMode(StarMapScreen::MODE_DIPLOMACY);
            // The condition asks only for some dialog, so it can already be met by the old one
            // before the screen has closed it. The dialog is therefore fetched and checked again
            // after two more frames.
            ASSERT_TRUE(qvtest::RunFramesUntil(application, [&] { return TopDialog(screen) != nullptr; }));
            notice = dynamic_cast<AllianceNoticeDialog*>(TopDialog(screen));
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetCode(), Alliances::ALNOTICE_INVITE_CANCELLED);
            qvtest::RunFrames(application, 2); // the player sees it before clicking
            // Slow frames may have seen the screen close it and show it anew.
            notice = dynamic_cast<AllianceNoticeDialog*>(TopDialog(screen));
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetCode(), Alliances::ALNOTICE_INVITE_CANCELLED);
            qvtest::ClickPanel(application, notice->GetOkButton());
            ASSERT_TRUE(qvtest::RunFramesUntil(application,
                                               [&] {
                                                   // The code is checked as well as the type, because
                                                   // the notice just clicked is the same kind of dialog
                                                   // and may still be on top for a frame. With no
                                                   // dialog open the cast of null gives null, and the
                                                   // wait goes on.
                                                   auto* next =
                                                       dynamic_cast<AllianceNoticeDialog*>(TopDialog(screen));
                                                   return next && next->GetCode() ==
                                                                      Alliances::ALNOTICE_ALLIANCE_ACCEPTED;
                                               }))
                << screen.GetDialogRecords().size() << " " << screen.GetQueuedNotices().size() << " "
                << screen.GetQueuedResponses().size();
            notice = dynamic_cast<AllianceNoticeDialog*>(TopDialog(screen));
            qvtest::RunFrames(application, 2);
            Shoot(application, "alliance-notice");
            qvtest::ClickPanel(application, notice->GetOkButton());
            EXPECT_TRUE(
                qvtest::RunFramesUntil(application, [&] { return screen.GetDialogRecords().empty(); }));

            // The acceptance notice: texts with the other's name, both species.
            AllianceNoticeDialog accepted(client);
            // This dialog is built directly on the client and never queued or opened, so its texts
            // and pictures can be checked without running frames.
            accepted.SetNotice(Alliances::ALNOTICE_ALLIANCE_ACCEPTED, IdOf(invited));
            EXPECT_EQ(accepted.GetTitleBox().GetText(),
                      FormatToString(Text("ALLIANCEDLG_ALLIANCE_INVITE_ACCEPTED_TITLE").c_str(),
                                     invited->m_Name.c_str()));
            // Compared as a std::string so that the characters are compared and not the addresses.
            EXPECT_EQ(AllianceNoticeDialog::GetSoundEvent(0), std::string("UI_ALLIANCE_ACCEPTED"));
            EXPECT_FALSE(accepted.GetHostEntry().empty());
            EXPECT_FALSE(accepted.GetGuestEntry().empty());
            AllianceNoticeDialog declined(client);
            declined.SetNotice(Alliances::ALNOTICE_ALLIANCE_DECLINED, IdOf(invited));
            EXPECT_EQ(AllianceNoticeDialog::GetSoundEvent(1), std::string("UI_ALLIANCE_REJECTED"));
            EXPECT_FALSE(declined.GetHostEntry().empty());
            EXPECT_TRUE(declined.GetGuestEntry().empty()) << "a refusal shows the host alone";

            // Speech: the other player's voice; none for one's own action or kind 6.
            EXPECT_EQ(screen.PlayAllianceSpeech(QueuedAllianceNotice{0, IdOf(invited), true}), 49);
            EXPECT_EQ(screen.PlayAllianceSpeech(QueuedAllianceNotice{5, IdOf(invited), true}), 52);
            EXPECT_EQ(screen.PlayAllianceSpeech(QueuedAllianceNotice{0, IdOf(local), true}), -1);
            EXPECT_EQ(screen.PlayAllianceSpeech(QueuedAllianceNotice{6, IdOf(invited), true}), -1);
            // An id that belongs to no player must give -1 as well, the result for no speech.
            EXPECT_EQ(screen.PlayAllianceSpeech(QueuedAllianceNotice{0, 424242, true}), -1);
        },
        &setup, std::string(), FillWithComputers);
}

// The table name is found without a game, but the picture entries are looked up inside a running
// one, which is why only the second half starts a game.
TEST(AllianceDialogsAppTest, TheTablePictureFallsBackFromThePairToTheSpecies)
{
    // Only single-species entries are shipped: the pair names fall back.
    EXPECT_EQ(AllianceDialog::GetSpeciesTableName(3), std::string("Roru"));
    // Numbers outside the species that have a table, on either side, give an empty name.
    EXPECT_EQ(AllianceDialog::GetSpeciesTableName(6), std::string());
    EXPECT_EQ(AllianceDialog::GetSpeciesTableName(-1), std::string());
    const GameSetupParams setup = ComputerGame(2);
    qvtest::WithSinglePlayerGame(
        "Envoy",
        [&](Application&, StarMapScreen&, StrategyClient&) {
            // The host's picture follows the first species and the guest's the second. With (3, 0)
            // there is no entry for the pair, so the host falls back to species 3, Roru, and the
            // guest to species 0, Human.
            EXPECT_EQ(AllianceDialog::FindHostEntry(3, 0), "DIPTABLE_HOST_Roru");
            EXPECT_EQ(AllianceDialog::FindGuestEntry(3, 0), "DIPTABLE_GUEST_Human");
            EXPECT_EQ(AllianceDialog::FindHostEntry(-1, -1), "")
                << "DIPTABLE_HOST_ and its _ pair do not exist";
            EXPECT_EQ(AllianceDialog::FindGuestEntry(0, 4), "") << "no guest picture for the non-player side";
        },
        &setup, std::string(), FillWithComputers);
}

// Sets the discovery and status of players by hand on the client, then follows one grant from the
// editor to the stored record and back to the row. No turn is played, so changes made behind the
// dialog's back need an explicit refresh.
TEST(AllianceDialogsAppTest, TheAidDialogListsWhomItMayAidAndSendsBothHalves)
{
    const GameSetupParams setup = ComputerGame(4);
    qvtest::WithSinglePlayerGame(
        "Envoy",
        [&](Application& application, StarMapScreen& screen, StrategyClient& client) {
            StrategyPlayer* local = client.GetLocalPlayer();
            const std::vector<StrategyPlayer*> others = OthersOf(client);
            // Three are needed: one to be listed, one to be eliminated and one to stand for the
            // non-player side.
            ASSERT_GE(others.size(), 3u);
            IAllianceAidDialog* dialog = screen.GetAidDialog();
            ASSERT_NE(dialog, nullptr);
            uint32_t state = 0;
            // Bit 0 of the state says whether the command is enabled; the other bits are masked
            // out below because they are not tested here.
            screen.GetCommandState(kGiveAidCommand, &state);
            EXPECT_EQ(dialog->GetPlayerCount(), 0) << "the player has discovered nobody";
            EXPECT_EQ(state & 1u, 0u) << "so the give-aid command is disabled";

            // Discovered: one live player, one eliminated, one standing for the
            // non-player side; only the first is listed.
            StrategyPlayer* friendPlayer = others[0];
            for (StrategyPlayer* other : others)
                local->MarkDiscovered(other);
            // The list was made before these flags change, so all three players can still be
            // reached by index and the flags can be put back at the end.
            others[1]->m_bEliminated = true;
            others[2]->m_bNPC = true;
            dialog->RefreshPlayers(); // as at the start of a turn
            screen.GetCommandState(kGiveAidCommand, &state);
            EXPECT_EQ(state & 1u, 1u);
            ASSERT_TRUE(application.GetCommandRegistry()->Execute(kGiveAidCommand, true));
            ASSERT_TRUE(screen.IsAidDialogShown());
            auto* aid = dynamic_cast<AllianceAidDialog*>(dialog);
            ASSERT_NE(aid, nullptr);
            // Guards GetRow(0) and shows that the eliminated and the non-player entries were left
            // out.
            ASSERT_EQ(aid->GetPlayerCount(), 1);
            // This pointer is used to the end of the test, across closing and reopening the
            // dialog. It relies on the dialog keeping its row for the same player; a dialog that
            // built new rows each time would leave it dangling.
            AidPlayerRow* row = aid->GetRow(0);
            EXPECT_EQ(row->GetPlayer(), friendPlayer);
            EXPECT_EQ(row->GetRect().width, AllianceAidDialog::kRowWidth);
            EXPECT_FALSE(aid->GetPrompt().IsHidden());
            EXPECT_TRUE(aid->GetAidPanel().IsHidden());
            EXPECT_FALSE(row->GetNoGrantText().IsHidden());

            // The row chooses the recipient; the editor opens beside it.
            qvtest::RunFrames(application, 2);
            qvtest::ClickPanel(application, *row);
            EXPECT_TRUE(row->IsSelected());
            EXPECT_FALSE(aid->GetAidPanel().IsHidden());
            EXPECT_TRUE(aid->GetPrompt().IsHidden());
            EXPECT_EQ(aid->GetAidPanel().GetTarget(), friendPlayer);
            // The editor is lined up with the top of the chosen row.
            EXPECT_EQ(aid->GetAidPanel().GetRect().y, row->GetRect().y);
            AidSettingsPanel& panel = aid->GetAidPanel();
            const int32_t savingsMaximum = panel.GetSavingsSlider().GetNumberSlider().GetMaximum();
            // What is left can be negative when the grants exceed the savings, and the slider then
            // stops at 0: -20 left gives a maximum of 0, and 35 left gives 35.
            EXPECT_EQ(savingsMaximum, std::max(0, local->GetSavingsLeft()));
            EXPECT_EQ(panel.GetResearchSlider().GetNumberSlider().GetMaximum(),
                      local->GetResearchShareLeft());

            // Savings without limit, research for three turns.
            const int32_t amount = std::min(10, savingsMaximum);
            // The amount depends on the game's state: 10 if the savings allow it, 4 if only 4 are
            // left, and 0 if there is nothing to give.
            panel.GetSavingsSlider().GetNumberSlider().SetValue(amount);
            // The last position of the turns slider stands for no limit and is stored as kEndless,
            // while a lower one such as 3 is stored as it is.
            panel.GetSavingsTurnsSlider().GetNumberSlider().SetValue(AidSettingsPanel::kTurnsMaximum);
            panel.GetResearchSlider().GetNumberSlider().SetValue(20);
            panel.GetResearchTurnsSlider().GetNumberSlider().SetValue(3);
            Shoot(application, "alliance-aid");
            qvtest::ClickPanel(application, panel.GetConfirmButton());
            AidRecord grant;
            // The record is copied into grant, so it has to be read again after each click that
            // may have changed it.
            local->GetAidRecord(friendPlayer, grant);
            EXPECT_EQ(grant.m_ResearchShare, 20);
            EXPECT_EQ(grant.m_ResearchTurns, 3);
            EXPECT_EQ(grant.m_Savings, amount);
            // With an amount of 0 there is no savings gift, so its duration and its line in the
            // row are not checked.
            if (amount > 0) {
                EXPECT_EQ(grant.m_SavingsTurns, AidRecord::kEndless);
                EXPECT_EQ(row->GetSavingsLine().GetText(),
                          FormatToString(Text("GIVEAID_SAVINGS_UNLIMITED").c_str(),
                                         FormatGroupedNumber(amount).c_str()));
            }
            // Built in two steps: "20" goes into the percent text first, and that result then goes
            // into the sentence together with the three turns.
            EXPECT_EQ(row->GetResearchLine().GetText(),
                      FormatToString(Text("GIVEAID_RESEARCH_NTURNS").c_str(),
                                     FormatToString(Text("COMMON_PERCENT").c_str(), "20").c_str(), "3"));
            EXPECT_TRUE(row->GetNoGrantText().IsHidden());
            EXPECT_EQ(panel.GetResearchTurnsSlider().GetValue(), 3) << "the editor shows the stored grant";

            // Clear sends nothing; Confirm then clears both halves.
            qvtest::ClickPanel(application, panel.GetClearButton());
            local->GetAidRecord(friendPlayer, grant);
            EXPECT_EQ(grant.m_ResearchShare, 20) << "Clear alone sends nothing";
            qvtest::ClickPanel(application, panel.GetConfirmButton());
            local->GetAidRecord(friendPlayer, grant);
            EXPECT_FALSE(grant.IsActive());
            EXPECT_EQ(grant.m_ResearchShare, 0);
            EXPECT_EQ(grant.m_Savings, 0);
            EXPECT_FALSE(row->GetNoGrantText().IsHidden());
            EXPECT_EQ(row->GetNoGrantText().GetText(), Text("GIVEAID_NOSUMMARY"));

            // Grants beyond the savings leave a maximum of 0, never below.
            AidRecord lavish;
            // The grant goes to a player the dialog does not list, so the chosen player's own
            // record stays empty and only the remaining savings change. With savings of 1000 the
            // grant is 1500, which leaves -500 and must show as 0.
            lavish.m_RecipientId = IdOf(others[1]);
            lavish.m_Savings = local->GetSavings() + 500;
            lavish.m_SavingsTurns = 5;
            local->m_Aid.push_back(lavish);
            if (local->GetSavings() > 0) {
                // Adding the record directly tells the panel nothing, so it has to recompute its
                // limits here.
                panel.Refresh();
                EXPECT_EQ(panel.GetSavingsSlider().GetNumberSlider().GetMaximum(), 0);
            }
            // Stands outside the condition because the record was added in either case; left in,
            // it would go on reducing the savings for the steps below.
            local->m_Aid.pop_back();

            // The chosen row again deselects; Close closes.
            qvtest::ClickPanel(application, *row);
            EXPECT_TRUE(aid->GetAidPanel().IsHidden());
            EXPECT_FALSE(aid->GetPrompt().IsHidden());
            EXPECT_FALSE(row->IsSelected());
            qvtest::ClickPanel(application, aid->GetCloseButton());
            EXPECT_FALSE(screen.IsAidDialogShown());
            // A mode switch removes it too.
            ASSERT_TRUE(application.GetCommandRegistry()->Execute(kGiveAidCommand, true));
            EXPECT_TRUE(screen.IsAidDialogShown());
            screen.SwitchMode(StarMapScreen::MODE_DIPLOMACY);
            // Checked with no frame in between, so the mode switch itself has to hide the dialog.
            EXPECT_FALSE(screen.IsAidDialogShown());
            // The diplomacy panel's give button opens it with its player chosen.
            screen.GetDiplomacyScreen()->OnNewTurn();
            qvtest::RunFrames(application, 2);
            // The panel exists only for players the screen knows about. Discovery was set by hand,
            // so the screen is first told of a new turn.
            DiplomacyPlayerPanel* diplomacyPanel = screen.GetDiplomacyScreen()->FindPanel(friendPlayer);
            ASSERT_NE(diplomacyPanel, nullptr);
            qvtest::ClickPanel(application, diplomacyPanel->GetGiveButton());
            EXPECT_TRUE(screen.IsAidDialogShown());
            // The recipient is set by the diplomacy panel's button alone; no row was clicked since
            // the dialog was reopened.
            EXPECT_EQ(aid->GetAidPanel().GetTarget(), friendPlayer);
            EXPECT_TRUE(row->IsSelected()) << "the row was reused";
            qvtest::RunFrames(application, 2);
            qvtest::ClickPanel(application, diplomacyPanel->GetGiveButton());
            EXPECT_FALSE(screen.IsAidDialogShown()) << "the button toggles";
            // Both flags are put back before the lambda returns, as the game goes on using these
            // player objects.
            others[1]->m_bEliminated = false;
            others[2]->m_bNPC = false;
        },
        &setup, std::string(), FillWithComputers);
}

} // namespace alliancedialogsapp
