/*
 * Tests rays against ellipsoids by turning each case into a unit sphere. RayHitsEllipsoid moves
 * the ray to the ellipsoid's centre, undoes the orientation and divides by the radii, in that
 * order, then leaves the root to RayHitsUnitSphere. EllipsoidFromBounds builds such an ellipsoid
 * from a box.
 */
#include "engine/core/Ellipsoid.h"

#include "engine/core/MathOps.h"

#include <cmath>

namespace {

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

bool RayHitsUnitSphere(const Vec3& origin, const Vec3& direction, float& t)
{
    // From (0,0,-3) along (0,0,1), g is -3 and disc is 9 - 8 = 1, so t is 3 - 1 = 2.
    float g = Dot(origin, direction);
    float directionSquared = Dot(direction, direction);
    float disc = g * g - (Dot(origin, origin) - 1.0f) * directionSquared;
    // Written so that a NaN (from a zero radius) is a miss as well.
    if (!(disc >= 0.0f))
        return false;
    t = (-g - std::sqrt(disc)) / directionSquared;
    return true;
}

bool RayHitsEllipsoid(const Vec3& origin, const Vec3& direction, const Ellipsoid& ellipsoid, float& t)
{
    Vec3 moved(origin.x - ellipsoid.m_Centre.x, origin.y - ellipsoid.m_Centre.y,
               origin.z - ellipsoid.m_Centre.z);
    Vec3 localOrigin;
    Vec3 localDirection;
    QuatInvRotateVec(localOrigin, moved, ellipsoid.m_Orientation);
    QuatInvRotateVec(localDirection, direction, ellipsoid.m_Orientation);
    const Vec3& r = ellipsoid.m_Radii;
    Vec3 unitOrigin(localOrigin.x / r.x, localOrigin.y / r.y, localOrigin.z / r.z);
    // The scaled direction is not normalised; that keeps t valid for the caller's ray.
    Vec3 unitDirection(localDirection.x / r.x, localDirection.y / r.y, localDirection.z / r.z);
    return RayHitsUnitSphere(unitOrigin, unitDirection, t);
}

void EllipsoidFromBounds(const Vec3& minimum, const Vec3& maximum, Ellipsoid& out)
{
    out.m_Centre =
        Vec3((minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f, (minimum.z + maximum.z) * 0.5f);
    Vec3 half((maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f, (maximum.z - minimum.z) * 0.5f);
    float u = half.y / half.x;
    float t = half.z / half.x;
    // For a box from (-1,-2,-3) to (1,2,3), u is 2, t is 3 and v is sqrt(3), giving radii of
    // sqrt(3) times 1, 2 and 3.
    float v =
        std::sqrt(minimum.z * minimum.z / (t * t) + minimum.y * minimum.y / (u * u) + minimum.x * minimum.x);
    out.m_Radii = Vec3(v, u * v, t * v);
    // A flat box has no ratio between its sides: fall back to the ellipsoid
    // through the corners of the same box centred on the origin.
    if (!std::isfinite(out.m_Radii.x) || !std::isfinite(out.m_Radii.y) || !std::isfinite(out.m_Radii.z)) {
        const float root3 = std::sqrt(3.0f);
        out.m_Radii = Vec3(root3 * half.x, root3 * half.y, root3 * half.z);
    }
    out.m_Orientation = Quat();
}
