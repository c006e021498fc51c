#pragma once
// A pool of names (special projects and similar objects) with, per name, the
// players who have used it. The pool's names come from the game's data; a
// saved game carries only which players used which name.
//
// The special project name table is such a pool: the tag file lists the
// project tags, and the string table offers the names of tag T under the
// labels T_1, T_2, ... An entry's name is the label behind "@", so it is
// localized when it is handed out.
#include "engine/core/ISerializable.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class NamePool : public ISerializable {
public:
    static constexpr int32_t kMaxEntries = 100000;
    static constexpr const char* kProjectTagFile = "data/strategy/specialprojecttags.csv";
    // The labels "<tag>_<n>" hold at most this many characters.
    static constexpr size_t kMaxProjectLabelLength = 255;

    struct Entry {
        uint32_t m_UseMask = 0; // "Nuse": bit n, player index n used it
        std::string m_Name;     // "Nm"
        std::string m_Tag;      // "Ntg": the category
    };

    void AddEntry(const std::string& name, const std::string& tag);
    // The entry of exactly that category and name; null when none or when
    // either is empty.
    Entry* FindEntry(const std::string& tag, const std::string& name);

    // Builds the special project name table from the tag file (every non-empty
    // cell a tag), replacing the entries; false when the file cannot be read
    // (logged), leaving the pool empty.
    bool LoadProjectTags(const char* path = kProjectTagFile);
    // The same from a tag file already in memory; name appears in messages.
    bool ReadProjectTags(const char* text, size_t size, const char* name);
    // Per tag in ascending order, one entry (0, "@" + label, tag) for each of
    // the labels "<tag>_1", "<tag>_2", ... up to the first one the string
    // table lacks. A tag too long for its labels is left out (logged).
    void AddProjectNames(const std::set<std::string>& tags);

    // "NNms", per entry "Nuse", "Nm", "Ntg". Loading sets the use mask of the
    // pool's own entry for each saved one and drops saved entries the pool
    // does not hold. A count out of range or an entry that does not read whole
    // fails the stream and changes no mask.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<Entry> m_Entries;
};
