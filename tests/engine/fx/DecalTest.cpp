// Decal geometry and fading without a device: the projection onto a flat
// square, facing and missing faces, the up-vector rule, fades on the decal
// clock and the colour rule.
#include "engine/fx/Decal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Holds a mesh in the form Decal::Build takes: each run of three entries in faces picks one
// triangle out of positions. Indices are not checked here, which lets a case below pass some that
// are out of range.
struct Geometry {
    std::vector<Vec3> positions;
    std::vector<int32_t> faces;
};

// A 10 x 10 square in the XY plane centred on the origin, facing +Z.
Geometry FlatSquare()
{
    // Both triangles run counter-clockwise seen from +Z, so their normals agree. They share the
    // diagonal y = x, so a patch centred on it is cut from both and has to join along that line.
    return {{Vec3(-5, -5, 0), Vec3(5, -5, 0), Vec3(5, 5, 0), Vec3(-5, 5, 0)}, {0, 1, 2, 0, 2, 3}};
}

// One triangle through the origin whose normal leans from +Z towards +X by that many degrees.
Geometry TiltedTriangle(float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    // Two unit vectors span the plane, and e2 x e1 = (sin a, 0, cos a) is its normal. At 70
    // degrees that is about (0.94, 0, 0.34).
    const Vec3 e1(0, 1, 0), e2(std::cos(a), 0, -std::sin(a));
    auto at = [&](float s, float t) {
        return Vec3(s * e2.x + t * e1.x, s * e2.y + t * e1.y, s * e2.z + t * e1.z);
    };
    // The corner order makes the face normal follow e2 x e1; swapping two corners would turn the
    // triangle away from +Z. The origin is the midpoint of the long edge.
    return {{at(-2, -2), at(2, -2), at(-2, 2)}, {0, 1, 2}};
}

struct Bounds {
    // The ranges start inside out so the first vertex sets all four. With no vertices they stay
    // that way, so callers assert that there is geometry first.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Bounds BoundsOf(const Decal& decal)
{
    Bounds b;
    for (const DecalVertex& v : decal.GetVertices()) {
        b.minX = std::min(b.minX, v.x);
        b.maxX = std::max(b.maxX, v.x);
        b.minY = std::min(b.minY, v.y);
        b.maxY = std::max(b.maxY, v.y);
    }
    return b;
}

// Sums the triangles' areas as seen along Z. Signs are dropped, so winding does not matter and an
// overlap adds area instead of cancelling it. The result is the true area just for patches
// parallel to the XY plane.
float Area(const Decal& decal)
{
    const auto& v = decal.GetVertices();
    const auto& idx = decal.GetIndices();
    float area = 0.0f;
    // Written as i + 2 < size because size() - 2 would wrap round for an empty index list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const DecalVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

TEST(DecalTest, AFlatSquareGetsAPatchCentredOnThePointLiftedOffTheSurface)
{
    const Geometry square = FlatSquare();
    Decal decal(nullptr);
    decal.Build(square.positions, square.faces, Vec3(1, 1, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), 4, 4, 1);
    ASSERT_FALSE(decal.GetVertices().empty());
    ASSERT_EQ(decal.GetIndices().size() % 3, 0u);
    const Bounds b = BoundsOf(decal);
    EXPECT_NEAR(b.minX, -1, 1e-5f);
    EXPECT_NEAR(b.maxX, 3, 1e-5f);
    EXPECT_NEAR(b.minY, -1, 1e-5f);
    EXPECT_NEAR(b.maxY, 3, 1e-5f);
    // The bounds alone would also hold for a patch with a hole in it; 4 x 4 = 16 shows that the
    // pieces from both triangles fill it exactly.
    EXPECT_NEAR(Area(decal), 16.0f, 1e-3f) << "the patch is whole: no gaps, no overlaps";
    for (const DecalVertex& v : decal.GetVertices()) {
        EXPECT_NEAR(v.z, 0.01f, 1e-6f) << "lifted along the face normal";
        EXPECT_FLOAT_EQ(v.nz, 1.0f);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        // u falls from 1 to 0 along +Y, v from 1 to 0 along +X.
        EXPECT_NEAR(v.u, 0.5f - (v.y - 1.0f) / 4.0f, 1e-5f);
        // At x = -1 this gives 0.5 + 2/4 = 1, and at x = 3 it gives 0, so the texture spans the
        // patch exactly once.
        EXPECT_NEAR(v.v, 0.5f - (v.x - 1.0f) / 4.0f, 1e-5f);
    }
}

TEST(DecalTest, OnlyFacesTurnedTowardsTheProjectorInsideTheBoxGetPolygons)
{
    // Each case is built with the same 4, 4, 1 size. The tilt limit lies between 70 and 80
    // degrees, that is between cosines of about 0.34 and 0.17. A face counts as facing when its
    // normal points along the direction, not against it.
    struct Case {
        const char* what;
        Geometry geometry;
        Vec3 point, direction, up;
        bool expectGeometry;
    } cases[] = {
        {"a face at 70 degrees", TiltedTriangle(70), Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), true},
        {"a face at 80 degrees", TiltedTriangle(80), Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), false},
        {"a face turned away", FlatSquare(), Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), false},
        {"a box beside the mesh", FlatSquare(), Vec3(20, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), false},
        {"a box above the mesh", FlatSquare(), Vec3(0, 0, 1.5f), Vec3(0, 0, 1), Vec3(0, 1, 0), false},
        {"a degenerate face",
         {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, {0, 1, 2}},
         Vec3(0, 0, 0),
         Vec3(0, 0, 1),
         Vec3(0, 1, 0),
         false},
        {"indices outside the positions",
         {{Vec3(0, 0, 0)}, {0, 1, 7}},
         Vec3(0, 0, 0),
         Vec3(0, 0, 1),
         Vec3(0, 1, 0),
         false},
    };
    for (const Case& c : cases) {
        // A new decal for each case, so geometry from an earlier one cannot pass for a result.
        Decal decal(nullptr);
        decal.Build(c.geometry.positions, c.geometry.faces, c.point, c.direction, c.up, 4, 4, 1);
        // Vertices and indices are checked separately: a rejected face must leave neither behind.
        EXPECT_EQ(!decal.GetVertices().empty(), c.expectGeometry) << c.what;
        EXPECT_EQ(!decal.GetIndices().empty(), c.expectGeometry) << c.what;
    }
}

TEST(DecalTest, AnUpAlongTheDirectionIsReplacedAndTheBoxStaysBounded)
{
    const Geometry square = FlatSquare();
    // One up runs along the direction and the other against it at three times the length, so the
    // rule may depend neither on sign nor on length.
    for (const Vec3& up : {Vec3(0, 0, 1), Vec3(0, 0, -3)}) {
        Decal decal(nullptr);
        // Width and height differ here so that swapped axes would show in the bounds.
        decal.Build(square.positions, square.faces, Vec3(0, 0, 0), Vec3(0, 0, 1), up, 4, 2, 1);
        ASSERT_FALSE(decal.GetVertices().empty());
        const Bounds b = BoundsOf(decal);
        // The replacement up (1, 0, 0) makes y the side axis (height 2), x the rise axis (width 4).
        EXPECT_NEAR(b.maxX - b.minX, 4.0f, 1e-5f);
        EXPECT_NEAR(b.maxY - b.minY, 2.0f, 1e-5f);
        EXPECT_NEAR(Area(decal), 8.0f, 1e-3f);
    }
}

TEST(DecalTest, FadesRunOnTheDecalClock)
{
    float clock = 10.0f;
    // The decal reads the time through this pointer, so assigning to clock is enough to move time
    // on for the rest of the test.
    SetDecalClock(&clock);
    Decal decal(nullptr);
    decal.Update();
    EXPECT_FLOAT_EQ(decal.GetAlpha(), 1.0f) << "a new decal shows at once";
    decal.FadeIn(1.0f);
    decal.Update();
    EXPECT_FLOAT_EQ(decal.GetAlpha(), 1.0f) << "a fade-in right after creation changes nothing";

    // The fade starts at clock 10.0 and lasts 0.2, so 10.1 is halfway. Alpha is already 0 at 10.2,
    // but the decal does not count as expired until a later update, here at 10.25.
    decal.FadeOut(0.2f);
    const struct {
        float time, alpha;
        bool expired;
    } steps[] = {{10.0f, 1.0f, false}, {10.1f, 0.5f, false}, {10.2f, 0.0f, false}, {10.25f, 0.0f, true}};
    for (const auto& step : steps) {
        clock = step.time;
        decal.Update();
        EXPECT_NEAR(decal.GetAlpha(), step.alpha, 1e-4f) << step.time;
        EXPECT_EQ(decal.IsExpired(), step.expired) << step.time;
    }

    // Turned round halfway through a fade-out, the fade-in starts from there.
    decal.FadeIn(0.5f);
    // The fade-in set off at 10.25 from alpha 0 and needs half a second, so by 11.0 it is over and
    // alpha is held at 1.
    clock = 11.0f;
    decal.Update();
    EXPECT_FLOAT_EQ(decal.GetAlpha(), 1.0f);
    decal.FadeOut(1.0f);
    clock = 11.5f;
    decal.Update();
    EXPECT_NEAR(decal.GetAlpha(), 0.5f, 1e-4f);
    decal.FadeIn(2.0f);
    decal.Update();
    EXPECT_NEAR(decal.GetAlpha(), 0.5f, 1e-4f) << "no jump when the fade turns";
    // The duration is for a full fade from 0 to 1, not for the part that is left: half a second at
    // 1/2 per second takes 0.5 to 0.75. The fade thus ends at 12.5, before the next step.
    clock = 12.0f;
    decal.Update();
    EXPECT_NEAR(decal.GetAlpha(), 0.75f, 1e-4f);
    clock = 12.6f;
    decal.Update();
    EXPECT_FLOAT_EQ(decal.GetAlpha(), 1.0f);
    // The decal had expired at 10.25; fading it in again has taken that back.
    EXPECT_FALSE(decal.IsExpired());
    // The clock is a local variable, so the pointer has to be withdrawn before it goes out of
    // scope.
    SetDecalClock(nullptr);
}

TEST(DecalTest, SetColorHalvesTheChannelsAndKeepsTheVertexAlpha)
{
    const Geometry square = FlatSquare();
    Decal decal(nullptr);
    decal.Build(square.positions, square.faces, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), 4, 4, 1);
    // Full intensity is stored as half: 1 x 127.5 is cut to 127, or 0x7F, in each colour channel.
    decal.SetColor(1, 1, 1, 1);
    for (const DecalVertex& v : decal.GetVertices())
        EXPECT_EQ(v.colour, 0xFF7F7F7Fu);
    // Clamping follows the halving: 2.5 x 127.5 = 318 is held at 0xFF, -1 goes to 0, and 0.2 x
    // 127.5 = 25.5 is cut to 25, or 0x19.
    decal.SetColor(2.5f, -1.0f, 0.2f, 0.0f);
    EXPECT_EQ(decal.GetVertices()[0].colour, 0xFFFF0019u) << "clamped, and the stored alpha is not applied";
    EXPECT_FLOAT_EQ(decal.GetColor()[3], 0.0f);

    // The clone belongs to the caller, who deletes it. It starts without geometry and needs its
    // own Build.
    Decal* copy = decal.Clone();
    EXPECT_TRUE(copy->GetVertices().empty());
    EXPECT_FLOAT_EQ(copy->GetScale(), 1.0f);
    delete copy;
}

} // namespace
