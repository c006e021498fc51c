// Node line styles and quads, the fleet line style with its arrow fitting, the
// per-fleet line set and the node line colours.
#include "BrokenInputs.h"
#include "FakeStarMapView.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/FleetLineSet.h"
#include "game/ui/starmap/LineStyle.h"
#include "game/ui/starmap/NodeLineRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class StarMapLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override { FileSystem::Shutdown(); }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(StarMapLinesTest, NodeLineBlockWithoutTextureKeepsTexelRectangles)
{
    qvtest::WriteFile("Lines.script",
                      "Other { LineWidth 9 }\n"
                      "NodeLine {\n"
                      "  EndRect \"0 0 16 8\"\n  LineRect \"16 0 48 8\"\n"
                      "  Nested { LineWidth 7 }\n"
                      "  SystemRadiusMod 1.5\n  LineWidth 0.25\n  EndLength 0.5\n  Unknown 3\n}\n");
    LineStyle style;
    ASSERT_TRUE(style.Load("Lines.script"));
    EXPECT_EQ(style.GetTexture(), nullptr);
    EXPECT_EQ((std::vector<float>(style.m_EndRect, style.m_EndRect + 4)), (std::vector<float>{0, 0, 16, 8}));
    EXPECT_EQ((std::vector<float>(style.m_LineRect, style.m_LineRect + 4)),
              (std::vector<float>{16, 0, 64, 8}));
    EXPECT_FLOAT_EQ(style.m_SystemRadiusMod, 1.5f);
    EXPECT_FLOAT_EQ(style.m_LineWidth, 0.25f);
    EXPECT_FLOAT_EQ(style.m_EndLength, 0.5f);

    LineStyle missing;
    EXPECT_FALSE(missing.Load("NoSuch.script"));
}

// Positions along x of the 12 vertices, the ribbon facing a camera on -z.
std::vector<float> AlongX(const NodeLineVertex* v)
{
    std::vector<float> x;
    for (int i = 0; i < kNodeLineVertexCount; ++i)
        x.push_back(std::round(v[i].x * 1000.0f) / 1000.0f);
    return x;
}

TEST_F(StarMapLinesTest, NodeLineQuadsTrimCapAndStretchShortLines)
{
    LineStyle style;
    style.m_SystemRadiusMod = 2.0f;
    style.m_EndLength = 1.0f;
    style.m_LineWidth = 0.5f;
    const float end[4] = {0.0f, 0.0f, 0.25f, 1.0f};
    const float line[4] = {0.25f, 0.0f, 1.0f, 1.0f};
    std::copy(end, end + 4, style.m_EndRect);
    std::copy(line, line + 4, style.m_LineRect);
    NodeLineVertex v[kNodeLineVertexCount];
    const Vec3 camera(5.0f, 0.0f, -10.0f);

    // Length 10, trim 0.5 x 2 = 1: caps 1..2 and 8..9, the ribbon between.
    BuildNodeLineQuads(camera, Vec3(0, 0, 0), Vec3(10, 0, 0), 0.5f, style, v);
    EXPECT_EQ(AlongX(v), (std::vector<float>{1, 2, 2, 1, 2, 8, 8, 2, 8, 9, 9, 8}));
    // The ribbon lies across the line (in y, facing the camera), half-width 0.5.
    EXPECT_FLOAT_EQ(std::fabs(v[0].y - v[3].y), 1.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
    // Caps take the end rectangle, the far one mirrored; the middle the line rectangle.
    EXPECT_EQ((std::vector<float>{v[0].u, v[0].v, v[1].u, v[2].v}), (std::vector<float>{0, 1, 0.25f, 0}));
    EXPECT_EQ((std::vector<float>{v[8].u, v[9].u}), (std::vector<float>{0.25f, 0}));
    EXPECT_EQ((std::vector<float>{v[4].u, v[5].u}), (std::vector<float>{0.25f, 1}));

    // 2 x (1 + 1) > 3: one ribbon over the whole length, the caps empty.
    BuildNodeLineQuads(camera, Vec3(0, 0, 0), Vec3(3, 0, 0), 0.5f, style, v);
    EXPECT_EQ(AlongX(v), (std::vector<float>{0, 0, 0, 0, 0, 3, 3, 0, 3, 3, 3, 3}));
}

TEST_F(StarMapLinesTest, FleetLineStyleWarnsForEachMissingArrow)
{
    qvtest::WriteFile("Lines.script", "FleetLine {\n  STLTexture \"a.tga\"\n  WarpTexture \"b.tga\"\n"
                                      "  StutterTexture \"c.tga\"\n  TeleportTexture \"d.tga\"\n}\n"
                                      "fleetline {\n  FarcastTexture \"e.tga\"\n  ArrowLength 0.9\n}\n");
    std::unique_ptr<FleetLineRenderer> renderer;
    std::string log =
        qvtest::Logged([&] { renderer = std::make_unique<FleetLineRenderer>(nullptr, "Lines.script"); });
    EXPECT_NE(log.find("ArrowTexture node not specified"), std::string::npos) << log;
    EXPECT_EQ(log.find("ArrowTexture farcast"), std::string::npos) << log;
    EXPECT_EQ(renderer->GetArrowTextureName(3), FleetLineRenderer::kDefaultArrowTexture);
    EXPECT_EQ(renderer->GetArrowTextureName(5), "e.tga");
    EXPECT_FLOAT_EQ(renderer->m_ArrowLength, 0.9f);
    EXPECT_FLOAT_EQ(renderer->m_LoopTime, 1.0f);

    // The shipped style names every arrow.
    log = qvtest::Logged(
        [&] { renderer = std::make_unique<FleetLineRenderer>(nullptr, NodeLineRenderer::kStyleFile); });
    EXPECT_EQ(log.find("not specified"), std::string::npos) << log;
    EXPECT_EQ(renderer->GetArrowTextureName(3), "GUI/StarMap/arrow/Node.tga");
}

TEST_F(StarMapLinesTest, FleetLineFitting)
{
    qvtest::WriteFile("Lines.script", "FleetLine { ArrowLength 0.6\n GapLength 0.3 }\n");
    FleetLineRenderer renderer(nullptr, "Lines.script");
    const Vec3 camera(0, 0, -20);

    // Two systems 0.9 apart: doubled, 1.8 < 1.0 + 1.0, no line.
    StarMapNode a(StarMapNode::KIND_STARSYSTEM), b(StarMapNode::KIND_STARSYSTEM);
    float r = 2.0f * FleetLineRenderer::MarkerRadius(&a);
    EXPECT_FALSE(renderer.LayFleetLine(camera, Vec3(0, 0, 0), r, Vec3(1.8f, 0, 0), r, 0.0f).m_bDrawn);
    EXPECT_FLOAT_EQ(FleetLineRenderer::MarkerRadius(nullptr), 0.0f);
    StarMapNode sector(StarMapNode::KIND_LOCATION);
    EXPECT_FLOAT_EQ(FleetLineRenderer::MarkerRadius(&sector), 0.4f);

    // Room for less than one arrow: the arrow shrinks, no gap; the thirds keep the configured length.
    FleetLineLayout shortLine =
        renderer.LayFleetLine(camera, Vec3(0, 0, 0), 1.0f, Vec3(2.4f, 0, 0), 1.0f, 0.0f);
    ASSERT_TRUE(shortLine.m_bDrawn);
    EXPECT_NEAR(shortLine.m_Length, 0.4f, 1e-5f);
    EXPECT_NEAR(shortLine.m_Start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(shortLine.m_End.x, 1.4f, 1e-5f);
    // ℓ = 0.4, period 0.4: one whole arrow of three 0.2 thirds at 0, alphas rising to the front.
    ASSERT_EQ(shortLine.m_Arrows.size(), 3u);
    EXPECT_NEAR(shortLine.m_Arrows[2].m_Start, 0.4f, 1e-5f);
    EXPECT_NEAR(shortLine.m_Arrows[0].m_Alpha, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(shortLine.m_Arrows[2].m_Alpha, 1.0f, 1e-5f);
}

// The back of the first whole arrow along a long line, at a phase.
float FirstWholeArrow(const FleetLineRenderer& renderer, float phase)
{
    FleetLineLayout layout =
        renderer.LayFleetLine(Vec3(0, 0, -20), Vec3(0, 0, 0), 1.0f, Vec3(12, 0, 0), 1.0f, phase);
    const float gap = renderer.m_GapLength;
    float offset = phase * (renderer.m_ArrowLength + gap);
    for (size_t i = 0; i + 2 < layout.m_Arrows.size(); ++i) {
        if (std::fabs(layout.m_Arrows[i].m_Start - offset) < 1e-4f && layout.m_Arrows[i].m_Alpha < 0.5f)
            return layout.m_Arrows[i].m_Start;
    }
    return -1.0f;
}

TEST_F(StarMapLinesTest, ArrowTrainMovesTowardsTheSecondNodeAndStaysOnTheLine)
{
    qvtest::WriteFile("Lines.script", "FleetLine { ArrowLength 0.6\n GapLength 0.4 }\n");
    FleetLineRenderer renderer(nullptr, "Lines.script");
    float previous = -1.0f;
    for (float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
        float at = FirstWholeArrow(renderer, phase);
        EXPECT_GT(at, previous) << phase;
        previous = at;
        FleetLineLayout layout =
            renderer.LayFleetLine(Vec3(0, 0, -20), Vec3(0, 0, 0), 1.0f, Vec3(12, 0, 0), 1.0f, phase);
        for (const FleetLinePiece& piece : layout.m_Arrows) {
            EXPECT_GE(piece.m_Start, -1e-4f) << phase;
            EXPECT_LE(piece.m_Start + piece.m_Length, layout.m_Length + 1e-4f) << phase;
        }
    }
    // Past the gap a leading piece appears: the front thirds of an arrow whose front is at o - gap.
    FleetLineLayout layout =
        renderer.LayFleetLine(Vec3(0, 0, -20), Vec3(0, 0, 0), 1.0f, Vec3(12, 0, 0), 1.0f, 0.9f);
    ASSERT_FALSE(layout.m_Arrows.empty());
    EXPECT_NEAR(layout.m_Arrows[0].m_Start, 0.1f, 1e-4f);
    EXPECT_NEAR(layout.m_Arrows[0].m_Alpha, 2.0f / 3.0f, 1e-4f);
}

TEST_F(StarMapLinesTest, FleetLineSetVisibilityAndRemoval)
{
    FleetLineSet set(nullptr);
    StarMapNode fleetA(StarMapNode::KIND_FLEET), fleetB(StarMapNode::KIND_FLEET);
    StarMapNode s1(StarMapNode::KIND_STARSYSTEM), s2(StarMapNode::KIND_STARSYSTEM);
    FleetLine* a = set.AddLine(&fleetA, &fleetA, &s1, 0);
    FleetLine* b = set.AddLine(&fleetB, &fleetB, &s2, 1);
    FleetLine* chase = set.AddLine(&fleetB, &s2, &fleetA, 1); // a leg that ends at fleet A

    set.SetSelectedFleet(&fleetA);
    set.ToggleHidden();
    EXPECT_FALSE(a->m_bHidden);
    EXPECT_TRUE(b->m_bHidden);
    EXPECT_TRUE(chase->m_bHidden);
    set.ToggleHidden();
    EXPECT_FALSE(a->m_bHidden || b->m_bHidden || chase->m_bHidden);

    set.AdvancePhase(1.5f);
    set.AdvancePhase(0.5f);
    EXPECT_FLOAT_EQ(set.GetPhase(), 0.0f);
    set.AdvancePhase(0.5f);
    EXPECT_FLOAT_EQ(b->m_Phase, 0.25f);

    // Without a view on screen every line takes opaque white.
    SetActiveStarMapView(nullptr);
    b->m_Color[0] = 0.0f;
    set.SetFleetColor(&fleetB);
    EXPECT_FLOAT_EQ(b->m_Color[0], 1.0f);

    // Removing fleet A drops its entry and fleet B's, which holds a line to it.
    set.RemoveFleet(&fleetA);
    std::vector<FleetLine*> all;
    set.CollectAll(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(set.GetSelectedFleet(), nullptr);
}

TEST_F(StarMapLinesTest, HealthColoursAndTheDangerPulse)
{
    const float ok[4] = {0, 1, 0, 1}, low[4] = {1, 1, 0, 1}, moderate[4] = {0.5f, 1, 0, 1};
    const float a[4] = {1, 0, 0, 1}, b[4] = {0, 0, 1, 1};
    std::copy(ok, ok + 4, g_NodeLineHealthColorOk);
    std::copy(low, low + 4, g_NodeLineHealthColorLow);
    std::copy(moderate, moderate + 4, g_NodeLineHealthColorModerate);
    std::copy(a, a + 4, g_NodeLineHealthColorDangerA);
    std::copy(b, b + 4, g_NodeLineHealthColorDangerB);
    float out[4];
    for (auto [cls, expected] :
         std::vector<std::pair<int32_t, const float*>>{{1, low}, {2, moderate}, {3, ok}, {7, ok}, {-1, ok}}) {
        NodeLineRenderer::GetHealthColor(cls, 0.0f, out);
        EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>(expected, expected + 4))) << cls;
    }
    // Once per unit of time, whatever the period (which only shifts the pulse).
    for (float period : {0.0f, 0.3f}) {
        g_NodeLineHealthColorDangerPeriod = period;
        float first[4], later[4], half[4];
        NodeLineRenderer::GetHealthColor(0, 0.1f, first);
        NodeLineRenderer::GetHealthColor(0, 1.1f, later);
        NodeLineRenderer::GetHealthColor(0, 0.6f, half);
        EXPECT_NEAR(first[0], later[0], 1e-4f) << period;
        EXPECT_NEAR(first[0] + half[0], 1.0f, 1e-4f) << period;
    }
    g_NodeLineHealthColorDangerPeriod = 0.25f; // sin(2 pi 0.25) = 1: all the way to B
    NodeLineRenderer::GetDangerColor(0.0f, out);
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>(b, b + 4)));
}

// The broken styles of broken_line_styles/: both blocks read to lines that
// can be laid, a fleet line's train keeps within its bound whatever lengths
// the file gives, and lengths that are not lengths are logged and give no train.
TEST_F(StarMapLinesTest, BrokenStylesLayBoundedLines)
{
    const Vec3 camera(0, 30, -60), from(0, 0, 0), to(300, 0, 40);
    for (const auto& [name, bytes] : qvtest::ReadCorpus("game/ui/starmap/broken_line_styles")) {
        SCOPED_TRACE(name);
        qvtest::WriteFile(name, bytes);
        LineStyle style;
        NodeLineVertex vertices[kNodeLineVertexCount];
        std::unique_ptr<FleetLineRenderer> renderer;
        const std::string log = qvtest::Logged([&] {
            style.Load(name.c_str());
            BuildNodeLineQuads(camera, from, to, 0.5f, style, vertices);
            renderer = std::make_unique<FleetLineRenderer>(nullptr, name.c_str());
        });
        for (float phase : {0.0f, 0.7f}) {
            const FleetLineLayout layout = renderer->LayFleetLine(camera, from, 0.5f, to, 0.4f, phase);
            EXPECT_LE(layout.m_Arrows.size(), size_t(3 * FleetLineRenderer::kMaxArrowsPerLine + 6));
        }
        EXPECT_TRUE(std::isfinite(renderer->m_ArrowLength) && renderer->m_ArrowLength >= 0.0f);
        EXPECT_TRUE(std::isfinite(renderer->m_GapLength) && renderer->m_GapLength >= 0.0f);
        if (name == "not_a_number.script" || name == "negative_lengths.script")
            EXPECT_NE(log.find("FleetLineRenderer::LoadStyle: " + name + ": ArrowLength"), std::string::npos)
                << log;
    }
}

} // namespace
