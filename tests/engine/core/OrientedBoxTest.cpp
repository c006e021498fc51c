/*
 * Moves one sample box through BoxToWorld and BoxToLocal and compares centre, axes and extents.
 * The two calls are treated as inverses, so a box sent to world space and back must match its
 * start. Centres and axes get a tolerance because they are computed, while extents must match
 * exactly.
 */
#include "engine/core/OrientedBox.h"

#include "engine/core/MathOps.h"

#include <gtest/gtest.h>

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

OrientedBox SampleBox()
{
    OrientedBox box;
    box.center = Vec3(1, 2, 3);
    box.axis[0] = Vec3(1, 0, 0);
    box.axis[1] = Vec3(0, 1, 0);
    box.axis[2] = Vec3(0, 0, 1);
    box.extent[0] = 0.5f;
    box.extent[1] = 1.5f;
    box.extent[2] = 2.5f;
    return box;
}

void ExpectSameBox(const OrientedBox& a, const OrientedBox& b)
{
    ExpectVec(a.center, b.center.x, b.center.y, b.center.z);
    for (int k = 0; k < 3; ++k) {
        ExpectVec(a.axis[k], b.axis[k].x, b.axis[k].y, b.axis[k].z);
        EXPECT_EQ(a.extent[k], b.extent[k]);
    }
}

} // namespace

TEST(OrientedBoxTest, IdentityAndTranslation)
{
    const OrientedBox box = SampleBox();
    OrientedBox out;
    BoxToWorld(out, Mat4(), box);
    ExpectSameBox(out, box);
    BoxToLocal(out, Mat4(), box);
    ExpectSameBox(out, box);

    // Row 3 holds the translation, so the centre (1, 2, 3) moves to (1 + 10, 2, 3 - 4) = (11, 2,
    // -1) while axes and extents stay.
    Mat4 move;
    move(3, 0) = 10.0f;
    move(3, 2) = -4.0f;
    BoxToWorld(out, move, box);
    ExpectVec(out.center, 11, 2, -1);
    OrientedBox expected = box;
    expected.center = out.center;
    ExpectSameBox(out, expected);
    BoxToLocal(out, move, out); // in place
    ExpectSameBox(out, box);
}

TEST(OrientedBoxTest, RotationRoundTripsAndScaleKeepsExtents)
{
    const OrientedBox box = SampleBox();
    Mat4 m;
    Mat4FromDirUpPos(m, Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(5, 0, 0));
    OrientedBox world, back;
    BoxToWorld(world, m, box);
    // The box's forward axis (y) now points along the matrix's forward row.
    ExpectVec(world.axis[1], m(1, 0), m(1, 1), m(1, 2));
    BoxToLocal(back, m, world);
    ExpectSameBox(back, box);

    // Scale goes into the axes, not the extents: axis 0 becomes (2, 0, 0) with extent 0.5
    // unchanged. Code that reads a scaled box can't assume unit axes.
    Mat4 scale;
    scale(0, 0) = 2.0f;
    scale(1, 1) = 3.0f;
    scale(2, 2) = 4.0f;
    BoxToWorld(world, scale, box);
    ExpectVec(world.center, 2, 6, 12);
    ExpectVec(world.axis[0], 2, 0, 0);
    ExpectVec(world.axis[2], 0, 0, 4);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(world.extent[k], box.extent[k]);
}
