#pragma once
// Small helpers of the star systems and the planet renderer.
#include "engine/core/Math.h"

#include <cstdint>

class EffectParams;

// 0 below 100000, 1 below 5000000, 2 below 100000000, else 3.
int32_t PopulationLevel(double population);
// The planet texture row of a planet kind: 2, 3 and 4 for kinds 1, 2 and 3,
// 1 for any other.
int32_t PlanetKindIndex(int32_t kind);
// The circle along which the lines from the eye touch the sphere: its centre
// goes to centreOut and its radius is returned. An eye on or inside the sphere
// sees no such circle: the centre is the sphere's and the radius 0.
float SphereVisibleCircle(const Vec3& eye, const Vec3& centre, float radius, Vec3& centreOut);
// Parameters 0 to 3 of the set: the world matrix, its transpose, its inverse
// and the transpose of the inverse.
void SetPlanetMatrices(EffectParams& params, const Mat4& world);
// False for a bit outside 0 to 31.
bool IsBitSet(uint32_t word, int32_t bit);
