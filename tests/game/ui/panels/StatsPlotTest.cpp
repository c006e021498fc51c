// The statistics graph's plot without a screen: the bounds a line gives
// (headroom above and below, the flat line under 1), the x window by span
// and game length, the turn bands and label steps, and the value ticks.
#include "game/ui/panels/StatsPlot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace statsplottest {

// One point for each turn with both ends included, so Flat(1, 5, v) has five points; a last turn
// before the first gives a line without points.
StatsPlotLine Flat(int first, int last, double value)
{
    StatsPlotLine line;
    for (int turn = first; turn <= last; ++turn)
        line.m_Points.push_back(PlotPoint{double(turn), value});
    return line;
}

TEST(StatsPlotTest, ClearedBoundsGiveWayToTheFirstLine)
{
    StatsPlot plot;
    // Cleared bounds are inside out, left above right and top above bottom, so the first point
    // replaces them by plain minimum and maximum. Top holds the smallest value and bottom the
    // largest.
    EXPECT_DOUBLE_EQ(plot.GetBounds().left, 100000.0);
    EXPECT_DOUBLE_EQ(plot.GetBounds().top, double(FLT_MAX));
    EXPECT_DOUBLE_EQ(plot.GetBounds().right, 1.0);
    EXPECT_DOUBLE_EQ(plot.GetBounds().bottom, double(FLT_MIN));
    EXPECT_DOUBLE_EQ(plot.GetYTickStep(), 2.0) << "no values: the window has no height";
    StatsPlotLine empty;
    plot.AddLine(empty);
    EXPECT_DOUBLE_EQ(plot.GetBounds().left, 100000.0) << "a line without points widens nothing";
    StatsPlotLine narrow;
    // A width under 1 is raised to 1, and the point at turn 0 must not pull the left bound below
    // turn 1.
    narrow.m_Width = 0.2f;
    narrow.m_Points = {{0.0, 3.0}};
    plot.AddLine(narrow);
    EXPECT_FLOAT_EQ(plot.GetLines().back().m_Width, 1.0f);
    EXPECT_DOUBLE_EQ(plot.GetBounds().left, 1.0) << "turns start at 1";
    // All turns while the first turn is processed: no turn has ended, yet the window keeps a width.
    plot.SetXSpan(0.0);
    EXPECT_DOUBLE_EQ(plot.GetXSpan(), 1.0);
    EXPECT_GT(plot.GetWindow().right, plot.GetWindow().left);
}

TEST(StatsPlotTest, WindowsBandsLabelsAndTicks)
{
    struct Case {
        const char* m_Name;
        int m_FirstTurn;
        int m_LastTurn;
        std::vector<double> m_Values; // by turn from the first; the last repeats
        double m_Span;
        PlotRect m_Window;
        int m_Band;
        int m_LabelStep;
        std::vector<int64_t> m_FirstLabels;
        std::vector<double> m_Ticks;
    };
    // A short game's window starts at turn 1 and ends at 1 + span, 21 for 20 turns. At turn 60 it
    // ends at 61 and starts at 61 - 20 = 41. The headroom is a tenth of the extreme value on
    // either side: 50000 gives -5000 to 55000, and -20 to 10 gives -22 to 11. Labels count down
    // from the highest multiple of the step, and ticks run from 0 upwards first, then from 0
    // downwards.
    const Case cases[] = {
        {"turn 1, 20 turns, all zero", 1, 1, {0.0}, 20.0, {1, -1, 21, 11}, 1, 5, {20, 15, 10, 5}, {0, 5, 10}},
        {"0 to 50000",
         1,
         2,
         {0.0, 50000.0},
         20.0,
         {1, -5000, 21, 55000},
         1,
         5,
         {20, 15, 10, 5},
         {0, 10000, 20000, 30000, 40000, 50000}},
        {"all 150 turns", 1, 150, {4.0}, 150.0, {1, -0.4, 151, 4.4}, 5, 20, {140, 120, 100}, {0, 1, 2, 3, 4}},
        {"the last 20 of 60",
         40,
         60,
         {7.0},
         20.0,
         {41, -0.7, 61, 7.7},
         1,
         5,
         {60, 55, 50, 45},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"falling below zero",
         1,
         3,
         {-20.0, 10.0},
         20.0,
         {1, -22, 21, 11},
         1,
         5,
         {20},
         {0, 5, 10, -5, -10, -15, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        StatsPlot plot;
        plot.SetXSpan(c.m_Span);
        StatsPlotLine line;
        for (int turn = c.m_FirstTurn; turn <= c.m_LastTurn; ++turn) {
            // Turns past the listed values repeat the last one: {-20, 10} over turns 1 to 3 gives
            // -20, 10, 10.
            const size_t at = std::min(size_t(turn - c.m_FirstTurn), c.m_Values.size() - 1);
            line.m_Points.push_back(PlotPoint{double(turn), c.m_Values[at]});
        }
        plot.AddLine(line);
        const PlotRect window = plot.GetWindow();
        EXPECT_DOUBLE_EQ(window.left, c.m_Window.left);
        // Values such as -0.4 and 7.7 have no exact binary form, so top and bottom get a
        // tolerance; left and right are whole turns and are compared as doubles.
        EXPECT_NEAR(window.top, c.m_Window.top, 1e-9);
        EXPECT_DOUBLE_EQ(window.right, c.m_Window.right);
        EXPECT_NEAR(window.bottom, c.m_Window.bottom, 1e-9);
        EXPECT_EQ(plot.GetBandWidth(), c.m_Band);
        EXPECT_EQ(plot.GetLabelStep(), c.m_LabelStep);
        const std::vector<int64_t> labels = plot.GetXLabels();
        // The case lists only the leading labels. The size is asserted first so that the loop
        // stays in range, and the last label is then checked against the window's left edge.
        ASSERT_GE(labels.size(), c.m_FirstLabels.size());
        for (size_t i = 0; i < c.m_FirstLabels.size(); ++i)
            EXPECT_EQ(labels[i], c.m_FirstLabels[i]) << i;
        EXPECT_GE(double(labels.back()), window.left);
        EXPECT_EQ(plot.GetYTicks(), c.m_Ticks);
    }
}

TEST(StatsPlotTest, LinesWidenTheBoundsTogether)
{
    StatsPlot plot;
    // The first line alone gives values from -10 to 110 over turns 1 to 5. The second lies inside
    // that height and only moves the right bound, from 5 to 9.
    plot.AddLine(Flat(1, 5, 100.0));
    plot.AddLine(Flat(3, 9, 0.5));
    EXPECT_DOUBLE_EQ(plot.GetBounds().left, 1.0);
    EXPECT_DOUBLE_EQ(plot.GetBounds().right, 9.0);
    EXPECT_DOUBLE_EQ(plot.GetBounds().top, -10.0) << "the lower of -0.1 x 100 and the flat line's -1";
    EXPECT_DOUBLE_EQ(plot.GetBounds().bottom, 110.0);
    // Clearing drops the lines and also puts the bounds back to their starting values, so old
    // extremes do not stretch the next plot.
    plot.Clear();
    EXPECT_TRUE(plot.GetLines().empty());
    EXPECT_DOUBLE_EQ(plot.GetBounds().left, 100000.0);
}

TEST(StatsPlotTest, TheLabelStripIsTheLastLine)
{
    StatsPlot plot;
    plot.SetRect(Rect{10, 20, 400, 300});
    // The line height is asked of the plot and not fixed here. With a line of 12, the strip would
    // start at 308 and the plot above it would be 288 high, so the two share the 300 without gap
    // or overlap.
    const int32_t line = plot.GetLabelLineHeight();
    EXPECT_GT(line, 0);
    EXPECT_EQ(plot.GetLabelStrip().y, 20 + 300 - line);
    EXPECT_EQ(plot.GetLabelStrip().height, line);
    EXPECT_EQ(plot.GetPlotRect().height, 300 - line);
    EXPECT_EQ(plot.GetPlotRect().width, 400);
}

} // namespace statsplottest
