#pragma once
// The particle element kinds: how each kind of effect element is named in the
// effect files, how much geometry one element takes, and the factory that makes
// its renderer (ParticleRenderer.h). Every kind's slot holds its renderer's
// factory from the start; a slot set to null makes nothing for its kind.
#include <cstdint>

class ParticleRenderer;

using ParticleElementFactory = ParticleRenderer* (*)();

struct ParticleKindInfo {
    int32_t m_Index;
    const char* m_pName;
    int32_t m_VerticesPerElement;
    int32_t m_IndicesPerElement;
    ParticleElementFactory m_pFactory;
    // Batches of this kind draw with the shared quad indices (else with their own).
    bool m_bUsesQuadIndices;
    // The data types of the kind's track groups, in file order.
    const int32_t* m_pDataTypes;
    int32_t m_DataTypeCount;
};

constexpr int kParticleKindCount = 7;

// The row of a kind 0 to 6, null otherwise.
const ParticleKindInfo* GetParticleKindInfo(int index);
// A new renderer of the kind from its factory; null outside 0 to 6 or while
// the kind has no factory.
ParticleRenderer* CreateParticleElement(int index);
// Fills a kind's factory slot; false outside 0 to 6.
bool SetParticleElementFactory(int index, ParticleElementFactory factory);
