// Line graph geometry and batching (headless) and series drawn by PlotLine
// through the GL draw device, read back from the back buffer.
#include "engine/render/PlotLine.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/LineDrawer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <memory>
#include <vector>

namespace {

TEST(PlotGeometryTest, IntegerRectanglesRoundTrip)
{
    const Rect rects[] = {{10, 20, 300, 200}, {0, 0, 1, 1}, {-5, 7, 0, 3}};
    for (const Rect& r : rects) {
        PlotRect p = PlotRectFromIntRect(r);
        EXPECT_DOUBLE_EQ(p.right, r.x + r.width - 1.0);
        Rect back = IntRectFromPlotRect(p);
        EXPECT_EQ(back.x, r.x);
        EXPECT_EQ(back.y, r.y);
        EXPECT_EQ(back.width, r.width);
        EXPECT_EQ(back.height, r.height);
    }
    Rect truncated = IntRectFromPlotRect(PlotRect{1.9, 2.7, 10.9, 4.2});
    EXPECT_EQ(truncated.x, 1);
    EXPECT_EQ(truncated.y, 2);
    EXPECT_EQ(truncated.width, 10);
    EXPECT_EQ(truncated.height, 3);
}

TEST(PlotGeometryTest, BoundsMappingAndVisibleRange)
{
    PlotSeries series = {{0, 5}, {1, -2}, {2, 9}, {3, 1}, {4, 4}};
    PlotRect bounds = PlotRectFromPoints(series.data(), series.data() + series.size());
    EXPECT_DOUBLE_EQ(bounds.left, 0);
    EXPECT_DOUBLE_EQ(bounds.top, -2);
    EXPECT_DOUBLE_EQ(bounds.right, 4);
    EXPECT_DOUBLE_EQ(bounds.bottom, 9);

    // Larger values are drawn higher: the data minimum lands on the screen's bottom.
    PlotRect data{0, 0, 10, 100};
    PlotRect screen{100, 50, 300, 250};
    PlotPoint low = MapPlotPoint(data, screen, {0, 0});
    PlotPoint high = MapPlotPoint(data, screen, {10, 100});
    PlotPoint mid = MapPlotPoint(data, screen, {5, 25});
    EXPECT_DOUBLE_EQ(low.x, 100);
    EXPECT_DOUBLE_EQ(low.y, 250);
    EXPECT_DOUBLE_EQ(high.x, 300);
    EXPECT_DOUBLE_EQ(high.y, 50);
    EXPECT_DOUBLE_EQ(mid.x, 200);
    EXPECT_DOUBLE_EQ(mid.y, 200);

    struct Case {
        double left, right;
        int first, end;
    };
    const PlotPoint* base = series.data();
    const Case cases[] = {
        {1.5, 2.5, 1, 4}, // widened by one point on each side
        {0, 4, 0, 5},     // nothing beyond the ends to widen by
        {-9, -5, 0, 1},   // all points to the right
        {8, 9, 4, 5},     // all points to the left
        {1, 3, 0, 5},     // exact hits still widen
    };
    for (const Case& c : cases) {
        const PlotPoint* first;
        const PlotPoint* end;
        GetVisibleRange(PlotRect{c.left, 0, c.right, 1}, base, base + series.size(), first, end);
        EXPECT_EQ(first - base, c.first) << c.left << ".." << c.right;
        EXPECT_EQ(end - base, c.end) << c.left << ".." << c.right;
    }
}

struct Strip {
    std::vector<float> points;
    uint32_t argb;
};

std::vector<Strip> Batch(const PlotSeries& series, const PlotRect& data, const PlotRect& screen,
                         const PlotLineStyle& style)
{
    std::vector<Strip> strips;
    const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    BatchPlotSeries(colour, series, data, screen, style, [&](const float* points, int count, uint32_t argb) {
        strips.push_back({std::vector<float>(points, points + count * 2), argb});
    });
    return strips;
}

TEST(PlotGeometryTest, LongSeriesAreCutIntoJoinedStripsShadowFirst)
{
    PlotSeries series;
    for (int i = 0; i < 2500; ++i)
        series.push_back({double(i), double(i % 7)});
    PlotRect data{0, 0, 2499, 10};
    PlotRect screen{0, 0, 2499, 100};
    PlotLineStyle style;
    style.m_bShadow = true;
    std::vector<Strip> strips = Batch(series, data, screen, style);
    ASSERT_EQ(strips.size(), 6u);
    const size_t counts[] = {1000, 1000, 502};
    for (size_t pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(strips[pass * 3 + i].points.size(), counts[i] * 2) << pass << " " << i;
        // Strips join at shared vertices.
        for (size_t i = 0; i + 1 < 3; ++i) {
            const Strip& a = strips[pass * 3 + i];
            const Strip& b = strips[pass * 3 + i + 1];
            EXPECT_EQ(a.points[a.points.size() - 2], b.points[0]);
            EXPECT_EQ(a.points[a.points.size() - 1], b.points[1]);
        }
    }
    // Walked from the last point; the shadow is black at 0.8 alpha, two pixels right and down.
    EXPECT_EQ(strips[0].argb, 0xCC000000u);
    EXPECT_EQ(strips[3].argb, 0xFF00FF00u);
    PlotPoint last = MapPlotPoint(data, screen, series.back());
    EXPECT_FLOAT_EQ(strips[3].points[0], float(last.x));
    EXPECT_FLOAT_EQ(strips[3].points[1], float(last.y));
    EXPECT_FLOAT_EQ(strips[0].points[0], float(last.x) + 2.0f);
    EXPECT_FLOAT_EQ(strips[0].points[1], float(last.y) + 2.0f);

    style.m_bShadow = false;
    EXPECT_EQ(Batch(series, data, screen, style).size(), 3u);
    // A screen rectangle without area draws nothing.
    EXPECT_TRUE(Batch(series, data, PlotRect{10, 10, 10, 50}, style).empty());
    EXPECT_TRUE(Batch(series, data, PlotRect{10, 50, 40, 50}, style).empty());
    EXPECT_TRUE(Batch(PlotSeries{}, data, screen, style).empty());
}

class PlotLineDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("plot line test", 120, 80);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 120, 80, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // The back buffer's pixel at x, y from the top-left corner, as 0xAARRGGBB.
    uint32_t Pixel(int x, int y)
    {
        const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device, "plot.tga");
        EXPECT_FALSE(pixels.IsEmpty());
        return pixels.IsEmpty() ? 0 : pixels.Argb(x, y);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(PlotLineDrawTest, DrawsTheLineOverItsShadowAndRegistersWithTheDevice)
{
    PlotLine* line = new PlotLine(m_Device);
    ASSERT_NE(line->GetLineDrawer(), nullptr);
    ASSERT_TRUE(line->GetLineDrawer()->IsReady());
    // A registered client cannot register again.
    EXPECT_FALSE(m_Device->RegisterClient(line));

    ASSERT_TRUE(m_Device->BeginScene());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->Clear(white, CLEAR_TARGET | CLEAR_ZBUFFER);
    // A horizontal line at y = 40 across the middle, 4 pixels wide.
    PlotSeries series = {{0, 50}, {50, 50}, {100, 50}};
    PlotRect data{0, 0, 100, 100};
    PlotRect screen{10, 0, 110, 80};
    PlotLineStyle style;
    style.m_Width = 4.0f;
    style.m_bShadow = true;
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    line->DrawSeries(red, series, data, screen, style);
    EXPECT_EQ(line->GetLineDrawer()->GetWidth(), 4.0f);
    EXPECT_EQ(line->GetLineDrawer()->GetPatternScale(), 2.5f);
    EXPECT_TRUE(line->GetLineDrawer()->GetAntialias());
    m_Device->EndScene();

    EXPECT_EQ(Pixel(60, 40), 0xFFFF0000u);
    // The shadow shows two pixels below the line: black at 0.8 over white.
    uint32_t shadow = Pixel(60, 43);
    EXPECT_EQ(shadow & 0xFF, (shadow >> 8) & 0xFF);
    EXPECT_NEAR(int(shadow & 0xFF), 51, 2);
    // Outside the screen rectangle's x range nothing is drawn.
    EXPECT_EQ(Pixel(5, 40), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(60, 20), 0xFFFFFFFFu);

    // Unregistered on destruction.
    IDeviceClient* client = line;
    line->Release();
    EXPECT_FALSE(m_Device->UnregisterClient(client));
}

TEST_F(PlotLineDrawTest, PatternGapsAreLeftUndrawn)
{
    LineDrawer drawer(m_Device);
    ASSERT_TRUE(drawer.IsReady());
    ASSERT_TRUE(m_Device->BeginScene());
    m_Device->Clear(nullptr, CLEAR_TARGET);
    drawer.SetWidth(3.0f);
    drawer.SetPattern(0x0000FFFFu); // 16 steps on, 16 off
    drawer.SetPatternScale(1.0f);
    ASSERT_TRUE(drawer.Begin());
    const float points[] = {0.0f, 10.0f, 100.0f, 10.0f};
    EXPECT_TRUE(drawer.Draw(points, 2, 0xFF0000FFu));
    drawer.End();
    m_Device->EndScene();
    EXPECT_EQ(Pixel(8, 10), 0xFF0000FFu);
    EXPECT_EQ(Pixel(24, 10) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(Pixel(40, 10), 0xFF0000FFu);
}

} // namespace
