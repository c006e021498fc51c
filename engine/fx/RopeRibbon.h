#pragma once
// A rope drawn as a textured ribbon that faces the camera: two vertices per
// rope point, the texture's u across the ribbon and its v along the rope's
// length. The vertices go into the shared particle quad buffer, which is
// flushed first when the rope would not fit and again after it. Looks only.
#include "engine/core/Math.h"
#include "engine/fx/ParticleVertex.h"

#include <cstdint>
#include <vector>

class ParticleQuadBuffer;
class ShaderEffect;
class Texture;

// Walks the segments from the last point down to the first, as the ribbon is
// drawn: the pair at the last point (v 0), then for each segment the pair at
// its nearer point with v = the length walked / textureLength and two
// triangles to the previous pair. Every vertex is white. Nothing for fewer
// than two points.
void BuildRopeRibbon(const Vec3& cameraDirection, const std::vector<Vec3>& points, float textureLength,
                     float halfWidth, std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices);

// Draws the ribbon with the effect's first pass and the texture on unit 0,
// the camera's view-projection given to the effects that share it. Nothing
// without a buffer, an effect whose pass builds, or two points.
void DrawRopeRibbon(ParticleQuadBuffer& buffer, const Mat4& viewProjection, const Vec3& cameraDirection,
                    const std::vector<Vec3>& points, ShaderEffect* effect, Texture* texture,
                    float textureLength, float halfWidth);
