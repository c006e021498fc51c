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

inline Vec3 Add(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline Vec3 Scale(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// v / |v|; the zero vector stays zero (a degenerate quad, never a NaN).
inline Vec3 Unit(const Vec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Scale(v, 1.0f / length) : Vec3();
}

inline Vec3 Row(const Mat3& m, int row)
{
    return Vec3(m.m[3 * row], m.m[3 * row + 1], m.m[3 * row + 2]);
}

inline Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]);
}

// The rotation (upper 3x3) of a 4x4 matrix.
inline Mat3 Rotation(const Mat4& m)
{
    Mat3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] = m.m[4 * i + j];
    return out;
}

// p . m with w = 1.
inline Vec3 TransformPoint(const Vec3& p, const Mat4& m)
{
    return Vec3(p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]);
}

} // namespace particlemath
