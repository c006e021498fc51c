/*
 * Checks ShipDesign::Validate, mostly by taking a valid design, breaking one rule at a time and
 * expecting the matching result code. The fixture owns the sections, and Cruiser fills the one
 * shared m_Design, so changes made through its reference last until the test undoes them. The
 * tests also fix the order of the checks, since only one code comes back. The last tests cover the
 * functions that make design names unique and that derive default names from the chosen sections.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTestSupport.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/GameRunningFlag.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Section = SectionDictionary::Section;
using modeltest::TestPlayer;

// Designs over sections built in memory: validation reads the design's
// resolved sections and its blueprint.
class DesignValidationTest : public ::testing::Test {
protected:
    // The flag is shared by the whole process and changes what Validate demands, so it is cleared
    // on both sides of each test. A test that stops halfway then cannot pass it on to the next
    // one.
    void SetUp() override { SetStrategyGameRunning(false); }
    void TearDown() override { SetStrategyGameRunning(false); }

    Section* MakeSection(const char* name, int32_t type, int32_t shipClass)
    {
        auto section = std::make_unique<Section>();
        section->m_Name = name;
        section->m_SectionType = type;
        section->m_ShipClass = shipClass;
        m_Sections.push_back(std::move(section));
        return m_Sections.back().get();
    }
    // A slot is described twice, by the resolved pointer and by the key in the blueprint. Setting
    // both here keeps them in step: slot 2 gets SectionKey(0, 3), and a null section gets a
    // default key.
    void Put(ShipDesign& design, int32_t slot, const Section* section)
    {
        design.m_pSections[slot] = section;
        design.m_Blueprint.m_Sections[slot].m_Key = section ? SectionKey(0, slot + 1) : SectionKey();
    }
    // A named cruiser of mission, command and engine sections.
    ShipDesign& Cruiser()
    {
        m_Design.m_Blueprint.m_Name = "Warship";
        Put(m_Design, 0, MakeSection("CRM", SECTION_MISSION, SHIPCLASS_CRUISER));
        Put(m_Design, 1, MakeSection("CRC", SECTION_COMMAND, SHIPCLASS_CRUISER));
        Put(m_Design, 2, MakeSection("CRE", SECTION_ENGINE, SHIPCLASS_CRUISER));
        return m_Design;
    }
    // Default definitions are enough here because these designs carry no weapons to look up. The
    // test with shipped designs passes real definitions instead.
    int32_t Validate(const ShipDesign& design) const { return design.Validate(DesignDefinitions()); }

    std::vector<std::unique_ptr<Section>> m_Sections;
    ShipDesign m_Design;
};

TEST_F(DesignValidationTest, NamesOfResults)
{
    EXPECT_STREQ(ValidationResultName(VR_OK), "VR_OK");
    EXPECT_STREQ(ValidationResultName(VR_MISMATCHEDSECTIONTYPE), "VR_MISMATCHEDSECTIONTYPE");
    EXPECT_STREQ(ValidationResultName(VR_AIDISABLED), "VR_AIDISABLED");
    // Numbers without a name give an empty string rather than null, so the result can always be
    // printed.
    EXPECT_STREQ(ValidationResultName(7), "");
    EXPECT_STREQ(ValidationResultName(14), "");
    EXPECT_STREQ(ValidationResultName(15), "");
    EXPECT_STREQ(ValidationResultName(-1), "");
}

TEST_F(DesignValidationTest, OwnerNameAndSummary)
{
    ShipDesign design;
    SetStrategyGameRunning(true);
    EXPECT_EQ(Validate(design), VR_NOPLAYER); // before the name is looked at
    SetStrategyGameRunning(false);
    // The same blank design now gets past the owner check, because an owner is demanded only while
    // a game is running, and stops at the missing name.
    EXPECT_EQ(Validate(design), VR_NONAME);
    ShipDesign& cruiser = Cruiser();
    EXPECT_EQ(Validate(cruiser), VR_OK);
    // A base upkeep of -1 marks a design that has not been summarized. Cruiser never calls
    // Summarize and still passes above, so the field's default must be a different value.
    cruiser.m_BaseUpkeep = -1;
    EXPECT_EQ(Validate(cruiser), VR_NOTSUMMARIZED);
}

TEST_F(DesignValidationTest, SectionRules)
{
    // Only an autonomous mission section may fly alone.
    ShipDesign lone;
    lone.m_Blueprint.m_Name = "Drone";
    Section* mission = MakeSection("Probe", SECTION_MISSION, SHIPCLASS_DESTROYER);
    Put(lone, 0, mission);
    EXPECT_EQ(Validate(lone), VR_MISSINGSECTION);
    // The design points to this same section object, so the change takes effect without calling
    // Put again.
    mission->m_Behaviour |= SECTIONBEHAVIOUR_AUTONOMOUS;
    EXPECT_EQ(Validate(lone), VR_OK);
    // Without its mission section the design has nothing left that could be autonomous, so it
    // fails again.
    Put(lone, 0, nullptr);
    EXPECT_EQ(Validate(lone), VR_MISSINGSECTION);

    ShipDesign& cruiser = Cruiser();
    // Casting away const is allowed because MakeSection created the object as non-const. The
    // lower-case entry matches the section named "CRE", and the list is compared with every slot,
    // its own included.
    const_cast<Section*>(cruiser.m_pSections[2])->m_Excludes.push_back("cre"); // excludes itself
    EXPECT_EQ(Validate(cruiser), VR_EXCLUDEDSECTION);
    // Cleared before the next step, because the exclusion would otherwise still be there to be
    // reported.
    const_cast<Section*>(cruiser.m_pSections[2])->m_Excludes.clear();

    // The section has the right class but the wrong type for slot 0, so only the type check can
    // fail.
    Put(cruiser, 0, MakeSection("CRC2", SECTION_COMMAND, SHIPCLASS_CRUISER));
    EXPECT_EQ(Validate(cruiser), VR_MISMATCHEDSECTIONTYPE);
    // Slot 0 gets a proper mission section again before the engine is swapped, since a wrong type
    // would hide the wrong class.
    Put(cruiser, 0, MakeSection("CRM2", SECTION_MISSION, SHIPCLASS_CRUISER));
    Put(cruiser, 2, MakeSection("DNE", SECTION_ENGINE, SHIPCLASS_DREADNOUGHT));
    EXPECT_EQ(Validate(cruiser), VR_MISMATCHEDSECTIONCLASS);
    // Even a code that Validate really returns can have an empty name, so an empty string does not
    // mean that the design is valid.
    EXPECT_STREQ(ValidationResultName(Validate(cruiser)), "");
}

TEST_F(DesignValidationTest, OwnerTechnologyChecks)
{
    // Declared before the owner so that it outlives the owner's tech tree, which is given a raw
    // pointer to it.
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings("tech { name DRV_Fissn family DRV }\ntech { name SLD_Def family SLD }\n"
                           "tech { name SLD_MkOne family SLD }\n",
                           &master);
    TestPlayer owner;
    owner.SetTechTree(std::make_unique<TechTree>(nullptr, master.get()));
    ShipDesign& cruiser = Cruiser();
    cruiser.m_pOwner = &owner;
    EXPECT_EQ(Validate(cruiser), VR_OK);

    Section* engine = const_cast<Section*>(cruiser.m_pSections[2]);
    // The prerequisite is put on the section itself, and the owner's tree has nothing researched
    // yet.
    engine->m_Prerequisites.NewGroup();
    engine->m_Prerequisites.AddTech(master->FindTech("DRV_Fissn"));
    EXPECT_EQ(Validate(cruiser), VR_SECTIONPREQSNOTMET);
    // Without an owner (and outside a game) the owner's checks are skipped.
    cruiser.m_pOwner = nullptr;
    EXPECT_EQ(Validate(cruiser), VR_OK);
    cruiser.m_pOwner = &owner;
    owner.GetTechTree()->AcquireTech(master->FindTech("DRV_Fissn"), true, true);
    EXPECT_EQ(Validate(cruiser), VR_OK);

    // A built-in option must be among the slot's chosen options.
    Section* command = const_cast<Section*>(cruiser.m_pSections[1]);
    command->m_Options.NewGroup();
    command->m_Options.AddTech(master->FindTech("SLD_MkOne"));
    // This list runs parallel to m_Options, one entry per option, so it must grow whenever an
    // option is added. True marks the option as built in.
    command->m_OptionIsDefault.push_back(true);
    // A built-in option missing from the blueprint gives the same code as an unmet section
    // prerequisite.
    EXPECT_EQ(Validate(cruiser), VR_SECTIONPREQSNOTMET);
    // The blueprint keeps its options as names, and they match the tech's name whatever their
    // case.
    cruiser.m_Blueprint.m_Sections[1].m_Options.push_back("sld_mkone");
    EXPECT_EQ(Validate(cruiser), VR_OPTIONPREQSNOTMET); // chosen, not researched
    owner.GetTechTree()->AcquireTech(master->FindTech("SLD_MkOne"), true, true);
    EXPECT_EQ(Validate(cruiser), VR_OK);
    // The mission section does not list this tech among its own options. The owner has not
    // researched it, and that is what gets reported.
    cruiser.m_Blueprint.m_Sections[0].m_Options.push_back("SLD_Def");
    EXPECT_EQ(Validate(cruiser), VR_OPTIONPREQSNOTMET);
    cruiser.m_Blueprint.m_Sections[0].m_Options.clear();

    // The flag alone is accepted, because the test player starts with its AI bonus on. Validation
    // fails only when the flag is set and the bonus is off.
    cruiser.m_AbilityFlags = SECTIONFLAG_AICONTROL;
    EXPECT_EQ(Validate(cruiser), VR_OK);
    owner.m_bAIBonus = false;
    EXPECT_EQ(Validate(cruiser), VR_AIDISABLED);
}

TEST_F(DesignValidationTest, MustMatchOptionsAndGunBanks)
{
    ShipDesign& cruiser = Cruiser();
    // One section out of three has the armour. This option must be on all sections or on none, so
    // the design stays invalid until the other two have it too, in either case of letters.
    cruiser.m_Blueprint.m_Sections[0].m_Options.push_back("IND_StlthArm");
    EXPECT_EQ(Validate(cruiser), VR_MUSTMATCHOPTION);
    cruiser.m_Blueprint.m_Sections[1].m_Options.push_back("ind_stltharm");
    cruiser.m_Blueprint.m_Sections[2].m_Options.push_back("IND_StlthArm");
    EXPECT_EQ(Validate(cruiser), VR_OK);
    bool any = false, all = false;
    EXPECT_TRUE(cruiser.HasOptionInAllSections("IND_StlthArm", &any, &all));
    // The static form accepts a null design and answers false, with the any flag false as well.
    EXPECT_FALSE(ShipDesign::HasOptionInAllSections(nullptr, "IND_StlthArm", &any, &all));
    EXPECT_FALSE(any);

    ShipDesign lone;
    lone.m_Blueprint.m_Name = "Drone";
    Section* mission = MakeSection("Probe", SECTION_MISSION, SHIPCLASS_DESTROYER);
    mission->m_Behaviour |= SECTIONBEHAVIOUR_AUTONOMOUS;
    Put(lone, 0, mission);
    // The bank is added to slot 2, which has no section, so one bank stands against none expected.
    lone.m_Blueprint.m_Sections[2].m_GunBanks.push_back(GunBank());
    EXPECT_EQ(Validate(lone), VR_MISMATCHEDGUNBANKS);
}

TEST_F(DesignValidationTest, ShippedDesignsCheckTheirWeapons)
{
    const DesignDefinitions defs = modeltest::ShippedDesignDefinitions();
    ShipDesign design;
    design.m_Blueprint = modeltest::ShippedBlueprint("Lancer", "CRArmor", "CRCommand", "CRFission");
    // The blueprint names its sections only by key. Summarize resolves them into the design, and
    // Validate reads the resolved sections, so it has to run first.
    ASSERT_TRUE(design.Summarize(defs));
    EXPECT_EQ(design.Validate(defs), VR_OK);

    // A reference into the design, so each change below is seen by the next Validate without
    // summarizing again.
    SectionBlueprint& mission = design.m_Blueprint.m_Sections[0];
    // Two banks are needed because the first is altered and the last is removed.
    ASSERT_GE(mission.m_GunBanks.size(), 2u);
    const GunBank saved = mission.m_GunBanks[0];
    mission.m_GunBanks[0].m_WeaponId = 99999;
    EXPECT_EQ(design.Validate(defs), VR_MISSINGWEAPON);
    // A point-defence laser is tiny and fits anything; a spinal weapon fits no standard bank.
    const Weapon* spinal = nullptr;
    // Any spinal weapon will do, and the loop simply keeps the last one. The assertion after it
    // stops the test before a null pointer is read.
    for (const auto& weapon : defs.m_pWeapons->GetWeapons())
        if (weapon->m_TurretClass == TURRET_SPINAL)
            spinal = weapon.get();
    ASSERT_NE(spinal, nullptr);
    mission.m_GunBanks[0].m_WeaponId = spinal->m_Number;
    EXPECT_EQ(design.Validate(defs), VR_MISMATCHEDWEAPON);
    // The valid weapon is put back before a bank is removed, so that only the number of banks is
    // wrong.
    mission.m_GunBanks[0] = saved;
    mission.m_GunBanks.pop_back();
    EXPECT_EQ(design.Validate(defs), VR_MISMATCHEDGUNBANKS);

    // A cruiser mission section with a dreadnought engine.
    ShipDesign mixed;
    mixed.m_Blueprint = modeltest::ShippedBlueprint("Mixed", "CRArmor", "CRCommand", "DNAntimatter");
    mixed.Summarize(defs);
    EXPECT_EQ(mixed.Validate(defs), VR_MISMATCHEDSECTIONCLASS);
}

TEST(DesignNames, MarkNumbersMakeNamesUnique)
{
    // Only the name and the class are filled in, since those are what the name functions compare.
    // The sections stay empty.
    auto designNamed = [](const char* name, int32_t shipClass) {
        auto design = std::make_unique<ShipDesign>();
        design->m_Blueprint.m_Name = name;
        design->m_ShipClass = shipClass;
        return design;
    };
    auto warship = designNamed("Warship", SHIPCLASS_CRUISER);
    auto second = designNamed("warship Mk 2", SHIPCLASS_CRUISER);
    auto other = designNamed("Warship Mk 7", SHIPCLASS_DESTROYER);
    auto marked = designNamed("Warship MK3", SHIPCLASS_CRUISER);
    std::vector<ShipDesign*> current = {warship.get(), other.get()};
    std::vector<ShipDesign*> legacy = {second.get()};

    // The plain name counts as mark 1 and the legacy "warship Mk 2" as 2, so the next free mark is
    // 3. The Mk 7 belongs to a destroyer and does not count for cruisers.
    EXPECT_EQ(MakeUniqueDesignName("Warship", SHIPCLASS_CRUISER, {&current, &legacy}), "Warship Mk 3");
    EXPECT_EQ(MakeUniqueDesignName("Warship", SHIPCLASS_DREADNOUGHT, {&current, &legacy}), "Warship");
    EXPECT_EQ(MakeUniqueDesignName("Lancer", SHIPCLASS_CRUISER, {&current, &legacy}), "Lancer");
    std::vector<ShipDesign*> onlyMarked = {marked.get()};
    // "Warship MK3" has no space after the mark and reads as number 1, so the new name gets 2, not
    // 4.
    EXPECT_EQ(MakeUniqueDesignName("Warship", SHIPCLASS_CRUISER, {&onlyMarked}), "Warship Mk 2");
    // A name that carries a higher mark keeps it.
    EXPECT_EQ(MakeUniqueDesignName("  Warship Mk 5 ", SHIPCLASS_DREADNOUGHT, {&current}), "Warship Mk 5");

    int32_t number = 0;
    // Removes the suffix together with the spaces around the name. The number is again 1 because
    // of the missing space.
    EXPECT_EQ(StripMarkSuffix("Warship MK3", number), "Warship");
    EXPECT_EQ(number, 1);
    EXPECT_EQ(StripMarkSuffix("  Hammer Mk 4", number), "Hammer");
    EXPECT_EQ(number, 4);
    EXPECT_EQ(StripMarkSuffix(" Plain ", number), "Plain");

    TestPlayer player;
    player.m_Designs = current;
    player.m_LegacyDesigns = legacy;
    // The player's method searches its current and its legacy designs and agrees with the free
    // function above.
    EXPECT_EQ(player.MakeUniqueDesignName("Warship", SHIPCLASS_CRUISER), "Warship Mk 3");
    // A design's own name and class.
    auto fresh = designNamed("Warship", SHIPCLASS_CRUISER);
    EXPECT_EQ(UniqueDesignName(*fresh, {&current, &legacy}), "Warship Mk 3");
    // With no lists to search nothing can clash, so the name stays without a mark.
    EXPECT_EQ(UniqueDesignName(*fresh, {}), "Warship");
}

TEST(DesignNames, DefaultNamesFromTheMissionSection)
{
    const SectionDictionary* sections = modeltest::ShippedDefinitions()->GetSectionDictionary();
    ShipBlueprint title = modeltest::ShippedBlueprint("", "DNBarrage", "DNAssault", "DNAntimatter");
    // This exact set of sections with an empty name has a title of its own, which takes the place
    // of the mission section's display name.
    EXPECT_EQ(MakeDesignName(sections, title, false), "Quorvane");

    const SectionDictionary::Section* slots[3] = {modeltest::ShippedSection("DNBarrage"),
                                                  modeltest::ShippedSection("DNAssault"),
                                                  modeltest::ShippedSection("DNAntimatter")};
    // A title needs all three to hold: the right sections in mission, command and engine order, a
    // name that is empty or null, and the dreadnought class.
    EXPECT_TRUE(IsTitleDesign(slots, "", SHIPCLASS_DREADNOUGHT));
    EXPECT_TRUE(IsTitleDesign(slots, nullptr, SHIPCLASS_DREADNOUGHT));
    EXPECT_FALSE(IsTitleDesign(slots, "Flagship", SHIPCLASS_DREADNOUGHT));
    EXPECT_FALSE(IsTitleDesign(slots, "", SHIPCLASS_CRUISER));
    // Overwrites the array in place, so this case has to come after the ones that need the
    // matching engine.
    slots[2] = modeltest::ShippedSection("DNFusion");
    EXPECT_FALSE(IsTitleDesign(slots, "", SHIPCLASS_DREADNOUGHT));

    // Only the command section differs from the title design, and that is enough to fall back to
    // the mission section's display name.
    ShipBlueprint plain = modeltest::ShippedBlueprint("", "DNBarrage", "DNCommand", "DNAntimatter");
    const std::string name = MakeDesignName(sections, plain, false);
    EXPECT_EQ(name, modeltest::ShippedSection("DNBarrage")->m_DisplayName);
    EXPECT_EQ(name, "Barrage Hull");
    // An empty blueprint and a missing dictionary both give an empty name instead of failing.
    EXPECT_EQ(MakeDesignName(sections, ShipBlueprint(), false), "");
    EXPECT_EQ(MakeDesignName(nullptr, plain, false), "");
}

} // namespace
