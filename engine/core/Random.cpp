/*
 * Shapes words from a seed that the caller owns; no generator state is kept here, so equal seeds
 * and equal calls give equal results. All draws advance the seed through Step, and the compound
 * ones take their steps in a fixed order that is part of the result.
 */
#include "engine/core/Random.h"

#include "engine/core/MathOps.h"

#include <bit>
#include <cmath>
#include <ctime>

namespace {

uint32_t Step(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// |x| of the word read as a signed value, as an unsigned number (2^31 for -2^31).
uint32_t Magnitude(uint32_t x)
{
    return (x & 0x80000000u) ? 0u - x : x;
}

// |x| mod span; a span of 0 mod 2^32 (outside the callers' contract) gives 0
// rather than a division fault.
int64_t MagnitudeModulo(uint32_t x, int64_t span)
{
    const uint32_t n = static_cast<uint32_t>(span);
    return n ? Magnitude(x) % n : 0;
}

} // namespace

uint32_t RandomSeedFromTime()
{
    return static_cast<uint32_t>(time(nullptr)) * 1664525u + 1013904223u;
}

uint32_t RandomStep(uint32_t& seed)
{
    return Step(seed);
}

float RandomFloat(uint32_t& seed)
{
    // 0x3F800000 is the bit pattern of 1.0f, so 23 random mantissa bits give a float in [1, 2).
    // Bits of 0x400000 make 1.5, hence 0.5.
    const uint32_t bits = (Step(seed) & 0x7FFFFFu) | 0x3F800000u;
    return std::bit_cast<float>(bits) - 1.0f;
}

float RandomFloatInRange(uint32_t& seed, float lo, float hi)
{
    const double r = RandomFloat(seed);
    // Narrowing to float can round up to hi itself, as with lo = 3, hi = 4 and the largest r.
    return static_cast<float>(static_cast<double>(lo) + r * (static_cast<double>(hi) - lo));
}

bool RandomChance(uint32_t& seed, float p)
{
    if (p <= 0.0f)
        return false;
    if (p >= 1.0f)
        return true;
    return RandomFloat(seed) < p;
}

int RandomIntInRange(uint32_t& seed, int lo, int hi)
{
    const uint32_t x = Step(seed);
    // For lo = -2 and hi = 3 the span is 6; a word read as -7 has magnitude 7, remainder 1, and
    // gives -1.
    return static_cast<int>(lo + MagnitudeModulo(x, static_cast<int64_t>(hi) - lo + 1));
}

int RandomIntTriangular(uint32_t& seed, int lo, int hi)
{
    const int64_t range = static_cast<int64_t>(hi) - lo;
    const int64_t half = range / 2;
    // Separate statements fix which step feeds which part. For lo = 1 and hi = 6, x2 adds 0 to 3
    // and x1 adds 0 to 2.
    const uint32_t x1 = Step(seed);
    const uint32_t x2 = Step(seed);
    return static_cast<int>(lo + MagnitudeModulo(x2, range - half + 1) + MagnitudeModulo(x1, half + 1));
}

void RandomUnitVector(Vec3& out, uint32_t& seed)
{
    const double phi = static_cast<float>(static_cast<double>(RandomFloat(seed)) * 6.2831855f);
    // The cosine of theta is what must be uniform; a uniform angle would crowd points at the
    // poles. The argument stays in [-1, 1), inside acos's domain.
    const double theta = std::acos(2.0 * RandomFloat(seed) - 1.0);
    const double s = std::sin(theta);
    out = Vec3(static_cast<float>(s * std::cos(phi)), static_cast<float>(s * std::sin(phi)),
               static_cast<float>(std::cos(theta)));
}

void RandomPointInBall(Vec3& out, uint32_t& seed)
{
    // The radius takes the first step, before the direction's two. An exponent of 1/3 would fill
    // the ball evenly; 0.3 leans slightly outward.
    const float scale = static_cast<float>(std::pow(static_cast<double>(RandomFloat(seed)), 0.3));
    Vec3 dir;
    RandomUnitVector(dir, seed);
    Vec3Scale(out, dir, scale);
}
