/*
 * Fades each light's glare, projects its source to the screen and draws it as a textured
 * four-vertex fan. The constructor gathers the effect, the texture and the device, then makes the
 * GL objects; a missing piece leaves a null or zero member, which the draw path checks for.
 * UpdateFlare keeps the fade in the caller's LensFlare, so the painter holds no state per flare.
 * DrawFlare refills one shared vertex buffer for each square and puts back the GL bindings it
 * replaced.
 */
#include "engine/fx/FlarePainter.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <cstddef>

FlarePainter::FlarePainter()
{
    if (EffectLibrary* library = GetEffectLibrary())
        library->GetEffect(kEffectPath, &m_pEffect);
    TextureKey key;
    key.m_Name = kTexturePath;
    key.m_MipLevels = -1;
    key.m_Format = TEXTURE_FORMAT_A8R8G8B8;
    m_pTexture = Texture::TextureFromFile(key, false);
    m_pDevice = GetTextureDevice();
    CreateBuffers();
}

FlarePainter::~FlarePainter()
{
    SafeRelease(m_pTexture);
    SafeRelease(m_pEffect);
    if (AreGLFunctionsLoaded()) {
        if (m_VertexArray)
            glDeleteVertexArrays(1, &m_VertexArray);
        if (m_VertexBuffer)
            glDeleteBuffers(1, &m_VertexBuffer);
        if (m_IndexBuffer)
            glDeleteBuffers(1, &m_IndexBuffer);
    }
}

void FlarePainter::CreateBuffers()
{
    // GL has no drawing from user memory: one small stream buffer of four
    // corners and the constant index list 0, 1, 2, 3 serve every flare.
    if (!m_pDevice || !AreGLFunctionsLoaded())
        return;
    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    glBindVertexArray(m_VertexArray);
    // This buffer has to be bound before the attribute pointers are set: glVertexAttribPointer
    // records whichever buffer is on GL_ARRAY_BUFFER at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(4 * sizeof(FlareVertex)), nullptr, GL_DYNAMIC_DRAW);
    const uint16_t indices[4] = {0, 1, 2, 3};
    // The index buffer binding belongs to the vertex array's state, so it is recorded in
    // m_VertexArray here and DrawFlare need not bind it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(indices)), indices, GL_STATIC_DRAW);
    // Position x, y, z, rhw at 0, the colour's bytes at 1, texture coordinates at 2.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(FlareVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // Normalised bytes reach the shader as 0 to 1. On a little-endian machine 0xAARRGGBB lies in
    // memory as blue, green, red, alpha, so the attribute's x is blue.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlareVertex),
                          reinterpret_cast<void*>(offsetof(FlareVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlareVertex),
                          reinterpret_cast<void*>(offsetof(FlareVertex, u)));
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
}

void FlarePainter::UpdateFlare(const IFlareOcclusion* world, const Camera& camera, LensFlare& flare,
                               uint32_t ignoreMask)
{
    if (!world)
        return;
    const Vec3 position = camera.GetPosition();
    Vec3 source;
    Vec3Scale(source, flare.m_Direction, kSourceDistance);
    Vec3AddInPlace(source, position);
    bool visible = camera.IsInFront(source);
    // A source behind the camera needs no ray.
    if (visible && world->IsRayBlocked(position, flare.m_Direction, kSourceDistance, ignoreMask))
        visible = false;
    // Per call, not per second: seven frames fade a flare fully in or out.
    const float alpha = visible ? flare.m_Alpha + kFadeStep : flare.m_Alpha - kFadeStep;
    // From 0 the alpha reaches 0.90 on the sixth visible call; the seventh gives 1.05 and is held
    // at 1. It is stored before the device check, so the fade runs on even when nothing can be
    // drawn.
    flare.m_Alpha = ClampFloat(alpha, 0.0f, 1.0f);
    if (!(flare.m_Alpha > 0.0f) || !m_pDevice)
        return;
    Viewport viewport;
    m_pDevice->GetViewport(&viewport);
    Vec3 screen;
    camera.Project(viewport, &screen, &source, 1);
    const Mat4& cameraWorld = camera.GetViewInverse();
    float yaw = 0.0f, pitch = 0.0f;
    // The angles come from row 1 of the camera's world matrix, its y axis, not from the viewing
    // direction, so rolling the camera can turn the glare too.
    DirectionToAngles(&yaw, &pitch, Vec3(cameraWorld(1, 0), cameraWorld(1, 1), cameraWorld(1, 2)));
    // The glare turns as the camera turns.
    DrawFlare(screen.x, screen.y, flare.m_Colour, flare.m_Alpha, flare.m_Size, 2.0f * (yaw + pitch));
}

void FlarePainter::BuildFlareQuad(FlareVertex out[4], float x, float y, uint32_t colour, float alpha,
                                  float size, float rotation)
{
    // A fading glare shrinks with its alpha.
    const float h = alpha * size;
    // Each row is an offset x, y and a texture u, v, going round the square so that the fan's
    // triangles 0-1-2 and 0-2-3 cover it. Alpha 0.5 and size 40 give h = 20, a square 40 pixels
    // wide.
    const float corners[4][4] = {{-h, -h, 0, 0}, {h, -h, 1, 0}, {h, h, 1, 1}, {-h, h, 0, 1}};
    const float theta = alpha * rotation;
    const float c = std::cos(theta), s = std::sin(theta);
    Mat4 m;
    m(0, 0) = c;
    m(0, 1) = -s;
    m(1, 0) = s;
    m(1, 1) = c;
    // With the translation in row 3 the corners turn about the square's centre and then move to x,
    // y. Unturned at 100, 50 with h = 20, the first corner lands at 80, 30.
    m(3, 0) = x;
    m(3, 1) = y;
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        Mat4TransformPoint(p, m, Vec3(corners[i][0], corners[i][1], 0.0f));
        out[i] = FlareVertex{p.x, p.y, 0.0f, 1.0f, colour, corners[i][2], corners[i][3]};
    }
}

void FlarePainter::DrawFlare(float x, float y, uint32_t colour, float alpha, float size, float rotation)
{
    FlareVertex vertices[4];
    BuildFlareQuad(vertices, x, y, colour, alpha, size, rotation);
    if (!m_pEffect || !m_VertexArray || !m_pDevice)
        return;
    // GL has no pretransformed vertices: the effect maps pixels through the viewport.
    Viewport viewport;
    m_pDevice->GetViewport(&viewport);
    const float rect[4] = {float(viewport.x), float(viewport.y), float(viewport.width),
                           float(viewport.height)};
    m_pEffect->SetValue(m_pEffect->FindParameter("ViewportRect"), rect, sizeof(rect));
    const uint32_t texture = m_pTexture ? m_pTexture->GetGLTexture() : 0;
    m_pEffect->SetValue(m_pEffect->FindParameter("Texture0"), &texture, sizeof(texture));

    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Giving the buffer new storage for each square lets the driver keep the old one for a draw
    // still in flight, so several flares need not wait for one another.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(vertices)), vertices, GL_DYNAMIC_DRAW);
    const unsigned passes = m_pEffect->Begin(0);
    for (unsigned pass = 0; pass < passes; ++pass) {
        // A pass without a program (the fallback effect's) has nothing to draw with.
        if (m_pEffect->BeginPass(pass)) {
            glDrawElements(GL_TRIANGLE_FAN, 4, GL_UNSIGNED_SHORT, nullptr);
            m_pDevice->CountDrawCalls(1);
        }
        m_pEffect->EndPass();
    }
    m_pEffect->End();
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
}
