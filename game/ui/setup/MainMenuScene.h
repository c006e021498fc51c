#pragma once
// The main menu's 3D backdrop: a star field and one large planet turning
// below the horizon, seen by a camera that swings in from above over the
// first fifteen seconds and then rests. The scene's clock starts with the
// menu and goes on through rebuilds; a rebuild draws a new planet and new
// stars from a seed of its own.
#include "engine/fx/CombatStarPainter.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <memory>

class PlanetSphereView;
class ShaderEffect;
struct PlanetSphereDesc;

class MainMenuScene : public CombatStarPainter {
public:
    static constexpr float kCameraSeconds = 15.0f;
    static constexpr float kStarsPerDensity = 20000.0f;
    static constexpr float kFieldOfView = 1.2793264f; // 73.3 degrees
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 5000.0f;
    static constexpr const char* kSceneEffect = "Render/DefaultScene.fx";

    MainMenuScene();
    ~MainMenuScene();

    // A new planet and star field from the seed; the star count is 20,000
    // times the display options' density.
    void Rebuild(uint32_t seed, float starDensity);
    // Releases the planet view (the menu is hidden).
    void Release();
    // Advances the clock, places the camera and turns the planet.
    void Update(float seconds);
    void SetViewport(const Rect& rect);
    void Render();

    // The planet's description the seed gives: its type from the species
    // table, its variant and population level from two further steps.
    static PlanetSphereDesc DescribePlanet(uint32_t seed);
    // The camera's second and third angles (radians) at a clock time.
    static void CameraAngles(float clock, float* second, float* third);
    static Vec3 PlanetPosition() { return Vec3(0.0f, 1280.0f, -1550.0f); }

    float GetClock() const { return m_Clock; }
    const Camera& GetCamera() const { return m_Camera; }
    PlanetSphereView* GetPlanet() const { return m_pPlanet.get(); }
    int32_t GetStarCount() const { return m_StarCount; }

private:
    Camera m_Camera;
    Rect m_Viewport;
    float m_Clock = 0.0f;
    int32_t m_StarCount = 0;
    std::unique_ptr<PlanetSphereView> m_pPlanet;
    // The scene's shared parameters (camera, lights, filters) every effect of
    // the scene reads, through the scene effect.
    ShaderEffect* m_pSceneEffect = nullptr;
    SceneParams m_SceneParams;
    LightSet m_Lights;
};
