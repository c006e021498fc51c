#pragma once
// The battle world's render services: the default scene effect and its
// per-frame block, the star painter (sky models, stars, the local star's
// flare), the decals and ship badges on the battle clock, the battle's own
// particle systems, the sound system's frame
// and listener, and the categories of battle sounds stopped when the world
// goes. The game installs the factory at start-up when a draw device exists;
// a headless program installs nothing and its worlds draw nothing. The
// services only read the world, so a world with them and one without agree on
// every sync-log checksum.
#include "engine/core/sim/CombatSim.h"
#include "engine/render/EffectParams.h"

#include <memory>

class Camera;
class CombatSimFlareOcclusion;
class DrawDevice;
class ShaderEffect;

class BattleRenderServices : public CombatSimServices {
public:
    static constexpr const char* kSceneEffect = "Render/DefaultScene.fx";
    static constexpr const char* kShipBadges = "Species/ShipBadges.def";

    BattleRenderServices();
    ~BattleRenderServices() override;
    BattleRenderServices(const BattleRenderServices&) = delete;
    BattleRenderServices& operator=(const BattleRenderServices&) = delete;

    void Attach(CombatSim& sim) override;
    void Detach(CombatSim& sim) override;
    bool IsDrawn() const override { return true; }
    void UpdateParticles(float dt) override;
    void UpdateAfterDynamics(float dt) override;
    bool BeginRender(CombatSim& sim, SceneRenderContext& context) override;
    void RenderBackground(SceneRenderContext& context) override;
    void RenderEffects(SceneRenderContext& context) override;
    void RenderForeground(SceneRenderContext& context) override;
    void EndRender(SceneRenderContext& context) override;
    EffectParams* GetSceneParams() override { return m_pSceneEffect ? &m_SceneParams : nullptr; }
    CombatStarPainter* GetStarPainter() override;
    void SetStarPainterValue(uint32_t value) override;
    ParticleSystemManager* GetParticleSystems() override { return m_pParticles; }

    ShaderEffect* GetSceneEffect() const { return m_pSceneEffect; }
    bool HasDecals() const { return m_bDecalsClaimed; }

private:
    ShaderEffect* m_pSceneEffect = nullptr;
    SceneParams m_SceneParams;
    std::unique_ptr<CombatStarPainter> m_pStarPainter;
    // The flares are hidden by the world's ray cast, which only reads it.
    std::unique_ptr<CombatSimFlareOcclusion> m_pFlareOcclusion;
    ParticleSystemManager* m_pParticles = nullptr;
    // The decal system is one per program: the first world to start claims it.
    bool m_bDecalsClaimed = false;
    bool m_bPassActive = false;
};

// The factory the game installs with SetCombatSimServicesFactory.
std::unique_ptr<CombatSimServices> CreateBattleRenderServices();

// A frame's context from the view's camera and the device that draws it.
void FillSceneRenderContext(SceneRenderContext& context, const Camera& camera, DrawDevice* device);
