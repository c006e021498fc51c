#pragma once
// Spreading a set of points until no two lie closer than a minimum separation:
// every pair that is too close is pushed apart by the full separation, the
// point farther from the centre moving outward. SeedBigBang first scatters the
// points in a tiny cube (a big bang) and lets the pushes expand the cloud;
// ResolveBigBang only separates points that already have places.
//
// Galaxy generation runs these in lockstep: the draws come from the caller's
// linear congruential seed in a fixed order, and the passes visit the pairs in
// index order, so the same input gives the same points on every machine.
#include "engine/core/Math.h"

#include <cstdint>

// At most this many push passes per call.
constexpr int kMaxColIterations = 32;

// True when every pair of distinct points lies at least s apart.
bool PointsSeparated(const Vec3* points, int n, float s);
// One push pass over the pairs (i < j) in index order, positions taken relative
// to the origin. Two points at the same place are pushed apart along +x.
void SeparationPass(Vec3* points, int n, float s);

// Scatters n points around the origin (three draws per point), separates them
// and moves them by the centre. second is only reported in the log.
void SeedBigBang(Vec3* points, int n, float cx, float cy, float cz, float s, float second, uint32_t& seed);
// Separates points that already have places, about the centre.
void ResolveBigBang(Vec3* points, int n, float cx, float cy, float cz, float s, float second);
