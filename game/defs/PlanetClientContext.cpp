/*
 * Reads and writes three small planet records, each through one Fields walk that serves both
 * directions. The context and the battle figures are read into a temporary, corrected and then
 * copied over, so a short record leaves the old values in place. The texture key also supplies the
 * comparisons needed for lookup and sorting.
 */
#include "game/defs/PlanetClientContext.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <iterator>

// There are no labels to match values by, so the order of these calls is the stream format;
// changing it makes existing data unreadable.
template <class F> void PlanetClientContext::Fields(F& f)
{
    f.Float(nullptr, m_ValueA);
    f.Float(nullptr, m_ValueB);
    f.Float(nullptr, m_ValueC);
    f.Int(nullptr, m_SuitType);
    f.Int(nullptr, m_Species);
}

bool PlanetClientContext::ReadFromStream(IDataStream& stream)
{
    // Read whole or not at all.
    PlanetClientContext read;
    if (!ReadFields(stream, read, {"PlanetClientContext::ReadFromStream", true})) {
        LogWarning("PlanetClientContext::ReadFromStream: the record ends early\n");
        return false;
    }
    // Range errors do not fail the read: a suit type of 7 or -2 becomes 3, a species of 6 becomes
    // -1, and the result is still true.
    if (read.m_SuitType < 0 || read.m_SuitType > kMaxSuitType) {
        LogWarningLevel(2, "PlanetClientContext::ReadFromStream: bad suit type %i\n", read.m_SuitType);
        read.m_SuitType = kMaxSuitType;
    }
    if (read.m_Species < 0 || read.m_Species > kMaxSpecies) {
        LogWarningLevel(2, "PlanetClientContext::ReadFromStream: bad species type %i\n", read.m_Species);
        read.m_Species = -1;
    }
    *this = read;
    return true;
}

void PlanetClientContext::WriteToStream(IDataStream& stream) const
{
    WriteFields(stream, *this);
}

template <class F> void PlanetTextureKey::Fields(F& f)
{
    for (int32_t& value : m_Values)
        f.Int(nullptr, value);
}

DEFINE_FIELD_SAVE_LOAD(PlanetTextureKey)

bool PlanetTextureKey::operator==(const PlanetTextureKey& other) const
{
    return std::equal(std::begin(m_Values), std::end(m_Values), std::begin(other.m_Values));
}

// Orders by the first value that differs, so (1, 5, 0) comes before (2, 0, 0). Neither key is less
// than the other exactly when they are equal, which ordered containers rely on.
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

template <class F> void CombatPlanetFigures::Fields(F& f)
{
    f.Float(nullptr, m_Population);
    f.Float(nullptr, m_Infrastructure);
    f.Float(nullptr, m_Suitability);
    f.Int(nullptr, m_Resources);
}

void CombatPlanetFigures::Load(IDataStream& stream)
{
    // Read whole or not at all.
    CombatPlanetFigures read;
    if (!ReadFields(stream, read, {"CombatPlanetFigures::Load", true})) {
        LogWarning("CombatPlanetFigures::Load: the record ends early\n");
        return;
    }
    // A suitability of 25 becomes 20 and -3 becomes 0; the other figures are taken as read.
    read.m_Suitability = std::clamp(read.m_Suitability, 0.0f, kMaxSuitability);
    *this = read;
}

void CombatPlanetFigures::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}
