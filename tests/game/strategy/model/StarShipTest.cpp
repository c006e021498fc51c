/*
 * Checks how a ship derives range, flags, command quota and prisoner room from its design and its
 * damage, and how supply, repair, upkeep, rank, mount counts, saving and checksums build on those
 * values. Most tests build a three-section design in memory, construct ships from it, change
 * health or design fields directly and then call the refresh or update that has to pick up the
 * change. Ships and designs hold plain pointers to sections owned by the fixture. The stream tests
 * also install a global id map, because a saved ship names its design, owner and fleet by id. The
 * last tests cover the plan that hands out supply and the damage record.
 */
#include "game/strategy/model/StarShip.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/ShipSupply.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Section = SectionDictionary::Section;
using modeltest::FakeFleet;
using modeltest::FakeSystem;
using modeltest::TestPlayer;

// A design of three sections built in memory, with the figures ships read.
class StarShipTest : public ::testing::Test {
protected:
    // The returned pointer stays valid as more sections are made: the vector may move its
    // unique_ptrs, but not the sections they own.
    Section* MakeSection(int32_t type, float range, int32_t prisoners, uint32_t flags, float health)
    {
        auto section = std::make_unique<Section>();
        section->m_SectionType = type;
        section->m_Range = range;
        section->m_PrisonerCapacity = prisoners;
        section->m_Flags = flags;
        section->m_Health = health;
        m_Sections.push_back(std::move(section));
        return m_Sections.back().get();
    }
    // Mission (range 2, 4 prisoners, tanker), command (quota 14, cloak) and
    // engine (range 3, intangible) sections.
    std::unique_ptr<ShipDesign> MakeDesign(int32_t shipClass)
    {
        auto design = std::make_unique<ShipDesign>();
        Section* mission = MakeSection(SECTION_MISSION, 2.0f, 4, SECTIONFLAG_TANKER, 10.0f);
        Section* command = MakeSection(SECTION_COMMAND, 0.0f, 2, SECTIONFLAG_CLOAK, 10.0f);
        Section* engine = MakeSection(SECTION_ENGINE, 3.0f, 0, SECTIONFLAG_INTANGIBLE, 10.0f);
        // The quota belongs to slot 1 alone, so losing the command section takes the ship back to
        // kDefaultCommandQuota.
        command->m_CommandQuota = 14;
        const Section* sections[3] = {mission, command, engine};
        for (int32_t slot = 0; slot < 3; ++slot) {
            design->m_pSections[slot] = sections[slot];
            // A slot counts as existing only with a key of its own. With a default SectionKey it
            // could never be lost, and the damage tests would prove nothing.
            design->m_Blueprint.m_Sections[slot].m_Key = SectionKey(0, slot + 1);
        }
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        // Equals the 2 and 3 of the mission and engine sections. The summary is not worked out
        // here, so a change to a section's range has to be made in both places.
        design->m_Summary.m_Range = 5.0f;
        design->m_Summary.m_RefuelingCapacity = 20.0f;
        design->m_Summary.m_RepairCapacity = 100.0f;
        // Ten per slot, matching the sections; repair and the health bands measure damage against
        // these figures.
        design->m_MaxHealth = TripleSum(10.0f, 10.0f, 10.0f);
        return design;
    }

    // Designs keep plain pointers into this list. It is a member, so it outlives the designs and
    // ships that are local to a test.
    std::vector<std::unique_ptr<Section>> m_Sections;
};

// Range and capacities come from the summary. The hold adds up the sections' room, 4 + 2 + 0 = 6,
// and the flags are those of all three sections combined.
TEST_F(StarShipTest, ConstructionTakesTheDesign)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    StarShip ship(design.get());
    EXPECT_FLOAT_EQ(ship.m_Range, 5.0f);
    EXPECT_FLOAT_EQ(ship.GetRange(), 5.0f);
    EXPECT_FLOAT_EQ(ship.m_RefuelCapacity, 20.0f);
    EXPECT_FLOAT_EQ(ship.m_Health.GetTotal(), 30.0f);
    EXPECT_EQ(ship.m_CommandQuota, 14);
    EXPECT_EQ(ship.m_PrisonerHold.GetCapacity(), 6);
    EXPECT_EQ(ship.m_Flags, SECTIONFLAG_TANKER | SECTIONFLAG_CLOAK | SECTIONFLAG_INTANGIBLE);
    EXPECT_EQ(ship.m_Plague, -1);

    // A ship without a design must still answer: it has no flags and loses no section.
    StarShip bare;
    EXPECT_EQ(bare.m_Flags, 0u);
    EXPECT_FALSE(bare.IsSectionLost(0));
}

// With 3 places added to the engine the hold takes 4 + 2 + 3 = 9. Losing the mission section
// leaves 5 places and range 3, losing the engine leaves 6 places and range 2. Of 8 prisoners only
// as many stay as the smaller hold can take.
TEST_F(StarShipTest, LostSectionsTakeTheirRangeFlagsAndHold)
{
    // Only destroyers and cruisers lose a section at 0 health.
    struct Case {
        int32_t shipClass;
        int32_t slot;
        bool lost;
        float range;
        int32_t capacity;
        uint32_t flag;
    };
    const Case cases[] = {
        {SHIPCLASS_DESTROYER, 0, true, 3.0f, 5, SECTIONFLAG_TANKER},
        {SHIPCLASS_DREADNOUGHT, 0, false, 5.0f, 9, SECTIONFLAG_TANKER},
        {SHIPCLASS_CRUISER, 2, true, 2.0f, 6, SECTIONFLAG_INTANGIBLE},
        {SHIPCLASS_DREADNOUGHT, 2, false, 5.0f, 9, SECTIONFLAG_INTANGIBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.shipClass << " slot " << c.slot);
        auto design = MakeDesign(c.shipClass);
        // The design sees its sections as const, but MakeSection created them as changeable
        // objects, so casting the const away is allowed.
        const_cast<Section*>(design->m_pSections[2])->m_PrisonerCapacity = 3;
        StarShip ship(design.get());
        ship.m_PrisonerHold.SetSpeciesCount(1, 8);
        ship.m_Health.Set(c.slot, 0.0f);
        // Setting health directly updates nothing else. Range, hold and flags follow only when the
        // derived values are refreshed.
        ship.RefreshDerived();
        EXPECT_EQ(ship.IsSectionLost(c.slot), c.lost);
        EXPECT_EQ(ship.IsEngineLost(), c.lost && c.slot == 2);
        EXPECT_FLOAT_EQ(ship.GetRange(), c.range);
        EXPECT_EQ(ship.m_PrisonerHold.GetCapacity(), c.capacity);
        EXPECT_EQ(ship.m_PrisonerHold.GetTotal(), std::min(8, c.capacity));
        EXPECT_EQ(ship.HasFlags(c.flag), !c.lost);
    }

    // An unmarked slot is never lost.
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    // The default key marks the slot as having no section, so 0 health there means nothing, even
    // on a cruiser.
    design->m_Blueprint.m_Sections[2].m_Key = SectionKey();
    StarShip ship(design.get());
    ship.m_Health.Set(2, 0.0f);
    EXPECT_FALSE(ship.IsEngineLost());
    // A tiny remainder counts as empty, so rounding left over from movement does not keep a ship
    // in range.
    ship.m_Range = 1e-8f;
    EXPECT_TRUE(ship.IsOutOfRange());
}

TEST_F(StarShipTest, AnImportedStateRefreshesOnlyWhatItChanges)
{
    auto design = MakeDesign(SHIPCLASS_DESTROYER);
    StarShip ship(design.get());
    // Copies the fields the test changes and leaves the others at their defaults. It returns by
    // value, so it can also be given a temporary ship.
    auto stateOf = [](const StarShip& from) {
        ShipStateRecord state;
        state.m_Range = from.m_Range;
        state.m_Health = from.m_Health;
        state.m_bDeployed = from.m_bDeployed;
        return state; // its hold has no room, as a hold fresh off the wire
    };
    const uint32_t all = SECTIONFLAG_TANKER | SECTIONFLAG_CLOAK | SECTIONFLAG_INTANGIBLE;
    // The same state again: the derived values stand, the hold's room comes back.
    ShipStateRecord state = stateOf(ship);
    // The incoming hold has no room, so the import has to set the capacity again even if nothing
    // else differs; otherwise this would be 0 and not 6.
    ship.ImportState(state);
    EXPECT_EQ(ship.m_Flags, all);
    EXPECT_FLOAT_EQ(ship.GetRange(), 5.0f);
    EXPECT_EQ(ship.m_PrisonerHold.GetCapacity(), 6);
    // A lost section, a deployment and back.
    state.m_Health.Set(0, 0.0f);
    ship.ImportState(state);
    EXPECT_EQ(ship.m_Flags, all & ~SECTIONFLAG_TANKER);
    EXPECT_FLOAT_EQ(ship.GetRange(), 3.0f);
    EXPECT_EQ(ship.m_PrisonerHold.GetCapacity(), 2);
    // Deployment clears every flag, including the cloak and the intangible flag of sections that
    // are still intact.
    state.m_bDeployed = true;
    ship.ImportState(state);
    EXPECT_EQ(ship.m_Flags, 0u);
    state = stateOf(StarShip(design.get()));
    ship.ImportState(state);
    EXPECT_EQ(ship.m_Flags, all);
    EXPECT_FLOAT_EQ(ship.GetRange(), 5.0f);
    // Derived values set from elsewhere (a restored snapshot) are worked out anew.
    ship.m_Flags = 0;
    ship.ImportState(state);
    EXPECT_EQ(ship.m_Flags, all);
}

TEST_F(StarShipTest, ARefreshFromTheDesignKeepsDerivedValuesThatStand)
{
    auto design = MakeDesign(SHIPCLASS_DESTROYER);
    StarShip ship(design.get());
    const uint32_t all = SECTIONFLAG_TANKER | SECTIONFLAG_CLOAK | SECTIONFLAG_INTANGIBLE;
    // The range is put back from the design while flags and hold, which already fit, keep their
    // values.
    ship.m_Range = 1.0f;
    ship.RefreshFromDesign(StarShip::REFRESH_RANGE);
    EXPECT_FLOAT_EQ(ship.m_Range, 5.0f);
    EXPECT_EQ(ship.m_Flags, all);
    EXPECT_EQ(ship.m_PrisonerHold.GetCapacity(), 6);
    // A lost section changes them; so does a design prepared again in place.
    ship.m_Health.Set(0, 0.0f);
    ship.RefreshFromDesign(StarShip::REFRESH_RANGE);
    EXPECT_EQ(ship.m_Flags, all & ~SECTIONFLAG_TANKER);
    ship.m_Health.Set(0, 10.0f);
    ship.RefreshFromDesign(StarShip::REFRESH_RANGE);
    EXPECT_EQ(ship.m_Flags, all);
    design->m_Blueprint.m_Sections[2].m_Options.push_back("SLD_Intang");
    // Nothing in the ship itself changes here; the raised revision marks the design as altered
    // under the same pointer.
    ++design->m_Revision;
    ship.RefreshFromDesign(StarShip::REFRESH_RANGE);
    // An option for intangibility on an intact section removes the cloak, while the intangible
    // flag stays.
    EXPECT_EQ(ship.m_Flags, all & ~SECTIONFLAG_CLOAK);
}

// Stealth armour has to be present on every section that still counts, and the cloak comes from
// the command section. Both are worked out anew from health, options and deployment at each
// update.
TEST_F(StarShipTest, CapabilitiesFromIntactSections)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    for (SectionBlueprint& slot : design->m_Blueprint.m_Sections)
        slot.m_Options = {"IND_StlthArm"};
    StarShip ship(design.get());
    EXPECT_TRUE(ship.HasFlags(kCapabilityStealthArmour | SECTIONFLAG_CLOAK));

    // One lost slot: two intact stealth slots of three.
    ship.m_Health.Set(1, 0.0f);
    ship.UpdateCapabilities();
    EXPECT_FALSE(ship.HasFlags(kCapabilityStealthArmour));
    EXPECT_FALSE(ship.HasFlags(SECTIONFLAG_CLOAK));

    ship.m_Health.Set(1, 10.0f);
    // Written in lower case on purpose: the option is recognised whatever its case.
    design->m_Blueprint.m_Sections[2].m_Options.push_back("sld_intang");
    ship.UpdateCapabilities();
    EXPECT_FALSE(ship.HasFlags(SECTIONFLAG_CLOAK));
    EXPECT_TRUE(ship.HasFlags(SECTIONFLAG_INTANGIBLE));

    // Takes the option away again, so that deployment alone explains the missing cloak below.
    design->m_Blueprint.m_Sections[2].m_Options.pop_back();
    ship.m_bDeployed = true;
    // No separate update is called: setting the status also brings the flags up to date with the
    // deployment.
    ship.SetStatusFlag(3);
    EXPECT_EQ(ship.m_Status, 3);
    EXPECT_EQ(ship.m_Flags & (SECTIONFLAG_CLOAK | SECTIONFLAG_INTANGIBLE), 0u);
}

TEST_F(StarShipTest, OptionsOnlyOfIntactSectionsCount)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    // While the engine is intact its option suppresses the cloak of the command section, so the
    // ship starts without one.
    design->m_Blueprint.m_Sections[2].m_Options = {"DRV_RecFiss", "SLD_Intang"};
    StarShip ship(design.get());
    EXPECT_FALSE(ship.HasFlags(SECTIONFLAG_CLOAK));
    // The intangible engine is lost: the cloak of the command section stays.
    ship.m_Health.Set(2, 0.0f);
    ship.RefreshDerived();
    EXPECT_TRUE(ship.HasFlags(SECTIONFLAG_CLOAK));
    EXPECT_FALSE(ship.HasFlags(SECTIONFLAG_INTANGIBLE));

    // Stealth armour needs every section that exists, and at least one.
    auto twoSections = MakeDesign(SHIPCLASS_CRUISER);
    // A slot without a section is left out of the count, so armour on the two remaining sections
    // is enough.
    twoSections->m_pSections[0] = nullptr;
    for (int32_t slot = 1; slot < 3; ++slot)
        twoSections->m_Blueprint.m_Sections[slot].m_Options = {"ind_stlth", "IND_StlthArm"};
    StarShip stealthy(twoSections.get());
    EXPECT_TRUE(stealthy.HasFlags(kCapabilityStealthArmour));
    // With no sections at all, "every section has armour" would hold for an empty set. The flag
    // must still stay off.
    for (const Section*& section : twoSections->m_pSections)
        section = nullptr;
    stealthy.RefreshDerived();
    EXPECT_EQ(stealthy.m_Flags, 0u);
}

// RefreshDerived and the four single updates are separate paths to the same values. A rule changed
// in one has to be changed in the other, and the 3 * 8 = 24 combinations here show where they
// part.
TEST_F(StarShipTest, RefreshDerivedMatchesTheSingleUpdates)
{
    // Every class and set of lost slots: the one walk of RefreshDerived gives
    // what the four updates give one by one.
    for (int32_t shipClass : {SHIPCLASS_DESTROYER, SHIPCLASS_CRUISER, SHIPCLASS_DREADNOUGHT}) {
        for (uint32_t lostMask = 0; lostMask < 8; ++lostMask) {
            SCOPED_TRACE(testing::Message() << "class " << shipClass << " lost " << lostMask);
            auto design = MakeDesign(shipClass);
            // Gives a second section a quota besides the command section's 14, so the result also
            // has to be right when one of the two is lost.
            const_cast<Section*>(design->m_pSections[0])->m_CommandQuota = 20;
            design->m_Blueprint.m_Sections[1].m_Options = {"IND_StlthArm"};
            design->m_Blueprint.m_Sections[0].m_Options = {"SLD_Intang"};
            StarShip fused(design.get());
            // Bit n of the mask stands for slot n: mask 5 is binary 101 and brings slots 0 and 2
            // to 0 health.
            for (int32_t slot = 0; slot < 3; ++slot)
                fused.m_Health.Set(slot, (lostMask & (1u << slot)) ? 0.0f : 10.0f);
            StarShip single(design.get());
            // Copied after construction, so the derived values of this ship are out of date until
            // the four updates have run.
            single.m_Health = fused.m_Health;
            fused.RefreshDerived();
            single.UpdateCapabilities();
            single.UpdateCommandValue();
            single.UpdateRange();
            single.UpdatePrisonerCapacity();
            EXPECT_EQ(fused.m_Flags, single.m_Flags);
            EXPECT_EQ(fused.m_CommandQuota, single.m_CommandQuota);
            // Compared exactly, not with a tolerance: both ways have to produce the same float.
            EXPECT_EQ(fused.GetRange(), single.GetRange());
            EXPECT_EQ(fused.m_PrisonerHold.GetCapacity(), single.m_PrisonerHold.GetCapacity());
        }
    }
}

// Fuel is counted in units that depend on the ship's class, and a full cruiser tank is 3 units.
// With a range of 5, adding 1.5 units gives 1.5 / 3 * 5 = 2.5 range.
TEST_F(StarShipTest, RangeAndSupplies)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    StarShip ship(design.get());
    ship.m_Range = 1.0f;
    // Far more than fits: the range stops at the design's 5, and the large negative amount below
    // stops at 0.
    EXPECT_TRUE(ship.AddRange(1000.0f));
    EXPECT_FLOAT_EQ(ship.m_Range, 5.0f);
    ship.AddRange(-1000.0f);
    EXPECT_FLOAT_EQ(ship.m_Range, 0.0f);
    ship.AddRange(1.5f); // half a cruiser's tank
    EXPECT_FLOAT_EQ(ship.m_Range, 2.5f);
    EXPECT_FLOAT_EQ(ship.GetRangeShare(3.0f), 5.0f);

    float lack = 0, current = 0, maximum = 0;
    // Reported in units, not in range: 2.5 of 5 range is 1.5 of 3 units, so 1.5 are lacking.
    ship.GetSupplyDelta(StarShip::SUPPLY_FUEL, &lack, &current, &maximum);
    EXPECT_FLOAT_EQ(current, 1.5f);
    EXPECT_FLOAT_EQ(maximum, 3.0f);
    EXPECT_FLOAT_EQ(lack, 1.5f);

    // Preset to -1 so that the zeros below must have been written: an unknown supply kind sets
    // both results to 0 and does not leave them alone.
    float value = -1, capacity = -1;
    ship.GetSupply(2, &value, &capacity);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(capacity, 0.0f);
    ship.m_RefuelCapacity = 3.0f;
    // Using more than is there leaves 0 and not a negative stock.
    ship.UseSupply(StarShip::SUPPLY_FUEL, 5.0f);
    EXPECT_EQ(ship.m_RefuelCapacity, 0.0f);
    ship.m_RepairCapacity = 95.0f;
    // A negative use gives supply back, limited by the design's capacity: 95 + 10 ends at 100.
    ship.UseSupply(StarShip::SUPPLY_REPAIR, -10.0f);
    EXPECT_EQ(ship.m_RepairCapacity, 100.0f);
    ship.RefillSupply(StarShip::SUPPLY_FUEL);
    EXPECT_EQ(ship.m_RefuelCapacity, 20.0f);
    ship.GetSupply(StarShip::SUPPLY_REPAIR, &value, &capacity);
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(capacity, 100.0f);

    ship.ApplySupply(StarShip::SUPPLY_FUEL, 1.5f);
    EXPECT_FLOAT_EQ(ship.m_Range, 5.0f);
    const float range = ship.m_Range;
    // Applying an unknown kind changes nothing, however large the amount.
    ship.ApplySupply(5, 100.0f);
    EXPECT_EQ(ship.m_Range, range);
}

// Repair points go to damaged mounts in list order, then to the sections, and what is left over is
// returned. Once every mount is whole the list is emptied, as an empty list means undamaged
// mounts.
TEST_F(StarShipTest, RepairMountsFirst)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    StarShip ship(design.get());
    EXPECT_FALSE(ship.NeedsRepair());
    ship.m_Health = TripleSum(0.0f, 0.0f, 0.0f);
    ship.m_MountHealth = {{0.0f, 4.0f}, {2.0f, 10.0f}};
    EXPECT_TRUE(ship.NeedsRepair());

    StarShip small(design.get());
    small.m_Health = ship.m_Health;
    small.m_MountHealth = ship.m_MountHealth;
    // The mounts need 4 + 8 = 12 points. The first takes 4 and the second the remaining 6, rising
    // from 2 to 8, so the sections get nothing and the list stays.
    EXPECT_FLOAT_EQ(small.Repair(10.0f), 0.0f);
    ASSERT_EQ(small.m_MountHealth.size(), 2u);
    EXPECT_FLOAT_EQ(small.m_MountHealth[0].m_Current, 4.0f);
    EXPECT_FLOAT_EQ(small.m_MountHealth[1].m_Current, 8.0f);
    EXPECT_FLOAT_EQ(small.m_Health.GetTotal(), 0.0f);

    // 100 points: both mounts, then 88 for the sections (30 needed).
    EXPECT_FLOAT_EQ(ship.Repair(100.0f), 58.0f);
    EXPECT_TRUE(ship.m_MountHealth.empty());
    EXPECT_FLOAT_EQ(ship.m_Health.GetTotal(), 30.0f);
    EXPECT_FALSE(ship.NeedsRepair());

    StarShip partial(design.get());
    partial.m_Health = TripleSum(0.0f, 0.0f, 0.0f);
    // This mount is already whole. It takes no points, so all 9 reach the sections and are spread
    // evenly, 3 to each; the list is emptied all the same.
    partial.m_MountHealth = {{1.0f, 1.0f}};
    partial.Repair(9.0f);
    EXPECT_TRUE(partial.m_MountHealth.empty());
    EXPECT_FLOAT_EQ(partial.m_Health.Get(0), 3.0f);

    float lack = 0, current = 0, maximum = 0;
    partial.m_MountHealth = {{1.0f, 5.0f}};
    // Mounts and sections are added together: current is 1 + 9 = 10, maximum is 5 + 30 = 35, so 25
    // are lacking.
    partial.GetSupplyDelta(StarShip::SUPPLY_REPAIR, &lack, &current, &maximum);
    EXPECT_FLOAT_EQ(current, 10.0f);
    EXPECT_FLOAT_EQ(maximum, 35.0f);
    EXPECT_FLOAT_EQ(lack, 25.0f);
    // Exactly what the mount needs to go from 1 to 5, so the list is emptied again.
    partial.ApplySupply(StarShip::SUPPLY_REPAIR, 4.0f);
    EXPECT_TRUE(partial.m_MountHealth.empty());
}

// The two modes restore different things. REFRESH_RANGE refills range and fuel stock but leaves
// damage and repair stock alone; REFRESH_HEALTH restores sections, mounts and repair stock. Both
// bring the derived values into line with the health they leave behind.
TEST_F(StarShipTest, RefreshFromDesign)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    StarShip ship(design.get());
    ship.m_Range = 1.0f;
    ship.m_Health = TripleSum(1.0f, 0.0f, 1.0f);
    ship.m_MountHealth = {{0.0f, 1.0f}};
    ship.m_RepairCapacity = 0.0f;
    ship.m_RefuelCapacity = 0.0f;
    ship.RefreshFromDesign(StarShip::REFRESH_RANGE);
    EXPECT_FLOAT_EQ(ship.m_Range, 5.0f);
    EXPECT_FLOAT_EQ(ship.m_RefuelCapacity, 20.0f);
    EXPECT_FLOAT_EQ(ship.m_RepairCapacity, 0.0f);
    EXPECT_FLOAT_EQ(ship.GetRange(), 5.0f);               // the lost command section has no range
    EXPECT_EQ(ship.m_CommandQuota, kDefaultCommandQuota); // but its quota of 14 is gone
    EXPECT_EQ(ship.m_MountHealth.size(), 1u);
    ship.RefreshFromDesign(StarShip::REFRESH_HEALTH);
    EXPECT_TRUE(ship.m_MountHealth.empty());
    EXPECT_FLOAT_EQ(ship.m_Health.GetTotal(), 30.0f);
    EXPECT_FLOAT_EQ(ship.m_RepairCapacity, 100.0f);
    // The command section is whole again, so its quota returns together with its health.
    EXPECT_EQ(ship.m_CommandQuota, 14);
}

// Upkeep falls to 0 for a ship in reserve, a deployed ship or a defence platform, and to 1 for one
// with a refinery section. The platform rule comes before the refinery rule, as the last upkeep
// check shows.
TEST_F(StarShipTest, UpkeepRankAndHealthBand)
{
    auto dreadnought = MakeDesign(SHIPCLASS_DREADNOUGHT);
    StarShip ship(dreadnought.get());
    EXPECT_EQ(ship.GetUpkeep(), 18);
    FakeFleet fleet;
    ship.m_pFleet = &fleet;
    fleet.m_bReserve = true;
    EXPECT_EQ(ship.GetUpkeep(), 0);
    fleet.m_bReserve = false;
    ship.m_bDeployed = true;
    EXPECT_EQ(ship.GetUpkeep(), 0);
    ship.m_bDeployed = false;
    // The section is changed with no refresh of the ship in between, and the upkeep still follows.
    const_cast<Section*>(dreadnought->m_pSections[0])->m_Flags |= SECTIONFLAG_REFINERY;
    EXPECT_EQ(ship.GetUpkeep(), 1);
    dreadnought->m_bDefencePlatform = true;
    EXPECT_EQ(ship.GetUpkeep(), 0);

    TestPlayer owner;
    owner.m_CombatTechs.m_Low = CTLOW_COMBAT_ALGORITHMS | CTLOW_HOLO_TACTICAL;
    ship.m_pOwner = &owner;
    // Both technologies together add 4, so 14 becomes 18. The addition starts above a quota of 12:
    // 12 stays 12, while 13 becomes 17. Holo tactical alone adds 2, which makes 13 into 15.
    EXPECT_EQ(ship.GetRank(), 18) << "the command section's 14 with both technologies";
    ship.m_CommandQuota = 12;
    EXPECT_EQ(ship.GetRank(), 12);
    EXPECT_FALSE(ship.IsHighRank());
    ship.m_CommandQuota = 13;
    EXPECT_EQ(ship.GetRank(), 17);
    owner.m_CombatTechs.m_Low = CTLOW_HOLO_TACTICAL;
    EXPECT_EQ(ship.GetRank(), 15);
    EXPECT_TRUE(ship.IsHighRank());

    ship.m_Health = TripleSum(5.0f, 5.0f, 5.0f);
    EXPECT_EQ(ship.GetHealthBand(), 1);
    auto destroyer = MakeDesign(SHIPCLASS_DESTROYER);
    StarShip small(destroyer.get());
    // The total is 23 of 30, which would look fairly healthy; the middle section at 3 of 10 puts
    // the ship in the lowest band.
    small.m_Health = TripleSum(10.0f, 3.0f, 10.0f); // the worst section decides
    EXPECT_EQ(small.GetHealthBand(), 0);
    // The worst section, at 7 of 10, is still good enough for the top band, and the 12 above its
    // maximum does no harm.
    small.m_Health = TripleSum(10.0f, 7.0f, 12.0f);
    EXPECT_EQ(small.GetHealthBand(), 2);
}

// Mount health is one flat list running through the sections' banks in slot order, so counting a
// turret class depends on keeping the running index right across mounts of other classes.
TEST_F(StarShipTest, MountCounts)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    Section* mission = const_cast<Section*>(design->m_pSections[0]);
    Section* engine = const_cast<Section*>(design->m_pSections[2]);
    SectionBank shuttles;
    shuttles.m_TurretClass = TURRET_ASSAULTSHUTTLERIDER;
    shuttles.m_MountCount = 2;
    SectionBank guns;
    guns.m_MountCount = 3;
    mission->m_Banks = {guns, shuttles};
    engine->m_Banks = {shuttles};
    // The blueprint has to list as many gun banks as the section has, or the slot's mounts are not
    // counted; the end of this test shows that case.
    design->m_Blueprint.m_Sections[0].m_GunBanks.resize(2);
    design->m_Blueprint.m_Sections[2].m_GunBanks.resize(1);
    // Names the turret classes present in the design. Mines are not among them, and counting them
    // gives 0.
    design->m_TurretClassMask = (1u << TURRET_STANDARD) | (1u << TURRET_ASSAULTSHUTTLERIDER);
    StarShip ship(design.get());
    // Mounts 0-2 guns, 3-4 shuttles of the mission section, 5-6 of the engine.
    ship.m_MountHealth = {{1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}};
    int32_t working = 0, total = 0;
    // Guns are entries 0 to 2, with current health 1, 0 and 1, so two of three work.
    ship.CountMounts(working, total, TURRET_STANDARD);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(working, 2);
    // The shuttles are mounts 3 to 6. Entry 3 is at 0 and mount 6 lies beyond the six entries, so
    // three of four work.
    ship.CountBoardingCraftMounts(working, total);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(working, 3); // mount 6 has no entry: it works
    ship.CountMounts(working, total, TURRET_MINE);
    EXPECT_EQ(total, 0);

    // A slot whose gun banks do not match its section only moves the index.
    design->m_Blueprint.m_Sections[0].m_GunBanks.resize(1);
    ship.CountMounts(working, total, TURRET_ASSAULTSHUTTLERIDER);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(working, 1); // mounts 2 and 3 by index

    EXPECT_FALSE(ship.AllMountsDestroyed());
    ship.m_MountHealth = {{0, 1}, {0, 2}};
    EXPECT_TRUE(ship.AllMountsDestroyed());
    // An empty list means no damage was recorded, so it must not be taken for a ship that has lost
    // all its mounts.
    ship.m_MountHealth.clear();
    EXPECT_FALSE(ship.AllMountsDestroyed());
}

// Both queries accept null. The stealth factor is 1 for null or a system and 0 for a fleet without
// ships. It is 0.33 when the single ship has stealth armour, and one ship without it brings the
// whole fleet back to 1.
TEST_F(StarShipTest, WarheadLevelAndStealthFactor)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    StarShip ship(design.get());
    EXPECT_EQ(StarShip::GetWarheadLevel(nullptr), 0);
    EXPECT_EQ(StarShip::GetWarheadLevel(&ship), 0);

    FakeFleet fleet;
    FakeSystem system;
    EXPECT_FLOAT_EQ(FleetStealthFactor(&system), 1.0f);
    EXPECT_FLOAT_EQ(FleetStealthFactor(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(FleetStealthFactor(&fleet), 0.0f);
    StarShip hidden(design.get());
    // Set directly, without options in the design, so the factor depends on the ship's current
    // flags; a refresh here would clear them again.
    hidden.m_Flags = kCapabilityStealthArmour;
    fleet.m_Ships = {&hidden};
    EXPECT_FLOAT_EQ(FleetStealthFactor(&fleet), 0.33f);
    fleet.m_Ships.push_back(&ship);
    EXPECT_FLOAT_EQ(FleetStealthFactor(&fleet), 1.0f);
}

// Supply units and range convert through a weight for each class, 3 for a cruiser and 6 for a
// dreadnought: 3 / 3 * 10 = 10 range, and back 10 / 10 * 3 = 3 units. For the dreadnought, 5 / 10
// * 6 = 3.
TEST(ShipQueries, SupplyUnitsSpeedsAndKinds)
{
    EXPECT_FLOAT_EQ(ClassScaledSupply(3.0f, SHIPCLASS_CRUISER, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(ClassScaledShare(10.0f, SHIPCLASS_CRUISER, 10.0f), 3.0f);
    // Inputs with no sensible answer give exactly 0: an amount too small to matter, an unknown
    // class and a maximum range of 0, which would otherwise be divided by.
    EXPECT_EQ(ClassScaledSupply(1e-8f, SHIPCLASS_CRUISER, 10.0f), 0.0f);
    EXPECT_EQ(ClassScaledSupply(2.0f, 5, 10.0f), 0.0f);
    EXPECT_EQ(ClassScaledShare(2.0f, SHIPCLASS_DREADNOUGHT, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClassScaledShare(5.0f, SHIPCLASS_DREADNOUGHT, 10.0f), 3.0f);
    EXPECT_EQ(ShipClassSize(-1), 0.0f);

    ShipDesign design;
    design.m_Summary.m_NodeSpeed = 4.0f;
    design.m_Summary.m_FtlSpeed = 2.0f;
    EXPECT_EQ(SpeedForDrive(DRIVE_NODE, &design), 4.0f);
    EXPECT_EQ(SpeedForDrive(DRIVE_WARP, &design), 2.0f);
    EXPECT_EQ(PickForDrive(DRIVE_NODE, 1.0f, 2.0f), 1.0f);
    // Indexed by species, 0 to 6; several species share a kind, so the kind cannot be turned back
    // into a species.
    const int32_t kinds[] = {3, 0, 1, 2, 0, 3, 0};
    for (int32_t species = 0; species < 7; ++species)
        EXPECT_EQ(SpeciesMovementKind(species), kinds[species]) << species;

    const TripleSum full(10.0f, 10.0f, 10.0f);
    // Half health, 15 of 30, lies in the middle band and 9 of 30 in the lowest.
    EXPECT_EQ(HealthBand(TripleSum(5.0f, 5.0f, 5.0f), full, SHIPCLASS_DREADNOUGHT), 1);
    EXPECT_EQ(HealthBand(TripleSum(3.0f, 3.0f, 3.0f), full, SHIPCLASS_DREADNOUGHT), 0);
    EXPECT_EQ(HealthBand(full, full, SHIPCLASS_CRUISER), 2);
    // A maximum of 0 leaves nothing to compare with, and the ship counts as undamaged.
    EXPECT_EQ(HealthBand(full, TripleSum(), SHIPCLASS_DREADNOUGHT), 2);
}

// A design that is a network object of the id map, so ships resolve it.
class StarShipStreams : public StarShipTest {
protected:
    // The map is global for the code under test: loading turns ids into pointers through it, so it
    // has to be in place before a ship is saved or loaded.
    void SetUp() override
    {
        m_IdMap.Init(2, 1, 1);
        SetStrategyIDMap(&m_IdMap);
    }
    // The map is a member and is destroyed with the fixture, so the global pointer has to be
    // cleared first or it would be left dangling.
    void TearDown() override { SetStrategyIDMap(nullptr); }

    NetworkIDMap m_IdMap;
};

// Pins the exact text form and the checksum, then checks that each stream kind brings back the
// same ship. References are written as decimal ids: 0x21 is 33, 0x41 is 65 and 0x31 is 49.
TEST_F(StarShipStreams, SavedFormAndChecksum)
{
    qvtest::ScopedTempDir dir;
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    TestPlayer owner;
    FakeFleet fleet;
    StarShip ship(design.get(), &owner);
    m_IdMap.Insert(design.get(), 0x21);
    m_IdMap.Insert(&owner, 0x31);
    m_IdMap.Insert(&fleet, 0x41);
    m_IdMap.Insert(&ship, 0x51);
    ship.m_pFleet = &fleet;
    ship.m_Range = 2.5f;
    ship.m_Health = TripleSum(1.0f, 2.0f, 3.0f);
    ship.m_MiningCapacity = 7;
    ship.m_Action = 4;
    ship.m_EncounterId = 9;
    ship.m_PrisonerHold.SetSpeciesCount(2, 3);
    ship.m_MountHealth = {{1.5f, 2.0f}, {0.0f, 3.0f}};

    EXPECT_EQ(
        modeltest::SaveText(ship),
        "TXT\nDesID 33\nFltID 65\nPlrID 49\nRange 2.500000\nHealth\n\tBEGIN\n\t\t 1.000000\n\t\t 2.000000\n"
        "\t\t 3.000000\n\tEND\nRefCap 20.000000\nRepCap 100.000000\nMineCap 7\nPlg -1\nAct 4\nDep FALSE\n"
        "EncID 9\nPrisH\n\tBEGIN\n\t\tPrMax 6\n\t\tPrNSp 1\n\t\tPrSp 2\n\t\tPrNum 3\n\tEND\n 2\n 1.500000\n"
        " 2.000000\n 0.000000\n 3.000000\n");

    // Copies the bytes of the float into an integer, since the checksum adds the bit pattern of
    // these values and not their rounded amount.
    auto bits = [](float value) {
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof(word));
        return word;
    };
    // An unsigned sum that may wrap. Mount health enters as whole numbers, so 1.5, 2, 0 and 3 add
    // 1, 2, 0 and 3. Owner, action and encounter id are saved but add nothing, so a difference in
    // them alone would not show up here.
    const uint32_t expected = 0x51u + 0x21u + bits(2.5f) + ship.m_Health.SyncLog() + bits(20.0f) +
                              bits(100.0f) + 7u + ship.m_PrisonerHold.SyncLogState() + 1u + 2u + 0u + 3u +
                              0x41u;
    EXPECT_EQ(ship.ComputeChecksum(), expected);

    for (auto kind : modeltest::kAllStreams) {
        StarShip loaded;
        // The ship's own id is part of its checksum, so the loaded ship needs one too, and it
        // differs from that of the original.
        m_IdMap.Insert(&loaded, 0x61);
        modeltest::RoundTrip(kind, ship, loaded);
        EXPECT_EQ(loaded.m_pDesign, design.get()) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_pOwner, &owner);
        EXPECT_EQ(loaded.m_pFleet, &fleet);
        EXPECT_EQ(loaded.m_MountHealth.size(), 2u);
        EXPECT_EQ(loaded.m_PrisonerHold.GetSpeciesCount(2), 3);
        // The quota does not appear in the saved text; loading works it out again from the design
        // that was found.
        EXPECT_EQ(loaded.m_CommandQuota, 14);
        // The checksum differs only by the ship's own id.
        EXPECT_EQ(loaded.ComputeChecksum() - 0x61u, ship.ComputeChecksum() - 0x51u);
        // This ship is destroyed at the end of each pass and the next one uses the same id, so its
        // entry cannot stay.
        m_IdMap.Remove(&loaded);
    }
    // The fixture's map outlives these objects: take them out while they exist.
    for (NetworkObject* object : std::initializer_list<NetworkObject*>{&ship, &fleet, design.get(), &owner})
        m_IdMap.Remove(object);
}

// Loading has to cope with fields in an older form, ids that lead nowhere and bad mount counts. It
// keeps what could be read and reports the damaged counts in the log.
TEST_F(StarShipStreams, OlderAndDamagedForms)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    m_IdMap.Insert(design.get(), 0x21);
    // An old prisoner count without a hold; a design id that resolves to nothing.
    StarShip ship(design.get());
    // Mounts that differ from the data, so an empty list afterwards shows that loading replaced
    // them and did not merely leave them out.
    ship.m_MountHealth = {{0.0f, 1.0f}, {0.0f, 2.0f}};
    std::string log;
    {
        modeltest::LogCapture capture;
        // Id 99 is not in the map, so the design becomes null even though the ship had one. The
        // old count of 12 is read past without a log line and puts no prisoners in the hold.
        modeltest::LoadText(ship,
                            "TXT\nDesID 99\nFltID 0\nPlrID 0\nRange 1.0\nHealth\n\tBEGIN\n\t\t 1.0\n\t\t "
                            "1.0\n\t\t 1.0\n\tEND\nRefCap 0.0\nRepCap 0.0\nMineCap 0\nPlg -1\nAct 0\nDep "
                            "FALSE\nEncID 4\nPris 12\n 0\n");
        log = capture.Err();
    }
    EXPECT_EQ(log, "");
    EXPECT_EQ(ship.m_PrisonerHold.GetTotal(), 0);
    EXPECT_EQ(ship.m_pDesign, nullptr);
    EXPECT_FLOAT_EQ(ship.m_Range, 1.0f);
    EXPECT_FLOAT_EQ(ship.m_Health.GetTotal(), 3.0f);
    EXPECT_EQ(ship.m_EncounterId, 4);
    EXPECT_TRUE(ship.m_MountHealth.empty()); // replaced by the empty list read

    StarShip damaged(design.get());
    damaged.m_MountHealth = {{1.0f, 1.0f}};
    {
        modeltest::LogCapture capture(0);
        // The fields between the design and the count are absent, and the count is still found. A
        // negative count empties the list and is logged.
        modeltest::LoadText(damaged, "TXT\nDesID 33\n -4\n");
        log = capture.Err();
    }
    EXPECT_TRUE(damaged.m_MountHealth.empty());
    EXPECT_NE(log.find("StarShip::Load: element count -4 is out of range"), std::string::npos) << log;
    {
        modeltest::LogCapture capture(0);
        // The count promises three mounts but the data holds one pair. That pair is kept and the
        // list has 1 entry, not 3 with blanks.
        modeltest::LoadText(damaged, "TXT\nDesID 33\n 3\n 1.0\n 2.0\n");
        log = capture.Err();
    }
    ASSERT_EQ(damaged.m_MountHealth.size(), 1u);
    EXPECT_FLOAT_EQ(damaged.m_MountHealth[0].m_Maximum, 2.0f);
    EXPECT_NE(log.find("StarShip::Load: data ended after 1 of 3 elements"), std::string::npos) << log;
    m_IdMap.Remove(design.get());
}

// A full tank must convert to exactly the class weight and back to exactly the maximum range, even
// for ranges a float cannot hold precisely. The comparisons are exact on purpose, because a tank a
// hair short of full would count as needing fuel.
TEST(ShipQueries, FullTankIsWholeUnits)
{
    const int32_t classes[] = {SHIPCLASS_DESTROYER, SHIPCLASS_CRUISER, SHIPCLASS_DREADNOUGHT};
    const float weights[] = {1.0f, 3.0f, 6.0f};
    for (float maxRange : {0.1f, 3.3333333f, 7.3f, 13.7f, 1234.567f}) {
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "range " << maxRange << " class " << classes[i]);
            EXPECT_EQ(ClassScaledShare(maxRange, classes[i], maxRange), weights[i]);
            EXPECT_EQ(ClassScaledSupply(weights[i], classes[i], maxRange), maxRange);
        }
    }
    // Within the epsilon of a full tank counts as full.
    EXPECT_EQ(ClassScaledShare(std::nextafter(1.0f, 0.0f), SHIPCLASS_DESTROYER, 1.0f), 1.0f);
    EXPECT_LT(ClassScaledShare(0.999f, SHIPCLASS_DESTROYER, 1.0f), 1.0f);
}

// A system whose repair support is a set amount.
class SupportSystem : public FakeSystem {
public:
    // Has stock for repair only; asked for any other supply, it reports 0 as both current and
    // maximum.
    void GetSupport(int32_t kind, float& outCurrent, float& outMaximum) const override
    {
        outCurrent = kind == StarShip::SUPPLY_REPAIR ? m_RepairLeft : 0.0f;
        outMaximum = outCurrent;
    }
    float m_RepairLeft = 0.0f;
};

// The system is used up before the giving ships, and receivers are served in list order. In the
// first case the needs are 2 and 3: the system's 4 cover the first ship and 2 points of the
// second, and the giver adds the last 1.
TEST_F(StarShipTest, RepairSupplyServesReceiversInOrder)
{
    auto design = MakeDesign(SHIPCLASS_CRUISER);
    StarShip first(design.get());
    first.m_Health.Set(0, 8.0f); // needs 2
    StarShip second(design.get());
    second.m_MountHealth = {{1.0f, 4.0f}}; // needs 3
    StarShip giver(design.get());
    SupportSystem system;
    StarShip* const givers[] = {&giver};
    StarShip* const receivers[] = {&first, &second};

    // Giver -1 is the system.
    struct Transfer {
        int32_t giver;
        int32_t receiver;
        float amount;
    };
    struct Case {
        bool withSystem;
        float systemStock;
        float shipStock;
        std::vector<Transfer> transfers;
        // True only if every need is met in full. In the third case 4 points meet a need of 5, so
        // the second ship stays 1 short and the result is false, though transfers are still
        // planned.
        bool covered;
    };
    const Case cases[] = {
        {true, 4.0f, 4.0f, {{-1, 0, 2.0f}, {-1, 1, 2.0f}, {0, 1, 1.0f}}, true},
        {true, 1.0f, 1.0f, {{-1, 0, 1.0f}, {0, 0, 1.0f}}, false},
        {false, 4.0f, 4.0f, {{0, 0, 2.0f}, {0, 1, 2.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "system " << c.systemStock << " ship " << c.shipStock);
        system.m_RepairLeft = c.systemStock;
        giver.m_RepairCapacity = c.shipStock;
        std::vector<SupplyTransfer> transfers(5); // replaced, not appended to
        EXPECT_EQ(DistributeShipSupply(c.withSystem ? &system : nullptr, givers, receivers,
                                       StarShip::SUPPLY_REPAIR, transfers),
                  c.covered);
        ASSERT_EQ(transfers.size(), c.transfers.size());
        for (size_t i = 0; i < transfers.size(); ++i) {
            const Transfer& expected = c.transfers[i];
            EXPECT_FLOAT_EQ(transfers[i].m_Amount, expected.amount) << i;
            EXPECT_EQ(transfers[i].m_Mode, StarShip::SUPPLY_REPAIR);
            EXPECT_EQ(transfers[i].m_pReceiver, receivers[expected.receiver]) << i;
            // Exactly one origin is set: a transfer from the system has a source and no giver, one
            // from a ship a giver and no source.
            EXPECT_EQ(transfers[i].m_pGiver, expected.giver < 0 ? nullptr : &giver) << i;
            EXPECT_EQ(transfers[i].m_pSource, expected.giver < 0 ? &system : nullptr) << i;
        }
        // Planning changes no ship.
        EXPECT_FLOAT_EQ(first.m_Health.GetTotal(), 28.0f);
        EXPECT_FLOAT_EQ(second.m_MountHealth[0].m_Current, 1.0f);
        EXPECT_FLOAT_EQ(giver.m_RepairCapacity, c.shipStock);
    }
}

// Fuel is compared in units and not in range. The receivers need 1.5 + 1 = 2.5 units, so a stock
// of 2.4 falls short and 2.5 is just enough.
TEST_F(StarShipTest, FuelSupplyIsCoveredWhenEveryTankCanBeFilled)
{
    // A cruiser at half range lacks 1.5 units, an empty destroyer 1.
    auto cruiserDesign = MakeDesign(SHIPCLASS_CRUISER);
    auto destroyerDesign = MakeDesign(SHIPCLASS_DESTROYER);
    StarShip cruiser(cruiserDesign.get());
    cruiser.m_Range = 2.5f;
    StarShip destroyer(destroyerDesign.get());
    destroyer.m_Range = 0.0f;
    StarShip tanker(cruiserDesign.get());
    SupportSystem system;
    // Plenty of repair stock, so a plan that mixed up the two kinds of supply would take from the
    // system and report full cover at 2.4 as well.
    system.m_RepairLeft = 100.0f; // a system gives no fuel
    StarShip* const givers[] = {&tanker};
    StarShip* const receivers[] = {&cruiser, &destroyer};
    modeltest::LogCapture log;
    for (float stock : {2.4f, 2.5f}) {
        tanker.m_RefuelCapacity = stock;
        std::vector<SupplyTransfer> transfers;
        EXPECT_EQ(DistributeShipSupply(&system, givers, receivers, StarShip::SUPPLY_FUEL, transfers),
                  stock >= 2.5f)
            << stock;
        for (const SupplyTransfer& transfer : transfers)
            EXPECT_EQ(transfer.m_pGiver, &tanker);
    }
}

TEST(ShipDamageStateStream, HealthTotalAndMountList)
{
    qvtest::ScopedTempDir dir;
    ShipDamageState state;
    state.m_ShipId = 7;
    state.m_Health = TripleSum(1.0f, 2.0f, 3.0f);
    state.m_Mounts = {{0.5f, 1.0f}, {2.0f, 3.0f}};
    for (auto kind : modeltest::kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        ShipDamageState loaded;
        // An old entry that loading has to replace; if the list were only added to, it would hold
        // three mounts.
        loaded.m_Mounts = {{9.0f, 9.0f}};
        modeltest::RoundTrip(kind, state, loaded);
        EXPECT_EQ(loaded.m_ShipId, 7);
        EXPECT_FLOAT_EQ(loaded.m_Health.GetTotal(), 6.0f);
        ASSERT_EQ(loaded.m_Mounts.size(), 2u);
        EXPECT_FLOAT_EQ(loaded.m_Mounts[1].m_Current, 2.0f);
    }

    // A damaged count fails the stream and says which record it was.
    BitStream out;
    out.WriteInt(nullptr, 7);
    TripleSum health(1.0f, 1.0f, 1.0f);
    out.WriteObject(nullptr, &health);
    out.WriteInt(nullptr, -5);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    ShipDamageState broken;
    modeltest::LogCapture log(0);
    broken.Load(in);
    // The stream itself is marked as failed, so code that reads on after this record can tell that
    // its data is no longer reliable.
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(broken.m_Mounts.empty());
    EXPECT_NE(log.Err().find("ShipDamageState::Load: element count -5"), std::string::npos) << log.Err();
}

} // namespace
