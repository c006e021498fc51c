#pragma once
// Float matrix helpers of the particle simulation. Particles are looks only,
// so they skip the double-precision lockstep routines of MathOps for speed.
// Matrices act on row vectors; Multiply(a, b) is a . b (a acts first).
#include "engine/core/Math.h"

#include <cmath>

namespace particlemath {

inline Mat3 Multiply(const Mat3& a, const Mat3& b)
{
    Mat3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] =
                a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
    return out;
}

inline Mat3 RotationX(float b)
{
    const float s = std::sin(b), c = std::cos(b);
    Mat3 m;
    m.m[4] = c;
    m.m[5] = -s;
    m.m[7] = s;
    m.m[8] = c;
    return m;
}

inline Mat3 RotationY(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    Mat3 m;
    m.m[0] = c;
    m.m[2] = s;
    m.m[6] = -s;
    m.m[8] = c;
    return m;
}

inline Mat3 RotationZ(float a)
{
    const float s = std::sin(a), c = std::cos(a);
    Mat3 m;
    m.m[0] = c;
    m.m[1] = -s;
    m.m[3] = s;
    m.m[4] = c;
    return m;
}

// Euler(a, b, c) = Ry(c) . Rx(b) . Rz(a).
inline Mat3 Euler(float a, float b, float c)
{
    return Multiply(Multiply(RotationY(c), RotationX(b)), RotationZ(a));
}

// v . m.
inline Vec3 Transform(const Vec3& v, const Mat3& m)
{
    return Vec3(v.x * m.m[0] + v.y * m.m[3] + v.z * m.m[6], v.x * m.m[1] + v.y * m.m[4] + v.z * m.m[7],
                v.x * m.m[2] + v.y * m.m[5] + v.z * m.m[8]);
}

} // namespace particlemath
