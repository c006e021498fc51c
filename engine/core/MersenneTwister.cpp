/*
 * Turns a block of 624 state words into 32-bit outputs, one word per draw. Seed only fills the
 * block and marks it used up; NextUInt32 calls Reload when nothing remains, then scrambles the
 * next word without changing the stored one. m_Next + m_Remaining stays 624 throughout. The range
 * and normal draws go through NextUInt32, so they advance the same position.
 */
#include "engine/core/MersenneTwister.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMiddle = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kMatrix = 0x9908B0DFu;

uint32_t Twist(uint32_t current, uint32_t following, uint32_t far)
{
    const uint32_t y = (current & kUpperMask) | (following & kLowerMask);
    return far ^ (y >> 1) ^ ((following & 1u) ? kMatrix : 0u);
}

uint32_t FoldBytes(uint32_t value)
{
    uint32_t h = 0;
    for (int i = 0; i < 4; ++i)
        h = h * 257u + ((value >> (8 * i)) & 0xFFu);
    return h;
}

// Constant-initialised, so it is ready even when a static object in another source file calls
// SeedMixHash during start-up.
std::atomic<uint32_t> g_SeedMixCalls{0};

} // namespace

MersenneTwister::MersenneTwister()
{
    Seed(5489u);
}

void MersenneTwister::Seed(uint32_t s)
{
    m_State[0] = s;
    for (uint32_t i = 1; i < kStateWords; ++i)
        m_State[i] = 1812433253u * (m_State[i - 1] ^ (m_State[i - 1] >> 30)) + i;
    m_Next = kStateWords;
    m_Remaining = 0;
}

void MersenneTwister::Reload()
{
    uint32_t* s = m_State;
    int i = 0;
    // The update is in place and must run upwards: words 0 to 226 read a word 397 ahead that still
    // holds its old value.
    for (; i < kStateWords - kMiddle; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + kMiddle]);
    // From word 227 the far index wraps to i - 227, a word this pass has already regenerated.
    for (; i < kStateWords - 1; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + kMiddle - kStateWords]);
    s[kStateWords - 1] = Twist(s[kStateWords - 1], s[0], s[kMiddle - 1]);
    m_Next = 0;
    m_Remaining = kStateWords;
}

uint32_t MersenneTwister::NextUInt32()
{
    if (m_Remaining == 0)
        Reload();
    uint32_t y = m_State[m_Next++];
    --m_Remaining;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t MersenneTwister::NextUpTo(uint32_t n)
{
    uint32_t mask = n;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    uint32_t u;
    // Rejecting instead of taking a remainder keeps the values equally likely: for n = 5 the mask
    // is 7, and a 6 or 7 is drawn again.
    do {
        u = NextUInt32() & mask;
    } while (u > n);
    return u;
}

double MersenneTwister::NextGaussian(const double& mean, const double& sd)
{
    const double u1 = NextUInt32();
    // The added 0.5 keeps the logarithm's argument strictly between 0 and 1, so r is finite even
    // for the smallest and largest output.
    const double r = std::sqrt(-2.0 * std::log(1.0 - (u1 + 0.5) * 2.3283064365386963e-10)) * sd;
    const double u2 = NextUInt32();
    const double phi = u2 * 1.4629180792671596e-9;
    return mean + std::cos(phi) * r;
}

bool MersenneTwister::SetState(const uint32_t* words, uint32_t remaining)
{
    if (remaining > kStateWords)
        return false;
    std::memcpy(m_State, words, sizeof(m_State));
    m_Remaining = remaining;
    m_Next = kStateWords - remaining;
    return true;
}

uint32_t SeedMixHash(uint32_t t, uint32_t c)
{
    // fetch_add returns the count before this call, so two calls within the same clock tick still
    // hash differently.
    const uint32_t k = g_SeedMixCalls.fetch_add(1);
    return (FoldBytes(t) + k) ^ FoldBytes(c);
}
