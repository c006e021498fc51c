/*
 * Scatters a fixed number of random points, keeps them inside a cube that moves with the camera,
 * and draws each as two camera-facing triangles. The constructor places the particles around the
 * origin, Update wraps them to the camera and writes the vertex array, and Draw uploads that array
 * as it stands. Update therefore has to run before Draw in a frame, or the squares keep facing the
 * previous view. The graphics objects are made on the first Draw, so construction and Update work
 * without a device.
 */
#include "game/combat/view/SpaceDust.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/RefCounted.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>

namespace {

// The position wrapped into [centre - extent, centre + extent).
float Wrap(float value, float centre, float extent)
{
    const float side = 2.0f * extent;
    const float low = centre - extent;
    // fmod keeps the sign of its first operand, so a value below the cube leaves a negative
    // remainder that needs one more side. With centre 100 and extent 50, the value 20 gives -30,
    // then 70, and ends at 120. A camera jump of many cube lengths still needs only this one step.
    float offset = std::fmod(value - low, side);
    if (offset < 0.0f)
        offset += side;
    return low + offset;
}

} // namespace

SpaceDust::SpaceDust(const SpaceDustSettings& settings) : m_Settings(settings)
{
    // A rejected count becomes zero, which leaves the vertex array empty and makes Draw return
    // false. A zero or negative extent is raised to 1, because ComputeAlpha divides by it.
    if (m_Settings.m_Count < 0 || m_Settings.m_Count > kMaxCount || !(m_Settings.m_Extent > 0.0f)) {
        LogWarning("SpaceDust: bad settings (count %d, extent %g); no dust\n", m_Settings.m_Count,
                   static_cast<double>(m_Settings.m_Extent));
        m_Settings.m_Count = 0;
        m_Settings.m_Extent = std::max(m_Settings.m_Extent, 1.0f);
    }
    // Seeded as the game's own sources are, from the clock.
    m_Twister.Seed(SeedMixHash(static_cast<uint32_t>(time(nullptr)), static_cast<uint32_t>(clock())));
    m_Twister.Reload();
    m_Twister.Seed(RandomSeedFromTime());
    m_Twister.Reload();
    const float extent = m_Settings.m_Extent;
    m_Particles.resize(static_cast<size_t>(m_Settings.m_Count));
    for (Particle& particle : m_Particles) {
        // Separate statements fix the order of the three draws; as arguments of one call their
        // order would be unspecified.
        const float x = Uniform(-extent, extent);
        const float y = Uniform(-extent, extent);
        const float z = Uniform(-extent, extent);
        particle.m_Position = Vec3(x, y, z);
        particle.m_HalfWidth = Uniform(m_Settings.m_MinSize, m_Settings.m_MaxSize);
    }
    // Update fills this array by index and the vertex buffer is allocated to its size, so the
    // particles may be edited in place later, but their number must not change.
    m_Vertices.resize(m_Particles.size() * 6);
}

float SpaceDust::Uniform(float lo, float hi)
{
    // The divisor is 2^32 - 1, so the largest 32-bit draw gives exactly 1 and hi itself can come
    // out.
    const double unit = static_cast<double>(m_Twister.NextUInt32()) / 4294967295.0;
    return lo + static_cast<float>(unit) * (hi - lo);
}

float SpaceDust::ComputeAlpha(float distanceSquared, const SpaceDustSettings& settings)
{
    if (distanceSquared < 0.0001f)
        return 0.0f;
    // Corners of the cube lie up to about 1.73 extents away and clamp to 1, which is alpha 0. A
    // particle at a face is at least one extent away, so it is already invisible when Wrap moves
    // it across.
    const float d = std::clamp(std::sqrt(distanceSquared) / settings.m_Extent, 0.0f, 1.0f);
    // With the default settings, distance 475 gives d = 0.95 and alpha 0.5, and distance 25 gives
    // d = 0.05 and again 0.5. A fade-out start of 1 never reaches this division by zero, since d
    // is at most 1.
    if (d > settings.m_FadeOutStart)
        return std::clamp((d - 1.0f) / (settings.m_FadeOutStart - 1.0f), 0.0f, 1.0f);
    if (d > settings.m_FadeInEnd)
        return 1.0f;
    return d / settings.m_FadeInEnd;
}

void SpaceDust::Update(const Vec3& camera, const Vec3& right, const Vec3& up)
{
    const float extent = m_Settings.m_Extent;
    size_t v = 0;
    for (Particle& particle : m_Particles) {
        Vec3& p = particle.m_Position;
        // The wrapped position is stored back, so a particle stands still in the world until the
        // camera leaves it behind.
        p = Vec3(Wrap(p.x, camera.x, extent), Wrap(p.y, camera.y, extent), Wrap(p.z, camera.z, extent));
        const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        const float alpha = ComputeAlpha(dx * dx + dy * dy + dz * dz, m_Settings);
        // Alpha is truncated into the top byte: 0.5 becomes 127. The other three bytes are all
        // 255, so their order makes no difference to the shader.
        const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
        const float h = particle.m_HalfWidth;
        auto corner = [&](float sr, float su, float u, float tv) {
            return Vertex{p.x + h * (sr * right.x + su * up.x),
                          p.y + h * (sr * right.y + su * up.y),
                          p.z + h * (sr * right.z + su * up.z),
                          colour,
                          u,
                          tv};
        };
        // The half width is measured along right and up, so both must be unit vectors for a square
        // of side 2h. The two triangles share the diagonal from a to c.
        const Vertex a = corner(-1.0f, 1.0f, 0.0f, 0.0f);
        const Vertex b = corner(1.0f, 1.0f, 1.0f, 0.0f);
        const Vertex c = corner(1.0f, -1.0f, 1.0f, 1.0f);
        const Vertex d = corner(-1.0f, -1.0f, 0.0f, 1.0f);
        m_Vertices[v++] = a;
        m_Vertices[v++] = b;
        m_Vertices[v++] = c;
        m_Vertices[v++] = a;
        m_Vertices[v++] = c;
        m_Vertices[v++] = d;
    }
}

SpaceDust::~SpaceDust()
{
    SafeRelease(m_pTexture);
    SafeRelease(m_pEffect);
    // The names stay zero unless CreateDrawResources got as far as making them, and the delete
    // functions can only be called once they are loaded.
    if (AreGLFunctionsLoaded()) {
        if (m_VertexArray)
            glDeleteVertexArrays(1, &m_VertexArray);
        if (m_VertexBuffer)
            glDeleteBuffers(1, &m_VertexBuffer);
    }
}

void SpaceDust::CreateDrawResources()
{
    // Set before anything can fail, so a failed load is neither repeated nor logged every frame.
    // The first Draw must therefore come after the device and the GL functions are ready.
    m_bDrawTried = true;
    m_pDevice = GetTextureDevice();
    if (!m_pDevice || !AreGLFunctionsLoaded())
        return;
    EffectLibrary* library = GetEffectLibrary();
    if (!library || !library->GetEffect(kEffectPath, &m_pEffect) || !m_pEffect) {
        LogWarning("SpaceDust: effect \"%s\" did not load\n", kEffectPath);
        m_pEffect = nullptr;
        return;
    }
    TextureKey key;
    key.m_Name = m_Settings.m_Texture;
    m_pTexture = Texture::TextureFromFile(key, false);
    if (!m_pTexture)
        LogWarning("SpaceDust: texture \"%s\" did not load\n", m_Settings.m_Texture.c_str());
    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Allocated once; every frame rewrites it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, m_Color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, m_U)));
    // The array buffer binding is not part of the vertex array's state, so both are restored
    // separately for the code that draws next.
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
}

bool SpaceDust::Draw(const Camera& camera)
{
    if (!m_bDrawTried)
        CreateDrawResources();
    // The vertex array is made only after the device was found, so a nonzero name also means that
    // m_pDevice is set. A missing texture does not stop the draw; texture 0 is passed instead.
    if (!m_pEffect || !m_VertexArray || m_Vertices.empty())
        return false;
    // The positions are world positions: the world transform is the identity.
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, camera.GetProjection(), camera.GetView());
    m_pEffect->SetValue(m_pEffect->FindParameterBySemantic("WORLDVIEWPROJECTION"), viewProjection.m,
                        sizeof(viewProjection.m));
    const uint32_t texture = m_pTexture ? m_pTexture->GetGLTexture() : 0;
    m_pEffect->SetValue(m_pEffect->FindParameter("Texture0"), &texture, sizeof(texture));
    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_Vertices.size() * sizeof(Vertex)), m_Vertices.data());
    // Turns true only when a pass has begun and its triangles were issued, so an effect without
    // passes reports false.
    bool drawn = false;
    const unsigned passes = m_pEffect->Begin(0);
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pEffect->BeginPass(pass)) {
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_Vertices.size()));
            m_pDevice->CountDrawCalls(1);
            drawn = true;
        }
        m_pEffect->EndPass();
    }
    m_pEffect->End();
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
    return drawn;
}
