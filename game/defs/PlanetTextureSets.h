#pragma once
// The candidate textures of planets: per species and suitability (Ideal, Good,
// Poor, Dead), per context (0 the battle, 1 the strategy screens) six lists
// (surface, no, low, moderate and high population, atmosphere), haze colours
// and one glow texture. Read once at start-up from the planet resource script;
// a planet picks among the candidates by a seed of its own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PlanetTextureSet {
    // Indexed by context x 6 + layer.
    std::array<std::vector<std::string>, 12> m_Names;
    std::vector<std::array<float, 4>> m_HazeColours;
    std::string m_GlowTexture;
};

class PlanetTextureSets {
public:
    static constexpr int kSpeciesCount = 6;
    static constexpr int kSuitabilityCount = 4;
    static constexpr int kLayerCount = 6;

    // Reads the script into the table, appending to the lists; a file that does
    // not open leaves the table as it is.
    static void Load(const std::string& path);
    static void Reset();
    // Null for a species or suitability outside the table.
    static const PlanetTextureSet* GetSet(int32_t species, int32_t suitability);
    // The list's entry at seed modulo its length; empty for an empty list or an
    // index outside the table.
    static std::string GetTextureName(int32_t context, int32_t species, int32_t suitability, int32_t layer,
                                      uint32_t seed);
    // Noise, surface, population, atmosphere and glow textures of a planet.
    static void GetPlanetTextures(std::string out[5], int32_t context, int32_t species, int32_t suitability,
                                  int32_t populationKind, uint32_t seed);
    static void GetPlanetTexturesForPopulation(std::string out[5], int32_t context, int32_t species,
                                               int32_t suitability, int32_t population, uint32_t seed);
    // The set's haze colour at index modulo the list's length; clear when the
    // set has none.
    static std::array<float, 4> GetHazeColour(int32_t species, int32_t suitability, uint32_t index);
};

// Start-up step: reads "Models/Planets/PlanetResources.script"; always true.
bool LoadPlanetResources();
