/*
 * Builds a sky of stars from a seed and draws it around the camera. Generate fills the lists of
 * points, glows and the local star and uploads each to its own static buffer; Render draws from
 * those buffers and not from the lists, so a changed list shows only after BuildBuffers. The seed
 * is advanced in place by the random steps, so their order decides the sky. Flares take a separate
 * path: UpdateFlares hands them to the flare painter, and Render does not touch them.
 */
#include "engine/fx/StarField.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/StarColorTable.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstddef>

namespace {

// The radius of the sphere the stars lie on. The world matrix follows the camera, so this distance
// stays constant as the camera moves.
constexpr float kSkyDistance = 100.0f;

Vec3 ForwardOf(const SkyAngles& angles)
{
    Vec3 forward;
    AnglesToAxes(&forward, nullptr, nullptr, angles.yaw, angles.pitch, 0.0f);
    return forward;
}

Texture* LoadGlow(const char* path)
{
    TextureKey key;
    key.m_Name = path;
    key.m_MipLevels = -1;
    key.m_Format = TEXTURE_FORMAT_A8R8G8B8;
    return Texture::TextureFromFile(key, false);
}

} // namespace

// Advances the seed by one step, wrapping at 32 bits, and picks a colour from the size of the
// state read as a signed number: a state of -9 gives 9 % 7 = 2. The negation is done unsigned
// because the lowest int32_t has no positive counterpart.
uint32_t StarColor(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const int32_t state = int32_t(seed);
    const uint32_t magnitude = state < 0 ? 0u - uint32_t(state) : uint32_t(state);
    return PackColour(StarColorTable[magnitude % kStarColorCount]);
}

// The attractors act in turn, each on the point the last one moved, so their order matters. Only
// the end result is brought back to unit length; with no attractors the start is returned
// unchanged.
Vec3 PushFromAttractors(const Vec3& start, const SkyAngles* attractors, int attractorCount)
{
    Vec3 v = start;
    for (int i = 0; attractors && i < attractorCount; ++i) {
        const Vec3 s = ForwardOf(attractors[i]);
        Vec3 w;
        Vec3Subtract(w, s, v);
        const float length = Vec3Normalize(w, w);
        // v + 0.3 (v - s): each attractor pushes the point away from its own direction.
        Vec3 step;
        // w was made a unit vector and its old length kept, so this is 0.3 (s - v). For v = (1, 0,
        // 0) and s = (0, 1, 0) the point moves to (1.3, -0.3, 0).
        Vec3Scale(step, w, 0.3f * length);
        Vec3Subtract(v, v, step);
    }
    if (attractors && attractorCount > 0)
        Vec3Normalize(v, v);
    return v;
}

Vec3 GenerateStarDirection(uint32_t& seed, const SkyAngles* attractors, int attractorCount)
{
    Quat q;
    RandomUnitQuaternion(q, seed);
    Mat3 rotation;
    Mat3FromQuat(rotation, q);
    // One row of a random rotation is a unit vector in a random direction, so no separate
    // normalising is needed before the push.
    const Vec3 v =
        PushFromAttractors(Vec3(rotation(1, 0), rotation(1, 1), rotation(1, 2)), attractors, attractorCount);
    Vec3 out;
    Vec3Scale(out, v, kSkyDistance);
    return out;
}

StarField::StarField()
{
    // The effect stays null without a library; Render checks for that before it draws.
    if (EffectLibrary* library = GetEffectLibrary())
        library->GetEffect(kEffectPath, &m_pEffect);
    m_pGlowTexture = LoadGlow(kGlowPath);
    m_pBigGlowTexture = LoadGlow(kBigGlowPath);
    m_pDevice = GetTextureDevice();
}

StarField::~StarField()
{
    ReleaseBuffer(m_PointBuffer);
    ReleaseBuffer(m_GlowBuffer);
    ReleaseBuffer(m_LocalStarBuffer);
    SafeRelease(m_pGlowTexture);
    SafeRelease(m_pBigGlowTexture);
    SafeRelease(m_pEffect);
}

// Replaces the whole sky. The caller's seed is left advanced, so a second call with the same
// variable gives different stars, while a call with the same starting seed and arguments gives the
// same ones.
void StarField::Generate(uint32_t& seed, int count, const SkyAngles* attractors, int attractorCount,
                         const SkyAngles* localStar)
{
    m_Points.clear();
    m_Glows.clear();
    m_LocalStar.clear();
    m_Flares.clear();
    for (int i = 0; i < count; ++i)
        GenerateStar(seed, attractorCount != 0 ? attractors : nullptr, attractorCount);
    if (localStar)
        AddLocalStar(ForwardOf(*localStar));
    BuildBuffers();
}

void StarField::GenerateStar(uint32_t& seed, const SkyAngles* attractors, int attractorCount)
{
    // Seven steps a star, in this order: four for the direction, one for the
    // colour, one for the chance and one for the brightness.
    const Vec3 direction = GenerateStarDirection(seed, attractors, attractorCount);
    const uint32_t colour = StarColor(seed);
    float brightness;
    // For a random value of 0.5 the bright branch gives 725 and the other 240. With values in 0..1
    // the common branch stays at 450 or below, so only the bright one can pass the 900 that earns
    // a glow.
    if (RandomChance(seed, 0.1f))
        brightness = RandomFloat(seed) * 550.0f + 450.0f;
    else
        brightness = RandomFloat(seed) * 420.0f + 30.0f;
    AddStar(direction, colour, brightness);
}

void StarField::AddStar(const Vec3& position, uint32_t colour, float brightness)
{
    // The packed colour is 0xAARRGGBB. Its alpha is dropped here, because the branches set their
    // own from the brightness.
    const float rgb[3] = {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                          float(colour & 0xFF) / 255.0f};
    if (brightness > 900.0f) {
        m_Points.push_back({position.x, position.y, position.z, 1.0f, colour});
        // t runs from 0 at brightness 900 to 1 at 1000: a star of 950 gets a glow of size 68 with
        // alpha 0.175, besides its opaque point.
        const float t = (brightness - 900.0f) / 100.0f;
        const float glow[4] = {rgb[0], rgb[1], rgb[2], 0.05f + 0.25f * t};
        m_Glows.push_back({position.x, position.y, position.z, 8.0f + 120.0f * t, PackColour(glow)});
    } else {
        // The factor is 1 / 900, so a star of 450 has alpha 0.5 and one of 900 alpha 1, which
        // meets the opaque points of the brighter stars without a jump.
        const float faint[4] = {rgb[0], rgb[1], rgb[2], brightness * 0.0011111111f};
        m_Points.push_back({position.x, position.y, position.z, 1.0f, PackColour(faint)});
    }
}

void StarField::AddLocalStar(const Vec3& direction)
{
    m_LocalStar.push_back({direction.x * kSkyDistance, direction.y * kSkyDistance, direction.z * kSkyDistance,
                           512.0f, kLocalStarColour});
    LensFlare flare;
    // The flare starts at alpha 0 and keeps the direction unscaled, unlike the vertex above, which
    // is moved out to the sky sphere.
    flare.m_Alpha = 0.0f;
    flare.m_Direction = direction;
    flare.m_Size = 128.0f;
    flare.m_Colour = kLocalStarColour;
    m_Flares.push_back(flare);
}

void StarField::ReleaseBuffer(StarBuffer& buffer)
{
    if (AreGLFunctionsLoaded()) {
        if (buffer.m_VertexArray)
            glDeleteVertexArrays(1, &buffer.m_VertexArray);
        if (buffer.m_Buffer)
            glDeleteBuffers(1, &buffer.m_Buffer);
    }
    // Resetting to zero names makes a second release harmless and tells DrawList that there is
    // nothing to draw. Without GL functions the names are simply forgotten.
    buffer = StarBuffer{};
}

// Expects a released buffer, as the new names overwrite the old ones; BuildBuffers sees to that.
// On an early return the buffer stays empty.
void StarField::UploadBuffer(StarBuffer& buffer, const std::vector<StarVertex>& list, bool squares)
{
    if (list.empty() || !m_pDevice || !AreGLFunctionsLoaded())
        return;
    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glGenBuffers(1, &buffer.m_Buffer);
    glGenVertexArrays(1, &buffer.m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.m_Buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(StarVertex)), list.data(), GL_STATIC_DRAW);
    if (TakeGLError() != GL_NO_ERROR) {
        // Left empty: the list is not drawn.
        glBindVertexArray(GLuint(savedVertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
        ReleaseBuffer(buffer);
        return;
    }
    // The count is set only once the data is in GL, so a failed upload never leaves a count
    // without a buffer.
    buffer.m_Count = uint32_t(list.size());
    glBindVertexArray(buffer.m_VertexArray);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // A square's corners share their star: one vertex per drawn instance.
        glVertexAttribDivisor(attribute, squares ? 1 : 0);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StarVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(StarVertex),
                          reinterpret_cast<void*>(offsetof(StarVertex, size)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StarVertex),
                          reinterpret_cast<void*>(offsetof(StarVertex, colour)));
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
}

void StarField::BuildBuffers()
{
    ReleaseBuffer(m_PointBuffer);
    ReleaseBuffer(m_GlowBuffer);
    ReleaseBuffer(m_LocalStarBuffer);
    UploadBuffer(m_PointBuffer, m_Points, false);
    UploadBuffer(m_GlowBuffer, m_Glows, true);
    UploadBuffer(m_LocalStarBuffer, m_LocalStar, true);
}

// Render must have begun the pass and saved the bindings, since this changes both bindings and
// does not restore them.
void StarField::DrawList(const StarBuffer& buffer, bool squares, const Texture* texture)
{
    if (!buffer.m_Buffer)
        return;
    const uint32_t glTexture = texture ? texture->GetGLTexture() : 0;
    m_pEffect->SetValue(m_pEffect->FindParameter("Texture0"), &glTexture, sizeof(glTexture));
    const int32_t mode = squares ? 1 : 0;
    m_pEffect->SetValue(m_pEffect->FindParameter("SpriteMode"), &mode, sizeof(mode));
    glBindVertexArray(buffer.m_VertexArray);
    // A vertex array does not bring back the GL_ARRAY_BUFFER binding, and the attribute pointers
    // set below take whichever buffer is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.m_Buffer);
    // Splits the list into runs of at most kBatchSize: if that were 1000, 2500 stars would be
    // drawn as 1000, 1000 and 500.
    for (uint32_t start = 0; start < buffer.m_Count;) {
        const uint32_t n = std::min(buffer.m_Count - start, kBatchSize);
        if (squares) {
            // Instances cannot start at an offset in GL 3.3: the layout moves instead.
            const size_t offset = size_t(start) * sizeof(StarVertex);
            // The moved layout stays in the vertex array after the last batch. The next draw
            // starts at offset 0 and sets it again.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StarVertex),
                                  reinterpret_cast<void*>(offset));
            glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(StarVertex),
                                  reinterpret_cast<void*>(offset + offsetof(StarVertex, size)));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StarVertex),
                                  reinterpret_cast<void*>(offset + offsetof(StarVertex, colour)));
            // The four corners read the same star, because the attributes advance once per
            // instance; only the vertex index tells them apart in the shader.
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(n));
        } else {
            glDrawArrays(GL_POINTS, GLint(start), GLsizei(n));
        }
        m_pDevice->CountDrawCalls(1);
        start += n;
    }
}

void StarField::Render(const Camera& camera)
{
    if (!m_pEffect || !m_pDevice || !AreGLFunctionsLoaded())
        return;
    // World: the camera's position, so the sky moves with the camera.
    Mat4 world;
    const Vec3 position = camera.GetPosition();
    world(3, 0) = position.x;
    world(3, 1) = position.y;
    world(3, 2) = position.z;
    Mat4 worldView, worldViewProjection;
    Mat4Multiply(worldView, camera.GetView(), world); // world first
    Mat4Multiply(worldViewProjection, camera.GetProjection(), worldView);
    m_pEffect->SetValue(m_pEffect->FindParameterBySemantic("WORLDVIEWPROJECTION"), worldViewProjection.m,
                        sizeof(worldViewProjection.m));
    // Squares are sized in pixels of the viewport.
    Viewport viewport;
    m_pDevice->GetViewport(&viewport);
    // Kept at 1 or more, so the shader never receives a viewport size of 0.
    const float size[2] = {float(std::max(viewport.width, 1u)), float(std::max(viewport.height, 1u))};
    m_pEffect->SetValue(m_pEffect->FindParameter("ViewportSize"), size, sizeof(size));

    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    m_pEffect->Begin(0);
    // A pass without a program (the fallback effect's) has nothing to draw with.
    if (m_pEffect->BeginPass(0)) {
        DrawList(m_GlowBuffer, true, m_pGlowTexture);
        DrawList(m_PointBuffer, false, nullptr);
        DrawList(m_LocalStarBuffer, true, m_pBigGlowTexture);
    }
    m_pEffect->EndPass();
    m_pEffect->End();
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
}

void StarField::UpdateFlares(const Camera& camera, const IFlareOcclusion* world, uint32_t ignoreMask)
{
    // Without a world to test against, the flares keep the state they had.
    if (!world)
        return;
    for (LensFlare& flare : m_Flares)
        m_FlarePainter.UpdateFlare(world, camera, flare, ignoreMask);
}
