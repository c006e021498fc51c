/*
 * Renders a small 3D picture of a star system straight to the device, in the middle of the
 * sprite-based panel drawing. SetSystem chooses between the sun and the planet from what the
 * viewer has explored, and Draw later follows the stored mode. The renderer owns the particle
 * manager, the sun and the scene effect, any of which may be missing, so their users test for
 * null. Each draw narrows the viewport, clears the depth and then puts back the viewport and the
 * sprite batch it found.
 */
#include "game/ui/panels/SystemIconWidget.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/core/app/Application.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/starmap/StarMapPlanetDisplay.h"
#include "game/ui/starmap/SystemMarkerSet.h"

#include <algorithm>

SystemIconRenderer::SystemIconRenderer(bool showSun, const StrategyPlayer* viewer)
    : m_bShowSun(showSun), m_pViewer(viewer)
{
    // Two white lights from the front and one side, set once.
    m_Lights.m_Light1Yaw = 420.0f;
    m_Lights.m_Light1Pitch = 0.0f;
    m_Lights.m_Light2Yaw = 360.0f;
    m_Lights.m_Light2Pitch = 0.0f;
    m_Lights.m_NumLights = 2;
    // A missing library or effect is not fatal: m_pSceneEffect is tested again before each use.
    if (EffectLibrary* library = GetEffectLibrary()) {
        if (library->GetEffect(kSceneEffect, &m_pSceneEffect) && m_pSceneEffect)
            m_SceneParams.Bind(m_pSceneEffect);
        else
            LogWarning("SystemIconRenderer: no scene effect \"%s\"\n", kSceneEffect);
    }
    // Without the sun no particle manager is made, and the sun methods below then do nothing to
    // it.
    if (!m_bShowSun)
        return;
    m_pParticles = ParticleSystemManager::Create();
    if (m_pParticles)
        m_pSun = m_pParticles->Spawn(kSunEffect);
    if (!m_pSun)
        LogWarning("SystemIconRenderer: the sun effect \"%s\" did not load\n", kSunEffect);
}

SystemIconRenderer::~SystemIconRenderer()
{
    // The sun was spawned by the manager, so it is stopped while the manager still exists.
    if (m_pSun)
        ParticleSystemHandle::Stop(&m_pSun);
    ParticleSystemManager::Destroy(&m_pParticles);
    SafeRelease(m_pSceneEffect);
}

ParticleSystem* SystemIconRenderer::GetSun() const
{
    return m_pSun ? m_pSun->GetSystem() : nullptr;
}

void SystemIconRenderer::SetStarMode(const StarSystem& system)
{
    // Set before the sun is looked up, so the mode changes even when the sun did not load and
    // nothing can be coloured.
    m_Mode = MODE_STAR;
    ParticleSystem* sun = GetSun();
    if (!sun)
        return;
    // The sun's emitters take the star map's sun colours, the system's own
    // star colour on the glow and the corona, as the map shows it.
    const StarColour& star = system.m_Colour;
    const float starColour[4] = {star.m_Red, star.m_Green, star.m_Blue, star.m_Alpha};
    // The smaller count keeps the index within both the effect's emitters and the colour table.
    const int32_t count = std::min(sun->GetEmitterCount(), SystemMarkerSet::kSunEmitterCount);
    for (int32_t e = 0; e < count; ++e) {
        ParticleEmitter* emitter = sun->GetEmitter(e);
        // Emitters 1 and 6 take the system's star colour, the others their entry in the fixed
        // table.
        const float* colour = (e == 1 || e == 6) ? starColour : SystemMarkerSet::kSunColours[e];
        for (int32_t t = 0; emitter && t < emitter->GetTrackerCount(); ++t)
            emitter->GetTracker(t)->SetColor(colour[0], colour[1], colour[2], colour[3]);
    }
    // The first tracker of emitter 0 also takes the star colour. This has to follow the loop,
    // which has just given it the table's colour.
    if (count > 0 && sun->GetEmitter(0) && sun->GetEmitter(0)->GetTrackerCount() > 0)
        sun->GetEmitter(0)->GetTracker(0)->SetColor(starColour[0], starColour[1], starColour[2],
                                                    starColour[3]);
    // Row 3 of the matrix holds the position. UpdateWorld must follow the change for the sun to
    // move there.
    Mat4& place = sun->GetToParentMatrix();
    place(3, 0) = 0.0f;
    place(3, 1) = kSunY;
    place(3, 2) = 0.0f;
    sun->UpdateWorld();
    sun->SetParam(2, 1.0f);
}

void SystemIconRenderer::SetPlanetMode()
{
    m_Mode = MODE_PLANET;
    // The sun is only hidden, not stopped, so SetStarMode can show it again by setting the
    // parameter back to 1.
    if (ParticleSystem* sun = GetSun())
        sun->SetParam(2, 0.0f);
}

void SystemIconRenderer::AdvanceSun(float seconds)
{
    if (m_pParticles)
        m_pParticles->Update(seconds);
}

void SystemIconRenderer::Draw(const Rect& rect, const Rect& screen, const StarSystem& system)
{
    DrawDevice* device = GetTextureDevice();
    // An empty rectangle is turned away here because its height is a divisor further down.
    if (!device || rect.width <= 0 || rect.height <= 0)
        return;
    // The viewport is the widget's own rectangle, so a picture that the panel
    // tree clips keeps its size; only where the rectangle leaves the screen is
    // the viewport cut to it, the camera then shifted to keep the picture in
    // place vertically.
    Rect clipped = rect;
    // Cuts the copy down to the screen; rect itself stays whole, as the shift below needs both.
    // Nothing is drawn when they do not overlap.
    if (!IntersectRect(clipped, screen))
        return;
    // Sprites queued so far go first: the picture draws straight to the device.
    const bool batch = Sprite::IsBatchOpen();
    if (batch)
        Sprite::EndBatch();
    // The viewport belongs to the surrounding drawing and is put back at the end.
    Viewport saved;
    device->GetViewport(&saved);
    const Viewport view{uint32_t(clipped.x),
                        uint32_t(clipped.y),
                        uint32_t(clipped.width),
                        uint32_t(clipped.height),
                        0.0f,
                        1.0f};
    device->SetViewport(&view);
    // The aspect ratio comes from the cut viewport, so the picture is not stretched when part of
    // it is off the screen.
    m_Camera.SetProjection(kFieldOfView, float(view.width) / float(view.height), kNearPlane, kFarPlane);
    const float halfHeight = 0.5f * float(rect.height);
    // Moves the camera by the distance between the centre of the visible part and that of the
    // whole rectangle. Uncut, the fraction is 1 and the shift 0. With a top of -50, a height of
    // 200 and a screen starting at 0, the visible part is 150 high with its centre at 75, the
    // fraction is 1.25 and the shift -0.125.
    const float shift =
        0.5f - 0.5f * (float(view.y) + 0.5f * float(view.height) - float(rect.y)) / halfHeight;
    Mat4& place = m_Camera.GetToParentMatrix();
    // Starts from a fresh matrix, so nothing of an earlier placement remains. The world matrix is
    // updated before the view that depends on it.
    place = Mat4();
    place(3, 2) = shift;
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();
    // Depth left by earlier drawing could otherwise hide the picture.
    device->Clear(nullptr, CLEAR_ZBUFFER);
    if (m_Mode == MODE_STAR) {
        if (m_pParticles)
            m_pParticles->Render(&m_Camera);
    } else {
        // The planet's effect reads the camera from the scene's shared block.
        m_SceneParams.SetCamera(m_Camera);
        m_SceneParams.SetLights(m_Lights);
        if (IApplication* application = IApplication::Get()) {
            const DisplayOptions& options = application->GetDisplayOptions();
            m_SceneParams.SetInt(SceneParams::MIN_FILTER, options.m_MinFilter);
            m_SceneParams.SetInt(SceneParams::MAG_FILTER, options.m_MagFilter);
            m_SceneParams.SetInt(SceneParams::MIP_FILTER, options.m_MipFilter);
        }
        // Handed over only after the camera, lights and filters are in the block, so the effect
        // gets this draw's values.
        if (m_pSceneEffect)
            m_pSceneEffect->SetParams(&m_SceneParams);
        if (!m_pPlanets)
            m_pPlanets = std::make_unique<StarMapPlanetDisplay>(m_pViewer, 0);
        m_pPlanets->DrawSystem(system, Vec3(0.0f, kPlanetY, 0.0f), m_Camera);
    }
    device->SetViewport(&saved);
    // Reopened only if a batch was open on entry, so the caller finds the state it left.
    if (batch)
        Sprite::BeginBatch();
}

SystemIconWidget::SystemIconWidget(bool showSun, const StrategyPlayer* viewer)
    : m_pViewer(viewer), m_Renderer(showSun, viewer)
{
    SetMouseTransparent(true);
}

SystemIconWidget::~SystemIconWidget() = default;

bool SystemIconWidget::SetSystem(StarSystem* system)
{
    // Only the pointer is kept, so the system has to outlive its use here or be replaced by
    // another call. Null leaves the renderer's mode alone, since Draw then stops early.
    m_pSystem = system;
    if (!system)
        return false;
    // Exploration is checked only here; a system explored later needs another call to change the
    // picture.
    const bool explored = system->HasExplored(m_pViewer);
    if (m_Renderer.HasSun() && !explored) {
        m_Renderer.SetStarMode(*system);
        return false;
    }
    // An unexplored system in a widget without the sun also ends up here, so a false result alone
    // does not mean that the sun is shown.
    m_Renderer.SetPlanetMode();
    return explored;
}

void SystemIconWidget::Draw()
{
    if (!m_pSystem || m_pSystem->IsDestroyed())
        return;
    // Without a root panel the widget's own rectangle is the limit, so nothing is cut and the
    // camera stays unshifted.
    Rect screen = GetRect();
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (Panel* root = manager->GetRootPanel())
            screen = root->GetRect();
    m_Renderer.Draw(GetRect(), screen, *m_pSystem);
}
