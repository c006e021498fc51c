#include "game/defs/PlanetClientContext.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <iterator>

bool PlanetClientContext::ReadFromStream(IDataStream& stream)
{
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int32_t suitType = 0, species = 0;
    if (!stream.ReadFloat(nullptr, a) || !stream.ReadFloat(nullptr, b) || !stream.ReadFloat(nullptr, c) ||
        !stream.ReadInt(nullptr, suitType, -1) || !stream.ReadInt(nullptr, species, -1)) {
        LogWarning("PlanetClientContext::ReadFromStream: the record ends early\n");
        return false;
    }
    if (suitType < 0 || suitType > kMaxSuitType) {
        LogWarningLevel(2, "PlanetClientContext::ReadFromStream: bad suit type %i\n", suitType);
        suitType = kMaxSuitType;
    }
    if (species < 0 || species > kMaxSpecies) {
        LogWarningLevel(2, "PlanetClientContext::ReadFromStream: bad species type %i\n", species);
        species = -1;
    }
    m_ValueA = a;
    m_ValueB = b;
    m_ValueC = c;
    m_SuitType = suitType;
    m_Species = species;
    return true;
}

void PlanetClientContext::WriteToStream(IDataStream& stream) const
{
    stream.WriteFloat(nullptr, m_ValueA);
    stream.WriteFloat(nullptr, m_ValueB);
    stream.WriteFloat(nullptr, m_ValueC);
    stream.WriteInt(nullptr, m_SuitType, -1);
    stream.WriteInt(nullptr, m_Species, -1);
}

void PlanetTextureKey::Load(IDataStream& stream)
{
    // A bit stream hands out zeros past its end: each value is stored only
    // when it was read.
    for (int32_t& value : m_Values) {
        int32_t read = 0;
        if (stream.ReadInt(nullptr, read, -1))
            value = read;
    }
}

void PlanetTextureKey::Save(IDataStream& stream)
{
    for (int32_t value : m_Values)
        stream.WriteInt(nullptr, value, -1);
}

bool PlanetTextureKey::operator==(const PlanetTextureKey& other) const
{
    return std::equal(std::begin(m_Values), std::end(m_Values), std::begin(other.m_Values));
}

bool PlanetTextureKey::operator<(const PlanetTextureKey& other) const
{
    return std::lexicographical_compare(std::begin(m_Values), std::end(m_Values), std::begin(other.m_Values),
                                        std::end(other.m_Values));
}

void FillPlanetTextureKeys(PlanetTextureKey* keys, size_t count, const PlanetTextureKey& prototype)
{
    if (keys)
        std::fill(keys, keys + count, prototype);
}

void CombatPlanetFigures::Load(IDataStream& stream)
{
    float population = 0.0f, infrastructure = 0.0f, suitability = 0.0f;
    int32_t resources = 0;
    if (!stream.ReadFloat(nullptr, population) || !stream.ReadFloat(nullptr, infrastructure) ||
        !stream.ReadFloat(nullptr, suitability) || !stream.ReadInt(nullptr, resources, -1)) {
        LogWarning("CombatPlanetFigures::Load: the record ends early\n");
        return;
    }
    m_Population = population;
    m_Infrastructure = infrastructure;
    m_Suitability = std::clamp(suitability, 0.0f, kMaxSuitability);
    m_Resources = resources;
}

void CombatPlanetFigures::Save(IDataStream& stream)
{
    stream.WriteFloat(nullptr, m_Population);
    stream.WriteFloat(nullptr, m_Infrastructure);
    stream.WriteFloat(nullptr, m_Suitability);
    stream.WriteInt(nullptr, m_Resources, -1);
}
