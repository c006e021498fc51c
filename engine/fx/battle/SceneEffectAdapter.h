#pragma once
// A shader effect as the battle world's draw queue uses it (ISceneEffect).
// Holds a reference on the effect.
#include "engine/core/sim/SceneObject.h"

class ShaderEffect;

class SceneEffectAdapter : public ISceneEffect {
public:
    explicit SceneEffectAdapter(ShaderEffect* effect);
    ~SceneEffectAdapter() override;
    SceneEffectAdapter(const SceneEffectAdapter&) = delete;
    SceneEffectAdapter& operator=(const SceneEffectAdapter&) = delete;

    int Begin() override;
    void BeginPass(int pass) override;
    void EndPass() override;
    void End() override;
    void ApplyParams() override;

    ShaderEffect* GetEffect() const { return m_pEffect; }
    // False between passes and in a pass that has nothing to draw.
    bool IsPassActive() const { return m_bPassActive; }

private:
    ShaderEffect* m_pEffect = nullptr;
    bool m_bPassActive = false;
};
