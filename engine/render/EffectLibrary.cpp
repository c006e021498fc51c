#include "engine/render/EffectLibrary.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/ShaderEffect.h"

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
    for (auto& entry : m_Effects)
        entry.second->Release();
    m_Effects.clear();
    SafeRelease(m_pDrawDevice);
}

bool EffectLibrary::GetEffect(const char* path, ShaderEffect** out)
{
    if (!path || !out)
        return false;
    *out = nullptr;
    auto found = m_Effects.find(path);
    if (found != m_Effects.end()) {
        found->second->AddRef();
        *out = found->second;
        return true;
    }
    ShaderEffect* effect = nullptr;
    MemoryFile* file = nullptr;
    if (LoadDataFile(path, file)) {
        std::string text(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
        file->Release();
        effect = ShaderEffect::Create(text, path);
    } else {
        LogWarning("[%s] Failed to create effect: no such file\n", path);
    }
    bool loaded = effect != nullptr;
    if (!effect)
        effect = ShaderEffect::Create(ShaderEffect::kFallbackText, "memory");
    if (!effect)
        return false;
    m_Effects[path] = effect;
    effect->AddRef();
    *out = effect;
    return loaded;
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
