#pragma once
// The program-wide random sources of the particle effects. Particles are looks
// only: they never draw from the battle's generators, so a machine without
// particles computes the same battle. Every source steps a 32-bit state as
// x * 1664525 + 1013904223. Main thread only.
#include <cstdint>

// The shared particle state (starts at 0), drawn from by the wander steps.
uint32_t& GetParticleSharedState();
// Steps the shared seed sequence (starts at 1234) and returns its new state:
// the fresh random state of a tracker with a randomized seed.
uint32_t NextParticleSeed();
// The state every lightning bolt draws from (starts at 0).
uint32_t& GetLightningRandomState();
// Every source back to its starting state.
void ResetParticleRandom();
