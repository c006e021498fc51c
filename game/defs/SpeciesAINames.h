#pragma once
// The names computer players take at launch, one list per species, read from
// a two-column table (species name, player name) in file order. A name that
// begins with "@" is a string-table label. Rows naming no species are logged
// and skipped; a missing file leaves every list empty, and computer players
// then keep the names their slots give them.
#include "game/defs/SpeciesInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SpeciesAINames {
public:
    static constexpr const char* kFileName = "Data/Strategy/AI/stock_player_names.csv";

    // Empties the lists and reads the file through the file system; false
    // (logged, lists empty) when it does not read.
    bool Load(const char* path = kFileName);
    // The same over a table in memory; path names it in messages.
    bool LoadText(const std::string& text, const char* path);
    void Clear();

    // The species' names in file order; empty for a species outside 0-5.
    const std::vector<std::string>& GetNames(int32_t species) const;
    void AddName(int32_t species, const std::string& name);

    // The program's table, read from kFileName on first use (and again on a
    // later use while it has not been read).
    static const SpeciesAINames& Get();

private:
    std::vector<std::string> m_Names[SPECIES_COUNT];
};
