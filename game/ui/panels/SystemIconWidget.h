#pragma once
// The live 3D picture of one star system in a small mouse-transparent panel:
// the system's planet as the viewing player knows it or, for a system that
// player has not explored, the glowing sun alone (only for a widget made with
// the sun). The picture draws in the widget's own rectangle and is clipped
// where the panel tree clips the widget; it keeps its size and place when
// clipped. The sun moves only when the owner advances it (AdvanceSun).
#include "engine/core/LightSet.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>

class ParticleSystem;
class ShaderEffect;
class ParticleSystemHandle;
class ParticleSystemManager;
class StarMapPlanetDisplay;
class StarSystem;
class StrategyPlayer;

class SystemIconRenderer {
public:
    enum Mode : int32_t { MODE_PLANET = 0, MODE_STAR = 1 };
    static constexpr const char* kSunEffect = "Effects/Sun.effect";
    static constexpr const char* kSceneEffect = "Render/DefaultScene.fx";
    static constexpr float kFieldOfView = 73.3f * 3.14159265358979f / 180.0f;
    static constexpr float kNearPlane = 0.2f;
    static constexpr float kFarPlane = 10.0f;
    // Our planet meshes are unit spheres scaled by the map's planet sizes: at
    // this distance the largest planet fills two thirds of the picture.
    static constexpr float kPlanetY = 2.0f;
    static constexpr float kSunY = 2.5f;

    SystemIconRenderer(bool showSun, const StrategyPlayer* viewer);
    ~SystemIconRenderer();
    SystemIconRenderer(const SystemIconRenderer&) = delete;
    SystemIconRenderer& operator=(const SystemIconRenderer&) = delete;

    // The sun at its place in the system's star colour, shown (parameter 2 at 1).
    void SetStarMode(const StarSystem& system);
    // The planet; the sun, when there is one, hidden (parameter 2 at 0).
    void SetPlanetMode();
    void AdvanceSun(float seconds);
    // Draws into the rectangle (window pixels) with the screen's rectangle as
    // the outer limit of the viewport; the depth is cleared first.
    void Draw(const Rect& rect, const Rect& screen, const StarSystem& system);

    bool HasSun() const { return m_bShowSun; }
    int32_t GetMode() const { return m_Mode; }
    ParticleSystem* GetSun() const;
    const Camera& GetCamera() const { return m_Camera; }

private:
    bool m_bShowSun = false;
    int32_t m_Mode = MODE_PLANET;
    const StrategyPlayer* m_pViewer = nullptr;
    ParticleSystemManager* m_pParticles = nullptr;
    ParticleSystemHandle* m_pSun = nullptr;
    std::unique_ptr<StarMapPlanetDisplay> m_pPlanets; // made at the first planet draw
    ShaderEffect* m_pSceneEffect = nullptr;
    SceneParams m_SceneParams;
    LightSet m_Lights;
    Camera m_Camera;
};

class SystemIconWidget : public Panel {
public:
    // The viewer is the player the picture is made for (the local player).
    SystemIconWidget(bool showSun, const StrategyPlayer* viewer);
    ~SystemIconWidget() override;

    // Stores the system (or none). With the sun and a system the viewer has not
    // explored the sun shows and the result is false; otherwise the planet shows
    // and the result is whether the viewer explored it (false without a system).
    bool SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    void AdvanceSun(float seconds) { m_Renderer.AdvanceSun(seconds); }
    // Nothing without a system or for a destroyed one.
    void Draw() override;

    const SystemIconRenderer& GetRenderer() const { return m_Renderer; }

private:
    StarSystem* m_pSystem = nullptr;
    const StrategyPlayer* m_pViewer = nullptr;
    SystemIconRenderer m_Renderer;
};
