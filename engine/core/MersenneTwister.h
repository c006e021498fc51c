#pragma once
// The MT19937 generator: after Seed(s) and Reload its outputs are exactly the
// reference sequence for s. Draw helpers state how many outputs they consume.
#include <cstdint>

class MersenneTwister {
public:
    static constexpr int kStateWords = 624;

    // Seeded with the reference default 5489; the first draw reloads.
    MersenneTwister();

    // Fills the state words from s. Does not reload; the next draw does, unless
    // Reload is called first.
    void Seed(uint32_t s);
    // Regenerates all 624 words; the next draw takes word 0.
    void Reload();
    // The next tempered output, reloading first when every word is used.
    uint32_t NextUInt32();
    // Uniform in [0, n] inclusive: draws masked to the smallest all-ones value
    // covering n until one is <= n (one draw for n = 0).
    uint32_t NextUpTo(uint32_t n);
    uint32_t NextBelow(uint32_t n) { return NextUpTo(n); }
    // A normal deviate by Box-Muller from two draws.
    double NextGaussian(const double& mean, const double& sd);

    const uint32_t* GetState() const { return m_State; }
    // Words not yet used since the last reload.
    uint32_t GetRemaining() const { return m_Remaining; }
    // Replaces the words and the position: the next draw takes word 624 - remaining.
    // False, changing nothing, when remaining exceeds 624.
    bool SetState(const uint32_t* words, uint32_t remaining);

private:
    uint32_t m_State[kStateWords];
    uint32_t m_Next = 0;
    uint32_t m_Remaining = 0;
};

// Hash of a time and a process clock for seeding: each 32-bit value's bytes,
// lowest first, folded as h * 257 + byte; (h(t) + k) XOR h(c), where k counts
// the calls made in this process.
uint32_t SeedMixHash(uint32_t t, uint32_t c);
