/*
 * Checks how a ship design moves between its saved text, its gun banks and the figures that
 * preparation derives, using the shipped sections and weapons. Most tests start from one cruiser
 * blueprint, then save it, alter the text or the blueprint, load or prepare it, and compare the
 * banks with those the sections define. Slot order is the thread through all of them: index 0 is
 * mission, 1 is command and 2 is engine in memory, while the saved text puts command first.
 * Shipped sections are shared data, so a test that edits one has to restore it before the next
 * test runs.
 */
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "engine/core/Serializers.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Tech.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Section = SectionDictionary::Section;

// Counts matches that do not overlap, because each search resumes past the whole previous match:
// "aa" in "aaaa" gives 2. The part must not be empty, or the position would never advance.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Changes a shipped section for one test and puts it back afterwards.
class SectionEdit {
public:
    // Casts away const because the edit has to reach the very object that the code under test
    // looks up. Only the banks are copied for the restore, so a change to another field through
    // operator-> would leak into later tests.
    explicit SectionEdit(const Section* section)
        : m_pSection(const_cast<Section*>(section)), m_Banks(section->m_Banks)
    {
    }
    // Runs as well when a failed ASSERT returns from the test early, which is why the restore sits
    // in a destructor and not at the end of the test.
    ~SectionEdit() { m_pSection->m_Banks = m_Banks; }
    Section* operator->() { return m_pSection; }

private:
    // Not owned; the section has to outlive this object, since the destructor writes to it.
    Section* m_pSection;
    std::vector<SectionBank> m_Banks;
};

// Designs over the shipped sections and weapons.
class DesignPreparationTest : public ::testing::Test {
protected:
    void SetUp() override { m_Defs = modeltest::ShippedDesignDefinitions(); }

    // Can return null for an unknown path, so callers check the result before they read from it.
    const Weapon* WeaponAt(const std::string& path) const { return m_Defs.m_pWeapons->FindWeapon(path); }
    // The banks a slot holds when every bank carries its section's own weapon.
    std::vector<GunBank> SectionBanks(const char* name, int32_t species = SPECIES_HUMAN) const
    {
        // A weapon that cannot be found fails the test but still adds a placeholder bank. That
        // keeps the list as long as the section's own, so later index-based checks stay lined up.
        std::vector<GunBank> banks;
        for (const SectionBank& bank : modeltest::ShippedSection(name, species)->m_Banks) {
            const Weapon* weapon = WeaponAt(bank.m_Weapon);
            EXPECT_NE(weapon, nullptr) << bank.m_Weapon;
            banks.push_back({weapon ? weapon->m_FilePath : "", weapon ? weapon->m_Number : -1});
        }
        return banks;
    }
    // The size check comes first because the loop indexes both lists by the same k. A failed
    // ASSERT leaves only this helper, so the calling test carries on after it.
    static void ExpectBanks(const std::vector<GunBank>& banks, const std::vector<GunBank>& expected)
    {
        ASSERT_EQ(banks.size(), expected.size());
        for (size_t k = 0; k < banks.size(); ++k) {
            EXPECT_EQ(banks[k].m_WeaponId, expected[k].m_WeaponId) << k;
            EXPECT_EQ(banks[k].m_WeaponName, expected[k].m_WeaponName) << k;
        }
    }
    // A cruiser whose banks carry their sections' own weapons.
    ShipBlueprint Cruiser() const
    {
        // The names are given in slot order, and the array below repeats that order so that each
        // slot gets the banks of its own section.
        ShipBlueprint blueprint = modeltest::ShippedBlueprint("Lancer", "CRMissile", "CRCommand", "CRFusion");
        const char* names[] = {"CRMissile", "CRCommand", "CRFusion"};
        for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
            blueprint.m_Sections[slot].m_GunBanks = SectionBanks(names[slot]);
        return blueprint;
    }
    // Loads a design from its text form with the shipped weapons.
    bool LoadText(ShipDesign& design, const std::string& text)
    {
        // Also checks that the return value and the stream's failure flag agree, so a test that
        // looks at the result alone still notices when the two drift apart.
        TextFileStream in;
        EXPECT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        const bool loaded = design.Load(in, m_Defs.m_pWeapons);
        EXPECT_EQ(loaded, !in.HasFailed());
        return loaded;
    }

    qvtest::ScopedTempDir m_Dir;
    DesignDefinitions m_Defs;
};

// Saves a design and reads the section numbers back out of the raw text, which pins the file order
// apart from the loader. A round trip alone would pass even if save and load both changed the
// order.
TEST_F(DesignPreparationTest, SectionEntriesStreamCommandMissionEngine)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    ObjectSerializer<ShipDesign> out(design);
    const std::string text = modeltest::SaveText(out);
    // Each entry's key object holds the species and the section number.
    std::vector<int32_t> numbers;
    // The tabs matter: they select the nested key object and skip the outer entry, which carries
    // the same label without indentation.
    const std::string keyObject = "\t\tDSec\n\t\t\tBEGIN\n";
    for (size_t at = text.find(keyObject); at != std::string::npos; at = text.find(keyObject, at + 1)) {
        // The search starts on the species line, so the newline it finds ends that line and the
        // next character begins the number's line. stoi skips the indentation in front of the
        // digits.
        const size_t number = text.find('\n', at + keyObject.size()) + 1;
        numbers.push_back(std::stoi(text.substr(number, text.find('\n', number) - number)));
    }
    ASSERT_EQ(numbers.size(), 3u);
    const ShipBlueprint& blueprint = design.m_Blueprint;
    // File positions 0, 1 and 2 hold slots 1, 0 and 2.
    EXPECT_EQ(numbers[0], blueprint.m_Sections[1].m_Key.m_Number);
    EXPECT_EQ(numbers[1], blueprint.m_Sections[0].m_Key.m_Number);
    EXPECT_EQ(numbers[2], blueprint.m_Sections[2].m_Key.m_Number);

    ShipDesign back;
    // Loading has to undo that reordering, so the keys are compared slot by slot.
    ASSERT_TRUE(LoadText(back, text));
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        EXPECT_EQ(back.m_Blueprint.m_Sections[slot].m_Key, blueprint.m_Sections[slot].m_Key) << slot;
}

// Follows banks with known weapons through save, load, preparation and a second save. Such banks
// are written by id alone, and preparing the loaded design must not change what is saved.
TEST_F(DesignPreparationTest, TextRoundTripKeepsBanksById)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    ASSERT_EQ(design.Prepare(m_Defs), COMMANDCATEGORY_WARSHIP);
    ObjectSerializer<ShipDesign> out(design);
    const std::string text = modeltest::SaveText(out);
    size_t banks = 0;
    for (const SectionBlueprint& slot : design.m_Blueprint.m_Sections)
        banks += slot.m_GunBanks.size();
    // With no banks at all the count checks below would pass without proving anything.
    ASSERT_GT(banks, 0u);
    // Each bank writes one "DWu TRUE" and one "DWi" and no "DWf". The newline in the pattern ties
    // the match to the full value.
    EXPECT_EQ(Count(text, "DWu TRUE\n"), banks);
    EXPECT_EQ(Count(text, "DWi "), banks);
    EXPECT_EQ(Count(text, "DWf"), 0u);

    ShipDesign back;
    ASSERT_TRUE(LoadText(back, text));
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        ExpectBanks(back.m_Blueprint.m_Sections[slot].m_GunBanks,
                    design.m_Blueprint.m_Sections[slot].m_GunBanks);
    {
        modeltest::LogCapture log(2);
        EXPECT_EQ(back.Prepare(m_Defs), COMMANDCATEGORY_WARSHIP);
        // No warning means the loaded bank counts matched the sections, so the banks came from the
        // file and not from a rebuild.
        EXPECT_EQ(log.Err().find("Gun banks"), std::string::npos);
    }
    // Each bank resolved to a weapon, so there is one prepared weapon per bank.
    EXPECT_EQ(back.m_Weapons.size(), banks);
    ObjectSerializer<ShipDesign> again(back);
    EXPECT_EQ(modeltest::SaveText(again), text);
}

// Covers the two outcomes for a bank saved by name: a known name is turned into an id on load, and
// an unknown one is carried along unchanged through load, preparation and the next save.
TEST_F(DesignPreparationTest, WeaponNamesAndUnknownWeapons)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    std::vector<GunBank>& banks = design.m_Blueprint.m_Sections[0].m_GunBanks;
    ASSERT_GE(banks.size(), 2u);
    // Taken by value, because the next statement overwrites the bank it comes from.
    const GunBank known = banks[0];
    banks[0] = {known.m_WeaponName, GunBank::kNoWeaponId}; // saved by name
    banks[1] = {"Weapons/no_such.weapon", GunBank::kNoWeaponId};
    ObjectSerializer<ShipDesign> out(design);
    const std::string text = modeltest::SaveText(out);
    // Both banks lack an id, so both are written by name.
    EXPECT_EQ(Count(text, "DWf"), 2u);

    ShipDesign back;
    {
        modeltest::LogCapture log(2);
        ASSERT_TRUE(LoadText(back, text));
        // The unknown name is reported during loading, before any preparation.
        EXPECT_NE(log.Err().find("Weapons/no_such.weapon"), std::string::npos);
    }
    const std::vector<GunBank>& loaded = back.m_Blueprint.m_Sections[0].m_GunBanks;
    // A known name takes its weapon's id; an unknown one stays a name without an id.
    EXPECT_EQ(loaded[0].m_WeaponId, known.m_WeaponId);
    // The missing weapon must keep the no-id marker, as 0 is a usable id.
    EXPECT_EQ(loaded[1].m_WeaponId, GunBank::kNoWeaponId);
    EXPECT_EQ(loaded[1].m_WeaponName, "Weapons/no_such.weapon");

    // Preparation finds no weapon for it, and it is saved by name again, not
    // as the weapon with id 0.
    {
        modeltest::LogCapture log(2);
        back.Prepare(m_Defs);
    }
    // Bank 1 of the mission slot is the unknown one, and preparation has to skip it without
    // shifting the bank numbers of the others.
    for (const DesignWeapon& weapon : back.m_Weapons)
        EXPECT_FALSE(weapon.m_Slot == 0 && weapon.m_Bank == 1);
    // Exactly one bank across the three sections has no weapon, so the prepared list is one
    // shorter than the sum of the banks.
    EXPECT_EQ(back.m_Weapons.size() + 1, design.m_Blueprint.m_Sections[0].m_GunBanks.size() +
                                             design.m_Blueprint.m_Sections[1].m_GunBanks.size() +
                                             design.m_Blueprint.m_Sections[2].m_GunBanks.size());
    ObjectSerializer<ShipDesign> again(back);
    const std::string resaved = modeltest::SaveText(again);
    // Of the two names in the first file only the unknown one is left, since the other bank gained
    // an id on load.
    EXPECT_EQ(Count(resaved, "DWf \"Weapons/no_such.weapon\""), 1u);
    EXPECT_EQ(Count(resaved, "DWf"), 1u);
}

// Turns a freshly saved file into the older layout by editing its text, then checks that it loads
// without messages. One entry takes the old bank list while the others keep the new one, so both
// layouts are read from the same file.
TEST_F(DesignPreparationTest, OlderFilesLoad)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    design.m_Blueprint.m_bHidden = true;
    ObjectSerializer<ShipDesign> out(design);
    std::string text = modeltest::SaveText(out);

    // No "FAIDes", a reference count after the blueprint, and the mission
    // entry's banks as the old (bank, weapon id) list.
    const std::vector<GunBank>& mission = design.m_Blueprint.m_Sections[0].m_GunBanks;
    ASSERT_GE(mission.size(), 1u);
    const size_t computer = text.find("FAIDes");
    // Removes the whole line including its newline, so that no blank line is left for the reader.
    text.erase(computer, text.find('\n', computer) + 1 - computer);
    // The pattern begins with the previous newline, and the + 1 puts the new line at the start of
    // the "Dtc" line.
    text.insert(text.find("\nDtc ") + 1, "DRefCnt 3\n");
    // The inner search finds the command entry and the outer one, starting a character later,
    // finds the mission entry. Requiring a newline right before "DSec" passes over the indented
    // key objects.
    const size_t missionEntry = text.find("\nDSec\n", text.find("\nDSec\n") + 1);
    const size_t list = text.find("\t\tDGbnk2\n", missionEntry);
    // The pattern is 8 characters long, so end lies just past the END line and the whole object is
    // replaced. Exactly three tabs are matched, which passes over more deeply nested ends.
    const size_t end = text.find("\n\t\t\tEND\n", list) + 8;
    std::string legacy = "\t\tDGbnk\n\t\t\tBEGIN\n";
    // The old list is flat, with one number to a line: two banks with weapon ids 5 and 9 become 0,
    // 5, 1, 9.
    for (size_t k = 0; k < mission.size(); ++k)
        legacy +=
            "\t\t\t\t " + std::to_string(k) + "\n\t\t\t\t " + std::to_string(mission[k].m_WeaponId) + "\n";
    legacy += "\t\t\tEND\n";
    text.replace(list, end - list, legacy);

    ShipDesign back;
    {
        modeltest::LogCapture log(2);
        ASSERT_TRUE(LoadText(back, text));
        EXPECT_EQ(log.Err(), "");
    }
    EXPECT_TRUE(back.m_Blueprint.m_bHidden);
    // Without the "FAIDes" line the flag loads as false.
    EXPECT_FALSE(back.m_Blueprint.m_bComputerDesign);
    // The old list stores no names, so equal names here show that loading filled them in from the
    // ids.
    ExpectBanks(back.m_Blueprint.m_Sections[0].m_GunBanks, mission);
    ExpectBanks(back.m_Blueprint.m_Sections[1].m_GunBanks, design.m_Blueprint.m_Sections[1].m_GunBanks);

    // An old list cut inside a pair is damage.
    std::string cut = text;
    // Adds one number just before the list's END line. Pairs make an even count, so the extra
    // value leaves a bank index with no weapon id behind it.
    cut.insert(cut.find("\n\t\t\tEND\n", cut.find("\t\tDGbnk\n")) + 1, "\t\t\t\t 7\n");
    ShipDesign damaged;
    damaged.m_Blueprint.m_Name = "Untouched";
    {
        modeltest::LogCapture log(2);
        EXPECT_FALSE(LoadText(damaged, cut));
        EXPECT_NE(log.Err().find("SectionBlueprint::Load: the old bank list is damaged"), std::string::npos);
    }
    // A failed load must leave the target as it was, so a caller can keep using the design it had.
    EXPECT_EQ(damaged.m_Blueprint.m_Name, "Untouched");
}

// Stands for a design saved before its section grew by a bank. Preparation sees the count
// mismatch, warns, and refills the section's whole list.
TEST_F(DesignPreparationTest, SectionThatGainedABankIsRebuiltOnce)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    std::vector<GunBank>& mission = design.m_Blueprint.m_Sections[0].m_GunBanks;
    ASSERT_GE(mission.size(), 2u);
    // Copied before the damage below, since mission is a reference into the design.
    const std::vector<GunBank> expected = mission;
    mission.pop_back();
    mission[0] = {"", GunBank::kNoWeaponId}; // the rebuild replaces every bank
    ObjectSerializer<ShipDesign> out(design);
    const std::string text = modeltest::SaveText(out);

    ShipDesign back;
    ASSERT_TRUE(LoadText(back, text));
    std::string err;
    {
        modeltest::LogCapture log(2);
        EXPECT_EQ(back.Prepare(m_Defs), COMMANDCATEGORY_WARSHIP);
        err = log.Err();
    }
    // The full text is compared, so a second warning or one for another section would fail too.
    EXPECT_EQ(err, "Warning: Gun banks for ship design 'Lancer' does not match for section CRMissile.\n");
    ExpectBanks(back.m_Blueprint.m_Sections[0].m_GunBanks, expected);
    EXPECT_EQ(back.Validate(m_Defs), VR_OK);
    {
        // The rebuilt banks now match the section, so preparing again finds nothing to report.
        modeltest::LogCapture log(2);
        back.Prepare(m_Defs);
        EXPECT_EQ(log.Err(), "");
    }
}

// An empty list counts as banks that were never filled in, so it is rebuilt without the warning
// that a wrong, non-zero count brings.
TEST_F(DesignPreparationTest, MissingBanksAreRebuiltSilently)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    const std::vector<GunBank> expected = design.m_Blueprint.m_Sections[1].m_GunBanks;
    ASSERT_FALSE(expected.empty());
    design.m_Blueprint.m_Sections[1].m_GunBanks.clear();
    {
        modeltest::LogCapture log(2);
        design.Prepare(m_Defs);
        EXPECT_EQ(log.Err(), "");
    }
    ExpectBanks(design.m_Blueprint.m_Sections[1].m_GunBanks, expected);
}

// Walks a forced rebuild through its choices for each bank: the section's own weapon, then the
// default for the mount's class and size, and finally giving up on the section.
TEST_F(DesignPreparationTest, RebuildFallsBackToDefaultWeapons)
{
    SectionEdit section(modeltest::ShippedSection("CRMissile"));
    ASSERT_GE(section->m_Banks.size(), 2u);
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    // A rebuild that kept existing banks would leave this id in place and fail the checks below.
    design.m_Blueprint.m_Sections[0].m_GunBanks[0] = {"", 12345}; // no such weapon
    const SectionBank& first = section->m_Banks[0];
    // The expected weapon is looked up through the same table, so the test holds when the table's
    // contents change.
    const Weapon* fallback =
        WeaponAt(m_Defs.m_pDefaultWeapons->FindDefaultWeapon(first.m_TurretClass, first.m_TurretSize));
    ASSERT_NE(fallback, nullptr);

    // A bank without a weapon of its own, or with one the dictionary lacks,
    // takes the default of its mount.
    section->m_Banks[0].m_Weapon.clear();
    section->m_Banks[1].m_Weapon = "Weapons/gone.weapon";
    const Weapon* second = WeaponAt(m_Defs.m_pDefaultWeapons->FindDefaultWeapon(
        section->m_Banks[1].m_TurretClass, section->m_Banks[1].m_TurretSize));
    ASSERT_NE(second, nullptr);
    {
        modeltest::LogCapture log(2);
        // Unlike preparation, this rebuilds even where the bank count already matches.
        design.RebuildAllGunBanks(m_Defs);
    }
    const std::vector<GunBank>& banks = design.m_Blueprint.m_Sections[0].m_GunBanks;
    ASSERT_EQ(banks.size(), section->m_Banks.size());
    EXPECT_EQ(banks[0].m_WeaponId, fallback->m_Number);
    EXPECT_EQ(banks[0].m_WeaponName, fallback->m_FilePath);
    EXPECT_EQ(banks[1].m_WeaponId, second->m_Number);
    // The engine section was not edited, so it must still receive its own weapons and not the
    // defaults.
    ExpectBanks(design.m_Blueprint.m_Sections[2].m_GunBanks, SectionBanks("CRFusion"));

    // A mount with no weapon at all leaves the section without banks.
    section->m_Banks[1].m_TurretClass = TURRET_NODECANNON;
    // Bank 1 still names a missing weapon, and this mount has no default either. Bank 0 could be
    // filled, yet the whole list is dropped so that no partial set remains.
    section->m_Banks[1].m_TurretSize = TURRET_TINY;
    {
        modeltest::LogCapture log(2);
        design.RebuildAllGunBanks(m_Defs);
        EXPECT_NE(log.Err().find("ShipDesign::RebuildGunBanks: no weapon for bank 1 of section CRMissile"),
                  std::string::npos);
    }
    EXPECT_TRUE(design.m_Blueprint.m_Sections[0].m_GunBanks.empty());

    // A slot whose key names no section ends empty when rebuilt, and stays empty.
    design.m_Blueprint.m_Sections[2].m_Key = SectionKey(SPECIES_HUMAN, 9999);
    {
        modeltest::LogCapture log(2);
        design.RebuildAllGunBanks(m_Defs);
    }
    EXPECT_TRUE(design.m_Blueprint.m_Sections[2].m_GunBanks.empty());
}

// Preparation adds a section's built-in options to the design and combines the options of the
// slots into one tech mask. Option names are compared without regard to case.
TEST_F(DesignPreparationTest, BuiltInOptionsAndTechMasks)
{
    // The cloaking hull builds in its cloak; the bridge builds in nothing.
    const Section* cloaking = modeltest::ShippedSection("DECloaking", SPECIES_VARU);
    ASSERT_FALSE(cloaking->m_OptionIsDefault.empty());
    ASSERT_TRUE(cloaking->m_OptionIsDefault[0]);
    const std::string builtIn = cloaking->m_Options.GetGroupTech(0, 0)->GetName();
    const Section* command = modeltest::ShippedSection("DECommand", SPECIES_VARU);
    EXPECT_EQ(std::count(command->m_OptionIsDefault.begin(), command->m_OptionIsDefault.end(), true), 0);

    ShipDesign design;
    design.m_Blueprint =
        modeltest::ShippedBlueprint("Varu", "DECloaking", "DECommand", "DEFusion", SPECIES_VARU);
    // A reference into the design, so it shows what preparation appends.
    std::vector<std::string>& options = design.m_Blueprint.m_Sections[0].m_Options;
    options = {"IND_PlyAlloy"};
    // One unknown name and one known name in another case: both have to survive preparation.
    design.m_Blueprint.m_Sections[1].m_Options = {"NO_SuchTech", "ccc_advsens"};
    {
        modeltest::LogCapture log(2);
        design.Prepare(m_Defs);
    }
    // The built-in option goes behind the one already chosen.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1], builtIn);
    EXPECT_EQ(design.m_Blueprint.m_Sections[1].m_Options.size(), 2u);
    // Added once, and not again under another case.
    options[1] = "sld_clk";
    design.Prepare(m_Defs);
    EXPECT_EQ(options.size(), 2u);

    // The whole mask is compared: bits 2, 13 and 28 of the first word and none in the second, so
    // an option that set a further bit would show.
    const CombatTechMask expected{0x4 | 0x2000 | 0x10000000, 0};
    EXPECT_EQ(design.m_TechMask, expected);
}

// Each row prepares one combination of sections and checks the category returned. A null name
// leaves that slot out of the blueprint.
TEST_F(DesignPreparationTest, CommandCategories)
{
    struct Case {
        const char* mission;
        const char* command;
        const char* engine;
        int32_t species;
        int32_t category;
    };
    const Case cases[] = {
        {"DEDefencePlatform", nullptr, nullptr, SPECIES_HUMAN, COMMANDCATEGORY_FREE},
        {"_NodeRider", nullptr, nullptr, SPECIES_NPC, COMMANDCATEGORY_NODEMISSILE},
        {"CRMissile", "CRCommand", "CRFusion", SPECIES_HUMAN, COMMANDCATEGORY_WARSHIP},
        {nullptr, "CRCommand", "CRFusion", SPECIES_HUMAN, COMMANDCATEGORY_WARSHIP},
        {"DEWraith", nullptr, nullptr, SPECIES_VARU, COMMANDCATEGORY_OTHER},
    };
    for (const Case& c : cases) {
        // The mission name can be null, so it is replaced before it reaches the trace output.
        SCOPED_TRACE(c.mission ? c.mission : "(no mission)");
        ShipDesign design;
        design.m_Blueprint = modeltest::ShippedBlueprint("Any", c.mission, c.command, c.engine, c.species);
        modeltest::LogCapture log(2);
        EXPECT_EQ(design.Prepare(m_Defs), c.category);
        // This category costs no command points, but the design still has a price.
        if (c.category == COMMANDCATEGORY_OTHER) {
            EXPECT_EQ(design.m_BaseCommandPoints, 0);
            EXPECT_EQ(design.m_Summary.m_CommandPoints, 0);
            EXPECT_GT(design.m_BaseCost, 0);
        }
    }
}

// Prepares the same object twice with different keys, so anything the second run fails to reset
// shows up as a leftover of the cruiser.
TEST_F(DesignPreparationTest, PrepareStartsFromScratch)
{
    ShipDesign design;
    design.m_Blueprint = Cruiser();
    design.Prepare(m_Defs);
    // Without these two checks the empty results below could simply mean that nothing was ever
    // filled.
    ASSERT_NE(design.m_WeaponClassMask, 0u);
    ASSERT_FALSE(design.m_Weapons.empty());

    // Unresolvable keys leave the slots empty; nothing of the cruiser remains.
    for (SectionBlueprint& slot : design.m_Blueprint.m_Sections)
        slot.m_Key = SectionKey(SPECIES_HUMAN, 9999);
    {
        modeltest::LogCapture log(2);
        // With no section resolved the category is still warship, so a caller cannot use it to
        // tell that preparation found nothing.
        EXPECT_EQ(design.Prepare(m_Defs), COMMANDCATEGORY_WARSHIP);
    }
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        EXPECT_EQ(design.GetSection(slot), nullptr);
    EXPECT_TRUE(design.m_Weapons.empty());
    EXPECT_EQ(design.m_WeaponClassMask, 0u);
    // -1 marks that no ship class could be determined.
    EXPECT_EQ(design.m_ShipClass, -1);
    EXPECT_EQ(design.m_BaseCost, 0);
    // Banks of a slot without a section are not rebuilt by preparation.
    EXPECT_FALSE(design.m_Blueprint.m_Sections[0].m_GunBanks.empty());
}

// Copies a blueprint with both flags, the name, keys, banks and options filled in, then compares
// field by field, so a member left out of the copy is noticed.
TEST_F(DesignPreparationTest, BlueprintCopy)
{
    ShipBlueprint blueprint = Cruiser();
    blueprint.m_bComputerDesign = true;
    blueprint.m_bHidden = true;
    blueprint.m_Sections[2].m_Options = {"DRV_RecFiss"};
    ShipBlueprint copy(blueprint);
    EXPECT_TRUE(copy.m_bComputerDesign);
    EXPECT_TRUE(copy.m_bHidden);
    EXPECT_EQ(copy.m_Name, "Lancer");
    for (int32_t slot = 0; slot < ShipBlueprint::kSlotCount; ++slot) {
        EXPECT_EQ(copy.m_Sections[slot].m_Key, blueprint.m_Sections[slot].m_Key);
        ExpectBanks(copy.m_Sections[slot].m_GunBanks, blueprint.m_Sections[slot].m_GunBanks);
        EXPECT_EQ(copy.m_Sections[slot].m_Options, blueprint.m_Sections[slot].m_Options);
    }
}

} // namespace
