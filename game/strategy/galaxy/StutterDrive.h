#pragma once
// The stutter drive: ships jump freely through open space but crawl through
// the gravity well of every star they pass (a sphere of radius
// g_StutterSystemInfluenceRadius around it). Inside a well the speed falls
// from g_StutterMaxSpeed times the fleet's speed at the rim to
// g_StutterMinSpeed times it at the star. The movement step moves a fleet one
// turn at a time with StutterStep; StutterTurns counts the turns of a leg.
//
// Lockstep: distances and times are worked out in double precision in a fixed
// order; positions are rounded to float once per step.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class IStarSystem;

// The stretch of a segment that lies in one star's well: distances from the
// segment's start.
struct GravityWellInterval {
    double m_Start = 0.0;
    double m_End = 0.0;
    Vec3 m_Centre;
};

// A turn count for a leg that never ends (a speed of 0 or below).
constexpr int32_t kStutterNeverArrives = INT32_MAX;
// StutterTurns gives up after this many turns: such a leg never ends either.
constexpr int32_t kMaxStutterTurns = 100000;

// Appends, in list order, every system whose position lies within the radius
// of the segment from a to b.
void SystemsNearSegment(std::vector<const IStarSystem*>& out, const std::vector<const IStarSystem*>& systems,
                        const Vec3& a, const Vec3& b, float radius);
// The stretches of the segment a -> b that lie in the systems' wells, sorted by
// start; where two overlap, the shared bound is put half the overlap beyond
// the first one's end (never beyond b).
void GravityWellIntervals(const std::vector<const IStarSystem*>& systems, const Vec3& a, const Vec3& b,
                          std::vector<GravityWellInterval>& out);
// Moves from towards to for the time budget (1.0 is one turn) at the speed,
// slowed in the wells of the systems. True when to is reached (outPosition is
// then to); a speed of 0 or below never moves.
bool StutterStep(float speed, float budget, const std::vector<const IStarSystem*>& systems, const Vec3& from,
                 const Vec3& to, Vec3& outPosition);
// The turns a stutter leg from -> to takes, one StutterStep of budget 1.0 per
// turn, through the wells of the systems near the segment (the candidates are
// all the game's systems). kStutterNeverArrives for a speed of 0 or below, or
// when the leg takes more than kMaxStutterTurns.
int32_t StutterTurns(float speed, const Vec3& from, const Vec3& to,
                     const std::vector<const IStarSystem*>& systems);
