/*
 * Checks how entities own scene objects and derive bounds from them. Attaching an object sets its
 * owner, adds it to the entity's list and passes its hull, if it has one, to the rigid body;
 * detaching undoes this. The bounds tests read that list back as a box, a sphere and an ellipsoid,
 * against hand-worked numbers or the geometry helpers. Local results depend on the root frame,
 * which needs UpdateWorld after its matrix is edited. The last test covers the cached bounds of a
 * lone SceneObject.
 */
#include "engine/core/sim/Entity.h"
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"

#include "SceneTestModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using qvtest::BoxModel;
using qvtest::PlacedObject;

TEST(EntityTest, EngineClassesAndDefaults)
{
    EntityBase base;
    InfoEntity info;
    PhysicalEntity physical;
    EXPECT_EQ(base.GetKind(), 0u);
    EXPECT_EQ(info.GetKind(), 1u);
    EXPECT_EQ(physical.GetKind(), 2u);
    EXPECT_STREQ(base.GetClassDesc().Name(), "EntityBase");
    EXPECT_STREQ(info.GetClassDesc().Name(), "InfoEntity");
    EXPECT_STREQ(physical.GetClassDesc().Name(), "PhysicalEntity");
    EXPECT_EQ(EntityClassRegistry::FindByName("PhysicalEntity"), &PhysicalEntity::s_ClassDesc);
    EXPECT_EQ(base.m_id, 0u);
    EXPECT_FALSE(base.IsKilled());
    EXPECT_TRUE(physical.IsEnabled());
    EXPECT_TRUE(physical.IsDrawn());
    EXPECT_EQ(physical.GetRigidBody().m_pOwner, &physical);

    // Without a world Destroy only marks the entity.
    base.Destroy();
    base.Destroy();
    EXPECT_TRUE(base.IsKilled());

    physical.SetEnabled(false);
    EXPECT_FALSE(physical.IsEnabled());
    EXPECT_FALSE(physical.IsDrawn());

    // With no objects to enclose, the box falls back to a small one about the origin instead of an
    // empty or inverted one.
    Vec3 mn, mx;
    physical.GetLocalBox(mn, mx);
    EXPECT_FLOAT_EQ(mn.x, -0.01f);
    EXPECT_FLOAT_EQ(mx.z, 0.01f);
}

TEST(EntityTest, AttachDetachMovesObjectsAndHulls)
{
    PhysicalEntity a, b;
    BoxModel model;
    PlacedObject p(&model, Vec3(1, 2, 3));
    PhysicalEntity::AttachObject(&a, &p.object);
    EXPECT_EQ(p.object.GetEntity(), &a);
    EXPECT_EQ(a.FirstObject(), &p.object);
    EXPECT_EQ(a.GetRigidBody().FirstHull(), &p.object.m_Hull);

    // No detach comes first: attaching to b must itself take the object and its hull away from a,
    // or both bodies would list the same hull.
    PhysicalEntity::AttachObject(&b, &p.object);
    EXPECT_EQ(a.FirstObject(), nullptr);
    EXPECT_EQ(a.GetRigidBody().FirstHull(), nullptr);
    EXPECT_EQ(b.GetRigidBody().FirstHull(), &p.object.m_Hull);

    {
        qvtest::CaptureFd err(2);
        // The object belongs to b by now, so a detach through a must warn and leave the owner as
        // it is.
        PhysicalEntity::DetachObject(&a, &p.object);
        EXPECT_EQ(err.Text(),
                  "Warning: PhysicalEntity: will not remove object belonging to different owner\n");
    }
    EXPECT_EQ(p.object.GetEntity(), &b);
    PhysicalEntity::DetachObject(&b, &p.object);
    EXPECT_EQ(b.FirstObject(), nullptr);
    EXPECT_FALSE(p.object.m_Hull.IsLinked());

    // Objects without a hull join the list but not the body.
    p.object.m_Flags = 0x01;
    PhysicalEntity::AttachObject(&a, &p.object);
    EXPECT_EQ(a.FirstObject(), &p.object);
    EXPECT_EQ(a.GetRigidBody().FirstHull(), nullptr);
}

TEST(EntityTest, LocalBoxAndSpheresOverTheObjects)
{
    PhysicalEntity e;
    Frame root;
    Mat4& m = root.GetToParentMatrix();
    // Row 3 holds the translation, so the entity's origin moves to x = 10, and UpdateWorld carries
    // the edit into the frame's world placement.
    m(3, 0) = 10;
    root.UpdateWorld();
    e.SetRootFrame(&root);
    BoxModel model(1.0f);
    PlacedObject p1(&model, Vec3(10, 0, 0)), p2(&model, Vec3(14, 0, 0)), hidden(&model, Vec3(50, 0, 0));
    // Counting this object by mistake would stretch the local box to 50 + 1 - 10 = 41 in x.
    hidden.object.m_Flags = SceneObject::FLAG_HIDDEN;
    for (PlacedObject* p : {&p1, &p2, &hidden})
        PhysicalEntity::AttachObject(&e, &p->object);
    Vec3 mn, mx;
    // Seen from the frame at x = 10, the shown centres are 0 and 4, so with a half size of 1 the
    // box runs from -1 to 5.
    e.GetLocalBox(mn, mx);
    EXPECT_FLOAT_EQ(mn.x, -1);
    EXPECT_FLOAT_EQ(mx.x, 5);
    EXPECT_FLOAT_EQ(mn.y, -1);

    Sphere world, local;
    // The flag picks the space: true gives the bound in world space, false in the root frame's, so
    // the centre is 12 or 12 - 10 = 2.
    e.CollectSpheres(world, true);
    e.CollectSpheres(local, false);
    EXPECT_NEAR(world.center.x, 12, 1e-4);
    EXPECT_NEAR(local.center.x, 2, 1e-4);
    // Each box has a sphere of radius sqrt(3), about 1.732, and the centres lie 4 apart, so the
    // tightest bound is 3.732. The upper limit is loose, yet counting the hidden object would need
    // about 21.7.
    EXPECT_GT(world.radius, 3.7f);
    EXPECT_LT(world.radius, 10.0f);

    Ellipsoid ell;
    e.GetBounds(ell);
    EXPECT_FLOAT_EQ(ell.m_Centre.x, 2);
    EXPECT_EQ(ell.m_Orientation.w, 1.0f);
}

// The world bound of the spheres is asked for twice a frame; every change of
// an object between two asks shows in the second, bit for bit.
TEST(EntityTest, SphereBoundFollowsEveryChangeOfTheObjects)
{
    PhysicalEntity e;
    BoxModel model(1.0f);
    PlacedObject p1(&model, Vec3(10, 0, 0)), p2(&model, Vec3(14, 0, 0)), p3(&model, Vec3(-3, 2, 1));
    for (PlacedObject* p : {&p1, &p2, &p3})
        PhysicalEntity::AttachObject(&e, &p->object);
    // Builds the expected bound from the spheres the objects hold now. Callers list the shown
    // objects in attach order, because rounding may depend on the order and the comparison allows
    // no difference.
    const auto expectBoundOf = [&e](std::vector<const PlacedObject*> shown, const char* step) {
        std::vector<Sphere> spheres;
        for (const PlacedObject* p : shown)
            spheres.push_back(p->object.m_WorldSphere);
        Sphere expected, got;
        BoundingSphereOfSpheres(expected, spheres.data(), int(spheres.size()));
        e.CollectSpheres(got, true);
        EXPECT_EQ(std::bit_cast<uint32_t>(got.center.x), std::bit_cast<uint32_t>(expected.center.x)) << step;
        EXPECT_EQ(std::bit_cast<uint32_t>(got.center.y), std::bit_cast<uint32_t>(expected.center.y)) << step;
        EXPECT_EQ(std::bit_cast<uint32_t>(got.center.z), std::bit_cast<uint32_t>(expected.center.z)) << step;
        EXPECT_EQ(std::bit_cast<uint32_t>(got.radius), std::bit_cast<uint32_t>(expected.radius)) << step;
    };
    expectBoundOf({&p1, &p2, &p3}, "first");
    expectBoundOf({&p1, &p2, &p3}, "again");
    p2.MoveTo(Vec3(14, 0, 0.5f));
    expectBoundOf({&p1, &p2, &p3}, "moved");
    // The radius is written straight into the object, with no call to announce it, so the entity
    // has to notice the change from the sphere's own value.
    p3.object.m_WorldSphere.radius = 7.0f;
    expectBoundOf({&p1, &p2, &p3}, "grown");
    p1.object.m_Flags = SceneObject::FLAG_HIDDEN;
    expectBoundOf({&p2, &p3}, "hidden");
    p1.object.m_Flags = 0;
    expectBoundOf({&p1, &p2, &p3}, "shown");
    PhysicalEntity::DetachObject(&e, &p3.object);
    expectBoundOf({&p1, &p2}, "detached");
    PhysicalEntity::DetachObject(&e, &p1.object);
    PhysicalEntity::DetachObject(&e, &p2.object);
    // With nothing attached the helper gets a count of zero, and the entity must match that result
    // instead of repeating its last bound.
    expectBoundOf({}, "none");
}

// Lockstep machines must agree on every bit of an entity's bounds: they are
// the geometry helper's ellipsoid of the local box, nothing computed apart.
TEST(EntityTest, BoundsAreTheGeometryHelpersEllipsoidBitForBit)
{
    // The second case uses uneven numbers, where a calculation done differently could show in the
    // low bits. In the third, the objects span 0 to 4 in local x and have no size in y or z.
    const struct {
        float half;
        Vec3 placement[2];
    } kCases[] = {
        {0.9f, {Vec3(10, 0, 0), Vec3(14, 0, 0)}},
        {0.9f, {Vec3(13.83f, -1.14f, -2.23f), Vec3(9.15f, 7.93f, -6.65f)}},
        {0.0f, {Vec3(10, 0, 0), Vec3(14, 0, 0)}}, // a flat box
    };
    auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    for (const auto& c : kCases) {
        const Vec3* placement = c.placement;
        PhysicalEntity e;
        Frame root;
        root.GetToParentMatrix()(3, 0) = 10;
        root.UpdateWorld();
        e.SetRootFrame(&root);
        BoxModel model(c.half);
        PlacedObject a(&model, placement[0]), b(&model, placement[1]);
        PhysicalEntity::AttachObject(&e, &a.object);
        PhysicalEntity::AttachObject(&e, &b.object);

        Ellipsoid bounds, expected;
        e.GetBounds(bounds);
        Vec3 mn, mx;
        e.GetLocalBox(mn, mx);
        EllipsoidFromBounds(mn, mx, expected);
        const float got[] = {bounds.m_Centre.x,      bounds.m_Centre.y,      bounds.m_Centre.z,
                             bounds.m_Radii.x,       bounds.m_Radii.y,       bounds.m_Radii.z,
                             bounds.m_Orientation.x, bounds.m_Orientation.y, bounds.m_Orientation.z,
                             bounds.m_Orientation.w};
        const float want[] = {expected.m_Centre.x,      expected.m_Centre.y,      expected.m_Centre.z,
                              expected.m_Radii.x,       expected.m_Radii.y,       expected.m_Radii.z,
                              expected.m_Orientation.x, expected.m_Orientation.y, expected.m_Orientation.z,
                              expected.m_Orientation.w};
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(bits(got[i]), bits(want[i])) << "value " << i << " of " << placement[1].x;
        // Equal bits alone would also pass if both sides held the same infinity or NaN, which a
        // division by a zero size could produce.
        EXPECT_TRUE(std::isfinite(bounds.m_Radii.x) && std::isfinite(bounds.m_Radii.y) &&
                    std::isfinite(bounds.m_Radii.z));
    }
}

TEST(EntityTest, SpheresStopAt512WithOneWarning)
{
    PhysicalEntity e;
    BoxModel model(0.5f);
    // Each object is allocated on its own because the entity keeps pointers to them, and a growing
    // vector of plain objects would move them.
    std::vector<std::unique_ptr<PlacedObject>> objects;
    for (int i = 0; i < 513; ++i) {
        objects.push_back(std::make_unique<PlacedObject>(&model, Vec3(static_cast<float>(i), 0, 0)));
        PhysicalEntity::AttachObject(&e, &objects.back()->object);
    }
    Sphere s;
    qvtest::CaptureFd err(2);
    // A half size of 0.5 gives spheres of radius 0.866, so those at x = 0 to 511 end near 511.866,
    // while the one at 512 would push the edge to 512.866.
    e.CollectSpheres(s, true);
    EXPECT_EQ(err.Text(), "Warning: max object spheres\n");
    // The 513th object, at x = 512, is left out.
    EXPECT_LT(s.center.x + s.radius, 512.0f);
}

TEST(EntityTest, EntityGoneBeforeItsObjectsLeavesNoDanglingOwner)
{
    BoxModel model;
    PlacedObject p(&model, Vec3());
    {
        // The inner scope destroys the entity while the object is still attached, so the entity's
        // destruction has to clear the owner and unlink the object.
        PhysicalEntity e;
        PhysicalEntity::AttachObject(&e, &p.object);
    }
    EXPECT_EQ(p.object.GetEntity(), nullptr);
    EXPECT_FALSE(p.object.m_OwnerLink.IsLinked());
}

// The object array is the object list in its order through every attach,
// move to another entity, detach and destruction.
TEST(EntityTest, ObjectArrayFollowsTheList)
{
    BoxModel model;
    PhysicalEntity e, other;
    const auto listed = [](const PhysicalEntity& entity) {
        std::vector<SceneObject*> out;
        for (SceneObject* o = entity.FirstObject(); o; o = entity.NextObject(o))
            out.push_back(o);
        return out;
    };
    PlacedObject a(&model, Vec3()), b(&model, Vec3()), c(&model, Vec3());
    for (PlacedObject* p : {&a, &b, &c})
        PhysicalEntity::AttachObject(&e, &p->object);
    EXPECT_EQ(e.GetObjects(), (std::vector<SceneObject*>{&a.object, &b.object, &c.object}));
    // A round trip through another entity puts b at the end: a, b, c becomes a, c and then a, c,
    // b.
    PhysicalEntity::AttachObject(&other, &b.object);
    PhysicalEntity::AttachObject(&e, &b.object);
    EXPECT_EQ(e.GetObjects(), listed(e));
    EXPECT_EQ(e.GetObjects(), (std::vector<SceneObject*>{&a.object, &c.object, &b.object}));
    EXPECT_TRUE(other.GetObjects().empty());
    PhysicalEntity::DetachObject(&e, &a.object);
    {
        // d is destroyed at the end of this scope without a detach, and must leave the array so
        // that no stale pointer stays in it.
        PlacedObject d(&model, Vec3());
        PhysicalEntity::AttachObject(&e, &d.object);
        EXPECT_EQ(e.GetObjects(), listed(e));
    }
    EXPECT_EQ(e.GetObjects(), (std::vector<SceneObject*>{&c.object, &b.object}));
    EXPECT_EQ(e.GetObjects(), listed(e));
    PhysicalEntity::AttachObject(nullptr, &b.object);
    PhysicalEntity::AttachObject(nullptr, &c.object);
}

} // namespace

// The world bounds are kept while their inputs stay the same bytes: every
// input (the frame's place, the model's size, the model itself) must still
// move them.
TEST(EntityTest, ObjectBoundsFollowEachInputBetweenRefreshes)
{
    qvtest::BoxModel model(1.0f);
    Frame frame;
    SceneObject object;
    object.m_Model.m_pModel = &model;
    object.m_Model.m_pFrame = &frame;
    object.UpdateBounds();
    ASSERT_TRUE(object.HasBoundsBox());
    EXPECT_FLOAT_EQ(object.m_WorldSphere.center.x, 0.0f);
    EXPECT_FLOAT_EQ(object.m_Hull.m_Box.extent[0], 1.0f);

    frame.GetToParentMatrix()(3, 0) = 5.0f;
    frame.UpdateWorld();
    object.UpdateBounds();
    EXPECT_FLOAT_EQ(object.m_WorldSphere.center.x, 5.0f);
    EXPECT_FLOAT_EQ(object.m_Hull.m_Box.center.x, 5.0f);
    object.UpdateBounds();
    EXPECT_FLOAT_EQ(object.m_Hull.m_Box.center.x, 5.0f);

    // The model pointer stays the same while the size inside the model changes, so comparing
    // pointers alone would keep the old extent of 1. The radius becomes the box's half diagonal, 2
    // * sqrt(3), about 3.464.
    model.m_Half = 2.0f;
    object.UpdateBounds();
    EXPECT_FLOAT_EQ(object.m_Hull.m_Box.extent[0], 2.0f);
    EXPECT_FLOAT_EQ(object.m_WorldSphere.radius, 2.0f * 1.7320508f);

    object.m_Model.m_pModel = nullptr;
    object.UpdateBounds();
    EXPECT_FALSE(object.HasBoundsBox());
    object.m_Model.m_pModel = &model;
    // Frame, model and size are what they were before the model was cleared, so this refresh must
    // not pass for unchanged and leave the object without a box.
    object.UpdateBounds();
    EXPECT_TRUE(object.HasBoundsBox());
    EXPECT_FLOAT_EQ(object.m_Hull.m_Box.extent[0], 2.0f);
}
