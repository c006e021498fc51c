#pragma once
// The named star colours a new galaxy's systems draw from, and the lookup that
// names the star of a system from its colour (battles pick their sky by it).
// The new-game setup fills the table from the star colour file.
//
// The file is a key-and-value script: each key names a colour and its value
// holds up to four numbers, red, green, blue and alpha on the 0 to 255 scale
// (a number left out is 255), e.g. Amber "255 191 64".
#include <cstdint>
#include <string>
#include <vector>

class RandomSource;

// Red, green, blue and alpha, each 0 to 1.
struct StarColour {
    float m_Red = 1.0f;
    float m_Green = 1.0f;
    float m_Blue = 1.0f;
    float m_Alpha = 1.0f;
};

class SystemColourTable {
public:
    struct Entry {
        std::string m_Name;
        StarColour m_Colour;
    };

    static constexpr const char* kDefaultFile = "Data/Strategy/starcolors.txt";

    SystemColourTable() = default;
    // The file's entries (LoadFromFile); a table left empty logs "Empty
    // system color table, adding white as a default." and holds one entry,
    // "Default", white, so that it is never empty.
    explicit SystemColourTable(const char* path);

    // Replaces the entries with the file's, in file order. A line with an
    // empty key, a number outside 0 to 255, something that is no number or
    // more than four numbers is logged and skipped. A file that cannot be read
    // leaves the table empty and gives false.
    bool LoadFromFile(const char* path);

    void AddEntry(const std::string& name, const StarColour& colour);
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_Entries.size()); }

    // The colour of an entry drawn uniformly from the random source (one draw);
    // white, with no draw, without a random source or an entry.
    StarColour PickColor(RandomSource* random) const;
    // The name of the first entry whose red, green and blue lie within a
    // squared distance of 0.0001 of the colour; "" when none does.
    std::string FindColourName(const StarColour& colour) const;

    std::vector<Entry> m_Entries;
};
