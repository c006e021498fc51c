/*
 * Turns a list of rope points into a strip of camera-facing quads and draws it at once through the
 * shared buffer. BuildRopeRibbon works on plain vectors with indices counted from 0;
 * DrawRopeRibbon checks the sizes, opens the effect's pass, copies the result behind whatever the
 * buffer already holds and shifts the indices to match. The buffer's lock is left as the caller
 * had it.
 */
#include "engine/fx/RopeRibbon.h"

#include "engine/core/MathOps.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectPool.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace {

constexpr uint32_t kRopeWhite = 0xFFFFFFFFu;

// The cross product is at right angles to both the segment and the view, which turns the ribbon's
// flat side to the camera. It shrinks to nothing when the segment has no length or runs along the
// view; the y axis then stands in, as normalising would divide by almost zero.
Vec3 RopeSide(const Vec3& from, const Vec3& to, const Vec3& cameraDirection, float halfWidth)
{
    Vec3 along;
    Vec3Subtract(along, to, from);
    Vec3 side;
    Vec3Cross(side, along, cameraDirection);
    if (Vec3Length(side) < 0.00001f)
        return Vec3(0.0f, halfWidth, 0.0f);
    Vec3Normalize(side, side);
    return Vec3(side.x * halfWidth, side.y * halfWidth, side.z * halfWidth);
}

// The +side vertex (u 0) goes in before the -side one (u 1); the triangle indices in
// BuildRopeRibbon rely on that order.
void RopePair(std::vector<ParticleVertex>& vertices, const Vec3& at, const Vec3& side, const Vec3& normal,
              float v)
{
    ParticleVertex vertex;
    ParticleVertex::SetPacked(vertex, Vec3(at.x + side.x, at.y + side.y, at.z + side.z), normal, kRopeWhite,
                              0.0f, v);
    vertices.push_back(vertex);
    ParticleVertex::SetPacked(vertex, Vec3(at.x - side.x, at.y - side.y, at.z - side.z), normal, kRopeWhite,
                              1.0f, v);
    vertices.push_back(vertex);
}

// The camera for the effects that declare it shared, as the particles give it.
void ShareRopeCamera(const Mat4& viewProjection)
{
    EffectLibrary* library = GetEffectLibrary();
    EffectPool* pool = library ? library->GetPool() : nullptr;
    if (!pool || !pool->Find("VIEWPROJECTION"))
        return;
    std::vector<uint8_t>* value = pool->Declare("VIEWPROJECTION", sizeof(Mat4));
    // The smaller of the two sizes is copied, so an entry declared with another size is not
    // overrun.
    memcpy(value->data(), viewProjection.m, sizeof(Mat4) < value->size() ? sizeof(Mat4) : value->size());
}

} // namespace

void BuildRopeRibbon(const Vec3& cameraDirection, const std::vector<Vec3>& points, float textureLength,
                     float halfWidth, std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    const size_t n = points.size();
    if (n < 2)
        return;
    const Vec3 normal(-cameraDirection.x, -cameraDirection.y, -cameraDirection.z);
    // A texture length of 0 would divide by zero below and counts as 1.
    const float repeat = textureLength != 0.0f ? textureLength : 1.0f;
    float walked = 0.0f;
    // The index is unsigned, so it is tested before it is lowered: 3 points give i = 1, then 0,
    // and the loop ends without wrapping.
    for (size_t i = n - 1; i-- > 0;) {
        const Vec3& nearer = points[i];
        const Vec3& farther = points[i + 1];
        const Vec3 side = RopeSide(farther, nearer, cameraDirection, halfWidth);
        // Only the first segment adds a pair at its farther end. Later segments reuse the pair
        // before them, so joints have no gap, and a joint takes its side from the segment nearer
        // the last point.
        if (i == n - 2)
            RopePair(vertices, farther, side, normal, 0.0f);
        Vec3 step;
        Vec3Subtract(step, nearer, farther);
        walked += Vec3Length(step);
        const auto previous = static_cast<uint16_t>(vertices.size() - 2);
        // With a texture length of 4 and segments 2 and 6 long, v is 0.5 and then 2.0.
        RopePair(vertices, nearer, side, normal, walked / repeat);
        const auto next = static_cast<uint16_t>(vertices.size() - 2);
        // For the first segment previous is 0 and next is 2, giving the triangles 0 1 2 and 2 1 3,
        // which share the edge 1-2.
        for (uint16_t index : {previous, static_cast<uint16_t>(previous + 1), next, next,
                               static_cast<uint16_t>(previous + 1), static_cast<uint16_t>(next + 1)})
            indices.push_back(index);
    }
}

void DrawRopeRibbon(ParticleQuadBuffer& buffer, const Mat4& viewProjection, const Vec3& cameraDirection,
                    const std::vector<Vec3>& points, ShaderEffect* effect, Texture* texture,
                    float textureLength, float halfWidth)
{
    if (points.size() < 2 || !effect)
        return;
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    BuildRopeRibbon(cameraDirection, points, textureLength, halfWidth, vertices, indices);
    const auto vertexCount = static_cast<uint32_t>(vertices.size());
    const auto triangleCount = static_cast<uint32_t>(indices.size() / 3);
    // A rope of 10 points needs 20 vertices and 54 indices. One that exceeds the limits by itself
    // is dropped whole, since flushing could not make room for it.
    if (vertexCount > ParticleQuadBuffer::kMaxVertices || indices.size() > ParticleQuadBuffer::kMaxIndices)
        return;
    ShareRopeCamera(viewProjection);
    const bool wasLocked = buffer.IsLocked();
    // Locking comes before the effect begins, so a failure can return with no pass left open.
    if (!wasLocked && !buffer.Lock())
        return;
    effect->Begin(0);
    if (effect->BeginPass(0)) {
        // A pass binds its own samplers: unit 0 takes the rope's texture again.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? GLuint(texture->GetGLTexture()) : 0u);
        if (buffer.GetVertexCount() + vertexCount > ParticleQuadBuffer::kMaxVertices ||
            3 * (buffer.GetTriangleCount() + triangleCount) > ParticleQuadBuffer::kMaxIndices)
            buffer.Flush(false);
        ParticleVertex* outVertices = nullptr;
        uint32_t baseVertex = 0;
        uint16_t* outIndices = nullptr;
        uint32_t baseTriangle = 0;
        buffer.GetWritePointers(outVertices, baseVertex, &outIndices, &baseTriangle);
        if (outVertices && outIndices) {
            memcpy(outVertices, vertices.data(), vertices.size() * sizeof(ParticleVertex));
            // The indices count from the rope's own first vertex: with a base of 40, the triangle
            // 0 1 2 is written as 40 41 42.
            for (size_t i = 0; i < indices.size(); ++i)
                outIndices[i] = static_cast<uint16_t>(baseVertex + indices[i]);
            buffer.Reserve(vertexCount, triangleCount);
        }
        if (buffer.GetVertexCount() > 0)
            buffer.Flush(false);
        effect->EndPass();
    }
    effect->End();
    if (!wasLocked)
        buffer.Unlock();
}
