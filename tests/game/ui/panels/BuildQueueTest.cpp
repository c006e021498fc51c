// The build queue's rules over the shipped data and a drawing device: turn
// estimates and progress texts, the selection after a removal, the reorder of
// a drop, the drop marker and the payload kinds the list takes; the budget
// bar's split (drawn and read back), the budget pie's empty disc and its
// slices; and the build screen's error texts by reason bits. The running
// game's build screen is driven in tests/game/app.
#include "game/ui/controls/ControlsDrawRig.h"

#include "engine/ui/DragObject.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/server/StrategySim.h"
#include "game/ui/controls/BudgetPieChart.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/panels/BuildCard.h"
#include "game/ui/panels/BuildPanelPieces.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/panels/BuildScreenPanels.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace build_queue_test {

// Keeps what the list tells its parent.
class ListParent : public Panel {
public:
    // Reads the code as a plain int first and takes the data for a whole BuildQueueNotification
    // only when the code says so; reading the struct from a bare int would run past it. This
    // relies on the code lying at the start of the struct. Null data counts as -1 and is not kept.
    bool OnNotify(Panel* /*sender*/, const void* data) override
    {
        // The list's own selection codes are plain ints; 3 and 4 carry ids.
        const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
        if (code == 3 || code == 4)
            m_Notes.push_back(*static_cast<const BuildQueueNotification*>(data));
        // Every notice is reported as handled, whether it was kept or not.
        return true;
    }
    // Holds copies, so a test can read them after the list's call has returned.
    std::vector<BuildQueueNotification> m_Notes;
};

// A payload of a kind the build queue does not take, used to show that the drop target refuses it.
class OtherPayload : public DragObject {
public:
    int32_t GetKind() const override { return 5; }
};

// Adds order and list helpers to the drawing rig, whose Frame and pixel buffer serve the tests
// that read colours back.
class BuildQueueTest : public qvtest::ControlsDrawRig {
protected:
    // The two costs decide whether an order counts as started: with less remaining than the total
    // it is under construction, with both equal it has not begun.
    static BuildOrder Order(int32_t id, int32_t total, int32_t remaining)
    {
        BuildOrder order;
        order.m_OrderID = id;
        order.m_InitialConCost = total;
        order.m_RemainingConCost = remaining;
        return order;
    }
    // A list of 70-pixel rows at (0, 0), 300 wide, from (total, remaining) pairs.
    void Fill(BuildQueueList& list, const std::vector<BuildOrder>& orders)
    {
        // Rows go in as the vector has them, so a row's index in the list is its index in the
        // vector.
        for (const BuildOrder& order : orders)
            list.AddItem(new BuildQueueListRow(&list, order));
        list.SetRect(Rect{0, 0, 300, 400});
        // The tests take the row rectangles from this layout, so it has to run after the rectangle
        // is set and before any hover or click.
        list.Layout();
    }
};

TEST_F(BuildQueueTest, EstimatesCountTheOrdersAheadAndShowProgressOnlyOnceStarted)
{
    const std::string one = g_strCommonEtaOneTurn;
    const std::string stalled = g_strCommonEtaStalled;
    // Total and remaining are equal here, so this always gives the text of an order not yet
    // started.
    auto turns = [](int32_t n) { return BuildQueue::EstimateText(n, 100, 100); };
    // Output 10, remaining 10, 5 and 6: 1, 2 and 3 turns; 15 and 10: 2 and 3.
    struct Case {
        std::vector<int32_t> remaining;
        int32_t output;
        // The expected turns of each row, in the same order as the remaining costs.
        std::vector<int32_t> turns;
    };
    // At output 10 the running sums 10, 15 and 21 round up to 1, 2 and 3 turns. An output of zero
    // or less can never finish an order, which is reported as INT32_MAX.
    const Case cases[] = {{{10, 5, 6}, 10, {1, 2, 3}},
                          {{15, 10}, 10, {2, 3}},
                          {{10, 5}, 0, {INT32_MAX, INT32_MAX}},
                          {{10}, -3, {INT32_MAX}}};
    for (const Case& c : cases) {
        int64_t sum = 0;
        for (size_t i = 0; i < c.remaining.size(); ++i) {
            // TurnsFor takes the cost of the row plus all rows ahead of it, so the sum is carried
            // from row to row: 15 and then 25 at output 10 give 2 and 3.
            sum += c.remaining[i];
            EXPECT_EQ(BuildQueue::TurnsFor(sum, c.output), c.turns[i])
                << "row " << i << ", output " << c.output;
        }
    }
    EXPECT_EQ(turns(1), one);
    EXPECT_EQ(turns(INT32_MAX), stalled);
    // Only the digit is looked for, so the wording around it may change.
    EXPECT_NE(turns(3).find('3'), std::string::npos);
    EXPECT_EQ(turns(3).find('%'), std::string::npos) << "an order not started shows no percentage";
    EXPECT_EQ(BuildQueue::EstimateText(INT32_MAX, 200, 200), stalled);
    // 150 of 200 is done, which is 75 percent.
    EXPECT_EQ(BuildQueue::EstimateText(1, 200, 50), one + "      75%");
    // 1 of 3 is done: 100 / 3 is cut to 33.
    EXPECT_EQ(BuildQueue::EstimateText(1, 3, 2), one + "      33%") << "integer division";
}

TEST_F(BuildQueueTest, RemovalSelectsByTheRowsPositionAgainstTheSelection)
{
    struct Case {
        // The row selected before the removal, the row removed, the number of rows left afterwards
        // and the row to select next, with -1 for none.
        int32_t selected, removed, left, expected;
        const char* what;
    };
    // In the first case row 3 of four goes and three rows are left, so index 3 no longer exists
    // and the selection falls back to 2. In the second, index 1 is still valid and now names the
    // follower.
    const Case cases[] = {
        {3, 3, 3, 2, "the selected last row: the new last"},
        {1, 1, 3, 1, "the selected middle row: its follower"},
        {1, 2, 3, 1, "a later row: the selection stays"},
        {2, 0, 3, -1, "an earlier row: nothing selected"},
        {-1, 0, 3, -1, "nothing was selected"},
        {0, 0, 0, -1, "the list is empty now"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildQueue::SelectionAfterRemoval(c.selected, c.removed, c.left), c.expected) << c.what;
}

TEST_F(BuildQueueTest, ADropPutsTheIdsBeforeTheFirstKeptRowAtOrAfterTheIndex)
{
    const std::vector<int32_t> queue = {10, 11, 12, 13};
    struct Case {
        // The dropped ids keep the order given here, not the order they had in the queue.
        std::vector<int32_t> dropped;
        int32_t index;
        std::vector<int32_t> expected;
    };
    // The index counts rows of the queue before anything is taken out, and 4 means past the end.
    // For 13 and 11 dropped at 3, row 3 is 13 itself, so no kept row follows and both go to the
    // end: 10, 12, 13, 11.
    const Case cases[] = {
        {{13}, 1, {10, 13, 11, 12}},     {{11}, 4, {10, 12, 13, 11}},
        {{11}, 1, {10, 11, 12, 13}}, // dropped where it was: the same order
        {{11}, 2, {10, 11, 12, 13}},     {{12, 10}, 0, {12, 10, 11, 13}},
        {{13, 11}, 3, {10, 12, 13, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildQueueList::Reorder(queue, c.dropped, c.index), c.expected) << "index " << c.index;
}

TEST_F(BuildQueueTest, TheMarkerKeepsStartedOrdersAheadAndTheTargetTakesOrderPayloadsOnly)
{
    // Declared before the list so that it outlives it.
    ListParent parent;
    BuildQueueList list;
    list.SetParent(&parent);
    // Row 0 under construction, rows 1 and 2 not started.
    Fill(list, {Order(7, 100, 40), Order(8, 50, 50), Order(9, 60, 60)});
    const Rect row0 = list.GetItemRect(0);
    const Rect row1 = list.GetItemRect(1);
    const Rect row2 = list.GetItemRect(2);
    ASSERT_EQ(row0.height, BuildQueueList::kRowHeight);

    // The upper part of a row normally means before that row, which would be index 0. Order 7 has
    // 40 of 100 left, so the index is pushed to 1.
    list.HoverAt(row0.x + 5, row0.y + 5);
    EXPECT_EQ(list.GetInsertionIndex(), 1) << "nothing goes ahead of an order being built";
    EXPECT_EQ(list.GetMarker().y, row0.y + row0.height - 1);
    list.HoverAt(row1.x + 5, row1.y + 5);
    EXPECT_EQ(list.GetInsertionIndex(), 1);
    // The marker is two pixels high and starts one above the row's edge, so it straddles the gap
    // position.
    EXPECT_EQ(list.GetMarker().y, row1.y - 1);
    // Just past the middle of the row the insertion moves behind it, from 1 to 2.
    list.HoverAt(row1.x + 5, row1.y + row1.height / 2 + 2);
    EXPECT_EQ(list.GetInsertionIndex(), 2);
    // DropRowAt names an existing row and so stops at 2, while the insertion index below can be 3,
    // after the last row.
    EXPECT_EQ(list.DropRowAt(Point{5, row2.y + row2.height + 10}), 2) << "below the rows: the last";
    list.HoverAt(5, row2.y + row2.height + 10);
    EXPECT_EQ(list.GetInsertionIndex(), 3);
    EXPECT_EQ(list.GetMarker().height, 2);

    BuildQueueDropTarget& target = *list.GetDropTarget();
    OtherPayload ships;
    // Carries order 9, which is row 2 and not started.
    BuildOrderDragPayload orders({9});
    EXPECT_FALSE(target.DragEnter(&ships, row1.x + 5, row1.y + 5)) << "kind 5 is refused";
    EXPECT_FALSE(target.DragEnter(nullptr, row1.x + 5, row1.y + 5));
    EXPECT_TRUE(target.DragEnter(&orders, row1.x + 5, row1.y + 5));
    // Leaving clears both the index and the marker, so no stale position stays on show.
    target.DragLeave();
    EXPECT_EQ(list.GetInsertionIndex(), -1);
    EXPECT_EQ(list.GetMarker().width, 0);

    // A drop where the order already was still reports the order and swallows the next click.
    target.DragEnter(&orders, row2.x + 5, row2.y + 5);
    // The point lies in the upper part of row 2, so order 9 goes before itself and the queue stays
    // 7, 8, 9.
    target.Drop(&orders, row2.x + 5, row2.y + 5);
    ASSERT_EQ(parent.m_Notes.size(), 1u);
    EXPECT_EQ(parent.m_Notes[0].m_Code, 4);
    // The notice carries the whole queue in its new order, not just the ids that were dragged.
    EXPECT_EQ(parent.m_Notes[0].m_OrderIds, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(list.GetInsertionIndex(), -1);
    MouseButtonEventData click{row1.x + 5, row1.y + 5, 0, KEY_MOUSE_LEFT, 0};
    // The press is reported as handled although it selects nothing.
    EXPECT_TRUE(list.OnMouseButton(click));
    EXPECT_TRUE(list.GetSelection().empty()) << "the click after a drop is swallowed";
    // Press and release are both sent this time, to make a full click.
    list.OnMouseButton(click);
    click.up = 1;
    list.OnMouseButton(click);
    EXPECT_EQ(list.GetSelection().size(), 1u) << "the second click selects";

    // Only orders not yet started are dragged.
    RefCounted* visual = nullptr;
    RefCounted* payload = nullptr;
    // Row 0 is under construction, so no drag starts and there is nothing to release.
    list.SelectOnly(0);
    EXPECT_FALSE(list.BeginDrag(5, 5, &visual, &payload));
    list.SelectOnly(2);
    // On success both out parameters hold a reference that belongs to the caller, which is why
    // each is released below.
    ASSERT_TRUE(list.BeginDrag(5, 5, &visual, &payload));
    EXPECT_EQ(static_cast<BuildOrderDragPayload*>(payload)->GetOrderIds(), (std::vector<int32_t>{9}));
    visual->Release();
    payload->Release();

    // Once the list is gone the target refuses everything.
    list.SetParent(nullptr);
    // Keeps the first list's target alive over the block; the matching Release follows it.
    target.AddRef();
    {
        BuildQueueList* gone = new BuildQueueList;
        BuildQueueDropTarget* orphan = gone->GetDropTarget();
        // The extra reference lets the target outlive its list. Without it the checks after the
        // delete could read freed memory.
        orphan->AddRef();
        delete gone;
        // The target has to learn of the list's end, since a drag may still hold a reference to
        // it.
        EXPECT_FALSE(orphan->IsAttached());
        EXPECT_FALSE(orphan->DragEnter(&orders, 0, 0));
        orphan->Release();
    }
    target.Release();
}

TEST_F(BuildQueueTest, TheBudgetBarSplitsByWholePercentAndWarnsOnDebt)
{
    struct Case {
        int32_t width, savings, queued, expected;
    };
    // 30 of 100 is 30 percent, so 60 of 200 pixels. For 1 of 3 the share is cut to 33 percent
    // first, and 33 percent of 7 pixels is cut to 2. Negative savings give -1, which stands for
    // debt and not for a width; with both at zero the whole bar is savings.
    const Case cases[] = {{200, 30, 70, 60}, {200, -5, 70, -1}, {200, 0, 0, 200},
                          {200, 0, 50, 0},   {200, 50, 0, 200}, {7, 1, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TwoSegmentBarSplit(c.width, c.savings, c.queued), c.expected)
            << c.savings << " against " << c.queued << " over " << c.width;

    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    // Counts exact matches along row 20, which crosses the bar's middle as it spans 10 to 30. The
    // whole width of the picture is scanned, so anything drawn beyond the bar would be counted
    // too.
    auto count = [&](uint32_t rgb) {
        int n = 0;
        for (int x = 0; x < kWidth; ++x)
            n += m_Pixels.Rgb(x, 20) == rgb;
        return n;
    };
    Frame([&] { TwoSegmentBar(Rect{50, 10, 200, 20}, 30, 70, green, blue, red); });
    EXPECT_EQ(count(0x00FF00u), 60);
    EXPECT_EQ(count(0x0000FFu), 140);
    Frame([&] { TwoSegmentBar(Rect{50, 10, 200, 20}, -5, 70, green, blue, red); });
    // In debt the full 200 pixels are red and the split is not drawn.
    EXPECT_EQ(count(0xFF0000u), 200);
    Frame([&] { TwoSegmentBar(Rect{50, 10, 200, 20}, 0, 0, green, blue, red); });
    EXPECT_EQ(count(0x00FF00u), 200) << "nothing saved and nothing queued: no division by zero";
}

TEST_F(BuildQueueTest, AnEmptyBudgetIsOneDefaultDiscAndTheSlicesFollowTheBudget)
{
    BudgetPieChart chart;
    ASSERT_EQ(chart.GetSliceCount(), BudgetPieChart::SLICE_COUNT);
    chart.SetFromBudget(PlayerBudget(), 0.0);
    // With nothing in the budget the filler takes the value 1, so the pie still has something to
    // draw.
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_FILLER).m_Value, 1.0f);
    chart.SetRect(Rect{100, 50, 200, 200});
    Frame([&] { chart.Render(chart.GetRect()); });
    Save("budget_pie_empty.tga");
    // Every lit pixel of the disc is the default colour, shaded by the gradient.
    const float* colour = GetPieChartColour(PIECHARTCOLOR_DEFAULT);
    const int lit = CountLit(100, 50, 300, 250);
    // A disc filling the 200-pixel square covers about 31,400 pixels, so this leaves some room for
    // dark edges.
    EXPECT_GT(lit, 25000);
    int matching = 0;
    for (int y = 60; y < 240; ++y)
        for (int x = 110; x < 290; ++x) {
            const uint32_t rgb = m_Pixels.Rgb(x, y);
            // Black is the background, which has no hue to compare.
            if (!rgb)
                continue;
            const float r = float((rgb >> 16) & 0xFF), g = float((rgb >> 8) & 0xFF), b = float(rgb & 0xFF);
            // The same hue: each channel in the colour's proportion to the blue one.
            matching += std::abs(r / b - colour[0] / colour[2]) < 0.08f &&
                        std::abs(g / b - colour[1] / colour[2]) < 0.08f;
        }
    // The scan stays 10 pixels inside the square and so misses about 7 percent of the disc that
    // lit includes, hence nine tenths and not all.
    EXPECT_GT(matching, lit * 9 / 10);

    PlayerBudget budget;
    budget.m_ColonyIncome = 100;
    budget.m_ShipMaintenance = 30;
    budget.m_ResearchSpending = 25;
    budget.m_ResearchCharge = 25;
    budget.m_DebtCharge = 5;
    chart.SetFromBudget(budget, 0.3);
    // 25 x 0.3 is 7.5, cut to 7; the research slice keeps the rest of the 25, which is 18, so the
    // two still add up.
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_RESEARCH_AID).m_Value, 7.0f)
        << "25 x 0.3, truncated";
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_RESEARCH).m_Value, 18.0f);
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_FLEETS).m_Value, 30.0f);
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_INTEREST).m_Value, 5.0f);
    // What is left of the income: 100 - 30 - 25 - 5 = 40.
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_INCOME).m_Value, 40.0f);
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_FILLER).m_Value, 0.0f);
    budget.m_ShipMaintenance = 300;
    chart.SetFromBudget(budget, 0.0);
    // 100 - 300 - 25 - 5 is below zero, and a slice can't have a negative size, so it is held at
    // 0.
    EXPECT_FLOAT_EQ(chart.GetSlice(BudgetPieChart::SLICE_INCOME).m_Value, 0.0f) << "a loss is never negative";
}

TEST_F(BuildQueueTest, ErrorTextsFollowTheReasonBitsInTheirOrder)
{
    ShipDesign platform;
    platform.m_ShipClass = 0;
    StarSystem small;
    // The two systems differ only in size, which decides the text for the same reason bit further
    // down.
    small.m_Size = 0;
    StarSystem large;
    large.m_Size = 9;
    struct Case {
        int32_t flags;
        const StarSystem* system;
        // Null marks a text with a name filled in, which can't be compared with a fixed string and
        // is checked after the loop.
        const char* text;
    };
    // Several bits are set at once to show which one wins: 0x400 before 0x100, then 0x80, 0x20,
    // 0x40 and 0x10. The order is not that of the bit values, as 0x20 comes before 0x40. 0x8 and
    // 0x200 alone give the generic text.
    const Case cases[] = {
        {0x400 | 0x100 | 0x10, &large, g_strBuilderrorTurnended},
        {0x100 | 0x80, &large, nullptr},
        {0x80 | 0x20, &large, g_strBuilderrorBudgetrestricted},
        {0x20 | 0x40, &large, g_strBuilderrorNoaitechs},
        {0x40 | 0x10, &large, g_strBuilderrorNocolonists},
        {0x8, &large, g_strBuilderrorGeneric},
        {0x200, &large, g_strBuilderrorGeneric},
    };
    for (const Case& c : cases)
        if (c.text)
            EXPECT_EQ(BuildScreen::ErrorText(c.flags, &platform, c.system), c.text) << std::hex << c.flags;
    const std::string restricted = BuildScreen::ErrorText(0x100 | 0x80, &platform, &large);
    EXPECT_NE(restricted.find(ShipClassLocalizedName(0)), std::string::npos) << restricted;
    // Same flag and design, but the small system has no limit to name, so its text must differ
    // from the large one's and hold no 10.
    const std::string none = BuildScreen::ErrorText(0x10, &platform, &small);
    const std::string full = BuildScreen::ErrorText(0x10, &platform, &large);
    EXPECT_NE(none.find(ShipClassLocalizedName(0)), std::string::npos) << none;
    EXPECT_EQ(none.find("10"), std::string::npos) << none;
    EXPECT_NE(full.find("10"), std::string::npos) << "the limit of a large system: " << full;
    EXPECT_NE(none, full);
}

TEST_F(BuildQueueTest, TheSharedPiecesAndTheBuildCard)
{
    // Valid slots run from 0 to 5; the values just outside both ends are tried.
    for (int32_t i : {-1, 6, 100})
        EXPECT_FALSE(IsValidSlotIndex(i)) << i;
    for (int32_t i : {0, 5})
        EXPECT_TRUE(IsValidSlotIndex(i)) << i;
    float alpha = 0.5f;
    // The result goes to the second argument, which starts at a different value each time, so a
    // call that wrote nothing would show.
    ClampUnitAlpha(1.5f, alpha);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    ClampUnitAlpha(-2.0f, alpha);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    IndexPointerPair pair{4, &alpha};
    ResetPairRecord(pair);
    EXPECT_EQ(pair.m_Index, -1);
    EXPECT_EQ(pair.m_pPointer, nullptr);
    // A null rectangle must be accepted without effect; the test passes by returning.
    InsetByPanelMargin(nullptr);
    Rect rect{10, 10, 100, 50};
    InsetByPanelMargin(&rect);
    EXPECT_EQ(rect.x, 10 + g_SysinfoSystemsumMargin);
    // The margin comes off both sides, so the width loses it twice while the origin moves once.
    EXPECT_EQ(rect.width, 100 - 2 * g_SysinfoSystemsumMargin);
    EXPECT_EQ(FramedTextHeight(20, nullptr), 20);
    struct Kind {
        int32_t kind;
        const float* colour;
    };
    // Kinds 2 and 0 both give the open colour, 0 standing in for a kind with no colour of its own.
    for (const Kind& k : {Kind{1, g_SlotcolorLocal}, Kind{3, g_SlotcolorPlayer}, Kind{4, g_SlotcolorMoveokA},
                          Kind{5, g_SlotcolorNomoveA}, Kind{2, g_SlotcolorOpen}, Kind{0, g_SlotcolorOpen}}) {
        float out[4] = {};
        SetColourByKind(k.kind, out);
        EXPECT_TRUE(std::equal(out, out + 4, k.colour)) << "kind " << k.kind;
    }
    // Two entries: the owner hears at the second wrap of five seconds.
    ListParent owner;
    Panel child;
    child.SetParent(&owner);
    PeriodicNotifier notifier(&child);
    // 4 seconds is short of the first wrap. Adding 2 makes 6, which wraps to 1 and counts one
    // tick, still short of the two entries.
    EXPECT_FALSE(notifier.Step(4.0f, 2));
    EXPECT_FALSE(notifier.Step(2.0f, 2));
    EXPECT_NEAR(notifier.GetTimer(), 1.0f, 1e-5f);
    // 1 + 12 is 13, which wraps to 3 but adds a single tick. That is the second tick, so the owner
    // is told now.
    EXPECT_TRUE(notifier.Step(12.0f, 2)) << "a long frame wraps more than once but ticks once";
    EXPECT_EQ(notifier.GetTicks(), 2);
    // A null particle system is refused even when enabled.
    EXPECT_FALSE(ParticleStepIfEnabled(nullptr, true, 0.1f));
    child.SetParent(nullptr);

    // The card keeps its notices but the close click; its picture sits a third in.
    BuildCard card;
    card.SetRect(Rect{0, 0, 300, 100});
    EXPECT_EQ(card.GetFrameRect().x, 1);
    EXPECT_EQ(card.GetPictureRect().width, BuildCard::kPictureWidth);
    const int32_t click = 0;
    // False lets the close click travel on to the card's parent, while a notice from the title
    // stops at the card.
    EXPECT_FALSE(card.OnNotify(&card.GetCloseButton(), &click));
    EXPECT_TRUE(card.OnNotify(&card.GetTitle(), &click));
    card.SetSelected(true);
    Frame([&] { card.Render(card.GetRect()); });
    EXPECT_GT(CountLit(0, 0, 300, 100), 0) << "the selected card's frame in the default colour";
}

} // namespace build_queue_test
