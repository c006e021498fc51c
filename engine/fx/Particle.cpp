#include "engine/fx/Particle.h"

Particle::Particle(const ParticleInitValues& init)
{
    for (int8_t& index : m_TypeIndex)
        index = -1;
    int count = init.m_ppValues ? init.m_Count : 0;
    if (count > kParticleDataTypeCount)
        count = kParticleDataTypeCount;
    for (int i = 0; i < count; ++i) {
        ParticleValue* value = init.m_ppValues[i];
        if (!value)
            continue;
        for (int slot = 0; slot < 8; ++slot) {
            if (kIndexedTypes[slot] == value->m_DataType && m_TypeIndex[slot] < 0)
                m_TypeIndex[slot] = int8_t(m_ValueCount);
        }
        m_pValues[m_ValueCount++] = value;
    }
}

float Particle::Value(int position) const
{
    const ParticleValue* value = GetValue(position);
    return value ? value->m_Base * value->m_Multiplier : 0.0f;
}

float Particle::ValueOfType(int dataType) const
{
    for (int i = 0; i < m_ValueCount; ++i) {
        if (m_pValues[i]->m_DataType == dataType)
            return m_pValues[i]->m_Base;
    }
    return 0.0f;
}
