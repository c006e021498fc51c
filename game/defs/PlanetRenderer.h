#pragma once
// Draws a planet: its sphere through the multi-layer surface effect (surface,
// population lights, atmosphere, noise and an optional "Haze" pass skipped when
// the haze intensity is 0) and, when asked, a glow shell turned towards the
// camera along the circle where the lines of sight touch the sphere. The
// planet's owner prepares the meshes and textures and fills the draw inputs.
#include "engine/core/Math.h"
#include "engine/render/EffectParams.h"

#include <cstdint>

class Camera;
class ModelMeshList;
class ShaderEffect;
class Texture;

// What a planet's owner prepares once; the renderer owns nothing of it.
struct PlanetDrawData {
    ModelMeshList* m_pSurfaceMeshes = nullptr;
    ModelMeshList* m_pGlowMeshes = nullptr;
    // Noise, surface, population, atmosphere, glow.
    Texture* m_Textures[5] = {};
    // The alpha is also the haze intensity.
    float m_HazeColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Filled by the owner for every draw.
struct PlanetDrawParams {
    const Mat4* m_pWorld = nullptr;
    float m_TextureOffset = 0.0f;
    float m_Radius = 1.0f;
    float m_Scale = 1.0f;
    bool m_bDrawGlow = false;
    float m_GlowWidth = 0.0f;
    int32_t m_LodIndex = 0;
    const Camera* m_pCamera = nullptr;
};

// The glow effect's parameters: haze colour and intensity, radius, glow
// texture, glow width.
class GlowShaderParams : public EffectParams {
public:
    GlowShaderParams();
};

// The glow shell's placement: its centre and a matrix turned to the camera.
class GlowWorldParams : public EffectParams {
public:
    GlowWorldParams();
    // NewWorld's rows: a side vector, the unit direction from the camera to
    // position, that direction crossed with the camera's right row, and
    // position (first three elements of each row); Origin := position.
    void SetBillboard(const Vec3& position, const Mat4& cameraWorld);
};

class PlanetRenderer {
public:
    PlanetRenderer();
    ~PlanetRenderer();
    PlanetRenderer(const PlanetRenderer&) = delete;
    PlanetRenderer& operator=(const PlanetRenderer&) = delete;

    void Render(const PlanetDrawParams& params, const PlanetDrawData& data);

    const EffectParams& GetSurfaceParams() const { return m_SurfaceParams; }
    const GlowShaderParams& GetGlowParams() const { return m_GlowParams; }
    const GlowWorldParams& GetGlowWorldParams() const { return m_GlowWorldParams; }

private:
    EffectParams m_WorldParams;
    GlowWorldParams m_GlowWorldParams;
    ShaderEffect* m_pSurfaceEffect = nullptr;
    int m_HazePass = -1;
    EffectParams m_SurfaceParams;
    ShaderEffect* m_pGlowEffect = nullptr;
    GlowShaderParams m_GlowParams;
};
