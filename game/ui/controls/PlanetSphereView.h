#pragma once
// One planet as a large textured sphere turning in a 3D view: the main menu's
// backdrop planet and the planet of the combat loading screen. The view loads
// its own sphere and glow ring and picks its five textures (noise, surface,
// population lights, atmosphere, glow) from the planet texture sets by the
// planet's description; the owner turns it and draws it with its camera.
#include "engine/core/Math.h"
#include "engine/render/Model.h"
#include "game/defs/PlanetRenderer.h"

#include <array>
#include <cstdint>
#include <string>

class Camera;
class Texture;

struct PlanetSphereDesc {
    // The two indices of the planet texture sets (species and suitability).
    int32_t m_PlanetType = 0;
    int32_t m_PlanetVariant = 0;
    // 0 none, 1 low, 2 moderate, 3 high.
    int32_t m_PopulationLevel = 0;
    // The family of texture sets: 0 the battle's, 1 the strategy screens'.
    int32_t m_Context = 0;
    // Picks among the alternatives of every list.
    uint32_t m_Seed = 0;
    // Handed on to the renderer as the planet's scale.
    float m_RenderScale = 0.05f;
};

class PlanetSphereView : public PlanetRenderer {
public:
    static constexpr const char* kSphereModel = "Models/Planets/PlanetSphere_1350.X";
    static constexpr const char* kRingModel = "Models/Planets/Ring.X";
    static constexpr const char* kNoiseTexture = "Models/Planets/Noise.dds";
    static constexpr const char* kGlowTexture = "Models/Planets/Glow.dds";
    static constexpr float kRadius = 1350.0f;
    // 0.8 degrees per second, in radians.
    static constexpr float kSpinPerSecond = 0.8f * 3.14159265358979f / 180.0f;

    explicit PlanetSphereView(const PlanetSphereDesc& desc);
    ~PlanetSphereView();
    PlanetSphereView(const PlanetSphereView&) = delete;
    PlanetSphereView& operator=(const PlanetSphereView&) = delete;

    // Releases what is loaded, then loads the two meshes and five textures of
    // the description; a layer whose list is empty gets no texture.
    void LoadResources();
    void SetDesc(const PlanetSphereDesc& desc);
    // Turns the planet: angle and phase advance together, kept in [0, 2 pi).
    void Spin(float seconds);
    // The sphere turned by the angle about the vertical axis at the position,
    // drawn with the ring's glow, seen from the camera.
    void Render(const Camera& camera, const Vec3& position);

    // The texture layer for a population level: 2, 3, 4 for levels 1 to 3, else 1.
    static int32_t PopulationLayer(int32_t level);

    const PlanetSphereDesc& GetDesc() const { return m_Desc; }
    float GetAngle() const { return m_Angle; }
    float GetPhase() const { return m_Phase; }
    const ModelMeshList& GetSphereModel() const { return m_SphereModel; }
    const ModelMeshList& GetRingModel() const { return m_RingModel; }
    // Noise, surface, population, atmosphere, glow; null where none loaded.
    Texture* GetTexture(int32_t index) const { return m_Data.m_Textures[index]; }
    const std::string& GetTextureName(int32_t index) const { return m_TextureNames[index]; }
    const float* GetHazeColor() const { return m_Data.m_HazeColour; }

private:
    void Release();

    PlanetSphereDesc m_Desc;
    ModelMeshList m_SphereModel;
    ModelMeshList m_RingModel;
    // The draw inputs: the five owned textures and the haze colour.
    PlanetDrawData m_Data;
    std::array<std::string, 5> m_TextureNames;
    float m_Angle = 0.0f;
    float m_Phase = 0.0f;
    Mat4 m_World;
};
