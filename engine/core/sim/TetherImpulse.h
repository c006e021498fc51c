#pragma once
// A rigid tether between two moving bodies: a beam that holds its target calls
// it every update with its origin, its hit point and the hit distance. When the
// points are at least that far apart, both bodies' momenta change so that their
// separating motion along the line between the points is cancelled, each pulled
// toward the other. Runs in the battle's lockstep update: floats only, no draws.
#include "engine/core/Math.h"

class RigidBody;

// Nothing happens for the same amalgam, when either body lacks flag bit 0, when
// the points are closer than length (the tether is slack), or for a length that
// is not positive (no tether to scale by).
void ApplyTetherImpulse(RigidBody& bodyA, RigidBody& bodyB, const Vec3& pointA, const Vec3& pointB,
                        float length);
