/*
 * Draws a planet in front of a star field through one camera whose angles depend only on the
 * scene's clock. Rebuild has to run before Render shows anything, since it fetches the scene
 * effect and makes the planet and stars from one seed. Update then moves the clock, camera and
 * planet each frame, and Render publishes camera, lights and filters before drawing. Release drops
 * the planet and the effect but leaves the clock alone.
 */
#include "game/ui/setup/MainMenuScene.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/defs/PlanetTextureSets.h"
#include "game/ui/controls/PlanetSphereView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

} // namespace

MainMenuScene::MainMenuScene()
{
    m_Camera.SetProjection(kFieldOfView, 4.0f / 3.0f, kNearPlane, kFarPlane);
    // One key light from above and behind the planet, a faint fill from the front.
    if (const LightSet* lights = GetDefaultLightSet())
        m_Lights = *lights;
    // The default set was copied by value, so these changes stay in the menu's own lights.
    m_Lights.m_Light1Yaw = 200.0f * kDegrees;
    m_Lights.m_Light1Pitch = 35.0f * kDegrees;
    m_Lights.m_NumLights = 2;
}

MainMenuScene::~MainMenuScene()
{
    Release();
}

// The same seed always gives the same planet, as each step feeds the next and wraps at 32 bits.
// Seed 0 gives variant 0 and population level 2. The third value also serves as the description's
// own seed, which Rebuild reuses for the stars.
PlanetSphereDesc MainMenuScene::DescribePlanet(uint32_t seed)
{
    // Three steps of the game's generator, in 32-bit unsigned arithmetic.
    const uint32_t first = seed * 1664525u + 1013904223u;
    const uint32_t second = first * uint32_t(-1354167659) + uint32_t(-775096599);
    const uint32_t third = second * 389569705u + 1196435762u;
    PlanetSphereDesc desc;
    desc.m_PlanetType = int32_t(first % uint32_t(PlanetTextureSets::kSpeciesCount));
    desc.m_PlanetVariant = int32_t(second % 4u);
    desc.m_PopulationLevel = int32_t(third % 4u);
    desc.m_Context = 0;
    desc.m_Seed = third;
    desc.m_RenderScale = 0.05f;
    return desc;
}

void MainMenuScene::Rebuild(uint32_t seed, float starDensity)
{
    // The effect is fetched once and kept through later rebuilds. Without a device or after a
    // failed lookup the pointer stays null, Render draws nothing, and the next Rebuild tries
    // again.
    if (!m_pSceneEffect && GetTextureDevice()) {
        EffectLibrary* library = GetEffectLibrary();
        if (library && library->GetEffect(kSceneEffect, &m_pSceneEffect) && m_pSceneEffect)
            m_SceneParams.Bind(m_pSceneEffect);
        else
            LogWarning("MainMenuScene::Rebuild: no scene effect \"%s\"\n", kSceneEffect);
    }
    const PlanetSphereDesc desc = DescribePlanet(seed);
    if (m_pPlanet)
        m_pPlanet->SetDesc(desc);
    else
        m_pPlanet = std::make_unique<PlanetSphereView>(desc);
    // A density of 0.5 gives 10,000 stars; a negative one gives none.
    m_StarCount = std::max(0, int32_t(kStarsPerDensity * starDensity));
    uint32_t starSeed = desc.m_Seed;
    SetStars(starSeed, m_StarCount, nullptr, 0, nullptr);
}

// The destructor calls this too, possibly after an earlier hide, so it has to bear being run
// twice.
void MainMenuScene::Release()
{
    m_pPlanet.reset();
    SafeRelease(m_pSceneEffect);
}

void MainMenuScene::CameraAngles(float clock, float* second, float* third)
{
    if (clock >= kCameraSeconds) {
        *second = 0.0f;
        *third = 0.0f;
        return;
    }
    // Both angles ease to zero with no slope at either end: -50 and -60 degrees at the start, -25
    // and -30 at 7.5 seconds. A negative clock counts as the start.
    HermiteWeights basis;
    HermiteBasis(basis, std::max(0.0f, clock) / kCameraSeconds);
    HermiteEvaluate(basis, -50.0f * kDegrees, 0.0f, 0.0f, 0.0f, second);
    HermiteEvaluate(basis, -60.0f * kDegrees, 0.0f, 0.0f, 0.0f, third);
}

void MainMenuScene::Update(float seconds)
{
    m_Clock += seconds;
    float second = 0.0f, third = 0.0f;
    CameraAngles(m_Clock, &second, &third);
    Mat4& local = m_Camera.GetToParentMatrix();
    // The angles are absolute, so the matrix starts from identity each frame; otherwise the
    // rotations would pile up. The world matrix is updated before the view that follows from it.
    Mat4Identity(local);
    Mat4RotateEuler(local, 0.0f, second, third);
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();
    if (m_pPlanet)
        m_pPlanet->Spin(seconds);
}

void MainMenuScene::SetViewport(const Rect& rect)
{
    m_Viewport = rect;
    // A zero height, as an empty window may give, falls back to 4:3 instead of dividing by zero.
    const float aspect = rect.height > 0 ? float(rect.width) / float(rect.height) : 4.0f / 3.0f;
    m_Camera.SetProjection(kFieldOfView, aspect, kNearPlane, kFarPlane);
    m_Camera.UpdateView();
}

void MainMenuScene::Render()
{
    DrawDevice* device = GetTextureDevice();
    if (!device || !m_pSceneEffect)
        return;
    m_SceneParams.SetCamera(m_Camera);
    m_SceneParams.SetLights(m_Lights);
    // The display options' texture filters.
    if (IApplication* application = IApplication::Get()) {
        const DisplayOptions& options = application->GetDisplayOptions();
        m_SceneParams.SetInt(SceneParams::MIN_FILTER, options.m_MinFilter);
        m_SceneParams.SetInt(SceneParams::MAG_FILTER, options.m_MagFilter);
        m_SceneParams.SetInt(SceneParams::MIP_FILTER, options.m_MipFilter);
    }
    // The parameters must be complete here, because the stars and the planet drawn next read them
    // through this effect.
    m_pSceneEffect->SetParams(&m_SceneParams);
    CombatStarPainter::Render(m_Camera);
    if (m_pPlanet)
        m_pPlanet->Render(m_Camera, PlanetPosition());
    // The star field's closing step: flares need a world, the menu has none.
    UpdateFlares(m_Camera, nullptr);
}
