#include "engine/core/sim/TetherImpulse.h"

#include "engine/core/MathOps.h"
#include "engine/core/sim/RigidBody.h"

#include <cmath>

namespace {

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void AddScaled(Vec3& to, const Vec3& v, float s)
{
    to.x += v.x * s;
    to.y += v.y * s;
    to.z += v.z * s;
}

} // namespace

void ApplyTetherImpulse(RigidBody& bodyA, RigidBody& bodyB, const Vec3& pointA, const Vec3& pointB,
                        float length)
{
    if (bodyA.GetAmalgamID() == bodyB.GetAmalgamID())
        return;
    if ((bodyA.m_Flags & 1u) == 0 || (bodyB.m_Flags & 1u) == 0)
        return;
    // A zero or negative length would scale the pull to infinity.
    if (!(length > 0.0f))
        return;
    Vec3 dAB;
    Vec3 dBA;
    Vec3Subtract(dAB, pointB, pointA);
    Vec3Subtract(dBA, pointA, pointB);
    const float dist = Vec3Length(dAB);
    if (!(dist >= length))
        return;
    Vec3Normalize(dAB, dAB);
    Vec3Normalize(dBA, dBA);

    Vec3& pA = bodyA.m_ActiveConfig.m_Momentum;
    Vec3& pB = bodyB.m_ActiveConfig.m_Momentum;
    Vec3 nA;
    Vec3 nB;
    const float sizeA = Vec3Normalize(nA, pA);
    const float sizeB = Vec3Normalize(nB, pB);
    const float mA = Dot(nA, dAB); // how much A moves toward B
    const float mB = Dot(nB, dBA); // how much B moves toward A

    float v;
    if (mA * mB > 0.0f) {
        if (mA > 0.0f)
            return; // both close in already
        // Both move apart: the difference of their approach momenta.
        v = std::fabs((sizeA * mA - sizeB * mB) / length * dist);
    } else {
        v = (sizeA * mA + sizeB * mB) / length * dist;
        if (v >= 0.0f)
            return; // they close in
        v = -v;
    }
    AddScaled(pA, dAB, v);
    AddScaled(pB, dBA, v);
}
