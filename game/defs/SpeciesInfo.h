#pragma once
// The six species: their names and parsers, the list of playable ones, and the
// species table with the per-species tuning values and directory layout. The
// table is built in code at start-up (SpeciesInfo::Init) after the tunable
// constants have been loaded, and never changes afterwards.
#include <cstdint>
#include <string>
#include <vector>

enum SpeciesIndex : int32_t {
    SPECIES_HUMAN = 0,
    SPECIES_REZID = 1,
    SPECIES_REDEDO = 2,
    SPECIES_RORU = 3,
    SPECIES_NPC = 4, // monsters, derelicts and other non-player actors
    SPECIES_VARU = 5,
    SPECIES_COUNT = 6,
};

// A table, not a range: code that walks the playable species walks this list.
extern const int32_t kPlayableSpecies[5];
constexpr int kPlayableSpeciesCount = 5;

// True for 0-5. Species numbers that come from files or peers pass this check
// before they index anything.
bool IsValidSpecies(int32_t species);
bool IsPlayableSpecies(int32_t species);

// "" for any value outside 0-5.
const char* SpeciesName(int32_t species);
// The technology that lets other players translate the species' messages;
// empty for the non-player actors. Another index logs and leaves the name.
void GetSpeciesTranslationTech(int32_t species, std::string& outName);
// The display text; "" for _NPC and any value outside 0-5.
const char* SpeciesLocalizedName(int32_t species);
// Compares without regard to case; the output (when given) is written only on a match.
bool SpeciesFromName(const char* text, int32_t* out);
// As SpeciesFromName; on failure warns, writes 0 and returns false.
bool SpeciesFromNameLogged(int32_t& out, const char* text);

// Appends "<SectionsDir>/<file>" or "<WeaponArtDir>/<file>" of the species.
void SpeciesSectionPath(std::string& out, const char* fileName, int32_t species);
void SpeciesWeaponArtPath(std::string& out, const char* fileName, int32_t species);

namespace DebrisModels {
// Appends the species' three debris model paths; warns for a value outside 0-5.
void Init(std::vector<std::string>& out, int32_t species);
} // namespace DebrisModels

class SpeciesInfo {
public:
    int32_t m_Index = -1;
    int32_t m_DriveType = 0;
    float m_SalvageChance = 0.07f;
    float m_ResearchModifier = 1.0f;
    float m_OutputModifier = 1.0f;
    float m_PopulationModifier = 1.0f;
    float m_IncomeModifier = 1.0f;
    float m_ColonyCostFactor = 1.0f;
    float m_SuitabilityToleranceBonus = 0.0f;
    float m_PlanetDamageFactor = 1.0f;
    std::string m_TranslationTech;
    std::string m_NodeTrackingTech;
    std::vector<std::string> m_DebrisModels;
    int32_t m_ColonyAmountBonus = 0;
    float m_ColonyAmountFactor = 1.0f;
    float m_MiningYieldFactor = 1.0f;
    float m_SensorModifier = 1.0f;
    bool m_NotVaru = true;
    std::string m_BaseDir;
    std::string m_SectionsDir;
    std::string m_SectionArtDir;
    std::string m_DamagedSectionArtDir;
    std::string m_WeaponsDir;
    std::string m_WeaponArtDir;
    uint32_t m_TraitBits = 0;
    uint32_t m_SlaveSpeciesMask = 0;
    uint32_t m_InnateAntidoteMask = 0;

    // Builds the six records; reads no file. Always true.
    static bool Init();
    // The record of the species, or a shared default record (Index -1) outside 0-5.
    static const SpeciesInfo& Get(int32_t species);
    // The record of the species, or null outside 0-5.
    static const SpeciesInfo* Find(int32_t species);

    static int32_t GetDriveType(int32_t species) { return Get(species).m_DriveType; }
    static const std::string& GetTranslationTechName(int32_t species)
    {
        return Get(species).m_TranslationTech;
    }
    static float GetSalvageChance(int32_t species) { return Get(species).m_SalvageChance; }
    static float GetPlanetDamageFactor(int32_t species) { return Get(species).m_PlanetDamageFactor; }
    static const std::string& GetSectionsDir(int32_t species) { return Get(species).m_SectionsDir; }
    static const std::string& GetDamagedSectionArtDir(int32_t species)
    {
        return Get(species).m_DamagedSectionArtDir;
    }
    static uint32_t GetSlaveSpeciesMask(int32_t species) { return Get(species).m_SlaveSpeciesMask; }
    static uint32_t GetInnateAntidoteMask(int32_t species) { return Get(species).m_InnateAntidoteMask; }

    // The colony economy's names for these values: every species but the Varu
    // earns the development bonus of fully developed systems; the colony
    // amount bonus and factor are the overharvest bonus and the output per
    // overharvested unit; the colony cost factor scales the climate penalty on
    // trade income.
    bool HasSystemBonus() const { return m_NotVaru; }
    int32_t GetOverharvestBonus() const { return m_ColonyAmountBonus; }
    float GetOverharvestOutputFactor() const { return m_ColonyAmountFactor; }
    float GetClimatePenaltyFactor() const { return m_ColonyCostFactor; }

    // Bit n of TraitBits (0 Human, 1 Varu); out-of-range bits are clear.
    bool HasTraitBit(int bit) const { return bit >= 0 && bit < 32 && (m_TraitBits >> bit) & 1u; }
    bool HasTraits() const { return m_TraitBits != 0; }
    // Bit n of SlaveSpeciesMask: prisoners of species n may be kept as slaves.
    bool HasTraitBit2(int bit) const { return bit >= 0 && bit < 32 && (m_SlaveSpeciesMask >> bit) & 1u; }
    bool HasTraits2() const { return m_SlaveSpeciesMask != 0; }
};
