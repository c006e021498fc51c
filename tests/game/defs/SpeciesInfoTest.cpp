/*
 * Checks how species are found by name and by index, what the species table holds, and how the
 * table behaves outside its range. SpeciesInfo is global and is filled by Init, so each test that
 * reads records calls Init first and stops if it fails. Expected log messages are captured from
 * the error stream and compared as text. The last test loads the shipped constants and strings
 * before Init, to see real values arrive in the records and labels.
 */
#include "game/defs/SpeciesInfo.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameEnums.h"

#include "ConstLoadSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Species, NamesParseWithoutCase)
{
    // The index starts at -7, which no species uses, so a case that expects -7 proves that a
    // failed lookup leaves the caller's variable alone.
    struct Case {
        const char* text;
        bool ok;
        int32_t index;
    };
    // Case is ignored, but the whole name has to match: "_npc" is found while "NPC" lacks the
    // underscore and "Humans" has a letter too many.
    const Case cases[] = {{"varu", true, 5},  {"VARU", true, 5},     {"Varu", true, 5}, {"_npc", true, 4},
                          {"NPC", false, -7}, {"Humans", false, -7}, {"", false, -7},   {"human", true, 0}};
    for (const Case& c : cases) {
        int32_t index = -7;
        EXPECT_EQ(SpeciesFromName(c.text, &index), c.ok) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    // The index pointer may be null when the caller only wants to know whether the name exists.
    EXPECT_TRUE(SpeciesFromName("Roru", nullptr));

    int32_t index = -7;
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(SpeciesFromNameLogged(index, "Klingon"));
    // Unlike SpeciesFromName, the logging variant overwrites the index on failure, so -7 becomes
    // 0, which is also the human species.
    EXPECT_EQ(index, 0);
    EXPECT_NE(err.Text().find("  [Klingon] unrecognized species\n"), std::string::npos);

    EXPECT_STREQ(SpeciesName(4), "_NPC");
    // Indexes past either end give an empty string and not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(SpeciesName(6), "");
    EXPECT_STREQ(SpeciesName(-1), "");
    // Species 4 has an internal name but no label for display.
    EXPECT_STREQ(SpeciesLocalizedName(4), "");
    EXPECT_STREQ(SpeciesLocalizedName(6), "");
}

TEST(Species, PlayableListIsATableWithoutTheNonPlayerSpecies)
{
    EXPECT_EQ(kPlayableSpeciesCount, 5);
    // Indexed by species. The gap at 4 means that counting from 0 to kPlayableSpeciesCount - 1
    // would include the non-player species and miss 5, so loops have to go through
    // kPlayableSpecies.
    const bool playable[] = {true, true, true, true, false, true};
    for (int32_t s = 0; s < SPECIES_COUNT; ++s)
        EXPECT_EQ(IsPlayableSpecies(s), playable[s]) << s;
    for (int32_t s : {-1, 6, 31, 1 << 30})
        EXPECT_FALSE(IsPlayableSpecies(s)) << s;
    for (int32_t s : kPlayableSpecies)
        EXPECT_NE(s, SPECIES_NPC);
}

TEST(SpeciesInfo, InitBuildsTheTable)
{
    ASSERT_TRUE(SpeciesInfo::Init());
    const SpeciesInfo& varu = SpeciesInfo::Get(SPECIES_VARU);
    EXPECT_EQ(varu.m_Index, 5);
    EXPECT_EQ(varu.m_DriveType, DRIVE_NODE);
    EXPECT_FLOAT_EQ(varu.m_SalvageChance, 0.20f);
    EXPECT_FLOAT_EQ(varu.m_PopulationModifier, 2.0f);
    EXPECT_FLOAT_EQ(varu.m_ColonyCostFactor, 0.80f);
    EXPECT_EQ(varu.m_ColonyAmountBonus, 10);
    EXPECT_FLOAT_EQ(varu.m_ColonyAmountFactor, 40.0f);
    EXPECT_FALSE(varu.m_NotVaru);
    EXPECT_EQ(varu.m_TraitBits, 2u);
    // 0xF sets bits 0 to 3 and leaves 4 and 5 clear, in line with the two HasTraitBit2 answers
    // below.
    EXPECT_EQ(varu.m_SlaveSpeciesMask, 0xFu);
    EXPECT_FALSE(varu.HasTraitBit2(5));
    EXPECT_TRUE(varu.HasTraitBit2(3));
    EXPECT_EQ(varu.m_InnateAntidoteMask, 0xFu);
    EXPECT_EQ(varu.m_NodeTrackingTech, "CCC_NdTrkVar");

    const SpeciesInfo& rededo = SpeciesInfo::Get(SPECIES_REDEDO);
    EXPECT_EQ(rededo.m_DriveType, DRIVE_WARP);
    EXPECT_FLOAT_EQ(rededo.m_PlanetDamageFactor, 0.85f);
    EXPECT_FLOAT_EQ(rededo.m_SuitabilityToleranceBonus, 0.25f);
    EXPECT_EQ(rededo.m_TranslationTech, "CCC_TrnsRed");
    EXPECT_EQ(rededo.m_NodeTrackingTech, "");
    EXPECT_TRUE(rededo.m_NotVaru);
    EXPECT_FALSE(rededo.HasTraits());
    EXPECT_FALSE(rededo.HasTraits2());

    const SpeciesInfo& human = SpeciesInfo::Get(SPECIES_HUMAN);
    EXPECT_TRUE(human.HasTraitBit(0));
    EXPECT_FALSE(human.HasTraitBit(1));
    EXPECT_EQ(human.m_WeaponArtDir, "Species/Human/art/weapons");
    EXPECT_EQ(human.m_DamagedSectionArtDir, "Species/Human/art/sections_dam");

    const SpeciesInfo& npc = SpeciesInfo::Get(SPECIES_NPC);
    EXPECT_EQ(npc.m_SectionsDir, "Species/_NPC/sections");
    EXPECT_EQ(npc.m_TranslationTech, "");
    // The non-player species has a sections folder of its own but uses the human debris models.
    EXPECT_EQ(npc.m_DebrisModels, human.m_DebrisModels);
    EXPECT_FLOAT_EQ(npc.m_SensorModifier, 1.0f);
    // The size is asserted first because reading element 2 of a shorter vector would be undefined.
    ASSERT_EQ(human.m_DebrisModels.size(), 3u);
    EXPECT_EQ(human.m_DebrisModels[2], "Species/Human/art/debris/debris03.X");
    EXPECT_EQ(SpeciesInfo::Get(SPECIES_RORU).m_DebrisModels[0], "Species/Roru/art/debris/debris01.X");

    std::string path;
    // The helper replaces the string's content, as the reuse of path for the weapon file below
    // shows.
    SpeciesSectionPath(path, "DEArmor.txt", SPECIES_REZID);
    EXPECT_EQ(path, "Species/Rezid/sections/DEArmor.txt");
    SpeciesWeaponArtPath(path, "laser.dds", SPECIES_VARU);
    EXPECT_EQ(path, "Species/Varu/art/weapons/laser.dds");

    EXPECT_EQ(SpeciesInfo::GetDriveType(SPECIES_RORU), DRIVE_STUTTER);
    EXPECT_EQ(SpeciesInfo::GetTranslationTechName(SPECIES_REZID), "CCC_TrnsRez");
    EXPECT_EQ(SpeciesInfo::GetSlaveSpeciesMask(SPECIES_HUMAN), 0u);
}

TEST(SpeciesInfo, IndexesOutsideTheTableGetTheDefaultRecord)
{
    ASSERT_TRUE(SpeciesInfo::Init());
    // Covers the first two indexes past the end, a negative one and a very large one.
    for (int32_t s : {6, 7, -1, 1 << 30}) {
        const SpeciesInfo& info = SpeciesInfo::Get(s);
        // An index of -1 marks the default record. Get can therefore be used without a range
        // check, while Find returns null for the same input and lets the caller notice it.
        EXPECT_EQ(info.m_Index, -1);
        EXPECT_FLOAT_EQ(info.m_SalvageChance, 0.07f);
        EXPECT_FLOAT_EQ(info.m_ResearchModifier, 1.0f);
        EXPECT_FLOAT_EQ(info.m_SuitabilityToleranceBonus, 0.0f);
        EXPECT_TRUE(info.m_NotVaru);
        EXPECT_TRUE(info.m_DebrisModels.empty());
        EXPECT_EQ(info.m_SectionsDir, "");
        EXPECT_EQ(SpeciesInfo::Find(s), nullptr);
    }
    // Addresses are compared: both functions hand out the same record, not copies.
    EXPECT_EQ(SpeciesInfo::Find(3), &SpeciesInfo::Get(3));

    std::vector<std::string> models;
    qvtest::CaptureFd err(2);
    // For an index without a species the list stays empty and a message is logged.
    DebrisModels::Init(models, 6);
    EXPECT_TRUE(models.empty());
    EXPECT_NE(err.Text().find("Species : No debris models.\n"), std::string::npos);
}

// The shipped tunable constants and string table load without a warning and
// reach the species table.
TEST(SpeciesInfo, ShippedConstantsAndLabels)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    {
        // The block confines the capture to the two loads whose warnings are checked.
        qvtest::CaptureFd err(2);
        GlobalConsts::LoadAll();
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
        // Keys that only the game's own libraries register are not this program's.
        EXPECT_EQ(qvtest::WithoutUnregisteredKeyWarnings(err.Text()), "");
    }
    // Init comes after LoadAll because the table is to be built from the loaded constants, as
    // Roru's sensor modifier shows.
    ASSERT_TRUE(SpeciesInfo::Init());
    EXPECT_FLOAT_EQ(SpeciesInfo::Get(SPECIES_RORU).m_SensorModifier, 1.25f);
    EXPECT_STREQ(SpeciesLocalizedName(SPECIES_REDEDO), "Rededo");
    EXPECT_STREQ(ShipClassLocalizedName(SHIPCLASS_CRUISER), "Cruiser");
    EXPECT_STREQ(ShipClassLocalizedAbbrev(SHIPCLASS_DREADNOUGHT), "DN");
    EXPECT_STREQ(SectionTypeLocalizedName(SECTION_ENGINE), "Engine");
    // Section type 3 has no label, so the result is empty and not null.
    EXPECT_STREQ(SectionTypeLocalizedName(3), "");
    FileSystem::Shutdown();
}

} // namespace
