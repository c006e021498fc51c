#pragma once
// The glare of a bright light source (in practice a battle's local star): one
// screen-aligned textured square drawn on top of the finished scene. A flare
// fades in by 0.15 a call while its source is in front of the camera and not
// hidden, and out by 0.15 otherwise, so a ship passing in front of the star
// dims the glare over a few frames; the square shrinks with the fade and turns
// as the camera turns. The star field owns one painter and its flares and runs
// UpdateFlare for each once per rendered frame, after the scene is drawn.
//
// What may hide the source is handed in (IFlareOcclusion): the battle gives its
// ray cast, a scene without a world gives none and no flare changes or draws.
// Main thread only, with the draw device's GL context current.
#include "engine/core/Math.h"

#include <cstdint>

class Camera;
class DrawDevice;
class ShaderEffect;
class Texture;

// One light source's glare.
struct LensFlare {
    float m_Alpha = 0.0f;  // the current fade in [0, 1]; a new flare starts at 0
    Vec3 m_Direction;      // unit vector from the viewer towards the (infinitely far) source
    float m_Size = 0.0f;   // half-width of the square in pixels at full alpha
    uint32_t m_Colour = 0; // 0xAARRGGBB, the same on all four corners
};

// A corner of the flare square: screen pixels x, y, then z, rhw, the packed
// colour and the texture coordinates (28 bytes).
struct FlareVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// What can hide a flare's source: the world's solid entities along a ray.
class IFlareOcclusion {
public:
    virtual ~IFlareOcclusion() = default;
    // True when an entity marked as a ray target lies on the ray within length,
    // leaving out those whose collision bits intersect ignoreMask. A pure
    // query: it changes no counter or cache of the world, so drawing never
    // disturbs a lockstep simulation.
    virtual bool IsRayBlocked(const Vec3& origin, const Vec3& direction, float length,
                              uint32_t ignoreMask) const = 0;
};

class FlarePainter {
public:
    static constexpr const char* kEffectPath = "Effects/PSS_AlphaSrc_One_Blend.fx";
    static constexpr const char* kTexturePath = "Render/flares/flare12.jpg";
    static constexpr float kFadeStep = 0.15f;
    static constexpr float kSourceDistance = 100000.0f;

    // Takes the effect from the effect library and loads the glare texture.
    FlarePainter();
    ~FlarePainter();
    FlarePainter(const FlarePainter&) = delete;
    FlarePainter& operator=(const FlarePainter&) = delete;

    // Fades the flare and draws it when its alpha is above 0. A null world
    // changes and draws nothing.
    void UpdateFlare(const IFlareOcclusion* world, const Camera& camera, LensFlare& flare,
                     uint32_t ignoreMask);
    // Draws one square at the screen position, half-width alpha x size, turned
    // by alpha x rotation.
    void DrawFlare(float x, float y, uint32_t colour, float alpha, float size, float rotation);
    // The four corners DrawFlare draws, in fan order.
    static void BuildFlareQuad(FlareVertex out[4], float x, float y, uint32_t colour, float alpha, float size,
                               float rotation);

    ShaderEffect* GetEffect() const { return m_pEffect; }
    Texture* GetTexture() const { return m_pTexture; }

private:
    void CreateBuffers();

    ShaderEffect* m_pEffect = nullptr;
    Texture* m_pTexture = nullptr;
    DrawDevice* m_pDevice = nullptr; // not counted: the texture system's device outlives us
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
};
