#pragma once
// Placers that fill point arrays for galaxy generation: a rejection placer for
// any sampling volume, one for the flattened base dome of the nursery shape, one
// on a sphere surface, and the twist and recentring that shapes apply after
// placing. Every random number comes from the caller's generator state, in the
// order given with each placer, so a map is the same on every machine.
//
// A placer that cannot meet the minimum separation lowers it by 0.5 per 1000
// failed draws, down to 1.0. Once a point has used kMaxDrawsAtFloorSeparation
// draws at 1.0 its last draw stays, so a placer always ends.
#include "engine/core/Math.h"

#include <cstdint>

class PointVolume;

constexpr int kPlacementDrawsPerRelaxation = 1000;
constexpr float kPlacementFloorSeparation = 1.0f;
constexpr int kMaxDrawsAtFloorSeparation = 10000;
constexpr int kShellDrawsPerPoint = 10000;

// False when a placed or base point lies closer than minSep; otherwise false
// when there was at least one such point and the nearest lies beyond maxSep.
bool IsPlacementValid(const Vec3* placed, int nPlaced, const Vec3& candidate, float minSep, float maxSep,
                      const Vec3* base, int nBase);

// Fills out[0..n) from the volume (its start point first when it has one), each
// point valid against the ones before it and the base points. Returns the draws.
int64_t DistributeInVolume(Vec3* out, int n, const PointVolume& volume, uint32_t& state, float minSep,
                           float maxSep, const Vec3* base = nullptr, int nBase = 0);

// Fills points[offset..offset + n) with a flattened dome of the given radius at
// height z0: from 11 points on, five fixed points come first. Each random point
// is tested against every point of the array before it (other parts of the map
// included). Returns the draws.
int64_t DistributeInBase(float z0, float radius, int n, Vec3* points, int offset, uint32_t& state,
                         float minSep, float maxSep);

// Fills out[0..n) on a sphere whose radius follows from the separations and n
// (written to radiusOut); a point takes its last draw after kShellDrawsPerPoint.
// Returns the draws.
int64_t DistributeOnShell(uint32_t& state, Vec3* out, int n, float minSep, float maxSep, float& radiusOut);

// Turns each point about the axis (through the origin) by angle * d^2, d its
// distance from centre over radius, limited to 1. Nothing for radius below the
// float epsilon or n <= 0.
void TwistPoints(Vec3* points, int n, const Vec3& centre, const Vec3& axis, float radius, float angle);

// The point turned about a unit axis through the origin (right-handed).
Vec3 RotateAboutAxis(const Vec3& p, const Vec3& axis, float angle);

// Moves the points so that their mean lies on centre; nothing for n <= 0.
void CenterPointsAt(const Vec3& centre, Vec3* points, int n);
