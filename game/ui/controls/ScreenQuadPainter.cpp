/*
 * Draws one coloured, textured rectangle at a time through a shader effect, from a small vertex
 * and index buffer of its own. The constructor fetches the device and the effect and creates the
 * buffers only when it has both; a vertex array id other than 0 then marks the painter as ready.
 * DrawSprite turns a sprite's cell into texture coordinates and hands over to DrawQuad, which
 * uploads four corners and draws them for the effect's passes. Both the setup and the drawing put
 * back the vertex array and array buffer bindings they found, so GL code around them keeps its
 * own.
 */
#include "game/ui/controls/ScreenQuadPainter.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstddef>

namespace {

// Position x, y, z, rhw, the packed colour, texture coordinates.
struct QuadVertex {
    // The attribute pointers in CreateBuffers follow this layout: 16 bytes of position, 4 of
    // colour and 8 of texture coordinates, 28 in all. A change here needs the same change there.
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

} // namespace

ScreenQuadPainter::ScreenQuadPainter(const char* effectPath)
{
    m_pDevice = GetTextureDevice();
    if (!m_pDevice)
        return;
    EffectLibrary* library = GetEffectLibrary();
    if (!library || !library->GetEffect(effectPath, &m_pEffect) || !m_pEffect) {
        LogWarning("ScreenQuadPainter: effect \"%s\" did not load\n", effectPath);
        m_pEffect = nullptr;
        return;
    }
    CreateBuffers();
}

ScreenQuadPainter::~ScreenQuadPainter()
{
    SafeRelease(m_pEffect);
    // The delete calls go through loaded function pointers, so they are skipped when there are
    // none. An id still 0 was never created.
    if (AreGLFunctionsLoaded()) {
        if (m_VertexArray)
            glDeleteVertexArrays(1, &m_VertexArray);
        if (m_VertexBuffer)
            glDeleteBuffers(1, &m_VertexBuffer);
        if (m_IndexBuffer)
            glDeleteBuffers(1, &m_IndexBuffer);
    }
}

void ScreenQuadPainter::CreateBuffers()
{
    if (!AreGLFunctionsLoaded())
        return;
    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Reserves room for four corners only; DrawQuad supplies the contents before each draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(4 * sizeof(QuadVertex)), nullptr, GL_DYNAMIC_DRAW);
    const uint16_t indices[4] = {0, 1, 2, 3};
    // The index buffer binding is recorded in the bound vertex array, so DrawQuad gets it back by
    // binding the array alone. Binding it before the array would record it elsewhere.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(indices)), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each pointer call also records the array buffer bound at that moment, which is why
    // m_VertexBuffer must be bound by now.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
}

uint32_t ScreenQuadPainter::PackColour(float r, float g, float b, float a)
{
    // Adding 0.5 rounds to the nearest step instead of down: 0.5 gives 128. So (1, 0.5, 0, 1)
    // packs to 0xFFFF8000.
    auto byte = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

void ScreenQuadPainter::DrawQuad(const Rect& rect, const float uv[4], uint32_t colour, unsigned texture)
{
    if (!IsReady() || texture == 0)
        return;
    const float x0 = float(rect.x), y0 = float(rect.y);
    const float x1 = x0 + float(rect.width), y1 = y0 + float(rect.height);
    // The corners run round the rectangle from the top left, as the fan needs: indices 0 to 3 make
    // the triangles 0, 1, 2 and 0, 2, 3. Another order would make the two overlap or leave a gap.
    const QuadVertex vertices[4] = {{x0, y0, 0, 1, colour, uv[0], uv[1]},
                                    {x1, y0, 0, 1, colour, uv[2], uv[1]},
                                    {x1, y1, 0, 1, colour, uv[2], uv[3]},
                                    {x0, y1, 0, 1, colour, uv[0], uv[3]}};
    // GL has no pretransformed vertices: the effect maps pixels through the viewport.
    Viewport viewport;
    m_pDevice->GetViewport(&viewport);
    const float area[4] = {float(viewport.x), float(viewport.y), float(viewport.width),
                           float(viewport.height)};
    m_pEffect->SetValue(m_pEffect->FindParameter("ViewportRect"), area, sizeof(area));
    m_pEffect->SetValue(m_pEffect->FindParameter("Texture0"), &texture, sizeof(texture));

    GLint savedVertexArray = 0, savedBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Giving the buffer a whole new store, rather than writing into the old one, lets the driver
    // keep the previous quad's data until it has been drawn.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(vertices)), vertices, GL_DYNAMIC_DRAW);
    const unsigned passes = m_pEffect->Begin(0);
    for (unsigned pass = 0; pass < passes; ++pass) {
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

void ScreenQuadPainter::DrawSprite(const Sprite& sprite, const Rect& rect, uint32_t colour)
{
    const Texture& texture = sprite.GetTexture();
    // The size test also guards the divisions below against a texture of width or height 0.
    if (sprite.IsEmpty() || texture.GetWidth() <= 0 || texture.GetHeight() <= 0)
        return;
    const int32_t* cell = sprite.GetRect();
    const float width = float(texture.GetWidth()), height = float(texture.GetHeight());
    // A 32 by 32 cell at 64, 0 in a 256 by 128 texture gives u from 0.25 to 0.375 and v from 0 to
    // 0.25.
    const float uv[4] = {float(cell[0]) / width, float(cell[1]) / height, float(cell[0] + cell[2]) / width,
                         float(cell[1] + cell[3]) / height};
    DrawQuad(rect, uv, colour, texture.GetGLTexture());
}
