#pragma once
// The renderer of the strategy layer's 3D scenes (the star map's systems and
// planets): one instance bound to the draw device, drawing with the default
// scene effect and the device's default lights. Made once, at the start of
// the first strategy game that has a draw device, and kept for the program.
#include <cstdint>

class DrawDevice;
class ShaderEffect;
struct LightSet;

class StrategySceneRenderer {
public:
    static constexpr const char* kEffectFile = "Render/DefaultScene.fx";
    static constexpr int32_t kFirstSize = 256;
    static constexpr int32_t kSecondSize = 128;

    StrategySceneRenderer() = default;
    ~StrategySceneRenderer();
    StrategySceneRenderer(const StrategySceneRenderer&) = delete;
    StrategySceneRenderer& operator=(const StrategySceneRenderer&) = delete;

    // Binds to the device and takes the effect from the effect library.
    // False, with a log line, without a device or effect library (a machine
    // that draws nothing) or when the effect does not build.
    bool Create(DrawDevice* device);

    DrawDevice* GetDrawDevice() const { return m_pDevice; }
    ShaderEffect* GetEffect() const { return m_pEffect; }
    const LightSet* GetLights() const { return m_pLights; }
    int32_t GetFirstSize() const { return m_FirstSize; }
    int32_t GetSecondSize() const { return m_SecondSize; }

private:
    DrawDevice* m_pDevice = nullptr;
    ShaderEffect* m_pEffect = nullptr;
    const LightSet* m_pLights = nullptr;
    int32_t m_FirstSize = kFirstSize;
    int32_t m_SecondSize = kSecondSize;
};
