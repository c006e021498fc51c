// Turret firing arcs: the arc's ends, the ticked radial lines and what reaches
// the painter, recorded by a painter that draws nothing.
#include "game/defs/TurretArc.h"

#include "engine/render/SimplePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

class RecordingPainter : public SimplePainter {
public:
    bool Begin3D(const Camera* camera, const Mat4* world) override
    {
        m_World = world ? *world : Mat4();
        ++m_Begins;
        return true;
    }
    void End3D() override { ++m_Ends; }
    void DrawArc(float a, float b, const float* colour, float step) override
    {
        m_ArcFrom = a;
        m_ArcTo = b;
        m_Step = step;
    }
    void DrawLineList3D(const float* points, uint32_t count, const float* colour) override
    {
        m_Points.assign(points, points + 3 * count);
    }

    Mat4 m_World;
    int m_Begins = 0, m_Ends = 0;
    float m_ArcFrom = 0.0f, m_ArcTo = 0.0f, m_Step = 0.0f;
    std::vector<float> m_Points;
};

TurretArcStyle Style()
{
    TurretArcStyle style;
    style.RangeThreshold = 500.0f;
    style.TickSpacingFar = 250.0f; // 4 ticks at range 1000
    style.TickSpacingNear = 50.0f;
    style.TickHalfLength = 20.0f;
    return style;
}

TEST(TurretArcTest, AFullCircleHasOneTickedRadialLine)
{
    RecordingPainter painter;
    Mat4 mount;
    mount(3, 0) = 7.0f;
    DrawTurretArc(&painter, Style(), mount, 1000.0f, 2 * kPi, 0.0f);
    EXPECT_EQ(painter.m_Begins, 1);
    EXPECT_EQ(painter.m_Ends, 1);
    EXPECT_NEAR(painter.m_ArcFrom, 0.0f, 1e-5f);
    EXPECT_NEAR(painter.m_ArcTo, 2 * kPi, 1e-5f);
    EXPECT_NEAR(painter.m_Step, kPi / 32, 1e-7f);
    // The rotation is scaled by the range, the position is not.
    EXPECT_EQ(painter.m_World(0, 0), 1000.0f);
    EXPECT_EQ(painter.m_World(3, 0), 7.0f);
    // One radial line and 4 ticks: 10 points.
    ASSERT_EQ(painter.m_Points.size(), 10u * 3);
    // The radial line at the middle angle (pi) runs to (0, -1).
    EXPECT_NEAR(painter.m_Points[4], -1.0f, 1e-5f);
    // The first tick at distance 0.25 spans +-0.02 across the line.
    EXPECT_NEAR(painter.m_Points[6], 0.02f, 1e-5f);
    EXPECT_NEAR(painter.m_Points[7], -0.25f, 1e-5f);
    EXPECT_NEAR(painter.m_Points[9], -0.02f, 1e-5f);
}

TEST(TurretArcTest, APartialArcHasThreeTickedRadialLines)
{
    std::vector<float> points;
    float from = 0.0f, to = 0.0f;
    // Near range (below the threshold): spacing 50 of 200 gives 4 ticks.
    EXPECT_FALSE(BuildTurretArcLines(Style(), 200.0f, 0.5f, -0.5f, &from, &to, points));
    EXPECT_EQ(from, -0.5f);
    EXPECT_EQ(to, 0.5f);
    ASSERT_EQ(points.size(), size_t(6 * 4 + 6) * 3);
    // At the first end (-0.5) the ticks run from the line to one side only.
    const float* first = &points[11 * 3]; // the radial line's outer end
    EXPECT_NEAR(first[0], std::sin(-0.5f), 1e-5f);
    const float* tick = &points[12 * 3];
    const float r = 0.25f;
    EXPECT_NEAR(tick[0], r * std::sin(-0.5f), 1e-5f);
    EXPECT_NEAR(tick[3], r * std::sin(-0.5f) + 0.1f * std::cos(-0.5f), 1e-5f);
    // No painter, or no range: nothing happens.
    DrawTurretArc(nullptr, Style(), Mat4(), 200.0f, 0.0f, 1.0f);
    RecordingPainter painter;
    DrawTurretArc(&painter, Style(), Mat4(), 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(painter.m_Begins, 0);
}

} // namespace
