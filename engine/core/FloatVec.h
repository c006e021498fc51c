#pragma once
// Value forms of the float vector routines for code that writes its vector
// arithmetic inline: each component computed in float, in the order shown
// (the build keeps floating-point contraction off, so every machine rounds
// alike). Name them with using-declarations from .cpp files.
#include "engine/core/Math.h"

#include <cmath>

namespace fvec {

inline Vec3 Add(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Scale(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
// Component by component.
inline Vec3 Hadamard(const Vec3& a, const Vec3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSquared(const Vec3& a)
{
    return Dot(a, a);
}
inline float Length(const Vec3& a)
{
    return std::sqrt(Dot(a, a));
}
// The unit vector along a, or zero when a is no longer than minLength.
inline Vec3 UnitOrZero(const Vec3& a, float minLength)
{
    const float l = Length(a);
    return l > minLength ? Scale(a, 1.0f / l) : Vec3();
}

// The Hamilton product a b, in float.
inline Quat QuatProduct(const Quat& a, const Quat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

} // namespace fvec
