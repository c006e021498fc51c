// The simple painter on an offscreen GL device with the shipped effects: drawn
// pixels, the shapes' vertex limits, the vertex ring, nesting and the world
// matrix stack.
#include "engine/render/SimplePainter.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pixel positions in the tests are written for this size; the strip test also places its points
// row by row using the width.
constexpr int kSimplePainterWidth = 200;
constexpr int kSimplePainterHeight = 150;
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};

// Keeps the points each line strip, fan, strip and list call was given.
class RecordingPainter : public SimplePainter {
public:
    // A copy of the points in one call. The kind is kept as a plain pointer, so it has to be a
    // string literal or something else that outlives the call.
    struct Call {
        const char* kind;
        std::vector<Vec3> points;
    };
    // Shapes such as DrawCircle are not overridden here. They show up in m_Calls because they draw
    // through these virtual methods, and the points are recorded before the base class draws them.
    void DrawLineStrip3D(const float* points, uint32_t count, const float* colour) override
    {
        Record("strip3d", points, count);
        SimplePainter::DrawLineStrip3D(points, count, colour);
    }
    void DrawTriangleFan(const float* colour, const float* points, uint32_t count) override
    {
        Record("fan", points, count);
        SimplePainter::DrawTriangleFan(colour, points, count);
    }
    void DrawTriangleStrip(const float* colour, const float* points, uint32_t count) override
    {
        Record("tristrip", points, count);
        SimplePainter::DrawTriangleStrip(colour, points, count);
    }
    void DrawLineList3D(const float* points, uint32_t count, const float* colour) override
    {
        Record("list", points, count);
        SimplePainter::DrawLineList3D(points, count, colour);
    }
    // Calls pile up until a test clears the list, so a test clears it before it counts.
    std::vector<Call> m_Calls;

private:
    // Reads three floats per point, so points must hold 3 * count values. A count of 0 still adds
    // a call, with no points in it.
    void Record(const char* kind, const float* points, uint32_t count)
    {
        Call call{kind, {}};
        for (uint32_t i = 0; i < count; ++i)
            call.points.push_back(Vec3(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
        m_Calls.push_back(call);
    }
};

// Mounts the shipped data folder and starts the effect library before the painter is created, then
// hands every test a painter that records its calls.
class SimplePainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("painter test", kSimplePainterWidth, kSimplePainterHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kSimplePainterWidth, kSimplePainterHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        m_Painter = new RecordingPainter();
        ASSERT_TRUE(m_Painter->Create(m_Device));
    }
    void TearDown() override
    {
        // The painter goes first, while the library and the device it was created with are still
        // there.
        SafeRelease(m_Painter);
        ShutdownEffectLibrary();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    void BeginFrame()
    {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
    }
    std::vector<uint32_t> ReadFrame()
    {
        qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
        EXPECT_EQ(pixels.m_Argb.size(), size_t(kSimplePainterWidth) * kSimplePainterHeight);
        // After a short read this fills up with zeros, so At stays in bounds. Zero matches none of
        // the opaque colours the tests look for.
        pixels.m_Argb.resize(size_t(kSimplePainterWidth) * kSimplePainterHeight);
        return pixels.m_Argb;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kSimplePainterWidth + x];
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    RecordingPainter* m_Painter = nullptr;
};

// The second corner is exclusive: from 10, 20 to 30, 25 the columns 10 to 29 and the rows 20 to 24
// are filled, 100 pixels in all.
TEST_F(SimplePainterTest, ARectangleFillsExactlyItsPixels)
{
    BeginFrame();
    ASSERT_TRUE(m_Painter->Begin2D(nullptr));
    const float corner[2] = {10.0f, 20.0f}, opposite[2] = {30.0f, 25.0f};
    m_Painter->DrawRect2D(kRed, corner, opposite);
    m_Painter->DrawLine2D(50.0f, 60.0f, 80.0f, 60.0f, kGreen);
    m_Painter->End2D();
    m_Device->EndScene();
    const std::vector<uint32_t> pixels = ReadFrame();
    int red = 0;
    for (int y = 0; y < kSimplePainterHeight; ++y)
        for (int x = 0; x < kSimplePainterWidth; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
            // Red is counted over the whole frame. A gap inside the rectangle fails at its own
            // pixel, and red outside it pushes the total above 100.
            if (At(pixels, x, y) == 0xFFFF0000u)
                ++red;
            else
                EXPECT_FALSE(inside) << x << "," << y;
        }
    EXPECT_EQ(red, 20 * 5);
    // A line on whole pixels lights that row.
    EXPECT_EQ(At(pixels, 65, 60), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 65, 61), 0xFF000000u);
}

TEST_F(SimplePainterTest, WorldLinesLandWhereTheCameraProjectsThem)
{
    Camera camera;
    camera.SetProjection(1.0f, float(kSimplePainterWidth) / kSimplePainterHeight, 1.0f, 100.0f);
    // Row 3 of the matrix holds the translation and column 1 is y. The change only reaches the
    // projection through UpdateWorld and then UpdateView.
    camera.GetToParentMatrix()(3, 1) = -10.0f; // ten back, looking along +y
    camera.UpdateWorld();
    camera.UpdateView();
    Viewport viewport;
    viewport.width = kSimplePainterWidth;
    viewport.height = kSimplePainterHeight;
    // Two level lines, one above and one below the view axis, so they land on different rows and
    // cannot be taken for each other.
    const Vec3 ends[4] = {Vec3(-2, 0, 1), Vec3(2, 0, 1), Vec3(-1, 0, -2), Vec3(3, 0, -2)};
    Vec3 projected[4];
    camera.Project(viewport, projected, ends, 4);

    BeginFrame();
    ASSERT_TRUE(m_Painter->Begin3D(&camera, nullptr));
    m_Painter->DrawLine3D(ends[0].x, ends[0].y, ends[0].z, ends[1].x, ends[1].y, ends[1].z, kRed);
    m_Painter->End3D();
    // Without a camera the last view-projection stays.
    ASSERT_TRUE(m_Painter->Begin3D(nullptr, nullptr));
    m_Painter->DrawLine3D(ends[2].x, ends[2].y, ends[2].z, ends[3].x, ends[3].y, ends[3].z, kGreen);
    m_Painter->End3D();
    m_Device->EndScene();
    const std::vector<uint32_t> pixels = ReadFrame();
    for (int line = 0; line < 2; ++line) {
        const uint32_t colour = line == 0 ? 0xFFFF0000u : 0xFF00FF00u;
        const Vec3& a = projected[2 * line];
        const Vec3& b = projected[2 * line + 1];
        // Samples inside the line and not at its ends, where it may stop a pixel early.
        for (float t : {0.1f, 0.5f, 0.9f}) {
            const int x = int(a.x + (b.x - a.x) * t);
            const int y = int(a.y + (b.y - a.y) * t);
            bool found = false;
            // The projected position is cut to a whole number, and the rasteriser may round to the
            // neighbouring row, so one row either way is accepted.
            for (int dy = -1; dy <= 1; ++dy)
                found = found || At(pixels, x, y + dy) == colour;
            EXPECT_TRUE(found) << line << " at " << x << "," << y;
        }
    }
}

TEST_F(SimplePainterTest, ShapesKeepTheirVertexLimits)
{
    const float pi = 3.14159265f;
    struct Case {
        const char* name;
        std::function<void()> draw;
        size_t points; // 0: nothing drawn
    };
    // A circle has one point more than its segments, as it closes on its start: 8 gives 9, and 100
    // is held at 36 and gives 37. A disc has two more than its segments, so 4 gives 6 and 34 means
    // it was held at 32. An arc over 2 pi in steps of 0.01 would need over 600 points and is held
    // at 32. The cube has 12 edges of 2 points.
    const Case cases[] = {
        {"circle 100", [&] { m_Painter->DrawCircle(kRed, 100); }, 37},
        {"circle 8", [&] { m_Painter->DrawCircle(kRed, 8); }, 9},
        {"circle 1", [&] { m_Painter->DrawCircle(kRed, 1); }, 0},
        {"arc step = range", [&] { m_Painter->DrawArc(0.0f, 1.0f, kRed, 1.0f); }, 2},
        {"arc step > range", [&] { m_Painter->DrawArc(0.0f, 1.0f, kRed, 1.5f); }, 0},
        {"arc many", [&] { m_Painter->DrawArc(0.0f, 2 * pi, kRed, 0.01f); }, 32},
        {"disc 100", [&] { m_Painter->DrawDisc(kRed, 100); }, 34},
        {"disc 4", [&] { m_Painter->DrawDisc(kRed, 4); }, 6},
        {"cube", [&] { m_Painter->DrawWireCube(kRed, Vec3(0, 0, 0), 2.0f); }, 24},
    };
    ASSERT_TRUE(m_Painter->Begin3D(nullptr, nullptr));
    for (const Case& c : cases) {
        m_Painter->m_Calls.clear();
        c.draw();
        if (c.points == 0) {
            // A shape may refuse before it draws or pass on fewer than two points; both leave
            // nothing on the screen.
            EXPECT_TRUE(m_Painter->m_Calls.empty() || m_Painter->m_Calls[0].points.size() < 2) << c.name;
            continue;
        }
        ASSERT_EQ(m_Painter->m_Calls.size(), 1u) << c.name;
        EXPECT_EQ(m_Painter->m_Calls[0].points.size(), c.points) << c.name;
    }

    // A circle starts at +y, turns towards +x and closes on its first point.
    m_Painter->m_Calls.clear();
    m_Painter->DrawCircle(kRed, 4);
    // This refers into m_Calls, so it must not be used after the next clear.
    const std::vector<Vec3>& circle = m_Painter->m_Calls[0].points;
    EXPECT_NEAR(circle[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(circle[1].x, 1.0f, 1e-5f);
    EXPECT_EQ(circle[4].x, circle[0].x);

    // An arc drawn from 1 to 0 is the arc from 0 to 1.
    m_Painter->m_Calls.clear();
    m_Painter->DrawArc(1.0f, 0.0f, kRed, 0.1f);
    m_Painter->DrawArc(0.0f, 1.0f, kRed, 0.1f);
    ASSERT_EQ(m_Painter->m_Calls.size(), 2u);
    ASSERT_EQ(m_Painter->m_Calls[0].points.size(), 11u);
    // The same values at the same index show that the swapped arc is also drawn in the same
    // direction.
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(m_Painter->m_Calls[0].points[i].x, m_Painter->m_Calls[1].points[i].x);
    // Angles start at +y and turn towards +x, so x is the sine of the angle; the last of the 11
    // points is at angle 1.
    EXPECT_NEAR(m_Painter->m_Calls[0].points[10].x, std::sin(1.0f), 1e-5f);

    // One triangle strip per sphere band, at most 200 vertices each.
    m_Painter->m_Calls.clear();
    // At two vertices per step, 150 steps would go far beyond the limit of 200, so every band is
    // cut down. The first band starts at the pole at y = -1.
    m_Painter->DrawUnitSphere(kRed, 150, 4);
    ASSERT_EQ(m_Painter->m_Calls.size(), 4u);
    EXPECT_EQ(m_Painter->m_Calls[0].points.size(), 200u);
    EXPECT_NEAR(m_Painter->m_Calls[0].points[0].y, -1.0f, 1e-5f);

    // A ring of more than 36 segments draws 36: 74 vertices of the ring.
    const uint32_t before = m_Painter->GetRing().m_Used;
    m_Painter->DrawRing(kRed, 0.5f, 1.0f, 100);
    // 74 is two vertices at each of 36 + 1 positions. The sum only holds while these fit behind
    // the vertices already used, since a restart of the ring would reset m_Used. Shapes added
    // earlier in this test use up that room.
    EXPECT_EQ(m_Painter->GetRing().m_Used, before + 74);
    m_Painter->End3D();
}

TEST_F(SimplePainterTest, TheRingRestartsAndLargeCallsAreSplit)
{
    ASSERT_TRUE(m_Painter->Begin2D(nullptr));
    std::vector<float> points;
    for (int i = 0; i < 2000; ++i) {
        points.push_back(float(i % kSimplePainterWidth));
        points.push_back(float(i / kSimplePainterWidth));
    }
    m_Painter->DrawPoints2D(points.data(), 2000, kRed);
    EXPECT_EQ(m_Painter->GetRing().m_Used, 2000u);
    // Read after the first 2000 points, so the check below counts only the restart caused by the
    // second call.
    const uint32_t discards = m_Painter->GetRingDiscards();
    // 60 more do not fit: the ring restarts at vertex 0.
    m_Painter->DrawPoints2D(points.data(), 60, kRed);
    // 2000 points fit and 2060 do not, so the ring's size lies between these counts.
    EXPECT_EQ(m_Painter->GetRingDiscards(), discards + 1);
    EXPECT_EQ(m_Painter->GetRing().m_Used, 60u);

    // A strip of 5000 points goes in three pieces that share their joining points.
    std::vector<float> strip;
    // A zigzag between x = 10 and x = 150 whose y grows slowly from 0 to just under 140, so the
    // height on the screen tells how far along the strip a pixel was drawn.
    for (int i = 0; i < 5000; ++i) {
        strip.push_back(float(i % 2 ? 150 : 10));
        strip.push_back(float(i) / 5000.0f * 140.0f);
    }
    BeginFrame();
    const uint64_t calls = m_Device->GetDrawCallCount();
    m_Painter->DrawLineStrip2D(strip.data(), 5000, kGreen);
    // The ring holds at least 2000 and fewer than 2060 points. Neighbouring pieces share a point,
    // so two pieces reach at most 4117 points and three reach at least 5998: 5000 takes three.
    EXPECT_EQ(m_Device->GetDrawCallCount(), calls + 3);
    m_Painter->End2D();
    m_Device->EndScene();
    // The last segments, from the third piece, are drawn.
    const std::vector<uint32_t> pixels = ReadFrame();
    int green = 0;
    // Row 136 is reached near point 4857, while the third piece begins before point 4120, so green
    // in these rows must come from that piece.
    for (int x = 20; x < 140; ++x)
        for (int y = 136; y < 141; ++y)
            green += At(pixels, x, y) == 0xFF00FF00u;
    EXPECT_GT(green, 20);
}

TEST_F(SimplePainterTest, BeginsNestAndTheWorldStackHoldsFifteen)
{
    Viewport small;
    small.x = 10;
    small.y = 10;
    small.width = 50;
    small.height = 40;
    // Set before the first begin, so this is the viewport that the last end has to bring back.
    m_Device->SetViewport(&small);
    ASSERT_TRUE(m_Painter->Begin2D(nullptr));
    Viewport seen;
    m_Device->GetViewport(&seen);
    // Begin2D widens the viewport to the whole target.
    EXPECT_EQ(seen.width, uint32_t(kSimplePainterWidth));
    ASSERT_TRUE(m_Painter->Begin2D(nullptr));
    m_Painter->End2D();
    m_Device->GetViewport(&seen);
    EXPECT_EQ(seen.width, uint32_t(kSimplePainterWidth)); // only the last end restores
    m_Painter->End2D();
    m_Device->GetViewport(&seen);
    EXPECT_EQ(seen.x, 10u);
    EXPECT_EQ(seen.width, 50u);
    EXPECT_EQ(m_Painter->GetBeginCount(), 0);
    m_Painter->End2D(); // an end without a begin does nothing
    EXPECT_EQ(m_Painter->GetBeginCount(), 0);

    std::string log = qvtest::Logged([&] {
        // Fifteen nested begins fit without a message. They are left open here so that the next
        // begin is the sixteenth.
        for (int i = 0; i < 15; ++i)
            EXPECT_TRUE(m_Painter->Begin3D(nullptr, nullptr));
    });
    EXPECT_EQ(log.find("World matrix stack full"), std::string::npos);
    // The sixteenth begin only logs that the stack is full. It still returns true and still
    // counts, so it needs its own end.
    log = qvtest::Logged([&] { EXPECT_TRUE(m_Painter->Begin3D(nullptr, nullptr)); });
    EXPECT_NE(log.find("SimplePainter: World matrix stack full\n"), std::string::npos) << log;
    // Sixteen ends match the fifteen begins and the one that did not fit on the stack.
    for (int i = 0; i < 16; ++i)
        m_Painter->End3D();
    EXPECT_EQ(m_Painter->GetBeginCount(), 0);

    // Without a vertex buffer (a lost device) nothing begins.
    m_Painter->OnLostDevice();
    // A begin that returns false has not begun anything, so no End2D follows it.
    EXPECT_FALSE(m_Painter->Begin2D(nullptr));
    EXPECT_TRUE(m_Painter->OnResetDevice());
    EXPECT_TRUE(m_Painter->Begin2D(nullptr));
    m_Painter->End2D();
}

} // namespace
