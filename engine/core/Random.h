#pragma once
// Quick draws from a linear congruential generator whose 32-bit seed the caller
// keeps. One step: seed = seed * 1664525 + 1013904223 (mod 2^32). Every helper
// states how many steps it takes; lockstep code relies on those counts.
#include "engine/core/Math.h"

#include <cstdint>

// A fresh seed from the wall clock: host-side only, never inside the simulation.
uint32_t RandomSeedFromTime();
// One step; the new state.
uint32_t RandomStep(uint32_t& seed);
// One step; a float in [0, 1) in steps of 2^-23 from the low 23 bits.
float RandomFloat(uint32_t& seed);
// lo + RandomFloat * (hi - lo): one step.
float RandomFloatInRange(uint32_t& seed, float lo, float hi);
// No step for p <= 0 (false) or p >= 1 (true); otherwise one draw below p.
bool RandomChance(uint32_t& seed, float p);
// One step; uniform in [lo, hi]. The caller keeps hi >= lo.
int RandomIntInRange(uint32_t& seed, int lo, int hi);
// Two steps; the sum of two uniform parts, triangular over [lo, hi].
int RandomIntTriangular(uint32_t& seed, int lo, int hi);
// Two steps; uniform on the unit sphere.
void RandomUnitVector(Vec3& out, uint32_t& seed);
// Three steps; a point inside the unit ball.
void RandomPointInBall(Vec3& out, uint32_t& seed);
