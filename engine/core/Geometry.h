#pragma once
// Bounding spheres and the point, line, ray, segment and plane tests on them.
// The same evaluation rules as MathOps apply: double intermediates, rounding to
// float where a value is stored, in a fixed order.
#include "engine/core/Math.h"

// Centre then radius: an array of spheres is a run of (x, y, z, r).
struct Sphere {
    Vec3 center;
    float radius = 0.0f;
};
static_assert(sizeof(Sphere) == 16);

// Signed distance of p: normal . p - d, positive on the side the normal points to.
// An axis-aligned box, minima then maxima per axis. The empty box has its
// minima at the largest float and its maxima at its negative, so the first
// point extended into it becomes the whole box.
struct Box3 {
    float m_Min[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    float m_Max[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

    // Grows the box axis by axis so that it holds the point.
    void Extend(const Vec3& point);
};

struct Plane {
    Vec3 normal;
    float d = 0.0f;
};
static_assert(sizeof(Plane) == 16);

// False when the sphere lies wholly behind any plane (centre distance < -radius);
// true for no planes.
bool SphereIntersectsPlanes(const Plane* planes, int count, const Sphere& sphere);
bool SphereContainsPoint(const Sphere& sphere, const Vec3& p);
// |c - p| - r.
float SphereSignedDistance(const Vec3& p, const Sphere& sphere);
// |c - p| + r.
float SphereFarDistance(const Vec3& p, const Sphere& sphere);
// Centre into m's local space (rigid inverse); radius copied.
void SphereToLocal(Sphere& out, const Mat4& m, const Sphere& sphere);
// Centre through m; radius times the longest row of m's 3x3 part.
void TransformSphere(Sphere& out, const Mat4& m, const Sphere& sphere);
// True when the spheres touch or overlap. The depth and the unit normal from a's
// centre to b's go to the outputs that are given; coincident centres report the
// normal (0, 0, 1).
bool SphereSphereOverlap(const Sphere& a, const Sphere& b, float* depthOut, Vec3* normalOut);
// Spheres moving a0 -> a1 and b0 -> b1 over a step: true with both times 0 when
// they already touch, else whether the contact quadratic has a root (the roots,
// not limited to [0, 1], go to the outputs).
bool MovingSpheresContact(float ra, const Vec3& a0, const Vec3& a1, float rb, const Vec3& b0, const Vec3& b1,
                          float& t0Out, float& t1Out);
// The point of the sphere's surface nearest p and the normal there pointing back
// towards p. Nothing happens without pointOut; normalOut may be null.
void ClosestPointOnSphere(const Vec3& p, const Sphere& sphere, Vec3* pointOut, Vec3* normalOut);
// Parameters along p0 + t (p1 - p0) where the line meets the sphere; false with
// both set to kFloatMax when it misses or p0 = p1.
bool LineSphereIntersect(float& t0Out, float& t1Out, const Sphere& sphere, const Vec3& p0, const Vec3& p1);
// As LineSphereIntersect limited to the segment: -kFloatMax marks a start inside
// (or a sphere wholly behind), kFloatMax an end inside (or a sphere wholly
// ahead). Either output may be null.
bool SegmentSphereIntersect(float* t0Out, float* t1Out, const Sphere& sphere, const Vec3& p0, const Vec3& p1);
// The line o + t dir (dir a unit vector) touches the sphere.
bool LineTouchesSphere(const Vec3& o, const Vec3& dir, const Sphere& sphere);
// The line o + t dir passes through the sphere's inside (tangents excluded).
bool LineCrossesSphere(const Sphere& sphere, const Vec3& o, const Vec3& dir);
// The nearer parameter where the line o + t dir meets the sphere; negative when o
// is inside or the sphere lies behind.
bool RayFirstHitSphere(const Vec3& o, const Vec3& dir, const Sphere& sphere, float& tOut);
// A sphere around all, its centre weighted by squared radii; zeros for none.
void BoundingSphereOfSpheres(Sphere& out, const Sphere* spheres, int count);
// Centre at the mean, radius to the farthest point; zeros for none.
void BoundingSphereFromPoints(Sphere& out, const Vec3* points, int count);
float SphereVolume(float r);
// The inertia of a solid sphere, the same on all three axes.
void SphereInertia(Vec3& out, float r, float mass);
// Real roots of a t^2 + b t + c; returns how many (2, 1 for a linear equation,
// or 0 with the outputs untouched).
int SolveQuadratic(float a, float b, float c, float& t0Out, float& t1Out);
