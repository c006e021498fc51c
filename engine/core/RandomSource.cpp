/*
 * Draws, saving, loading and the checksum all work on the one m_Twister, whose state is its 624
 * words plus the count still unused. The constructors seed and reload at once, and the helpers
 * then map outputs onto the requested range. The integer helpers may reject outputs and draw
 * again, so two sources stay in step only if they get the same calls with the same arguments in
 * the same order.
 */
#include "engine/core/RandomSource.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr double kInvMaxU32 = 1.0 / 4294967295.0;
// The span of the normal draw in standard deviations, and its reciprocal / 2.
constexpr float kNormalSpan = 2.1f;
constexpr float kNormalScale = 0.23809525f;

void PutU32(unsigned char* p, uint32_t v)
{
    // Shifting fixes the byte order whatever the host uses: 0x01020304 is stored as 04 03 02 01,
    // and GetU32 reverses it.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t ClockSeed()
{
    return SeedMixHash(static_cast<uint32_t>(time(nullptr)), static_cast<uint32_t>(clock()));
}

} // namespace

RandomSource::RandomSource(uint32_t seed)
{
    // The clock seeding only advances the hash's call counter; the sequence
    // comes from seed alone.
    m_Twister.Seed(ClockSeed());
    m_Twister.Reload();
    m_Twister.Seed(seed);
    // The first draw would reload anyway, with the same outputs; doing it here makes a fresh
    // source save and checksum as regenerated words with 624 remaining.
    m_Twister.Reload();
}

RandomSource::RandomSource()
{
    m_Twister.Seed(ClockSeed());
    m_Twister.Reload();
}

bool RandomSource::LoadState(IDataStream& stream)
{
    unsigned char bytes[kStateBytes];
    if (!stream.ReadBytes("", bytes, sizeof(bytes))) {
        LogWarning("RandomSource::LoadState: could not read the generator state\n");
        return false;
    }
    uint32_t words[MersenneTwister::kStateWords];
    for (int i = 0; i < MersenneTwister::kStateWords; ++i)
        words[i] = GetU32(bytes + 4 * i);
    const uint32_t remaining = GetU32(bytes + 4 * MersenneTwister::kStateWords);
    // Everything was decoded into local arrays, so the generator is first touched here, after
    // SetState has accepted the count.
    if (!m_Twister.SetState(words, remaining)) {
        LogWarning("RandomSource::LoadState: bad remaining count %u\n", remaining);
        return false;
    }
    return true;
}

bool RandomSource::SaveState(IDataStream& stream)
{
    unsigned char bytes[kStateBytes];
    const uint32_t* words = m_Twister.GetState();
    for (int i = 0; i < MersenneTwister::kStateWords; ++i)
        PutU32(bytes + 4 * i, words[i]);
    // The position needs no field of its own, since SetState derives it as 624 - remaining.
    PutU32(bytes + 4 * MersenneTwister::kStateWords, m_Twister.GetRemaining());
    return stream.WriteBytes("", bytes, sizeof(bytes));
}

float RandomSource::FloatInRange(float lo, float hi)
{
    const double u = m_Twister.NextUInt32();
    return static_cast<float>(static_cast<double>(lo) + u * kInvMaxU32 * (static_cast<double>(hi) - lo));
}

int RandomSource::IntInRange(int lo, int hi)
{
    // The 64-bit difference holds even the full int range, whose span 2^32 - 1 still fits because
    // NextUpTo takes an inclusive bound. Callers must keep hi >= lo, or the span wraps to a huge
    // value.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(m_Twister.NextUpTo(span)));
}

int RandomSource::IntInRangeTriangular(int lo, int hi)
{
    const int64_t range = static_cast<int64_t>(hi) - lo;
    const int64_t half = range / 2;
    // For a range of 5, a covers 0 to 2 and b covers 0 to 3. Swapping the two draws would change
    // the sequence's results.
    const uint32_t a = m_Twister.NextUpTo(static_cast<uint32_t>(half));
    const uint32_t b = m_Twister.NextUpTo(static_cast<uint32_t>(range - half));
    return static_cast<int>(static_cast<int64_t>(a) + b + lo);
}

int RandomSource::IntInRangeNormal(int lo, int hi, int mode)
{
    // An empty range would make the mean non-finite and the draw loop endless.
    if (hi <= lo)
        return lo;
    // A peak outside the range would put the mean so far out that no draw
    // ever lands inside: the nearer end stands for it.
    mode = std::clamp(mode, lo, hi);
    const float range = static_cast<float>(static_cast<int64_t>(hi) - lo);
    const float half = range * 0.5f;
    // Maps mode onto -2.1 to 2.1: over 0 to 10, a mode of 5 gives mean 0 and 10 gives 2.1. Even at
    // an end about half the tries land inside.
    const double mean = (static_cast<double>(mode) - lo - half) / half * kNormalSpan;
    const double sd = 1.0;
    double g;
    float gf;
    // Each try costs two outputs, so the total varies.
    do {
        g = m_Twister.NextGaussian(mean, sd);
        gf = static_cast<float>(g);
    } while (!(g >= -kNormalSpan && gf <= kNormalSpan));
    // Rescales to 0 to range and truncates: over 0 to 10, gf = 1.05 gives 7.5 and so 7.
    return lo + static_cast<int>((static_cast<double>(gf) + kNormalSpan) * kNormalScale * range);
}

uint32_t RandomSource::StateChecksum() const
{
    uint32_t sum = 0;
    const uint32_t* words = m_Twister.GetState();
    for (int i = 0; i < MersenneTwister::kStateWords; ++i)
        sum += words[i];
    // Words change only on a reload, so adding the remaining count lets the sum reflect single
    // draws too.
    return sum + m_Twister.GetRemaining();
}

bool RandomChanceU32(RandomSource& random, float p)
{
    if (p <= 0.0f)
        return false;
    if (p >= 1.0f)
        return true;
    const double u = random.GetGenerator().NextUInt32();
    // The strict comparison makes an output of 0 succeed for any p that gets here.
    return p > u * kInvMaxU32;
}

namespace {
// Made during static start-up, before any caller can draw from it.
RandomSource s_SharedRandomSource;
} // namespace

RandomSource& GetSharedRandomSource()
{
    return s_SharedRandomSource;
}
