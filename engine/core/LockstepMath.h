#pragma once
// Small helpers for simulation code that every machine must compute bit for
// bit alike: products and sums in double, one rounding to float at the end, in
// the same order everywhere. Include only from .cpp files, then name the
// helpers with using-declarations.
#include "engine/core/Math.h"
#include "engine/core/MathOps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lockstep {

// The one rounding from a double intermediate back to float.
inline float F(double v)
{
    return static_cast<float>(v);
}

inline double Dot(const Vec3& a, const Vec3& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// The same arithmetic as Vec3Subtract, written out so that it inlines.
inline Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(F(static_cast<double>(a.x) - b.x), F(static_cast<double>(a.y) - b.y),
                F(static_cast<double>(a.z) - b.z));
}

inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    Vec3 out;
    Vec3Cross(out, a, b);
    return out;
}

// The float's bit pattern, for sync-log checksums.
inline uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Truncates towards zero into an int, saturating at its limits; a value that
// is not a number counts as 0.
inline int32_t TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace lockstep
