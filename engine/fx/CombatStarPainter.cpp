/*
 * Joins a star field and a list of sky models, both owned here, and forwards each call to the one
 * concerned.
 */
#include "engine/fx/CombatStarPainter.h"

CombatStarPainter::CombatStarPainter()
    : m_pStarField(std::make_unique<StarField>()), m_pSkyspheres(std::make_unique<SkysphereList>())
{
}

// The star field goes first, and the sky models are cleared while their list still exists.
CombatStarPainter::~CombatStarPainter()
{
    m_pStarField.reset();
    m_pSkyspheres->Clear();
    m_pSkyspheres.reset();
}

void CombatStarPainter::SetStars(uint32_t& seed, int count, const SkyAngles* attractors, int attractorCount,
                                 const SkyAngles* localStar)
{
    m_pStarField->Generate(seed, count, attractors, attractorCount, localStar);
}

void CombatStarPainter::AddSkyModel(const char* meshPath, const char* texturePath, const char* effectPath,
                                    float yaw, float pitch, float roll)
{
    m_pSkyspheres->Add(meshPath, texturePath, effectPath, yaw, pitch, roll);
}

// The order matters: the stars are drawn after the sky models, which form their background.
void CombatStarPainter::Render(const Camera& camera)
{
    m_pSkyspheres->Render(camera);
    m_pStarField->Render(camera);
}

// The mask is read at every call, so a change takes effect at the next update.
void CombatStarPainter::UpdateFlares(const Camera& camera, const IFlareOcclusion* world)
{
    m_pStarField->UpdateFlares(camera, world, m_FlareIgnoreMask);
}
