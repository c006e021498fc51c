#pragma once
// A pool of names (special projects and similar objects) with, per name, the
// players who have used it. The pool's names come from the game's data; a
// saved game carries only which players used which name.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <string>
#include <vector>

class NamePool : public ISerializable {
public:
    static constexpr int32_t kMaxEntries = 100000;

    struct Entry {
        uint32_t m_UseMask = 0; // "Nuse": bit n, player index n used it
        std::string m_Name;     // "Nm"
        std::string m_Tag;      // "Ntg": the category
    };

    void AddEntry(const std::string& name, const std::string& tag);
    // The entry of exactly that category and name; null when none or when
    // either is empty.
    Entry* FindEntry(const std::string& tag, const std::string& name);

    // "NNms", per entry "Nuse", "Nm", "Ntg". Loading sets the use mask of the
    // pool's own entry for each saved one and drops saved entries the pool
    // does not hold.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::vector<Entry> m_Entries;
};
