#pragma once
// The simulation's random source: a Mersenne Twister with the game's draw
// helpers and a saved form. Every machine seeds it from the shared game seed,
// so each draw below consumes an exact, documented number of outputs.
#include "engine/core/MersenneTwister.h"

#include <cstddef>
#include <cstdint>

class IDataStream;

class RandomSource {
public:
    // Size of the saved form: 624 state words and the remaining count, all
    // 32-bit little-endian.
    static constexpr size_t kStateBytes = 2500;

    // A sequence that depends on seed alone.
    explicit RandomSource(uint32_t seed);
    // Seeded from the clocks: differs from run to run (host-side use only).
    RandomSource();
    virtual ~RandomSource() = default;

    // Replaces the generator with the saved form; false, changing nothing, when
    // the stream fails or the stored count is impossible.
    virtual bool LoadState(IDataStream& stream);
    virtual bool SaveState(IDataStream& stream);

    // lo + u / (2^32 - 1) * (hi - lo): both ends reachable; one draw.
    float FloatInRange(float lo, float hi);
    // Uniform in [lo, hi] inclusive.
    int IntInRange(int lo, int hi);
    // The sum of two uniform parts: triangular over [lo, hi].
    int IntInRangeTriangular(int lo, int hi);
    // A normal shape over [lo, hi] (+-2.1 deviations) peaking at mode; a mode
    // outside the range peaks at the nearer end.
    int IntInRangeNormal(int lo, int hi, int mode);
    // Wrapping sum of the 624 words and the remaining count.
    uint32_t StateChecksum() const;

    MersenneTwister& GetGenerator() { return m_Twister; }

private:
    MersenneTwister m_Twister;
};

// No draw for p <= 0 (false) or p >= 1 (true); otherwise p > u / (2^32 - 1).
bool RandomChanceU32(RandomSource& random, float p);

// The program's own source, seeded from the clocks when the program starts:
// host-side draws only (the custom game set-up); lockstep code keeps its own.
RandomSource& GetSharedRandomSource();
