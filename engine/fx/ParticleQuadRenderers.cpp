// The renderers of single quads and mesh copies: billboards, free particles,
// beams and mesh particles.
#include "engine/fx/ParticleRenderer.h"
#include "engine/fx/ParticleRendererLocal.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>

using namespace particlemath;
using namespace particlerender;

namespace {

// Billboards need this because their accumulator x counts degrees. Orientation passes the
// accumulators to Euler unconverted, so free and mesh particles read the same field as radians.
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// After a quad, the buffer is flushed when the next one might not fit.
constexpr uint32_t kQuadFlushMark = ParticleQuadBuffer::kMaxVertices - 4;

// Positions of the data types in the kinds' track order.
constexpr int kBillboardAlpha = 2, kBillboardSize = 4;
// Mesh particles read their alpha and size at these two positions too, so a change here moves both
// kinds.
constexpr int kFreeAlpha = 2, kFreeSize = 4;
constexpr int kBeamAlpha = 1, kBeamNear = 2, kBeamFar = 3, kBeamSize = 4;

// The quad c + v - h (0, 0), c + v + h (1, 0), c - v + h (1, 1), c - v - h (0, 1).
void WriteQuad(GeometryWriter& writer, const Vec3& c, const Vec3& h, const Vec3& v, const Vec3& normal,
               uint32_t colour)
{
    // h and v reach from the centre to the edges, so they are half the quad's sides. The quad
    // indices join the corners as 0, 1, 3 and 3, 1, 2, which needs them written in order round the
    // edge. With c at the origin, h = (1, 0, 0) and v = (0, 0, 1), the first two are (-1, 0, 1)
    // and (1, 0, 1).
    const Vec3 top = Add(c, v), bottom = Sub(c, v);
    ParticleVertex::SetPacked(writer.NextVertex(), Sub(top, h), normal, colour, 0.0f, 0.0f);
    ParticleVertex::SetPacked(writer.NextVertex(), Add(top, h), normal, colour, 1.0f, 0.0f);
    ParticleVertex::SetPacked(writer.NextVertex(), Add(bottom, h), normal, colour, 1.0f, 1.0f);
    ParticleVertex::SetPacked(writer.NextVertex(), Sub(bottom, h), normal, colour, 0.0f, 1.0f);
    writer.CountQuad();
    // The mark is 39,996: at that count one more quad still fits, at 40,000 the full batch goes
    // out at once.
    if (writer.GetPendingVertices() > kQuadFlushMark)
        writer.FlushAndRestart();
}

// W . Euler(acc0, acc1, acc2), the accumulators in radians.
Mat3 Orientation(const DrawSetup& setup, const Particle& particle)
{
    const Vec3& a = particle.m_Accumulators;
    return Multiply(setup.Frame(particle), Euler(a.x, a.y, a.z));
}

} // namespace

// Writes one quad per particle in the plane of the camera's right and up axes. What is left at the
// end stays pending: the writer's destructor reserves it in the buffer without drawing, and a
// later flush draws it.
void BillboardRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                             const ParticleSystemManager& manager)
{
    if (tracker.GetParticleCount() == 0)
        return;
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, true);
    if (!writer.IsReady())
        return;
    const bool align = tracker.AlignsToMotion();
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        if (!writer.MakeRoom(4, 2))
            return false;
        Vec3 right = setup.m_Right, up = setup.m_Up;
        if (align) {
            // The long side follows the motion as the camera sees it.
            const Vec3 d = Row(setup.Frame(particle), 1);
            // Up comes out against d, so the texture's v = 0 edge trails: with forward (0, 1, 0)
            // and d = (0, 0, 1), right is (-1, 0, 0) and up is (0, 0, -1).
            right = Unit(Cross(d, setup.m_Forward));
            up = Unit(Cross(right, setup.m_Forward));
        }
        const float angle = particle.m_Accumulators.x * kDegreesToRadians;
        if (angle != 0.0f) {
            const float c = std::cos(angle), s = std::sin(angle);
            // The old right is kept because both new axes are mixed from it. At 90 degrees right
            // becomes the old up, and up becomes the old right negated.
            const Vec3 r = right;
            right = Add(Scale(r, c), Scale(up, s));
            up = Add(Scale(r, -s), Scale(up, c));
        }
        const float size = particle.Value(kBillboardSize);
        WriteQuad(writer, setup.Centre(particle), Scale(right, size), Scale(up, size), setup.m_Normal,
                  setup.Colour(particle.Value(kBillboardAlpha)));
        return true;
    });
}

void FreeParticleRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                                const ParticleSystemManager& manager)
{
    if (tracker.GetParticleCount() == 0)
        return;
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, true);
    if (!writer.IsReady())
        return;
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        if (!writer.MakeRoom(4, 2))
            return false;
        // Rows 0 and 1 span the quad and row 2, negated, is its normal; the camera has no part in
        // it.
        const Mat3 m = Orientation(setup, particle);
        const float size = particle.Value(kFreeSize);
        WriteQuad(writer, setup.Centre(particle), Scale(Row(m, 0), size), Scale(Row(m, 1), size),
                  Scale(Row(m, 2), -1.0f), setup.Colour(particle.Value(kFreeAlpha)));
        return true;
    });
}

void BeamRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                        const ParticleSystemManager& manager)
{
    if (tracker.GetParticleCount() == 0)
        return;
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, true);
    if (!writer.IsReady())
        return;
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        if (!writer.MakeRoom(4, 2))
            return false;
        Vec3 d = Row(setup.Frame(particle), 1);
        const Vec3 w = Scale(Unit(Cross(d, setup.m_Forward)), particle.Value(kBeamSize));
        if (setup.m_bWorldSpace)
            d = Unit(Transform(d, setup.m_SystemRotation));
        const Vec3 c = setup.Centre(particle);
        const float a = particle.Value(kBeamNear), b = particle.Value(kBeamFar);
        // The larger offset gives p0 whichever track holds it, so v = 0 stays at the end further
        // along d. Offsets 1 and 5 give p0 = c + 5d and p1 = c + d, and so do 5 and 1.
        const Vec3 p0 = Add(c, Scale(d, std::max(a, b)));
        const Vec3 p1 = Add(c, Scale(d, std::min(a, b)));
        const uint32_t colour = setup.Colour(particle.Value(kBeamAlpha));
        ParticleVertex::SetPacked(writer.NextVertex(), Sub(p0, w), setup.m_Normal, colour, 0.0f, 0.0f);
        ParticleVertex::SetPacked(writer.NextVertex(), Add(p0, w), setup.m_Normal, colour, 1.0f, 0.0f);
        ParticleVertex::SetPacked(writer.NextVertex(), Add(p1, w), setup.m_Normal, colour, 1.0f, 1.0f);
        ParticleVertex::SetPacked(writer.NextVertex(), Sub(p1, w), setup.m_Normal, colour, 0.0f, 1.0f);
        writer.CountQuad();
        if (writer.GetPendingVertices() > kQuadFlushMark)
            writer.FlushAndRestart();
        return true;
    });
}

// Writes a transformed copy of the whole mesh for each particle, with its own indices. The faces
// are checked once up front, so the particle loop can use them unchecked.
void MeshParticleRenderer::Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                                const ParticleSystemManager& manager)
{
    const Mesh* mesh = tracker.GetMesh();
    const MeshData* data = mesh ? mesh->GetData() : nullptr;
    if (tracker.GetParticleCount() == 0 || !data)
        return;
    const std::vector<Vec3>& positions = data->GetPositions();
    const std::vector<float>& uvs = data->GetTexCoords();
    const std::vector<int32_t>& faces = data->GetFaces();
    const uint32_t vertices = uint32_t(positions.size());
    const uint32_t triangles = uint32_t(faces.size() / 3);
    if (vertices == 0 || triangles == 0)
        return;
    // A copy that cannot fit one batch, or faces naming vertices it lacks, is not drawn.
    if (vertices > ParticleQuadBuffer::kMaxVertices || 3 * triangles > ParticleQuadBuffer::kMaxIndices)
        return;
    // Face entries count by their low 16 bits. An entry of -1 reads as 65,535, which is past the
    // 40,000 vertices allowed above, so the mesh is refused.
    for (size_t i = 0; i < 3 * size_t(triangles); ++i)
        if (uint32_t(faces[i] & 0xFFFF) >= vertices)
            return;
    // Two floats per vertex are needed; a shorter list is ignored whole and the vertices get (0,
    // 0).
    const bool hasUvs = uvs.size() >= 2 * size_t(vertices);
    const DrawSetup setup(tracker, manager);
    GeometryWriter writer(buffer, false);
    if (!writer.IsReady())
        return;
    const Vec3 zero;
    ForEachInDrawOrder(tracker, [&](const Particle& particle) {
        if (!writer.MakeRoom(vertices, triangles))
            return false;
        Mat3 m = Orientation(setup, particle);
        const float size = particle.Value(kFreeSize);
        // Size goes into the matrix before the centre is added, so a copy grows about its own
        // origin without moving.
        for (float& element : m.m)
            element *= size;
        const Vec3 c = setup.Centre(particle);
        const uint32_t colour = setup.Colour(particle.Value(kFreeAlpha));
        // Read before the loop, since NextVertex moves the count on. With base 100, the face (0,
        // 2, 1) becomes (100, 102, 101).
        const uint32_t base = writer.NextVertexIndex();
        for (uint32_t i = 0; i < vertices; ++i)
            ParticleVertex::SetPacked(writer.NextVertex(), Add(Transform(positions[i], m), c), zero, colour,
                                      hasUvs ? uvs[2 * i] : 0.0f, hasUvs ? uvs[2 * i + 1] : 0.0f);
        for (uint32_t f = 0; f < triangles; ++f)
            writer.Triangle(base + uint32_t(faces[3 * f] & 0xFFFF),
                            base + uint32_t(faces[3 * f + 1] & 0xFFFF),
                            base + uint32_t(faces[3 * f + 2] & 0xFFFF));
        // For a mesh of 24 vertices and 12 triangles, an empty buffer takes 1,666 copies; one more
        // would need 40,008 vertices, so the batch goes out here.
        if (!writer.Fits(vertices, triangles))
            writer.FlushAndRestart();
        return true;
    });
}
