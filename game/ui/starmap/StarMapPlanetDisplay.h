#pragma once
// The rotating planet of each star system on the star map. One display serves
// the whole map: it loads the star map planet meshes (three levels of detail)
// and every strategy planet texture once, keeps the spin shared by all planets,
// and draws a system's planet as the viewing player sees it: blank when the
// player has visited but not explored it, else by the planet description the
// system fills (species, suitability class, population).
#include "engine/core/Math.h"
#include "engine/render/Model.h"
#include "game/defs/PlanetRenderer.h"
#include "game/defs/PlanetTextureSets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class StarSystem;
class StrategyPlayer;
class Texture;

class StarMapPlanetDisplay {
public:
    static constexpr int32_t kLodCount = 3;
    // The first two distances of the star map view's distance table.
    static constexpr float kNearDistance = 14.0f;
    static constexpr float kFarDistance = 80.0f;
    static constexpr float kSpinPhasePerSecond = 0.01f;
    // A planet's size 0 to 10 gives its scale through this table.
    static constexpr int32_t kSizeCount = 11;
    static const float kPlanetSizes[kSizeCount];
    // The renderer's two fixed factors: the planet's radius and the glow width,
    // both per unit of the planet's drawn size.
    static constexpr float kRadiusFactor = 1.05f;
    static constexpr float kGlowWidthFactor = 0.045f;

    // A null viewer is allowed: planets then show with the default species.
    StarMapPlanetDisplay(const StrategyPlayer* viewer, int32_t defaultSpecies);
    ~StarMapPlanetDisplay();
    StarMapPlanetDisplay(const StarMapPlanetDisplay&) = delete;
    StarMapPlanetDisplay& operator=(const StarMapPlanetDisplay&) = delete;

    // Turns every planet: 10 degrees and a hundredth of the texture phase per second.
    void Advance(float seconds);
    // Draws the system's planet at the map position, seen from the camera.
    void DrawSystem(const StarSystem& system, const Vec3& position, const Camera& camera);

    // The glow flag handed to the renderer (off at creation).
    void SetGlow(bool on) { m_bGlow = on; }
    float GetSpinAngle() const { return m_SpinAngle; }
    float GetSpinPhase() const { return m_SpinPhase; }
    // The level of detail for a camera at that squared distance: the first whose
    // distance squared exceeds it, the last beyond all, 0 with fewer than two.
    int32_t ChooseLod(float distanceSquared) const;
    int32_t GetLodCount() const { return static_cast<int32_t>(m_Meshes.m_Lods.size()); }
    float GetLodDistance(int32_t level) const { return m_LodDistances[level]; }
    // The planet's scale for a size (sizes outside 0 to 10 are limited to it).
    static float PlanetScale(int32_t size);

    // What the last draw handed to the renderer.
    const PlanetDrawData& GetLastDrawData() const { return m_Data; }
    const PlanetDrawParams& GetLastDrawParams() const { return m_Params; }
    const Mat4& GetLastWorld() const { return m_World; }
    // The world matrix of a planet: a half turn about x, the spin about z, the
    // scale, then the position.
    static void BuildWorld(Mat4& out, float spinAngle, float scale, const Vec3& position);

private:
    // The textures of one row (species, suitability class, layer).
    using TextureList = std::vector<Texture*>;
    TextureList& Row(int32_t species, int32_t suitability, int32_t layer);
    // The list's element at index modulo its size, the null texture for an empty list.
    Texture* Pick(const TextureList& list, int32_t index) const;
    static Texture* LoadTexture(const std::string& name);

    const StrategyPlayer* m_pViewer = nullptr;
    int32_t m_DefaultSpecies = 0;
    std::unique_ptr<PlanetRenderer> m_pRenderer;
    ModelMeshList m_Meshes;
    float m_LodDistances[kLodCount] = {};
    TextureList m_Textures[PlanetTextureSets::kSpeciesCount][PlanetTextureSets::kSuitabilityCount]
                          [PlanetTextureSets::kLayerCount];
    Texture* m_pNoise = nullptr;
    Texture* m_pRing = nullptr;
    Texture* m_pBlank = nullptr;
    Texture* m_pNull = nullptr;
    bool m_bGlow = false;
    float m_SpinAngle = 0.0f;
    float m_SpinPhase = 0.0f;
    PlanetDrawData m_Data;
    PlanetDrawParams m_Params;
    Mat4 m_World;
};
