#pragma once
// Ellipsoids as bounds of objects, and the ray tests against them.
#include "engine/core/Math.h"

struct Ellipsoid {
    Vec3 m_Centre;
    // Along the ellipsoid's own axes.
    Vec3 m_Radii;
    Quat m_Orientation;
};

// Ray origin + t * direction against the unit sphere at the origin. False when
// the ray's line misses; otherwise t is the nearer root (negative when the sphere
// lies behind the origin or the origin is inside it).
bool RayHitsUnitSphere(const Vec3& origin, const Vec3& direction, float& t);
// The same against an ellipsoid; t is in the ray's own parameter. A zero radius
// gives values that are not numbers, which count as a miss.
bool RayHitsEllipsoid(const Vec3& origin, const Vec3& direction, const Ellipsoid& ellipsoid, float& t);
// An axis-aligned ellipsoid around a box; for a box centred on the origin it runs
// through the corners (radii are sqrt(3) times the half extents). A box flat
// along an axis gets those corner radii wherever it lies. Entity bounds use this
// too: one arithmetic for one value on every machine.
void EllipsoidFromBounds(const Vec3& minimum, const Vec3& maximum, Ellipsoid& out);
