// The small dialogs of the strategy screens over a launched game of a real
// server and its clients (no drawing): the AI policy choice and its pending
// mark, the surrender dialog's list, check box and confirmation, the
// tutorial's pages read from page files, and the text list items.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/ui/List.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/ui/controls/TextListItem.h"
#include "game/ui/panels/AIPolicyDialog.h"
#include "game/ui/panels/PagedTextPanel.h"
#include "game/ui/panels/SurrenderDialog.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strategydialogstest {

// Reads a label from the string table, so that captions are compared with the loaded language's
// text and not with a copy of it here.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// Notifies the control's parents as a click would, without going through the control's own mouse
// handling. A check box is not switched by this; tests that need it switched call SetChecked
// first.
void Click(Panel& control)
{
    const int32_t code = 0;
    control.NotifyParents(&code);
}

// Adds a record of the policy messages client 0 sends to the served game. Dialog tests can then
// tell "sent nothing" from "sent the same value again", which the player's own field would not
// show.
class StrategyDialogsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        StringTable::Load("Locale/English/Strings.csv");
        // The recorder sees each message by reference and keeps only the policy ones; the cast
        // yields null for other types and they are passed over.
        Local().SetSendRecorder([this](NetMessage& message) {
            if (auto* policy = dynamic_cast<SNMSetAIPolicy*>(&message))
                m_SentPolicies.push_back(policy->m_Policy);
        });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it is removed before the fixture goes
        // and before the base class shuts the game down.
        Local().SetSendRecorder(nullptr);
        starmaptest::ServedGame::TearDown();
    }
    StrategyClient& Local() { return Client(0); }
    // Returns the first player who is not the local one, skipping empty slots, or null when there
    // is none. Callers assert the result before using it.
    StrategyPlayer* Other()
    {
        for (int32_t i = 0; i < Local().GetPlayerCount(); ++i)
            if (StrategyPlayer* player = Local().GetPlayer(i); player && player != Local().GetLocalPlayer())
                return player;
        return nullptr;
    }
    // The policies in the order they were sent.
    std::vector<int32_t> m_SentPolicies;
};

// Without a client there is no player to read a policy from, so the dialog falls back to policy 2.
// The chosen and the current policy are then equal, and captions stay bare labels.
TEST(AIPolicyDialogTest, OutsideAGameExpandIsCheckedWithoutAMark)
{
    StringTable::Load("Locale/English/Strings.csv");
    AIPolicyDialog dialog(nullptr);
    dialog.OnShow();
    EXPECT_EQ(dialog.GetCurrentPolicy(), 2);
    EXPECT_EQ(dialog.GetOptions().GetChosenPolicy(), 2);
    for (int32_t i = 0; i < 3; ++i) {
        const AIPolicyOptionList::Option& option = dialog.GetOptions().GetOption(i);
        EXPECT_EQ(option.m_Check.IsChecked(), option.m_Policy == 2);
        EXPECT_EQ(option.m_Check.GetCaption(), option.m_Label) << "no pending mark";
    }
    // Measuring places nothing and uses a 250 wide column.
    const Rect measured = dialog.GetOptions().Layout(nullptr);
    EXPECT_EQ(measured.width, AIPolicyOptionList::kMeasureWidth);
    EXPECT_GT(measured.height, 0);
    EXPECT_GE(dialog.GetPreferredWidth(), AIPolicyDialog::kMinTitleWidth);
}

// Follows one choice there and back, then a real change. The mark depends on the difference
// between the chosen and the player's current policy, and so does sending.
TEST_F(StrategyDialogsTest, AIPolicyMarksAChangeAndSendsOnlyAChangedChoice)
{
    // Starts from policy 1, which differs from the fallback of 2, so the dialog must have read the
    // player.
    Local().GetLocalPlayer()->m_Policy = 1;
    AIPolicyDialog dialog(&Local());
    dialog.OnShow();
    AIPolicyOptionList& options = dialog.GetOptions();
    EXPECT_EQ(options.GetChosenPolicy(), 1);
    // A click on another option checks it alone, with the pending mark.
    Click(options.GetOption(0).m_Check);
    EXPECT_EQ(options.GetChosenPolicy(), 0);
    EXPECT_FALSE(options.GetOption(1).m_Check.IsChecked());
    EXPECT_EQ(options.GetOption(0).m_Check.GetCaption(),
              options.GetOption(0).m_Label + " (" + Text("COMMON_PENDING") + ")");
    // Back to the current one: the mark goes.
    Click(options.GetOption(1).m_Check);
    EXPECT_EQ(options.GetOption(1).m_Check.GetCaption(), options.GetOption(1).m_Label);
    Click(dialog.GetOkButton());
    EXPECT_TRUE(m_SentPolicies.empty()) << "OK on the current policy sends nothing";

    // A fresh dialog for the second case, since OK has already been pressed on the first one.
    AIPolicyDialog second(&Local());
    second.OnShow();
    Click(second.GetOptions().GetOption(2).m_Check);
    Click(second.GetOkButton());
    EXPECT_EQ(m_SentPolicies, std::vector<int32_t>{2});
    // The local player's policy changes at once with the OK button, without waiting for a turn.
    EXPECT_EQ(Local().GetLocalPlayer()->m_Policy, 2);
}

// The list holds the players that can be attacked. A veil lies over it until the box is checked;
// the box both lifts the veil and selects the first row, and clearing it undoes both.
TEST_F(StrategyDialogsTest, SurrenderListsOpponentsAndTheBoxSelectsTheFirst)
{
    StrategyPlayer* other = Other();
    ASSERT_NE(other, nullptr);
    // The two players have met and are at war.
    Local().GetLocalPlayer()->m_WarMask |= other->GetPlayerBit();
    ASSERT_TRUE(Local().GetLocalPlayer()->CanAttack(other));
    SurrenderDialog dialog(Local());
    // The positions compared below need a layout, so the dialog is given its preferred size first.
    dialog.SetRect(Rect{0, 0, dialog.GetPreferredWidth(), dialog.GetPreferredHeight()});
    ASSERT_EQ(dialog.GetList().GetItemCount(), 1);
    EXPECT_EQ(dialog.GetList().GetItemText(0), other->m_Name);
    EXPECT_TRUE(dialog.GetCheckbox().IsEnabled());
    EXPECT_TRUE(dialog.GetNoPlayersText().IsHidden());
    EXPECT_FALSE(dialog.GetVeil().IsHidden());
    EXPECT_EQ(dialog.GetSelectedPlayer(), nullptr);
    // The list stays between the check box and the buttons.
    const Rect& list = dialog.GetList().GetRect();
    EXPECT_LE(list.y + list.height, dialog.GetOkButton().GetRect().y);

    // The click helper only sends the notification, so the box's new state has to be set
    // beforehand for the dialog to read.
    dialog.GetCheckbox().SetChecked(true);
    Click(dialog.GetCheckbox());
    EXPECT_TRUE(dialog.GetVeil().IsHidden());
    EXPECT_EQ(dialog.GetSelectedPlayer(), other);
    dialog.GetCheckbox().SetChecked(false);
    Click(dialog.GetCheckbox());
    EXPECT_FALSE(dialog.GetVeil().IsHidden());
    EXPECT_EQ(dialog.GetSelectedPlayer(), nullptr) << "clearing the box deselects every row";
}

// With nobody left to attack, the only surrender on offer names no player. The test opens the
// confirmation itself and passes in its results, 0 for cancel and 1 for confirm.
TEST_F(StrategyDialogsTest, SurrenderWithEveryOpponentAlliedOffersOnlyTheUnconditionalSurrender)
{
    StrategyPlayer* local = Local().GetLocalPlayer();
    StrategyPlayer* other = Other();
    ASSERT_NE(other, nullptr);
    // The alliance is entered on both sides, so that neither player counts the other as an
    // opponent. The assertion below makes sure of it before the dialog fills its list.
    local->m_Team.m_AllianceMask |= other->GetPlayerBit();
    other->m_Team.m_AllianceMask |= local->GetPlayerBit();
    ASSERT_FALSE(local->CanAttack(other));
    SurrenderDialog dialog(Local());
    EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
    EXPECT_FALSE(dialog.GetCheckbox().IsEnabled());
    EXPECT_FALSE(dialog.GetNoPlayersText().IsHidden());
    // Forces the disabled box on anyway, to show that selecting the first row of an empty list
    // ends with no player and not with a bad index.
    dialog.GetCheckbox().SetChecked(true);
    Click(dialog.GetCheckbox());
    EXPECT_EQ(dialog.GetSelectedPlayer(), nullptr) << "an empty list has nothing to select";

    dialog.OpenConfirmation();
    SurrenderConfirmDialog* confirmation = dialog.GetConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->GetPlayer(), nullptr);
    EXPECT_EQ(confirmation->GetTitle().GetText(), Text("SURRENDERDLG_CONFIRM_TITLE"));
    EXPECT_EQ(confirmation->GetText().GetText(), Text("SURRENDERDLG_CONFIRM_MSG"));
    // Cancelling keeps the surrender dialog and orders nothing.
    dialog.OnConfirmationClosed(confirmation, 0);
    EXPECT_EQ(dialog.GetConfirmation(), nullptr);
    PlayerOrders orders;
    // The pending orders are copied out for inspection. They are read once after the cancel and
    // again after the confirmation, so the flag's change can be laid to the confirmation alone.
    Local().CopyPendingOrders(orders);
    EXPECT_FALSE(orders.m_bSurrenderSet);
    // Confirmed: the unconditional surrender is ordered.
    dialog.OpenConfirmation();
    dialog.OnConfirmationClosed(dialog.GetConfirmation(), 1);
    Local().CopyPendingOrders(orders);
    EXPECT_TRUE(orders.m_bSurrenderSet);
    // A target of 0 goes with the surrender that names no player.
    EXPECT_EQ(orders.m_SurrenderTarget, 0);
}

// Given a player, the confirmation uses a title with a place for the name instead of the plain
// one.
TEST_F(StrategyDialogsTest, TheConfirmationNamesTheChosenPlayer)
{
    StrategyPlayer* other = Other();
    ASSERT_NE(other, nullptr);
    SurrenderConfirmDialog confirmation(other);
    std::string title = Text("SURRENDERDLG_CONFIRM_TITLE_TOPLAYER");
    // Replaces the two characters of the marker by the name. If the text had no marker, find would
    // give npos and replace would throw, so the test could not pass by accident.
    title.replace(title.find("%s"), 2, other->m_Name);
    EXPECT_EQ(confirmation.GetTitle().GetText(), title);
}

// The colour is an optional last argument. The item without one is compared with a freshly made
// Label, so the test does not repeat the default's numbers.
TEST(TextListItemTest, AnItemWithoutAColourKeepsTheLabelDefault)
{
    TextList list;
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    TextListItem* plain = AddTextListItem(list, "plain", 7);
    TextListItem* coloured = AddTextListItem(list, "red", 8, red);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0), "plain");
    EXPECT_EQ(plain->GetValue(), 7);
    const Label defaults;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plain->GetColour()[i], defaults.GetColour()[i]);
        EXPECT_EQ(coloured->GetColour()[i], red[i]);
    }
}

// Needs no game, only files: a temporary folder for pages written by the test, and the data folder
// for the string table and the shipped tutorial.
class PagedTextPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file system is shared by the whole process, so whatever an earlier test left mounted
        // is closed before the new folders are set.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        StringTable::Load("Locale/English/Strings.csv");
    }
    void TearDown() override { FileSystem::Shutdown(); }
    void Write(const std::string& name, const std::string& text)
    {
        // Writes into the mounted temporary folder, which lets the panel open the file by its bare
        // name.
        qvtest::WriteFile(m_Dir.Path() / name, text);
    }
    qvtest::ScopedTempDir m_Dir;
};

// Three pages behind a block of another kind, which must not be counted. Next and Previous stop at
// the ends, and what a page leaves out is treated by kind: the picture stays, the races are
// emptied.
TEST_F(PagedTextPanelTest, PagesStepBetweenTheEndsAndKeepTheLastPicture)
{
    Write("pages.txt", "Other { Image x }\n"
                       "Page { Image GUI/MainMenu/NebulaC.tga\n title @TUTORIAL_PAGE_MAP_TITLE\n"
                       " races \"Human Varu\"\n Text { Line @TUTORIAL_PAGE_MAP_1\n Line plain } }\n"
                       "Page { title second\n Text { Line two } }\n"
                       "Page { title third }\n");
    PagedTextPanel panel("pages.txt");
    panel.SetRect(Rect{0, 0, 300, 400});
    EXPECT_EQ(panel.GetPageCount(), 3);
    EXPECT_EQ(panel.GetTitle().GetText(), Text("TUTORIAL_PAGE_MAP_TITLE"));
    // The lines of a page are joined with a space after each, the last one included. A line
    // starting with @ is looked up in the string table, any other is taken as it stands.
    EXPECT_EQ(panel.GetBody().GetText(), Text("TUTORIAL_PAGE_MAP_1") + " plain ");
    // The quoted value is split at the space into two names.
    EXPECT_EQ(panel.GetRaces(), (std::set<std::string>{"Human", "Varu"}));
    EXPECT_FALSE(panel.GetPreviousButton().IsEnabled()) << "page 1";
    EXPECT_TRUE(panel.GetNextButton().IsEnabled());
    Click(panel.GetNextButton());
    EXPECT_EQ(panel.GetPage(), 1);
    EXPECT_EQ(panel.GetBody().GetText(), "two ");
    EXPECT_EQ(panel.GetImagePath(), "GUI/MainMenu/NebulaC.tga") << "a page without Image keeps the picture";
    EXPECT_TRUE(panel.GetRaces().empty());
    EXPECT_TRUE(panel.GetPreviousButton().IsEnabled());
    Click(panel.GetNextButton());
    EXPECT_FALSE(panel.GetNextButton().IsEnabled()) << "the last page";
    // This notification comes from the button while it is disabled, so the panel itself must
    // refuse to go beyond page 2.
    Click(panel.GetNextButton());
    EXPECT_EQ(panel.GetPage(), 2);
    // Two steps back lead from page 2 to page 0, where Previous has to be disabled again.
    Click(panel.GetPreviousButton());
    Click(panel.GetPreviousButton());
    EXPECT_EQ(panel.GetPage(), 0);
    EXPECT_FALSE(panel.GetPreviousButton().IsEnabled());
    // The toggle slides the panel by its width less two toggles, and back.
    const Rect before = panel.GetRect();
    Click(panel.GetToggleButton());
    EXPECT_FALSE(panel.IsExpanded());
    // The 300 wide panel moves right by 300 less twice the toggle's width. Its size stays the
    // same; only its position changes.
    EXPECT_EQ(panel.GetRect().x, before.x + before.width - 2 * panel.GetToggleButton().GetRect().width);
    EXPECT_EQ(panel.GetRect().width, before.width);
    Click(panel.GetToggleButton());
    EXPECT_EQ(panel.GetRect().x, before.x);
}

// Covers the counts where paging could leave the valid range: one page, no page, and a file that
// cannot be opened.
TEST_F(PagedTextPanelTest, OnePageOrNoneLeavesNothingToPageTo)
{
    Write("one.txt", "Page { title only\n Text { Line a } }\n");
    PagedTextPanel one("one.txt");
    EXPECT_EQ(one.GetPageCount(), 1);
    EXPECT_FALSE(one.GetNextButton().IsEnabled());
    // The only page is also the last one, so the click must leave the index at 0.
    Click(one.GetNextButton());
    EXPECT_EQ(one.GetPage(), 0);
    Write("none.txt", "// no pages\n");
    PagedTextPanel none("none.txt");
    EXPECT_EQ(none.GetPageCount(), 0);
    EXPECT_FALSE(none.GetNextButton().IsEnabled());
    EXPECT_FALSE(none.GetPreviousButton().IsEnabled());
    // With no pages at all, neither direction may move the index: neither up to 1 nor down to -1.
    Click(none.GetNextButton());
    Click(none.GetPreviousButton());
    EXPECT_EQ(none.GetPage(), 0) << "never page -1";
    // A file that does not open keeps the texts and counts no pages.
    one.LoadPage(0, "missing.txt");
    EXPECT_EQ(one.GetPageCount(), 0);
    // The title still comes from the page loaded before, although the page count has dropped to 0.
    EXPECT_EQ(one.GetTitle().GetText(), "only");
}

// Built without a file name, the panel opens the tutorial that comes with the game data. The
// checks hold for any wording, so editing the texts does not break them.
TEST_F(PagedTextPanelTest, TheShippedTutorialHasPages)
{
    PagedTextPanel panel;
    EXPECT_GE(panel.GetPageCount(), 2);
    EXPECT_FALSE(panel.GetTitle().GetText().empty());
    EXPECT_FALSE(panel.GetBody().GetText().empty());
}

// A main screen's host with the tutorial option on.
class TutorialHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return m_bTutorial; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
    // Changed between two screens in one test, so the second screen is built with the option off
    // while all other answers stay the same.
    bool m_bTutorial = true;
};

// Builds two screens over the same client, one with the option and one without. The panel exists
// only on the first; the second returns null for it and not a hidden panel.
TEST_F(StrategyDialogsTest, TheMainScreenShowsTheTutorialPagesOnlyWithTheOption)
{
    ASSERT_TRUE(Local().CreateUI());
    TutorialHost host;
    {
        // The inner block ends this screen's life before the option changes and the second screen
        // is made on the same client.
        StarMapScreen screen(Local(), host);
        screen.SetRect(Rect{0, 0, 1024, 768});
        PagedTextPanel* pages = screen.GetPagedTextPanel();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->GetParent(), &screen);
        EXPECT_GT(pages->GetRect().width, 0);
        EXPECT_GE(pages->GetPageCount(), 2) << "the shipped tutorial file";
        EXPECT_EQ(screen.GetSlaveManager(), nullptr) << "a Human player keeps no slaves";
    }
    host.m_bTutorial = false;
    StarMapScreen plain(Local(), host);
    EXPECT_EQ(plain.GetPagedTextPanel(), nullptr);
}

} // namespace strategydialogstest
