#pragma once
// The key of a ship section in the section dictionary: species index and
// section number. (0, 0) names no section.
#include "engine/core/ISerializable.h"

#include <cstdint>

class SectionKey : public ISerializable {
public:
    SectionKey() = default;
    SectionKey(int32_t species, int32_t number) : m_Species(species), m_Number(number) {}

    bool IsSet() const { return m_Species != 0 || m_Number != 0; }
    bool operator==(const SectionKey& other) const
    {
        return m_Species == other.m_Species && m_Number == other.m_Number;
    }

    // "iSpecies" and "SubID"; returns their sum.
    uint32_t SyncLogState() const;

    // Two unlabelled ints.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_Species = 0;
    int32_t m_Number = 0;
};
