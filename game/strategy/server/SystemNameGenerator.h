#pragma once
// The names a new galaxy's systems are given: a general list and one list per
// species, read from the system name file. Names are drawn without repetition
// from the server's random source; a list drawn dry starts again with the
// numerals " II", " III", ... after its names.
//
// The file holds blocks only: "general { ... }" and one block per species
// ("Human { ... }"), block names compared without regard to case. Inside a
// block every line up to a line "}" is one name; empty lines are skipped and
// a name the file already gave (in any block) is ignored.
#include <cstdint>
#include <string>
#include <vector>

class RandomSource;

class SystemNameGenerator {
public:
    static constexpr const char* kDefaultFile = "Data/Strategy/systemnames.txt";
    // A list's name indices fit in 16 bits.
    static constexpr int32_t kMaxNamesPerList = 32767;
    static constexpr int32_t kSpeciesLists = 6;

    // Reads the file; one that cannot be read leaves every list empty.
    explicit SystemNameGenerator(const char* path);
    // Reads the text as the file's contents.
    static SystemNameGenerator FromText(const std::string& text);

    // A name of the species' list (0 to 5), or of the general list when that
    // gives none or the species is -1; "System %03d" with the running count
    // when both are empty. Every call counts.
    std::string GetName(RandomSource& random, int32_t species);

    // The names of a list (-1 the general list) in file order.
    const std::vector<std::string>& GetNames(int32_t species) const;
    int32_t GetTotalCount() const { return m_TotalCount; }

private:
    struct NameList {
        std::vector<std::string> m_Names;
        // Each pass draws from one pool into the other: the first on even
        // passes, the second on odd ones.
        std::vector<uint16_t> m_Pools[2];
        int32_t m_DrawCount = 0;
    };

    SystemNameGenerator() = default;
    void Parse(const std::string& text);
    // The list of the species index, -1 for the general list; null otherwise.
    NameList* ListFor(int32_t species);
    static std::string Draw(NameList& list, RandomSource& random);

    NameList m_General;
    NameList m_Species[kSpeciesLists];
    int32_t m_TotalCount = 0;
};
