#pragma once
// One vertex of particle geometry as the shared quad buffer holds it (36
// bytes): position, normal, the colour packed as 0xAARRGGBB (its bytes read
// blue, green, red, alpha in memory, which the shaders swizzle back) and the
// texture coordinate.
#include "engine/core/Math.h"

#include <cstdint>

struct ParticleVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;

    // The colour from four floats red, green, blue, alpha, each clamped to 0..1
    // and taken as value * 255 + 0.5 truncated.
    static void Set(ParticleVertex& vertex, const Vec3& position, const Vec3& normal, const float colour[4],
                    float u, float v);
    // The same with the colour already packed; what the renderers use per vertex.
    static void SetPacked(ParticleVertex& vertex, const Vec3& position, const Vec3& normal, uint32_t colour,
                          float u, float v)
    {
        vertex.x = position.x;
        vertex.y = position.y;
        vertex.z = position.z;
        vertex.nx = normal.x;
        vertex.ny = normal.y;
        vertex.nz = normal.z;
        vertex.colour = colour;
        vertex.u = u;
        vertex.v = v;
    }
};

static_assert(sizeof(ParticleVertex) == 36, "the quad buffer's stride");

// Points the bound vertex array's attributes at ParticleVertex fields in the
// bound GL_ARRAY_BUFFER: position at 0, normal at 1, the colour's bytes at 2
// (blue, green, red, alpha, normalised) and the texture coordinate at 3.
void EnableParticleVertexAttributes();
