/*
 * Binds the strategy scenes' renderer to a draw device, the default light set and one effect from
 * the library, whose reference is held until the destructor or a later Create releases it.
 */
#include "game/app/StrategySceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/ShaderEffect.h"

StrategySceneRenderer::~StrategySceneRenderer()
{
    if (m_pEffect)
        m_pEffect->Release();
}

bool StrategySceneRenderer::Create(DrawDevice* device)
{
    EffectLibrary* library = GetEffectLibrary();
    if (!device || !library) {
        LogPrint(4, "StrategySceneRenderer: No draw device; the strategy scenes are not drawn.\n");
        return false;
    }
    ShaderEffect* effect = nullptr;
    const bool built = library->GetEffect(kEffectFile, &effect);
    if (m_pEffect)
        m_pEffect->Release();
    // Device, effect and lights are replaced even when the build fails; the effect is then
    // whatever GetEffect stored, or null.
    m_pEffect = effect;
    m_pDevice = device;
    m_pLights = GetDefaultLightSet();
    if (!built)
        LogWarningLevel(2, "StrategySceneRenderer: The effect %s did not build.\n", kEffectFile);
    return built;
}
