/*
 * These functions keep no state: results go to the out parameters, and only RandomUnitQuaternion
 * changes something else, the caller's seed. Curves take two steps: HermiteBasis or
 * HermiteBasisDerivative fills the weights for one t, then HermiteEvaluate applies them to one
 * component at a time, so one set of weights serves x, y and z. A Plane handed to RayPlaneHit as
 * four floats needs its d negated.
 */
#include "engine/core/CameraGeometry.h"

#include "engine/core/MathOps.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace {

// Widening the first factor of each product is enough to make the whole sum double.
double Dot(const Vec3& a, const Vec3& b)
{
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

} // namespace

void PlaneFromPoints(Plane& out, const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    // The order of the points picks the side the normal faces: (0,0,0), (0,1,0), (1,0,0) give +z,
    // and swapping the last two gives -z.
    const double ax = double(p2.x) - p0.x, ay = double(p2.y) - p0.y, az = double(p2.z) - p0.z;
    const double bx = double(p1.x) - p0.x, by = double(p1.y) - p0.y, bz = double(p1.z) - p0.z;
    const double nx = ay * bz - az * by;
    const double ny = az * bx - ax * bz;
    const double nz = ax * by - ay * bx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0.0) {
        // Points on one line fix no plane.
        out.normal = Vec3();
        out.d = 0.0f;
        return;
    }
    out.normal = Vec3(float(nx / length), float(ny / length), float(nz / length));
    // Taken from the rounded normal, so that d fits the normal that is stored.
    out.d = float(Dot(out.normal, p0));
}

bool RayPlaneHit(Vec3& out, const Vec3& p0, const Vec3& p1, const float plane[4])
{
    const Vec3 normal(plane[0], plane[1], plane[2]);
    const double vx = double(p1.x) - p0.x, vy = double(p1.y) - p0.y, vz = double(p1.z) - p0.z;
    const double den = -(vx * normal.x + vy * normal.y + vz * normal.z);
    if (den == 0.0)
        return false;
    // t is not limited to 0..1, so the hit may lie behind p0 or beyond p1. For the plane z = 5,
    // passed as (0, 0, 1, -5), and points at z = 0 and z = 1, den is -1 and t is 5. The normal
    // need not be unit length, as its scale cancels out.
    const double t = (Dot(p0, normal) + plane[3]) / den;
    out = Vec3(float(p0.x + vx * t), float(p0.y + vy * t), float(p0.z + vz * t));
    return true;
}

bool SpherePlaneCircle(Circle& out, const Sphere& sphere, const Plane& plane)
{
    double nx = plane.normal.x, ny = plane.normal.y, nz = plane.normal.z;
    // This is a true distance only for a unit normal. After the flip below, the circle's normal
    // points from the sphere's centre to the plane and may be the reverse of the plane's own.
    double dist = double(plane.d) - Dot(plane.normal, sphere.center);
    // Measure towards the plane, whichever side the centre lies on.
    if (dist < 0.0) {
        nx = -nx;
        ny = -ny;
        nz = -nz;
        dist = -dist;
    }
    const double radius = sphere.radius;
    if (radius + 0.00001 < dist)
        return false;
    // The tolerance above lets dist exceed the radius slightly; the limit here and the one under
    // the square root then give a circle of radius 0 on the sphere's surface. Radius 5 at distance
    // 3 gives a circle of radius 4.
    const double step = std::min(radius, dist);
    out.center = Vec3(float(sphere.center.x + nx * step), float(sphere.center.y + ny * step),
                      float(sphere.center.z + nz * step));
    out.normal = Vec3(float(nx), float(ny), float(nz));
    out.radius = float(std::sqrt(std::max(radius * radius - dist * dist, 0.0)));
    return true;
}

bool BoxesWithin(const AxisBox& a, const AxisBox& b, float margin)
{
    const float aMin[3] = {a.min.x, a.min.y, a.min.z}, aMax[3] = {a.max.x, a.max.y, a.max.z};
    const float bMin[3] = {b.min.x, b.min.y, b.min.z}, bMax[3] = {b.max.x, b.max.y, b.max.z};
    for (int k = 0; k < 3; ++k) {
        // Each axis is tested alone, so boxes 3 apart on both x and y pass a margin of 3 although
        // their corners are about 4.24 apart.
        if (double(aMin[k]) - bMax[k] > margin || double(bMin[k]) - aMax[k] > margin)
            return false;
    }
    return true;
}

void BoxTranslate(AxisBox& out, const AxisBox& box, const Vec3& offset)
{
    out.min = Vec3(box.min.x + offset.x, box.min.y + offset.y, box.min.z + offset.z);
    out.max = Vec3(box.max.x + offset.x, box.max.y + offset.y, box.max.z + offset.z);
}

void HermiteBasis(HermiteWeights& out, float t)
{
    const double td = t, t2 = td * td, t3 = t2 * td;
    const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    out.h00 = float(h00);
    // Derived from h00 so that the two end point weights add up to 1. At t = 0.5 the weights are
    // h00 = h01 = 0.5, h10 = 0.125 and h11 = -0.125.
    out.h01 = float(1.0 - h00);
    out.h10 = float(t3 - 2.0 * t2 + td);
    out.h11 = float(t3 - t2);
}

void HermiteBasisDerivative(HermiteWeights& out, float t)
{
    // The slope is per unit of t: at t = 0 only h10 is nonzero, with value 1, so the result is m0,
    // and at t = 1 it is m1.
    const double td = t, t2 = td * td;
    const double d00 = 6.0 * t2 - 6.0 * td;
    out.h00 = float(d00);
    out.h01 = float(-d00);
    out.h10 = float(3.0 * t2 - 4.0 * td + 1.0);
    out.h11 = float(3.0 * t2 - 2.0 * td);
}

void HermiteEvaluate(const HermiteWeights& basis, float p0, float m0, float p1, float m1, float* out)
{
    *out = float(double(p0) * basis.h00 + double(m0) * basis.h10 + double(p1) * basis.h01 +
                 double(m1) * basis.h11);
}

void AnglesToAxes(Vec3* forwardOut, Vec3* rightOut, Vec3* upOut, float yaw, float pitch, float roll)
{
    Mat3 m;
    Mat3FromEuler(m, yaw, pitch, roll);
    if (rightOut)
        *rightOut = Vec3(m(0, 0), m(0, 1), m(0, 2));
    if (forwardOut)
        *forwardOut = Vec3(m(1, 0), m(1, 1), m(1, 2));
    if (upOut)
        *upOut = Vec3(m(2, 0), m(2, 1), m(2, 2));
}

void DirectionToAngles(float* yawOut, float* pitchOut, const Vec3& direction)
{
    if (yawOut)
        *yawOut = float(std::atan2(double(direction.x), double(direction.y)));
    // The direction must be unit length, since z is used as the sine; the clamp keeps a z rounded
    // just past 1 from turning into NaN.
    if (pitchOut)
        *pitchOut = float(-std::asin(std::clamp(double(direction.z), -1.0, 1.0)));
}

void RandomUnitQuaternion(Quat& out, uint32_t& seed)
{
    double q[4];
    // The seed advances by four draws even when the identity is returned, so later random values
    // do not depend on the outcome.
    for (double& v : q)
        v = 2.0 * RandomFloat(seed) - 1.0;
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length < 1.1920929e-7) {
        out = Quat();
        return;
    }
    out.x = float(q[0] / length);
    out.y = float(q[1] / length);
    out.z = float(q[2] / length);
    out.w = float(q[3] / length);
}
