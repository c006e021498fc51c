#pragma once
// The small planet records that star systems, the planet renderer and battles
// share: the planet context a star system hands to clients and to combat, the
// key of the planet texture cache, and the planet figures a battle starts from.
// All travel without labels, in a fixed order.
#include "engine/core/ISerializable.h"

#include <cstddef>
#include <cstdint>

class PlanetClientContext : public ISerializable {
public:
    // Suitability classes 0 to 3 and species 0 to 5 (-1 for none).
    static constexpr int32_t kMaxSuitType = 3;
    static constexpr int32_t kMaxSpecies = 5;

    // Three floats, the suit type and the species. Out-of-range classes and
    // species are replaced (3 and -1) with a warning; a record that ends early
    // changes nothing and returns false.
    bool ReadFromStream(IDataStream& stream);
    void WriteToStream(IDataStream& stream) const;
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override { ReadFromStream(stream); }
    void Save(IDataStream& stream) override { WriteToStream(stream); }

    // Filled by the star system.
    float m_ValueA = 0.0f;
    float m_ValueB = 0.0f;
    float m_ValueC = 0.0f;
    int32_t m_SuitType = 0;
    int32_t m_Species = 0;
};

class PlanetTextureKey : public ISerializable {
public:
    PlanetTextureKey() = default;
    PlanetTextureKey(int32_t a, int32_t b, int32_t c) : m_Values{a, b, c} {}

    // The three values in order; each is kept when the stream lacks it.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    bool operator==(const PlanetTextureKey& other) const;
    bool operator<(const PlanetTextureKey& other) const;

    int32_t m_Values[3] = {0, 0, 0};
};

// Fills a run of keys with copies of one prototype.
void FillPlanetTextureKeys(PlanetTextureKey* keys, size_t count, const PlanetTextureKey& prototype);

// What a battle starts from and hands back: the colony's population and
// infrastructure, the planet's suitability (0 to 20) and its resources.
class CombatPlanetFigures : public ISerializable {
public:
    static constexpr float kMaxSuitability = 20.0f;

    // Three floats then the integer; a suitability outside 0 to 20 is limited
    // to it. A record that ends early changes nothing.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    float m_Population = 0.0f;
    float m_Infrastructure = 0.0f;
    float m_Suitability = 0.0f;
    int32_t m_Resources = 0;
};
