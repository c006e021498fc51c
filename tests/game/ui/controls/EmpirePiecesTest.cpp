// The support and climate sliders and the labelled pie chart with the
// shipped skin, drawn offscreen.
#include "ControlsDrawRig.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/ui/controls/EmpirePanelPieces.h"
#include "game/ui/controls/PieChart.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/controls/SupportSliders.h"

namespace {

using EmpirePiecesTest = qvtest::ControlsDrawRig;

// Lit columns of one pixel row, as runs [from, to).
std::vector<std::pair<int, int>> LitRuns(const qvtest::BackBufferPixels& pixels, int y, int x0, int x1)
{
    // A lit pixel lengthens the last run if that run ends right at it, otherwise it starts a new
    // one. Lit columns 3, 4 and 7 give {3, 5} and {7, 8}.
    std::vector<std::pair<int, int>> runs;
    for (int x = x0; x < x1; ++x) {
        // Pure black counts as unlit, so a black pixel inside a control would split its run.
        if (pixels.Rgb(x, y) == 0)
            continue;
        if (!runs.empty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

TEST_F(EmpirePiecesTest, SupportSliderDrawsOnlyTheSegmentsWhoseEndsDiffer)
{
    SupportSlider slider;
    // With 100 steps over 0 to 1 the lower limit 0.25 falls on step 25.
    slider.SetRange(0.0f, 1.0f, 100);
    slider.SetRect(Rect{50, 100, 200, 10});
    slider.SetLimits(0.25f, 1.0f);
    slider.SetValue(0.5f, false);
    ASSERT_EQ(slider.GetLowLimitStep(), 25);
    Frame([&] { slider.Render(slider.GetRect()); });
    Save("support_slider.tga");
    // One continuous track over the whole slider, no thumb beyond it.
    EXPECT_EQ(LitRuns(m_Pixels, 105, 0, kWidth), (std::vector<std::pair<int, int>>{{50, 250}}));
    EXPECT_EQ(CountLit(0, 0, kWidth, 100) + CountLit(0, 110, kWidth, kHeight), 0);
    // On the 200 pixel track from x = 50 the limit lies at 50 + 50 = 100 and the value at 50 + 100
    // = 150. The samples at 60, 120 and 200 thus fall into three different segments.
    const uint32_t full = m_Pixels.Rgb(60, 105), requested = m_Pixels.Rgb(120, 105),
                   empty = m_Pixels.Rgb(200, 105);
    EXPECT_NE(full, requested);
    EXPECT_NE(requested, empty);

    // The thumb at the lower limit and the limit at the minimum: one segment.
    slider.SetLimits(0.0f, 1.0f);
    // Limit and value both at 0 leave the first two segments no length, so x = 60 now shows the
    // colour that x = 200 had in the first frame.
    slider.SetValue(0.0f, false);
    Frame([&] { slider.Render(slider.GetRect()); });
    EXPECT_EQ(m_Pixels.Rgb(60, 105), empty);
    EXPECT_EQ(LitRuns(m_Pixels, 105, 0, kWidth), (std::vector<std::pair<int, int>>{{50, 250}}));
}

TEST_F(EmpirePiecesTest, ClimateGaugeStandsInTheMiddleAtZeroAndIgnoresTheMouse)
{
    PanelManager* manager = nullptr;
    ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &manager));
    {
        // The inner block destroys the gauge before DestroyPanelManager takes away the root panel
        // it was attached to.
        ClimateHazardSlider gauge;
        gauge.SetParent(manager->GetRootPanel());
        gauge.SetRect(Rect{100, 100, 200, 20});
        EXPECT_EQ(gauge.GetStep(), 50);
        gauge.SetValue(0.0f, false);
        EXPECT_EQ(gauge.GetStep(), 50);
        EXPECT_FLOAT_EQ(gauge.GetValue(), 0.0f);
        // Sends a press (0), then a release (1) at x = 280, which is 90% along the gauge. A slider
        // that followed the mouse would leave step 50.
        for (int up = 0; up < 2; ++up) {
            InputEvent press;
            press.type = InputEventType::MouseButton;
            press.mouseButton = MouseButtonEventData{280, 110, up, KEY_MOUSE_LEFT, 0};
            manager->HandleInput(press);
        }
        EXPECT_EQ(gauge.GetStep(), 50) << "a click does not move the gauge";
        // The value 10 reaches step 100 while 0 stands at 50, so zero is the middle of the scale
        // and not its start.
        gauge.SetValue(10.0f, false);
        EXPECT_EQ(gauge.GetStep(), 100);
        gauge.SetValue(0.0f, false);
        Frame([&] { gauge.Render(gauge.GetRect()); });
        Save("climate_gauge.tga");
        EXPECT_GT(CountLit(100, 100, 300, 120), 200);
        gauge.SetParent(nullptr);
    }
    DestroyPanelManager(manager);
}

TEST_F(EmpirePiecesTest, LabeledPieChartPutsEachLabelOverItsSlice)
{
    LabeledPieChart chart;
    PieChart& pie = chart.GetChart();
    pie.AddSlice(GetPieChartColour(PIECHARTCOLOR_INCOME), "income");
    pie.AddSlice(GetPieChartColour(PIECHARTCOLOR_COST_RESEARCH), "research");
    pie.AddSlice(GetPieChartColour(PIECHARTCOLOR_DEFAULT), "rest");
    // The values add up to 4, so the slices take a quarter, a quarter and a half of the circle.
    pie.SetSliceValue(0, 1.0f);
    pie.SetSliceValue(1, 1.0f);
    pie.SetSliceValue(2, 2.0f);
    // Label i belongs to slice i, in the order of the AddSlice calls.
    for (int i = 0; i < 3; ++i)
        chart.GetLabel(i).SetText(pie.GetSlice(i).m_Label);
    chart.SetRect(Rect{100, 50, 200, 200});
    EXPECT_EQ(pie.GetRect().width, 200);
    // Clockwise from the top: top right, bottom right, left half.
    const Rect& income = chart.GetLabel(0).GetRect();
    const Rect& research = chart.GetLabel(1).GetRect();
    const Rect& rest = chart.GetLabel(2).GetRect();
    // The chart's centre is at (200, 150) and y grows downwards, so "above" means less than 150.
    // Only x is checked for the last slice, whose middle points straight left.
    EXPECT_GT(income.x + income.width / 2, 200);
    EXPECT_LT(income.y + income.height / 2, 150);
    EXPECT_GT(research.x + research.width / 2, 200);
    EXPECT_GT(research.y + research.height / 2, 150);
    EXPECT_LT(rest.x + rest.width / 2, 200);
    Frame([&] { chart.Render(chart.GetRect()); });
    Save("labeled_pie_chart.tga");
    // A full disc 200 pixels across covers about 31,400 pixels, so 25,000 requires most of the pie
    // to be drawn.
    EXPECT_GT(CountLit(100, 50, 300, 250), 25000);
}

} // namespace
