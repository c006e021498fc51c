/*
 * Tests spheres against planes, points, lines and other spheres, and builds bounding spheres and
 * boxes. Intermediates stay in double and are rounded through F where a float is stored, so
 * regrouping an expression can change the last bits of a result. SegmentSphereIntersect narrows
 * what LineSphereIntersect finds, and MovingSpheresContact reduces two motions to one equation for
 * SolveQuadratic. No state is kept between calls.
 */
#include "engine/core/Geometry.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/MathOps.h"

#include <cmath>

using lockstep::Dot;
using lockstep::F;
using lockstep::Sub;

bool SphereIntersectsPlanes(const Plane* planes, int count, const Sphere& sphere)
{
    const double r = sphere.radius;
    for (int i = 0; i < count; ++i) {
        const double dist = Dot(planes[i].normal, sphere.center) - planes[i].d;
        // With radius 2, a distance of -2 still passes and -2.5 is rejected. Planes are tested one
        // at a time, so passing them all does not prove that the sphere meets the volume they
        // bound.
        if (dist < -r)
            return false;
    }
    return true;
}

bool SphereContainsPoint(const Sphere& sphere, const Vec3& p)
{
    const Vec3 d = Sub(sphere.center, p);
    const double r = sphere.radius;
    // Comparing squares avoids the root; a point exactly on the surface counts as contained.
    return r * r >= Dot(d, d);
}

float SphereSignedDistance(const Vec3& p, const Sphere& sphere)
{
    const Vec3 d = Sub(sphere.center, p);
    return F(std::sqrt(Dot(d, d)) - sphere.radius);
}

float SphereFarDistance(const Vec3& p, const Sphere& sphere)
{
    const Vec3 d = Sub(sphere.center, p);
    return F(std::sqrt(Dot(d, d)) + sphere.radius);
}

void SphereToLocal(Sphere& out, const Mat4& m, const Sphere& sphere)
{
    const float radius = sphere.radius;
    Mat4InvTransformPoint(out.center, m, sphere.center);
    out.radius = radius;
}

void TransformSphere(Sphere& out, const Mat4& m, const Sphere& sphere)
{
    // Rows of length 1, 2 and 3 turn radius 2 into 6: the largest stretch is applied in all
    // directions.
    float scale = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float len = Vec3Length(Vec3(m(i, 0), m(i, 1), m(i, 2)));
        if (len > scale)
            scale = len;
    }
    const double radius = sphere.radius;
    Mat4TransformPoint(out.center, m, sphere.center);
    out.radius = F(radius * scale);
}

bool SphereSphereOverlap(const Sphere& a, const Sphere& b, float* depthOut, Vec3* normalOut)
{
    const double sumR = static_cast<double>(a.radius) + b.radius;
    const Vec3 d = Sub(b.center, a.center);
    const double distSq = Dot(d, d);
    // Written as a negated >= so that a NaN distance also ends as no overlap.
    if (!(sumR * sumR >= distSq))
        return false;
    if (!depthOut && !normalOut)
        return true;
    const double dist = std::sqrt(distSq);
    if (depthOut)
        *depthOut = F(sumR - dist);
    if (normalOut) {
        if (dist > 0.0)
            *normalOut = Vec3(F(d.x / dist), F(d.y / dist), F(d.z / dist));
        else
            *normalOut = Vec3(0.0f, 0.0f, 1.0f);
    }
    return true;
}

bool MovingSpheresContact(float ra, const Vec3& a0, const Vec3& a1, float rb, const Vec3& b0, const Vec3& b1,
                          float& t0Out, float& t1Out)
{
    const Vec3 d = Sub(b0, a0);
    const double sumR = static_cast<double>(ra) + rb;
    // h is positive while there is a gap, so below this test the spheres start apart.
    const double h = Dot(d, d) - sumR * sumR;
    if (h <= 0.0) {
        t0Out = 0.0f;
        t1Out = 0.0f;
        return true;
    }
    // Only the relative motion matters: a is held still and b moves by v. With radii 1 and 1, d =
    // (10, 0, 0) and v = (-16, 0, 0) the equation is 256 t^2 - 320 t + 96 = 0, giving contact at
    // 0.5 and separation at 0.75. Without relative motion there is no root and the result is
    // false.
    const Vec3 v = Sub(Sub(b1, b0), Sub(a1, a0));
    return SolveQuadratic(F(Dot(v, v)), F(2.0 * Dot(d, v)), F(h), t0Out, t1Out) > 0;
}

void ClosestPointOnSphere(const Vec3& p, const Sphere& sphere, Vec3* pointOut, Vec3* normalOut)
{
    if (!pointOut)
        return;
    const Vec3 from = p;
    Vec3 u;
    const double len = Vec3Normalize(u, Sub(sphere.center, from));
    // The signed step from p towards the centre. At distance 5 from a sphere of radius 2 it is 3;
    // at distance 1 it is -1, which moves an inside point outwards to the surface.
    const double a = len - sphere.radius;
    *pointOut = Vec3(F(from.x + u.x * a), F(from.y + u.y * a), F(from.z + u.z * a));
    if (normalOut)
        *normalOut = Vec3(-u.x, -u.y, -u.z);
}

bool LineSphereIntersect(float& t0Out, float& t1Out, const Sphere& sphere, const Vec3& p0, const Vec3& p1)
{
    const Vec3 dp = Sub(p1, p0);
    const double e = Dot(dp, dp);
    if (e < kFloatEpsilon) {
        t0Out = kFloatMax;
        t1Out = kFloatMax;
        return false;
    }
    const Vec3& c = sphere.center;
    const double r = sphere.radius;
    const double b = 2.0 * Dot(Sub(p0, c), dp);
    // The bracket is |p0 - c|^2 - r^2 multiplied out. For p0 = (-4, 0, 0), p1 = (4, 0, 0) and
    // radius 2 at the origin, e is 64, b is -64 and disc is 1024, so the parameters are 0.25 and
    // 0.75.
    const double disc = b * b - 4.0 * e * (Dot(c, c) + Dot(p0, p0) - 2.0 * Dot(p0, c) - r * r);
    // Tested before the sign, so a tangent whose disc rounds slightly below zero still counts as a
    // hit. Both outputs then get the same value, which SegmentSphereIntersect relies on.
    if (std::fabs(disc) < kFloatEpsilon) {
        t0Out = t1Out = F(-b / (2.0 * e));
    } else if (disc < 0.0) {
        t0Out = kFloatMax;
        t1Out = kFloatMax;
        return false;
    } else {
        const double root = std::sqrt(disc);
        t0Out = F((-b - root) / (2.0 * e));
        t1Out = F((root - b) / (2.0 * e));
    }
    return true;
}

bool SegmentSphereIntersect(float* t0Out, float* t1Out, const Sphere& sphere, const Vec3& p0, const Vec3& p1)
{
    // Locals stand in for null outputs, since the line test needs two references and the steps
    // below read both values.
    float t0Local, t1Local;
    float& t0 = t0Out ? *t0Out : t0Local;
    float& t1 = t1Out ? *t1Out : t1Local;
    if (!LineSphereIntersect(t0, t1, sphere, p0, p1))
        return false;
    // Equal parameters mean a tangent. Its parameter is left as it is, even when it lies off the
    // segment and the result is false.
    if (t0 == t1)
        return t0 >= 0.0f && t0 <= 1.0f;
    if (t1 < 0.0f) {
        t0 = t1 = -kFloatMax;
        return false;
    }
    if (t0 > 1.0f) {
        t0 = t1 = kFloatMax;
        return false;
    }
    // Past the two exits above, the segment meets the sphere. Parameters -0.5 and 0.5 become
    // -kFloatMax and 0.5; a segment wholly inside gets both marks and still returns true.
    if (t0 < 0.0f)
        t0 = -kFloatMax;
    if (t1 > 1.0f)
        t1 = kFloatMax;
    return true;
}

namespace {

// b^2 - (|w|^2 - r^2) for w = o - c and b = w . dir.
double LineSphereDiscriminant(const Vec3& o, const Vec3& dir, const Sphere& sphere)
{
    // With dir a unit vector this equals r^2 minus the squared distance from centre to line. For a
    // centre 5 along and 1 aside with radius 2: 25 - (26 - 4) = 3, which is 4 - 1.
    const Vec3 w = Sub(o, sphere.center);
    const double b = Dot(w, dir);
    const double r = sphere.radius;
    return b * b - (Dot(w, w) - r * r);
}

} // namespace

bool LineTouchesSphere(const Vec3& o, const Vec3& dir, const Sphere& sphere)
{
    return LineSphereDiscriminant(o, dir, sphere) >= 0.0;
}

bool LineCrossesSphere(const Sphere& sphere, const Vec3& o, const Vec3& dir)
{
    return LineSphereDiscriminant(o, dir, sphere) > 0.0;
}

bool RayFirstHitSphere(const Vec3& o, const Vec3& dir, const Sphere& sphere, float& tOut)
{
    const Vec3 w = Sub(o, sphere.center);
    // Rounded to float before squaring, unlike in LineSphereDiscriminant; sharing that helper
    // could change the last bits here.
    const double k = F(Dot(w, dir));
    const double r = sphere.radius;
    const double disc = k * k - (Dot(w, w) - r * r);
    // A NaN counts as a miss too. tOut is untouched on a miss.
    if (!(disc >= 0.0))
        return false;
    tOut = F(-k - std::sqrt(disc));
    return true;
}

void BoundingSphereOfSpheres(Sphere& out, const Sphere* spheres, int count)
{
    if (!spheres || count <= 0) {
        out = Sphere();
        return;
    }
    if (count == 1) {
        out = spheres[0];
        return;
    }
    float weightSum = 0.0f;
    Vec3 weighted(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        const double r = spheres[i].radius;
        // Radii 1 and 3 at x = 0 and x = 10 weigh 1 and 9, so the centre falls at 9. The sums
        // round to float at each step, so the order of the spheres can affect the last bits.
        const double w = r * r;
        const Vec3& c = spheres[i].center;
        weighted = Vec3(F(weighted.x + w * c.x), F(weighted.y + w * c.y), F(weighted.z + w * c.z));
        weightSum = F(weightSum + w);
    }
    Vec3 center = weighted;
    if (weightSum >= kFloatEpsilon) {
        const double s = weightSum;
        center = Vec3(F(weighted.x / s), F(weighted.y / s), F(weighted.z / s));
    }
    // Measured from the centre finally chosen, so the radius reaches around each sphere wherever
    // that centre lies. In the example above the reaches are 10 and 4, giving 10.
    float radius = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float reach =
            F(static_cast<double>(Vec3Length(Sub(spheres[i].center, center))) + spheres[i].radius);
        if (reach > radius)
            radius = reach;
    }
    out.center = center;
    out.radius = radius;
}

void BoundingSphereFromPoints(Sphere& out, const Vec3* points, int count)
{
    if (!points || count <= 0) {
        out = Sphere();
        return;
    }
    if (count == 1) {
        out.center = points[0];
        out.radius = 0.0f;
        return;
    }
    Vec3 sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
        Vec3AddInPlace(sum, points[i]);
    Vec3 center;
    Vec3Scale(center, sum, F(1.0 / count));
    float radius = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float dist = Vec3Length(Sub(points[i], center));
        if (dist > radius)
            radius = dist;
    }
    out.center = center;
    out.radius = radius;
}

float SphereVolume(float r)
{
    const double d = r;
    return F(d * (d * d) * 4.1887903f);
}

void SphereInertia(Vec3& out, float r, float mass)
{
    const double d = r;
    // Two fifths of mass times radius squared: radius 2 and mass 5 give 8.
    const float i = F(d * d * mass * 0.4f);
    out = Vec3(i, i, i);
}

int SolveQuadratic(float a, float b, float c, float& t0Out, float& t1Out)
{
    const double da = a, db = b, dc = c;
    // A leading coefficient this close to zero is treated as a linear equation, which avoids
    // dividing by it.
    if (std::fabs(da) >= 0.00001f) {
        const double disc = db * db - 4.0 * da * dc;
        if (disc < 0.0)
            return 0;
        const double root = std::sqrt(disc);
        // t0 is the smaller root only for positive a; a negative a swaps them.
        // MovingSpheresContact passes a squared length, so its times come out in order. A double
        // root still returns 2.
        t0Out = F((-db - root) / (2.0 * da));
        t1Out = F((root - db) / (2.0 * da));
        return 2;
    }
    if (std::fabs(db) >= 0.00001f) {
        t0Out = t1Out = F(-dc / db);
        return 1;
    }
    return 0;
}

void Box3::Extend(const Vec3& point)
{
    // The comparisons are false for NaN, so a NaN coordinate leaves that axis as it was.
    const float values[3] = {point.x, point.y, point.z};
    for (int i = 0; i < 3; ++i) {
        m_Min[i] = values[i] < m_Min[i] ? values[i] : m_Min[i];
        m_Max[i] = values[i] > m_Max[i] ? values[i] : m_Max[i];
    }
}
