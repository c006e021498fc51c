/*
 * Holds one table row per particle kind, which other code reads through GetParticleKindInfo. The
 * row number is the kind, so a lookup is a bounds check and an index. CreateParticleElement calls
 * the factory in the row, and SetParticleElementFactory replaces that factory for every later
 * call.
 */
#include "engine/fx/ParticleKinds.h"

#include "engine/fx/ParticleRenderer.h"

namespace {

const int32_t kBillboardTypes[] = {0, 1, 2, 3, 6, 5};
const int32_t kTrailTypes[] = {0, 1, 2, 3, 6};
const int32_t kBeamTypes[] = {0, 2, 7, 13, 6, 3};
const int32_t kFreeTypes[] = {0, 1, 2, 3, 6, 8, 9, 10};
const int32_t kLightningTypes[] = {0, 2, 7, 13, 6, 12, 3};
const int32_t kMeshTypes[] = {0, 1, 2, 3, 6, 8, 9, 10};
const int32_t kRopeTypes[] = {0, 1, 2, 7, 13, 6, 3, 11, 4, 14, 15};

// Pairs an array with its length, so the argument must be a real array and not a pointer;
// kBeamTypes gives 24 / 4 = 6.
#define QV_KIND_TYPES(list) list, int32_t(sizeof(list) / sizeof(list[0]))

// Not const, because the factory slots can be replaced. Rows must stay in kind order.
ParticleKindInfo s_Kinds[kParticleKindCount] = {
    {0, "Billboard Particle", 4, 6, &CreateBillboardRenderer, true, QV_KIND_TYPES(kBillboardTypes)},
    {1, "Trail", 6, 12, &CreateTrailRenderer, false, QV_KIND_TYPES(kTrailTypes)},
    {2, "Beam", 4, 6, &CreateBeamRenderer, true, QV_KIND_TYPES(kBeamTypes)},
    {3, "Free Particle", 4, 6, &CreateFreeParticleRenderer, true, QV_KIND_TYPES(kFreeTypes)},
    {4, "Lightning", 4, 6, &CreateLightningRenderer, true, QV_KIND_TYPES(kLightningTypes)},
    {5, "Mesh Particle", 0, 0, &CreateMeshParticleRenderer, false, QV_KIND_TYPES(kMeshTypes)},
    {6, "Rope", 4, 6, &CreateRopeRenderer, false, QV_KIND_TYPES(kRopeTypes)},
};

#undef QV_KIND_TYPES

} // namespace

const ParticleKindInfo* GetParticleKindInfo(int index)
{
    if (index < 0 || index >= kParticleKindCount)
        return nullptr;
    return &s_Kinds[index];
}

ParticleRenderer* CreateParticleElement(int index)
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
