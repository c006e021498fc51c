#pragma once
// The small geometry and interpolation helpers the camera, the camera tracks and
// the battle world share: the view frustum record, rays, planes through three
// points, ray-plane and sphere-plane meetings, axis-aligned box tests, cubic
// Hermite weights, Euler angle conversions and a random orientation.
//
// Like MathOps, every routine evaluates its intermediates at double precision in
// a fixed order and rounds to float where a value is stored.
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

#include <cstdint>

// Six planes (normals pointing inwards: inside where normal . p - d >= 0) and the
// eight corners, all in world space. Corners 0..3 are the near face (bottom
// left, bottom right, top right, top left), 4..7 the far face in the same order;
// planes are near, far, bottom, right, top, left.
struct Frustum {
    Plane planes[6];
    Vec3 corners[8];
};

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

// The circle where a sphere meets a plane.
struct Circle {
    Vec3 center;
    Vec3 normal;
    float radius = 0.0f;
};

// An axis-aligned box.
struct AxisBox {
    Vec3 min;
    Vec3 max;
};

// Weights of the cubic Hermite curve (or of its derivative) at one parameter.
// (The weights are named apart from the HermiteBasis function that fills them.)
struct HermiteWeights {
    float h00 = 0.0f;
    float h01 = 0.0f;
    float h10 = 0.0f;
    float h11 = 0.0f;
};

// The plane through three points: normal = unit((p2 - p0) x (p1 - p0)),
// d = normal . p0. Points on one line give a zero normal and d 0.
void PlaneFromPoints(Plane& out, const Vec3& p0, const Vec3& p1, const Vec3& p2);
// The unbounded line through p0 and p1 against the plane (a, b, c, d) holding the
// points x with (a, b, c) . x + d = 0 (note the sign of d: the opposite of
// Plane's). False, out untouched, when the line is parallel to the plane.
bool RayPlaneHit(Vec3& out, const Vec3& p0, const Vec3& p1, const float plane[4]);
// The circle where the sphere meets the plane (n . x = d); false when they miss.
bool SpherePlaneCircle(Circle& out, const Sphere& sphere, const Plane& plane);
// False when on some axis the boxes lie more than margin apart.
bool BoxesWithin(const AxisBox& a, const AxisBox& b, float margin);
void BoxTranslate(AxisBox& out, const AxisBox& box, const Vec3& offset);
void HermiteBasis(HermiteWeights& out, float t);
void HermiteBasisDerivative(HermiteWeights& out, float t);
// p0 h00 + m0 h10 + p1 h01 + m1 h11 for one component, with the weights or their
// derivatives.
void HermiteEvaluate(const HermiteWeights& basis, float p0, float m0, float p1, float m1, float* out);
// The rows of Mat3FromEuler(yaw, pitch, roll): right, forward, up. Null outputs
// are skipped.
void AnglesToAxes(Vec3* forwardOut, Vec3* rightOut, Vec3* upOut, float yaw, float pitch, float roll);
// Yaw from +y towards +x and pitch (negative looking up); null outputs skipped.
void DirectionToAngles(float* yawOut, float* pitchOut, const Vec3& direction);
// Four draws of RandomFloat give x, y, z, w in [-1, 1); normalised, or the
// identity when too short to normalise.
void RandomUnitQuaternion(Quat& out, uint32_t& seed);
