// The AI's ship design composition over a real game: the section picks and
// their exchanges, engines and options by role, the weapon picks with the
// point-defence share, the failure codes, the match tests, and a design for
// every playable species and role that validates.
#include "AIDesignTestRig.h"
#include "game/ai/AIComposeShipBlueprint.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/AIShipRole.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <cfloat>
#include <cstring>

namespace {

using aitest::CountLines;

// A destroyer mission section with three small standard banks.
constexpr const char* kTriGunSection = R"(shipsection
{
    section_type mission
    section_class destroyer
    model "Species/Human/art/sections/DEScout.X"
    socket_fore CommandNode
    socket_aft EngineNode
    mass 1000
    health 400
    crew 20
    cost 250
    cpoints 1
    netforcelimits
    {
        speed 70
        rotspeed 56
        force_forward 400
        force_right 100
        force_up 100
        torque_yaw 40
        torque_pitch 30
        torque_roll 30
    }
    bank { turretclass standard turretsize small weapon Weapons/las_red.weapon mount { node Mount01 } }
    bank { turretclass standard turretsize small weapon Weapons/las_red.weapon mount { node Mount02 } }
    bank { turretclass standard turretsize small weapon Weapons/las_red.weapon mount { node Mount03 } }
}
)";

// Shared ground for the composition tests: a human AI player with lasers as its favourite family.
// Compose leaves its result in m_Blueprint, and At and HasOption read whatever the last call left
// there, so a result needed later has to be copied before the next Compose.
class AICompose : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        aitest::AIDesignRig::SetUp();
        if (HasFatalFailure())
            return;
        BecomeSpecies(SPECIES_HUMAN);
        AI()->SetFavouriteWeaponFamily(WEAPONFAMILY_LASER);
    }
    // Takes the role before the range, while AIDesignRequest is filled in the order class, range,
    // role, flags; the initializer swaps them. Returns the composer's code, so callers compare it
    // with AICOMPOSE_DONE before they look at the blueprint.
    int32_t Compose(int32_t shipClass, int32_t role, uint32_t flags = 0, float minRange = 0.0f,
                    bool sectionsOnly = false)
    {
        m_Request = AIDesignRequest{shipClass, minRange, role, flags};
        return AIComposeShipBlueprint(AI(), m_Blueprint, m_Request, sectionsOnly);
    }
    // Slot 0 holds the mission section, 1 the command section and 2 the engine. The result is null
    // for a slot the design does not use, as with a defence platform.
    const SectionDictionary::Section* At(int32_t slot) const
    {
        return m_Blueprint.m_Sections[slot].m_pSection;
    }
    // Searches the options of all sections, ignoring case. Only the first m_OptionCount entries of
    // a section count as fitted.
    bool HasOption(const char* name) const
    {
        for (const ResolvedSection& entry : m_Blueprint.m_Sections)
            for (uint32_t i = 0; i < entry.m_OptionCount; ++i)
                if (strcasecmp(entry.m_Options[i]->GetName().c_str(), name) == 0)
                    return true;
        return false;
    }
    // Asks the AI's own picker for the point-defence weapon, so the tests compare banks with what
    // the composer would choose and not with a fixed weapon name.
    const Weapon* PointDefenceWeapon() { return AIPickBankWeapon(AI(), nullptr, 0, 1, true, false); }
    // The blueprint as a design of the AI player, summarized.
    std::unique_ptr<ShipDesign> MakeDesign(const ResolvedBlueprint& blueprint)
    {
        // The blueprint and the owner are filled in before Prepare runs. Validation and the match
        // tests work on the prepared design, whose ability flags and summary they read. The caller
        // owns the result.
        auto design = std::make_unique<ShipDesign>();
        design->m_Blueprint.m_Name = "Composed";
        design->m_Blueprint.m_bComputerDesign = true;
        blueprint.ToDesignSpec(design->m_Blueprint);
        design->m_pOwner = &Player();
        design->Prepare(modeltest::ShippedDesignDefinitions()); // as the design is made in the game
        return design;
    }

    AIDesignRequest m_Request;
    ResolvedBlueprint m_Blueprint;
};

TEST_F(AICompose, PointDefenceGoesOnEveryStepthSmallStandardBank)
{
    Write("DETriGun.shipsection", kTriGunSection);
    auto* dictionary = modeltest::ShippedDefinitions()->GetSectionDictionary();
    const SectionDictionary::Section* triGun = dictionary->CreateRequestedSection("DETriGun.shipsection", 0);
    ASSERT_NE(triGun, nullptr);
    ASSERT_EQ(triGun->m_Banks.size(), 3u);
    // The section was created on request and is not among those the AI may use, so it is added by
    // hand. The rules then make it the one mission section for the default role, with
    // DEPointDefence kept for bal_cm.
    AI()->EditAvailableSections().push_back(triGun);
    UseRules("DETriGun,Human,default\nDECommand,Human,default\nDEPointDefence,Human,bal_cm\n");
    const Weapon* pd = PointDefenceWeapon();
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(pd->m_TurretSize, TURRET_TINY);

    // Four such banks (three of the mission, one of the command section), a
    // destroyer's share 0.5: two wanted, step (4 + 1) / 2 = 2: numbers 0 and 2.
    ASSERT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_DONE);
    ASSERT_EQ(At(0), triGun);
    ASSERT_EQ(At(1), Section("DECommand"));
    EXPECT_EQ(m_Blueprint.m_Sections[0].m_Weapons[0], pd);
    EXPECT_NE(m_Blueprint.m_Sections[0].m_Weapons[1], pd);
    EXPECT_EQ(m_Blueprint.m_Sections[0].m_Weapons[2], pd);
    EXPECT_NE(m_Blueprint.m_Sections[1].m_Weapons[0], pd);
    // Bank 1 differing from the point-defence weapon would also hold for an empty bank; this shows
    // that it is really armed with something else.
    EXPECT_NE(m_Blueprint.m_Sections[0].m_Weapons[1], nullptr);
    // Share 0.75 with flag 0x20000: three wanted, step 1: all of them.
    ASSERT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_MORE_POINT_DEFENCE), AICOMPOSE_DONE);
    EXPECT_EQ(m_Blueprint.m_Sections[1].m_Weapons[0], pd);
    EXPECT_EQ(m_Blueprint.m_Sections[0].m_Weapons[1], pd);
    // A point-defence section takes it on all four of its banks.
    ASSERT_EQ(Compose(0, AISHIPROLE_BAL_CM), AICOMPOSE_DONE);
    ASSERT_EQ(At(0), Section("DEPointDefence"));
    ASSERT_EQ(m_Blueprint.m_Sections[0].m_WeaponCount, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_Blueprint.m_Sections[0].m_Weapons[i], pd) << i;
}

TEST_F(AICompose, NoTrackingTurnsADestroyersTorpedoSectionIntoArmour)
{
    // Torpedo sections are the only mission choice for the default role in both classes, so
    // DEArmor can appear only through the exchange and not through the rules.
    UseRules("DETorpedo,Human,default\nCRTorpedo,Human,default\nDECommand,Human,default\n"
             "CRCommand,Human,default\n");
    ASSERT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_DONE);
    EXPECT_EQ(At(0), Section("DETorpedo"));
    ASSERT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_NO_TRACKING), AICOMPOSE_DONE);
    EXPECT_EQ(At(0), Section("DEArmor"));
    EXPECT_EQ(At(2), Section("DEAntimatter")) << "the best engine of the class";
    ASSERT_EQ(Compose(1, AISHIPROLE_DEFAULT, AIDESIGN_NO_TRACKING), AICOMPOSE_DONE);
    EXPECT_EQ(At(0), Section("CRTorpedo")) << "a cruiser keeps its mission section";
    // The cruiser keeps its torpedo section although tracking weapons are ruled out, so each of
    // its banks must still find some other weapon.
    for (uint32_t i = 0; i < m_Blueprint.m_Sections[0].m_WeaponCount; ++i)
        EXPECT_NE(m_Blueprint.m_Sections[0].m_Weapons[i], nullptr);
}

TEST_F(AICompose, CheapColonizersTakeTheirOwnEnginesAndOptions)
{
    // Rezid: the cheapest engine, never a range drive.
    BecomeSpecies(SPECIES_REZID);
    // Several seeds are tried because a single one could leave out the range drive by chance.
    // Reseeding the client's generator before each design makes every round repeatable.
    for (int seed = 0; seed < 4; ++seed) {
        Varu().GetClientRandom().GetGenerator().Seed(seed);
        ASSERT_EQ(Compose(0, AISHIPROLE_COLONIZE_CHEAP), AICOMPOSE_DONE);
        EXPECT_EQ(At(2), Section("DEFission"));
        EXPECT_FALSE(HasOption("DRV_RecFiss"));
        EXPECT_FALSE(HasOption("DRV_PlsmFoc"));
        EXPECT_TRUE(HasOption("DRV_PlsFiss")) << "other engine options are fitted";
    }
    // Anyone else: the best engine, and only the colonizer's options.
    BecomeSpecies(SPECIES_HUMAN);
    // The best human destroyer engine is otherwise DEAntimatter, as the torpedo test shows. With
    // DEFission in its place the same engine options are in question as for Rezid, and the
    // expectations turn round: the range drive is fitted and DRV_PlsFiss is not.
    AI()->m_BestEngineSections[0] = Section("DEFission");
    ASSERT_EQ(Compose(0, AISHIPROLE_COLONIZE_CHEAP), AICOMPOSE_DONE);
    EXPECT_EQ(At(0), Section("DEColonizer"));
    EXPECT_TRUE(HasOption("DRV_RecFiss"));
    EXPECT_FALSE(HasOption("DRV_PlsFiss"));
    EXPECT_FALSE(HasOption("IND_RefCoat"));
    // Other roles take an option of every group, stealth armour only when asked.
    ASSERT_EQ(Compose(0, AISHIPROLE_COLONIZE), AICOMPOSE_DONE);
    EXPECT_TRUE(HasOption("IND_AdmAly")) << "the group's last researched option";
    EXPECT_FALSE(HasOption("IND_StlthArm"));
    // Only the flag differs from the design before, so the stealth armour can come from nothing
    // else.
    ASSERT_EQ(Compose(0, AISHIPROLE_COLONIZE, AIDESIGN_STEALTH_ARMOUR), AICOMPOSE_DONE);
    EXPECT_TRUE(HasOption("IND_StlthArm"));
}

TEST_F(AICompose, ADesignTakesOneShieldbreakerAtMost)
{
    const auto& weapons = modeltest::ShippedDefinitions()->GetWeaponDictionary()->GetWeapons();
    const Weapon* breaker = WeaponList::FindByName(weapons, "bal_shieldbreaker");
    ASSERT_NE(breaker, nullptr);
    // With the stronger weapons for a large bank on the player's list, the
    // shieldbreaker is the best for it.
    Player().m_ExcludedWeapons.clear();
    // Excludes each weapon that fits a large standard bank and is estimated at least as strong as
    // the shieldbreaker. Equal estimates go too, so no tie can push the shieldbreaker out of first
    // place.
    for (const auto& weapon : weapons)
        if (weapon.get() != breaker && WeaponTurretFits(weapon.get(), TURRET_STANDARD, TURRET_LARGE) &&
            weapon->m_DamageEstimate >= breaker->m_DamageEstimate)
            Player().m_ExcludedWeapons.push_back(weapon->m_Number);
    // The fixture's preference for lasers would otherwise influence the pick, which here has to go
    // by strength.
    AI()->SetFavouriteWeaponFamily(WEAPONFAMILY_UNSPECIFIED);
    UseRules("DNArmor,Human,default\nDNCommand,Human,default\n");
    ASSERT_EQ(Compose(2, AISHIPROLE_DEFAULT), AICOMPOSE_DONE);
    int32_t large = 0;
    int32_t breakers = 0;
    for (const ResolvedSection& entry : m_Blueprint.m_Sections) {
        for (uint32_t i = 0; i < entry.m_WeaponCount; ++i) {
            // Counts only large standard banks, the kind for which the shieldbreaker was made the
            // best choice above.
            if (entry.m_pSection->m_Banks[i].m_TurretSize != TURRET_LARGE ||
                entry.m_pSection->m_Banks[i].m_TurretClass != TURRET_STANDARD)
                continue;
            ++large;
            breakers += entry.m_Weapons[i] == breaker ? 1 : 0;
        }
    }
    // At least two such banks are needed for the test to mean anything: with a single one, one
    // shieldbreaker at most would hold by itself.
    EXPECT_GE(large, 2);
    EXPECT_EQ(breakers, 1);
    EXPECT_EQ(m_Blueprint.m_Sections[0].m_Weapons[0], breaker) << "the first large bank takes it";
}

TEST_F(AICompose, SpecialSectionsComeFirstAndFailWithTheirCodes)
{
    ASSERT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_CLOAKING), AICOMPOSE_DONE);
    EXPECT_EQ(At(0), Section("DECloaking"));
    EXPECT_EQ(m_Blueprint.GetCapabilities(&Player()) & 0x4u, 0x4u);
    ASSERT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_DEFLECTOR), AICOMPOSE_DONE);
    EXPECT_EQ(At(1), Section("DECommand")) << "the first available section offering SLD_Def";
    // Deflector and sensors both want the command entry: the second fails.
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_DEFLECTOR | AIDESIGN_SENSORS), AICOMPOSE_NO_SENSORS);
    // The available sections shrink step by step so that each request fails for one particular
    // reason. Without any command section, a deflector request reports the missing deflector and a
    // plain request the missing command section, because special sections are picked before the
    // ordinary ones.
    MakeAvailable({"DEArmor", "DECommand", "DEFission"});
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_CLOAKING), AICOMPOSE_NO_CLOAK);
    MakeAvailable({"DEArmor", "DEFission"});
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_DEFLECTOR), AICOMPOSE_NO_DEFLECTOR);
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_NO_COMMAND);
    MakeAvailable({"DECommand"});
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_NO_MISSION);
    MakeAllSectionsAvailable();
    // The engine comes from the best-engine table and not from the list of available sections.
    // Clearing entry 0 therefore leaves destroyers without an engine even though every section is
    // available again.
    AI()->m_BestEngineSections[0] = nullptr;
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_NO_ENGINE);
}

TEST_F(AICompose, AnAutonomousMissionSectionShipsAloneAndRangeIsTested)
{
    ASSERT_EQ(Compose(0, AISHIPROLE_ORBIT_DEF), AICOMPOSE_DONE);
    EXPECT_EQ(At(0), Section("DEDefencePlatform"));
    // The platform needs neither command section nor engine, so both slots stay null and only its
    // own range can meet a wanted range.
    EXPECT_EQ(At(1), nullptr);
    EXPECT_EQ(At(2), nullptr);
    EXPECT_EQ(Compose(0, AISHIPROLE_ORBIT_DEF, 0, 0.5f), AICOMPOSE_RANGE) << "its range alone counts";

    // A scout's range: its sections and 3 for each range drive.
    ASSERT_EQ(Compose(0, AISHIPROLE_SCOUT, 0, 0.0f, true), AICOMPOSE_DONE);
    EXPECT_EQ(m_Blueprint.m_Sections[0].m_WeaponCount, 0u) << "sections only: no weapons";
    const float range = m_Blueprint.GetRange();
    EXPECT_FLOAT_EQ(range, At(0)->m_Range + At(1)->m_Range + At(2)->m_Range);
    // The wanted range is an inclusive minimum: a hundredth more than the design reaches fails,
    // and exactly its range passes.
    EXPECT_EQ(Compose(0, AISHIPROLE_SCOUT, 0, range + 0.01f), AICOMPOSE_RANGE);
    EXPECT_EQ(Compose(0, AISHIPROLE_SCOUT, 0, range), AICOMPOSE_DONE);
    // A fission engine can carry DRV_RecFiss, which adds 3 to the sum of the three section ranges.
    // The first scout had no such drive, so there the plain sum was enough.
    AI()->m_BestEngineSections[0] = Section("DEFission");
    ASSERT_EQ(Compose(0, AISHIPROLE_SCOUT), AICOMPOSE_DONE);
    ASSERT_TRUE(HasOption("DRV_RecFiss"));
    EXPECT_FLOAT_EQ(m_Blueprint.GetRange(), At(0)->m_Range + At(1)->m_Range + At(2)->m_Range + 3.0f);
}

TEST_F(AICompose, ABankWithoutAnyWeaponEndsWithEightAndTheNameIsNoFormat)
{
    // Replaces the player's tech tree with one in which nothing has been acquired yet. The fixed
    // random seed keeps the tree the same on every run.
    auto tree = std::make_unique<TechTree>(&Player(), modeltest::ShippedDefinitions()->GetMasterTechTree());
    RandomSource random(5);
    tree->Init(SPECIES_HUMAN, random, TechTree::BUILD_EVERYTHING);
    Player().SetTechTree(std::move(tree));
    // The name contains printf directives on purpose. It must reach the log letter for letter;
    // used as a format string, %s and %n would make the call reach for arguments that were never
    // passed.
    Player().m_Name = "Dr %s%n";
    // Nothing researched: the starting lasers arm the standard banks, but no
    // mine fits the minelayer's first bank.
    UseRules("DEMinelayer,Human,default\nDECommand,Human,default\n");
    SetConsoleVerbosity(1);
    // Captures standard error, where the composer's message is expected. The text is read before
    // the descriptor is restored, and the checks work on that copy.
    qvtest::CaptureFd err(2);
    const int32_t result = Compose(0, AISHIPROLE_DEFAULT);
    const std::string log = err.Text();
    err.Restore();
    EXPECT_EQ(result, AICOMPOSE_NO_WEAPON);
    EXPECT_NE(
        log.find("While AI for Dr %s%n was designing a ship:\nDid not find any weapon to match mine, "
                 "small, bNoTrackingWeapons=0."),
        std::string::npos)
        << log;
    EXPECT_EQ(CountLines(log, "While AI for"), 1) << "the remaining banks are left empty";
    // Composition stopped in the mission section, so the command section in slot 1 was never
    // armed.
    EXPECT_EQ(m_Blueprint.m_Sections[1].m_WeaponCount, 0u);

    // The same cause fails quietly from then on (every turn asks again); a
    // request without tracking weapons is another cause and logs once more.
    qvtest::CaptureFd again(2);
    // These calls depend on the failure above having been logged already. The first two repeat
    // that cause and stay silent, the third brings the new cause and logs, and the fourth repeats
    // it: one message out of four calls.
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_NO_WEAPON);
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT), AICOMPOSE_NO_WEAPON);
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_NO_TRACKING), AICOMPOSE_NO_WEAPON);
    EXPECT_EQ(Compose(0, AISHIPROLE_DEFAULT, AIDESIGN_NO_TRACKING), AICOMPOSE_NO_WEAPON);
    const std::string later = again.Text();
    again.Restore();
    EXPECT_EQ(CountLines(later, "While AI for"), 1) << later;
    EXPECT_EQ(CountLines(later, "bNoTrackingWeapons=1."), 1) << later;
}

TEST_F(AICompose, ASiegeSectionKeepsItsPlanetMissilesAndTheDesignValidates)
{
    UseRules("DNSiege,Human,planet_attack\nDNCommand,Human,default\n");
    ASSERT_EQ(Compose(2, AISHIPROLE_PLANET_ATTACK), AICOMPOSE_DONE);
    ASSERT_NE(At(0), nullptr);
    ASSERT_EQ(At(0)->m_Name, "DNSiege");
    const Weapon* planetMissile =
        modeltest::ShippedDefinitions()->GetWeaponDictionary()->FindWeapon("Weapons/mis_planet.weapon");
    ASSERT_NE(planetMissile, nullptr);
    // Exactly one bank must carry the planet missile: none would mean the section's fixed weapon
    // was replaced, more than one that it spread to banks of other kinds.
    int32_t fixed = 0;
    for (uint32_t i = 0; i < m_Blueprint.m_Sections[0].m_WeaponCount; ++i)
        fixed += m_Blueprint.m_Sections[0].m_Weapons[i] == planetMissile ? 1 : 0;
    EXPECT_EQ(fixed, 1);
    std::unique_ptr<ShipDesign> design = MakeDesign(m_Blueprint);
    EXPECT_EQ(design->Validate(modeltest::ShippedDesignDefinitions()), VR_OK);
}

TEST_F(AICompose, WeaponReplacementSkipsListedAndUnresearchedWeapons)
{
    // Each line names the replacement first and the weapon it replaces second, so las_red has
    // three candidates, tried in the order green, uv, xray.
    Write("replace.csv", "las_grn,las_red\nlas_uv,las_red\nlas_xray,las_red\n");
    m_pRunner->LoadWeaponReplacements("replace.csv");
    const auto& weapons = modeltest::ShippedDefinitions()->GetWeaponDictionary()->GetWeapons();
    const Weapon* red = WeaponList::FindByName(weapons, "las_red");
    const Weapon* green = WeaponList::FindByName(weapons, "las_grn");
    const Weapon* xray = WeaponList::FindByName(weapons, "las_xray");
    Tech* uv = modeltest::ShippedDefinitions()->GetMasterTechTree()->FindTech("WEP_UvLas");
    ASSERT_NE(Player().GetTechTree()->GetTechEx(uv), nullptr);
    // Sets the tech of the uv laser back to researchable, which is not yet researched. With green
    // on the list passed in and uv unresearched, xray is the first candidate left; without a list
    // it is green.
    Player().GetTechTree()->GetTechEx(uv)->m_State = TECHSTATE_RESEARCHABLE;
    const std::vector<int32_t> listed{green->m_Number};
    EXPECT_EQ(AI()->PickWeaponReplacement(red, &listed), xray);
    EXPECT_EQ(AI()->PickWeaponReplacement(red, nullptr), green);
    // No line of the file replaces las_xray, so there is nothing to offer. A null weapon likewise
    // gives null and not a crash.
    EXPECT_EQ(AI()->PickWeaponReplacement(xray, nullptr), nullptr);
    EXPECT_EQ(AI()->PickWeaponReplacement(nullptr, nullptr), nullptr);
    // A bank keeps a weapon whose replacement is of another size.
    Player().m_ExcludedWeapons.clear();
    const Weapon* small = AIPickBankWeapon(AI(), nullptr, TURRET_STANDARD, TURRET_SMALL, false, false);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(WeaponTurretFits(small, TURRET_STANDARD, TURRET_SMALL)) << small->m_Name;
}

TEST_F(AICompose, TheMatchTestsCheckRangeRoleAndCapabilities)
{
    ASSERT_EQ(Compose(1, AISHIPROLE_REFINERY), AICOMPOSE_DONE);
    // A copy, because the miner composed further down overwrites m_Blueprint while the lambda
    // still refers to this design.
    const ResolvedBlueprint refinery = m_Blueprint;
    // The result is a distance and not a yes or no: 0 means the design serves the request, FLT_MAX
    // that it does not.
    auto matches = [&](int32_t shipClass, int32_t role, uint32_t flags = 0, float minRange = 0.0f) {
        return AIDesignMatchesRequest(AI(), AIDesignRequest{shipClass, minRange, role, flags}, refinery);
    };
    EXPECT_EQ(matches(1, AISHIPROLE_REFINERY), 0.0f);
    EXPECT_EQ(matches(0, AISHIPROLE_REFINERY), FLT_MAX) << "a destroyer refinery was asked for";
    EXPECT_EQ(matches(0, AISHIPROLE_REFINERY, AIDESIGN_LARGER_CLASS), 0.0f);
    EXPECT_EQ(matches(1, AISHIPROLE_TANKER), FLT_MAX);
    EXPECT_EQ(matches(1, AISHIPROLE_ANY), 0.0f) << "role 0: any design";
    EXPECT_EQ(matches(2, AISHIPROLE_ANY, 0, refinery.GetRange() + 1.0f), FLT_MAX);
    EXPECT_EQ(matches(1, AISHIPROLE_ANY, AIDESIGN_SENSORS | AIDESIGN_DEFLECTOR), 0.0f)
        << "the command section offers both";
    EXPECT_EQ(matches(1, AISHIPROLE_ANY, AIDESIGN_CLOAKING), FLT_MAX);
    // The command section serves cnc_aid, but a "default" rule never makes
    // a command section serve a role.
    EXPECT_EQ(matches(1, AISHIPROLE_CNC_AID), 0.0f);
    EXPECT_EQ(matches(1, AISHIPROLE_DEFAULT), FLT_MAX) << "the refinery mission section is no default";

    // The same through a design and a ship; a full mining ship is left out.
    std::unique_ptr<ShipDesign> design = MakeDesign(refinery);
    EXPECT_TRUE(AIShipDesignMatches(AI(), AIDesignRequest{1, 0.0f, AISHIPROLE_REFINERY, 0}, design.get()));
    EXPECT_FALSE(AIShipDesignMatches(AI(), AIDesignRequest{1, 0.0f, AISHIPROLE_MINER, 0}, design.get()));
    ASSERT_EQ(Compose(0, AISHIPROLE_MINER), AICOMPOSE_DONE);
    std::unique_ptr<ShipDesign> miner = MakeDesign(m_Blueprint);
    ASSERT_TRUE(miner->m_AbilityFlags & SECTIONFLAG_MINING);
    // The ship refers to the design through a raw pointer. The miner is declared first, so it is
    // destroyed after the ship.
    StarShip ship(miner.get(), &Player());
    const AIDesignRequest notFull{0, 0.0f, AISHIPROLE_MINER, AIDESIGN_NO_FULL_MINER};
    ship.m_MiningCapacity = 0;
    EXPECT_TRUE(AIShipMatchesRequest(&ship, notFull, AI()));
    // A ship counts as full when its load equals the capacity in its design's summary. The last
    // check repeats the request without the flag, and the same full ship is accepted, so the flag
    // alone rules it out.
    ship.m_MiningCapacity = miner->m_Summary.m_MiningCapacity;
    EXPECT_FALSE(AIShipMatchesRequest(&ship, notFull, AI()));
    EXPECT_TRUE(AIShipMatchesRequest(&ship, AIDesignRequest{0, 0.0f, AISHIPROLE_MINER, 0}, AI()));
}

// Compares sections, weapons and options by pointer, which works because both blueprints are
// resolved from the same loaded definitions. The counts are compared first, so std::equal never
// reads beyond the entries the second blueprint has filled.
bool SameBlueprint(const ResolvedBlueprint& a, const ResolvedBlueprint& b)
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        const ResolvedSection& x = a.m_Sections[slot];
        const ResolvedSection& y = b.m_Sections[slot];
        if (x.m_pSection != y.m_pSection || x.m_WeaponCount != y.m_WeaponCount ||
            x.m_OptionCount != y.m_OptionCount ||
            !std::equal(x.m_Weapons, x.m_Weapons + x.m_WeaponCount, y.m_Weapons) ||
            !std::equal(x.m_Options, x.m_Options + x.m_OptionCount, y.m_Options))
            return false;
    }
    return true;
}

// Composes each combination twice from the same seed and expects equal blueprints, then checks
// that the result meets its own request and validates. With 27 roles, 2 classes and 3 seeds that
// makes 162 requests per species, and 168 for Varu with its extra role.
TEST_F(AICompose, EverySpeciesComposesAValidDesignForEveryRoleAndOneSeedGivesOneDesign)
{
    const int32_t roles[] = {
        AISHIPROLE_DEFAULT,        AISHIPROLE_COLONIZE,
        AISHIPROLE_COLONIZE_CHEAP, AISHIPROLE_GATE,
        AISHIPROLE_TANKER,         AISHIPROLE_REFINERY,
        AISHIPROLE_MINER,          AISHIPROLE_SCOUT,
        AISHIPROLE_DAMAGE_CM,      AISHIPROLE_LAS_CM,
        AISHIPROLE_BAL_CM,         AISHIPROLE_MISSILE_CM,
        AISHIPROLE_MINE_CM,        AISHIPROLE_MINELAYER,
        AISHIPROLE_ENERGY_CM,      AISHIPROLE_REFLECT_CM,
        AISHIPROLE_DEFLECTOR_CM,   AISHIPROLE_SHIELD_CM,
        AISHIPROLE_PLANET_ATTACK,  AISHIPROLE_PLANET_ATTACK_BIO,
        AISHIPROLE_ORBIT_DEF,      AISHIPROLE_ORBIT_DEF_ATTACK,
        AISHIPROLE_CNC_AID,        AISHIPROLE_REPAIR_AID,
        AISHIPROLE_SENSOR_AID,     AISHIPROLE_CLOAKING_AID,
        AISHIPROLE_FREIGHTER,
    };
    for (int32_t species : AIRulesDB::kPlayableSpecies) {
        BecomeSpecies(species);
        // A fresh copy for each species, so the nodebore role added for Varu is not asked of the
        // others.
        std::vector<int32_t> speciesRoles(std::begin(roles), std::end(roles));
        if (species == SPECIES_VARU)
            speciesRoles.push_back(AISHIPROLE_NODEBORE);
        for (int32_t role : speciesRoles) {
            for (int32_t shipClass = 0; shipClass < 2; ++shipClass) {
                for (uint32_t seed = 1; seed <= 3; ++seed) {
                    // Not every role has a section in both classes, so the request lets the
                    // composer move to a smaller or larger one. The match test further down gets
                    // the same flags and accepts that class as well.
                    const AIDesignRequest request{shipClass, 0.0f, role,
                                                  AIDESIGN_SMALLER_CLASS | AIDESIGN_LARGER_CLASS};
                    const std::string what = std::string(SpeciesName(species)) + " " + AIShipRoleName(role) +
                                             " " + std::to_string(shipClass) + " seed " +
                                             std::to_string(seed);
                    Varu().GetClientRandom().GetGenerator().Seed(seed);
                    ResolvedBlueprint first;
                    ASSERT_EQ(AIComposeShipBlueprintForClasses(AI(), request, false, first), AICOMPOSE_DONE)
                        << what;
                    // Composing the first design used up random numbers, so the generator has to
                    // be set back or the second would start from another state.
                    Varu().GetClientRandom().GetGenerator().Seed(seed);
                    ResolvedBlueprint second;
                    ASSERT_EQ(AIComposeShipBlueprintForClasses(AI(), request, false, second), AICOMPOSE_DONE);
                    EXPECT_TRUE(SameBlueprint(first, second)) << what;
                    EXPECT_EQ(AIDesignMatchesRequest(AI(), request, first), 0.0f) << what;
                    std::unique_ptr<ShipDesign> design = MakeDesign(first);
                    EXPECT_EQ(design->Validate(modeltest::ShippedDesignDefinitions()), VR_OK)
                        << what << ": "
                        << ValidationResultName(design->Validate(modeltest::ShippedDesignDefinitions()))
                        << " " << SectionNameOrEmpty(first.m_Sections[0].m_pSection) << "/"
                        << SectionNameOrEmpty(first.m_Sections[1].m_pSection) << "/"
                        << SectionNameOrEmpty(first.m_Sections[2].m_pSection);
                }
            }
        }
    }
}

} // namespace

namespace {

// Every bank of every section a species may design with finds a weapon once
// the species has researched all it can (or carries its fixed one): a bank
// kind no weapon fits would fail every design with that section all game.
TEST_F(AICompose, EveryBankOfEverySpeciesSectionFindsAWeaponWhenAllIsResearched)
{
    for (int32_t species : AIRulesDB::kPlayableSpecies) {
        Player().m_Species = species;
        auto tree =
            std::make_unique<TechTree>(&Player(), modeltest::ShippedDefinitions()->GetMasterTechTree());
        RandomSource random(7);
        tree->Init(species, random, TechTree::BUILD_ALL_POSSIBLE);
        // Acquires everything the species' tree contains, so a bank that stays empty here has no
        // weapon the species could ever research for it.
        tree->AcquireAll();
        Player().SetTechTree(std::move(tree));
        for (const auto& section : Sections()->GetSections()) {
            // Leaves out sections of other species and those not open to design, since their banks
            // never come up in an AI design.
            if (section->m_Species != species || section->m_Number <= 0 || section->m_NoDesign)
                continue;
            for (size_t i = 0; i < section->m_Banks.size(); ++i) {
                const SectionBank& bank = section->m_Banks[i];
                const Weapon* weapon = AIFixedBankWeapon(bank);
                // A fixed weapon settles the bank; the picker is asked only when there is none.
                // EXPECT is used and not ASSERT, so one run names every bank that stays empty.
                if (!weapon)
                    weapon = AIPickBestWeapon(AI(), bank.m_TurretClass, nullptr, bank.m_TurretSize, false);
                EXPECT_NE(weapon, nullptr)
                    << SpeciesName(species) << " " << section->m_Name << " bank " << i << ": "
                    << TurretClassName(bank.m_TurretClass) << ", " << TurretSizeName(bank.m_TurretSize);
            }
        }
    }
}

} // namespace
