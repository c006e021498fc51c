#pragma once
// The view camera: a frame placed in the world in the engine's axes (x right,
// y forward, z up) that turns into the view (x right, y up, z forward) and a
// left-handed perspective projection whose field of view spans the width and
// whose depth runs from 0 at the near plane to 1 at the far plane. It maps
// points between the world and a viewport and makes rays through pixels.
#include "engine/core/CameraGeometry.h"
#include "engine/core/Frame.h"
#include "engine/render/DrawDevice.h"

class Camera : public Frame {
public:
    Camera();

    void SetProjection(float fov, float aspect, float nearPlane, float farPlane);
    // View from the frame's world matrix; call after UpdateWorld.
    void UpdateView();
    // Copies a frame's world matrix into this camera's and updates the view; a
    // camera set this way hangs on no parent.
    void SetFromFrame(const Frame& frame);

    const Mat4& GetView() const { return m_View; }
    const Mat4& GetProjection() const { return m_Projection; }
    // The camera's world matrix as of the last view update.
    const Mat4& GetViewInverse() const { return m_ViewInverse; }
    Vec3 GetPosition() const { return Vec3(m_ViewInverse(3, 0), m_ViewInverse(3, 1), m_ViewInverse(3, 2)); }
    float GetFov() const { return m_Fov; }
    float GetAspect() const { return m_Aspect; }
    float GetNearPlane() const { return m_NearPlane; }
    float GetFarPlane() const { return m_FarPlane; }

    // True when the point lies more than 0.001 ahead of the camera.
    bool IsInFront(const Vec3& point) const;
    // World points to viewport pixels (x, y) and depth (z, 0 near to 1 far).
    void Project(const Viewport& viewport, Vec3* out, const Vec3* in, int count) const;
    void Unproject(const Viewport& viewport, Vec3* out, const Vec3* in, int count) const;
    // The ray from the camera's near plane through the pixel (point[0], point[1])
    // of the viewport.
    static void ScreenRay(Ray& out, const int point[2], const Viewport& viewport, const Camera& camera);
    // The world-space frustum of the frame's world matrix and the projection
    // values: corners first, then planes through them.
    void ComputeFrustum(Frustum& out) const;
    // Exchanges y and z: the engine's forward becomes the view's depth.
    static const Mat4& GetAxisSwapMatrix();

private:
    Mat4 m_Projection;
    Mat4 m_View;
    Mat4 m_ViewInverse;
    float m_Fov = 1.2793264f; // 73.3 degrees
    float m_Aspect = 1.3333334f;
    float m_NearPlane = 1.0f;
    float m_FarPlane = 1000.0f;
};
