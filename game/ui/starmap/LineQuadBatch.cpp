/*
 * Turns stretches of a line into camera-facing textured quads and supplies small helpers for the
 * line's label. A caller gets a side vector from LineSideVector, opens the batch with Begin, adds
 * pieces through AddLinePieces and closes it with End. Begin and End bracket a change to the
 * device's depth-write state, so a Begin that succeeded needs its End.
 */
#include "game/ui/starmap/LineQuadBatch.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexBatch2D.h"

#include <cmath>
#include <cstring>

LineQuadBatch::LineQuadBatch(DrawDevice* device) : m_pDevice(device)
{
    // Quads share no vertices here: 96 of them at six vertices each make 576. Without a device
    // m_pBatch stays null, and IsReady turns Begin and AddQuad away.
    if (device)
        m_pBatch = std::make_unique<VertexBatch2D>(device, kQuadCapacity * 6, kQuadCapacity * 6);
}

LineQuadBatch::~LineQuadBatch() = default;

bool LineQuadBatch::IsReady() const
{
    return m_pBatch && m_pBatch->IsReady();
}

void LineQuadBatch::SetTexture(Texture* texture)
{
    m_pTexture = texture;
    // A placeholder is replaced by null, so the quads show their plain colour instead of the
    // placeholder.
    if (m_pBatch)
        m_pBatch->SetTexture(texture && !texture->IsPlaceholder() ? texture : nullptr);
}

bool LineQuadBatch::Begin(const Camera& camera)
{
    if (!IsReady())
        return false;
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, camera.GetProjection(), camera.GetView()); // view first
    m_pBatch->SetViewProjection(&viewProjection);
    if (!m_pBatch->Begin())
        return false;
    // Saved only after the batch has begun: a failed Begin leaves the depth state alone, and End
    // then finds nothing to restore.
    m_bSavedDepthWrite = m_pDevice->GetDepthWrite();
    m_pDevice->SetDepthWrite(false);
    return true;
}

bool LineQuadBatch::AddQuad(const Vec3 corners[4], const int32_t rect[4], const float colour[4], bool mirror)
{
    if (!IsReady())
        return false;
    const Texture* texture = m_pBatch->GetTexture();
    // A size of 1 stands in when there is no usable texture, which keeps the divisions below away
    // from zero.
    float w = 1.0f, h = 1.0f;
    if (texture && texture->GetWidth() > 0 && texture->GetHeight() > 0) {
        w = static_cast<float>(texture->GetWidth());
        h = static_cast<float>(texture->GetHeight());
    }
    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (rect && (rect[0] || rect[1] || rect[2] || rect[3])) {
        // On a 256 by 64 texture the rectangle 64, 16, 128, 32 gives u from 0.25 to 0.75 and v
        // from 0.25 to 0.75.
        uv[0] = static_cast<float>(rect[0]) / w;
        uv[1] = static_cast<float>(rect[1]) / h;
        uv[2] = static_cast<float>(rect[0] + rect[2]) / w;
        uv[3] = static_cast<float>(rect[1] + rect[3]) / h;
    }
    // Swaps only u, so the texture turns along the line while its sides stay in place.
    if (mirror)
        std::swap(uv[0], uv[2]);
    QuadDesc desc;
    desc.m_Red = colour[0];
    desc.m_Green = colour[1];
    desc.m_Blue = colour[2];
    desc.m_Alpha = colour[3];
    desc.m_pTexCoords = uv;
    // Two triangles (from + w, to + w, from - w) and (to + w, to - w, from - w):
    // the texture runs along the line from its u0 to its u1.
    const Vec3& tl = corners[0];
    const Vec3& tr = corners[1];
    const Vec3& br = corners[2];
    const Vec3& bl = corners[3];
    const float positions[18] = {tl.x, tl.y, tl.z, tr.x, tr.y, tr.z, bl.x, bl.y, bl.z,
                                 tr.x, tr.y, tr.z, br.x, br.y, br.z, bl.x, bl.y, bl.z};
    return m_pBatch->AddVertices(positions, 6, &desc);
}

void LineQuadBatch::End()
{
    // Makes End do nothing unless a Begin succeeded, so m_bSavedDepthWrite is never restored
    // without having been saved.
    if (!m_pBatch || !m_pBatch->IsInside())
        return;
    m_pBatch->End();
    m_pBatch->SetViewProjection(nullptr);
    m_pDevice->SetDepthWrite(m_bSavedDepthWrite);
}

// The order runs around the quad, as AddQuad expects. From (0,0,0) to (10,0,0) with side (0,1,0)
// and half width 0.5, the corners are (0,0.5,0), (10,0.5,0), (10,-0.5,0) and (0,-0.5,0).
void LineQuadCorners(const Vec3& a, const Vec3& b, const Vec3& side, float halfWidth, Vec3 out[4])
{
    const Vec3 w(side.x * halfWidth, side.y * halfWidth, side.z * halfWidth);
    out[0] = Vec3(a.x + w.x, a.y + w.y, a.z + w.z);
    out[1] = Vec3(b.x + w.x, b.y + w.y, b.z + w.z);
    out[2] = Vec3(b.x - w.x, b.y - w.y, b.z - w.z);
    out[3] = Vec3(a.x - w.x, a.y - w.y, a.z - w.z);
}

Vec3 LineSideVector(const Vec3& camera, const Vec3& a, const Vec3& b)
{
    Vec3 delta, dir, view, n, cross, side;
    Vec3Subtract(delta, b, a);
    Vec3Normalize(dir, delta);
    Vec3Subtract(view, a, camera);
    Vec3Normalize(n, view);
    Vec3Cross(cross, dir, n);
    // The cross product of two unit vectors is as long as the sine of their angle, 0.5 at 30
    // degrees, so it needs normalising or the line would thin out as it turns towards the viewer.
    Vec3Normalize(side, cross);
    return side;
}

void AddLinePieces(LineQuadBatch& batch, const Vec3& a, const Vec3& dir, const Vec3& side, float halfWidth,
                   const LinePiece* pieces, int32_t count, const float colour[4])
{
    for (int32_t i = 0; i < count; ++i) {
        const LinePiece& piece = pieces[i];
        // The piece's distances are in world units only if dir has length 1.
        const Vec3 from(a.x + dir.x * piece.m_From, a.y + dir.y * piece.m_From, a.z + dir.z * piece.m_From);
        const Vec3 to(a.x + dir.x * piece.m_To, a.y + dir.y * piece.m_To, a.z + dir.z * piece.m_To);
        Vec3 corners[4];
        LineQuadCorners(from, to, side, halfWidth, corners);
        batch.AddQuad(corners, piece.m_pRect, colour, piece.m_bMirror);
    }
}

// For example 12.31 becomes 123.1, then 124, then 12.4.
float RoundUpToTenth(float value)
{
    return std::ceil(value * 10.0f) * 0.1f;
}

// Plain text replacement, not printf, so other percent signs stay as they are. "%d" is preferred
// even when a "%i" stands earlier; a text with neither comes back unchanged, and null gives an
// empty string.
std::string FillCount(const char* text, int32_t count)
{
    std::string out = text ? text : "";
    size_t at = out.find("%d");
    if (at == std::string::npos)
        at = out.find("%i");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(count));
    return out;
}

bool ProjectLinePoint(const Camera& camera, DrawDevice* device, const Vec3& world, float& outX, float& outY)
{
    // Tested before projecting, because the perspective division would mirror a point behind the
    // camera onto the screen. On false the outputs are untouched; on true the point may still lie
    // outside the viewport.
    if (!device || !camera.IsInFront(world))
        return false;
    Viewport viewport;
    device->GetViewport(&viewport);
    Vec3 screen;
    camera.Project(viewport, &screen, &world, 1);
    outX = screen.x;
    outY = screen.y;
    return true;
}
