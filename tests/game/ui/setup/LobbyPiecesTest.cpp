// The lobby's pieces on their own: the slot grid's arrangement, the badge
// bar's sizes, what a slot card shows for a computer, a dead player and team
// tabs, the icon strip's scrolling, the turn-status text, and the chat line
// of a lobby without a connection.
#include "SetupPanelsRig.h"
#include "TestSupport.h"
#include "engine/net/MessageRegistration.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/TurnPhaseInfo.h"
#include "game/ui/panels/PlayerSlotCard.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/setup/IconPickerStrip.h"
#include "game/ui/setup/LobbyScreen.h"
#include "game/ui/setup/MotdDialog.h"
#include "game/ui/setup/SlotPasswordDialogs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <string>

namespace lobbypiecestest {

using LobbyPiecesTest = setuptest::SetupPanelsRig;

// Up to four cards share one row. From five on there are two rows, with half the count rounded up
// as columns: 5 gives 3, 7 gives 4.
TEST(LobbySlotGrid, ColumnsRowsAndCentringFollowTheCount)
{
    const int32_t expectedColumns[] = {1, 2, 3, 4, 3, 3, 4, 4};
    const Rect area{10, 20, 100, 50};
    for (int32_t n = 1; n <= 8; ++n) {
        const std::vector<Rect> cards = ArrangeSlotGrid(area, n, 180, 100, 15);
        ASSERT_EQ(static_cast<int32_t>(cards.size()), n);
        // Counting the distinct x and y values gives the columns and rows without relying on the
        // order of the cards.
        std::set<int32_t> xs, ys;
        for (const Rect& card : cards) {
            xs.insert(card.x);
            ys.insert(card.y);
            EXPECT_EQ(card.width, 180);
            EXPECT_EQ(card.height, 100);
        }
        EXPECT_EQ(static_cast<int32_t>(xs.size()), expectedColumns[n - 1]) << n << " cards";
        EXPECT_EQ(static_cast<int32_t>(ys.size()), n <= 4 ? 1 : 2) << n << " cards";
    }
    // Five: two rows of three, the last place empty; centred in a box at
    // least four cards and five gaps wide (795) and two cards and three gaps high (245).
    const std::vector<Rect> five = ArrangeSlotGrid(area, 5, 180, 100, 15);
    // The area of 100 by 50 is smaller than the least box, so the box decides. Three columns take
    // 3 * 180 + 2 * 15 = 570, which leaves 225, halved to 112: the first card is at x = 122. Down,
    // 245 - 215 leaves 30, so y = 35.
    EXPECT_EQ(five[0].x, 10 + (795 - 2 * 15 - 3 * 180) / 2);
    EXPECT_EQ(five[0].y, 20 + (245 - 15 - 200) / 2);
    // Cards run row by row, and a short second row keeps the columns of the first instead of being
    // centred by itself.
    EXPECT_EQ(five[3].x, five[0].x);
    EXPECT_EQ(five[4].x, five[1].x);
    EXPECT_EQ(five[3].y, five[0].y + 115);
    // The count comes from messages: outside 0..8 it is clamped.
    EXPECT_TRUE(ArrangeSlotGrid(area, -3, 180, 100, 15).empty());
    EXPECT_EQ(ArrangeSlotGrid(area, 200, 180, 100, 15).size(), 8u);
}

TEST(LobbySlotGrid, BadgeBarBadgesTakeTheSlotShape)
{
    // The slot size is global and other tests read it, so it is put back at the end. Use EXPECT in
    // between: a failing ASSERT would return before the restore.
    const int32_t width = g_SlotDefaultWidth;
    const int32_t height = g_SlotDefaultHeight;
    g_SlotDefaultWidth = 64;
    g_SlotDefaultHeight = 32;
    int32_t a = 0;
    int32_t b = 0;
    // 84 by 42 keeps the 2:1 shape of the 64 by 32 slot set above.
    PlayerBadgeBar::BadgeSize(100, 5, a, b);
    EXPECT_EQ(a, 84);
    EXPECT_EQ(b, 42);
    g_SlotDefaultWidth = width;
    g_SlotDefaultHeight = height;
}

TEST_F(LobbyPiecesTest, ACardShowsComputerDeadAndTeamMarkers)
{
    PlayerSlotCard card;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The 1 makes this a computer's slot and the 2 is a species index. After the colour come the
    // dead flag, the player's number and the team index.
    card.SetPlayer("", "", 1, 2, white, false, 3, 4);
    const SlotPortrait& portrait = card.GetPortrait();
    EXPECT_TRUE(card.IsComputer());
    EXPECT_EQ(portrait.GetUserMarkerName(), "SLOTUSER_AI");
    EXPECT_FLOAT_EQ(portrait.GetMarkerAlpha(), 0.5f);
    EXPECT_EQ(portrait.GetNumberText(), "3");
    EXPECT_TRUE(portrait.HasTeamTab());
    EXPECT_EQ(portrait.GetTeamTabText(), "") << "team index 4 shows an empty tab";
    card.SetPlayer("", "", 1, 2, white, true, 3, 0);
    EXPECT_FLOAT_EQ(portrait.GetMarkerAlpha(), 1.0f) << "the dead marker replaces the computer's";
    EXPECT_EQ(portrait.GetNumberText(), "") << "a dead player has no number";
    // Tabs are labelled from one, so team index 0 reads "1".
    EXPECT_EQ(portrait.GetTeamTabText(), "1");
    // An avatar whose picture does not exist falls back to the species picture.
    card.SetPlayer("NO_SUCH_AVATAR", "", 2, 77, white, false, -1, -1);
    EXPECT_FALSE(portrait.HasAvatarSprite());
    EXPECT_EQ(portrait.GetSpecies(), -1) << "no species index counts as none";
    EXPECT_EQ(portrait.GetSpeciesPictureName(), "SLOTSPECIES_RANDOM");
    // An open slot's colour shows no species picture.
    EXPECT_FALSE(portrait.DrawsSpeciesPicture());
    // Only the colour changes here. The picture's name was already settled above, so whether it is
    // drawn depends on the slot colour and not on the species.
    card.GetPortrait().SetSlotColor(g_SlotcolorLocal);
    EXPECT_TRUE(portrait.DrawsSpeciesPicture());
}

TEST_F(LobbyPiecesTest, TheIconStripScrollsWithinItsRow)
{
    IconPickerStrip strip;
    strip.SetIconWidth(32);
    // At 32 pixels an icon, row 0 needs 96 of the 200 pixels and fits, while row 1 needs 320 and
    // has to scroll.
    strip.SetRowCount(0, 3);
    strip.SetRowCount(1, 10);
    strip.SetRowCount(9, 4);
    EXPECT_EQ(strip.GetRowCount(9), 0) << "rows outside 0..5 are ignored";
    strip.SetRect(Rect{0, 0, 200, 32});
    strip.SetRow(0);
    // Fewer icons than fit: all shown from the left edge, no arrows.
    EXPECT_TRUE(strip.GetLeftArrow().IsHidden());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(strip.GetIcon(0, i)->IsHidden());
    EXPECT_EQ(strip.GetIcon(0, 0)->GetRect().x, 0);
    strip.SetRow(1);
    EXPECT_TRUE(strip.GetIcon(0, 0)->IsHidden()) << "the row shown before hides";
    EXPECT_FALSE(strip.GetLeftArrow().IsHidden());
    strip.Scroll(-1);
    EXPECT_EQ(strip.GetOffset(1), 0) << "left at offset 0 does nothing";
    // Twenty steps are more than the ten icons, so the strip is sure to have reached its end
    // whatever room the arrows take.
    for (int32_t i = 0; i < 20; ++i)
        strip.Scroll(1);
    const int32_t last = strip.GetOffset(1);
    EXPECT_GT(last, 0);
    EXPECT_FALSE(strip.GetIcon(1, 9)->IsHidden()) << "the last full page stays";
    strip.Scroll(1);
    EXPECT_EQ(strip.GetOffset(1), last);
    // Row 2 was never given a count. Switching to it must still hide the icons of row 1, or they
    // would stay on screen under the wrong species.
    strip.SetRow(2);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_TRUE(strip.GetIcon(1, i)->IsHidden()) << "a species without icons shows an empty strip";
}

TEST_F(LobbyPiecesTest, TheStatusTextBuildsEachPhasesLines)
{
    TurnPhaseInfo info;
    info.m_Phase = TurnPhaseInfo::PHASE_STRATEGY;
    // FLT_MAX stands for a turn without a time limit.
    info.m_StrategyTime = FLT_MAX;
    info.m_PlayersDone = 1;
    info.m_PlayersLoaded = 3;
    const std::string untimed = LobbyScreen::BuildStatusText(info);
    info.m_StrategyTime = 125.0f;
    const std::string timed = LobbyScreen::BuildStatusText(info);
    // Lines are compared by counting newlines, so the wording is free to change. The timed text
    // has exactly one more, and its 125 seconds read 2:05 with the seconds padded to two digits.
    EXPECT_EQ(std::count(untimed.begin(), untimed.end(), '\n') + 1,
              std::count(timed.begin(), timed.end(), '\n'))
        << "the largest float omits the time line";
    EXPECT_NE(timed.find("2:05"), std::string::npos);
    // The time and the player counts are still set, so the phase alone empties the text.
    info.m_Phase = TurnPhaseInfo::PHASE_NONE;
    EXPECT_EQ(LobbyScreen::BuildStatusText(info), "");
}

// A host that answers with fixed values and ignores requests. It reports all clients ready, so
// when CanLaunch is false the cause lies in the lobby and not in a waiting client.
class QuietLobbyHost : public ILobbyScreenHost {
public:
    bool AreAllClientsReady() const override { return true; }
    void LaunchGame() override {}
    void LeaveGame() override {}
    void DropClient(int32_t) override {}
    void ShowMessage(const std::string&, const std::string&) override {}
    double GetSeconds() const override { return 0.0; }
    const float* GetSystemChatColour() const override { return m_Colour; }
    float m_Colour[4] = {1.0f, 0.8f, 0.3f, 1.0f};
};

TEST_F(LobbyPiecesTest, ChatWithoutAConnectionShowsTheErrorLineAndAnEmptyLineNothing)
{
    QuietLobbyHost host;
    // Built as a client, with no connection behind it.
    LobbyScreen lobby(false, nullptr, host);
    LobbySendChat("", lobby);
    EXPECT_TRUE(lobby.GetChatLines().empty());
    LobbySendChat("anyone?", lobby);
    ASSERT_EQ(lobby.GetChatLines().size(), 1u);
    // Only the separator is looked for, which leaves the error's wording open.
    EXPECT_NE(lobby.GetChatLines()[0].find(": "), std::string::npos);
    EXPECT_FALSE(lobby.CanLaunch()) << "a client never launches";
    EXPECT_EQ(lobby.GetLaunchButton().GetParent(), nullptr);
    EXPECT_EQ(lobby.GetLeaveButton().GetParent(), &lobby);
}

TEST_F(LobbyPiecesTest, TheHostsPasswordRequestOpensOnceAndClosesOnCancelOrAcceptance)
{
    // The lobby tells its messages apart by their registered types.
    static const bool s_Registered = [] {
        // The strategy messages are offered before everything is registered, so that they are
        // among the registered types. The static initialiser keeps this to one run per process,
        // however often the test is repeated.
        OfferStrategyMessages();
        RegisterAllMessages();
        return true;
    }();
    (void)s_Registered;
    QuietLobbyHost host;
    LobbyScreen lobby(false, nullptr, host);
    lobby.SetRect(Rect{0, 0, 1024, 768});
    SNMSlotReqPW request;
    request.m_TimeLimit = 180.0f;
    request.m_Attempts = 3;
    EXPECT_TRUE(lobby.HandleMessage(&request));
    SlotPasswordRequestDialog* shown = lobby.GetPasswordRequest();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetParent(), &lobby);
    EXPECT_EQ(shown->GetRect().width, 600);
    EXPECT_NE(shown->BuildText().find("3:00"), std::string::npos) << shown->BuildText();
    // Comparing the pointers shows that the panel was kept, not replaced by an equal one; a
    // replacement would throw away what the player had typed.
    EXPECT_TRUE(lobby.HandleMessage(&request));
    EXPECT_EQ(lobby.GetPasswordRequest(), shown) << "a second request reuses the open panel";

    // A refused attempt lets the player submit again.
    shown->GetEdit().SetTextAndValue("guess", false);
    // Submitting puts the panel in a waiting state that lasts until the host replies. The
    // rejection ends the wait but leaves the panel open, as attempts remain.
    shown->Submit();
    EXPECT_TRUE(shown->IsSubmitting());
    SNMSlotPWRejected rejected;
    rejected.m_AttemptsLeft = 2;
    EXPECT_TRUE(lobby.HandleMessage(&rejected));
    EXPECT_FALSE(shown->IsSubmitting());

    SNMSlotCancelPWReq cancel;
    // The panel is gone after this message, so shown must not be used again. The request below
    // opens a new one.
    EXPECT_TRUE(lobby.HandleMessage(&cancel));
    EXPECT_EQ(lobby.GetPasswordRequest(), nullptr);
    EXPECT_TRUE(lobby.HandleMessage(&request));
    ASSERT_NE(lobby.GetPasswordRequest(), nullptr);
    SNMSlotPWAccepted accepted;
    EXPECT_TRUE(lobby.HandleMessage(&accepted));
    EXPECT_EQ(lobby.GetPasswordRequest(), nullptr) << "accepted: the panel goes";
}

TEST_F(LobbyPiecesTest, TheMessageOfTheDayFitsItsTextWithinTheLobbyAndCloses)
{
    QuietLobbyHost host;
    LobbyScreen lobby(false, nullptr, host);
    // The lobby is only 400 high so that the long message further down runs into the height limit.
    lobby.SetRect(Rect{0, 0, 1024, 400});
    lobby.ShowMotd(true);
    EXPECT_FALSE(lobby.IsMotdOpen()) << "nothing to show yet";
    EXPECT_TRUE(lobby.GetMotdButton().IsHidden());

    lobby.SetMOTD("Servers restart at noon.");
    EXPECT_FALSE(lobby.GetMotdButton().IsHidden());
    lobby.ShowMotd(true);
    MotdDialog* shown = lobby.GetMotdDialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_LT(shown->GetRect().width, MotdDialog::kMaxWidth) << "a short message, a narrow dialog";
    EXPECT_EQ(shown->GetTitle().GetText(), "Message of the Day");
    lobby.ShowMotd(false);
    EXPECT_FALSE(lobby.IsMotdOpen());

    // 2000 characters: 700 wide, no higher than the lobby less 50, the body scrolling.
    std::string text;
    // The sentence has 36 characters, so the loop stops at 56 * 36 = 2016 and the resize cuts the
    // text to exactly 2000.
    while (text.size() < 2000)
        text += "Every slot fills before the launch. ";
    text.resize(2000);
    lobby.SetMOTD(text);
    lobby.ShowMotd(true);
    shown = lobby.GetMotdDialog();
    ASSERT_NE(shown, nullptr);
    const Rect& r = shown->GetRect();
    EXPECT_EQ(r.width, MotdDialog::kMaxWidth);
    // 350 high in a lobby of 400 leaves 50, split evenly into the 25 above the dialog that is
    // checked below.
    EXPECT_EQ(r.height, 400 - 50);
    EXPECT_EQ(r.x, (1024 - r.width) / 2);
    EXPECT_EQ(r.y, 25);
    // The body's wrapped height at its own width is more than the height it was given, which is
    // the condition for scrolling.
    EXPECT_GT(shown->GetBody().GetPreferredHeight(shown->GetBody().GetRect().width),
              shown->GetBody().GetRect().height)
        << "the body scrolls";
    EXPECT_GT(shown->GetCloseButton().GetRect().y, shown->GetBodyRect().y + shown->GetBodyRect().height - 1);

    const int32_t clicked = 0;
    shown->OnNotify(&shown->GetCloseButton(), &clicked);
    // Update runs between the click and the check, so closing may wait for the lobby's next
    // update. Neither shown nor r may be used from here on.
    lobby.Update(0.0f);
    EXPECT_FALSE(lobby.IsMotdOpen()) << "closed by its button";
}

} // namespace lobbypiecestest
