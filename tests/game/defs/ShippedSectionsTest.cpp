/*
 * Loads the full shipped game definitions once and checks that the ship sections fit together with
 * the rest of the data: species, tech tree, weapons, turrets and default weapons. The fixture
 * keeps the definitions and the captured load log in static members, which the tests read and do
 * not change. Some tests also read the section files, or the sources, as text, to find names that
 * loading alone would not report. The last test stands apart from the fixture and covers the
 * fallback for unknown names. Several loops are followed by a count, so that a check which met no
 * data fails instead of passing.
 */
#include "ConstLoadSupport.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Section = SectionDictionary::Section;

// Lies outside the species ids, which start at 0, so it cannot be mistaken for one.
constexpr int32_t kEveryPlayable = -1;

// Section names the game's systems look up (starting designs, the AI, scripts,
// encounters, the battle), with the species that must have them.
struct ReferencedSection {
    // A species id, or kEveryPlayable for a section that each playable species must have under the
    // same name.
    int32_t m_Species;
    const char* m_Name;
};
// Names carry neither folder nor extension, as FindSectionByName takes them. Renaming a section in
// the data means changing its row here as well.
const ReferencedSection kReferencedSections[] = {
    {kEveryPlayable, "DECommand"},
    {kEveryPlayable, "DEArmor"},
    {kEveryPlayable, "DETanker"},
    {kEveryPlayable, "DEColonizer"},
    {kEveryPlayable, "DEExtendedRange"},
    {kEveryPlayable, "DEDefencePlatform"},
    {kEveryPlayable, "DEFission"},
    {kEveryPlayable, "DETorpedo"},
    {kEveryPlayable, "DEPointDefence"},
    {kEveryPlayable, "CRPointDefence"},
    {kEveryPlayable, "DEAIC"},
    {kEveryPlayable, "CRAIC"},
    {kEveryPlayable, "DNAIC"},
    {kEveryPlayable, "CRCommand"},
    {kEveryPlayable, "DNCommand"},
    {kEveryPlayable, "CRGate"},
    {SPECIES_HUMAN, "CRBiomeColonizer"},
    {SPECIES_HUMAN, "DNBarrage"},
    {SPECIES_HUMAN, "DNAssault"},
    {SPECIES_REZID, "DEGate"},
    {SPECIES_REZID, "DELongRangeFusion"},
    {SPECIES_REZID, "CRLongRangeFusion"},
    {SPECIES_REZID, "DNLongRangeFusion"},
    {SPECIES_REZID, "DNAbsorber"},
    {SPECIES_REDEDO, "DNBattleBridge"},
    {SPECIES_RORU, "DEHammerhead"},
    {SPECIES_RORU, "CRHammerhead"},
    {SPECIES_RORU, "DNDeflector"},
    {SPECIES_VARU, "DENodeBore"},
    {SPECIES_VARU, "CRNodeBore"},
    {SPECIES_VARU, "DNNodeBore"},
    {SPECIES_VARU, "DEWraith"},
    {SPECIES_NPC, "_VNeumannMom"},
    {SPECIES_NPC, "_VNeumannBaby"},
    {SPECIES_NPC, "_VNeumannBerserker"},
    {SPECIES_NPC, "_VNeumannPyramid"},
    {SPECIES_NPC, "_VNeumannDisc_Absorber"},
    {SPECIES_NPC, "_VNeumannDisc_Possessor"},
    {SPECIES_NPC, "_VNeumannDisc_Cloaker"},
    {SPECIES_NPC, "_VNeumannDisc_Disintegrator"},
    {SPECIES_NPC, "_VNeumannDisc_Emitter"},
    {SPECIES_NPC, "_VNeumannDisc_EMPulser"},
    {SPECIES_NPC, "_VNeumannDisc_Oppressor"},
    {SPECIES_NPC, "_VNeumannDisc_Screamer"},
    {SPECIES_NPC, "_VNeumannDisc_Shielder"},
    {SPECIES_NPC, "_VNeumannDisc_Tank"},
    {SPECIES_NPC, "_SwarmHive"},
    {SPECIES_NPC, "_SilicoidMother"},
    {SPECIES_NPC, "_SilicoidQueen"},
    {SPECIES_NPC, "_Swarmer"},
    {SPECIES_NPC, "_Drone"},
    {SPECIES_NPC, "_Locust"},
    {SPECIES_NPC, "_LocustNest"},
    {SPECIES_NPC, "_AsteroidMonitor"},
    {SPECIES_NPC, "_SystemKiller"},
    {SPECIES_NPC, "_PuppetMaster"},
    {SPECIES_NPC, "_mrgen"},
    {SPECIES_NPC, "_CRRipperMission"},
    {SPECIES_NPC, "_CRRipperCommand"},
    {SPECIES_NPC, "_CRRipperEngine"},
    {SPECIES_NPC, "_DEGasCloud"},
    {SPECIES_NPC, "_CRGasCloud"},
    {SPECIES_NPC, "_DNGasCloud"},
    {SPECIES_NPC, "_Crow_DECommand"},
    {SPECIES_NPC, "_Crow_DECloaking"},
    {SPECIES_NPC, "_Crow_DEFission"},
    {SPECIES_NPC, "_Wreckage_A"},
    {SPECIES_NPC, "_Wreckage_B"},
    {SPECIES_NPC, "_Wreckage_C"},
    {SPECIES_NPC, "_Wreckage_D"},
    {SPECIES_NPC, "_Wreckage_E"},
};

// The shipped definitions, loaded once for every test here.
class ShippedSectionsTest : public ::testing::Test {
protected:
    // The file system has to be up before the strings, constants and definitions can be read from
    // it. Stderr is captured over the whole load, so that LoadWithoutAWarning can judge the log
    // later without loading again.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        // The verbosity belongs to the whole process, so it is kept here and put back at the end
        // for the tests that follow.
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(2);
        // This 2 is the stderr descriptor, unlike the verbosity level in the line above.
        qvtest::CaptureFd err(2);
        StringTable::Load("Locale/English/Strings.csv");
        GlobalConsts::LoadAll();
        s_pDefinitions = new GameDefinitions();
        s_pDefinitions->LoadGameDefinitions();
        // The game's own libraries register keys of the shared data files
        // that this program does not hold.
        s_Log = new std::string(qvtest::WithoutUnregisteredKeyWarnings(err.Text()));
        // The text has been copied into s_Log by now, so the capture can end and later failures
        // reach the real stderr.
        err.Restore();
        SetConsoleVerbosity(verbosity);
    }
    static void TearDownTestSuite()
    {
        delete s_pDefinitions;
        s_pDefinitions = nullptr;
        delete s_Log;
        s_Log = nullptr;
        FileSystem::Shutdown();
    }
    // Valid only between suite setup and teardown, since it follows the pointer without a check.
    static SectionDictionary& Sections() { return *s_pDefinitions->GetSectionDictionary(); }
    static const MasterTechTree* Tree() { return s_pDefinitions->GetMasterTechTree(); }

    // Static because gtest makes a new fixture object for each test, while the loaded data must
    // outlast them all.
    static GameDefinitions* s_pDefinitions;
    static std::string* s_Log;
};
GameDefinitions* ShippedSectionsTest::s_pDefinitions = nullptr;
std::string* ShippedSectionsTest::s_Log = nullptr;

// Besides the empty log, this checks what must hold for each section alone, whatever its species
// or class.
TEST_F(ShippedSectionsTest, LoadWithoutAWarning)
{
    EXPECT_EQ(*s_Log, "");
    EXPECT_EQ(GameDefinitions::GetCurrent(), s_pDefinitions);
    EXPECT_GT(Sections().GetCount(), 200u);
    EXPECT_EQ(s_pDefinitions->CheckBankWeapons(), 0);
    EXPECT_GT(GetDefaultTacticalSensorRange(), 0.0f);
    for (const auto& section : Sections().GetSections()) {
        const std::string& path = section->m_FilePath;
        EXPECT_NE(section->m_DisplayName[0], '@') << path;
        EXPECT_GT(section->m_Health, 0.0f) << path;
        EXPECT_GT(section->m_Number, 0) << path;
        EXPECT_FALSE(section->m_Model.empty()) << path;
        // No shipped section may have a sensor range of its own that differs from the default.
        EXPECT_FLOAT_EQ(section->m_TacticalSensorRange, GetDefaultTacticalSensorRange()) << path;
        // If two sections of one species share a number, the lookup can return only one of them,
        // and the other fails here. The same number under two species is allowed.
        EXPECT_EQ(Sections().FindSectionByKey(section->m_Species, section->m_Number), section.get())
            << "number used twice: " << path;
    }
}

// A ship is put together from one section of each type, so a single gap in the class and type grid
// would leave a species without that class.
TEST_F(ShippedSectionsTest, EveryPlayableSpeciesCanBuildEveryShip)
{
    for (int32_t species : kPlayableSpecies) {
        // Starts all false again for each species, so one species cannot fill a gap of another.
        bool have[SHIPCLASS_COUNT][SECTION_TYPE_COUNT] = {};
        // Autonomous sections, such as the defence platform, are left out: they must not hide a
        // missing ordinary section of the same class and type.
        for (const auto& section : Sections().GetSections())
            if (section->m_Species == species && !section->IsAutonomous())
                have[section->m_ShipClass][section->m_SectionType] = true;
        for (int32_t shipClass = 0; shipClass < SHIPCLASS_COUNT; ++shipClass)
            for (int32_t type = 0; type < SECTION_TYPE_COUNT; ++type)
                EXPECT_TRUE(have[shipClass][type])
                    << SpeciesName(species) << " has no " << ShipClassName(shipClass) << " "
                    << SectionTypeName(type);
    }
}

// A node-line fleet moves at its slowest node speed: an engine without one
// would leave the species' ships standing at home.
TEST_F(ShippedSectionsTest, EnginesOfNodeLineSpeciesHaveANodeSpeed)
{
    // Without this count the test would pass if no playable species used the node drive or none of
    // them had an engine.
    size_t engines = 0;
    for (int32_t species : kPlayableSpecies) {
        if (SpeciesInfo::GetDriveType(species) != DRIVE_NODE)
            continue;
        for (const auto& section : Sections().GetSections())
            if (section->m_Species == species && section->m_SectionType == SECTION_ENGINE) {
                EXPECT_GT(section->m_NodeSpeed, 0.0f) << section->m_FilePath;
                ++engines;
            }
    }
    EXPECT_GT(engines, 0u);
}

// Checks names from two sources: the list above, and the section paths found in the project's own
// files. After that it checks a few sections by what they are or offer.
TEST_F(ShippedSectionsTest, EveryNamedSectionExists)
{
    for (const ReferencedSection& ref : kReferencedSections) {
        // A row for one species matches in one pass of this loop, and a kEveryPlayable row in each
        // pass.
        for (int32_t species : kPlayableSpecies) {
            if (ref.m_Species == kEveryPlayable || ref.m_Species == species) {
                EXPECT_NE(Sections().FindSectionByName(ref.m_Name, species), nullptr)
                    << SpeciesName(species) << " lacks " << ref.m_Name;
            }
        }
        // The NPC rows get a lookup of their own because the loop above covers the playable
        // species only.
        if (ref.m_Species == SPECIES_NPC) {
            EXPECT_NE(Sections().FindSectionByName(ref.m_Name, SPECIES_NPC), nullptr) << ref.m_Name;
        }
    }
    // ... and every section path written in the sources or in the data.
    static const std::regex kPath(
        R"(Species[/\\]+([A-Za-z_]+)[/\\]+sections[/\\]+([A-Za-z0-9_]+)\.shipsection)", std::regex::icase);
    const std::filesystem::path root(QV_SOURCE_DIR);
    // The tests folder is not searched, so paths written in tests do not count as references.
    for (const char* folder : {"engine", "game", "data"}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (!file.is_regular_file())
                continue;
            const std::string text = qvtest::ReadFile(file.path());
            // Group 1 is the species folder and group 2 the section name. One or more slashes or
            // backslashes are accepted between the parts, so a path written with doubled
            // backslashes in a C++ string is found too.
            for (std::sregex_iterator it(text.begin(), text.end(), kPath), end; it != end; ++it) {
                int32_t species = -1;
                // An unknown species folder ends the test here, because the lookup below needs a
                // valid id.
                ASSERT_TRUE(SpeciesFromName((*it)[1].str().c_str(), &species)) << file.path();
                EXPECT_NE(Sections().FindSectionByName((*it)[2].str().c_str(), species), nullptr)
                    << (*it)[0].str() << " in " << file.path();
            }
        }
    }
    // The title design: a Human dreadnought of the barrage hull, the assault
    // bridge and an engine that offers the antimatter drive.
    bool antimatterEngine = false;
    // One matching engine is enough; the others need not offer the drive.
    for (const auto& section : Sections().GetSections())
        antimatterEngine =
            antimatterEngine ||
            (section->m_Species == SPECIES_HUMAN && section->m_ShipClass == SHIPCLASS_DREADNOUGHT &&
             section->m_SectionType == SECTION_ENGINE && section->OffersOption("DRV_AntiMat"));
    EXPECT_TRUE(antimatterEngine);
    EXPECT_EQ(Sections().FindSectionByName("DNBarrage", SPECIES_HUMAN)->m_SectionType, SECTION_MISSION);
    EXPECT_EQ(Sections().FindSectionByName("DNAssault", SPECIES_HUMAN)->m_SectionType, SECTION_COMMAND);
    // Sections the AI needs for its special requests.
    for (const char* option : {"SLD_Clk", "SLD_Def", "CCC_AdvSens"}) {
        // Asked for each option separately, so the three may come from different destroyer
        // sections. Engines do not count.
        bool offered = false;
        for (const auto& section : Sections().GetSections())
            offered = offered ||
                      (section->m_Species == SPECIES_HUMAN && section->m_ShipClass == SHIPCLASS_DESTROYER &&
                       section->m_SectionType != SECTION_ENGINE && section->OffersOption(option));
        EXPECT_TRUE(offered) << option;
    }
}

// Only the listed flags are required, and a section may carry more. CRRefinery, for example, must
// have both the refinery and the tanker bit.
TEST_F(ShippedSectionsTest, CapabilitiesOfTheStartingSections)
{
    struct Case {
        int32_t species;
        const char* name;
        uint32_t flags;
    };
    const Case cases[] = {
        {SPECIES_HUMAN, "DETanker", SECTIONFLAG_TANKER},
        {SPECIES_HUMAN, "DEColonizer", SECTIONFLAG_COLONIZER},
        {SPECIES_HUMAN, "DEExtendedRange", SECTIONFLAG_RANGE},
        {SPECIES_HUMAN, "DEDefencePlatform", SECTIONFLAG_DEFENCEPLATFORM},
        {SPECIES_HUMAN, "DEAIC", SECTIONFLAG_AICONTROL},
        {SPECIES_HUMAN, "CRRefinery", SECTIONFLAG_REFINERY | SECTIONFLAG_TANKER},
        {SPECIES_HUMAN, "CRRepair", SECTIONFLAG_REPAIR},
        {SPECIES_HUMAN, "CRMiner", SECTIONFLAG_MINING},
        {SPECIES_HUMAN, "CRBoarding", SECTIONFLAG_PRISONERS | SECTIONFLAG_LAUNCHER},
        {SPECIES_HUMAN, "DEFreighter", SECTIONFLAG_FREIGHTER},
        {SPECIES_HUMAN, "DECloaking", SECTIONFLAG_CLOAK},
        {SPECIES_HUMAN, "CRGate", SECTIONFLAG_GATESHIP},
        {SPECIES_HUMAN, "CRCommand", SECTIONFLAG_COMMANDQUOTA | SECTIONFLAG_SCANRANGE},
        {SPECIES_REZID, "DEGate", SECTIONFLAG_GATESHIP},
        {SPECIES_REZID, "CRRamscoop", SECTIONFLAG_RAMSCOOP},
        {SPECIES_RORU, "DNDeflector", SECTIONFLAG_DEFLECTOR},
        {SPECIES_VARU, "DENodeBore", SECTIONFLAG_NODEBORE},
        {SPECIES_VARU, "DEWraith", SECTIONFLAG_LAUNCHER},
    };
    for (const Case& c : cases) {
        const Section* section = Sections().FindSectionByName(c.name, c.species);
        // Stops the test at a missing section, since the next line reads through the pointer.
        ASSERT_NE(section, nullptr) << c.name;
        // Comparing with the full mask matters for rows with two flags: a plain non-zero test
        // would pass with just one of them set.
        EXPECT_EQ(section->m_Flags & c.flags, c.flags) << c.name;
    }
    EXPECT_EQ(Sections().FindSectionByName("DECommand", SPECIES_HUMAN)->m_CommandQuota, 12);
    EXPECT_TRUE(Sections().FindSectionByName("DEDefencePlatform", SPECIES_RORU)->IsAutonomous());
    EXPECT_TRUE(Sections().FindSectionByName("DENodeBore", SPECIES_VARU)->IsAutonomous());
    // Cruisers and dreadnoughts need their hull techs.
    EXPECT_NE(Sections().FindSectionByName("CRArmor", SPECIES_RORU)->RequiresTech("IND_CruisCon", Tree()),
              nullptr);
    EXPECT_NE(Sections().FindSectionByName("DNArmor", SPECIES_RORU)->RequiresTech("IND_DreadCon", Tree()),
              nullptr);
}

// Prerequisites and options name techs of the shipped tree (an unknown option
// is only a debug line, so the files are read here as text).
TEST_F(ShippedSectionsTest, TechsNamedBySectionsExist)
{
    // Matches a whole line holding the key and one name, in any case: "requires IND_CruisCon"
    // gives IND_CruisCon as group 2. The trailing \s* also takes the carriage return that getline
    // leaves on lines with Windows endings. A line with further words after the name is passed
    // over.
    static const std::regex kLine(R"(^\s*(requires|option)\s+(\S+)\s*$)", std::regex::icase);
    size_t checked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(qvtest::DataDir() / "Species")) {
        if (file.path().extension() != ".shipsection")
            continue;
        const std::string text = qvtest::ReadFile(file.path());
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_match(line, m, kLine))
                continue;
            std::string name = m[2].str();
            // The prefix marks a tech group. Its four characters are cut off before the lookup, so
            // "grp_abc" is searched as "abc".
            if (name.rfind("grp_", 0) == 0) {
                EXPECT_NE(Tree()->FindGroup(name.substr(4)), nullptr) << name << " in " << file.path();
            } else {
                EXPECT_NE(Tree()->FindTech(name), nullptr) << name << " in " << file.path();
            }
            ++checked;
        }
    }
    // Guards against a pattern or folder that no longer matches, which would otherwise leave
    // nothing checked and pass.
    EXPECT_GT(checked, 500u);
}

// Checks the tables from three sides: from the default weapons to their mounts, from the weapons
// to their turrets, and from the banks of the sections to their default weapons. A gap on any side
// would leave some mount without a turret or a weapon.
TEST_F(ShippedSectionsTest, TurretsAndDefaultWeaponsCoverEveryWeaponAndBank)
{
    const DefaultWeaponTable& table = *s_pDefinitions->GetDefaultWeaponTable();
    WeaponDictionary& weapons = *s_pDefinitions->GetWeaponDictionary();
    // Every default weapon exists and fits its mount.
    for (const DefaultWeaponEntry& entry : table.GetDefaultWeapons()) {
        const Weapon* weapon = weapons.FindWeapon(entry.m_WeaponPath);
        // Ends the test on a bad path, so the fit check never gets a null weapon.
        ASSERT_NE(weapon, nullptr) << entry.m_WeaponPath;
        EXPECT_TRUE(WeaponTurretFits(weapon, entry.m_TurretClass, entry.m_TurretSize)) << entry.m_WeaponPath;
    }
    // Every weapon has a turret on each mount it fits, and a default weapon
    // exists for a mount of its own class and size.
    for (const auto& weapon : weapons.GetWeapons()) {
        // A tiny weapon is checked on mounts of its own size and the next one up, others on up to
        // two sizes above. With a reach of 2, size 1 is checked on mounts 1, 2 and 3, while size 2
        // stops at 3 because of the limit of 4.
        const int32_t reach = weapon->m_TurretSize == TURRET_TINY ? 1 : 2;
        for (int32_t mount = weapon->m_TurretSize; mount <= weapon->m_TurretSize + reach && mount < 4;
             ++mount)
            EXPECT_NE(table.FindTurret(weapon->m_TurretClass, mount, weapon->m_TurretSize), nullptr)
                << weapon->m_FilePath << " on " << TurretSizeName(mount);
        // This asks for the weapon's own size only, while the loop above also covers larger
        // mounts.
        EXPECT_FALSE(table.FindDefaultWeapon(weapon->m_TurretClass, weapon->m_TurretSize).empty())
            << weapon->m_FilePath;
    }
    // Every bank of every section has a default weapon that fits it.
    for (const auto& section : Sections().GetSections()) {
        // Goes by the banks that sections really have, so it also finds a class and size pair for
        // which there is no weapon at all.
        for (const SectionBank& bank : section->m_Banks) {
            const std::string path = table.FindDefaultWeapon(bank.m_TurretClass, bank.m_TurretSize);
            EXPECT_TRUE(WeaponTurretFits(weapons.FindWeapon(path), bank.m_TurretClass, bank.m_TurretSize))
                << section->m_FilePath << " " << TurretClassName(bank.m_TurretClass) << "/"
                << TurretSizeName(bank.m_TurretSize);
            EXPECT_GT(bank.m_MountCount, 0) << section->m_FilePath;
        }
    }
    // The free function must give the same answer as the table of the loaded definitions.
    EXPECT_EQ(GetDefaultWeapon(TURRET_STANDARD, TURRET_TINY),
              table.FindDefaultWeapon(TURRET_STANDARD, TURRET_TINY));
}

// Needs no loaded definitions and so does not use the fixture. Both functions return false for an
// unknown name but still write a usable value, so a caller that ignores the result gets the first
// one of the enumeration.
TEST(UnrecognizedNames, WarnAndTakeTheFirstValue)
{
    // Starts at 3 to show that the fallback is written and not merely left in place; turretClass
    // starts at 5 for the same reason.
    int32_t species = 3;
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(SpeciesFromNameLogged(species, "Klingon"));
    EXPECT_EQ(species, SPECIES_HUMAN);
    int32_t turretClass = 5;
    EXPECT_FALSE(TurretClassFromNameLogged("phaserbank", turretClass));
    EXPECT_EQ(turretClass, TURRET_STANDARD);
    // Compares the whole output, so each call must warn exactly once and quote the name as it was
    // given.
    EXPECT_EQ(err.Text(), "Warning:   [Klingon] unrecognized species\n"
                          "Warning:   [phaserbank] unrecognized TurretClass\n");
}

} // namespace
