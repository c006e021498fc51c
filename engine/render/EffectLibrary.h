#pragma once
// The effect library: compiles each effect file once, caches it under its path
// for the whole run and hands out shared references. Every effect it builds
// shares one pool of the parameters that effect files declare shared. A client
// of the draw device, so that device loss and reset reach every cached effect.
// Created by the engine start-up right after the texture system.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"

#include <map>
#include <string>

class DrawDevice;
class EffectPool;
class ShaderEffect;

class EffectLibrary : public RefCounted, public IDeviceClient {
public:
    // A new library registered with the device; false (nothing stored) on failure.
    static bool Create(DrawDevice* drawDevice, EffectLibrary** out);
    ~EffectLibrary() override;

    // GL programs and their values survive a lost context: nothing to do.
    void OnLostDevice() override;
    bool OnResetDevice() override;
    // The effect of a data file, built on first request and cached under the
    // path made relative to the current directory (compared with case); out
    // receives a reference for the caller. A file that is missing or has no
    // technique that builds gives the empty fallback effect (kept under the
    // key, so not tried again) and false; later requests give it and true.
    bool GetEffect(const char* path, ShaderEffect** out);
    // Chooses every cached effect's technique again, quietly, after the
    // display settings changed.
    void ReselectTechniques();
    DrawDevice* GetDrawDevice() const { return m_pDrawDevice; }
    EffectPool* GetPool() const { return m_pPool; }

private:
    EffectLibrary() = default;
    DrawDevice* m_pDrawDevice = nullptr;
    bool m_bRegistered = false;
    std::map<std::string, ShaderEffect*> m_Effects;
    EffectPool* m_pPool = nullptr;
};

// Start-up step: replaces the global library with a new one.
bool InitEffectLibrary(DrawDevice* drawDevice);
void ShutdownEffectLibrary();
EffectLibrary* GetEffectLibrary();
