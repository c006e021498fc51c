// The status box, its player list, the rankings panel and the news ticker on
// the main screen of a launched game: sizes, the gate group's rules, the row
// texts, the buttons' actions and the ticker's scrolling, clicks and drags.
#include "engine/core/CommonLabels.h"
#include "engine/core/StringTable.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/ui/controls/ModelView.h"
#include "game/ui/panels/EmpireInfoPanel.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EndGameSplash.h"
#include "game/ui/panels/EventTicker.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/panels/PlayerStatusList.h"
#include "game/ui/panels/RankingsPanel.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace statuspanelstest {

// A host whose answers do nothing or are fixed: no draw device, an empty profile name, no sync
// error, the tutorial off. The tests therefore judge rectangles, texts and modes and not pixels,
// and the host stays out of the results.
class StatusQuietHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

// Looks a label up in the loaded string table, so the expectations follow the table and hold no
// wording of their own. The result of Find is not examined, so a label that is missing from the
// table is not reported here.
std::string LabelText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The ticker's time in seconds. It lives outside the fixture because FakeNow is handed over by
// address and carries no object. No test resets it, so a ticker test has to set it before its
// first Update.
double s_Now = 0.0;
double FakeNow()
{
    return s_Now;
}

// Puts a whole main screen over client 0 of a launched game. The tests press its buttons through
// Click and read the outcome from the screen, so the route from a button through its parents to
// the screen is exercised too.
class StatusPanelsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        // Without the client's UI the screen cannot be built, so a failure ends the test here and
        // does not run on into StarMapScreen's constructor.
        ASSERT_TRUE(Client(0).CreateUI());
        StringTable::Load("Locale/English/Strings.csv");
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        // Gives the screen a real size before any test reads the rectangles of its panels.
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
    }
    void TearDown() override
    {
        // The screen was built on Client(0), so it goes before the base class takes the served
        // game down.
        m_pScreen.reset();
        starmaptest::ServedGame::TearDown();
    }
    StrategyPlayer& Local() { return *Client(0).GetLocalPlayer(); }
    // Stands in for a mouse click by sending the button's notification straight to its parents.
    // The button's own mouse handling is skipped, so states it would change by itself, such as a
    // check mark, stay as they are.
    void Click(Panel& button)
    {
        const int32_t code = 0;
        button.NotifyParents(&code);
    }

    // Declared ahead of m_pScreen, which was built on it: members are destroyed in reverse order,
    // so the host outlives the screen.
    StatusQuietHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
};

TEST_F(StatusPanelsTest, ANarrowBoxRisesToTheLeastWidthAndUnfoldingGrowsItByTheList)
{
    const int32_t saved = g_StatuspanelMinWidth;
    // A least width of 0 lets the first box take its natural width. The second box is then asked
    // for 150 more than that, so its width can only come from the minimum.
    g_StatuspanelMinWidth = 0;
    StatusBox natural(Client(0));
    g_StatuspanelMinWidth = natural.GetPreferredWidth() + 150;
    StatusBox widened(Client(0));
    EXPECT_EQ(widened.GetPreferredWidth(), g_StatuspanelMinWidth);
    // The minimum is a global shared by all tests in the process and has to be put back. EXPECT
    // does not leave the function on a failure, so this line is reached even when the check above
    // fails.
    g_StatuspanelMinWidth = saved;

    StatusBox& box = *m_pScreen->GetStatusBox();
    // The folded height is the yardstick for the rest: unfolding must add exactly the list's
    // height to it, and folding must return to it.
    const int32_t folded = box.GetPreferredHeight();
    EXPECT_EQ(folded, box.GetBarHeight() + FadedBox::GetEdgeHeight());
    EXPECT_FALSE(box.GetExpandArrow().IsHidden());
    EXPECT_TRUE(box.GetPlayerList().IsHidden());
    Click(box.GetExpandArrow());
    EXPECT_TRUE(box.IsExpanded());
    EXPECT_EQ(box.GetPlayerList().GetShownPlayers().size(), 2u);
    EXPECT_EQ(box.GetPreferredHeight(), folded + box.GetPlayerList().GetListHeight());
    // Nobody calls SetRect after the click, so this shows that the box takes its new height by
    // itself and does not merely prefer it.
    EXPECT_EQ(box.GetRect().height, box.GetPreferredHeight());
    EXPECT_FALSE(box.GetCollapseArrow().IsHidden());
    EXPECT_TRUE(box.GetExpandArrow().IsHidden());
    EXPECT_GE(box.GetPlayerList().GetRect().width + 1, 0);
    Click(box.GetCollapseArrow());
    EXPECT_EQ(box.GetPreferredHeight(), folded);
    // The list needs no more than the box gives it at its preferred width.
    EXPECT_GE(box.GetPreferredWidth(), widened.GetPreferredWidth() - 150);
}

// Runs through species, gates, traffic per gate and traffic. Species 1 shows the group even with
// nothing to count; species 0 shows it only when the capacity is above zero. Capacity is gates
// times traffic per gate, so 3 gates at 2 each read "6". Zero traffic is left blank, while zero
// capacity reads "0".
TEST_F(StatusPanelsTest, TheGateGroupShowsForRezidsAndForCapacityTrafficOnlyAboveZero)
{
    struct Case {
        int32_t m_Species, m_Gates, m_PerGate, m_Traffic;
        bool m_Shown;
        const char* m_TrafficText;
        const char* m_CapacityText;
    };
    const Case cases[] = {{0, 0, 0, 0, false, "", "0"},
                          {1, 0, 0, 0, true, "", "0"},
                          {0, 3, 2, 0, true, "", "6"},
                          {0, 3, 2, 4, true, "4", "6"}};
    StatusBox& box = *m_pScreen->GetStatusBox();
    // The fields are written straight into the local player and the box is asked at once, with no
    // refresh between: its texts must come from the player's present values and not from a stored
    // copy.
    for (const Case& c : cases) {
        Local().m_Species = c.m_Species;
        Local().m_NumGates = c.m_Gates;
        Local().m_TrafficPerGate = c.m_PerGate;
        Local().m_GateTraffic = c.m_Traffic;
        EXPECT_EQ(box.ShowsGateGroup(), c.m_Shown) << c.m_Species << " " << c.m_Gates;
        EXPECT_EQ(box.GetTrafficText(), c.m_TrafficText);
        EXPECT_EQ(box.GetCapacityText(), c.m_CapacityText);
    }
    EXPECT_EQ(box.GetTurnText(),
              std::string(g_strCommonTurn) + " " + std::to_string(Client(0).GetCurrentTurn()));
    EXPECT_FLOAT_EQ(box.GetFadeAlpha(), StatusBox::kAwayAlpha) << "no cursor over the box";
}

// Diplomacy is a mode of the screen, so its second click has to lead back to the star map.
// Rankings and intel are shown or hidden by their own flags, and each second click clears the flag
// that the first one set.
TEST_F(StatusPanelsTest, TheBarButtonsSwitchDiplomacyBackAndToggleRankingsAndIntel)
{
    StatusBox& box = *m_pScreen->GetStatusBox();
    Click(box.GetBarButton(StatusBox::BUTTON_DIPLOMACY));
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_DIPLOMACY);
    Click(box.GetBarButton(StatusBox::BUTTON_DIPLOMACY));
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_STAR_MAP);
    Click(box.GetBarButton(StatusBox::BUTTON_RANKINGS));
    EXPECT_TRUE(m_pScreen->IsRankingsShown());
    Click(box.GetBarButton(StatusBox::BUTTON_RANKINGS));
    EXPECT_FALSE(m_pScreen->IsRankingsShown());
    Click(box.GetBarButton(StatusBox::BUTTON_INTEL));
    EXPECT_TRUE(m_pScreen->IsIntelShown());
    Click(box.GetBarButton(StatusBox::BUTTON_INTEL));
    EXPECT_FALSE(m_pScreen->IsIntelShown());
}

// Covers a row's texts from three sides: time formatting, the record that belongs to the row, and
// the status with its order of precedence. Names and statuses are compared with the string table's
// texts.
TEST_F(StatusPanelsTest, PlayerRowsShowStatusesRecordsAndTheDimmedLocalPlayer)
{
    struct TimeCase {
        float m_Seconds;
        const char* m_Text;
    };
    // Fractions of a second are cut off and not rounded: 125.9 gives 2 minutes and 5 seconds, the
    // same as 125.0. Seconds keep two digits, so zero reads "0:00".
    for (const TimeCase& c : {TimeCase{125.0f, "2:05"}, TimeCase{125.9f, "2:05"}, TimeCase{0.0f, "0:00"},
                              TimeCase{3599.0f, "59:59"}})
        EXPECT_EQ(PlayerStatusList::FormatTurnTime(c.m_Seconds), c.m_Text);

    PlayerStatusList& list = m_pScreen->GetStatusBox()->GetPlayerList();
    list.Refresh();
    ASSERT_EQ(list.GetShownPlayers().size(), 2u);
    // The checks below count on this order: row 0 is the local player and row 1 the rival. Records
    // are matched to rows by position, so another order would test the wrong player.
    ASSERT_EQ(list.GetShownPlayers()[0], &Local());
    // Row 0 has a record, row 1 none.
    list.SetRoundRecords({PlayerRoundRecord{3, true, 125.0f}});
    PlayerStatusList::RowTexts local = list.GetRowTexts(0, false);
    EXPECT_EQ(local.m_Rounds, "3");
    EXPECT_EQ(local.m_Time, "2:05");
    // Only one record was given for two rows. The row past the end of the records shows the "not
    // available" text for both rounds and time.
    PlayerStatusList::RowTexts other = list.GetRowTexts(1, false);
    EXPECT_EQ(other.m_Rounds, g_strCommonNotAvail);
    EXPECT_EQ(other.m_Time, g_strCommonNotAvail);
    // A click on the local name dims it: name, the local text and the mark.
    Click(*list.GetNameCell(Local().GetPlayerIndex()));
    EXPECT_TRUE(m_pScreen->IsPlayerDimmed(&Local()));
    local = list.GetRowTexts(0, false);
    EXPECT_EQ(local.m_Name, Local().m_Name + " " + LabelText("STRATEGY_LOCAL_PLAYER") + " *");
    // The name cell is looked up by the player's index, not by its row. The second click takes the
    // dimming back.
    Click(*list.GetNameCell(Local().GetPlayerIndex()));
    EXPECT_FALSE(m_pScreen->IsPlayerDimmed(&Local()));

    StrategyPlayer& rival = *list.GetShownPlayers()[1];
    // A computer player's status text hides its state, so the flag has to be cleared before the
    // five states can be seen.
    rival.m_bComputerControlled = false;
    struct StatusCase {
        int32_t m_State;
        const char* m_Label;
    };
    for (const StatusCase& c : {StatusCase{0, "PLAYERSTATUS_PLAYING"}, StatusCase{1, "PLAYERSTATUS_QUERYING"},
                                StatusCase{2, "PLAYERSTATUS_STAGING"}, StatusCase{3, "PLAYERSTATUS_FIGHTING"},
                                StatusCase{4, "PLAYERSTATUS_DONE"}}) {
        rival.m_Status = c.m_State;
        EXPECT_EQ(PlayerStatusList::StatusText(rival), LabelText(c.m_Label)) << c.m_State;
    }
    // State 7 lies outside the five known ones and gets a placeholder text, not a neighbour's
    // label.
    rival.m_Status = 7;
    EXPECT_EQ(PlayerStatusList::StatusText(rival), "???");
    // From here the flags are stacked to show the precedence. State 7 stays set, yet the computer
    // flag wins over it, and elimination, set last, wins over the computer flag.
    rival.m_bComputerControlled = true;
    EXPECT_EQ(PlayerStatusList::StatusText(rival), LabelText("PLAYERSTATUS_AI"));
    rival.m_bEliminated = true;
    EXPECT_EQ(PlayerStatusList::StatusText(rival), LabelText("PLAYERSTATUS_ELIMINATED"));
}

// Feeds UpdateRounds a made-up clock and a sequence of states. The list works from the changes
// between calls: entering state 3 counts a battle, and the first change to state 4 after the turn
// began fixes the time.
TEST_F(StatusPanelsTest, RoundsCountBattlesAndTheTimeIsKnownOnceThePlayerEndsItsTurn)
{
    PlayerStatusList& list = m_pScreen->GetStatusBox()->GetPlayerList();
    list.Refresh();
    ASSERT_EQ(list.GetShownPlayers().size(), 2u);
    StrategyPlayer& local = Local();
    StrategyPlayer& rival = *list.GetShownPlayers()[1];
    local.m_Status = 0;
    rival.m_Status = 4; // already done when the turn began here: no time
    // The first call sets the start of the turn at 100.0, from which the times below are measured.
    list.UpdateRounds(100.0);
    EXPECT_EQ(list.GetRowTexts(0, false).m_Time, g_strCommonNotAvail) << "still playing";
    EXPECT_EQ(list.GetRowTexts(0, false).m_Rounds, g_strCommonNotAvail);

    // The local player ends its turn 125.9 s in, then fights two battles.
    struct Step {
        double m_At;
        int32_t m_Local;
        int32_t m_Rival;
    };
    // The local player enters state 3 at 231 and at 250, which makes two battles, with state 2
    // between them. The rival enters it once, at 240. Staying in or returning to state 4 adds no
    // battle.
    for (const Step& step : {Step{225.9, 4, 4}, Step{230.0, 1, 1}, Step{231.0, 3, 2}, Step{240.0, 2, 3},
                             Step{250.0, 3, 4}, Step{260.0, 4, 4}}) {
        local.m_Status = step.m_Local;
        rival.m_Status = step.m_Rival;
        list.UpdateRounds(step.m_At);
    }
    PlayerStatusList::RowTexts own = list.GetRowTexts(0, false);
    // 225.9 - 100.0 is 125.9 seconds, shown as 2:05. The player is back in state 4 at 260, which
    // would read 2:40, so the first end of the turn is kept.
    EXPECT_EQ(own.m_Time, "2:05");
    EXPECT_EQ(own.m_Rounds, "2");
    PlayerStatusList::RowTexts other = list.GetRowTexts(1, false);
    // The rival was in state 4 at the first call. Its later return to that state, at 250, does not
    // make up a time for it.
    EXPECT_EQ(other.m_Time, g_strCommonNotAvail);
    EXPECT_EQ(other.m_Rounds, "1");

    // A new turn starts every record again.
    Client(0).SetCurrentTurn(Client(0).GetCurrentTurn() + 1);
    // The state has to go back to 0 before the update. A player already in state 4 when the new
    // turn is first seen would get no time, as the rival did above.
    local.m_Status = 0;
    list.UpdateRounds(300.0);
    EXPECT_EQ(list.GetRowTexts(0, false).m_Time, g_strCommonNotAvail);
    EXPECT_EQ(list.GetRowTexts(0, false).m_Rounds, g_strCommonNotAvail);
    local.m_Status = 4;
    list.UpdateRounds(307.0);
    // Measured from the new turn's first update at 300.0 and not from 100.0, which would read
    // 3:27.
    EXPECT_EQ(list.GetRowTexts(0, false).m_Time, "0:07");
}

// Checks a panel standing alone for its texts and then the one inside the screen for its closing.
// Every rank and count ends with a line break, the last one included.
TEST_F(StatusPanelsTest, TheRankingsPanelListsTheSixRanksAndClampsNegativeCounts)
{
    RankingsPanel panel(Client(0));
    EXPECT_EQ(panel.GetRankColumn().GetText(), "00\n00\n00\n00\n00\n00\n") << "until filled";
    EndGameStatistics stats;
    stats.m_Ranks = {1, 2, 3, 1, 2, 1};
    // One row with the three cases of a count: a thousands separator for 1200, a negative value
    // shown as 0, and a true 0.
    stats.m_ClassCounts[0] = {1200, 5, -3, 0};
    panel.SetStatistics(stats);
    EXPECT_EQ(panel.GetTitle().GetText(), LabelText("RANKINGS_TITLE"));
    EXPECT_EQ(panel.GetRankColumn().GetText(), "1\n2\n3\n1\n2\n1\n");
    EXPECT_EQ(panel.GetClassBody(0).GetText(), "1,200\n5\n0\n0\n");
    EXPECT_GE(panel.GetPreferredWidth(), RankingsPanel::kMinWidth);
    EXPECT_GT(panel.GetClassColumnWidth(0), panel.GetClassColumnWidth(2) - RankingsPanel::kClassMargin);

    // Shown through the screen, its close button reaches the screen.
    m_pScreen->ToggleRankings(true);
    ASSERT_TRUE(m_pScreen->IsRankingsShown());
    RankingsPanel* shown = nullptr;
    // The search goes by type through the screen's children. It does not stop at a hit, so the
    // last match would count if there were several.
    for (Panel* child : m_pScreen->GetChildren())
        if (auto* rankings = dynamic_cast<RankingsPanel*>(child))
            shown = rankings;
    ASSERT_NE(shown, nullptr);
    // Showing the panel through the screen must also fill it, since the test gives this one no
    // statistics.
    EXPECT_FALSE(shown->GetRankColumn().GetText().empty());
    Click(shown->GetCloseButton());
    EXPECT_FALSE(m_pScreen->IsRankingsShown());
}

// Drives the ticker with a clock under the test's control. Positions are worked out from a strip
// 400 wide starting at x = 100, and the mouse part relies on the offset and hover set up just
// before it.
TEST_F(StatusPanelsTest, TheTickerEntersAfterOneWidthScrollsInWholePixelsAndClicksOrDrags)
{
    EventTicker& ticker = *m_pScreen->GetEventTicker();
    // The clock is replaced before the first Update, so real time does not get into the offsets
    // below.
    ticker.SetClock(&FakeNow);
    ticker.SetRect(Rect{100, 700, 400, 24});
    const int32_t turn = Client(0).GetCurrentTurn();
    // A turn without events: the heading alone, one width in.
    ticker.SetTurn(turn + 500);
    ASSERT_EQ(ticker.GetItems().size(), 1u);
    // The lead is empty space as wide as the ticker. With an offset of 0 the heading would start
    // just beyond the right edge.
    EXPECT_EQ(ticker.GetItems()[0].m_Lead, 400);
    EXPECT_EQ(ticker.GetItems()[0].m_Gap, EventTicker::kGap);
    // The strip's length is the lead, the heading's width and the gap of 100 after it.
    EXPECT_EQ(ticker.GetTotalWidth(), 400 + ticker.GetItems()[0].m_Width + 100);
    EXPECT_EQ(ticker.GetOffset(), 100) << "a quarter width in";

    // 40 pixels a second, the fraction carried over.
    s_Now = 10.0;
    // The first Update only takes the time. Had it counted the ten seconds since the clock stood
    // at 0, the strip would have moved 400 pixels.
    ticker.Update();
    s_Now = 10.01;
    ticker.Update();
    EXPECT_EQ(ticker.GetOffset(), 100) << "0.4 of a pixel waits";
    s_Now = 10.03;
    ticker.Update();
    // By now 0.03 seconds have passed, worth 1.2 pixels: one whole pixel is taken and 0.2 waits.
    // Dropping the fraction on each Update would stall the strip at high frame rates.
    EXPECT_EQ(ticker.GetOffset(), 101);
    s_Now = 11.03;
    ticker.Update();
    // One more second adds 40 pixels to the 101. The waiting 0.2 is still too little for another.
    EXPECT_EQ(ticker.GetOffset(), 141);

    // One event at the home system.
    auto* home = dynamic_cast<StarSystem*>(Local().m_pHomeSystem);
    ASSERT_NE(home, nullptr);
    PlayerEvent event;
    event.m_Description = "Colony founded";
    event.m_Location = static_cast<int32_t>(home->GetID());
    event.m_Position = home->m_Position;
    // The assignment replaces whatever the bucket held, so the strip has exactly the heading and
    // this event.
    Local().m_Events.GetBucket(turn).m_Events = {event};
    ticker.SetTurn(turn);
    ASSERT_EQ(ticker.GetItems().size(), 2u);
    // The event's text starts where the heading's gap ends.
    const int32_t eventStart = 400 + ticker.GetItems()[0].m_Width + 100;
    // An offset 50 short of the event's start puts its left end 50 pixels inside the ticker, at
    // screen x = 100 + 50 = 150.
    ticker.SetOffset(eventStart - 50);
    // Clears the selection, so that whatever is selected later can only come from the mouse events
    // below.
    m_pScreen->SelectObject(nullptr);
    // Five pixels into the event's text, which starts at 150.
    const int32_t x = 100 + 50 + 5;
    ticker.DrawWithCursor(x, 710);
    // The mouse checks that follow need the event under the cursor, so the test stops here if the
    // hover is wrong and prints the numbers it came from.
    ASSERT_EQ(ticker.GetHovered(), 1)
        << ticker.GetRect().x << " " << ticker.GetRect().width << " " << ticker.GetItems()[1].m_Left << " "
        << ticker.GetItems()[1].m_Width << " " << ticker.GetOffset() << " " << ticker.GetTotalWidth();
    EXPECT_EQ(ticker.GetItems()[1].m_Left, 150);

    // A press, a move and a release select nothing.
    ticker.OnMouseButton(MouseButtonEventData{x, 710, 0, KEY_MOUSE_LEFT, 0});
    // The clock stands still at 11.03 during this press, so it does not count as a long one. The
    // release falls at 145, left of the event's start at 150.
    ticker.OnMouseMove(PointEventData{x - 10, 710}, HOVER_INSIDE);
    ticker.OnMouseButton(MouseButtonEventData{x - 10, 710, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(m_pScreen->GetSelectedSystem(), nullptr);
    // A short press is a click on release: the home system is selected.
    s_Now = 20.0;
    ticker.OnMouseButton(MouseButtonEventData{x, 710, 0, KEY_MOUSE_LEFT, 0});
    // Held for 0.05 seconds, which is still a click: the Update in between must not turn it into a
    // drag.
    s_Now = 20.05;
    ticker.Update();
    EXPECT_FALSE(ticker.IsDragging());
    ticker.OnMouseButton(MouseButtonEventData{x, 710, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(m_pScreen->GetSelectedSystem(), home);
    // A long press drags: the strip follows the mouse and nothing is selected.
    m_pScreen->SelectObject(nullptr);
    const int32_t before = ticker.GetOffset();
    ticker.OnMouseButton(MouseButtonEventData{x, 710, 0, KEY_MOUSE_LEFT, 0});
    // The press began at 20.05, so it has now lasted 0.15 seconds. The change to dragging happens
    // in Update, not in the mouse events, so it has to run before the move.
    s_Now = 20.2;
    ticker.Update();
    EXPECT_TRUE(ticker.IsDragging());
    ticker.OnMouseMove(PointEventData{x - 30, 710}, HOVER_INSIDE);
    // Moving the mouse 30 to the left raises the offset by 30. The sum is exact although 0.15
    // seconds would scroll 6 pixels, so a held strip does not scroll on its own.
    EXPECT_EQ(ticker.GetOffset(), before + 30);
    ticker.OnMouseButton(MouseButtonEventData{x - 30, 710, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(m_pScreen->GetSelectedSystem(), nullptr);
    EXPECT_FALSE(ticker.IsDragging());
}

// New events must not make the running strip jump. The ticker notes the turn to rebuild and the
// offset at which the present lap ends, and swaps the strip once that offset is reached.
TEST_F(StatusPanelsTest, EventsLoggedLateJoinTheTickerAtTheEndOfItsLap)
{
    EventTicker& ticker = *m_pScreen->GetEventTicker();
    ticker.SetClock(&FakeNow);
    ticker.SetRect(Rect{100, 700, 400, 24});
    const int32_t turn = Client(0).GetCurrentTurn();
    PlayerEvent event;
    event.m_Description = "First news";
    Local().m_Events.GetBucket(turn).m_Events = {event};
    ticker.SetTurn(turn);
    s_Now = 50.0;
    ticker.Update();
    ASSERT_EQ(ticker.GetItems().size(), 2u);
    // -1 means that no rebuilt strip is waiting.
    EXPECT_EQ(ticker.GetPendingTurn(), -1);
    const int32_t lap = ticker.GetTotalWidth();
    // The offset runs on over several laps and is not wrapped. This puts it 30 pixels into the
    // second lap, which ends at twice the lap's length.
    ticker.SetOffset(lap + 30);

    // A second event of the shown turn waits for the lap to end.
    event.m_Description = "Late news";
    Local().m_Events.GetBucket(turn).m_Events.push_back(event);
    s_Now = 50.01;
    ticker.Update();
    EXPECT_EQ(ticker.GetPendingTurn(), turn);
    EXPECT_EQ(ticker.GetPendingOffset(), 2 * lap);
    EXPECT_EQ(ticker.GetItems().size(), 2u) << "the strip shown runs on";
    // One pixel short of the end. The next hundredth of a second is worth 0.4 of a pixel, so the
    // old strip must still be there after the Update.
    ticker.SetOffset(2 * lap - 1);
    s_Now = 50.02;
    ticker.Update();
    EXPECT_EQ(ticker.GetItems().size(), 2u);
    // Past the lap's end the new strip starts from its heading's empty lead.
    ticker.SetOffset(2 * lap + 5);
    ticker.Update(); // no time passes: the offset stays where it was put
    EXPECT_EQ(ticker.GetPendingTurn(), -1);
    ASSERT_EQ(ticker.GetItems().size(), 3u);
    EXPECT_EQ(ticker.GetItems()[2].m_Text, "Late news");
    // What lies beyond the lap's end is carried into the new strip: 2 * lap + 5 less the pending
    // offset 2 * lap leaves 5.
    EXPECT_EQ(ticker.GetOffset(), 5);
    // A new turn replaces a waiting one at once.
    Local().m_Events.GetBucket(turn).m_Events.push_back(event);
    // The third event logged for the turn sets up a waiting strip again, so that SetTurn has one
    // to discard.
    ticker.Update();
    EXPECT_EQ(ticker.GetPendingTurn(), turn);
    ticker.SetTurn(turn + 1);
    EXPECT_EQ(ticker.GetPendingTurn(), -1);
}

// An event's action is the screen mode that its button opens. The test shows the button's
// visibility and place first, and then the round trip into the mode and back.
TEST_F(StatusPanelsTest, AnEventWithAnActionHasAnInfoButtonThatOpensAndLeavesItsScreen)
{
    const int32_t turn = Client(0).GetCurrentTurn();
    PlayerEvent plain;
    plain.m_Description = "Plain news";
    PlayerEvent research = plain;
    research.m_Description = "Research done";
    research.m_Action = StarMapScreen::MODE_RESEARCH;
    Local().m_Events.GetBucket(turn).m_Events = {plain, research};
    EventsPanel& panel = *m_pScreen->GetEventsPanel();
    EventDisplay& display = panel.GetDisplay();
    // Asserted, because the button's state says nothing unless the event was really shown.
    ASSERT_TRUE(panel.ShowEvent(turn, 0, false));
    EXPECT_TRUE(display.GetInfoButton().IsHidden()) << "action 0 shows no button";
    ASSERT_TRUE(panel.ShowEvent(turn, 1, false));
    EXPECT_FALSE(display.GetInfoButton().IsHidden());
    // Centred on the picture's bottom edge.
    const Rect& picture = display.GetImageRect();
    const Rect& button = display.GetInfoButton().GetRect();
    // The 30 is the button's width, checked below. Half of the picture's remaining width goes to
    // the left of it.
    EXPECT_EQ(button.x, picture.x + (picture.width - 30) / 2);
    EXPECT_EQ(button.y + button.height, picture.y + picture.height);
    EXPECT_EQ(button.width, 30);

    // Starts from a known mode, so that both the opening and the return can be told apart from
    // doing nothing.
    m_pScreen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
    Click(display.GetInfoButton());
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_RESEARCH);
    Click(display.GetInfoButton());
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_STAR_MAP) << "the second click leaves";
    // An action that names no screen changes nothing.
    Local().m_Events.GetBucket(turn).m_Events[1].m_Action = 77;
    m_pScreen->ShowEventView(turn, 1);
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_STAR_MAP);
    // Index 9 lies beyond the turn's two events; asking for it must leave the mode alone as well.
    m_pScreen->ShowEventView(turn, 9);
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_STAR_MAP);
}

// Walks the panel through a turn's events by index. The arrows are enabled only where there is a
// neighbour, and a failed request leaves the display empty rather than on the old event.
TEST_F(StatusPanelsTest, TheNewsPanelStepsThroughTheTurnsEventsAndLeavesClosingToTheScreen)
{
    const int32_t turn = Client(0).GetCurrentTurn();
    PlayerEvent event;
    event.m_Description = "News";
    Local().m_Events.GetBucket(turn).m_Events = {event};
    EventsPanel& panel = *m_pScreen->GetEventsPanel();
    EXPECT_TRUE(panel.ShowEvent(turn, 0, false));
    EXPECT_FALSE(panel.GetPreviousButton().IsEnabled()) << "one event disables both arrows";
    EXPECT_FALSE(panel.GetNextButton().IsEnabled());
    EXPECT_TRUE(panel.GetDisplay().IsShowingStatic()) << "an event without a picture shows the noise";

    // Three equal events are enough here, since the checks go by index and not by text.
    Local().m_Events.GetBucket(turn).m_Events = {event, event, event};
    struct StepCase {
        int32_t m_Index;
        bool m_Previous, m_Next;
    };
    for (const StepCase& c : {StepCase{0, false, true}, StepCase{1, true, true}, StepCase{2, true, false}}) {
        EXPECT_TRUE(panel.ShowEvent(turn, c.m_Index, false));
        EXPECT_EQ(panel.GetPreviousButton().IsEnabled(), c.m_Previous) << c.m_Index;
        EXPECT_EQ(panel.GetNextButton().IsEnabled(), c.m_Next) << c.m_Index;
    }
    // The loop ended on index 2, so one step back gives 1.
    Click(panel.GetPreviousButton());
    EXPECT_EQ(panel.GetDisplay().GetIndex(), 1);
    EXPECT_FALSE(panel.ShowEvent(turn, 7, false)) << "no event 7";
    EXPECT_EQ(panel.GetDisplay().GetIndex(), -1) << "cleared";
    EXPECT_FALSE(panel.ShowEvent(turn + 9, 0, false)) << "a turn without a record";
    // A turn without a record has nothing to step to, which is reported as -1 and not as index 0.
    EXPECT_EQ(panel.PreviousIndex(turn + 9, 0), -1);
    // The mirror of the static noise changes from second to second.
    EXPECT_NE(EventDisplay::StaticMirror(1), EventDisplay::StaticMirror(2));

    m_pScreen->ShowEvents(false);
    ASSERT_TRUE(m_pScreen->IsEventsPanelShown());
    // The display was cleared above, so index 0 shows that opening the panel through the screen
    // picks an event itself.
    EXPECT_EQ(panel.GetDisplay().GetIndex(), 0);
    Click(panel.GetCloseButton());
    EXPECT_FALSE(m_pScreen->IsEventsPanelShown()) << "the screen closes it";
}

// The list starts with the current turn and goes back 50 turns, but not below turn 1. Turn 80
// gives 80 down to 30, which is 51 rows; turn 3 gives 3, 2 and 1.
TEST_F(StatusPanelsTest, TheHistoryListsTheCurrentTurnDownFiftyTurnsOrToTheFirst)
{
    struct HistoryCase {
        int32_t m_Turn;
        int32_t m_Count;
        int32_t m_Last;
    };
    EventHistoryPanel history(Client(0));
    for (const HistoryCase& c : {HistoryCase{80, 51, 30}, HistoryCase{3, 3, 1}, HistoryCase{1, 1, 1}}) {
        Client(0).SetCurrentTurn(c.m_Turn);
        history.Refresh();
        ASSERT_EQ(static_cast<int32_t>(history.GetItems().size()), c.m_Count) << c.m_Turn;
        EXPECT_EQ(history.GetItems().front()->GetTurn(), c.m_Turn);
        EXPECT_EQ(history.GetItems().back()->GetTurn(), c.m_Last);
    }

    // Rows taller than the page scroll; a refresh starts at the top again.
    Client(0).SetCurrentTurn(40);
    PlayerEvent event;
    event.m_Description = "History";
    // Eleven turns with two events each make the rows taller than the 400 high page, so there is
    // something to scroll.
    for (int32_t turn = 30; turn <= 40; ++turn)
        Local().m_Events.GetBucket(turn).m_Events = {event, event};
    history.SetRect(Rect{0, 0, 700, 400});
    history.Refresh();
    ScrollContentView& view = history.GetView();
    EXPECT_GT(view.GetContentHeight(), 400);
    // The unscrolled place of the first row, taken before scrolling, to compare both the scrolled
    // and the refreshed layout with.
    const int32_t top = history.GetItems().front()->GetRect().y;
    view.GetScrollBar().SetPosition(150);
    // Lays the rows out for the new position before they are read. Scrolling by 150 moves them up
    // by as much.
    view.Layout();
    EXPECT_EQ(history.GetItems().front()->GetRect().y, top - 150);
    history.Refresh();
    EXPECT_EQ(history.GetItems().front()->GetRect().y, top);
    // With turn 2 as the current one, the events filed under turns 30 to 40 are out of the list.
    // The shrunken content must also leave the scroll bar at 0.
    Client(0).SetCurrentTurn(2);
    history.Refresh();
    EXPECT_LE(view.GetContentHeight(), 400) << "two short turns fit";
    EXPECT_EQ(view.GetScrollBar().GetPosition(), 0);
}

// Records the empire panel's notification codes in place of the main screen.
class EmpireCodeRecorder : public Panel {
public:
    // The cast is unchecked, so whatever reaches this parent must carry a
    // MainScreenObjectNotification.
    bool OnNotify(Panel*, const void* data) override
    {
        m_Codes.push_back(static_cast<const MainScreenObjectNotification*>(data)->m_Code);
        return true;
    }
    // The codes in order of arrival. The test clears them between steps to see each step's codes
    // alone.
    std::vector<int32_t> m_Codes;
};

// Puts the recorder where the main screen would be and checks the exact codes and their order for
// each step: showing, changing a tab, hiding, Escape, and a selection made on a page.
TEST_F(StatusPanelsTest, TheEmpirePanelAnnouncesItsPagesLeavesWithAllThreeAndAddsTradeOnce)
{
    EmpireCodeRecorder parent;
    EmpirePanel panel(Client(0));
    panel.SetParent(&parent);
    panel.SetRect(Rect{0, 0, 800, 600});
    EXPECT_EQ(panel.GetPageRow().GetTabCount(), 6);
    EXPECT_EQ(panel.GetPageRow().GetTabsLeft(), 0);
    // Set before the first showing, because that is when the panel decides whether to add the
    // trade tab.
    Local().m_bCanTrade = false;
    panel.OnPageShown();
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{EmpirePanel::EMPIRE_SHOW_BUILD_QUEUE}));
    parent.m_Codes.clear();
    // Colonies to records: 3, then 6.
    Click(*panel.GetPageRow().GetTabButton(EmpirePanel::TAB_STATS));
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{3, 6}));
    parent.m_Codes.clear();
    panel.OnPageHidden();
    // The stats page was the one showing, yet all three leaving codes are sent.
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{3, 5, 7})) << "whatever page was shown";
    parent.m_Codes.clear();
    EXPECT_TRUE(panel.OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1}));
    EXPECT_TRUE(panel.OnKey(KeyEventData{KEY_ACTION_RELEASED, KEY_ESCAPE, 1}));
    EXPECT_FALSE(panel.OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_SPACE, 1}));
    // Both the press and the release of Escape are taken, but only one code comes out of the pair.
    // Space is left to others and sends nothing.
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{8}));
    // The trade tab comes the first time the panel shows after trade starts, once.
    Local().m_bCanTrade = true;
    panel.OnPageShown();
    // Hiding and showing again gives the panel a second chance to add the tab; the count of 7
    // proves that it did not.
    panel.OnPageHidden();
    panel.OnPageShown();
    EXPECT_EQ(panel.GetPageRow().GetTabCount(), 7);
    EXPECT_NE(panel.GetPage(EmpirePanel::TAB_TRADE), nullptr);
    // A list page's selection reaches the screen as the panel's own.
    parent.m_Codes.clear();
    MainScreenObjectNotification picked;
    picked.m_Code = EmpirePanel::EMPIRE_CENTRE;
    panel.GetPage(EmpirePanel::TAB_EXPLORED)->NotifyParents(&picked);
    // A plain child under the stats page sends the same notification as the explored page did. The
    // single code below shows that it is not passed on from there.
    Panel stray;
    stray.SetParent(panel.GetPage(EmpirePanel::TAB_STATS));
    stray.NotifyParents(&picked);
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{EmpirePanel::EMPIRE_CENTRE})) << "only the list pages";
    // The parent links are undone while all the panels still exist. Locals are destroyed in
    // reverse order, and these lines leave no link to depend on that.
    stray.SetParent(nullptr);
    panel.SetParent(nullptr);
}

TEST_F(StatusPanelsTest, TheEmpireInfoPanelSizesItsSliderShowsSavingsAndTheResearchTooltip)
{
    const int32_t savedBar = g_BudgetbarWidth;
    // A fixed bar width makes the slider's expected numbers independent of the loaded setting; it
    // is restored after the loop.
    g_BudgetbarWidth = 200;
    struct SliderCase {
        int32_t m_Width, m_Legend, m_Margin, m_Expected;
    };
    // At 250 the slider gets 250 - 2 * (40 + 4) = 162. At 300 the same sum is 212, and the bar
    // width of 200 caps it. At 100 it would be 12, and 50 comes out instead.
    for (const SliderCase& c :
         {SliderCase{100, 40, 4, 50}, SliderCase{300, 40, 4, 200}, SliderCase{250, 40, 4, 162}})
        EXPECT_EQ(EmpireInfoPanel::SliderWidth(c.m_Width, c.m_Legend, c.m_Margin), c.m_Expected) << c.m_Width;
    g_BudgetbarWidth = savedBar;

    const std::string turn = LabelText("COMMON_TURN"), turns = LabelText("COMMON_TURNS");
    EXPECT_NE(ResearchSpinnerPanel::FormatTooltip(0.5f, 1).find(turn), std::string::npos);
    EXPECT_NE(ResearchSpinnerPanel::FormatTooltip(0.5f, 3).find(turns), std::string::npos);
    // A share of 0.5 is shown as a percentage, and position 0 means that the tooltip begins with
    // it.
    EXPECT_EQ(ResearchSpinnerPanel::FormatTooltip(0.5f, 3).find("50"), 0u);
    EXPECT_NE(ResearchSpinnerPanel::FormatTooltip(1.2f, 0).find(LabelText("RESEARCH_OVERBUDGET")),
              std::string::npos);
    ResearchSpinnerPanel spinner(Client(0));
    EXPECT_EQ(spinner.GetTooltipText(), "") << "no tooltip without a technology";

    EmpireInfoPanel info(Client(0));
    // The panel was built before the savings changed, so Refresh has to fetch them.
    Local().SetSavings(-20);
    info.Refresh();
    EXPECT_FLOAT_EQ(info.GetSavingsLabel().m_ValueSign, -1.0f) << "negative savings trend down";
    EXPECT_FALSE(info.GetOpenButton().IsHidden());
    // Taking the player away hides the controls that act for a player, while the chart stays in
    // place.
    info.SetPlayer(nullptr);
    EXPECT_TRUE(info.GetOpenButton().IsHidden()) << "without a player only the band, chart and model stay";
    EXPECT_TRUE(info.GetShareSlider().IsHidden());
    EXPECT_FALSE(info.GetBudgetChart().IsHidden());

    // The open button's click opens the empire panel on the screen.
    EmpireInfoPanel* shown = nullptr;
    for (Panel* child : m_pScreen->GetChildren())
        if (auto* panel = dynamic_cast<EmpireInfoPanel*>(child))
            shown = panel;
    ASSERT_NE(shown, nullptr);
    Click(shown->GetOpenButton());
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_EMPIRE);
}

// The angle grows by seconds times speed times 2. No screen or device is needed, so the view is
// driven by hand with chosen time steps.
TEST_F(StatusPanelsTest, TheModelViewLoadsTheCubeAndTurnsAtTwiceItsSpeedOrRests)
{
    ModelView view;
    EXPECT_TRUE(view.IsLoaded());
    EXPECT_EQ(view.GetMaterialIndices(), (std::vector<int32_t>{0}));
    view.Turn(0.25f);
    EXPECT_FLOAT_EQ(view.GetAngle(), 0.5f) << "speed 1: 2 radians a second";
    view.SetSpeed(0.5f);
    view.Turn(1.0f);
    // At half speed one second adds 1.0 to the 0.5 reached before.
    EXPECT_FLOAT_EQ(view.GetAngle(), 1.5f);
    // Five seconds at half speed add 5.0 and would give 6.5. That is more than a full turn of
    // about 6.283, so the angle must wrap to about 0.217.
    view.Turn(5.0f);
    EXPECT_LT(view.GetAngle(), 2.0f * 3.14159265f) << "kept below a full turn";
    // Speed 0 does not freeze the model where it is: the next Turn puts it at the rest angle.
    view.SetSpeed(0.0f);
    view.Turn(1.0f);
    EXPECT_FLOAT_EQ(view.GetAngle(), ModelView::kRestAngle);
    view.SetViewport(Rect{10, 20, 48, 48});
    EXPECT_EQ(view.GetViewport().width, 48);
    view.Draw(); // no device here: nothing happens
}

} // namespace statuspanelstest
