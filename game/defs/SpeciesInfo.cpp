/*
 * Defines what sets the species apart: names, folders, drive, modifiers, techs and debris art.
 * SpeciesInfo::Init merges the constant rows of kValues, the sensor constants and the paths built
 * from the species names into one record per species. Get, Find and the path helpers then read
 * those records, so Init has to run before them. The name functions work straight from constant
 * tables and localized labels and don't need Init.
 */
#include "game/defs/SpeciesInfo.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"

#include <strings.h>

const int32_t kPlayableSpecies[5] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU,
                                     SPECIES_VARU};

namespace {

// Indexed by species number, so the order is fixed. The names are also folder names under
// "Species/" and the words SpeciesFromName accepts; changing one changes both the paths and the
// data files that can be read.
const char* const kSpeciesNames[SPECIES_COUNT] = {"Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"};

DECLARE_LOCALIZED_STRING(s_NameHuman, "SPECIESNAME_HUMAN");
DECLARE_LOCALIZED_STRING(s_NameRezid, "SPECIESNAME_REZID");
DECLARE_LOCALIZED_STRING(s_NameRededo, "SPECIESNAME_REDEDO");
DECLARE_LOCALIZED_STRING(s_NameRoru, "SPECIESNAME_RORU");
DECLARE_LOCALIZED_STRING(s_NameVaru, "SPECIESNAME_VARU");

// These hold 1.0 until the constants file sets them. SpeciesInfo::Init copies the values, so the
// file must be read before Init for its figures to reach the records.
float s_SensorModHuman = 1.0f;
float s_SensorModRezid = 1.0f;
float s_SensorModRededo = 1.0f;
float s_SensorModRoru = 1.0f;
float s_SensorModVaru = 1.0f;
GlobalConstEntry s_SensorModHumanEntry(&s_SensorModHuman, "SENSORMOD_HUMAN", ParseConstFloat,
                                       "Data/Species.txt");
GlobalConstEntry s_SensorModRezidEntry(&s_SensorModRezid, "SENSORMOD_REZID", ParseConstFloat,
                                       "Data/Species.txt");
GlobalConstEntry s_SensorModRededoEntry(&s_SensorModRededo, "SENSORMOD_REDEDO", ParseConstFloat,
                                        "Data/Species.txt");
GlobalConstEntry s_SensorModRoruEntry(&s_SensorModRoru, "SENSORMOD_RORU", ParseConstFloat,
                                      "Data/Species.txt");
GlobalConstEntry s_SensorModVaruEntry(&s_SensorModVaru, "SENSORMOD_VARU", ParseConstFloat,
                                      "Data/Species.txt");

// The universal antidote protects against plague kinds 0 to 3.
constexpr uint32_t kUniversalAntidoteMask = 0xFu;

SpeciesInfo s_Species[SPECIES_COUNT];

// Rows are filled by position, and most neighbours are floats: a value added or moved here without
// the same change in every row shifts the figures after it, often without a compile error.
struct SpeciesValues {
    int32_t driveType;
    float salvage, research, output, population, income, colonyCost, suitTolerance, planetDamage;
    const char* nodeTrackingTech;
    int32_t colonyAmountBonus;
    float colonyAmountFactor, miningYield;
    // A pointer and not a number, because the constant may still change after this table is built;
    // Init reads through it.
    const float* sensorModifier; // null: 1.0
    uint32_t traitBits;
};

// One row per species in the order of kSpeciesNames. The fifth row, for "_NPC", has no sensor
// constant, so its modifier is 1.0.
const SpeciesValues kValues[SPECIES_COUNT] = {
    {DRIVE_NODE, 0.07f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, "CCC_NdTrkHum", 0, 10.0f,
     1.0f, &s_SensorModHuman, 1},
    {DRIVE_STL, 0.07f, 0.85f, 1.15f, 1.20f, 1.0f, 1.0f, 0.5f, 1.0f, "", 0, 10.0f, 1.0f,
     &s_SensorModRezid, 0},
    {DRIVE_WARP, 0.07f, 0.90f, 1.10f, 1.10f, 1.0f, 1.0f, 0.25f, 0.85f, "", 0, 10.0f, 1.0f,
     &s_SensorModRededo, 0},
    {DRIVE_STUTTER, 0.15f, 1.40f, 0.90f, 0.80f, 1.0f, 1.0f, 0.0f, 0.95f, "", 0, 10.0f, 1.0f,
     &s_SensorModRoru, 0},
    {DRIVE_STL, 0.07f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, "", 0, 10.0f, 1.0f, nullptr, 0},
    {DRIVE_NODE, 0.20f, 0.75f, 0.90f, 2.0f, 1.15f, 0.80f, 0.25f, 1.0f, "CCC_NdTrkVar", 10,
     40.0f, 2.0f, &s_SensorModVaru, 2},
};

// Replaces the first "%s" with the species name: "Species/%s/sections" for species 0 gives
// "Species/Human/sections". The format must contain "%s", or replace throws, and the species must
// be valid, since the name is indexed unchecked.
std::string SpeciesDir(const char* format, int32_t species)
{
    std::string text = format;
    text.replace(text.find("%s"), 2, kSpeciesNames[species]);
    return text;
}

} // namespace

// The non-player species has no such tech and gets an empty name without a warning. An invalid
// number logs a warning and leaves outName as the caller passed it.
void GetSpeciesTranslationTech(int32_t species, std::string& outName)
{
    switch (species) {
    case SPECIES_HUMAN:
        outName = "CCC_TrnsHum";
        return;
    case SPECIES_REZID:
        outName = "CCC_TrnsRez";
        return;
    case SPECIES_REDEDO:
        outName = "CCC_TrnsRed";
        return;
    case SPECIES_RORU:
        outName = "CCC_TrnsRor";
        return;
    case SPECIES_VARU:
        outName = "CCC_TrnsVar";
        return;
    case SPECIES_NPC:
        outName.clear();
        return;
    default:
        LogWarning("Species %s: No translation tech.\n", SpeciesName(species));
    }
}

bool IsValidSpecies(int32_t species)
{
    return species >= 0 && species < SPECIES_COUNT;
}

bool IsPlayableSpecies(int32_t species)
{
    for (int32_t playable : kPlayableSpecies)
        if (playable == species)
            return true;
    return false;
}

const char* SpeciesName(int32_t species)
{
    return IsValidSpecies(species) ? kSpeciesNames[species] : "";
}

// Text for display, unlike SpeciesName, whose result is a fixed key for paths and data. The
// non-player species has no label and gets the same empty text as an invalid number.
const char* SpeciesLocalizedName(int32_t species)
{
    switch (species) {
    case SPECIES_HUMAN:
        return s_NameHuman;
    case SPECIES_REZID:
        return s_NameRezid;
    case SPECIES_REDEDO:
        return s_NameRededo;
    case SPECIES_RORU:
        return s_NameRoru;
    case SPECIES_VARU:
        return s_NameVaru;
    default:
        return "";
    }
}

// Case is ignored, and "_NPC" is accepted like the others. On failure *out keeps its value, so
// callers can preset a marker such as -1; a null out just tests the name.
bool SpeciesFromName(const char* text, int32_t* out)
{
    if (!text)
        return false;
    for (int32_t i = 0; i < SPECIES_COUNT; ++i) {
        if (strcasecmp(kSpeciesNames[i], text) == 0) {
            if (out)
                *out = i;
            return true;
        }
    }
    return false;
}

bool SpeciesFromNameLogged(int32_t& out, const char* text)
{
    if (SpeciesFromName(text, &out))
        return true;
    LogWarning("  [%s] unrecognized species\n", text ? text : "");
    // Zero is also the number of "Human", so only the return value tells a failure from a real
    // match.
    out = 0;
    return false;
}

// The folder comes from the species' record, or from the default record for an invalid number. A
// null file name leaves the folder with a trailing slash.
void SpeciesSectionPath(std::string& out, const char* fileName, int32_t species)
{
    out = SpeciesInfo::Get(species).m_SectionsDir + "/" + (fileName ? fileName : "");
}

void SpeciesWeaponArtPath(std::string& out, const char* fileName, int32_t species)
{
    out = SpeciesInfo::Get(species).m_WeaponArtDir + "/" + (fileName ? fileName : "");
}

// Appends three paths and never clears the list, so a caller that wants just these must pass an
// empty one.
void DebrisModels::Init(std::vector<std::string>& out, int32_t species)
{
    if (!IsValidSpecies(species)) {
        LogWarning("Species %s: No debris models.\n", SpeciesName(species));
        return;
    }
    // Non-player actors break apart like human ships.
    const char* owner = species == SPECIES_NPC ? kSpeciesNames[SPECIES_HUMAN] : kSpeciesNames[species];
    for (const char* file : {"debris01.X", "debris02.X", "debris03.X"})
        out.push_back(std::string("Species/") + owner + "/art/debris/" + file);
}

bool SpeciesInfo::Init()
{
    for (int32_t i = 0; i < SPECIES_COUNT; ++i) {
        SpeciesInfo& info = s_Species[i];
        const SpeciesValues& v = kValues[i];
        // Starting from a fresh record lets Init run again: without it the debris list would grow
        // by three paths each time, and mask bits would carry over.
        info = SpeciesInfo();
        info.m_Index = i;
        info.m_BaseDir = SpeciesDir("Species/%s", i);
        info.m_SectionsDir = SpeciesDir("Species/%s/sections", i);
        info.m_SectionArtDir = SpeciesDir("Species/%s/art/sections", i);
        info.m_DamagedSectionArtDir = SpeciesDir("Species/%s/art/sections_dam", i);
        info.m_WeaponsDir = SpeciesDir("Species/%s/weapons", i);
        info.m_WeaponArtDir = SpeciesDir("Species/%s/art/weapons", i);
        info.m_DriveType = v.driveType;
        info.m_SalvageChance = v.salvage;
        info.m_ResearchModifier = v.research;
        info.m_OutputModifier = v.output;
        info.m_PopulationModifier = v.population;
        info.m_IncomeModifier = v.income;
        info.m_ColonyCostFactor = v.colonyCost;
        info.m_SuitabilityToleranceBonus = v.suitTolerance;
        info.m_PlanetDamageFactor = v.planetDamage;
        GetSpeciesTranslationTech(i, info.m_TranslationTech);
        info.m_NodeTrackingTech = v.nodeTrackingTech;
        DebrisModels::Init(info.m_DebrisModels, i);
        info.m_ColonyAmountBonus = v.colonyAmountBonus;
        info.m_ColonyAmountFactor = v.colonyAmountFactor;
        info.m_MiningYieldFactor = v.miningYield;
        info.m_SensorModifier = v.sensorModifier ? *v.sensorModifier : 1.0f;
        info.m_NotVaru = i != SPECIES_VARU;
        info.m_TraitBits = v.traitBits;
    }
    // Each playable species but Varu itself adds the bit of its number: 0, 1, 2 and 3 give 1 + 2 +
    // 4 + 8 = 15. This follows the loop because the loop replaces the whole record.
    SpeciesInfo& varu = s_Species[SPECIES_VARU];
    for (int32_t playable : kPlayableSpecies)
        if (playable != SPECIES_VARU)
            varu.m_SlaveSpeciesMask |= 1u << playable;
    varu.m_InnateAntidoteMask = kUniversalAntidoteMask;
    return true;
}

// Never fails: an invalid number gets a shared default record. Use Find where the caller has to
// notice a bad number, since it returns null instead.
const SpeciesInfo& SpeciesInfo::Get(int32_t species)
{
    if (IsValidSpecies(species))
        return s_Species[species];
    static const SpeciesInfo s_Default;
    return s_Default;
}

const SpeciesInfo* SpeciesInfo::Find(int32_t species)
{
    return IsValidSpecies(species) ? &s_Species[species] : nullptr;
}

// Both calls select entries by this file's path, so the labels and sensor constants above must be
// declared in the same file as this function.
void RegisterSpeciesInfoLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
