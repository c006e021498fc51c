/*
 * Tests how refuelling stock is shared among ships and how far a fleet can fly on it. The
 * DistributeFleetFuel tests work on bare entries of class, maximum range and current range, and
 * read back the new ranges, the amount left over and the levels tried. The fleet tests build real
 * ships on small designs and check GetRange and GetFullRange, which rest on the same shared level.
 * The last test expects that sharing again as transfers between ships, so its numbers match those
 * of the first test.
 */
#include "game/strategy/galaxy/FleetFuel.h"

#include "engine/core/RandomSource.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/ShipSupply.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

FleetFuelEntry Entry(int32_t shipClass, float maxRange, float range)
{
    FleetFuelEntry entry;
    entry.m_ShipClass = shipClass;
    entry.m_MaxRange = maxRange;
    entry.m_Range = range;
    return entry;
}

TEST(FleetFuel, SharesShortFuelByBisectingToACommonLevel)
{
    // A destroyer unit buys 10 range, a cruiser unit 10 / 3.
    const std::vector<FleetFuelEntry> entries = {Entry(SHIPCLASS_DESTROYER, 10.0f, 1.0f),
                                                 Entry(SHIPCLASS_CRUISER, 10.0f, 5.0f)};
    std::vector<float> ranges;
    std::vector<float> levels;
    EXPECT_EQ(DistributeFleetFuel(entries, 0.8f, ranges, &levels), 0.0f);
    // Each level is priced and compared with the 0.8 units. Level 4 costs 0.3 (the cruiser is
    // already above it) and level 7 costs 0.6 + 0.6 = 1.2, so the search turns back to 5.5 at 0.6.
    // Then 6.25 costs 0.9, 5.875 costs 0.4875 + 0.2625 = 0.75 and 6.0625 costs 0.825. The highest
    // level that fits is 5.875.
    const std::vector<float> expected = {4.0f, 7.0f, 5.5f, 6.25f, 5.875f, 6.0625f};
    ASSERT_EQ(levels.size(), expected.size());
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], expected[i], 1e-5f) << i;
    // Both rise to 5.875; the 0.05 units left go to the destroyer.
    ASSERT_EQ(ranges.size(), 2u);
    // The 0.05 units left buy a destroyer 0.5 range, hence 5.875 + 0.5.
    EXPECT_NEAR(ranges[0], 6.375f, 1e-5f);
    EXPECT_NEAR(ranges[1], 5.875f, 1e-5f);
}

TEST(FleetFuel, FillsEveryTankWhenTheAmountCovers)
{
    const std::vector<FleetFuelEntry> entries = {Entry(SHIPCLASS_DREADNOUGHT, 8.0f, 4.0f),
                                                 Entry(SHIPCLASS_DESTROYER, 10.0f, 0.0f),
                                                 Entry(SHIPCLASS_CRUISER, 6.0f, 6.0f)};
    std::vector<float> ranges;
    // 3 units for the dreadnought's half tank, 1 for the empty destroyer.
    EXPECT_FLOAT_EQ(DistributeFleetFuel(entries, 5.5f, ranges), 1.5f);
    EXPECT_EQ(ranges, (std::vector<float>{8.0f, 10.0f, 6.0f}));
    // Exactly the 4 units needed: the boundary case must still fill every tank, with nothing left
    // over.
    EXPECT_EQ(DistributeFleetFuel(entries, 4.0f, ranges), 0.0f);
    EXPECT_EQ(ranges, (std::vector<float>{8.0f, 10.0f, 6.0f}));
}

TEST(FleetFuel, NoAmountChangesNothing)
{
    const std::vector<FleetFuelEntry> entries = {Entry(SHIPCLASS_DESTROYER, 10.0f, 1.0f),
                                                 Entry(SHIPCLASS_CRUISER, 10.0f, 5.0f)};
    for (float amount : {0.0f, 1e-8f, -2.0f}) {
        // Both outputs start with stale contents, so the checks prove they are rewritten: ranges
        // become the entries' own ranges and the list of levels is emptied. The result is 0 even
        // for the negative amount.
        std::vector<float> ranges = {9.0f};
        std::vector<float> levels = {1.0f};
        EXPECT_EQ(DistributeFleetFuel(entries, amount, ranges, &levels), 0.0f) << amount;
        EXPECT_EQ(ranges, (std::vector<float>{1.0f, 5.0f})) << amount;
        EXPECT_TRUE(levels.empty());
    }
    std::vector<float> ranges = {3.0f};
    // With no ships to take it, the whole amount comes back, unlike the tiny amounts above, which
    // return 0.
    EXPECT_EQ(DistributeFleetFuel({}, 2.0f, ranges), 2.0f);
    EXPECT_TRUE(ranges.empty());

    // A broken range (a damaged saved game) shares nothing and says so.
    modeltest::LogCapture log;
    const std::vector<FleetFuelEntry> broken = {Entry(SHIPCLASS_DESTROYER, 10.0f, 1.0f),
                                                Entry(SHIPCLASS_CRUISER, std::nanf(""), 5.0f)};
    // The full 0.5 comes back unspent, and the healthy destroyer also keeps its range of 1.
    EXPECT_EQ(DistributeFleetFuel(broken, 0.5f, ranges), 0.5f);
    EXPECT_EQ(ranges[0], 1.0f);
    EXPECT_NE(log.Err().find("DistributeFleetFuel: a ship's range is not a number"), std::string::npos)
        << log.Err();
}

TEST(FleetFuel, SmallTanksAreFilledButNeverOverfilled)
{
    // Without the cap the level would settle near 6, past the small tank.
    const std::vector<FleetFuelEntry> entries = {Entry(SHIPCLASS_DESTROYER, 5.0f, 0.0f),
                                                 Entry(SHIPCLASS_DESTROYER, 10.0f, 0.0f)};
    std::vector<float> ranges;
    // One unit fills the small tank to 5 and the other 0.8 lift the larger one to 8. Uncapped,
    // level 6 would cost 6/5 + 6/10 = 1.8 units.
    EXPECT_EQ(DistributeFleetFuel(entries, 1.8f, ranges), 0.0f);
    EXPECT_FLOAT_EQ(ranges[0], 5.0f);
    EXPECT_NEAR(ranges[1], 8.0f, 1e-5f);

    // A tank above its maximum (a section lost since) keeps its range and
    // takes nothing from the others.
    const std::vector<FleetFuelEntry> over = {Entry(SHIPCLASS_DESTROYER, 5.0f, 9.0f),
                                              Entry(SHIPCLASS_DESTROYER, 10.0f, 0.0f)};
    // Only the empty tank counts, at 1 unit, so 0.5 of the 1.5 is left. Counting the other tank's
    // distance to its maximum would give (5 - 9) / 5 = -0.8 units and make fuel out of nothing.
    EXPECT_FLOAT_EQ(DistributeFleetFuel(over, 1.5f, ranges), 0.5f);
    EXPECT_EQ(ranges, (std::vector<float>{9.0f, 10.0f}));
    EXPECT_EQ(DistributeFleetFuel(over, 0.5f, ranges), 0.0f);
    EXPECT_FLOAT_EQ(ranges[0], 9.0f);
    EXPECT_NEAR(ranges[1], 5.0f, 1e-5f);
}

TEST(FleetFuel, RandomGroupsKeepTheFuelAndTheTanks)
{
    // The fixed seed repeats the same 400 groups on every run, so a round number from a failure
    // can be reproduced.
    RandomSource random(0xF0E1u);
    for (int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        std::vector<FleetFuelEntry> entries(static_cast<size_t>(random.IntInRange(1, 6)));
        float need = 0.0f;
        for (FleetFuelEntry& entry : entries) {
            entry.m_ShipClass = random.IntInRange(SHIPCLASS_DESTROYER, SHIPCLASS_DREADNOUGHT);
            entry.m_MaxRange = random.FloatInRange(1.0f, 30.0f);
            entry.m_Range = random.FloatInRange(0.0f, entry.m_MaxRange);
            need += ClassScaledShare(entry.m_MaxRange - entry.m_Range, entry.m_ShipClass, entry.m_MaxRange);
        }
        // Going up to 1.2 times the need covers both shortage and surplus.
        const float amount = random.FloatInRange(0.0f, 1.2f * need);
        std::vector<float> ranges;
        const float left = DistributeFleetFuel(entries, amount, ranges);
        EXPECT_GE(left, 0.0f);
        float spent = 0.0f;
        for (size_t i = 0; i < entries.size(); ++i) {
            const FleetFuelEntry& entry = entries[i];
            EXPECT_GE(ranges[i], entry.m_Range);
            EXPECT_LE(ranges[i], entry.m_MaxRange);
            // Converts the gained range back into fuel units with the same scaling as the need, so
            // that ships of different classes can be added up.
            spent += ClassScaledShare(ranges[i] - entry.m_Range, entry.m_ShipClass, entry.m_MaxRange);
        }
        // Amounts below this threshold count as nothing and return 0, so spent plus left would not
        // have to equal them.
        if (amount >= kNearlyZero) {
            EXPECT_NEAR(spent + left, amount, 1e-4f * (1.0f + amount));
        }
    }
}

// Fleets of plain designs: a destroyer and a cruiser of maximum range 10, and
// a destroyer tanker carrying its own stock.
class FleetRangeTest : public testing::Test {
protected:
    FleetRangeTest()
    {
        SetDesign(m_Destroyer, SHIPCLASS_DESTROYER, 0.0f);
        SetDesign(m_Cruiser, SHIPCLASS_CRUISER, 0.8f);
        SetDesign(m_Tanker, SHIPCLASS_DESTROYER, 2.5f);
    }
    static void SetDesign(ShipDesign& design, int32_t shipClass, float refuel)
    {
        design.m_ShipClass = shipClass;
        // The class is stored both on the design and in its summary; the two are kept equal here
        // so that the fuel cost does not depend on which one is read.
        design.m_Summary.m_ShipClass = shipClass;
        design.m_Summary.m_Range = 10.0f;
        design.m_Summary.m_RefuelingCapacity = refuel;
    }
    StarShip& Add(ShipDesign& design, float range, float stock)
    {
        auto ship = std::make_unique<StarShip>(&design);
        ship->m_Range = range;
        // This is the ship's present stock, which may differ from its design's capacity: a plain
        // destroyer with capacity 0 is given 1 unit below.
        ship->m_RefuelCapacity = stock;
        // The reference is taken before the move, since ship is null afterwards.
        StarShip& added = *ship;
        m_Fleet.AddShip(std::move(ship));
        return added;
    }

    // Declared before the fleet, so the designs are destroyed after the ships that were built on
    // them.
    ShipDesign m_Destroyer, m_Cruiser, m_Tanker;
    StarFleet m_Fleet;
};

TEST_F(FleetRangeTest, EmptyFleetsAndDryFleetsGoNowhere)
{
    EXPECT_EQ(m_Fleet.GetRange(), 0.0f);
    EXPECT_EQ(m_Fleet.GetFullRange(), 0.0f);
    Add(m_Destroyer, 0.0f, 0.0f);
    Add(m_Destroyer, 0.0f, 0.0f);
    EXPECT_EQ(m_Fleet.GetRange(), 0.0f);
    // With full tanks the same fleet flies one tank.
    EXPECT_FLOAT_EQ(m_Fleet.GetFullRange(), 10.0f);
}

TEST_F(FleetRangeTest, TankersCarryTheFleetAsFarAsTheSharedFuelAllows)
{
    // Two empty destroyers share one unit: the level settles at 4.84375, and
    // what the leftover gave the first is lost when the stock is gone.
    Add(m_Destroyer, 0.0f, 1.0f);
    Add(m_Destroyer, 0.0f, 0.0f);
    // Two tanks at 4.84375 cost 0.96875 units. The 0.03125 left lift the first ship to 5.15625,
    // but the second is dry after 4.84375 and stops the fleet there.
    EXPECT_FLOAT_EQ(m_Fleet.GetRange(), 4.84375f);
    EXPECT_GE(m_Fleet.GetFullRange(), m_Fleet.GetRange());

    // A full tanker with 2.5 units of its own: three refills, then half a tank.
    StarFleet alone;
    auto tanker = std::make_unique<StarShip>(&m_Tanker);
    // No range or stock is set, so the ship is used as constructed: 10 from its full tank plus 2.5
    // units at 10 each gives 35. That is already its best state, so both ranges agree.
    alone.AddShip(std::move(tanker));
    EXPECT_FLOAT_EQ(alone.GetRange(), 35.0f);
    EXPECT_FLOAT_EQ(alone.GetFullRange(), 35.0f);
}

TEST_F(FleetRangeTest, TheSharedLevelBindsTheFleet)
{
    // The destroyer at 1 and the cruiser at 5 share the cruiser's 0.8 units:
    // both reach 5.875, which the fleet flies; then the stock is gone.
    Add(m_Destroyer, 1.0f, 0.0f);
    Add(m_Cruiser, 5.0f, 0.8f);
    // The leftover 0.05 units take the destroyer to 6.375, yet the cruiser at 5.875 is the limit.
    EXPECT_NEAR(m_Fleet.GetRange(), 5.875f, 1e-5f);
    // The ranges themselves are not touched.
    EXPECT_EQ(m_Fleet.GetShip(0)->m_Range, 1.0f);
    EXPECT_EQ(m_Fleet.GetShip(1)->m_RefuelCapacity, 0.8f);
}

TEST_F(FleetRangeTest, FullRangeIsNeverBelowRange)
{
    ShipDesign* designs[] = {&m_Destroyer, &m_Cruiser, &m_Tanker};
    RandomSource random(0x7A9Cu);
    for (int32_t round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        StarFleet fleet;
        const int32_t count = random.IntInRange(1, 5);
        for (int32_t i = 0; i < count; ++i) {
            ShipDesign* design = designs[random.IntInRange(0, 2)];
            auto ship = std::make_unique<StarShip>(design);
            ship->m_Range = random.FloatInRange(0.0f, ship->GetRange());
            // Range and stock stay within what the design allows, so no ship starts better off
            // than a fully supplied one. The comparison at the end of the round depends on that.
            ship->m_RefuelCapacity = random.FloatInRange(0.0f, design->m_Summary.m_RefuelingCapacity);
            fleet.AddShip(std::move(ship));
        }
        const float range = fleet.GetRange();
        EXPECT_GE(range, 0.0f);
        EXPECT_GE(fleet.GetFullRange(), range);
    }
}

TEST(ShipFuelSupply, ReceiversNeedWhatLiftsThemToTheSharedLevel)
{
    ShipDesign destroyerDesign;
    ShipDesign cruiserDesign;
    for (ShipDesign* design : {&destroyerDesign, &cruiserDesign}) {
        design->m_ShipClass = design == &destroyerDesign ? SHIPCLASS_DESTROYER : SHIPCLASS_CRUISER;
        design->m_Summary.m_ShipClass = design->m_ShipClass;
        design->m_Summary.m_Range = 10.0f;
        design->m_Summary.m_RefuelingCapacity = 0.8f;
    }
    StarShip destroyer(&destroyerDesign);
    destroyer.m_Range = 1.0f;
    StarShip cruiser(&cruiserDesign);
    cruiser.m_Range = 5.0f;
    // The giver keeps the stock it was constructed with, the 0.8 units of its design.
    StarShip tanker(&cruiserDesign);
    StarShip* const givers[] = {&tanker};
    StarShip* const receivers[] = {&destroyer, &cruiser};
    std::vector<SupplyTransfer> transfers;
    // 0.8 units cannot fill 2.4 units of empty tank.
    EXPECT_FALSE(DistributeShipSupply(nullptr, givers, receivers, StarShip::SUPPLY_FUEL, transfers));
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].m_pReceiver, &destroyer);
    // From 1 to 6.375 is 5.375 range, or 0.5375 units. The cruiser's rise from 5 to 5.875 costs
    // 0.0875 * 3 = 0.2625, and together they use exactly 0.8.
    EXPECT_NEAR(transfers[0].m_Amount, 0.5375f, 1e-5f);
    EXPECT_EQ(transfers[1].m_pReceiver, &cruiser);
    EXPECT_NEAR(transfers[1].m_Amount, 0.2625f, 1e-5f);
    for (const SupplyTransfer& transfer : transfers)
        EXPECT_EQ(transfer.m_pGiver, &tanker);
}

} // namespace
