/*
 * Feeds small section scripts to SectionDictionary and checks the parsed fields, the derived flags
 * and the exact warnings. The fixture creates a sections folder per species, mounts the current
 * folder as the data tree and loads a tiny tech tree that the scripts refer to. From there a test
 * either parses one file through Load or writes index files and constructs a whole dictionary
 * through Build. Both helpers capture standard error into m_Log, replacing the earlier text, so a
 * log has to be checked before the next call.
 */
#include "game/defs/SectionDictionary.h"
#include "TechTestSupport.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechEra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using techtest::Contains;
using Section = SectionDictionary::Section;

// Counts matches that do not overlap, because the search resumes behind the whole match: "aa"
// occurs twice in "aaaa". The part must not be empty, or the position would never advance.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// SLD_Clk and SLD_ImpClk form the group that scripts name as grp_Cloaks. SLD_Intang is
// deliberately left out of it, and NOT_A_TECH is absent so that scripts can refer to an unknown
// tech.
const char* const kTechText = R"(
tech { name IND_CruisCon family IND }
tech { name IND_DreadCon family IND }
tech { name SLD_Clk family SLD group Cloaks }
tech { name SLD_ImpClk family SLD group Cloaks }
tech { name SLD_Intang family SLD }
tech { name SLD_Def family SLD }
tech { name CCC_SnsJam family CCC }
tech { name DRV_Fusn family DRV }
tech { name DRV_PlsmFoc family DRV }
)";

// Section files in a fresh folder mounted as the data tree.
class SectionDictionaryTest : public ::testing::Test {
protected:
    // The species and ship class tables come first, since the folder names are taken from
    // SpeciesInfo. The folders must exist before Write puts files into them, and the tech tree is
    // loaded last, once the file system is mounted.
    void SetUp() override
    {
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        for (int32_t species = 0; species < SPECIES_COUNT; ++species)
            std::filesystem::create_directories(SpeciesInfo::GetSectionsDir(species));
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
        techtest::LoadWarnings(kTechText, &m_Tree);
    }
    void TearDown() override { FileSystem::Shutdown(); }

    void Write(int32_t species, const std::string& file, const std::string& text)
    {
        qvtest::WriteFile(SpeciesInfo::GetSectionsDir(species) + "/" + file, text);
    }
    void WriteIndex(int32_t species, const std::string& text) { Write(species, "_shipsections.txt", text); }

    // Builds the dictionary and keeps what it logged.
    std::unique_ptr<SectionDictionary> Build()
    {
        // The capture covers only the constructor, where the index files and sections are read, so
        // m_Log holds what building the dictionary printed.
        qvtest::CaptureFd err(2);
        auto dictionary = std::make_unique<SectionDictionary>(m_Tree.get());
        m_Log = err.Text();
        return dictionary;
    }
    // Loads one Human section file on its own.
    std::unique_ptr<Section> Load(const std::string& text, const std::string& file = "Test.shipsection")
    {
        Write(SPECIES_HUMAN, file, text);
        qvtest::CaptureFd quiet(2);
        // LoadSectionFile is a member, so a dictionary is needed even for one file. Its
        // construction complains about the absent index files; that output goes to a separate
        // capture, which is ended before the next one starts, so m_Log keeps just the messages
        // about this section.
        SectionDictionary empty(m_Tree.get());
        quiet.Restore();
        qvtest::CaptureFd err(2);
        // The 5 is the section number, which the caller supplies because the file itself does not
        // contain it.
        auto section =
            empty.LoadSectionFile(SpeciesInfo::GetSectionsDir(SPECIES_HUMAN) + "/" + file, SPECIES_HUMAN, 5);
        m_Log = err.Text();
        return section;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<MasterTechTree> m_Tree;
    std::string m_Log;
};

TEST_F(SectionDictionaryTest, KeysAndDerivedFields)
{
    auto s = Load(R"(
// Only the first shipsection block counts; other blocks are skipped.
other { shipsection { model wrong.X } }
shipsection
{
    model "Species/Human/art/sections/Test.X"
    section_type command
    section_class Cruiser
    mass 1200.5
    crew -3
    cost 300
    cpoints 2
    cpoints 3
    colonizer_pop 0
    colonizer_infra 50
    command_quota 7
    requires SLD_Clk
    requires SLD_Intang
    requires grp_Cloaks
    requires SLD_Def
    requires NOT_A_TECH
    requires grp_Nothing
    range 12
    health -5
    exclude DEArmor
    preview_ofs "1 2 3"
    netforcelimits { speed 40 }
    thruster { node T1 thrust 250 effect fx idle_effect idle }
    dir_thruster { node T2 }
    option SLD_ImpClk
    option NOT_A_TECH
    optiondef { option NOT_A_TECH option DRV_Fusn option DRV_PlsmFoc }
    option { option NOT_A_TECH }
    unknown_block { a { b c } }
    bank
    {
        turretclass standard
        turretsize medium
        weapon Weapons/las_uv.weapon
        mount { node M1 min_azimuth 90 max_azimuth -90 min_inclination 10 max_inclination -20 }
        mount { node M2 min_azimuth -45 max_azimuth 45 min_inclination 0 max_inclination 60 }
    }
    bank { turretclass missilerider mount { node M3 } }
}
shipsection { model second.X }
)");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Model, "Species/Human/art/sections/Test.X");
    EXPECT_EQ(s->m_Species, SPECIES_HUMAN);
    EXPECT_EQ(s->m_Number, 5);
    EXPECT_EQ(s->m_SectionType, SECTION_COMMAND);
    EXPECT_EQ(s->m_ShipClass, SHIPCLASS_CRUISER);
    EXPECT_FLOAT_EQ(s->m_Mass, 1200.5f);
    // Negative crew is raised to 0, and so is the negative health further down.
    EXPECT_EQ(s->m_Crew, 0);
    EXPECT_EQ(s->m_Cost, 300);
    // Repeated cpoints lines add up, 2 + 3 = 5, whereas most repeated keys would be expected to
    // overwrite.
    EXPECT_EQ(s->m_CommandPoints, 5);
    EXPECT_EQ(s->m_ColonizerPopulation, 0);
    // The script gives infrastructure in percent, so 50 is stored as 0.5.
    EXPECT_FLOAT_EQ(s->m_ColonizerInfrastructure, 0.5f);
    // The quota is stored doubled, 7 becoming 14. The command quota flag depends on exceeding the
    // standard 6, as the capability cases show.
    EXPECT_EQ(s->m_CommandQuota, 14);
    EXPECT_FLOAT_EQ(s->m_Range, 12.0f);
    EXPECT_FLOAT_EQ(s->m_Health, 0.0f);
    EXPECT_FLOAT_EQ(s->m_ForceLimits.m_MaxSpeed, 40.0f);
    ASSERT_EQ(s->m_Excludes.size(), 1u);
    EXPECT_FLOAT_EQ(s->m_PreviewOffset.z, 3.0f);
    // The dir_thruster block is reported and dropped, leaving T1 alone.
    ASSERT_EQ(s->m_Thrusters.size(), 1u);
    EXPECT_EQ(s->m_Thrusters[0].m_IdleEffect, "idle");
    EXPECT_FLOAT_EQ(s->m_Thrusters[0].m_Thrust, 250.0f);

    // Both cloak kinds cancel each other; the cruiser tech was added last.
    const uint32_t flags = s->m_Flags;
    EXPECT_EQ(flags & (SECTIONFLAG_CLOAK | SECTIONFLAG_INTANGIBLE), 0u);
    EXPECT_TRUE(flags & SECTIONFLAG_DEFLECTOR);
    EXPECT_TRUE(flags & SECTIONFLAG_COMMANDQUOTA);
    EXPECT_TRUE(flags & SECTIONFLAG_RANGE);
    EXPECT_TRUE(flags & SECTIONFLAG_LAUNCHER);
    EXPECT_FALSE(flags & SECTIONFLAG_SCANRANGE);
    // Without a scanrange line the range is still 2, but the flag stays clear; the flag marks a
    // range that was given explicitly.
    EXPECT_FLOAT_EQ(s->m_ScanRange, 2.0f);
    // The groups are SLD_Clk, SLD_Intang, grp_Cloaks, SLD_Def and the cruiser tech, in that order.
    // The unknown tech and the unknown group add none, which is why the cruiser tech sits at index
    // 4.
    EXPECT_EQ(s->m_Prerequisites.GetGroupCount(), 5u);
    EXPECT_EQ(s->m_Prerequisites.GetGroupSize(2), 2); // grp_Cloaks
    EXPECT_EQ(s->m_Prerequisites.GetGroupTech(4, 0), m_Tree->FindTech("IND_CruisCon"));
    EXPECT_NE(s->RequiresTech("SLD_Def", m_Tree.get()), nullptr);
    EXPECT_EQ(s->RequiresTech("CCC_SnsJam", m_Tree.get()), nullptr);

    // Options: one group per existing key line, one per block with an existing tech.
    ASSERT_EQ(s->m_Options.GetGroupCount(), 2u);
    EXPECT_EQ(s->m_Options.GetGroupSize(1), 2);
    ASSERT_EQ(s->m_OptionIsDefault.size(), 2u);
    EXPECT_FALSE(s->m_OptionIsDefault[0]);
    EXPECT_TRUE(s->m_OptionIsDefault[1]);
    EXPECT_TRUE(s->OffersOption("drv_plsmfoc"));

    ASSERT_EQ(s->m_Banks.size(), 2u);
    // Mounts of all banks share one flat array, and a bank refers to its part by first index and
    // count: the first bank owns mounts 0 and 1, the second starts at 2.
    ASSERT_EQ(s->m_Mounts.size(), 3u);
    EXPECT_EQ(s->m_Banks[0].m_TurretSize, TURRET_MEDIUM);
    EXPECT_EQ(s->m_Banks[0].m_MountCount, 2);
    EXPECT_EQ(s->m_Banks[0].m_Weapon, "Weapons/las_uv.weapon");
    EXPECT_EQ(s->m_Banks[1].m_FirstMount, 2);
    // The second bank names no turret size and falls back to small.
    EXPECT_EQ(s->m_Banks[1].m_TurretSize, TURRET_SMALL);
    EXPECT_EQ(s->m_TotalMounts, 3);
    const float halfPi = static_cast<float>(M_PI / 2);
    // Angles are converted from degrees to radians, and limits given the wrong way round are
    // swapped: 90 and -90 become -pi/2 and pi/2. The inclination pair 10 and -20 is put in order
    // too.
    EXPECT_FLOAT_EQ(s->m_Mounts[0].m_MinAzimuth, -halfPi);
    EXPECT_FLOAT_EQ(s->m_Mounts[0].m_MaxAzimuth, halfPi);
    EXPECT_LT(s->m_Mounts[0].m_MinInclination, s->m_Mounts[0].m_MaxInclination);

    EXPECT_EQ(s->m_FilePath, "Species/Human/sections/Test.shipsection");
    // The name is the file name without its extension, and the display name is that name behind a
    // fixed prefix.
    EXPECT_EQ(s->m_Name, "Test");
    EXPECT_EQ(s->m_DisplayName, "@SECTIONNAME_Test");
    EXPECT_EQ(s->m_Abbreviation, "");
    // The damaged model's path is put together from species, class and section type. A command
    // section has a neighbour only behind it, so the fore socket stays empty.
    EXPECT_EQ(s->m_DamagedModel, "Species/Human/art/sections_dam/CruiserCommand.X");
    EXPECT_EQ(s->m_DamagedSocketAft, "CommandNode");
    EXPECT_EQ(s->m_DamagedSocketFore, "");

    // NOT_A_TECH also appears in option lines, yet its message is expected once: it belongs to the
    // requires line alone.
    for (const char* line :
         {"SectionDictionary::Section::ParsePreqValue: tech not found, NOT_A_TECH\n",
          "SectionDictionary::Section::ParsePreqValue: tech group not found, grp_Nothing\n",
          "dir_thruster is no longer supported!\n"})
        EXPECT_EQ(Count(m_Log, line), 1u) << line;
    // The mounts of the rider bank need no arcs; the standard ones have all four.
    EXPECT_FALSE(Contains(m_Log, "arc limits"));
}

TEST_F(SectionDictionaryTest, CapabilityRulesAndTheirWarnings)
{
    struct Case {
        const char* body;
        uint32_t flagsSet;
        uint32_t flagsClear;
        const char* warning; // null: no warning at all
    };
    // Each body is the whole content of a shipsection block. Flags in the first mask must be set
    // and those in the second clear; bits in neither mask are not checked. Several rows come in
    // pairs around a limit, such as command_quota 6 and 7 or scanrange 5 and 0, to show where a
    // capability begins.
    const Case cases[] = {
        {"command_quota 6", 0, SECTIONFLAG_COMMANDQUOTA, nullptr},
        {"command_quota 7", SECTIONFLAG_COMMANDQUOTA, 0, nullptr},
        {"refinery true", 0, SECTIONFLAG_REFINERY | SECTIONFLAG_TANKER,
         "Ignoring 'refinery'.  It is only valid if 'refueling_capacity' is also specified.\n"},
        {"refinery 1 refueling_capacity 10", SECTIONFLAG_REFINERY | SECTIONFLAG_TANKER, 0, nullptr},
        {"mining_capacity 40", SECTIONFLAG_MINING, 0,
         "'mining_rate' not specified for mining ship.  Using default value.\n"},
        {"colonizer_pop 3", SECTIONFLAG_COLONIZER, 0, nullptr},
        {"scanrange 5", SECTIONFLAG_SCANRANGE, 0, nullptr},
        {"scanrange 0", 0, SECTIONFLAG_SCANRANGE, nullptr},
        {"requires SLD_Clk", SECTIONFLAG_CLOAK, SECTIONFLAG_INTANGIBLE, nullptr},
        {"requires SLD_Intang", SECTIONFLAG_INTANGIBLE, SECTIONFLAG_CLOAK, nullptr},
        {"requires CCC_SnsJam", SECTIONFLAG_SENSORJAM, 0, nullptr},
        {"defence_platform 1 autonomous 1", SECTIONFLAG_DEFENCEPLATFORM, 0, nullptr},
        {"gateship true ramscoop true aicontrol true freighter true node_bore true",
         SECTIONFLAG_GATESHIP | SECTIONFLAG_RAMSCOOP | SECTIONFLAG_AICONTROL | SECTIONFLAG_FREIGHTER |
             SECTIONFLAG_NODEBORE,
         0, nullptr},
        {"prisoner_capacity 30 repair_capacity 4", SECTIONFLAG_PRISONERS | SECTIONFLAG_REPAIR, 0, nullptr},
        {"prisoner_capacity -1 repair_capacity 0", 0, SECTIONFLAG_PRISONERS | SECTIONFLAG_REPAIR, nullptr},
        {"range 50", SECTIONFLAG_RANGE, 0, nullptr},
        {"cost -5", 0, 0, "SectionDictionary::ParseSectionChunk: Warn: savings cost < 0\n"},
        {"section_type Hull", 0, 0, "  [Hull] unrecognized section\n"},
    };
    for (const Case& c : cases) {
        auto s = Load(std::string("shipsection { ") + c.body + " }");
        ASSERT_NE(s, nullptr) << c.body;
        EXPECT_EQ(s->m_Flags & c.flagsSet, c.flagsSet) << c.body;
        EXPECT_EQ(s->m_Flags & c.flagsClear, 0u) << c.body;
        // Without an expected warning the log must be completely empty, so a new message for a
        // harmless script fails here too.
        if (c.warning)
            EXPECT_EQ(Count(m_Log, c.warning), 1u) << c.body << "\n" << m_Log;
        else
            EXPECT_EQ(m_Log, "") << c.body;
    }
    auto mining = Load("shipsection { mining_capacity 40 }");
    // The default mining rate that the warning speaks of is 100.
    EXPECT_EQ(mining->m_MiningRate, 100);
    auto quota = Load("shipsection { command_quota 6 }");
    // A quota of 6 is doubled to 12 as well, although it sets no flag.
    EXPECT_EQ(quota->m_CommandQuota, 12);
    auto cost = Load("shipsection { cost -5 }");
    // A negative cost is reported but kept, unlike crew and health, which are raised to 0.
    EXPECT_EQ(cost->m_Cost, -5);
    // An unknown type does not leave the previous one in place. The last line sets the type back
    // to mission even though engine was read just before it.
    auto unknown = Load("shipsection { section_type Hull section_type engine section_type Hull }");
    EXPECT_EQ(unknown->m_SectionType, SECTION_MISSION);
}

TEST_F(SectionDictionaryTest, EngineEraArcsAnimsAndSounds)
{
    struct Case {
        const char* body;
        int32_t era;
        const char* warning;
    };
    // An engine section needs a valid engine era, an autonomous mission section may have one, and
    // a command section has its era ignored with a warning. Where no era is accepted the value
    // stays 0. The arc case has two incomplete mounts, one loose and one in a bank, but expects a
    // single warning for the section.
    const Case cases[] = {
        {"section_type engine engine_techera fusion", TECHERA_FUSION, nullptr},
        {"section_type engine engine_techera warp", 0, "'engine_techera' specified for %s is invalid.\n"},
        {"section_type engine", 0, "'engine_techera' not specified for engine section %s.\n"},
        {"section_type mission autonomous 1 engine_techera antimatter", TECHERA_ANTIMATTER, nullptr},
        {"section_type mission autonomous 1", 0, nullptr},
        {"section_type command engine_techera fusion", 0, "'engine_techera' ignored for section %s.\n"},
        {"engine_sound e.wav engine_sound_minrange 0", 0,
         "[%s] Engine sound min range is 0, sound may not be heard.\n"},
        {"section_sound s.wav section_sound_repeat 4 section_sound_minrange 0", 0,
         "[%s] Section sound min range is 0, sound may not be heard.\n"},
        {"section_sound s.wav", 0, "[%s] Section sound repeat time is ~0, weird sound effects may occur!\n"},
        {"mount { node A min_azimuth -10 max_azimuth 10 } bank { mount { node B min_azimuth 1 } }", 0,
         "[%s] Turrets missing one or more arc limits.\n"},
        {"anim { name a } anim { name b } anim { name c loop forever } anim { name d }", 0,
         "  [Test] too many concurrent anims (max 3)!\n"}, // the section's name
    };
    const std::string path = "Species/Human/sections/Test.shipsection";
    for (const Case& c : cases) {
        auto s = Load(std::string("shipsection { ") + c.body + " }");
        ASSERT_NE(s, nullptr) << c.body;
        EXPECT_EQ(s->m_EngineTechEra, c.era) << c.body;
        if (c.warning) {
            char expected[512];
            // Most messages name the section by its path, filled in for %s. The animation message
            // has no placeholder and passes through unchanged, since it uses the section's short
            // name.
            snprintf(expected, sizeof(expected), c.warning, path.c_str());
            EXPECT_EQ(Count(m_Log, expected), 1u) << c.body << "\n" << m_Log;
            // Counts the general prefix too, so that a second, unrelated warning cannot slip by.
            EXPECT_EQ(Count(m_Log, "Warning:"), 1u) << c.body << "\n" << m_Log;
        } else {
            EXPECT_EQ(m_Log, "") << c.body;
        }
    }
    auto anims =
        Load("shipsection { anim { name a event DeployMine event idle speed_scale 0.5 } anim { name b } "
             "anim { name c } anim { name d } }");
    // At most three animations are kept, and the fourth is dropped.
    ASSERT_EQ(anims->m_Anims.size(), 3u);
    EXPECT_EQ(anims->m_Anims[0].m_Event, ANIMEVENT_DEPLOYMINE) << "an unknown event changes nothing";
    EXPECT_EQ(anims->m_Anims[0].m_SpeedScale[1], 0.5);
    EXPECT_EQ(anims->m_Anims[2].m_Name, "c");
    // The track is the animation's position in the list, so the third one gets 2.
    EXPECT_EQ(anims->m_Anims[2].m_Track, 2);
    // A section-level mount makes a bank that counts no mounts.
    auto loose = Load("shipsection { mount { node A min_azimuth 0 max_azimuth 1 min_inclination 0 "
                      "max_inclination 1 turretsize large } }");
    ASSERT_EQ(loose->m_Banks.size(), 1u);
    EXPECT_EQ(loose->m_Banks[0].m_MountCount, 0);
    EXPECT_EQ(loose->m_Banks[0].m_TurretSize, TURRET_LARGE);
    EXPECT_EQ(loose->m_Mounts.size(), 1u);
    // The total adds up the banks' counts, so it is 0 here although m_Mounts has one entry.
    EXPECT_EQ(loose->m_TotalMounts, 0);
}

// Files that are no sections, and every cut of a good one, fail cleanly.
TEST_F(SectionDictionaryTest, BrokenFilesAreRejected)
{
    const std::string good = "shipsection\n{\n section_type engine engine_techera fission\n"
                             " bank { turretclass standard mount { node A min_azimuth 1 max_azimuth 2 "
                             "min_inclination 3 max_inclination 4 } }\n option { option DRV_Fusn }\n"
                             " anim { name x }\n netforcelimits { speed 3 }\n}\n";
    ASSERT_NE(Load(good), nullptr) << m_Log;
    // Cuts the text at every length from 0 up to size - 3. The longest cut ends right after the
    // netforcelimits block and lacks the outer closing brace, so even that one has to be rejected.
    // A parser that accepted end of file as the end of a block would pass the longer cuts.
    for (size_t length = 0; length + 2 < good.size(); ++length)
        EXPECT_EQ(Load(good.substr(0, length)), nullptr) << good.substr(0, length);
    // These have no shipsection block, or one that is never closed.
    for (const char* text : {"", "model a.X\n", "other { }", "shipsection", "shipsection {", "{ } }",
                             "shipsection { bank { mount { node a }"})
        EXPECT_EQ(Load(text), nullptr) << text;
    qvtest::CaptureFd quiet(2);
    SectionDictionary empty(m_Tree.get());
    EXPECT_EQ(empty.LoadSectionFile("Species/Human/sections/none.shipsection", 0, 1), nullptr);
}

TEST_F(SectionDictionaryTest, BuildsAndLooksUp)
{
    // Each index line pairs a section number with a file name. Numbers 2 and 3 point to an absent
    // file and to one without its closing brace, and the final 9 has no name; none of them may
    // stop the remaining entries from loading.
    WriteIndex(SPECIES_HUMAN, "0 Zero.shipsection\n1 DEFirst.shipsection\n2 missing.shipsection\n"
                              "3 broken.shipsection\n4 CRSecond.shipsection\n9");
    Write(SPECIES_HUMAN, "Zero.shipsection", "shipsection { section_type mission }");
    Write(SPECIES_HUMAN, "DEFirst.shipsection", "shipsection { section_type command }");
    Write(SPECIES_HUMAN, "broken.shipsection", "shipsection { section_type command");
    Write(SPECIES_HUMAN, "CRSecond.shipsection", "shipsection { section_class cruiser }");
    WriteIndex(SPECIES_NPC, "1 _Monster.shipsection");
    Write(SPECIES_NPC, "_Monster.shipsection", "shipsection { autonomous 1 }");
    WriteIndex(SPECIES_VARU, "7 DEFirst.shipsection");
    Write(SPECIES_VARU, "DEFirst.shipsection", "shipsection { }");
    // Later.shipsection is left out of the index on purpose, so that it can only be loaded on
    // request further down.
    Write(SPECIES_VARU, "Later.shipsection", "shipsection { section_type engine engine_techera fission }");
    std::filesystem::remove(SpeciesInfo::GetSectionsDir(SPECIES_REZID) + "/_shipsections.txt");

    const unsigned verbosity = GetConsoleVerbosity();
    // Progress lines go to standard output and depend on the console verbosity. That setting is
    // global, so the old value is put back after the build.
    SetConsoleVerbosity(4);
    qvtest::CaptureFd out(1);
    auto dictionary = Build();
    const std::string progress = out.Text();
    out.Restore();
    SetConsoleVerbosity(verbosity);

    // Three Human sections, one NPC section and one Varu section load; the missing and the broken
    // file take no slot.
    ASSERT_EQ(dictionary->GetCount(), 5u);
    EXPECT_TRUE(Contains(progress, "SectionDictionary: Caching ship section files...\n"));
    EXPECT_TRUE(Contains(progress,
                         "SectionDictionary: Loading [Species/Human/sections/missing.shipsection]...\n"
                         "  failed.\n"));
    EXPECT_TRUE(Contains(progress, "SectionDictionary: Done.\n"));
    for (int32_t species : {SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU})
        EXPECT_TRUE(Contains(m_Log, SpeciesInfo::GetSectionsDir(species) + "/_shipsections.txt")) << species;
    // One warning per distinct unlocalized name, in byte order.
    EXPECT_EQ(Count(m_Log, "Section name @SECTIONNAME_DEFirst not localized.\n"), 1u);
    const size_t cr = m_Log.find("@SECTIONNAME_CRSecond not");
    const size_t de = m_Log.find("@SECTIONNAME_DEFirst not");
    const size_t monster = m_Log.find("@SECTIONNAME__Monster not");
    EXPECT_TRUE(cr < de && de < monster) << m_Log;

    Section* zero = dictionary->GetAt(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(dictionary->GetAt(5), nullptr);
    // A section stores its own position, so code holding a pointer can get back to the index
    // without searching.
    for (size_t i = 0; i < dictionary->GetCount(); ++i)
        EXPECT_EQ(dictionary->GetAt(i)->m_DictionaryIndex, static_cast<int32_t>(i));
    // Zero.shipsection is in the dictionary at index 0, but number 0 is not a usable key and finds
    // nothing.
    EXPECT_EQ(dictionary->FindSectionByKey(0, 0), nullptr);
    EXPECT_EQ(dictionary->FindSectionByKey(0, 1)->m_Name, "DEFirst");
    EXPECT_EQ(dictionary->FindSectionByKey(5, 7)->m_Species, SPECIES_VARU);
    EXPECT_EQ(dictionary->FindSectionByKey(0, 3), nullptr);
    // Name lookup ignores case but stays within the given species, so the same monster is not
    // found under Human.
    EXPECT_EQ(dictionary->FindSectionByName("_monster", SPECIES_NPC)->m_Number, 1);
    EXPECT_EQ(dictionary->FindSectionByName("_Monster", SPECIES_HUMAN), nullptr);
    // Path lookup treats backslashes as slashes and ignores case, and must return the very same
    // object as the lookup by number.
    EXPECT_EQ(dictionary->FindSection("SPECIES\\HUMAN\\SECTIONS\\crsecond.shipsection"),
              dictionary->FindSectionByKey(0, 4));
    EXPECT_EQ(SectionNameOrEmpty(dictionary->FindSectionByKey(0, 4)), "CRSecond");
    EXPECT_EQ(SectionNameOrEmpty(nullptr), "");
    {
        qvtest::CaptureFd err(2);
        EXPECT_EQ(dictionary->GetSection("Species/Human/sections/none.shipsection"), nullptr);
        EXPECT_EQ(
            err.Text(),
            "Warning: [Species/Human/sections/none.shipsection] Can't find ship section in dictionary.\n");
    }

    // Sections loaded on request count down from -2.
    Section* later =
        dictionary->CreateRequestedSection("Species/Varu/sections/Later.shipsection", SPECIES_VARU);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->m_Number, -2);
    // A requested section is appended behind the five from the index files, so existing indices
    // stay valid.
    EXPECT_EQ(later->m_DictionaryIndex, 5);
    // Asking again with another spelling of the path returns the existing object and does not load
    // a second copy.
    EXPECT_EQ(dictionary->CreateRequestedSection("species/varu/sections/later.shipsection", SPECIES_VARU),
              later);
    EXPECT_EQ(dictionary->CreateRequestedSection("Species/Varu/sections/none.shipsection", SPECIES_VARU),
              nullptr);
    Write(SPECIES_VARU, "Third.shipsection", "shipsection { }");
    // A request that adds no section can still use up a number: Later got -2, and the next new
    // section gets -4. Callers must not rely on the negative numbers being consecutive.
    EXPECT_EQ(dictionary->CreateRequestedSection("Species/Varu/sections/Third.shipsection", 5)->m_Number, -4);
}

TEST_F(SectionDictionaryTest, RebelPlayersSeeWithTheirOwnRanges)
{
    auto s = Load("shipsection { scanrange 0 rebelai_scanrange 6 tacticalsensorrange 100 "
                  "rebelai_tacticalsensorrange 300 }");
    ASSERT_NE(s, nullptr);
    // A minimal player that answers the one question the getters ask, whether it is a rebel AI.
    struct Player : SectionPlayer {
        explicit Player(bool rebel) : m_bRebel(rebel) {}
        bool IsRebelAI() const override { return m_bRebel; }
        bool m_bRebel;
    };
    const Player loyal(false);
    const Player rebel(true);
    // A scanrange of 0 gives the default 2 for ordinary players, and a null player is treated as
    // one of them.
    EXPECT_FLOAT_EQ(s->GetScanRange(&loyal), 2.0f);
    EXPECT_FLOAT_EQ(s->GetScanRange(nullptr), 2.0f);
    EXPECT_FLOAT_EQ(s->GetScanRange(&rebel), 6.0f);
    EXPECT_FLOAT_EQ(s->GetTacticalSensorRange(&rebel), 300.0f);
    EXPECT_FLOAT_EQ(s->GetTacticalSensorRange(&loyal), 100.0f);
    // The flags depend on the player too: the section's own range of 0 clears the scan flag, while
    // the rebel range of 6 sets it.
    EXPECT_FALSE(s->GetFlags(&loyal) & SECTIONFLAG_SCANRANGE);
    EXPECT_TRUE(s->GetFlags(&rebel) & SECTIONFLAG_SCANRANGE);
    // An empty block shows the defaults: a destroyer mission section with a crew of 20 and a quota
    // of 6, stored doubled as 12.
    auto plain = Load("shipsection { }");
    EXPECT_FLOAT_EQ(plain->m_TacticalSensorRange, GetDefaultTacticalSensorRange());
    EXPECT_EQ(plain->m_Behaviour, SECTIONBEHAVIOUR_NODECANNONFLING);
    EXPECT_EQ(plain->m_Crew, 20);
    EXPECT_EQ(plain->m_CommandQuota, 12);
    EXPECT_EQ(plain->m_DamagedModel, "Species/Human/art/sections_dam/DestroyerMission.X");
    // A mission section sits between the other two, so unlike the command section it has a socket
    // at both ends.
    EXPECT_EQ(plain->m_DamagedSocketFore, "CommandNode");
    EXPECT_EQ(plain->m_DamagedSocketAft, "EngineNode");
}

} // namespace
