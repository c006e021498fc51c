/*
 * Checks the box collision functions against results that can be worked out by hand. Boxes start
 * world-aligned with chosen half-extents, some are then turned by a matrix, and vector results are
 * compared component by component within a tolerance. The tests go from whole-box overlap and
 * separation, through contact points and clipping, to the helpers and the segment test. They share
 * no state; each builds its own boxes.
 */
#include "engine/core/sim/BoxCollision.h"
#include "engine/core/MathOps.h"

#include "BoxTestUtil.h"

#include <gtest/gtest.h>

namespace {

using qvtest::AlignedBox;

// Overwrites the axes with the rows of r instead of multiplying them in, so a rotation b already
// had is lost; centre and extents stay.
OrientedBox Rotated(OrientedBox b, const Mat3& r)
{
    for (int k = 0; k < 3; ++k)
        b.axis[k] = Vec3(r(k, 0), r(k, 1), r(k, 2));
    return b;
}

void ExpectVec(const Vec3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(BoxCollisionTest, UnitBoxesAlongXOverlapOrSeparate)
{
    const OrientedBox a = AlignedBox(Vec3(0, 0, 0), 0.5f, 0.5f, 0.5f);
    Vec3 n;
    float depth = 0;
    // The half-extents add up to 1.0 and the centres are 0.9 apart, so the depth is 0.1. The
    // normal points from the second box to the first, hence -x.
    ASSERT_TRUE(OBBsIntersect(a, AlignedBox(Vec3(0.9f, 0, 0), 0.5f, 0.5f, 0.5f), &n, &depth, nullptr));
    ExpectVec(n, -1, 0, 0);
    EXPECT_NEAR(depth, 0.1f, 1e-6f);
    EXPECT_TRUE(OBBsIntersect(a, AlignedBox(Vec3(0.9f, 0, 0), 0.5f, 0.5f, 0.5f), nullptr, nullptr, nullptr));

    // 1.1 between the centres less 1.0 of half-extents leaves a gap of 0.1.
    const OrientedBox far = AlignedBox(Vec3(1.1f, 0, 0), 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(OBBsIntersect(a, far, &n, &depth, nullptr));
    Vec3 axis;
    float dist = 0;
    OBBSeparation(a, far, axis, dist);
    EXPECT_NEAR(dist, 0.1f, 1e-6f);
    ExpectVec(axis, 1, 0, 0);
    // Seen from the other box the axis still points from the first towards the second.
    OBBSeparation(far, a, axis, dist);
    ExpectVec(axis, -1, 0, 0);

    // Touching or overlapping boxes have no separation.
    OBBSeparation(a, AlignedBox(Vec3(0.9f, 0, 0), 0.5f, 0.5f, 0.5f), axis, dist);
    EXPECT_EQ(dist, 0.0f);
}

TEST(BoxCollisionTest, ParallelBoxesTouchAtTheCentreOfTheOverlapRectangle)
{
    const OrientedBox a = AlignedBox(Vec3(0, 0, 0), 0.5f, 0.5f, 0.5f);
    // x has the least overlap, 0.1 against 0.7 in y and 0.8 in z, so the boxes touch through their
    // x faces.
    const OrientedBox b = AlignedBox(Vec3(0.9f, 0.3f, 0.2f), 0.5f, 0.5f, 0.5f);
    Vec3 n, p;
    float depth = 0;
    ASSERT_TRUE(OBBsIntersect(a, b, &n, &depth, &p));
    ExpectVec(n, -1, 0, 0);
    // a's +x face clipped by b's -x face: y in [-0.2, 0.5], z in [-0.3, 0.5].
    ExpectVec(p, 0.5f, 0.15f, 0.1f);
}

TEST(BoxCollisionTest, CornerPushedIntoFaceIsTheContactPoint)
{
    const OrientedBox a = AlignedBox(Vec3(0, 0, 0), 1, 1, 1);
    Mat3 r;
    Mat3FromEuler(r, 0.6f, 0.7f, 0.8f);
    // b is turned about the origin first, so each corner read below is also its offset from b's
    // centre.
    OrientedBox b = Rotated(AlignedBox(Vec3(0, 0, 0), 0.5f, 0.5f, 0.5f), r);
    // Find b's corner farthest along -x and put it 0.05 inside a's +x face.
    int lowest = 0;
    Vec3 c, low(1e9f, 0, 0);
    for (int i = 0; i < 8; ++i) {
        OBBCorner(c, b, i);
        if (c.x < low.x) {
            low = c;
            lowest = i;
        }
    }
    // Centre plus the offset low gives (0.95, 0, 0): the corner sits 0.05 inside a's face at x =
    // 1, level with the middle of that face.
    b.center = Vec3(0.95f - low.x, -low.y, -low.z);
    Vec3 corner, n, p;
    OBBCorner(corner, b, lowest);
    float depth = 0;
    ASSERT_TRUE(OBBsIntersect(a, b, &n, &depth, &p));
    ExpectVec(n, -1, 0, 0);
    EXPECT_NEAR(depth, 0.05f, 1e-5f);
    ExpectVec(p, corner.x, corner.y, corner.z);
}

TEST(BoxCollisionTest, CrossedEdgesTouchOnTheSecondEdge)
{
    Mat3 rz, ry;
    Mat3FromAxisAngle(rz, Vec3(0, 0, 1), 0.78539816f);
    Mat3FromAxisAngle(ry, Vec3(0, 1, 0), 0.78539816f);
    const float half = 0.70710678f;
    const OrientedBox a = Rotated(AlignedBox(Vec3(0, 0, 0), 0.5f, 0.5f, 0.5f), rz);
    // Turned by 45 degrees, a unit box reaches 0.7071 along x with an edge: a's runs along z, b's
    // along y. b's edge lies at 0.7071 - 0.1, so the edges cross 0.1 deep.
    const OrientedBox b = Rotated(AlignedBox(Vec3(2 * half - 0.1f, 0, 0), 0.5f, 0.5f, 0.5f), ry);
    Vec3 n, p;
    float depth = 0;
    ASSERT_TRUE(OBBsIntersect(a, b, &n, &depth, &p));
    ExpectVec(n, -1, 0, 0);
    EXPECT_NEAR(depth, 0.1f, 1e-5f);
    ExpectVec(p, half - 0.1f, 0, 0);
}

TEST(BoxCollisionTest, ClipPolygonByPlaneCases)
{
    ClipPolygon square;
    square.v[0] = Vec3(0, 0, 0);
    square.v[1] = Vec3(1, 0, 0);
    square.v[2] = Vec3(1, 1, 0);
    square.v[3] = Vec3(0, 1, 0);
    square.count = 4;
    const Vec3 nx(1, 0, 0);

    struct Case {
        float d;
        int count;
    };
    // The plane x = d keeps x >= d: wholly in front, wholly behind, cut in half.
    const Case cases[] = {{-1.0f, 4}, {2.0f, 4}, {0.5f, 4}};
    // The count cannot tell these cases apart: a square behind the plane is kept whole, and the
    // half cut swaps two corners for two new ones. The vertices are therefore compared below.
    for (const Case& c : cases) {
        ClipPolygon p = square;
        ClipPolygonByPlane(p, nx, c.d);
        EXPECT_EQ(p.count, c.count) << c.d;
    }

    ClipPolygon behind = square;
    ClipPolygonByPlane(behind, nx, 2.0f);
    for (int i = 0; i < 4; ++i)
        ExpectVec(behind.v[i], square.v[i].x, square.v[i].y, square.v[i].z);

    ClipPolygon half = square;
    ClipPolygonByPlane(half, nx, 0.5f);
    ExpectVec(half.v[0], 0.5f, 0, 0);
    ExpectVec(half.v[1], 1, 0, 0);
    ExpectVec(half.v[2], 1, 1, 0);
    ExpectVec(half.v[3], 0.5f, 1, 0);

    // Counts outside 1..6 are left alone.
    ClipPolygon empty;
    ClipPolygonByPlane(empty, nx, 0.5f);
    EXPECT_EQ(empty.count, 0);
}

TEST(BoxCollisionTest, ClipSegmentKeepsThePositiveSideAndNeverEmpties)
{
    ClipSegment s;
    s.v[0] = Vec3(0, 0, 0);
    s.v[1] = Vec3(2, 0, 0);
    s.count = 2;
    ClipSegment cut = s;
    ClipSegmentByPlane(cut, Vec3(1, 0, 0), 0.5f);
    ExpectVec(cut.v[0], 0.5f, 0, 0);
    ExpectVec(cut.v[1], 2, 0, 0);
    ClipSegment behind = s;
    ClipSegmentByPlane(behind, Vec3(1, 0, 0), 5.0f);
    EXPECT_EQ(behind.count, 2);
    ExpectVec(behind.v[0], 0, 0, 0);
    ExpectVec(behind.v[1], 2, 0, 0);
}

TEST(BoxCollisionTest, BoxHelpers)
{
    OrientedBox box;
    // A non-zero centre, so the zeros checked next must have been written by the failing call.
    box.center = Vec3(5, 5, 5);
    EXPECT_FALSE(OBBFromPoints(box, nullptr, 0));
    ExpectVec(box.center, 0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        ExpectVec(box.axis[k], 0, 0, 0);
        EXPECT_EQ(box.extent[k], 0.0f);
    }

    const Vec3 pts[] = {Vec3(-1, 0, 2), Vec3(3, 4, 2), Vec3(1, -2, 6)};
    ASSERT_TRUE(OBBFromPoints(box, pts, 3));
    // x runs from -1 to 3, y from -2 to 4 and z from 2 to 6, which gives centre (1, 1, 4) and
    // half-extents 2, 3, 2.
    ExpectVec(box.center, 1, 1, 4);
    EXPECT_FLOAT_EQ(box.extent[0], 2);
    EXPECT_FLOAT_EQ(box.extent[1], 3);
    EXPECT_FLOAT_EQ(box.extent[2], 2);

    Vec3 lo, hi;
    OBBAabb(box, lo, hi);
    ExpectVec(lo, -1, -2, 2);
    ExpectVec(hi, 3, 4, 6);
    EXPECT_FLOAT_EQ(OBBMaxCornerDistSq(AlignedBox(Vec3(0, 0, 0), 1, 2, 2), Vec3(0, 0, 0)), 9.0f);

    // Corner 5 = +x, -y, +z.
    Vec3 c;
    OBBCorner(c, AlignedBox(Vec3(0, 0, 0), 1, 2, 3), 5);
    ExpectVec(c, 1, -2, 3);

    // The axis is not normalised and its length scales the result: the centre projects to 2 and
    // the half-extent 2 to 4, giving 2 - 4 and 2 + 4.
    const OBBInterval iv = OBBProject(Vec3(0, 2, 0), AlignedBox(Vec3(0, 1, 0), 1, 2, 3));
    EXPECT_FLOAT_EQ(iv.min, -2);
    EXPECT_FLOAT_EQ(iv.max, 6);

    Mat4 m;
    Mat4FromDirUpPos(m, Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(10, 0, 0));
    OrientedBox moved, back;
    BoxToWorld(moved, m, box);
    BoxToLocal(back, m, moved);
    ExpectVec(back.center, 1, 1, 4);
    ExpectVec(back.axis[1], 0, 1, 0);
}

TEST(BoxCollisionTest, SupportFeatureKinds)
{
    const OrientedBox b = AlignedBox(Vec3(0, 0, 0), 1, 1, 1);
    struct Case {
        Vec3 n;
        int count;
    };
    const Case cases[] = {{Vec3(1, 0, 0), 4}, {Vec3(1, 1, 0), 2}, {Vec3(1, 1, 1), 1}};
    for (const Case& c : cases) {
        const OBBSupport s = OBBSupportFeature(b, c.n);
        EXPECT_EQ(s.maxSide.count, c.count);
        EXPECT_EQ(s.minSide.count, c.count);
    }
    const OBBSupport v = OBBSupportFeature(b, Vec3(1, -1, 1));
    EXPECT_EQ(v.maxSide.corners[0], 5);
    EXPECT_EQ(v.minSide.corners[0], 2);
}

TEST(BoxCollisionTest, SegmentAgainstBox)
{
    const OrientedBox box = AlignedBox(Vec3(0, 0, 0), 0.5f, 0.5f, 0.5f);
    const float s = 0.70710678f;
    struct Case {
        Vec3 start, dir;
        float length;
        bool hit;
    };
    // Along the diagonals x + y is constant: 1.4 passes outside the corner at (0.5, 0.5), whose
    // sum is 1.0, while the last start gives 1.0 and meets it. The short segment ends at x = -1,
    // before the face at -0.5.
    const Case cases[] = {
        {Vec3(-2, 0, 0), Vec3(1, 0, 0), 4, true},            // straight through
        {Vec3(-2, 0, 0), Vec3(1, 0, 0), 1, false},           // ends short
        {Vec3(1.7f, -0.3f, 0), Vec3(-s, s, 0), 2.8f, false}, // beside the z edge, bounds overlap
        {Vec3(1.3f, -0.3f, 0), Vec3(-s, s, 0), 2.8f, true},  // clips the corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentIntersectsOBB(box, c.start, c.dir, c.length), c.hit) << c.start.x << " " << c.length;
}

} // namespace
