#include "engine/fx/PathCamera.h"

#include "engine/core/MathOps.h"
#include "engine/fx/CameraTunables.h"
#include "engine/render/Camera.h"

#include <cfloat>
#include <cmath>

namespace {

// r x v as the unit vector of v times r |v|: a vector no longer than the float
// epsilon gives zero.
Vec3 ScaleThroughUnit(const Vec3& v, float r)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= FLT_EPSILON)
        return Vec3(0.0f, 0.0f, 0.0f);
    const float k = r * length;
    return Vec3(v.x / length * k, v.y / length * k, v.z / length * k);
}

Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

PathCamera::PathCamera(Camera* camera) : m_pCamera(camera)
{
    Mat4Identity(m_OffsetMatrix);
}

void PathCamera::Update()
{
    if (!m_pCamera || !m_pCameraNode || !m_pTargetNode)
        return;
    m_pCameraNode->UpdateWorld();
    m_pTargetNode->UpdateWorld();
    const Vec3 a = Row(m_pCameraNode->GetToParentMatrix(), 3);
    const Mat4& cameraWorld = m_pCameraNode->GetToRootMatrix();
    const Vec3 w = Row(cameraWorld, 3);
    const Vec3 b = Row(m_pTargetNode->GetToRootMatrix(), 3);
    // A scale of 0 or less would divide by it: it counts as 1.
    const float scale = g_CameraPathScale > 0.0f ? g_CameraPathScale : 1.0f;
    const float r = m_PathFactor / scale;

    const Vec3 target = ScaleThroughUnit(b, r);
    const Vec3 fromB = ScaleThroughUnit(Vec3(a.x - b.x, a.y - b.y, a.z - b.z), r);
    const Vec3 eye(w.x - b.x + fromB.x + target.x, w.y - b.y + fromB.y + target.y,
                   w.z - b.z + fromB.z + target.z);
    m_LookTarget = target;

    Mat4 look;
    Mat4LookAt(look, eye, target, Row(cameraWorld, 1));
    Mat4 local;
    Mat4Multiply(local, m_OffsetMatrix, look); // L x offset in row-vector order
    local(3, 0) += m_Offset.x;
    local(3, 1) += m_Offset.y;
    local(3, 2) += m_Offset.z;
    m_pCamera->GetToParentMatrix() = local;
    m_pCamera->UpdateWorld();
    m_pCamera->UpdateView();
}
