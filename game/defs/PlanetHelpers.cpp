/*
 * Small stateless helpers for showing planets: lookups by population and kind, the visible outline
 * of a sphere, shader matrices and a bit test.
 */
#include "game/defs/PlanetHelpers.h"

#include "engine/core/MathOps.h"
#include "engine/render/EffectParams.h"
#include "engine/render/MatrixHelpers.h"

#include <cmath>

// Each limit belongs to the level above it: exactly 100,000 gives 1.
int32_t PopulationLevel(double population)
{
    if (population < 100000.0)
        return 0;
    if (population < 5000000.0)
        return 1;
    if (population < 100000000.0)
        return 2;
    return 3;
}

int32_t PlanetKindIndex(int32_t kind)
{
    switch (kind) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 1;
    }
}

// Finds the circle where sight lines from the eye touch the sphere. At distance 5 from a sphere of
// radius 3, its plane lies 16 / 5 = 3.2 from the eye and its radius is 3 * 4 / 5 = 2.4.
float SphereVisibleCircle(const Vec3& eye, const Vec3& centre, float radius, Vec3& centreOut)
{
    double dx = double(centre.x) - eye.x, dy = double(centre.y) - eye.y, dz = double(centre.z) - eye.z;
    double d2 = dx * dx + dy * dy + dz * dz;
    double r2 = double(radius) * radius;
    // From inside or on the surface there is no such circle. Returning here also avoids a division
    // by zero and the root of a negative number.
    if (d2 <= r2) {
        centreOut = centre;
        return 0.0f;
    }
    double d = std::sqrt(d2);
    double along = (d2 - r2) / d; // distance from the eye to the circle's plane
    centreOut =
        Vec3(float(eye.x + dx / d * along), float(eye.y + dy / d * along), float(eye.z + dz / d * along));
    return float(radius * std::sqrt(d2 - r2) / d);
}

void SetPlanetMatrices(EffectParams& params, const Mat4& world)
{
    Mat4 transpose, inverse, inverseTranspose;
    Mat4Transpose(transpose, world);
    if (Mat4Inverse(inverse, world) == 0.0f)
        Mat4Identity(inverse);
    Mat4Transpose(inverseTranspose, inverse);
    params.SetMatrix(0, world);
    params.SetMatrix(1, transpose);
    params.SetMatrix(2, inverse);
    params.SetMatrix(3, inverseTranspose);
}

bool IsBitSet(uint32_t word, int32_t bit)
{
    // The range test must come first, since shifting a 32-bit word by 32 or more is undefined.
    return bit >= 0 && bit < 32 && ((word >> bit) & 1u) != 0;
}
