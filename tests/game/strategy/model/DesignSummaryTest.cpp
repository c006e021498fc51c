/*
 * Builds sections, weapons and techs in memory, points a ResolvedBlueprint at them and checks the
 * totals that ShipBlueprintSummarize writes into a ShipBlueprintSummary. The fixture owns what its
 * Make methods create, so the raw pointers stored in a blueprint stay valid until the test ends.
 * Its Summarize method starts from a fresh summary and keeps the captured log in m_Log for the
 * test to read. Later tests call the smaller helpers directly: option lookups, drive ranges and
 * the search for a mark suffix in a name.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTestSupport.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipBlueprintSummary.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Section = SectionDictionary::Section;

// Sections, weapons and techs built in memory for the summary.
class DesignSummaryTest : public ::testing::Test {
protected:
    // The vector holds unique_ptrs, so when it grows only the owners move. Pointers returned
    // earlier stay good, and a test may go on changing a section after putting it in a blueprint.
    Section* MakeSection(int32_t type, int32_t shipClass, int32_t cost, float health)
    {
        auto section = std::make_unique<Section>();
        section->m_SectionType = type;
        section->m_ShipClass = shipClass;
        section->m_Cost = cost;
        section->m_Health = health;
        m_Sections.push_back(std::move(section));
        return m_Sections.back().get();
    }
    Weapon* MakeWeapon(int32_t size, int32_t cost, int32_t commandPoints, float hpBonus = 0.0f)
    {
        auto weapon = std::make_unique<Weapon>();
        weapon->m_TurretSize = size;
        weapon->m_Cost = cost;
        weapon->m_CommandPoints = commandPoints;
        weapon->m_HpBonus = hpBonus;
        m_Weapons.push_back(std::move(weapon));
        return m_Weapons.back().get();
    }
    // The option cost is a factor on the cost of the section that carries the tech. The default of
    // 1.0 therefore adds nothing, while 1.25 adds a quarter.
    Tech* MakeTech(const char* name, float optionCost = 1.0f)
    {
        auto tech = std::make_unique<Tech>();
        tech->m_Name = name;
        tech->m_OptionCost = optionCost;
        m_Techs.push_back(std::move(tech));
        return m_Techs.back().get();
    }
    static void AddBank(Section* section, int32_t size, int32_t mounts)
    {
        SectionBank bank;
        bank.m_TurretSize = size;
        bank.m_MountCount = mounts;
        section->m_Banks.push_back(bank);
    }
    // Entry and count are written together, because the summary is given the count separately from
    // the array. Nothing here checks the array's size, so the caller has to stay within it.
    static void AddOption(ResolvedSection& slot, const Tech* tech)
    {
        slot.m_Options[slot.m_OptionCount++] = tech;
    }
    // The capture lives only for this call, and m_Log is overwritten each time, so a test must
    // read the log before it summarizes again.
    ShipBlueprintSummary Summarize(const ResolvedBlueprint& resolved, const StrategyPlayer* player = nullptr,
                                   bool skip = false)
    {
        ShipBlueprintSummary summary;
        modeltest::LogCapture log;
        ShipBlueprintSummarize(&summary, &resolved, player, skip);
        m_Log = log.Err();
        return summary;
    }

    std::vector<std::unique_ptr<Section>> m_Sections;
    std::vector<std::unique_ptr<Weapon>> m_Weapons;
    std::vector<std::unique_ptr<Tech>> m_Techs;
    std::string m_Log;
};

TEST_F(DesignSummaryTest, EmptyDesignKeepsTheReset)
{
    ResolvedBlueprint resolved;
    ShipBlueprintSummary summary = Summarize(resolved);
    EXPECT_EQ(summary.m_ShipClass, -1);
    EXPECT_EQ(summary.m_Upkeep, 0);
    EXPECT_EQ(summary.m_Capabilities, 0u);
    // The upkeep lookup runs even when no section is present. Class -1 has no entry, so the lookup
    // logs this line and the upkeep stays 0.
    EXPECT_NE(m_Log.find("ShipBlueprintSummarize(): No maintenance cost defined for -1.\n"),
              std::string::npos);

    // A stale cost is planted to show that a null blueprint still resets the summary instead of
    // leaving it alone.
    summary.m_Cost = 5;
    ShipBlueprintSummarize(&summary, nullptr, nullptr, false);
    EXPECT_EQ(summary.m_Cost, 0);
    ShipBlueprintSummarize(nullptr, &resolved, nullptr, false); // nothing to fill
}

TEST_F(DesignSummaryTest, WeaponsCostByMountSize)
{
    // Banks of sizes 1 (small), 2 (medium), 3 (large) and 2, two mounts each.
    Section* section = MakeSection(SECTION_MISSION, SHIPCLASS_CRUISER, 100, 50.0f);
    // Weapon i is priced against bank i, so the order of these sizes decides which multiplier each
    // weapon below meets.
    for (int32_t size : {1, 2, 3, 2})
        AddBank(section, size, 2);
    ResolvedBlueprint resolved;
    ResolvedSection& slot = resolved.m_Sections[0];
    slot.m_pSection = section;
    // The weapons are stored by index, which leaves the count unchanged, so it has to be set by
    // hand to match the four entries.
    slot.m_WeaponCount = 4;
    slot.m_Weapons[0] = MakeWeapon(TURRET_SMALL, 10, 1, 2.0f); // same size: x1
    slot.m_Weapons[1] = MakeWeapon(TURRET_SMALL, 10, 1);       // one size below: x2
    slot.m_Weapons[2] = MakeWeapon(TURRET_SMALL, 10, 1);       // two sizes below: x3
    slot.m_Weapons[3] = MakeWeapon(TURRET_LARGE, 10, 1);       // too large: free
    ShipBlueprintSummary summary = Summarize(resolved);
    // Two mounts at 10 each give 20 per step: 20 + 40 + 60 = 120, and with the section's 100 the
    // cost is 220. The large weapon on the medium bank adds neither cost nor command points.
    EXPECT_EQ(summary.m_Cost, 100 + 2 * 10 * (1 + 2 + 3));
    EXPECT_EQ(summary.m_CommandPoints, 2 * (1 + 2 + 3));
    // The bonus counts once per mount: 50 + 2 * 2.0 = 54.
    EXPECT_FLOAT_EQ(summary.m_SectionHealth[0], 54.0f);
    EXPECT_EQ(summary.m_ShipClass, SHIPCLASS_CRUISER);
    EXPECT_EQ(summary.m_Upkeep, 5000);

    // A tiny weapon costs once per mount on any bank.
    slot.m_Weapons[2] = MakeWeapon(TURRET_TINY, 10, 1);
    // On the large bank the tiny weapon counts x1 where the small one counted x3, so the cost
    // falls from 220 to 100 + 20 * 4 = 180.
    EXPECT_EQ(Summarize(resolved).m_Cost, 100 + 2 * 10 * (1 + 2 + 1));
}

TEST_F(DesignSummaryTest, OptionsAddCostRangeAndHealth)
{
    Section* mission = MakeSection(SECTION_MISSION, SHIPCLASS_DESTROYER, 400, 100.0f);
    Section* engine = MakeSection(SECTION_ENGINE, SHIPCLASS_DESTROYER, 50, 20.0f);
    mission->m_ColonizerPopulation = 3;
    engine->m_ColonizerPopulation = 1;
    mission->m_Range = 4.0f;
    ResolvedBlueprint resolved;
    resolved.m_Sections[0].m_pSection = mission;
    // Index 2 is filled while index 1 stays null, so the summary also has to step over a gap
    // between sections.
    resolved.m_Sections[2].m_pSection = engine;
    AddOption(resolved.m_Sections[0], MakeTech("OPT_Pricey", 1.25f));
    // The same drive is put on two sections, once in lower case, so names must match whatever
    // their case. Together the two entries lift the range from 4.0 to 10.0.
    AddOption(resolved.m_Sections[0], MakeTech("DRV_RecFiss"));
    AddOption(resolved.m_Sections[2], MakeTech("drv_recfiss"));
    AddOption(resolved.m_Sections[0], MakeTech("BIO_SpndAni"));
    AddOption(resolved.m_Sections[2], MakeTech("BIO_SpndAni"));
    AddOption(resolved.m_Sections[2], MakeTech("IND_PlyAlloy"));
    ShipBlueprintSummary summary = Summarize(resolved);
    // Only the mission section carries the 1.25 factor: 400 * 0.25 = 100 on top of 400 + 50.
    // Scaling the whole design would give 112.5 instead.
    EXPECT_EQ(summary.m_Cost, 450 + 100);
    EXPECT_FLOAT_EQ(summary.m_Range, 4.0f + 6.0f);
    // The colonists of both sections are added first, 3 + 1 = 4, and then multiplied. Applying the
    // factor once for each section that has the option would give 100.
    EXPECT_EQ(summary.m_Colonists, 20); // x5 once
    // Armour adds its bonus (1.0 by default) times the section's health.
    EXPECT_FLOAT_EQ(summary.m_SectionHealth[2], 40.0f);
    EXPECT_FLOAT_EQ(summary.m_Health, 140.0f);
    EXPECT_EQ(summary.m_Upkeep, 500);
}

TEST_F(DesignSummaryTest, CapabilitiesStealthAndIntangibility)
{
    Section* a = MakeSection(SECTION_MISSION, SHIPCLASS_CRUISER, 0, 1.0f);
    Section* b = MakeSection(SECTION_COMMAND, SHIPCLASS_CRUISER, 0, 1.0f);
    Section* c = MakeSection(SECTION_ENGINE, SHIPCLASS_CRUISER, 0, 1.0f);
    a->m_Flags = SECTIONFLAG_CLOAK | SECTIONFLAG_TANKER;
    // The two scan ranges differ so that the result shows which one was read: 2.0 without a
    // player, 5.0 for a rebel AI player further down.
    b->m_RebelScanRange = 5.0f;
    b->m_ScanRange = 2.0f;
    Tech* stealth = MakeTech("IND_StlthArm");
    ResolvedBlueprint resolved;
    resolved.m_Sections[0].m_pSection = a;
    resolved.m_Sections[1].m_pSection = b;
    resolved.m_Sections[2].m_pSection = c;
    AddOption(resolved.m_Sections[0], stealth);
    AddOption(resolved.m_Sections[1], stealth);
    // Two of the three sections carry stealth armour, so the ship does not get the capability, and
    // HasOption denies it even for the mission section that holds it.
    ShipBlueprintSummary summary = Summarize(resolved);
    EXPECT_EQ(summary.m_Capabilities, SECTIONFLAG_CLOAK | SECTIONFLAG_TANKER);
    EXPECT_FLOAT_EQ(summary.m_ScanRange, 2.0f);
    EXPECT_FALSE(resolved.HasOption(SECTION_ENGINE, "IND_StlthArm")); // ship-wide: every section
    EXPECT_FALSE(resolved.HasOption(SECTION_MISSION, "IND_StlthArm"));

    // Stealth armour on every present section; intangibility drops the cloak.
    resolved.m_Sections[2].m_pSection = nullptr;
    AddOption(resolved.m_Sections[0], MakeTech("SLD_Intang"));
    modeltest::TestPlayer rebel;
    rebel.m_bRebelAI = true;
    // The skip argument leaves out the player's cost factors, as UpkeepSpeedsAndPlayerFactors
    // shows, but the rebel scan range still applies.
    summary = Summarize(resolved, &rebel, true);
    EXPECT_EQ(summary.m_Capabilities, SECTIONFLAG_TANKER | SECTIONFLAG_SCANRANGE | kCapabilityStealthArmour);
    EXPECT_FLOAT_EQ(summary.m_ScanRange, 5.0f);
    EXPECT_TRUE(resolved.HasOption(SECTION_COMMAND, "ind_stltharm"));
    EXPECT_TRUE(resolved.HasOption(SECTION_MISSION, "SLD_Intang"));
    // Unlike stealth armour, intangibility is answered per section: true for the mission section
    // that carries it, false for its neighbour.
    EXPECT_FALSE(resolved.HasOption(SECTION_COMMAND, "SLD_Intang"));
    EXPECT_FALSE(resolved.HasOption(SECTION_ENGINE, "SLD_Intang")); // no section tested
}

TEST_F(DesignSummaryTest, UpkeepSpeedsAndPlayerFactors)
{
    Section* platform = MakeSection(SECTION_MISSION, SHIPCLASS_CRUISER, 300, 1.0f);
    // This behaviour brings the upkeep down to 500, where the ordinary cruiser in
    // WeaponsCostByMountSize has 5000.
    platform->m_Behaviour = SECTIONBEHAVIOUR_DEFENCEPLATFORM;
    platform->m_ForceLimits.m_MaxSpeed = -4.0f;
    platform->m_ForceLimits.m_MaxAngularSpeed = 1.0f;
    platform->m_FtlSpeed = 2.0f;
    platform->m_CommandPoints = 10;
    Section* engine = MakeSection(SECTION_ENGINE, SHIPCLASS_CRUISER, 0, 1.0f);
    engine->m_FtlSpeed = 3.0f;
    engine->m_NodeSpeed = 1.5f;
    engine->m_ForceLimits.m_MaxSpeed = 1.0f;
    ResolvedBlueprint resolved;
    resolved.m_Sections[0].m_pSection = platform;
    resolved.m_Sections[2].m_pSection = engine;
    ShipBlueprintSummary summary = Summarize(resolved);
    EXPECT_TRUE(summary.m_bDefencePlatform);
    EXPECT_EQ(summary.m_Upkeep, 500);
    // The section speeds sum to -4 + 1 = -3, and the summary reports 0 rather than a negative
    // speed.
    EXPECT_EQ(summary.m_MaxSpeed, 0.0f);
    EXPECT_FLOAT_EQ(summary.m_MaxTurnRate, 1.0f);
    // The highest FTL speed counts, 3.0 out of 2.0 and 3.0, not their sum.
    EXPECT_FLOAT_EQ(summary.m_FtlSpeed, 3.0f);
    EXPECT_FLOAT_EQ(summary.m_NodeSpeed, 1.5f);

    modeltest::TestPlayer player;
    // The modifiers are indexed by ship class. Construction scales the cost, 300 * 0.5 = 150, and
    // savings scales the command points, 10 * 1.5 = 15.
    player.m_ConstructionModifier[SHIPCLASS_CRUISER] = 0.5f;
    player.m_SavingsModifier[SHIPCLASS_CRUISER] = 1.5f;
    summary = Summarize(resolved, &player);
    EXPECT_EQ(summary.m_Cost, 150);
    EXPECT_EQ(summary.m_CommandPoints, 15);
    player.m_bRebelAI = true;
    // A rebel AI pays a tenth of the already modified cost, 150 down to 15. With skip set, both
    // reductions are left out and the full 300 returns.
    EXPECT_EQ(Summarize(resolved, &player).m_Cost, 15);
    EXPECT_EQ(Summarize(resolved, &player, true).m_Cost, 300);
}

TEST_F(DesignSummaryTest, OptionHelpers)
{
    EXPECT_EQ(DriveRangeBonus(MakeTech("DRV_PlsmFoc")), 3.0f);
    EXPECT_EQ(DriveRangeBonus(MakeTech("DRV_Fusn")), 0.0f);
    EXPECT_EQ(DriveRangeBonus(nullptr), 0.0f);
    EXPECT_TRUE(IsSuspendedAnimationOption("bio_spndani"));
    EXPECT_TRUE(IsStealthArmorOption("IND_StlthArm"));
    EXPECT_FALSE(IsRangeDriveOption(nullptr));

    TechSet a, b;
    a.NewGroup();
    a.AddTech(MakeTech("OPT_X"));
    b.NewGroup();
    b.AddTech(MakeTech("OPT_Y"));
    const TechSet* lists[] = {&a, &b};
    // Both flags start as the opposite of what is expected, so the checks fail unless the call
    // writes them.
    bool any = false, all = true;
    EXPECT_FALSE(HasOptionInSections(lists, 2, "opt_x", &any, &all));
    EXPECT_TRUE(any);
    EXPECT_FALSE(all);
    // The second list now holds both techs, and the first still holds OPT_X, so the option is
    // present in all lists.
    b.AddTech(a.GetEntry(0).m_pTech);
    EXPECT_TRUE(HasOptionInSections(lists, 2, "OPT_X", &any, &all));
    EXPECT_TRUE(all);
    // No lists means no match: the result is false, and the flag left true by the call above is
    // cleared.
    EXPECT_FALSE(HasOptionInSections(lists, 0, "OPT_X", &any, &all));
    EXPECT_FALSE(any);
}

TEST_F(DesignSummaryTest, SectionRangeCountsResearchedDrives)
{
    // Declared before the player so that it is destroyed after it, because the player's tech tree
    // is given a raw pointer to this master tree.
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings("tech { name DRV_RecFiss family DRV }\ntech { name DRV_PlsmFoc family DRV }\n",
                           &master);
    Section* engine = MakeSection(SECTION_ENGINE, SHIPCLASS_DESTROYER, 0, 1.0f);
    engine->m_Range = 2.0f;
    for (const char* name : {"DRV_RecFiss", "DRV_PlsmFoc"}) {
        engine->m_Options.NewGroup();
        engine->m_Options.AddTech(master->FindTech(name));
    }
    modeltest::TestPlayer player;
    EXPECT_FLOAT_EQ(SectionRangeWithDrives(&player, engine), 2.0f); // no tree
    player.SetTechTree(std::make_unique<TechTree>(nullptr, master.get()));
    // Only one of the two drives the section offers is researched, so its bonus alone counts: 2.0
    // + 3.0 = 5.0.
    player.GetTechTree()->AcquireTech(master->FindTech("DRV_PlsmFoc"), true, true);
    EXPECT_FLOAT_EQ(SectionRangeWithDrives(&player, engine), 5.0f);
    EXPECT_FLOAT_EQ(SectionRangeWithDrives(nullptr, engine), 2.0f);
    EXPECT_FLOAT_EQ(SectionRangeWithDrives(&player, nullptr), 0.0f);
}

TEST(MarkSuffix, Positions)
{
    // The position is the index where the suffix begins, or -1 when there is none. The number is 1
    // when no suffix gives one.
    struct Case {
        const char* name;
        int32_t position;
        int32_t number;
    };
    // "Mk" followed by a space matches in any case. Upper-case MK also matches without a space,
    // but the character right after it is not read as part of the number: MK12 gives 2, and MK2 is
    // left with the default 1. A negative number gives 0.
    const Case cases[] = {
        {"Warship Mk 3", 8, 3}, {"Warship MK2", 8, 1}, {"Warship MK", -1, 1},  {"Warship", -1, 1},
        {"Warship Mk3", -1, 1}, {"Hammer MK12", 7, 2}, {"Lancer Mk -4", 7, 0}, {"Storm MK 17", 6, 17},
        {"mk 9", 0, 9},         {"", -1, 1},
    };
    for (const Case& c : cases) {
        // No row expects -7, so a call that fails to write the number is caught even when there is
        // no suffix.
        int32_t number = -7;
        EXPECT_EQ(FindMarkSuffix(c.name, number), c.position) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

} // namespace
