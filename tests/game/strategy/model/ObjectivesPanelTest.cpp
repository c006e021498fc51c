// Objective rows, the objectives panel's refresh, the host migration dialog and
// its state, and the player list's click rule.
#include "game/strategy/model/ObjectivesPanel.h"
#include "ModelFakes.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/HostMigrationDialog.h"
#include "game/strategy/model/ObjectiveRow.h"
#include "game/strategy/model/PlayerListPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Counts ten pixels for each character, whatever the text and the last argument are, so that
// expected widths can be worked out by hand: 16 characters are 160 wide.
int32_t TenPerChar(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 10;
}

// The defaults give an open objective without an icon.
ObjectiveRecord MakeObjective(int32_t id, const std::string& description, const std::string& sprite = "",
                              bool complete = false)
{
    ObjectiveRecord record;
    record.m_ObjectiveId = id;
    record.m_Description = description;
    record.m_Sprite = sprite;
    record.m_bCompleted = complete;
    return record;
}

// The text width function and the sprite table are shared by the whole program, so each test sets
// up its own and takes them down again; otherwise a later test would measure and draw with what an
// earlier one left.
class ObjectivesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextWidthFunction(TenPerChar);
        // Wider than it may be drawn: the check box keeps the maximum.
        SpriteTable::AddSprite(
            SpriteEntry{ObjectiveRow::kCheckCompleteSprite, 40, 40, 24, "GUI/Objectives.tga", 0, 0});
        SpriteTable::AddSprite(
            SpriteEntry{ObjectiveRow::kCheckIncompleteSprite, 40, 40, 24, "GUI/Objectives.tga", 40, 0});
        SpriteTable::AddSprite(SpriteEntry{"OBJ_FLEET", 64, 64, 64, "GUI/Objectives.tga", 0, 40});
    }
    void TearDown() override
    {
        SetTextWidthFunction(nullptr);
        SpriteTable::Clear();
    }
};

// HasChanged speaks of the latest refresh only: the first one raises it, and a second one with the
// same texts must lower it again. A different number of rows or a different description counts as
// a change.
TEST_F(ObjectivesTest, RefreshSetsChangedOnlyWhenTheTextsChange)
{
    const std::vector<ObjectiveRecord> base = {MakeObjective(1, "Hold Vesta"),
                                               MakeObjective(2, "Build a gate")};
    struct Case {
        const char* what;
        std::vector<ObjectiveRecord> next;
        bool changed;
    };
    std::vector<ObjectiveRecord> altered = base;
    altered[1].m_Description = "Build two gates";
    std::vector<ObjectiveRecord> longer = base;
    longer.push_back(MakeObjective(3, "Survive"));
    std::vector<ObjectiveRecord> completed = base;
    completed[0].m_bCompleted = true; // the flag alone is no new text
    const Case cases[] = {
        {"same", base, false},         {"altered description", altered, true}, {"one more", longer, true},
        {"one less", {base[0]}, true}, {"completed", completed, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own panel, so neither rows nor the flag carry over from the case
        // before.
        ObjectivesPanel panel("Take the sector.");
        panel.RefreshObjectives(base);
        EXPECT_TRUE(panel.HasChanged()) << "the first rows are new";
        panel.RefreshObjectives(c.next);
        EXPECT_EQ(panel.HasChanged(), c.changed) << c.what;
        // The rows have to match the new records even where no change is reported, and each row's
        // value is its index counted from 0.
        ASSERT_EQ(panel.GetRows().size(), c.next.size()) << c.what;
        for (size_t i = 0; i < c.next.size(); ++i) {
            EXPECT_EQ(panel.GetRows()[i]->GetRecord().m_Description, c.next[i].m_Description);
            EXPECT_EQ(panel.GetRows()[i]->GetValue(), static_cast<int32_t>(i));
        }
    }
}

TEST_F(ObjectivesTest, PanelTakesItsTextsAndStacksItsRows)
{
    ObjectivesPanel panel("");
    panel.SetRect(Rect{0, 0, 600, 400});
    panel.RefreshObjectives({MakeObjective(1, "Hold Vesta"), MakeObjective(2, "Build a gate")});
    // An empty body text takes up no height at all.
    EXPECT_EQ(panel.GetBody().GetPreferredHeight(500), 0);
    EXPECT_EQ(panel.GetTitle().GetFontHeight(), ObjectivesPanel::kTitleFontHeight);
    const Rect& first = panel.GetRows()[0]->GetRect();
    const Rect& second = panel.GetRows()[1]->GetRect();
    // Rows are stacked without a gap: the second starts exactly where the first ends.
    EXPECT_EQ(second.y, first.y + first.height);
    EXPECT_EQ(first.width, 600 - 2 * kUIMargin);
    // Neither objective has an icon, so the text gets all of the row's width except the 24 of the
    // check box and one margin.
    EXPECT_EQ(panel.GetRows()[0]->GetTextRect().width, first.width - 24 - kUIMargin);
    const Rect& close = panel.GetCloseButton().GetRect();
    // The close button sits in the bottom right corner of the 600 by 400 panel, one margin away
    // from both edges.
    EXPECT_EQ(close.x + close.width, 600 - kUIMargin);
    EXPECT_EQ(close.y + close.height, 400 - kUIMargin);
}

TEST_F(ObjectivesTest, RowsLayOutCheckIconAndText)
{
    ObjectiveRow plain(MakeObjective(1, "Hold Vesta"), 0);
    // The sprite is 40 wide but limited to 24, and the smaller figure wins.
    EXPECT_EQ(ObjectiveRow::GetCheckBoxSize(), 24);
    plain.SetRect(Rect{10, 20, 300, 40});
    plain.Layout();
    EXPECT_FALSE(plain.HasIcon());
    EXPECT_EQ(plain.GetIcon(), nullptr);
    EXPECT_EQ(plain.GetCheckRect().x, 10);
    EXPECT_EQ(plain.GetCheckRect().width, 24);
    EXPECT_EQ(plain.GetTextRect().x, 10 + 24 + kUIMargin);
    EXPECT_EQ(plain.GetTextRect().width, 300 - 24 - kUIMargin);
    EXPECT_EQ(plain.GetTextRect().height, 40);

    ObjectiveRow withIcon(MakeObjective(2, "Escort the fleet", "OBJ_FLEET"), 1);
    withIcon.SetRect(Rect{10, 20, 300, 40});
    withIcon.Layout();
    ASSERT_NE(withIcon.GetIcon(), nullptr);
    EXPECT_EQ(withIcon.GetIconRect().x, 10 + 24 + kUIMargin);
    EXPECT_EQ(withIcon.GetIconRect().width, ObjectiveRow::kIconWidth);
    // With an icon the text starts after the check box, a margin, the 64 wide icon and a second
    // margin.
    EXPECT_EQ(withIcon.GetTextRect().x, 10 + 24 + kUIMargin + 64 + kUIMargin);

    // "Escort the fleet" is 160 wide: one line with room, three when squeezed.
    const int32_t used = 24 + 64 + 2 * kUIMargin;
    EXPECT_EQ(withIcon.GetPreferredHeight(used + 160), ObjectiveRow::kFontHeight);
    // At 60 pixels a line holds six characters. "Escort" just fits, and "the fleet" with its nine
    // does not, so each of the three words gets its own line.
    EXPECT_EQ(withIcon.GetPreferredHeight(used + 60), 3 * ObjectiveRow::kFontHeight);
    // An empty description needs no height, even at a width smaller than the check box.
    EXPECT_EQ(ObjectiveRow(MakeObjective(3, ""), 2).GetPreferredHeight(10), 0);
}

// The check box size is looked up when the first row is made, kept while any row lives and dropped
// with the last one. The use count tells when that happens, so the order in which rows are made
// and destroyed is the point of this test.
TEST_F(ObjectivesTest, CheckSpritesAreSharedWhileRowsLive)
{
    EXPECT_EQ(ObjectiveRow::GetUseCount(), 0);
    {
        auto first = std::make_unique<ObjectiveRow>(MakeObjective(1, "a"), 0);
        // Replaces the sprite while a row is alive, so a second lookup would be noticed: it would
        // give 16 instead of 24.
        SpriteTable::AddSprite(
            SpriteEntry{ObjectiveRow::kCheckCompleteSprite, 16, 16, 32, "GUI/Objectives.tga", 0, 0});
        ObjectiveRow second(MakeObjective(2, "b"), 1);
        EXPECT_EQ(ObjectiveRow::GetUseCount(), 2);
        EXPECT_EQ(ObjectiveRow::GetCheckBoxSize(), 24) << "looked up by the first row only";
        // The row that made the lookup goes first; the size must hold, since the second row still
        // uses it.
        first.reset();
        EXPECT_EQ(ObjectiveRow::GetCheckBoxSize(), 24);
    }
    EXPECT_EQ(ObjectiveRow::GetUseCount(), 0);
    EXPECT_EQ(ObjectiveRow::GetCheckBoxSize(), 0);
    // With no row left, the new one looks the sprite up again and finds the replacement: 16 wide
    // with a limit of 32, so 16.
    ObjectiveRow again(MakeObjective(1, "a"), 0);
    EXPECT_EQ(ObjectiveRow::GetCheckBoxSize(), 16);
}

TEST_F(ObjectivesTest, CompleteRowsPaintGreenWithTheCompleteCheck)
{
    // The four parts differ, so a mix-up of channels in the background would be caught.
    const float panelColour[4] = {0.5f, 0.25f, 1.0f, 0.8f};
    ObjectiveRowPaint open = ObjectiveRow(MakeObjective(1, "a"), 0).GetPaint(panelColour);
    ObjectiveRowPaint done = ObjectiveRow(MakeObjective(1, "a", "OBJ_FLEET", true), 0).GetPaint(panelColour);
    EXPECT_STREQ(open.m_CheckSprite, "OBJECTIVES_CHECKINCOMPLETE");
    EXPECT_STREQ(done.m_CheckSprite, "OBJECTIVES_CHECKCOMPLETE");
    EXPECT_FALSE(open.m_bIcon);
    EXPECT_TRUE(done.m_bIcon);
    for (int i = 0; i < 4; ++i) {
        // The background is the panel colour at half strength, alpha included: 0.8 becomes 0.4.
        EXPECT_FLOAT_EQ(open.m_Background[i], panelColour[i] * 0.5f);
        EXPECT_FLOAT_EQ(open.m_TextColour[i], 1.0f);
        // Completion colours only the text. The check and the icon stay white, so their sprites
        // are drawn in their own colours.
        EXPECT_FLOAT_EQ(done.m_CheckColour[i], 1.0f);
        EXPECT_FLOAT_EQ(done.m_IconColour[i], 1.0f);
    }
    EXPECT_FLOAT_EQ(done.m_TextColour[0], 0.0f);
    EXPECT_FLOAT_EQ(done.m_TextColour[1], 1.0f);
    EXPECT_FLOAT_EQ(done.m_TextColour[2], 0.0f);
    EXPECT_FLOAT_EQ(done.m_TextColour[3], 1.0f);
}

TEST_F(ObjectivesTest, MigrationDialogSizeAndLayout)
{
    HostMigrationDialog dialog("Receiving the saved game now");
    EXPECT_EQ(dialog.GetPreferredWidth(), 500);
    // A button 40 high (its centre piece's height) makes the sum pass the minimum.
    AppearanceSet art;
    const int32_t centre[4] = {0, 0, 16, 40};
    ASSERT_TRUE(
        art.GetOrCreatePart(*art.GetOrCreateState(CONTROL_STATE_IDLE), 0)->Load("GUI/button.tga", centre));
    dialog.GetCancelButton().SetAppearance(&art);
    const int32_t buttonHeight = dialog.GetCancelButton().GetPreferredHeight(0);
    ASSERT_EQ(buttonHeight, 40);
    // 28 characters at 10 pixels fit 500 on one line of 20.
    EXPECT_EQ(dialog.GetPreferredHeight(0), 20 + 32 + 2 * kUIMargin + buttonHeight);
    EXPECT_EQ(dialog.GetPreferredHeight(0), dialog.GetPreferredHeight(900)) << "always measured at 500";

    // Without the fixed measure and with a message of a single space the sum falls below the
    // minimum, so the minimum height is returned.
    SetTextWidthFunction(nullptr);
    HostMigrationDialog empty(" ");
    EXPECT_EQ(empty.GetPreferredHeight(500), HostMigrationDialog::kMinHeight);

    dialog.SetRect(Rect{100, 50, 500, 200});
    dialog.Layout();
    const Rect& title = dialog.GetTitle().GetRect();
    const Rect& message = dialog.GetMessage().GetRect();
    const Rect& button = dialog.GetCancelButton().GetRect();
    EXPECT_EQ(title.y, 50);
    EXPECT_EQ(title.height, 32);
    EXPECT_EQ(button.x, 100 + (500 - button.width) / 2) << "the button is centred";
    // The dialog ends at 50 + 200 = 250, and the button touches that edge without a margin.
    EXPECT_EQ(button.y + button.height, 250);
    EXPECT_EQ(message.x, 100 + kUIMargin);
    EXPECT_EQ(message.y, 50 + 32 + kUIMargin);
    // The message takes the height left between title and button, with a margin above and below.
    EXPECT_EQ(message.y + message.height, button.y - kUIMargin);
    EXPECT_EQ(message.width, 500 - 2 * kUIMargin);
}

TEST_F(ObjectivesTest, OpeningTheMigrationDialogTwiceShowsOne)
{
    DialogManager manager;
    HostMigrationDialogSlot slot(&manager);
    int cancels = 0;
    // The counter travels through the data pointer rather than a capture, as the slot passes it
    // back to the handler.
    auto onCancel = [](HostMigrationDialog*, void* data) { ++*static_cast<int*>(data); };

    SNMGenericEvent start;
    start.m_EventKind = SNMGenericEvent::EVENT_MIGRATION_START;
    start.m_Text = "Moving to Orla's machine";
    ASSERT_TRUE(slot.OnGenericEvent(start, onCancel, &cancels));
    HostMigrationDialog* first = slot.Get();
    EXPECT_EQ(first->GetMessage().GetText(), "Moving to Orla's machine");
    // A repeated start must leave a single dialog open. The test does not say whether it is the
    // same object, so from here on it asks the slot and no longer uses first.
    ASSERT_TRUE(slot.OnGenericEvent(start, onCancel, &cancels));
    EXPECT_EQ(manager.GetOpenCount(), 1u);
    EXPECT_EQ(manager.GetTopDialog(), slot.Get());

    SNMGenericEvent done;
    done.m_EventKind = SNMGenericEvent::EVENT_MIGRATION_DONE;
    // The end of the migration is not handled here: the call returns false and the dialog stays
    // open until Close.
    EXPECT_FALSE(slot.OnGenericEvent(done, onCancel, &cancels));
    EXPECT_NE(slot.Get(), nullptr);

    // The button asks first; only the confirmed answer cancels.
    slot.Get()->GetCancelButton().OnClick(0, 0, false);
    ASSERT_NE(slot.Get()->GetConfirmation(), nullptr);
    EXPECT_EQ(cancels, 0);
    slot.Get()->GetConfirmation()->Cancel();
    // Answers are delivered only when the manager dispatches them, so the confirmation can be
    // checked for being gone only after this call.
    manager.DispatchResults();
    EXPECT_EQ(slot.Get()->GetConfirmation(), nullptr) << "a closed confirmation is forgotten";
    EXPECT_EQ(cancels, 0);
    // Clicking again has to open a new confirmation, which works only because the refused one was
    // forgotten.
    slot.Get()->GetCancelButton().OnClick(0, 0, false);
    slot.Get()->GetConfirmation()->Accept();
    manager.DispatchResults();
    EXPECT_EQ(cancels, 1);
    slot.Close();
    EXPECT_EQ(manager.GetOpenCount(), 0u);
}

// Ids that are not in the map give null, as for a player the client has not heard of.
class FakePlayers : public IStrategyPlayerLookup {
public:
    StrategyPlayer* FindPlayer(uint32_t playerId) const override
    {
        auto it = m_Players.find(playerId);
        return it == m_Players.end() ? nullptr : it->second;
    }
    std::map<uint32_t, StrategyPlayer*> m_Players;
};

TEST(PlayerListPanelTest, ListClicksSelectTheRowsPlayer)
{
    modeltest::TestPlayer alpha;
    modeltest::TestPlayer beta;
    FakePlayers players;
    players.m_Players = {{100, &alpha}, {200, &beta}};
    PlayerListPanel panel(players, "Players", "Invite", "Close");
    panel.AddRow(100);
    panel.AddRow(200);
    panel.AddRow(300); // a player the client does not know

    std::vector<StrategyPlayer*> selected;
    panel.SetSelectionHandler(
        [](PlayerListPanel*, StrategyPlayer* player, void* data) {
            static_cast<std::vector<StrategyPlayer*>*>(data)->push_back(player);
        },
        &selected);

    // Index 1 is beta. Index 2 is a row whose player cannot be found and index 9 lies past the
    // last row; both events count as handled, yet the handler is not called, so beta remains the
    // only selection.
    EXPECT_TRUE(panel.OnChildEvent(PlayerListPanel::SOURCE_LIST, 1, 1));
    EXPECT_TRUE(panel.OnChildEvent(PlayerListPanel::SOURCE_LIST, 1, 2));
    EXPECT_TRUE(panel.OnChildEvent(PlayerListPanel::SOURCE_LIST, 1, 9));
    EXPECT_EQ(selected, (std::vector<StrategyPlayer*>{&beta}));

    EXPECT_FALSE(panel.OnChildEvent(PlayerListPanel::SOURCE_BUTTON, 0, 0)) << "refused";
    // The list's events are taken only with code 1; code 0 is passed on, and so is an event from
    // another source.
    EXPECT_FALSE(panel.OnChildEvent(PlayerListPanel::SOURCE_LIST, 0, 0));
    EXPECT_FALSE(panel.OnChildEvent(PlayerListPanel::SOURCE_OTHER, 1, 0));
    EXPECT_EQ(selected.size(), 1u);
}

TEST(PlayerListPanelTest, LayoutPlacesHeaderListAndButtons)
{
    FakePlayers players;
    PlayerListPanel panel(players, "Players", "Invite", "Close");
    panel.SetRect(Rect{0, 0, 400, 300});
    panel.Layout();
    const Rect& header = panel.GetHeader().GetRect();
    const Rect& list = panel.GetList().GetRect();
    const Rect& first = panel.GetFirstButton().GetRect();
    const Rect& second = panel.GetSecondButton().GetRect();
    EXPECT_EQ(header.y, kUIMargin);
    EXPECT_EQ(list.y, header.y + header.height + kUIMargin);
    // The list fills whatever height is left between the header and the buttons, less a margin on
    // each side.
    EXPECT_EQ(list.y + list.height, first.y - kUIMargin);
    EXPECT_EQ(second.x + second.width, 400 - kUIMargin);
    // The buttons are lined up from the right: the second stands in the corner and the first one
    // margin to its left.
    EXPECT_EQ(first.x + first.width, second.x - kUIMargin);
    EXPECT_EQ(second.y + second.height, 300 - kUIMargin);
}

} // namespace
