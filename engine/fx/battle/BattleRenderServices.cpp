/*
 * Gives a battle world its picture and sound. Attach builds the scene effect, particles, star
 * painter and flare occlusion and may claim the decal system; Detach takes them all down again.
 * Within a frame the scene effect's pass is the shared state: BeginRender opens it and EndRender
 * closes it, with the background, effects and foreground steps meant to run in between. The steps
 * test for a missing effect, painter or particle manager, so a battle that lacks one still runs.
 */
#include "engine/fx/battle/BattleRenderServices.h"

#include "engine/core/Log.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/CombatSimFlareOcclusion.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/sound/SoundManager.h"

// Defined here because the header only declares CombatSimFlareOcclusion, and unique_ptr needs the
// complete type to delete it.
BattleRenderServices::BattleRenderServices() = default;

BattleRenderServices::~BattleRenderServices()
{
    ParticleSystemManager::Destroy(&m_pParticles);
    SafeRelease(m_pSceneEffect);
}

// A missing scene effect is only logged: everything else is still built, and BeginRender then
// refuses each frame.
void BattleRenderServices::Attach(CombatSim& sim)
{
    EffectLibrary* library = GetEffectLibrary();
    if (!library || !library->GetEffect(kSceneEffect, &m_pSceneEffect))
        LogWarning("BattleRenderServices::Attach: no scene effect \"%s\": the battle draws nothing\n",
                   kSceneEffect);
    else
        m_SceneParams.Bind(m_pSceneEffect);
    m_pParticles = ParticleSystemManager::Create();
    m_pStarPainter = std::make_unique<CombatStarPainter>();
    // Keeps a reference to sim, so Detach has to drop it while the world still exists.
    m_pFlareOcclusion = std::make_unique<CombatSimFlareOcclusion>(sim);
    // Decals fade on this world's clock; a second world alive at the same time
    // leaves the system to the first.
    if (!GetDecalManager()) {
        // Later decal work tests this flag, so a world without the claim neither updates, draws
        // nor shuts down the decals of the world that has it.
        m_bDecalsClaimed = InitDecals(sim.GetClock(), nullptr);
        if (m_bDecalsClaimed)
            LoadBadgeDefinitions(kShipBadges);
    }
}

void BattleRenderServices::Detach(CombatSim& sim)
{
    (void)sim;
    if (m_bDecalsClaimed && GetDecalManager())
        GetDecalManager()->Clear();
    // The battle's sounds (categories 0 to 3) end with it.
    for (int category = 0; category <= 3; ++category)
        StopSoundCategory(category);
    StopAllSounds();
    if (m_bDecalsClaimed) {
        ShutdownDecals();
        ClearBadgeDefinitions();
        m_bDecalsClaimed = false;
    }
    ParticleSystemManager::Destroy(&m_pParticles);
    m_pFlareOcclusion.reset();
    m_pStarPainter.reset();
    SafeRelease(m_pSceneEffect);
}

void BattleRenderServices::UpdateParticles(float dt)
{
    if (m_pParticles)
        m_pParticles->Update(dt);
}

// dt is not needed: decals follow the clock given to InitDecals, and the sound update takes no
// time step.
void BattleRenderServices::UpdateAfterDynamics(float dt)
{
    (void)dt;
    UpdateSounds();
    if (m_bDecalsClaimed && GetDecalManager())
        GetDecalManager()->Update();
}

// On false nothing has been set, opened or cleared.
bool BattleRenderServices::BeginRender(CombatSim& sim, SceneRenderContext& context)
{
    if (!m_pSceneEffect || !context.m_pDevice)
        return false;
    m_SceneParams.SetTransforms(context.m_View, context.m_CameraWorld, context.m_Projection);
    m_SceneParams.SetLights(sim.GetLightSet());
    float time = sim.GetTime();
    m_SceneParams.SetValue(SceneParams::TIME, &time);
    // Linear filtering with point mips, the display's usual choice.
    m_SceneParams.SetInt(SceneParams::MIN_FILTER, 2);
    m_SceneParams.SetInt(SceneParams::MAG_FILTER, 2);
    m_SceneParams.SetInt(SceneParams::MIP_FILTER, 1);
    // The block is filled and handed over before Begin, so the pass opens with this frame's
    // transforms, lights and time.
    m_pSceneEffect->SetParams(&m_SceneParams);
    m_pSceneEffect->Begin(0);
    m_bPassActive = m_pSceneEffect->BeginPass(0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context.m_pDevice->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    return true;
}

void BattleRenderServices::RenderBackground(SceneRenderContext& context)
{
    if (m_pStarPainter && context.m_pCamera)
        m_pStarPainter->Render(*context.m_pCamera);
}

void BattleRenderServices::RenderEffects(SceneRenderContext& context)
{
    if (!context.m_pCamera)
        return;
    if (m_bDecalsClaimed && GetDecalManager())
        GetDecalManager()->Render(*context.m_pCamera);
    if (m_pParticles)
        m_pParticles->Render(context.m_pCamera);
}

// The occlusion object is created and dropped together with the painter, so the test of the
// painter covers both.
void BattleRenderServices::RenderForeground(SceneRenderContext& context)
{
    if (m_pStarPainter && context.m_pCamera)
        m_pStarPainter->UpdateFlares(*context.m_pCamera, m_pFlareOcclusion.get());
}

void BattleRenderServices::EndRender(SceneRenderContext& context)
{
    if (m_pSceneEffect) {
        m_pSceneEffect->EndPass();
        m_pSceneEffect->End();
    }
    m_bPassActive = false;
    // The listener stands where the camera does.
    SetListenerMatrix(context.m_CameraWorld);
}

CombatStarPainter* BattleRenderServices::GetStarPainter()
{
    return m_pStarPainter.get();
}

// The value is the mask of collision bits that flares ignore; one set before Attach is dropped,
// since there is no painter yet to hold it.
void BattleRenderServices::SetStarPainterValue(uint32_t value)
{
    if (m_pStarPainter)
        m_pStarPainter->SetFlareIgnoreMask(value);
}

std::unique_ptr<CombatSimServices> CreateBattleRenderServices()
{
    return std::make_unique<BattleRenderServices>();
}

// The context keeps plain pointers to the camera and the device, so both must outlive its use. The
// inverse view stored as m_CameraWorld also places the sound listener in EndRender.
void FillSceneRenderContext(SceneRenderContext& context, const Camera& camera, DrawDevice* device)
{
    context.m_CameraPos = camera.GetPosition();
    camera.ComputeFrustum(context.m_Frustum);
    context.m_View = camera.GetView();
    context.m_Projection = camera.GetProjection();
    context.m_CameraWorld = camera.GetViewInverse();
    context.m_pDevice = device;
    context.m_pCamera = &camera;
}
