#include "engine/fx/ParticleKinds.h"

namespace {

ParticleKindInfo s_Kinds[kParticleKindCount] = {
    {0, "Billboard Particle", 4, 6, nullptr},
    {1, "Trail", 6, 12, nullptr},
    {2, "Beam", 4, 6, nullptr},
    {3, "Free Particle", 4, 6, nullptr},
    {4, "Lightning", 4, 6, nullptr},
    {5, "Mesh Particle", 0, 0, nullptr},
    {6, "Rope", 4, 6, nullptr},
};

} // namespace

const ParticleKindInfo* GetParticleKindInfo(int index)
{
    if (index < 0 || index >= kParticleKindCount)
        return nullptr;
    return &s_Kinds[index];
}

ParticleElement* CreateParticleElement(int index)
{
    const ParticleKindInfo* info = GetParticleKindInfo(index);
    return info && info->m_pFactory ? info->m_pFactory() : nullptr;
}

bool SetParticleElementFactory(int index, ParticleElementFactory factory)
{
    if (index < 0 || index >= kParticleKindCount)
        return false;
    s_Kinds[index].m_pFactory = factory;
    return true;
}
