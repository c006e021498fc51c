#pragma once
// Faint dust drifting past the battle camera: a fixed set of camera-facing
// squares in a cube centred on the camera. The cube wraps (a particle left
// behind comes back on the far side) and particles fade in near the camera
// and out near the cube's faces. Its randomness is its own, seeded from the
// clock: it is a look only and never touches the battle's generators.
#include "engine/core/Math.h"
#include "engine/core/MersenneTwister.h"

class Camera;
class DrawDevice;
class ShaderEffect;
class Texture;

#include <cstdint>
#include <string>
#include <vector>

struct SpaceDustSettings {
    std::string m_Texture = "Models/Skysphere/spacedust.tga";
    int32_t m_Count = 300;
    float m_MinSize = 0.5f;
    float m_MaxSize = 0.5f;
    float m_Extent = 500.0f;
    float m_FadeOutStart = 0.9f;
    float m_FadeInEnd = 0.1f;
};

class SpaceDust {
public:
    struct Particle {
        Vec3 m_Position;
        float m_HalfWidth = 0.0f;
    };
    // 24 bytes: position, colour (ARGB), texture coordinates.
    struct Vertex {
        float m_X, m_Y, m_Z;
        uint32_t m_Color;
        float m_U, m_V;
    };
    static constexpr int32_t kMaxCount = 100000;

    static constexpr const char* kEffectPath = "Effects/PSS_Generic.fx";

    explicit SpaceDust(const SpaceDustSettings& settings = SpaceDustSettings());
    ~SpaceDust();
    SpaceDust(const SpaceDust&) = delete;
    SpaceDust& operator=(const SpaceDust&) = delete;

    // Wraps every particle into the cube around the camera and rebuilds the
    // squares along the camera's right and up axes.
    void Update(const Vec3& camera, const Vec3& right, const Vec3& up);
    // The alpha of a particle at that squared distance from the camera.
    static float ComputeAlpha(float distanceSquared, const SpaceDustSettings& settings);

    const SpaceDustSettings& GetSettings() const { return m_Settings; }
    const std::vector<Particle>& GetParticles() const { return m_Particles; }
    std::vector<Particle>& GetParticles() { return m_Particles; }
    // Six vertices a particle, two triangles, for one draw.
    const std::vector<Vertex>& GetVertices() const { return m_Vertices; }

    // The squares as the last Update built them, in one draw per effect
    // pass; the texture and effect load on the first call. False when
    // nothing could be drawn (no device, effect or particles).
    bool Draw(const Camera& camera);

private:
    float Uniform(float lo, float hi);
    void CreateDrawResources();

    SpaceDustSettings m_Settings;
    MersenneTwister m_Twister;
    std::vector<Particle> m_Particles;
    std::vector<Vertex> m_Vertices;
    bool m_bDrawTried = false;
    ShaderEffect* m_pEffect = nullptr;
    Texture* m_pTexture = nullptr;
    DrawDevice* m_pDevice = nullptr; // not counted: the texture system's device outlives the dust
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
};
