/*
 * Keeps compiled effects in a map keyed by path, behind one global library object.
 * InitEffectLibrary replaces that object through Create, which takes a device reference, registers
 * as a client and makes the pool. GetEffect then answers from the map, or loads, compiles and
 * stores. The map holds its own reference to each effect besides the caller's, so an effect stays
 * alive until the library is destroyed.
 */
#include "engine/render/EffectLibrary.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectPool.h"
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
        // Leaves the clean-up to the destructor, which skips UnregisterClient because
        // m_bRegistered is still false.
        library->Release();
        return false;
    }
    library->m_pPool = new EffectPool();
    *out = library;
    return true;
}

EffectLibrary::~EffectLibrary()
{
    if (m_pDrawDevice && m_bRegistered)
        m_pDrawDevice->UnregisterClient(this);
    // The effects were built on the pool, so their references go before the pool's.
    for (auto& entry : m_Effects)
        entry.second->Release();
    m_Effects.clear();
    SafeRelease(m_pDrawDevice);
    SafeRelease(m_pPool);
}

bool EffectLibrary::GetEffect(const char* path, ShaderEffect** out)
{
    if (!path || !out)
        return false;
    *out = nullptr;
    // A path outside the current directory keeps the empty key, which loads
    // nothing and so gives the fallback.
    std::string key;
    MakeRelativePath(key, path);
    auto found = m_Effects.find(key);
    if (found != m_Effects.end()) {
        found->second->AddRef();
        *out = found->second;
        return true;
    }
    ShaderEffect* effect = nullptr;
    MemoryFile* file = nullptr;
    FileSystem* fs = FileSystem::Get();
    if (!key.empty() && key != "." && fs && fs->LoadFile(key, file)) {
        std::string text(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
        file->Release();
        effect = ShaderEffect::Create(text, key.c_str(), PathGetDirectory(key), m_pPool);
    } else {
        LogWarning("[%s] Failed to create effect: no such file\n", key.empty() ? path : key.c_str());
    }
    // Taken before the fallback replaces a null effect, so the caller still learns that its own
    // file failed.
    const bool loaded = effect != nullptr;
    if (!effect)
        effect = ShaderEffect::Create(ShaderEffect::kFallbackText, "memory", "", m_pPool);
    // Nothing is cached when even the fallback fails, so the next request tries the file again.
    if (!effect)
        return false;
    m_Effects[key] = effect;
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
    for (auto& entry : m_Effects)
        entry.second->ReselectTechnique();
}

bool InitEffectLibrary(DrawDevice* drawDevice)
{
    // The old library is released before Create clears the global pointer, which would otherwise
    // lose that reference.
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
