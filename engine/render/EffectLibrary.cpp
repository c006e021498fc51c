#include "engine/render/EffectLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"

namespace {
EffectLibrary* s_pEffectLibrary = nullptr;
}

bool EffectLibrary::Create(DrawDevice* drawDevice, EffectLibrary** out)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!drawDevice) {
        LogWarning("EffectLibrary::Create: no draw device\n");
        return false;
    }
    auto* library = new EffectLibrary();
    library->m_pDrawDevice = drawDevice;
    drawDevice->AddRef();
    library->m_bRegistered = drawDevice->RegisterClient(library);
    if (!library->m_bRegistered) {
        LogWarning("EffectLibrary::Create: could not register with the draw device\n");
        library->Release();
        return false;
    }
    *out = library;
    return true;
}

EffectLibrary::~EffectLibrary()
{
    if (m_pDrawDevice && m_bRegistered)
        m_pDrawDevice->UnregisterClient(this);
    SafeRelease(m_pDrawDevice);
}

void EffectLibrary::OnLostDevice()
{
}

bool EffectLibrary::OnResetDevice()
{
    return true;
}

void EffectLibrary::ReselectTechniques()
{
}

bool InitEffectLibrary(DrawDevice* drawDevice)
{
    ShutdownEffectLibrary();
    return EffectLibrary::Create(drawDevice, &s_pEffectLibrary);
}

void ShutdownEffectLibrary()
{
    SafeRelease(s_pEffectLibrary);
}

EffectLibrary* GetEffectLibrary()
{
    return s_pEffectLibrary;
}
