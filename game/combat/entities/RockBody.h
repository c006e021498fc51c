#pragma once
// The pose arithmetic every free-flying rock shares (the field's asteroids,
// the shower's meteors, the wrecks' debris): its frame from its rigid body,
// its forward axis, its angular momentum and its picking sphere in the world.
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/RigidBody.h"

// The body's orientation and centroid as a to-parent matrix.
inline Mat4 RockBodyTransform(const RigidBody& body)
{
    const RigidBody::Config& config = body.m_ActiveConfig;
    Mat4 m;
    Mat4FromQuat(m, config.m_Orientation);
    m(3, 0) = config.m_Centroid.x;
    m(3, 1) = config.m_Centroid.y;
    m(3, 2) = config.m_Centroid.z;
    return m;
}

// The second row of the quaternion's rotation: its forward axis.
inline Vec3 RockForwardOf(const Quat& q)
{
    Mat3 m;
    Mat3FromQuat(m, q);
    return Vec3(m(1, 0), m(1, 1), m(1, 2));
}

// The momentum the body needs to turn at the given angular velocity.
inline Vec3 RockAngularMomentum(const RigidBody& body, const Vec3& angularVelocity)
{
    Mat3 inertia;
    RigidBody::GetWorldInvInertia(inertia, body.m_ActiveConfig, body.m_RotMass);
    Vec3 momentum;
    Mat3TransformVec(momentum, inertia, angularVelocity);
    return momentum;
}

// The picking sphere (centre in the rock's frame) placed in the world.
inline Sphere RockPickingSphere(const Frame* root, const Vec3& centre, float radius)
{
    Sphere sphere{centre, radius};
    if (root)
        Mat4TransformPointCopy(sphere.center, root->GetToRootMatrix(), centre);
    return sphere;
}
