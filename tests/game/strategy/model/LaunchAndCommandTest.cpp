/*
 * Checks the parameters a ship is launched with and the counting of command points. The launch
 * tests summarize a design made from shipped definitions, fill ShipLaunchParams from the design or
 * from a ship built on it, and send the record through each kind of stream. The command tests
 * cover costs, quotas and categories, for combat ships by way of FakeCombatShip. The category
 * tests add one condition after another to the same object, so their checks depend on the order.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Section = SectionDictionary::Section;
using modeltest::FakeFleet;
using modeltest::FakeSystem;
using modeltest::TestPlayer;

class LaunchParamsTest : public ::testing::Test {
protected:
    // The options must be in the blueprint before Summarize runs, as the technology masks checked
    // later come from them. The ASSERT stops a test whose design has no resolved sections to read.
    void SetUp() override
    {
        m_Defs = modeltest::ShippedDesignDefinitions();
        m_Design.m_Blueprint = modeltest::ShippedBlueprint("Lancer", "CRArmor", "CRCommand", "CRFission");
        m_Design.m_Blueprint.m_Sections[0].m_Options = {"IND_PlyAlloy", "SLD_Clk", "DRV_Node"};
        m_Design.m_Blueprint.m_Sections[1].m_Options = {"SLD_Intang"};
        m_Design.m_id = 0x71;
        ASSERT_TRUE(m_Design.Summarize(m_Defs));
    }

    DesignDefinitions m_Defs;
    ShipDesign m_Design;
};

TEST_F(LaunchParamsTest, FillFromDesign)
{
    ShipLaunchParams params;
    // A stale value that FillFromDesign has to reset to 0.
    params.m_SpawnRole = 5;
    ShipLaunchParams::FillFromDesign(&m_Design, params);
    EXPECT_EQ(params.m_DesignName, "Lancer");
    EXPECT_EQ(params.m_DesignId, 0x71);
    EXPECT_EQ(params.m_SpawnRole, 0);
    EXPECT_EQ(params.GetWeaponGroups(), nullptr);
    ASSERT_EQ(params.m_Sections.size(), 3u);
    EXPECT_EQ(params.m_Sections[0].m_SectionPath, m_Design.m_pSections[0]->m_FilePath);
    // The first number of a mask is its low word, the second its high word. The three options of
    // section 0 together give low 0x2004 and high 0x1.
    EXPECT_EQ(params.m_Sections[0].m_CombatTechMask, (CombatTechMask{0x4 | 0x2000, 0x1}));
    EXPECT_EQ(params.m_Sections[1].m_CombatTechMask, (CombatTechMask{0x8000, 0}));
    ASSERT_EQ(params.m_Sections[0].m_BankWeaponIds.size(),
              m_Design.m_Blueprint.m_Sections[0].m_GunBanks.size());
    EXPECT_EQ(params.m_Sections[0].m_BankWeaponIds[1],
              m_Design.m_Blueprint.m_Sections[0].m_GunBanks[1].m_WeaponId);

    // Only the leading run of used slots travels; groups when the design has them.
    ShipDesign lone;
    // The null name leaves the middle slot empty. The run of used slots ends there, so the third
    // section is not copied although it is present.
    lone.m_Blueprint = modeltest::ShippedBlueprint("Lone", "CRArmor", nullptr, "CRFission");
    lone.Summarize(m_Defs);
    WeaponGroupSet groups;
    // The arguments are section, bank and group: bank 1 of section 0 goes into group 2, as
    // GroupOfBank reads back below.
    groups.SetBankGroup(0, 1, 2);
    lone.SetWeaponGroups(groups);
    // Fills the same record again, so the drop from three sections to one also shows that old
    // entries are replaced.
    ShipLaunchParams::FillFromDesign(&lone, params);
    EXPECT_EQ(params.m_Sections.size(), 1u);
    ASSERT_NE(params.GetWeaponGroups(), nullptr);
    EXPECT_EQ(params.GetWeaponGroups()->GroupOfBank(0, 1), 2);

    // A null design is allowed: it empties the record and sets the design id to -2, so nothing of
    // the lone design remains.
    ShipLaunchParams::FillFromDesign(nullptr, params);
    EXPECT_EQ(params.m_DesignId, -2);
    EXPECT_TRUE(params.m_Sections.empty());
}

TEST_F(LaunchParamsTest, FillFromShipAndStreams)
{
    qvtest::ScopedTempDir dir;
    TestPlayer owner;
    // The species is set on the owner, not on the ship, and reaches the record from there.
    owner.m_Species = SPECIES_HUMAN;
    StarShip ship(&m_Design, &owner);
    ship.m_id = 0x81;
    ship.m_bDeployed = true;
    // Arrives in the record under another name, as m_JumpRating; likewise m_MountHealth becomes
    // m_ValuePairs.
    ship.m_Range = 2.0f;
    ship.m_MountHealth = {{1.0f, 2.0f}};
    ship.m_PrisonerHold.SetCapacity(8);
    ship.m_PrisonerHold.SetSpeciesCount(3, 2);
    FakeFleet fleet;
    FakeSystem system;
    // Values other than zero, so that any wrongly taken over as transport or arrival would show.
    system.m_Value = 77;
    system.m_FlagWord = 0x3;
    fleet.m_pSystem = &system;
    ship.m_pFleet = &fleet;

    ShipLaunchParams params;
    // The 2 is the combat player index, which is passed in and not read from the ship.
    ShipLaunchParams::FillFromShip(&ship, 2, params);
    EXPECT_EQ(params.m_CombatPlayerIndex, 2);
    EXPECT_EQ(params.m_ShipId, 0x81);
    EXPECT_EQ(params.m_Species, SPECIES_HUMAN);
    // The system's words are not the ship's arrival: a fleet that is not a
    // galaxy fleet gives transport 0 and not arriving.
    EXPECT_EQ(params.m_Transport, 0);
    EXPECT_FALSE(params.m_bArriving);
    EXPECT_TRUE(params.m_bDeployed);
    EXPECT_FLOAT_EQ(params.m_JumpRating, 2.0f);
    EXPECT_EQ(params.m_ValuePairs, (std::vector<std::pair<float, float>>{{1.0f, 2.0f}}));
    EXPECT_EQ(params.m_Prisoners.GetSpeciesCount(3), 2);
    EXPECT_FLOAT_EQ(params.m_Health.GetTotal(), ship.m_Health.GetTotal());
    // Deployed: no cloak, no intangibility.
    EXPECT_EQ(params.m_Sections[0].m_CombatTechMask, (CombatTechMask{0x4, 0x1}));
    // Compared with the masks from the design alone, 0x2000 is gone from section 0 and 0x8000 from
    // section 1, while the other bits stay.
    EXPECT_EQ(params.m_Sections[1].m_CombatTechMask, (CombatTechMask{0, 0}));

    ShipLaunchParams none;
    ShipLaunchParams::FillFromShip(nullptr, 1, none);
    // A null ship is accepted and leaves the ship id at 0.
    EXPECT_EQ(none.m_ShipId, 0);
    fleet.m_pSystem = nullptr;

    // Sets by hand what the ship did not supply. The values differ from those of a newly filled
    // record, so a field lost in a stream is noticed.
    params.m_bHasWeaponGroups = true;
    params.m_WeaponGroups.SetBankGroup(2, 3, 1);
    params.m_SpawnRole = 3;
    params.m_Transport = 1;
    params.m_bArriving = true;
    for (auto kind : modeltest::kAllStreams) {
        // A new object for each kind of stream, so that no value left from the round before can
        // hide a missing one.
        ShipLaunchParams loaded;
        modeltest::RoundTrip(kind, params, loaded);
        EXPECT_EQ(loaded.m_DesignName, "Lancer") << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_Sections.size(), 3u);
        EXPECT_EQ(loaded.m_Sections[0].m_BankWeaponIds, params.m_Sections[0].m_BankWeaponIds);
        EXPECT_EQ(loaded.m_Sections[0].m_CombatTechMask, params.m_Sections[0].m_CombatTechMask);
        EXPECT_EQ(loaded.m_Sections[2].m_SectionPath, params.m_Sections[2].m_SectionPath);
        EXPECT_EQ(loaded.m_ValuePairs, params.m_ValuePairs);
        EXPECT_EQ(loaded.m_ShipId, 0x81);
        EXPECT_EQ(loaded.m_SpawnRole, 3);
        EXPECT_EQ(loaded.m_Transport, 1);
        EXPECT_TRUE(loaded.m_bArriving);
        EXPECT_TRUE(loaded.m_bDeployed);
        EXPECT_TRUE(PrisonerHold::SameCounts(loaded.m_Prisoners, params.m_Prisoners));
        // Checked with ASSERT because the next line follows the pointer.
        ASSERT_NE(loaded.GetWeaponGroups(), nullptr);
        EXPECT_TRUE(loaded.GetWeaponGroups()->Equals(params.m_WeaponGroups));
    }
}

// A combat ship for command counting.
struct FakeCombatShip : public ICombatCommandShip {
    bool IsFirstSectionDefencePlatform() const override { return m_bPlatform; }
    uint32_t GetStateBits() const override { return m_State; }
    bool IsRider() const override { return m_bRider; }
    bool IsShip() const override { return m_bShip; }
    int32_t GetMode() const override { return m_Mode; }
    int32_t GetSectionCount() const override { return static_cast<int32_t>(m_Quotas.size()); }
    int32_t GetSectionCommandQuota(int32_t i) const override { return m_Quotas[static_cast<size_t>(i)]; }
    float GetSectionHealth(int32_t i) const override { return m_Health[static_cast<size_t>(i)]; }
    int32_t GetShipClass() const override { return m_Class; }

    bool m_bPlatform = false;
    uint32_t m_State = 0;
    bool m_bRider = false;
    bool m_bShip = true;
    int32_t m_Mode = 0;
    // m_Quotas also decides the number of sections, so m_Health needs at least as many entries.
    std::vector<int32_t> m_Quotas;
    std::vector<float> m_Health;
    int32_t m_Class = SHIPCLASS_CRUISER;
};

TEST(CommandCounting, CostsAndQuotas)
{
    modeltest::ShippedDefinitions(); // fills the ship class table
    EXPECT_EQ(CommandCost(SHIPCLASS_DREADNOUGHT, COMMANDCATEGORY_WARSHIP), 18);
    EXPECT_EQ(CommandCost(SHIPCLASS_CRUISER, COMMANDCATEGORY_MODE3), 6);
    EXPECT_EQ(CommandCost(SHIPCLASS_DESTROYER, COMMANDCATEGORY_WARSHIP), 2);
    // A node missile costs 1 whatever the class, whereas a warship costs 18 as a dreadnought and 2
    // as a destroyer.
    for (int32_t shipClass : {0, 1, 2})
        EXPECT_EQ(CommandCost(shipClass, COMMANDCATEGORY_NODEMISSILE), 1);
    // Tried with the dreadnought, which costs 18 as a warship, to show that these categories are
    // free of cost even there.
    for (int32_t category : {0, 1, 2, 5, 6, 8})
        EXPECT_EQ(CommandCost(SHIPCLASS_DREADNOUGHT, category), 0);

    const CombatTechMask both{CTLOW_COMBAT_ALGORITHMS | CTLOW_HOLO_TACTICAL, 0};
    // Both technologies together add 4 to a quota of 14, but nothing to one of 12.
    EXPECT_EQ(CommandQuotaWithBonus(14, both), 18);
    EXPECT_EQ(CommandQuotaWithBonus(12, both), 12);
    EXPECT_EQ(CommandQuotaWithBonus(14, CombatTechMask()), 14);

    FakeCombatShip ship;
    ship.m_Quotas = {14, 20};
    ship.m_Health = {5.0f, 0.0f};
    // The sections are not added up: the larger of 14 and 12 is 14, and the bonus of 4 makes it
    // 18.
    EXPECT_EQ(CombatShipCommandQuota(&ship, both), 18); // the destroyed section counts 12
    ship.m_Class = SHIPCLASS_DREADNOUGHT;
    // The class matters: the same sections now give 24, which is 20 plus the bonus of 4.
    EXPECT_EQ(CombatShipCommandQuota(&ship, both), 24);
    ship.m_Quotas = {4, 6};
    ship.m_Health = {1.0f, 1.0f};
    // The larger quota counts, not the sum of 10, and at 6 there is no bonus.
    EXPECT_EQ(CombatShipCommandQuota(&ship, both), 6);
}

TEST(CommandCounting, CombatShipCategories)
{
    FakeCombatShip ship;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_WARSHIP);
    // Pairs of mode and expected category; mode 0, checked above, is the plain warship.
    const std::pair<int32_t, int32_t> modes[] = {{1, 5}, {2, 6}, {3, 7}, {4, 4}};
    for (auto [mode, category] : modes) {
        ship.m_Mode = mode;
        EXPECT_EQ(CommandCategory(&ship), category);
    }
    // From here conditions pile up and none is taken back; the mode is still 4. Each new one
    // overrides those before it, so the order of precedence from the top is platform, state bit
    // 0x8, rider, state bit 0x10, not a ship.
    ship.m_bShip = false;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_OTHER);
    ship.m_State = 0x10;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_NODEMISSILE);
    ship.m_bRider = true;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_RIDER);
    // Set with |= so that 0x10 stays on and 0x8 is seen to win over it.
    ship.m_State |= 0x8;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_DEPLOYED);
    ship.m_bPlatform = true;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_FREE);
}

TEST(CommandCounting, DesignAndShipCategories)
{
    // Declared before the design, which holds plain pointers to them, so they outlive it.
    Section mission, command, missile;
    mission.m_SectionType = SECTION_MISSION;
    command.m_SectionType = SECTION_COMMAND;
    missile.m_Behaviour = SECTIONBEHAVIOUR_NODEMISSILE;
    ShipDesign design;
    EXPECT_EQ(CommandCategory(&design), COMMANDCATEGORY_WARSHIP); // no mission section
    design.m_pSections[0] = &mission;
    // A mission section alone makes the design OTHER; adding a command section turns it back into
    // a warship, and a node missile section then overrides both.
    EXPECT_EQ(CommandCategory(&design), COMMANDCATEGORY_OTHER);
    design.m_pSections[1] = &command;
    EXPECT_EQ(CommandCategory(&design), COMMANDCATEGORY_WARSHIP);
    design.m_pSections[2] = &missile;
    EXPECT_EQ(CommandCategory(&design), COMMANDCATEGORY_NODEMISSILE);

    StarShip ship(&design);
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_NODEMISSILE);
    // The ship refers to the design and does not copy it, so emptying the slot changes the ship's
    // category at once.
    design.m_pSections[2] = nullptr;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_WARSHIP);
    FakeFleet fleet;
    FakeSystem system;
    // The flag of the system where the fleet stands is enough to turn a ship of a warship design
    // into OTHER.
    system.m_FlagWord = 1;
    fleet.m_pSystem = &system;
    ship.m_pFleet = &fleet;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_OTHER);
    // Being deployed comes before the system's flag, which is still set.
    ship.m_bDeployed = true;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_DEPLOYED);
    // The platform mark is on the design and beats the deployed state of the ship, so ship and
    // design now agree on FREE.
    design.m_bDefencePlatform = true;
    EXPECT_EQ(CommandCategory(&ship), COMMANDCATEGORY_FREE);
    EXPECT_EQ(CommandCategory(&design), COMMANDCATEGORY_FREE);
}

} // namespace
