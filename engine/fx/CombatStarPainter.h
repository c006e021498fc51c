#pragma once
// The sky behind a 3-D scene: the sky models, then the star field with its
// glows and the local star, and after the scene the local star's lens flare.
// Everything is drawn around the camera's position. The battle, the star map
// view and the main menu's background scene each own one; the battle hands its
// ray cast to UpdateFlares, a scene without a world hands none and gets no
// flare.
#include "engine/fx/SkysphereList.h"
#include "engine/fx/StarField.h"

#include <cstdint>
#include <memory>

class Camera;

class CombatStarPainter {
public:
    CombatStarPainter();
    ~CombatStarPainter();
    CombatStarPainter(const CombatStarPainter&) = delete;
    CombatStarPainter& operator=(const CombatStarPainter&) = delete;

    // StarField::Generate with the same arguments; localStar may be null.
    void SetStars(uint32_t& seed, int count, const SkyAngles* attractors, int attractorCount,
                  const SkyAngles* localStar);
    // Angles in radians.
    void AddSkyModel(const char* meshPath, const char* texturePath, const char* effectPath, float yaw,
                     float pitch, float roll);
    // The sky models, then the stars.
    void Render(const Camera& camera);
    // After the scene: the flares against the world, none without one.
    void UpdateFlares(const Camera& camera, const IFlareOcclusion* world);

    StarField& GetStarField() { return *m_pStarField; }
    SkysphereList& GetSkyspheres() { return *m_pSkyspheres; }
    uint32_t GetFlareIgnoreMask() const { return m_FlareIgnoreMask; }
    // The battle's one setting of its painter (CombatSim::SetStarPainterValue).
    void SetFlareIgnoreMask(uint32_t mask) { m_FlareIgnoreMask = mask; }

private:
    std::unique_ptr<StarField> m_pStarField;
    std::unique_ptr<SkysphereList> m_pSkyspheres;
    uint32_t m_FlareIgnoreMask = 0; // collision bits that never hide the flare; set by the battle
};
