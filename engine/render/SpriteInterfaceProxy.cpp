#include "engine/render/SpriteInterfaceProxy.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/VertexBatch2D.h"

namespace {
SpriteInterfaceProxy* s_pSpriteInterfaceProxy = nullptr;
constexpr uint32_t kSpriteBatchSlice = 65532; // whole quads
constexpr uint32_t kSpriteBatchCapacity = 2 * kSpriteBatchSlice;
} // namespace

SpriteInterfaceProxy::SpriteInterfaceProxy(DrawDevice* drawDevice) : m_pDrawDevice(drawDevice)
{
    s_pSpriteInterfaceProxy = this;
    if (!m_pDrawDevice)
        return;
    m_pDrawDevice->AddRef();
    if (!m_pDrawDevice->RegisterClient(this))
        LogFatal("SpriteInterfaceProxy register client failed\n");
    // Slices of 10,922 quads: a frame's sprites of one texture in one draw.
    m_pBatch = std::make_unique<VertexBatch2D>(m_pDrawDevice, kSpriteBatchCapacity, kSpriteBatchSlice);
    m_pBatch->SetClampToEdge(true);
}

SpriteInterfaceProxy::~SpriteInterfaceProxy()
{
    m_pBatch.reset();
    if (m_pDrawDevice)
        m_pDrawDevice->UnregisterClient(this);
    SafeRelease(m_pDrawDevice);
    if (s_pSpriteInterfaceProxy == this)
        s_pSpriteInterfaceProxy = nullptr;
}

SpriteInterfaceProxy* SpriteInterfaceProxy::Get()
{
    return s_pSpriteInterfaceProxy;
}

VertexBatch2D* SpriteInterfaceProxy::GetBatch() const
{
    return m_pBatch && m_pBatch->IsReady() ? m_pBatch.get() : nullptr;
}

void SpriteInterfaceProxy::OnLostDevice()
{
    // Quads queued for the old buffers are not drawn into the new ones.
    if (m_pBatch)
        m_pBatch->Reset();
}

bool SpriteInterfaceProxy::OnResetDevice()
{
    // The batch is a client of its own, remade in its turn (it registered
    // after this proxy, so it may not be ready yet).
    return m_pBatch != nullptr;
}
