/*
 * Draws node lines one at a time from a vertex buffer used as a ring of line-sized slots. Begin
 * sets the colour, AddLine holds a single line and draws the one held before it, and a final Flush
 * is needed to draw the last. The buffers are dropped when the device is lost and made again on
 * reset, while the style and the effect stay for the object's whole life.
 */
#include "game/ui/starmap/NodeLineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "game/strategy/galaxy/GalaxyTunables.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Three quads of four vertices each.
const uint16_t kIndices[18] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};

void Copy4(const float* from, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = from[i];
}

} // namespace

// The style is loaded even without a device, while effect and buffers need one. Only a renderer
// whose buffers were made registers for the lost and reset calls.
NodeLineRenderer::NodeLineRenderer(DrawDevice* device, const char* stylePath) : m_pDevice(device)
{
    m_Style.Load(stylePath);
    if (!device)
        return;
    EffectLibrary* library = GetEffectLibrary();
    if (!library || !library->GetEffect(kEffectFile, &m_pEffect))
        LogWarning("NodeLineRenderer: the effect %s did not load\n", kEffectFile);
    if (CreateObjects())
        m_bRegistered = device->RegisterClient(this);
}

NodeLineRenderer::~NodeLineRenderer()
{
    // Registered even while a lost device has taken the buffers.
    if (m_bRegistered)
        m_pDevice->UnregisterClient(this);
    ReleaseObjects();
    SafeRelease(m_pEffect);
}

void NodeLineRenderer::OnLostDevice()
{
    ReleaseObjects();
}

bool NodeLineRenderer::OnResetDevice()
{
    return CreateObjects();
}

// Does nothing when the objects already exist, so a repeated reset is harmless. On a GL error the
// part that was made is released again, which leaves all three names at 0.
bool NodeLineRenderer::CreateObjects()
{
    if (m_VertexArray)
        return true;
    // Takes any error left by earlier GL calls, so that the check at the end concerns this
    // method's own calls.
    TakeGLError();
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glGenVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(m_Vertices) * kRingLines, nullptr, GL_DYNAMIC_DRAW);
    m_RingSlot = 0;
    glGenBuffers(1, &m_IndexBuffer);
    // The vertex array records this binding, so it must be made while that array is bound; Flush
    // relies on it and binds no index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    const GLsizei stride = GLsizei(sizeof(NodeLineVertex));
    // Position at 0; the texture coordinate at 2, where the effect reads it.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(NodeLineVertex, x)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(NodeLineVertex, u)));
    // The caller's vertex array is put back before the error check, so it is restored on failure
    // too.
    glBindVertexArray(static_cast<GLuint>(previous));
    const GLenum error = TakeGLError();
    if (error != GL_NO_ERROR) {
        LogWarning("NodeLineRenderer: the buffers could not be made (%s)\n", GLErrorName(error));
        ReleaseObjects();
        return false;
    }
    return true;
}

void NodeLineRenderer::ReleaseObjects()
{
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    if (m_IndexBuffer)
        glDeleteBuffers(1, &m_IndexBuffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    // Zeroed names make a second call do nothing and let CreateObjects build again.
    m_VertexBuffer = m_IndexBuffer = m_VertexArray = 0;
}

// A line still held from before is dropped without being drawn, so Flush must come before a change
// of colour.
void NodeLineRenderer::Begin(const float colour[4])
{
    m_Buffered = 0;
    Copy4(colour, m_Colour);
}

// The copy lets the caller reuse its array at once. Nothing is drawn for the first line after
// Begin until another is added or Flush is called.
void NodeLineRenderer::AddLine(const NodeLineVertex vertices[kNodeLineVertexCount])
{
    if (m_Buffered == kNodeLineVertexCount)
        Flush();
    std::memcpy(m_Vertices, vertices, sizeof(m_Vertices));
    m_Buffered = kNodeLineVertexCount;
}

void NodeLineRenderer::Flush()
{
    int32_t count = m_Buffered;
    // Cleared before the readiness test, so a line that cannot be drawn now is dropped and does
    // not turn up later.
    m_Buffered = 0;
    if (count == 0 || !IsReady())
        return;
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Each line goes to the next slot of the buffer: rewriting a slot that an
    // earlier draw still reads would make the driver wait for that draw.
    if (m_RingSlot >= kRingLines) {
        // Passing null gives the buffer fresh storage, while draws already issued keep the old
        // contents; the slots can then start again from 0.
        glBufferData(GL_ARRAY_BUFFER, sizeof(m_Vertices) * kRingLines, nullptr, GL_DYNAMIC_DRAW);
        m_RingSlot = 0;
    }
    const int32_t slot = m_RingSlot++;
    // Twelve vertices of 20 bytes make 240 bytes a line: slot 3 starts at byte 720, which is
    // vertex 36, the base vertex used in the draw below.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(sizeof(m_Vertices)) * slot, sizeof(m_Vertices), m_Vertices);

    // The vertices are in map space: the world matrix is the identity.
    int32_t wvp = m_pEffect->FindParameterBySemantic("WORLDVIEWPROJECTION");
    m_pEffect->SetValue(wvp, m_ViewProjection.m, sizeof(m_ViewProjection.m));
    m_pEffect->SetValue(m_pEffect->FindParameter("COLOR"), m_Colour, sizeof(m_Colour));
    uint32_t texture = m_Style.GetGLTexture();
    m_pEffect->SetValue(m_pEffect->FindParameter("TEXTURE"), &texture, sizeof(texture));
    unsigned passes = m_pEffect->Begin();
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pEffect->BeginPass(pass)) {
            m_pEffect->CommitChanges();
            // The base vertex is added to each index, so the same 18 indices, 0 to 11, serve every
            // slot.
            glDrawElementsBaseVertex(GL_TRIANGLES, 18, GL_UNSIGNED_SHORT, nullptr,
                                     slot * kNodeLineVertexCount);
        }
        m_pEffect->EndPass();
    }
    m_pEffect->End();
    glBindVertexArray(static_cast<GLuint>(previous));
}

void NodeLineRenderer::GetBoreColor(float out[4])
{
    Copy4(g_NodeLineHealthColorBore, out);
}

// Only class 0 changes with time. Classes 1 and 2 have fixed colours, and any other value,
// negative ones included, gets the Ok colour.
void NodeLineRenderer::GetHealthColor(int32_t healthClass, float time, float out[4])
{
    switch (healthClass) {
    case 0:
        GetDangerColor(time, out);
        break;
    case 1:
        Copy4(g_NodeLineHealthColorLow, out);
        break;
    case 2:
        Copy4(g_NodeLineHealthColorModerate, out);
        break;
    default:
        Copy4(g_NodeLineHealthColorOk, out);
        break;
    }
}

// The caller's time drives the blend between the two danger colours, so lines drawn with the same
// time pulse together.
void NodeLineRenderer::GetDangerColor(float time, float out[4])
{
    BlendColorPulse(out, g_NodeLineHealthColorDangerA, g_NodeLineHealthColorDangerB,
                    g_NodeLineHealthColorDangerPeriod, time);
}
