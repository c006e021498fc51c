#pragma once
// The effect library: compiles each effect file once, caches it under its path
// for the whole run and hands out shared references. A client of the draw
// device, so that device loss and reset reach every cached effect. Created by
// the engine start-up right after the texture system.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"

#include <map>
#include <string>

class DrawDevice;
class ShaderEffect;

class EffectLibrary : public RefCounted, public IDeviceClient {
public:
    // A new library registered with the device; false (nothing stored) on failure.
    static bool Create(DrawDevice* drawDevice, EffectLibrary** out);
    ~EffectLibrary() override;

    void OnLostDevice() override;
    bool OnResetDevice() override;
    // The effect of a data file, built on first request and cached under its
    // path; out receives a reference for the caller. A file that is missing or
    // does not build gives the empty fallback effect (kept under the path too)
    // and false.
    bool GetEffect(const char* path, ShaderEffect** out);
    // Chooses the techniques again after the display settings changed.
    void ReselectTechniques();
    DrawDevice* GetDrawDevice() const { return m_pDrawDevice; }

private:
    EffectLibrary() = default;
    DrawDevice* m_pDrawDevice = nullptr;
    bool m_bRegistered = false;
    std::map<std::string, ShaderEffect*> m_Effects;
};

// Start-up step: replaces the global library with a new one.
bool InitEffectLibrary(DrawDevice* drawDevice);
void ShutdownEffectLibrary();
EffectLibrary* GetEffectLibrary();
