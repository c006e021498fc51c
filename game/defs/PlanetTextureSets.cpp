/*
 * Fills one table of texture names and haze colours from a script and answers lookups in it. Load
 * handles the top level, ReadSpecies a species block and ReadSuitability the block inside it; each
 * consumes its own closing brace, so its caller goes on with the entry that follows. The lookups
 * go through GetSet for the range check and choose by remainder, so a given seed yields the same
 * name for as long as the lists stay unchanged.
 */
#include "game/defs/PlanetTextureSets.h"

#include "engine/core/ScriptReader.h"
#include "game/defs/SpeciesInfo.h"

#include <strings.h>

namespace {

// Shared by all the static methods. Reset assigns over the elements in place, so a pointer from
// GetSet stays valid but then sees an emptied set.
PlanetTextureSet s_Sets[PlanetTextureSets::kSpeciesCount][PlanetTextureSets::kSuitabilityCount];

// The position in this list is the index into m_Names, context x 6 + layer: Strat_LowPopulation is
// at 1 x 6 + 2 = 8. Reordering the keys would file names under the wrong layer.
const char* const kListKeys[12] = {
    "Combat_Surface",        "Combat_NoPopulation",      "Combat_LowPopulation", "Combat_ModeratePopulation",
    "Combat_HighPopulation", "Combat_Atmosphere",        "Strat_Surface",        "Strat_NoPopulation",
    "Strat_LowPopulation",   "Strat_ModeratePopulation", "Strat_HighPopulation", "Strat_Atmosphere",
};

// The position is the suitability index, from 0 for Ideal to 3 for Dead.
const char* const kSuitabilityNames[PlanetTextureSets::kSuitabilityCount] = {"Ideal", "Good", "Poor", "Dead"};

// Keys of one suitability block up to its "}". A nested block's lines are read
// as the suitability's own and its "}" ends the suitability block.
int ReadSuitability(ScriptReader& reader, PlanetTextureSet& set)
{
    ScriptEntry entry;
    for (;;) {
        // A read that fails before the "}" ends the block with that status; what was stored up to
        // then stays in the table.
        int status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind != SCRIPT_ENTRY_VALUE)
            continue;
        bool listed = false;
        for (int i = 0; i < 12 && !listed; ++i) {
            if (strcasecmp(entry.m_Key, kListKeys[i]) == 0) {
                // A repeated key adds another candidate, whereas a repeated GlowTexture replaces
                // the earlier one.
                set.m_Names[i].push_back(entry.m_Value);
                listed = true;
            }
        }
        if (listed)
            continue;
        if (strcasecmp(entry.m_Key, "HazeColor") == 0 || strcasecmp(entry.m_Key, "HazeColour") == 0) {
            std::array<float, 4> colour;
            ParseVec4(entry.m_Value, colour.data());
            set.m_HazeColours.push_back(colour);
        } else if (strcasecmp(entry.m_Key, "GlowTexture") == 0) {
            set.m_GlowTexture = entry.m_Value;
        }
    }
}

// The blocks of one species block up to its "}"; keys are ignored.
int ReadSpecies(ScriptReader& reader, int32_t species)
{
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        int suitability = -1;
        for (int i = 0; i < PlanetTextureSets::kSuitabilityCount; ++i) {
            if (strcasecmp(entry.m_Key, kSuitabilityNames[i]) == 0)
                suitability = i;
        }
        // A block with an unknown name has to be passed over whole, or its "}" would be taken for
        // the end of the species block.
        status =
            suitability >= 0 ? ReadSuitability(reader, s_Sets[species][suitability]) : reader.SkipBlock(1);
        if (status != SCRIPT_OK)
            return status;
    }
}

} // namespace

// Loading a further script lengthens the lists, which can change what a seed picks: seed 5 takes
// entry 2 of three names but entry 1 of four. Call Reset first to start from an empty table.
void PlanetTextureSets::Load(const std::string& path)
{
    ScriptReader reader;
    if (!reader.Open(path))
        return;
    // At the top level only species blocks count; keys and stray "}" are passed over.
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        int32_t species = 0;
        // The range test stands before the call because ReadSpecies indexes s_Sets with the
        // species unchecked.
        int status = SpeciesFromName(entry.m_Key, &species) && species >= 0 && species < kSpeciesCount
                         ? ReadSpecies(reader, species)
                         : reader.SkipBlock(1);
        // Leaves the loop instead of returning, so that the reader is still closed.
        if (status != SCRIPT_OK)
            break;
    }
    reader.Close();
}

void PlanetTextureSets::Reset()
{
    for (auto& row : s_Sets) {
        for (PlanetTextureSet& set : row)
            set = PlanetTextureSet();
    }
}

const PlanetTextureSet* PlanetTextureSets::GetSet(int32_t species, int32_t suitability)
{
    if (species < 0 || species >= kSpeciesCount || suitability < 0 || suitability >= kSuitabilityCount)
        return nullptr;
    return &s_Sets[species][suitability];
}

std::string PlanetTextureSets::GetTextureName(int32_t context, int32_t species, int32_t suitability,
                                              int32_t layer, uint32_t seed)
{
    const PlanetTextureSet* set = GetSet(species, suitability);
    if (!set || context < 0 || context > 1 || layer < 0 || layer >= kLayerCount)
        return std::string();
    const std::vector<std::string>& names = set->m_Names[context * kLayerCount + layer];
    // Also keeps the remainder below from dividing by zero.
    if (names.empty())
        return std::string();
    return names[seed % uint32_t(names.size())];
}

// The output order differs from the layer order: atmosphere is layer 5 but goes to out[3]. One
// seed serves all lists, so lists of equal length give entries at the same position; seed 7 takes
// entry 1 of three. A population kind outside 1 to 3 uses layer 1, no population.
void PlanetTextureSets::GetPlanetTextures(std::string out[5], int32_t context, int32_t species,
                                          int32_t suitability, int32_t populationKind, uint32_t seed)
{
    out[0] = "Models/Planets/Noise.dds";
    out[1] = GetTextureName(context, species, suitability, 0, seed);
    out[3] = GetTextureName(context, species, suitability, 5, seed);
    int32_t layer = 1;
    if (populationKind == 1)
        layer = 2;
    else if (populationKind == 2)
        layer = 3;
    else if (populationKind == 3)
        layer = 4;
    out[2] = GetTextureName(context, species, suitability, layer, seed);
    const PlanetTextureSet* set = GetSet(species, suitability);
    out[4] = set ? set->m_GlowTexture : std::string();
}

void PlanetTextureSets::GetPlanetTexturesForPopulation(std::string out[5], int32_t context, int32_t species,
                                                       int32_t suitability, int32_t population, uint32_t seed)
{
    // The limits are those documented for PopulationLevel, and each belongs to the upper kind:
    // 5000000 gives kind 2 and so layer 3, while 4999999 gives kind 1. Negative populations count
    // as kind 0.
    int32_t kind = 0;
    if (population >= 100000000)
        kind = 3;
    else if (population >= 5000000)
        kind = 2;
    else if (population >= 100000)
        kind = 1;
    GetPlanetTextures(out, context, species, suitability, kind, seed);
}

std::array<float, 4> PlanetTextureSets::GetHazeColour(int32_t species, int32_t suitability, uint32_t index)
{
    const PlanetTextureSet* set = GetSet(species, suitability);
    // The zero alpha of this fallback makes PlanetRenderer skip its haze pass when the colour is
    // used as the haze colour.
    if (!set || set->m_HazeColours.empty())
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return set->m_HazeColours[index % uint32_t(set->m_HazeColours.size())];
}

// The result does not tell whether the script opened; without it the table stays as it was.
bool LoadPlanetResources()
{
    PlanetTextureSets::Load("Models/Planets/PlanetResources.script");
    return true;
}
