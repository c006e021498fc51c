#pragma once
// Where each weapon bank's icon sits on a ship's silhouette: a hand-edited
// table of rectangles per species, section and bank, kept in
// "GUI/WeaponIconPlacements.txt". The weapon panel reads it when it is built
// and the weapon banks dialog writes it back. A placement's position in its
// entry is the bank it belongs to; the file's Bank# column is only a label.
#include <cstdint>
#include <string>
#include <vector>

struct WeaponIconPlacement {
    int32_t m_Left = -1;
    int32_t m_Top = -1;
    int32_t m_Width = 32;
    int32_t m_Height = 32;

    // The value of a bank that the file does not place.
    static WeaponIconPlacement Unset() { return WeaponIconPlacement{}; }
    bool IsUnset() const { return *this == Unset(); }
    bool operator==(const WeaponIconPlacement& other) const = default;
};

class WeaponIconPlacements {
public:
    static constexpr const char* kFileName = "GUI/WeaponIconPlacements.txt";
    // The species index of a name the file gives that no species has.
    static constexpr int32_t kUnknownSpecies = 6;

    struct Entry {
        int32_t m_Species = kUnknownSpecies;
        std::string m_Section;
        std::vector<WeaponIconPlacement> m_Placements;
        bool operator==(const Entry& other) const = default;
    };

    // Reads the table through the file system (directory or archive),
    // appending to what it holds. A missing file logs at level 2 and leaves
    // the table as it was; a bad token ends the reading, keeping the rows
    // before it. False when the file did not open.
    bool Load(const char* path = kFileName);
    // Writes the whole table to the path on disk: a failed write keeps the
    // file that was there. False when the file could not be written.
    bool Save(const char* path = kFileName) const;

    // The first entry of that species whose section name matches without
    // regard to case; appended empty when there is none.
    Entry& FindOrAddEntry(int32_t species, const std::string& section);
    // The entry's placement of that bank, the entry grown with unset
    // placements to hold it. Writable.
    WeaponIconPlacement& GetPlacement(int32_t species, const std::string& section, int32_t bank);

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

private:
    std::vector<Entry> m_Entries;
};
