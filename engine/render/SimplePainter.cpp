#include "engine/render/SimplePainter.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"

SimplePainter::~SimplePainter()
{
    if (m_pDrawDevice && m_bRegistered)
        m_pDrawDevice->UnregisterClient(this);
    SafeRelease(m_pDrawDevice);
}

bool SimplePainter::Create(DrawDevice* drawDevice)
{
    if (!drawDevice)
        return false;
    LogPrint(4, "    Referencing DrawDevice...\n");
    m_pDrawDevice = drawDevice;
    m_pDrawDevice->AddRef();
    LogPrint(4, "    Registering self as DrawDevice client...\n");
    m_bRegistered = m_pDrawDevice->RegisterClient(this);
    if (!m_bRegistered)
        return false;
    LogPrint(4, "    Forcing device reset...\n");
    return OnResetDevice();
}

void SimplePainter::OnLostDevice()
{
}

bool SimplePainter::OnResetDevice()
{
    return m_pDrawDevice != nullptr;
}

SimplePainter* CreateSimplePainter(DrawDevice* drawDevice)
{
    LogPrint(4, "  Allocating SimplePainter...\n");
    auto* painter = new SimplePainter();
    LogPrint(4, "  Invoking SimplePainter.Create...\n");
    if (!painter->Create(drawDevice)) {
        LogWarning("CreateSimplePainter: SimplePainter::Create failed\n");
        painter->Release();
        return nullptr;
    }
    return painter;
}
