#include "engine/fx/ParticleVertex.h"

#include "engine/render/DrawDevice.h"

void ParticleVertex::Set(ParticleVertex& vertex, const Vec3& position, const Vec3& normal,
                         const float colour[4], float u, float v)
{
    SetPacked(vertex, position, normal, PackColour(colour), u, v);
}
