/*
 * Turns a frame's placement into view and projection matrices, then uses their product to carry
 * points between world space and viewport pixels. The view is a snapshot: after the camera moves,
 * UpdateWorld and then UpdateView must run before Project, Unproject or IsInFront notice.
 * ComputeFrustum reads the frame's world matrix directly instead. Points are row vectors, so
 * translation sits in row 3 and Mat4Multiply applies its last argument first.
 */
#include "engine/render/Camera.h"

#include "engine/core/MathOps.h"
#include "engine/render/MatrixHelpers.h"

#include <cmath>

namespace {

// Exchanges y and z: the engine's forward becomes the view's depth.
const Mat4 kAxisSwap = [] {
    // Only the y and z block is written; the rest relies on a default Mat4 being the identity.
    Mat4 m;
    m(1, 1) = 0.0f;
    m(1, 2) = 1.0f;
    m(2, 1) = 1.0f;
    m(2, 2) = 0.0f;
    return m;
}();

// p x m with the perspective divide left to the caller.
void TransformHomogeneous(const Mat4& m, const Vec3& p, double out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = double(p.x) * m(0, c) + double(p.y) * m(1, c) + double(p.z) * m(2, c) + m(3, c);
}

} // namespace

Camera::Camera()
{
    SetProjection(m_Fov, m_Aspect, m_NearPlane, m_FarPlane);
    UpdateView();
}

void Camera::SetProjection(float fov, float aspect, float nearPlane, float farPlane)
{
    m_Fov = fov;
    m_Aspect = aspect;
    m_NearPlane = nearPlane;
    m_FarPlane = farPlane;
    // Half the field of view's cotangent scales x, and aspect (width over height) enlarges it for
    // y: the defaults give about 1.344 and 1.792.
    double s = 1.0 / std::tan(double(fov) / 2.0);
    Mat4 p;
    for (float& v : p.m)
        v = 0.0f;
    p(0, 0) = float(s);
    p(1, 1) = float(s * aspect);
    // Near and far must differ. With 1 and 1000, depth is (1.001 z - 1.001) / z, which is 0 at z =
    // 1 and 1 at z = 1000.
    p(2, 2) = float(double(farPlane) / (double(farPlane) - nearPlane));
    p(2, 3) = 1.0f;
    p(3, 2) = float(-double(nearPlane) * farPlane / (double(farPlane) - nearPlane));
    m_Projection = p;
}

void Camera::UpdateView()
{
    // Kept without the axis swap, so row 1 is still the engine's forward and this is not the exact
    // inverse of m_View.
    m_ViewInverse = GetToRootMatrix();
    Mat4 inverse;
    Mat4InverseOrthonormal(inverse, m_ViewInverse);
    Mat4Multiply(m_View, kAxisSwap, inverse); // the inverse first, then the swap
}

const Mat4& Camera::GetAxisSwapMatrix()
{
    return kAxisSwap;
}

void Camera::ComputeFrustum(Frustum& out) const
{
    // Half the width and height per unit of distance: about 0.744 and 0.558 with the defaults.
    const double t = std::tan(double(m_Fov) / 2.0);
    const double u = t / m_Aspect;
    const double n = m_NearPlane, f = m_FarPlane;
    // Camera-local corners: x right, y forward, z up.
    const Vec3 local[8] = {
        Vec3(float(-t * n), float(n), float(-u * n)), Vec3(float(t * n), float(n), float(-u * n)),
        Vec3(float(t * n), float(n), float(u * n)),   Vec3(float(-t * n), float(n), float(u * n)),
        Vec3(float(-t * f), float(f), float(-u * f)), Vec3(float(t * f), float(f), float(-u * f)),
        Vec3(float(t * f), float(f), float(u * f)),   Vec3(float(-t * f), float(f), float(u * f)),
    };
    const Mat4& world = GetToRootMatrix();
    for (int i = 0; i < 8; ++i)
        Mat4TransformPoint(out.corners[i], world, local[i]);
    // Near, far, bottom, right, top, left, each through three corners so that
    // its normal points inwards.
    static const int kPlaneCorners[6][3] = {{0, 1, 2}, {6, 5, 4}, {0, 4, 5}, {1, 5, 6}, {2, 6, 7}, {3, 7, 4}};
    for (int p = 0; p < 6; ++p) {
        const int* c = kPlaneCorners[p];
        PlaneFromPoints(out.planes[p], out.corners[c[0]], out.corners[c[1]], out.corners[c[2]]);
    }
}

void Camera::SetFromFrame(const Frame& frame)
{
    // The world matrix becomes the local one, so a parent's transform would come on top.
    // UpdateWorld must precede UpdateView, which reads its result.
    GetToParentMatrix() = frame.GetToRootMatrix();
    UpdateWorld();
    UpdateView();
}

bool Camera::IsInFront(const Vec3& point) const
{
    Vec3 position = GetPosition();
    Vec3 forward(m_ViewInverse(1, 0), m_ViewInverse(1, 1), m_ViewInverse(1, 2));
    double d = (double(point.x) - position.x) * forward.x + (double(point.y) - position.y) * forward.y +
               (double(point.z) - position.z) * forward.z;
    return d > 0.001;
}

void Camera::Project(const Viewport& viewport, Vec3* out, const Vec3* in, int count) const
{
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, m_Projection, m_View);
    for (int i = 0; i < count; ++i) {
        double clip[4];
        TransformHomogeneous(viewProjection, in[i], clip);
        // w is the depth ahead of the camera. Zero is replaced to avoid dividing by it; points
        // behind are not clipped and come out mirrored.
        double w = clip[3] != 0.0 ? clip[3] : 1e-30;
        double x = clip[0] / w, y = clip[1] / w, z = clip[2] / w;
        out[i].x = float(viewport.x + (1.0 + x) * viewport.width * 0.5);
        out[i].y = float(viewport.y + (1.0 - y) * viewport.height * 0.5);
        out[i].z = float(viewport.minZ + z * (double(viewport.maxZ) - viewport.minZ));
    }
}

void Camera::Unproject(const Viewport& viewport, Vec3* out, const Vec3* in, int count) const
{
    Mat4 viewProjection, inverse;
    Mat4Multiply(viewProjection, m_Projection, m_View);
    // A matrix without an inverse leaves out unwritten.
    if (Mat4Inverse(inverse, viewProjection) == 0.0f)
        return;
    for (int i = 0; i < count; ++i) {
        double depthRange = double(viewport.maxZ) - viewport.minZ;
        // Undoes the viewport mapping: pixel (400, 300) of an 800 by 600 viewport at the origin
        // becomes (0, 0). An empty depth range counts as the near plane.
        Vec3 ndc(float((in[i].x - double(viewport.x)) / viewport.width * 2.0 - 1.0),
                 float(1.0 - (in[i].y - double(viewport.y)) / viewport.height * 2.0),
                 float(depthRange != 0.0 ? (in[i].z - viewport.minZ) / depthRange : 0.0));
        double world[4];
        TransformHomogeneous(inverse, ndc, world);
        double w = world[3] != 0.0 ? world[3] : 1e-30;
        out[i] = Vec3(float(world[0] / w), float(world[1] / w), float(world[2] / w));
    }
}

void Camera::ScreenRay(Ray& out, const int point[2], const Viewport& viewport, const Camera& camera)
{
    const float x = float(point[0]), y = float(point[1]);
    // Depths 0 and 1 are the near and far planes only while the viewport keeps minZ 0 and maxZ 1.
    Vec3 in[2] = {Vec3(x, y, 0.0f), Vec3(x, y, 1.0f)};
    Vec3 ends[2];
    camera.Unproject(viewport, ends, in, 2);
    out.origin = ends[0];
    Vec3 direction;
    Vec3Subtract(direction, ends[1], ends[0]);
    Vec3Normalize(out.direction, direction);
}
