/*
 * Projects a rectangular image onto a mesh: the faces are clipped to a box around the hit point,
 * and what remains is kept as the decal's own triangles. Build makes this geometry in the mesh's
 * space, and SetColor then tints the vertices that exist. Fades run on a shared external clock,
 * from which Update derives the current alpha. FillBuffers finally transforms the triangles by the
 * parent's matrix, applies that alpha and appends them to a shared batch.
 */
#include "engine/fx/Decal.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"

#include <cfloat>
#include <cmath>

namespace {

// Borrowed, not owned: the pointed-to float must stay alive while decals read the time. Without a
// clock the time stands at 0.
const float* g_pDecalClock = nullptr;

// A triangle clipped by six planes has at most nine corners.
constexpr int kMaxCorners = 12;

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    Vec3 out;
    Vec3Cross(out, a, b);
    return out;
}

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// False for a zero or non-finite vector.
bool Normalise(Vec3& out, const Vec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    // The negated comparison also catches NaN.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    // The result is complete before it is assigned, so out may be v itself, as in FillBuffers. On
    // failure out keeps its old value.
    out = Vec3(v.x / length, v.y / length, v.z / length);
    return true;
}

// Positive on the kept side, zero on the plane. It is a true distance because the normals have
// unit length.
float PlaneDistance(const DecalPlane& plane, const DecalVertex& v)
{
    return plane.m_Normal.x * v.x + plane.m_Normal.y * v.y + plane.m_Normal.z * v.z + plane.m_Offset;
}

// One Sutherland-Hodgman step: the part of the polygon on the kept side.
int ClipPolygon(const DecalPlane& plane, const DecalVertex* in, int count, DecalVertex* out)
{
    int written = 0;
    // Starts with the edge from the last corner to the first, so count must be at least 1.
    float previousDistance = PlaneDistance(plane, in[count - 1]);
    const DecalVertex* previous = &in[count - 1];
    for (int i = 0; i < count; ++i) {
        const DecalVertex& current = in[i];
        const float distance = PlaneDistance(plane, current);
        const bool previousInside = previousDistance >= 0.0f;
        const bool inside = distance >= 0.0f;
        if (previousInside != inside && written < kMaxCorners) {
            // The signs differ here, so the divisor is not zero. Distances of 3 and -1 give t = 3
            // / 4, a cut three quarters of the way along the edge.
            const float t = previousDistance / (previousDistance - distance);
            const Vec3 p =
                Lerp(Vec3(previous->x, previous->y, previous->z), Vec3(current.x, current.y, current.z), t);
            const Vec3 n = Lerp(Vec3(previous->nx, previous->ny, previous->nz),
                                Vec3(current.nx, current.ny, current.nz), t);
            out[written++] = DecalVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0xFFFFFFFFu, 0.0f, 0.0f};
        }
        // Corners exactly on the plane count as inside and are kept.
        if (inside && written < kMaxCorners)
            out[written++] = current;
        previous = &current;
        previousDistance = distance;
    }
    return written;
}

uint8_t ChannelByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (!(value > 0.0f))
        return 0;
    // Rounds to the nearest step: 0.5 becomes 128. NaN has already been turned into 0 above.
    return uint8_t(value * 255.0f + 0.5f);
}

} // namespace

void SetDecalClock(const float* clock)
{
    g_pDecalClock = clock;
}

float GetDecalTime()
{
    return g_pDecalClock ? *g_pDecalClock : 0.0f;
}

Decal::Decal(DecalManager* manager) : m_pManager(manager)
{
}

Decal::~Decal()
{
    ReleaseEffect();
    m_Texture.Unload();
}

void Decal::ReleaseEffect()
{
    // The handles belong to the released effect and must not be used with the next one, so they
    // are reset with it.
    SafeRelease(m_pEffect);
    m_WorldViewHandle = m_ProjectionHandle = m_TextureHandle = 0;
}

Decal* Decal::Clone() const
{
    // Just the manager and the name carry over. Geometry, effect, texture, colour and fade start
    // as in a new decal, and the caller receives a raw pointer to it.
    Decal* copy = new Decal(m_pManager);
    copy->m_Name = m_Name;
    return copy;
}

void Decal::Build(const Mesh* mesh, const Vec3& point, const Vec3& direction, const Vec3& up, float width,
                  float height, float depth)
{
    const MeshData* data = mesh ? mesh->GetData() : nullptr;
    // Without mesh data the old geometry is dropped too, so the decal becomes empty.
    if (!data) {
        m_Vertices.clear();
        m_Indices.clear();
        return;
    }
    Build(data->GetPositions(), data->GetFaces(), point, direction, up, width, height, depth);
}

// The direction must point the way the wanted faces' normals do, since faces with a smaller or
// opposite component along it are skipped. Earlier geometry is cleared first, so a failed build
// leaves an empty decal. New vertices are white, so a tint has to be set again afterwards.
void Decal::Build(const std::vector<Vec3>& positions, const std::vector<int32_t>& faces, const Vec3& point,
                  const Vec3& direction, const Vec3& up, float width, float height, float depth)
{
    m_Vertices.clear();
    m_Indices.clear();
    Vec3 d;
    if (!Normalise(d, direction)) {
        LogWarning("Decal::Build: no projection direction\n");
        return;
    }
    // An up along the direction leaves no side axis: take another.
    Vec3 side;
    // A zero up fails the test below just like a parallel one. The direction cannot be parallel to
    // both x and z, so one of the two fallbacks gives a side axis.
    const Vec3 ups[3] = {up, Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
    bool haveSide = false;
    for (const Vec3& candidate : ups) {
        const Vec3 cross = Cross(d, candidate);
        if (Dot(cross, cross) > 1e-10f && Normalise(side, cross)) {
            haveSide = true;
            break;
        }
    }
    if (!haveSide)
        return;
    Vec3 rise;
    // Both inputs are unit vectors at right angles, so this cannot fail. Width is measured along
    // rise and height along side.
    Normalise(rise, Cross(d, side));

    const Vec3 minusRise(-rise.x, -rise.y, -rise.z);
    const Vec3 minusSide(-side.x, -side.y, -side.z);
    const Vec3 minusD(-d.x, -d.y, -d.z);
    // A point is kept where normal * p + offset >= 0. With width 4 and the hit point at the
    // origin, the first two planes keep rise coordinates from -2 to 2. Depth is not halved: the
    // box reaches the full depth both ahead of and behind the point.
    m_ClipPlanes[0] = {rise, width * 0.5f - Dot(rise, point)};
    m_ClipPlanes[1] = {minusRise, Dot(rise, point) + width * 0.5f};
    m_ClipPlanes[2] = {side, height * 0.5f - Dot(side, point)};
    m_ClipPlanes[3] = {minusSide, Dot(side, point) + height * 0.5f};
    m_ClipPlanes[4] = {minusD, Dot(d, point) + depth};
    m_ClipPlanes[5] = {d, depth - Dot(d, point)};
    static const int kClipOrder[6] = {0, 1, 2, 3, 5, 4};

    const size_t vertexCount = positions.size();
    DecalVertex polygon[kMaxCorners];
    DecalVertex clipped[kMaxCorners];
    // A trailing group of fewer than three indices is ignored.
    for (size_t f = 0; f + 2 < faces.size(); f += 3) {
        const int32_t i0 = faces[f], i1 = faces[f + 1], i2 = faces[f + 2];
        // The signs are tested before the casts, as a negative index would turn into a huge
        // size_t. A bad face is skipped and the rest still count.
        if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= vertexCount || size_t(i1) >= vertexCount ||
            size_t(i2) >= vertexCount)
            continue;
        const Vec3& v0 = positions[size_t(i0)];
        const Vec3& v1 = positions[size_t(i1)];
        const Vec3& v2 = positions[size_t(i2)];
        Vec3 n;
        // Degenerate faces have no normal and never pass.
        if (!Normalise(n, Cross(Sub(v1, v0), Sub(v2, v0))))
            continue;
        // Faces turned away from the projector by more than about 75.5 degrees.
        if (!(0.25f < Dot(n, d)))
            continue;
        int count = 3;
        polygon[0] = DecalVertex{v0.x, v0.y, v0.z, n.x, n.y, n.z, 0xFFFFFFFFu, 0.0f, 0.0f};
        polygon[1] = DecalVertex{v1.x, v1.y, v1.z, n.x, n.y, n.z, 0xFFFFFFFFu, 0.0f, 0.0f};
        polygon[2] = DecalVertex{v2.x, v2.y, v2.z, n.x, n.y, n.z, 0xFFFFFFFFu, 0.0f, 0.0f};
        for (int plane : kClipOrder) {
            // An empty result must end the loop, because ClipPolygon reads the last corner of its
            // input.
            count = ClipPolygon(m_ClipPlanes[plane], polygon, count, clipped);
            if (count == 0)
                break;
            std::copy(clipped, clipped + count, polygon);
        }
        if (count >= 3)
            AddPolygon(polygon, count);
    }

    for (DecalVertex& v : m_Vertices) {
        const Vec3 offset(v.x - point.x, v.y - point.y, v.z - point.z);
        // The hit point maps to 0.5, 0.5. With width 4, a corner 1 unit along rise gets u = 0.75.
        // This comes before the lift, which would shift the coordinates on faces tilted against
        // the direction.
        v.u = Dot(rise, offset) / width + 0.5f;
        v.v = Dot(side, offset) / height + 0.5f;
        // Lifted off the surface along its normal.
        v.x += v.nx * 0.01f;
        v.y += v.ny * 0.01f;
        v.z += v.nz * 0.01f;
    }
}

void Decal::AddPolygon(const DecalVertex* corners, int count)
{
    // Indices are 16-bit: a decal stops growing at their range.
    if (m_Vertices.size() + size_t(count) > 65536) {
        LogWarning("Decal::Build: decal \"%s\" has too many vertices; polygons dropped\n", m_Name.c_str());
        return;
    }
    // After the limit check the last new index is at most 65535. A polygon is dropped whole, so
    // the index list never refers to missing vertices.
    const uint16_t base = uint16_t(m_Vertices.size());
    for (int i = 0; i < count; ++i) {
        DecalVertex v = corners[i];
        v.colour = 0xFFFFFFFFu;
        v.u = v.v = 0.0f;
        m_Vertices.push_back(v);
    }
    // A fan around the first corner, valid because a clipped triangle stays convex. Five corners
    // give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 2; i < count; ++i) {
        m_Indices.push_back(base);
        m_Indices.push_back(uint16_t(base + i - 1));
        m_Indices.push_back(uint16_t(base + i));
    }
}

bool Decal::LoadShader(const char* fileName)
{
    ReleaseEffect();
    EffectLibrary* library = GetEffectLibrary();
    if (!library || !fileName) {
        LogWarning("Decal::LoadShader: no effect library for \"%s\"\n", fileName ? fileName : "");
        return false;
    }
    const bool loaded = library->GetEffect(fileName, &m_pEffect);
    // The handles are looked up whenever an effect was handed back, even if the library reported
    // failure. The return value reports the load, not whether an effect is present.
    if (m_pEffect) {
        m_WorldViewHandle = m_pEffect->FindParameterBySemantic("WORLDVIEW");
        m_ProjectionHandle = m_pEffect->FindParameterBySemantic("PROJECTION");
        m_TextureHandle = m_pEffect->FindParameter("Texture0");
    }
    return loaded;
}

bool Decal::LoadTexture(const char* fileName)
{
    if (!fileName)
        return false;
    TextureKey key;
    key.m_Name = fileName;
    return m_Texture.Load(key, false);
}

void Decal::SetColor(float red, float green, float blue, float alpha)
{
    // The members keep the values as given, while the vertices get clamped ones.
    m_Color[0] = red;
    m_Color[1] = green;
    m_Color[2] = blue;
    m_Color[3] = alpha;
    // Halved: the decal effect doubles the vertex colour (so white stays white
    // and a channel may brighten the texture).
    auto half = [](float channel) {
        const float clamped = channel < 0.0f ? 0.0f : (channel > 2.0f ? 2.0f : channel);
        // Truncates: 1.0 gives 127, and 2.0 gives 255. The clamp keeps a channel from spilling
        // into its neighbour's bits.
        return uint32_t(clamped * 0.5f * 255.0f);
    };
    const uint32_t rgb = (half(red) << 16) | (half(green) << 8) | half(blue);
    // The alpha byte of the vertices is preserved.
    for (DecalVertex& v : m_Vertices)
        v.colour = (v.colour & 0xFF000000u) | rgb;
}

void Decal::FadeIn(float seconds)
{
    // A repeated call during or after a fade in changes nothing, so it can be made every frame
    // without restarting the fade.
    if (m_bFadeTargetVisible)
        return;
    const float now = GetDecalTime();
    m_bFadeTargetVisible = true;
    // Saved before it is overwritten, because the alpha reached so far depends on the old fade's
    // length.
    const float previousDuration = m_FadeDuration;
    m_FadeDuration = seconds;
    if (m_bFadingOut && now <= m_FadeEnd && previousDuration > 0.0f) {
        // Turning round: the new fade starts from the alpha reached so far.
        const float reached = (m_FadeEnd - now) / previousDuration;
        // Moves the end closer so that Update continues at the same alpha. If a 4 second fade out
        // is turned after 1 second, reached is 0.75. A new 2 second fade then ends in 0.5 seconds,
        // and Update computes 1 - 0.5 / 2 = 0.75.
        m_FadeEnd = now + seconds * (1.0f - ClampFloat(reached, 0.0f, 1.0f));
    } else {
        m_FadeEnd = now + seconds;
    }
    m_bFadingOut = false;
    m_bFadingIn = true;
}

void Decal::FadeOut(float seconds)
{
    if (!m_bFadeTargetVisible)
        return;
    const float now = GetDecalTime();
    m_bFadeTargetVisible = false;
    const float previousDuration = m_FadeDuration;
    m_FadeDuration = seconds;
    if (m_bFadingIn && now <= m_FadeEnd && previousDuration > 0.0f) {
        // The mirror of FadeIn: 1 second into a 4 second fade in, the alpha is 0.25, so a 2 second
        // fade out has 0.5 seconds left.
        const float reached = 1.0f - (m_FadeEnd - now) / previousDuration;
        m_FadeEnd = now + seconds * ClampFloat(reached, 0.0f, 1.0f);
    } else {
        m_FadeEnd = now + seconds;
    }
    m_bFadingIn = false;
    m_bFadingOut = true;
}

bool Decal::IsExpired() const
{
    // At the exact end time the decal is not yet expired. A decal meant to be visible does not
    // expire.
    return GetDecalTime() > m_FadeEnd && !m_bFadeTargetVisible;
}

bool Decal::Update()
{
    UpdateWorld();
    const float now = GetDecalTime();
    // A duration of zero or less jumps straight to the final alpha, which also keeps the division
    // below from dividing by zero.
    if (now > m_FadeEnd || !(m_FadeDuration > 0.0f)) {
        m_Alpha = m_bFadeTargetVisible ? 1.0f : 0.0f;
        m_bFadingIn = m_bFadingOut = false;
    } else {
        // The share of the fade still to run: with 0.5 of 2 seconds left it is 0.25, so a fade out
        // shows 0.25 and a fade in 0.75.
        const float r = (m_FadeEnd - now) / m_FadeDuration;
        m_Alpha = m_bFadeTargetVisible ? ClampFloat(1.0f - r, 0.0f, 1.0f) : r;
    }
    return true;
}

// False means that the batch lacks room now but the decal is small enough for an emptier one, so
// the caller can try again. True means finished, which includes decals that are hidden, too large
// or given no open batch.
bool Decal::FillBuffers(DynamicMeshBuilder& builder) const
{
    if (!m_bVisible || m_Alpha <= FLT_EPSILON)
        return true;
    const uint32_t vertexCount = uint32_t(m_Vertices.size());
    const uint32_t indexCount = uint32_t(m_Indices.size());
    // Beyond the batch's capacities a decal is never drawn. (Indices are held
    // to the index capacity: a decal of many clipped polygons has more indices
    // than vertices and still fits.)
    if (vertexCount > DynamicMeshBuilder::kMaxVertices || indexCount > DynamicMeshBuilder::kMaxIndices)
        return true;

    DynamicMeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t firstVertex = 0, verticesLeft = 0, indicesLeft = 0;
    builder.GetWritePointers(&vertices, &firstVertex, &indices, nullptr, &verticesLeft, &indicesLeft);
    if (!vertices || !indices) {
        LogWarning("Decal::FillBuffers: the batch is not open\n");
        return true;
    }
    // Room only while both stay below the capacities; nothing is written past them.
    if (vertexCount > verticesLeft || indexCount > indicesLeft) {
        if (vertexCount < DynamicMeshBuilder::kMaxVertices && indexCount < DynamicMeshBuilder::kMaxIndices)
            return false;
        LogWarning("Decal::FillBuffers: skipping decal: verts exceed buffer size\n");
        return true;
    }

    static const Mat4 kIdentity;
    // Without a parent the vertices are passed on in the space they were built in.
    const Mat4& world = GetParent() ? GetParent()->GetToRootMatrix() : kIdentity;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const DecalVertex& in = m_Vertices[i];
        DynamicMeshVertex& out = vertices[i];
        Vec3 p;
        Mat4TransformPoint(p, world, Vec3(in.x, in.y, in.z));
        Vec3 n;
        Mat4TransformNormal(n, world, Vec3(in.nx, in.ny, in.nz));
        // The matrix may scale, so the length is restored. A normal that cannot be normalised
        // stays as transformed.
        Normalise(n, n);
        // The stored colour has alpha in the top byte, then red, green and blue.
        float rgba[4] = {float((in.colour >> 16) & 0xFF) / 255.0f, float((in.colour >> 8) & 0xFF) / 255.0f,
                         float(in.colour & 0xFF) / 255.0f, float(in.colour >> 24) / 255.0f};
        if (m_Alpha < 1.0f)
            rgba[3] *= m_Alpha;
        out.x = p.x;
        out.y = p.y;
        out.z = p.z;
        out.nx = n.x;
        out.ny = n.y;
        out.nz = n.z;
        // Packed in the same order. Stored bytes survive the trip through float unchanged, so just
        // the alpha differs during a fade.
        out.colour = (uint32_t(ChannelByte(rgba[3])) << 24) | (uint32_t(ChannelByte(rgba[0])) << 16) |
                     (uint32_t(ChannelByte(rgba[1])) << 8) | uint32_t(ChannelByte(rgba[2]));
        out.u = in.u;
        out.v = in.v;
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        indices[i] = uint16_t(m_Indices[i] + firstVertex);
    // Takes triangles, not indices. AddPolygon adds indices in threes, so the division leaves no
    // remainder.
    builder.Commit(vertexCount, indexCount / 3);
    return true;
}
