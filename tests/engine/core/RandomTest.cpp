/*
 * Checks the seed-based LCG functions, the Mersenne Twister and the RandomSource helpers built on
 * it. Expected values are recomputed beside each call, from a known LCG step or from a
 * std::mt19937 with the same seed that is advanced in parallel. A helper that takes one word more
 * or less than expected therefore puts the later comparisons out of step. Distribution shapes are
 * checked by counting many draws, and saved state goes through a MemoryTestStream whose bytes can
 * be altered.
 */
#include "engine/core/Random.h"
#include "engine/core/MathOps.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"

#include "MemoryTestStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <map>
#include <random>

namespace {

// The seed whose next LCG step yields x: steps are invertible mod 2^32.
uint32_t SeedBefore(uint32_t x)
{
    // An odd number is its own inverse mod 8, so the start has 3 correct bits. Each pass doubles
    // them: 6, 12, 24, 48, which covers all 32 bits with a pass to spare.
    uint32_t inverse = 1664525u; // Newton iteration for the inverse of an odd number
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1664525u * inverse;
    // Undoes a step x = seed * 1664525 + 1013904223 in reverse order: subtract first, then
    // multiply by the inverse. Unsigned wraparound supplies the mod 2^32.
    return (x - 1013904223u) * inverse;
}

// Each call with a far peak draws what the nearer end of the range draws.
bool PeaksOutsideTheRangeAreClamped()
{
    struct Case {
        int lo, hi, mode, clamped;
    };
    // The INT_MIN and INT_MAX rows catch plain int arithmetic on the distance to the peak: INT_MIN
    // - 5 and INT_MAX - (-5) don't fit in an int.
    const Case cases[] = {
        {1, 10, 25, 10}, {1, 10, -40, 1}, {0, 1, 1000000, 1}, {-5, 5, INT_MIN, -5}, {-5, 5, INT_MAX, 5},
    };
    for (const Case& c : cases) {
        // Equal seeds make the two sources comparable draw by draw, so a clamped peak must also
        // use up as many words as the near one.
        RandomSource far(7), near(7);
        for (int i = 0; i < 50; ++i) {
            const int value = far.IntInRangeNormal(c.lo, c.hi, c.mode);
            // The result goes out as a bool because this runs in a child process, where only the
            // exit code reaches the parent test.
            if (value != near.IntInRangeNormal(c.lo, c.hi, c.clamped) || value < c.lo || value > c.hi)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(RandomTest, LcgStepsAndFloatBits)
{
    // From seed 0 the multiplication vanishes and the first step leaves just the increment. The
    // float is the low 23 bits of the new seed divided by 2^23.
    uint32_t seed = 0;
    const float f = RandomFloat(seed);
    EXPECT_EQ(seed, 1013904223u);
    EXPECT_EQ(f, std::ldexp(static_cast<float>(1013904223u & 0x7FFFFF), -23));
    EXPECT_EQ(RandomFloat(seed),
              std::ldexp(static_cast<float>((1013904223u * 1664525u + 1013904223u) & 0x7FFFFF), -23));

    // The largest value is 1 - 2^-23, never 1.
    seed = SeedBefore(0x007FFFFFu);
    EXPECT_EQ(RandomFloat(seed), 1.0f - std::ldexp(1.0f, -23));
    // Only bits above the low 23 are set here, so they must not leak into the result.
    seed = SeedBefore(0xFF800000u);
    EXPECT_EQ(RandomFloat(seed), 0.0f);

    seed = SeedBefore(0x00400000u); // 0.5
    EXPECT_EQ(RandomFloatInRange(seed, 10, 20), 15.0f);
}

TEST(RandomTest, LcgChanceAndIntegerRanges)
{
    // A chance of 0 or less, or of 1, is decided without stepping the seed. Callers that replay a
    // sequence depend on that.
    uint32_t seed = 1234;
    EXPECT_FALSE(RandomChance(seed, 0.0f));
    EXPECT_FALSE(RandomChance(seed, -1.0f));
    EXPECT_TRUE(RandomChance(seed, 1.0f));
    EXPECT_EQ(seed, 1234u); // no step at the certain ends
    seed = SeedBefore(0x00400000u);
    EXPECT_FALSE(RandomChance(seed, 0.5f)); // 0.5 < 0.5 fails
    seed = SeedBefore(0x00400000u);
    EXPECT_TRUE(RandomChance(seed, 0.50001f));

    struct Case {
        uint32_t next;
        int lo, hi, expected;
    };
    // The result is lo + |next as signed| mod (hi - lo + 1). For 12345 in -10..10 the span is 21,
    // 12345 mod 21 = 18, and the answer is 8. The first row shows that a one-value range still
    // takes its step.
    const Case cases[] = {
        {7, 5, 5, 5},
        {0x80000000u, 0, 2, 2},    // |-2^31| = 2^31 read unsigned; 2^31 mod 3 = 2
        {0xFFFFFFFFu, 10, 19, 11}, // |-1| = 1
        {12345, -10, 10, -10 + 12345 % 21},
        {0x80000000u, -5, 5, -5 + static_cast<int>(2147483648u % 11)},
    };
    for (const Case& c : cases) {
        uint32_t s = SeedBefore(c.next);
        EXPECT_EQ(RandomIntInRange(s, c.lo, c.hi), c.expected) << c.next;
        EXPECT_EQ(s, c.next); // one step
    }

    // Triangular: the second step feeds the upper part; bounds hold.
    uint32_t s = SeedBefore(5);
    // Steps the LCG twice by hand. The first step gives 5 and the second gives x2, whose magnitude
    // m2 is taken as above. The range 0..9 is split into 5 % 5 (0 to 4) plus m2 % 6 (0 to 5),
    // which together reach 0 to 9.
    uint32_t x2 = s;
    x2 = x2 * 1664525u + 1013904223u;
    x2 = x2 * 1664525u + 1013904223u;
    const uint32_t m2 = (x2 & 0x80000000u) ? 0u - x2 : x2;
    EXPECT_EQ(RandomIntTriangular(s, 0, 9), static_cast<int>(m2 % 6 + 5 % 5));
    EXPECT_EQ(s, x2);
    std::map<int, int> counts;
    for (int i = 0; i < 20000; ++i)
        ++counts[RandomIntTriangular(s, -10, 10)];
    // The bounds are read before counts[...] is used below, since indexing a map adds missing
    // keys.
    EXPECT_GE(counts.begin()->first, -10);
    EXPECT_LE(counts.rbegin()->first, 10);
    EXPECT_GT(counts[0], (counts[-10] + counts[-9]) * 2);
    EXPECT_GT(counts[0], (counts[10] + counts[9]) * 2);
}

TEST(RandomTest, UnitVectorsAndBallPoints)
{
    uint32_t seed = 99;
    for (int i = 0; i < 200; ++i) {
        Vec3 v;
        uint32_t before = seed;
        RandomUnitVector(v, seed);
        EXPECT_NEAR(Vec3Length(v), 1.0f, 1e-6f);
        // Replays two plain draws from the same starting seed, which proves that a unit vector
        // costs exactly two steps.
        uint32_t twice = before;
        RandomFloat(twice);
        RandomFloat(twice);
        EXPECT_EQ(seed, twice);

        before = seed;
        RandomPointInBall(v, seed);
        EXPECT_LE(Vec3Length(v), 1.0f + 1e-6f);
        // The radius is the first draw to the power 0.3.
        uint32_t first = before;
        // The power is taken in double and then narrowed to float before it is compared with the
        // length of the point.
        const float r = static_cast<float>(std::pow(static_cast<double>(RandomFloat(first)), 0.3));
        EXPECT_NEAR(Vec3Length(v), r, 1e-6f);
    }
}

TEST(MersenneTwisterTest, MatchesTheReferenceSequence)
{
    // 2000 draws pass the 624-word block end three times, so the reload is compared as well as the
    // seeding.
    for (uint32_t s : {5489u, 0u, 1u, 0xDEADBEEFu}) {
        MersenneTwister mt;
        mt.Seed(s);
        mt.Reload();
        std::mt19937 reference(s);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(mt.NextUInt32(), reference()) << "seed " << s << " draw " << i;
    }
    // Seeding alone also leads to the reference sequence: the first draw reloads.
    MersenneTwister mt;
    mt.Seed(42);
    std::mt19937 reference(42);
    EXPECT_EQ(mt.NextUInt32(), reference());

    RandomSource source(5489);
    // This is the well-known first output of MT19937 for its default seed 5489.
    EXPECT_EQ(source.GetGenerator().NextUInt32(), 3499211612u);
    RandomSource again(5489); // the clock seeding leaves no trace
    again.GetGenerator().NextUInt32();
    EXPECT_EQ(source.StateChecksum(), again.StateChecksum());
}

TEST(MersenneTwisterTest, NextUpToMasksAndRejects)
{
    struct Case {
        uint32_t n, mask;
    };
    // The mask is the smallest run of one bits that covers n, and masked words above n are drawn
    // again. For n = 5 the mask is 7, so 6 and 7 are rejected; for n = 8 it is 15.
    for (const Case& c : {Case{5, 7}, Case{0, 0}, Case{1, 1}, Case{8, 15}, Case{0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        MersenneTwister mt;
        mt.Seed(77);
        std::mt19937 reference(77);
        for (int i = 0; i < 200; ++i) {
            uint32_t expected;
            do {
                expected = reference() & c.mask;
            } while (expected > c.n);
            ASSERT_EQ(mt.NextUpTo(c.n), expected) << "n " << c.n;
        }
    }
}

TEST(MersenneTwisterTest, GaussianFollowsBoxMuller)
{
    MersenneTwister mt;
    mt.Seed(3);
    std::mt19937 reference(3);
    const double mean = 2.0, sd = 0.5;
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) {
        // Each Gaussian takes two words, u1 for the radius and then u2 for the angle. Adding 0.5
        // keeps the logarithm finite: the largest u1 leaves 2^-33 rather than 0.
        const double u1 = reference(), u2 = reference();
        const double expected = mean + std::cos(u2 * 1.4629180792671596e-9) *
                                           (std::sqrt(-2.0 * std::log(1.0 - (u1 + 0.5) / 4294967296.0)) * sd);
        const double g = mt.NextGaussian(mean, sd);
        // The comparison is exact, so even the grouping matters: the square root is multiplied by
        // sd before the cosine is applied.
        ASSERT_EQ(g, expected);
        sum += g;
    }
    EXPECT_NEAR(sum / 1000, mean, 0.1);
    const uint32_t first = SeedMixHash(0x01020304u, 0);
    const uint32_t second = SeedMixHash(0x01020304u, 0);
    EXPECT_EQ(second, first + 1); // h(t) + k, XOR h(0) = 0: the call counter shows
}

TEST(RandomSourceTest, DrawHelpers)
{
    RandomSource source(11);
    std::mt19937 reference(11);

    const double u = reference();
    // Dividing by 2^32 - 1 rather than 2^32 lets the largest word reach the upper end: 0 gives -1
    // and 4294967295 gives 3.
    EXPECT_EQ(source.FloatInRange(-1, 3), static_cast<float>(-1.0 + u * (1.0 / 4294967295.0) * 4.0));

    uint32_t expected;
    // The span 16 - 10 = 6 needs mask 7, so a masked 7 is thrown away and another word is drawn.
    do {
        expected = reference() & 7;
    } while (expected > 6);
    EXPECT_EQ(source.IntInRange(10, 16), static_cast<int>(10 + expected));

    // Triangular: the lower half first, then the rest.
    uint32_t a, b;
    // The span 5 is split into a in 0..2 and b in 0..3, so 1 + a + b covers 1 to 6. A masked 3 is
    // rejected for a but allowed for b.
    do {
        a = reference() & 3;
    } while (a > 2);
    do {
        b = reference() & 3;
    } while (b > 3);
    EXPECT_EQ(source.IntInRangeTriangular(1, 6), static_cast<int>(a + b + 1));

    // Chance: no draw at the certain ends.
    const uint32_t before = source.StateChecksum();
    EXPECT_FALSE(RandomChanceU32(source, 0.0f));
    EXPECT_TRUE(RandomChanceU32(source, 1.0f));
    const double v = reference();
    EXPECT_EQ(RandomChanceU32(source, 0.3f), 0.3f > v * (1.0 / 4294967295.0));
    EXPECT_NE(source.StateChecksum(), before); // the draw was taken: fewer words remain
}

TEST(RandomSourceTest, NormalIntegersPeakAtTheMode)
{
    // Pins the exact bits of this literal, so a different rounding of it shows up here.
    EXPECT_EQ(std::bit_cast<uint32_t>(0.23809525f), 0x3E73CF3Eu);
    RandomSource source(2024);
    std::map<int, int> counts;
    for (int i = 0; i < 20000; ++i)
        ++counts[source.IntInRangeNormal(1, 10, 1)];
    EXPECT_GE(counts.begin()->first, 1);
    EXPECT_LE(counts.rbegin()->first, 10);
    int peak = 0;
    // counts[peak] with peak 0 adds a key 0 during the walk. Inserting into a std::map keeps its
    // iterators valid, and the range was already checked above.
    for (const auto& [value, count] : counts)
        if (count > counts[peak])
            peak = value;
    EXPECT_LE(peak, 2);
    EXPECT_GT(counts[1] + counts[2], counts[9] + counts[10]);

    counts.clear();
    for (int i = 0; i < 20000; ++i)
        ++counts[source.IntInRangeNormal(0, 100, 50)];
    EXPECT_GT(counts[49] + counts[50] + counts[51], counts[10] + counts[11] + counts[12]);

    // An empty range returns lo at once instead of looping forever.
    EXPECT_EQ(source.IntInRangeNormal(5, 5, 5), 5);
    EXPECT_EQ(source.IntInRangeNormal(5, 5, 9), 5);
}

// Every machine must draw alike: a digest of many in-range calls is pinned, and
// a peak outside the range is taken as the nearer end of it.
TEST(RandomSourceTest, NormalIntegersDrawAlikeAndEndForAnyPeak)
{
    RandomSource source(99);
    uint32_t digest = 0;
    for (int i = 0; i < 2000; ++i) {
        const int lo = i % 7 - 3;
        const int hi = lo + 1 + i % 40;
        const int mode = lo + (i * 13) % (hi - lo + 1);
        // Multiplying by 31 before each addition makes the digest depend on the order of the
        // values, not just on their sum.
        digest = digest * 31u + static_cast<uint32_t>(source.IntInRangeNormal(lo, hi, mode));
    }
    EXPECT_EQ(digest, 0x83A85FC7u);
    // The checksum also pins the generator's state, which equal results alone would not prove.
    EXPECT_EQ(source.StateChecksum(), 0x94EEE014u);

    // Run in a child under an alarm: a call that never returns fails the test
    // instead of hanging it.
    EXPECT_EXIT((alarm(10), _exit(PeaksOutsideTheRangeAreClamped() ? 0 : 1)), ::testing::ExitedWithCode(0),
                "");
}

TEST(RandomSourceTest, SavedStateRepeatsTheSequence)
{
    RandomSource source(77);
    // The first block gives 624 words and the second has given 76, so 624 - 76 = 548 words are
    // still unused when the state is saved.
    for (int i = 0; i < 700; ++i) // past a reload, mid-block
        source.GetGenerator().NextUInt32();

    qvtest::MemoryTestStream stream;
    ASSERT_TRUE(source.SaveState(stream));
    ASSERT_EQ(stream.records.size(), 1u);
    const auto& bytes = stream.records[0].bytes;
    // 624 words of 4 bytes plus a 4-byte count make 2500.
    ASSERT_EQ(bytes.size(), 2500u);
    EXPECT_EQ(stream.records[0].label, "");
    // Little-endian words, then the count of unused words.
    const uint32_t word0 = source.GetGenerator().GetState()[0];
    EXPECT_EQ(bytes[0], word0 & 0xFF);
    EXPECT_EQ(bytes[3], word0 >> 24);
    EXPECT_EQ(bytes[2496] | bytes[2497] << 8 | bytes[2498] << 16 | bytes[2499] << 24, 624 - (700 - 624));

    // Taken before the draws below, which change the state that the loaded copy must match.
    const uint32_t checksum = source.StateChecksum();
    std::vector<uint32_t> first;
    for (int i = 0; i < 1000; ++i)
        first.push_back(source.GetGenerator().NextUInt32());

    // A different seed ensures that a matching sequence can only come from the loaded state. The
    // 1000 draws use up the 548 saved words and then force a reload.
    RandomSource other(1);
    ASSERT_TRUE(other.LoadState(stream));
    EXPECT_EQ(other.StateChecksum(), checksum);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(other.GetGenerator().NextUInt32(), first[i]) << i;
}

TEST(RandomSourceTest, BrokenSavedStateIsRefused)
{
    RandomSource source(5);
    const uint32_t checksum = source.StateChecksum();

    qvtest::MemoryTestStream empty;
    EXPECT_FALSE(source.LoadState(empty));

    qvtest::MemoryTestStream badCount;
    RandomSource(9).SaveState(badCount);
    badCount.records[0].bytes[2496] = 0x71; // 625 and more
    badCount.records[0].bytes[2497] = 0x02;
    EXPECT_FALSE(source.LoadState(badCount));
    // The refused load has already consumed the record. Without this rewind the next load would
    // fail at the end of the stream and not reach the bad count.
    badCount.readPos = 0;
    badCount.records[0].bytes[2497] = 0;
    badCount.records[0].bytes[2499] = 0xFF; // negative as a signed count
    EXPECT_FALSE(source.LoadState(badCount));

    // A refused load must leave the source as it was: same checksum, and the next word is still
    // the first one for seed 5.
    EXPECT_EQ(source.StateChecksum(), checksum);
    EXPECT_EQ(source.GetGenerator().NextUInt32(), [] {
        std::mt19937 reference(5);
        return static_cast<uint32_t>(reference());
    }());
}
