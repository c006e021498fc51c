// The pie chart drawn offscreen with the shipped gradient: the share of the
// disc each slice covers, an empty chart, a single full slice, negative
// values, and the device state the chart leaves behind.
#include "game/ui/controls/PieChart.h"
#include "ControlsDrawRig.h"

#include <cmath>

namespace {

class PieChartTest : public qvtest::ControlsDrawRig {
protected:
    // The chart's disc fills its height: a 200-pixel square at (100, 50).
    static constexpr int kLeft = 100, kTop = 50, kSide = 200;
    static constexpr int kCentreX = kLeft + kSide / 2, kCentreY = kTop + kSide / 2;

    void DrawChart(PieChart& chart)
    {
        chart.SetRect(Rect{kLeft, kTop, kSide, kSide});
        Frame([&] { chart.Render(chart.GetRect()); });
    }
    // Pixels inside the disc (a pixel short of the rim) where the channel
    // stands out above the other two, and all lit pixels there.
    void CountDisc(int& red, int& green, int& lit) const
    {
        red = green = lit = 0;
        const float radius = kSide / 2 - 2;
        for (int y = kTop; y < kTop + kSide; ++y)
            for (int x = kLeft; x < kLeft + kSide; ++x) {
                const float dx = x + 0.5f - kCentreX, dy = y + 0.5f - kCentreY;
                if (dx * dx + dy * dy > radius * radius)
                    continue;
                const uint32_t rgb = m_Pixels.Rgb(x, y);
                const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
                lit += rgb != 0;
                red += r > 60 && g < 20 && b < 20;
                green += g > 60 && r < 20 && b < 20;
            }
    }
    static constexpr float kRed[4] = {1, 0, 0, 1};
    static constexpr float kGreen[4] = {0, 1, 0, 1};
    static constexpr float kBlue[4] = {0, 0, 1, 1};
};

TEST_F(PieChartTest, SlicesOfOneAndThreeCoverAQuarterAndThreeQuartersClockwiseFromTheTop)
{
    PieChart chart;
    EXPECT_EQ(chart.AddSlice(kRed, "first"), 0);
    EXPECT_EQ(chart.AddSlice(kGreen), 1);
    chart.SetSliceValue(0, 1.0f);
    chart.SetSliceValue(1, 3.0f);
    DrawChart(chart);
    Save("pie_chart.tga");
    int red = 0, green = 0, lit = 0;
    CountDisc(red, green, lit);
    const float disc = 3.14159265f * (kSide / 2 - 2) * (kSide / 2 - 2);
    EXPECT_NEAR(lit, disc, disc * 0.02f);
    EXPECT_NEAR(float(red) / float(lit), 0.25f, 0.02f);
    EXPECT_NEAR(float(green) / float(lit), 0.75f, 0.02f);
    // The first slice is the top right quarter; nothing lies outside the disc.
    EXPECT_EQ((m_Pixels.Rgb(kCentreX + 40, kCentreY - 40) >> 8) & 0xFF, 0u);
    EXPECT_GT((m_Pixels.Rgb(kCentreX + 40, kCentreY - 40) >> 16) & 0xFF, 60u);
    EXPECT_GT((m_Pixels.Rgb(kCentreX - 40, kCentreY - 40) >> 8) & 0xFF, 60u);
    EXPECT_EQ(CountLit(0, 0, kLeft, kHeight) + CountLit(kLeft + kSide, 0, kWidth, kHeight), 0);

    // Each fan starts and ends on its exact boundary points: the quarter
    // turn ends on rim point 8, which the second slice starts after.
    const PieChart::Slice& first = chart.GetSlice(0);
    EXPECT_EQ(first.m_FirstRim, 1);
    EXPECT_EQ(first.m_LastRim, 8);
    EXPECT_NEAR(first.m_End.x, 1.0f, 1e-5f);
    EXPECT_NEAR(first.m_End.z, 0.0f, 1e-5f);
    EXPECT_EQ(chart.GetSlice(1).m_FirstRim, 9);
    EXPECT_EQ(chart.GetSlice(1).m_LastRim, 31);
    // The centre shades from the gradient's far end once the chart is sized.
    EXPECT_FLOAT_EQ(chart.GetCentreTexCoord(), 20.0f);
}

TEST_F(PieChartTest, EmptyChartDrawsNothingAndOneSliceFillsTheDisc)
{
    PieChart chart;
    chart.AddSlice(kRed);
    chart.AddSlice(kGreen);
    chart.AddSlice(kBlue);
    DrawChart(chart);
    EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_LT(chart.GetSlice(i).m_LastRim, chart.GetSlice(i).m_FirstRim) << "no geometry for slice " << i;

    chart.SetSliceValue(1, 2.5f);
    DrawChart(chart);
    int red = 0, green = 0, lit = 0;
    CountDisc(red, green, lit);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(green, lit);
    EXPECT_GT(lit, 30000);
}

TEST_F(PieChartTest, NegativeValueCountsAsZeroAndEveryChangeMarksTheGeometry)
{
    PieChart chart;
    chart.AddSlice(kRed);
    chart.AddSlice(kGreen);
    chart.SetSliceValue(0, 4.0f);
    chart.SetSliceValue(1, 1.0f);
    chart.BuildGeometry();
    EXPECT_FALSE(chart.IsDirty());
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(4);
    qvtest::CaptureFd err(2);
    chart.SetSliceValue(0, -5.0f);
    const std::string log = err.Text();
    err.Restore();
    SetConsoleVerbosity(verbosity);
    EXPECT_NE(log.find("PieChart: Cannot assign a negative value to a slice."), std::string::npos) << log;
    EXPECT_FLOAT_EQ(chart.GetSlice(0).m_Value, 0.0f);
    EXPECT_FLOAT_EQ(chart.GetTotal(), 1.0f);
    chart.BuildGeometry();
    chart.SetSliceValue(1, 1.0f);
    EXPECT_FLOAT_EQ(chart.GetTotal(), 1.0f);
    EXPECT_TRUE(chart.IsDirty());
}

TEST_F(PieChartTest, DrawingLeavesTheViewportAndBlendStateAsItFoundThem)
{
    PieChart chart;
    chart.AddSlice(kRed);
    chart.SetSliceValue(0, 1.0f);
    chart.SetRect(Rect{kLeft, kTop, kSide, kSide});
    Viewport before, after;
    Frame([&] {
        m_Device->GetViewport(&before);
        chart.Render(chart.GetRect());
        m_Device->GetViewport(&after);
    });
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    // A sprite drawn afterwards still lands where it should, in full.
    Frame([&] {
        chart.Render(chart.GetRect());
        GUIResources::Get()->DrawWhiteBlock(Rect{10, 10, 20, 20}, nullptr);
    });
    EXPECT_EQ(CountLit(10, 10, 30, 30), 400);
}

} // namespace
