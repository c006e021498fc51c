/*
 * Runs ship designs made from the shipped game definitions through the steps a design goes through
 * in play. A blueprint is first resolved and summarized directly, then given to a ShipDesign,
 * whose own summary has to agree before the owner's cost factors are tried on it. A second test
 * filters the section dictionary by a player's species and technologies. The last one damages a
 * ship, sends it through each kind of stream and compares checksums, using a network id map that
 * has to know the objects involved.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

namespace {

using modeltest::TestPlayer;

// Order matters here: the checks against shipped values come first, because the second half
// overwrites the design's fields by hand to get round numbers.
TEST(ShippedDesigns, ResolveAndSummarize)
{
    const DesignDefinitions defs = modeltest::ShippedDesignDefinitions();
    ShipBlueprint blueprint =
        modeltest::ShippedBlueprint("Bastion", "DNBarrage", "DNAssault", "DNAntimatter");
    // Two options go in but only one exists in the definitions, so the resolved section must count
    // 1, not 2.
    blueprint.m_Sections[0].m_Options = {"IND_PlyAlloy", "NO_SuchTech"};
    ResolvedBlueprint resolved;
    ShipBlueprint::Resolve(blueprint, resolved, defs);
    // Filled by GetSections and reused below, so the expected costs and engine value follow the
    // definitions instead of being fixed numbers.
    const SectionDictionary::Section* sections[3];
    EXPECT_EQ(resolved.GetSections(sections), 3);
    EXPECT_EQ(sections[0], modeltest::ShippedSection("DNBarrage"));
    EXPECT_EQ(resolved.m_Sections[0].m_OptionCount, 1u); // unknown options are left out
    EXPECT_EQ(resolved.m_Sections[0].m_WeaponCount, sections[0]->m_Banks.size());
    EXPECT_EQ(ShipBlueprint::GetBankWeapon(blueprint, 0, 0),
              blueprint.m_Sections[0].m_GunBanks[0].m_WeaponId);
    // Indices past the end answer 0 instead of failing: first a bank the section does not have,
    // then section 3, one past the last of the three.
    EXPECT_EQ(ShipBlueprint::GetBankWeapon(blueprint, 0, 99), 0);
    EXPECT_EQ(ShipBlueprint::GetBankWeapon(blueprint, 3, 0), 0);

    ShipBlueprintSummary summary;
    ShipBlueprintSummarize(&summary, &resolved, nullptr, false);
    EXPECT_EQ(summary.m_ShipClass, SHIPCLASS_DREADNOUGHT);
    EXPECT_EQ(summary.m_Upkeep, 20000);
    // The comparison is strict: a summary that only added up the three sections would fail here.
    EXPECT_GT(summary.m_Cost, sections[0]->m_Cost + sections[1]->m_Cost + sections[2]->m_Cost);
    EXPECT_FLOAT_EQ(summary.m_Health,
                    summary.m_SectionHealth[0] + summary.m_SectionHealth[1] + summary.m_SectionHealth[2]);

    ShipDesign design;
    design.m_Blueprint = blueprint;
    // An assertion rather than an expectation, because the checks that follow read what Summarize
    // fills in.
    ASSERT_TRUE(design.Summarize(defs));
    EXPECT_EQ(design.GetShipClass(), SHIPCLASS_DREADNOUGHT);
    // Both routes start from the same blueprint, so they must arrive at the same cost.
    EXPECT_EQ(design.m_BaseCost, summary.m_Cost);
    EXPECT_EQ(design.GetEngineValue(), sections[2]->m_EngineTechEra);
    EXPECT_TRUE(design.AllSectionsHaveSpecies(SPECIES_HUMAN));
    EXPECT_FALSE(design.m_Weapons.empty());
    // Exactly one bit in the low word and none in the high word: the unknown option must leave no
    // trace in the mask.
    EXPECT_EQ(design.m_TechMask, (CombatTechMask{0x4, 0}));
    bool any = false, all = false;
    // The return value and the any flag are separate answers: for IND_PlyAlloy the call returns
    // false although any is set, so a caller must not read one for the other.
    EXPECT_FALSE(ShipDesign::SectionsOfferOption(&design, "IND_PlyAlloy", &any, &all));
    EXPECT_TRUE(any);
    EXPECT_TRUE(ShipDesign::SectionsOfferOption(&design, "IND_StlthArm", &any, &all));
    EXPECT_FALSE(ShipDesign::SectionsOfferOption(nullptr, "IND_StlthArm", &any, &all));

    // The owner's factors apply to the cost queries, not to the base values.
    TestPlayer owner;
    owner.m_bRebelAI = true;
    design.m_pOwner = &owner;
    // These values replace the summarized ones. With the rebel flag set the owner pays a tenth, so
    // 300 becomes 30 and the upkeep of 5000 becomes 500, while the base fields keep their full
    // values.
    design.m_BaseCost = 300;
    design.m_ShipClass = SHIPCLASS_CRUISER;
    EXPECT_EQ(design.GetBuildCost(), 30);
    // The free function applies the same owner factor without needing a design.
    EXPECT_EQ(CostForClass(300, SHIPCLASS_CRUISER, &owner), 30);
    design.m_BaseUpkeep = 5000;
    EXPECT_EQ(design.GetRebelScaledValue(), 500);
    owner.m_bRebelAI = false;
    // The modifier is looked up by ship class. For a cruiser 9 * 0.5 is 4.5, which comes out as
    // the whole number 4.
    owner.m_SavingsModifier[SHIPCLASS_CRUISER] = 0.5f;
    design.m_BaseCommandPoints = 9;
    EXPECT_EQ(design.GetSavingsCost(), 4);
    // Class 7 is not affected by the cruiser's modifier, so the 9 comes back unchanged.
    EXPECT_EQ(SavingsCostForClass(9, 7, &owner), 9);
    DesignCost cost;
    design.m_id = 0x91;
    cost.Set(&owner, &design);
    EXPECT_EQ(cost.m_DesignId, 0x91);
    EXPECT_EQ(cost.m_CommandPoints, 4);
    EXPECT_EQ(cost.m_CommandPointsB, 4);
    EXPECT_EQ(cost.m_Cost, 300);
    {
        // The block limits the capture to this one call, so the whole error text can be compared:
        // one warning and nothing else. Without an owner there is no species to match, and the
        // answer is false.
        modeltest::LogCapture log;
        design.m_pOwner = nullptr;
        EXPECT_FALSE(design.AllSectionsMatchSpecies());
        EXPECT_EQ(log.Err(),
                  "Warning: Calling ShipDesign::AllSectionsMatchSpecies() for an unowned design.\n");
    }
}

TEST(ShippedDesigns, AvailableSections)
{
    const SectionDictionary* dictionary = modeltest::ShippedDefinitions()->GetSectionDictionary();
    TestPlayer player;
    player.m_Species = SPECIES_HUMAN;
    // The vector starts with a null entry on purpose. Unless GetAvailableSections replaces the old
    // contents, the loop below would meet that null pointer.
    std::vector<SectionDictionary::Section*> out{nullptr};
    // Nothing has been acquired in this new tree, which is why each section offered must have no
    // prerequisites.
    player.SetTechTree(
        std::make_unique<TechTree>(nullptr, modeltest::ShippedDefinitions()->GetMasterTechTree()));
    ASSERT_TRUE(player.GetAvailableSections(out, nullptr, dictionary));
    EXPECT_FALSE(out.empty());
    for (const SectionDictionary::Section* section : out) {
        EXPECT_TRUE(section->m_Prerequisites.IsEmpty()) << section->m_Name;
        EXPECT_EQ(section->m_Species, SPECIES_HUMAN);
        EXPECT_FALSE(section->m_NoDesign);
    }
    // The section type filter is passed by address, and a null pointer, as in the call above,
    // means no filter.
    const int32_t engines = SECTION_ENGINE;
    player.GetTechTree()->AcquireAll();
    // Only the size is kept, because the filtered call below refills the same vector.
    const size_t all = [&] {
        player.GetAvailableSections(out, nullptr, dictionary);
        return out.size();
    }();
    player.GetAvailableSections(out, &engines, dictionary);
    // Strictly fewer shows that the filter removed something; the loop then shows that what
    // remains is of the wanted type.
    EXPECT_LT(out.size(), all);
    for (const SectionDictionary::Section* section : out)
        EXPECT_EQ(section->m_SectionType, SECTION_ENGINE);
    EXPECT_TRUE(player.GetAvailableSections(out, &engines)); // the loaded definitions
}

// A ship of a shipped design keeps its checksum through every kind of stream.
TEST(ShippedDesigns, ShipChecksumSurvivesEveryStream)
{
    qvtest::ScopedTempDir dir;
    NetworkIDMap ids;
    ids.Init(2, 1, 1);
    // This global pointer refers to a local map, so it has to be set back to null before the test
    // returns.
    SetStrategyIDMap(&ids);
    TestPlayer owner;
    ShipDesign design;
    design.m_pOwner = &owner;
    design.m_Blueprint = modeltest::ShippedBlueprint("Warden", "CRBoarding", "CRCommand", "CRFission");
    ASSERT_TRUE(design.Summarize(modeltest::ShippedDesignDefinitions()));
    modeltest::FakeFleet fleet;
    StarShip ship(&design, &owner);
    // The empty ship made in the loop is given none of these pointers, so its links to owner,
    // design and fleet can come only through the stream and the ids registered here.
    ids.Insert(&owner, ids.NextLocalID());
    ids.Insert(&design, ids.NextLocalID());
    ids.Insert(&fleet, ids.NextLocalID());
    const uint32_t shipId = ids.NextLocalID();
    ids.Insert(&ship, shipId);
    ship.m_pFleet = &fleet;
    // Health, range and mounts get values that a new ship would not have, so a loaded ship that
    // fell back on defaults would show.
    ship.m_Health.Set(1, ship.m_Health.Get(1) * 0.4f);
    ship.m_Range *= 0.3f;
    ship.m_MountHealth = {{0.25f, 40.0f}, {12.5f, 40.0f}};
    // Derived values are recomputed after the fields are written directly, and the checksum is
    // taken after both. Taking it earlier would describe a state that the streams do not carry.
    ship.RefreshDerived();
    EXPECT_EQ(ship.m_PrisonerHold.GetCapacity(), 40);
    ship.m_PrisonerHold.SetSpeciesCount(SPECIES_RORU, 3);
    const uint32_t checksum = ship.ComputeChecksum();

    for (auto kind : modeltest::kAllStreams) {
        StarShip loaded;
        // The original still holds shipId during the load, so the copy needs an id of its own:
        // shipId + 16 for a kind of value 0, shipId + 32 for 1, and so on.
        ids.Insert(&loaded, shipId + 16 * (1 + static_cast<uint32_t>(kind)));
        modeltest::RoundTrip(kind, ship, loaded);
        // The copy then takes over shipId, so that both checksums are computed under the same id.
        // The original is put back at the end of the pass because the next one streams it again.
        ids.Remove(&loaded);
        ids.Remove(&ship);
        ids.Insert(&loaded, shipId);
        EXPECT_EQ(loaded.ComputeChecksum(), checksum) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_Flags, ship.m_Flags);
        EXPECT_FLOAT_EQ(loaded.GetRange(), ship.GetRange());
        ids.Remove(&loaded);
        ids.Insert(&ship, shipId);
    }
    // The map outlives the objects it holds: take them out while they exist.
    for (NetworkObject* object : std::initializer_list<NetworkObject*>{&ship, &fleet, &design, &owner})
        ids.Remove(object);
    SetStrategyIDMap(nullptr);
}

} // namespace
