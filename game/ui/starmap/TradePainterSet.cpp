/*
 * Draws trade sectors as tinted, textured cubes and builds the pair of painters for the trade
 * layer. The sector painter loads its texture and effect once, while its vertex array and buffers
 * follow the device: they are released when it is lost and rebuilt when it is reset. Draw does
 * nothing until both the effect and the vertex array exist. TradePainterSet::Create makes both
 * painters or returns null.
 */
#include "game/ui/starmap/TradePainterSet.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/ui/starmap/TradeLine.h"

#include <cstddef>
#include <new>

const TradeSectorPainter::Vertex TradeSectorPainter::kVertices[kVertexCount] = {
    {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}, // 1
    {0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {1, 0, 0, 1, 0}, // 2
    {0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 1, 1, 1, 1}, {0, 1, 0, 1, 0}, // 3
    {0, 0, 1, 0, 0}, {0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, 0}, // 4
    {0, 1, 0, 0, 0}, {0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, 1, 0, 1, 0}, // 5
    {1, 0, 0, 0, 0}, {1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, 1, 0, 1, 0}, // 6
};

const uint16_t TradeSectorPainter::kIndices[kIndexCount] = {
    0,  1,  2,  2,  3,  0,  4,  5,  6,  6,  7,  4,  8,  9,  10, 10, 11, 8,
    12, 13, 14, 14, 15, 12, 16, 17, 18, 18, 19, 16, 20, 21, 22, 22, 23, 20,
};

static_assert(sizeof(TradeSectorPainter::Vertex) == 20, "the cube's vertices are 20 bytes");

TradeSectorPainter::TradeSectorPainter(DrawDevice* device) : m_pDevice(device)
{
    // Draw fills these parameters by index, so 0 must stay the colour and 1 the texture.
    m_MaterialParams.Resize(2);
    m_MaterialParams.AddParam(0, nullptr, "COLOR", EP_VECTOR4, true);
    m_MaterialParams.AddParam(1, nullptr, "TEXTURE", EP_TEXTURE, false);
    // Without a device there is no effect and no vertex array, so IsReady stays false and Draw
    // returns at once.
    if (!device)
        return;
    TextureKey key;
    key.m_Name = kTexture;
    m_pTexture = Texture::TextureFromFile(key, false);
    if (!m_pTexture)
        LogWarning("TradeSectorPainter: the texture %s did not load\n", kTexture);
    EffectLibrary* library = GetEffectLibrary();
    if (library && library->GetEffect(kEffect, &m_pEffect)) {
        m_MaterialParams.Bind(m_pEffect);
        m_TransformParams.Bind(m_pEffect);
    } else {
        LogWarning("TradeSectorPainter: the effect %s did not load\n", kEffect);
    }
    // The result is kept so that the destructor unregisters only after a registration that
    // succeeded.
    if (CreateObjects())
        m_bRegistered = device->RegisterClient(this);
}

TradeSectorPainter::~TradeSectorPainter()
{
    // Unregistering comes first, so no device callback can rebuild objects that are about to be
    // released.
    if (m_bRegistered)
        m_pDevice->UnregisterClient(this);
    ReleaseObjects();
    SafeRelease(m_pTexture);
    SafeRelease(m_pEffect);
}

Mat4 TradeSectorPainter::WorldMatrix(const Vec3& centre, float edge)
{
    // Row 3 holds the translation. For centre (10, 0, 0) and edge 4 it is (8, -2, -2), so the
    // cube's corner (1, 1, 1) lands at (12, 2, 2) and the centre stays in the middle.
    Mat4 world;
    world(0, 0) = edge;
    world(1, 1) = edge;
    world(2, 2) = edge;
    world(3, 0) = centre.x - edge / 2.0f;
    world(3, 1) = centre.y - edge / 2.0f;
    world(3, 2) = centre.z - edge / 2.0f;
    return world;
}

void TradeSectorPainter::Draw(const Vec3& centre, float edge, const float colour[4], const Mat4& view,
                              const Mat4& projection)
{
    if (!IsReady() || !colour)
        return;
    // 1-3.
    m_TransformParams.SetWorld(WorldMatrix(centre, edge), view, projection);
    m_MaterialParams.SetRaw(0, colour);
    m_MaterialParams.SetTexture(1, m_pTexture);
    m_pEffect->SetParams(&m_TransformParams);
    m_pEffect->SetParams(&m_MaterialParams);
    // The caller's vertex array binding is remembered here and put back after the last pass.
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(m_VertexArray);
    // 4.
    const unsigned passes = m_pEffect->Begin(0);
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pEffect->BeginPass(pass)) {
            m_pEffect->CommitChanges();
            glDrawElements(GL_TRIANGLES, kIndexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        m_pEffect->EndPass();
    }
    m_pEffect->End();
    glBindVertexArray(static_cast<GLuint>(previous));
    ++m_DrawCount;
}

void TradeSectorPainter::OnLostDevice()
{
    // Only the GL objects go; the texture and effect references are kept. The zeroed vertex array
    // makes Draw skip until the reset has rebuilt it.
    ReleaseObjects();
}

bool TradeSectorPainter::OnResetDevice()
{
    return CreateObjects();
}

bool TradeSectorPainter::CreateObjects()
{
    // A non-zero vertex array means the whole set exists, because a failed build releases
    // everything. A reset without a loss before it therefore makes nothing twice.
    if (m_VertexArray)
        return true;
    // Takes an error left by earlier GL calls, so the check at the end does not blame it on these
    // buffers.
    TakeGLError();
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glGenVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    glGenBuffers(1, &m_IndexBuffer);
    // The vertex array records this binding, so it must be made while the array is bound. That is
    // why Draw binds only the vertex array and passes a null index offset.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    // Position at 0 and the texture coordinate at 2, where the effect reads them.
    const GLsizei stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glBindVertexArray(static_cast<GLuint>(previous));
    const GLenum error = TakeGLError();
    if (error != GL_NO_ERROR) {
        LogWarning("TradeSectorPainter: the buffers could not be made (%s)\n", GLErrorName(error));
        ReleaseObjects();
        return false;
    }
    return true;
}

void TradeSectorPainter::ReleaseObjects()
{
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    if (m_IndexBuffer)
        glDeleteBuffers(1, &m_IndexBuffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    // Zero handles make a second release do nothing and let CreateObjects build again.
    m_VertexBuffer = m_IndexBuffer = m_VertexArray = 0;
}

std::unique_ptr<TradePainterSet> TradePainterSet::Create(DrawDevice* device)
{
    std::unique_ptr<TradePainterSet> set(new (std::nothrow) TradePainterSet);
    if (!set)
        return nullptr;
    set->m_pSectorPainter.reset(new (std::nothrow) TradeSectorPainter(device));
    set->m_pTradeLine.reset(new (std::nothrow) TradeLine(device));
    // Only a failed allocation ends up here. A texture or effect that did not load still gives a
    // set, whose sector painter just draws nothing without its effect.
    if (!set->m_pSectorPainter || !set->m_pTradeLine) {
        LogWarning("TradePainterSet: the trade painters could not be made\n");
        return nullptr;
    }
    return set;
}

// Defined here because the header only declares TradeLine, and deleting it through unique_ptr
// needs the complete type.
TradePainterSet::~TradePainterSet() = default;
