#include "game/strategy/galaxy/StarSystem.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/ModelFakes.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using modeltest::FakeSim;
using modeltest::LogCapture;
using modeltest::TestPlayer;

// A player with the suitability figures the tests read.
class Colonist : public TestPlayer {
public:
    // The defaults give a band from 4 to 16 in which a system is not dead for this player. The two
    // figures are inherited members, so they are assigned in the body, as an initialiser list
    // cannot name them.
    explicit Colonist(int32_t index, float ideal = 10.0f, float tolerance = 6.0f) : TestPlayer(nullptr, index)
    {
        m_IdealSuitability = ideal;
        m_SuitabilityTolerance = tolerance;
    }
};

// A system whose economy reports a fixed ship construction output.
class BuildingSystem : public StarSystem {
public:
    void ComputeOutputReport(SystemOutputReport& out) const override
    {
        // Clearing first means construction is the one figure that differs from an empty report,
        // whatever the caller left in the struct.
        out.Clear();
        out.m_ShipConstructionOutput = m_Construction;
    }
    // Zero until a test sets it, which is the case where nothing in the queue can ever finish.
    int32_t m_Construction = 0;
};

// Sets the two fields the queue tests look at: the ID for lookups and the remaining cost for turn
// estimates. The rest keep the defaults of BuildOrder.
BuildOrder MakeOrder(int32_t id, int32_t remaining)
{
    BuildOrder order;
    order.m_OrderID = id;
    order.m_RemainingConCost = remaining;
    return order;
}

// Adds the four shares that SetOutput balances to 1. Over-harvest and slave labour are separate
// rates and stay out of the sum.
float ShareSum(const PlayerRates& rates)
{
    return rates.m_Trade + rates.m_ShipConstruction + rates.m_Terraforming + rates.m_Infrastructure;
}

TEST(StarSystem, StartsAsAnEmptyUnownedSystemNode)
{
    StarSystem system;
    EXPECT_EQ(system.GetNodeKind(), StarMapNode::KIND_STARSYSTEM);
    EXPECT_EQ(system.AsStarSystem(), &system);
    EXPECT_EQ(system.m_Index, -1);
    EXPECT_EQ(system.m_Size, -1);
    EXPECT_EQ(system.m_TurnFirstAcquired, -1);
    EXPECT_EQ(system.m_EasterEggID, -1);
    EXPECT_FLOAT_EQ(system.m_OutputModifier, 1.0f);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_Trade, 0.25f);
    EXPECT_FLOAT_EQ(system.m_OutputRates.m_SlaveLabor, 0.0f);
    EXPECT_FALSE(system.m_Slaves.HasBlock());
    EXPECT_EQ(system.GetOwner(), nullptr);
    EXPECT_EQ(system.GetFleetCount(), 0);
    // An index past the end of the fleet list gives null, so callers can probe without checking
    // the count first.
    EXPECT_EQ(system.GetFleetAt(0), nullptr);
}

TEST(StarSystem, RecentBattleCountersHoldZeroToFifteenTurns)
{
    // Both sides of the range end at 15: a negative count is not raised to 0 but also becomes the
    // longest period.
    for (int32_t turns : {16, -1}) {
        StarSystem system;
        LogCapture log;
        system.SetRecentBattle(2, turns);
        EXPECT_EQ(system.GetRecentBattle(2), 15u) << turns;
        EXPECT_NE(
            log.Err().find("StarSystem: A battle can only be considered recent for 0 to 15 turns, not " +
                           std::to_string(turns) + ".  Using 15.\n"),
            std::string::npos)
            << log.Err();
    }

    StarSystem system;
    LogCapture log;
    system.SetRecentBattle(0, 15);
    system.SetRecentBattle(3, 0);
    system.SetRecentBattle(1, 7);
    EXPECT_EQ(log.Err(), "");
    EXPECT_EQ(system.GetRecentBattle(0), 15u);
    // Players i and i + 8 share one counter: the saved word holds eight.
    EXPECT_EQ(system.GetRecentBattle(9), 7u);
    // Player 9 writes the counter of player 1, so the 7 stored above is replaced by 4, while the
    // neighbouring counter of player 0 must keep its 15.
    system.SetRecentBattle(9, 4);
    EXPECT_EQ(system.GetRecentBattle(1), 4u);
    EXPECT_EQ(system.GetRecentBattle(0), 15u);
    // Each counter takes four bits, lowest player first: 15 for player 0 is 0xF, 4 for player 1 is
    // 0x40, and player 3 was set to 0, which together give 0x4F.
    EXPECT_EQ(system.m_RecentBattles, 0x4Fu);
    // Index 8 wraps round to the counter of player 0, hence 15 below. A null player reads as 0
    // turns.
    Colonist player(8);
    EXPECT_EQ(system.GetRecentBattle(&player), 15u);
    EXPECT_EQ(system.GetRecentBattle(static_cast<const StrategyPlayer*>(nullptr)), 0u);
}

// The target is the total of colony and bonus, here 600 + 400 = 1000 at the start. For a target of
// 300 the fall is 700: the bonus gives its 400 and the colony the other 300. The cap limits the
// colony part alone, so in the last case the bonus of 400 stays on top of it.
TEST(StarSystem, SetPopulationRisesIntoTheColonyAndFallsFromTheBonusFirst)
{
    struct Case {
        int32_t target;
        int32_t population;
        int32_t bonus;
    };
    const Case cases[] = {
        {1000, 600, 400},            // unchanged
        {1500, 1100, 400},           // a rise goes to the colony
        {900, 600, 300},             // a fall takes the bonus first
        {300, 300, 0},               // ... then the colony
        {-5, 0, 0},                  // below zero: the bonus empties, the colony stays at 0
        {900000000, 300000000, 400}, // the planet's cap (size 3)
    };
    for (const Case& c : cases) {
        // A fresh system for each case keeps one target from changing the starting point of the
        // next.
        StarSystem system;
        system.m_Size = 3;
        system.m_Population = 600;
        system.m_PopulationBonus = 400;
        system.SetPopulation(c.target);
        EXPECT_EQ(system.m_Population, c.population) << c.target;
        EXPECT_EQ(system.m_PopulationBonus, c.bonus) << c.target;
    }
}

TEST(StarSystem, SetInfrastructureFollowsTheSameRulesUpToOne)
{
    StarSystem system;
    system.m_Infrastructure = 0.5f;
    system.m_InfrastructureBonus = 0.25f;
    // The total falls from 0.75 to 0.625, and the bonus covers the whole 0.125, so the colony part
    // does not move.
    system.SetInfrastructure(0.625f);
    EXPECT_FLOAT_EQ(system.m_InfrastructureBonus, 0.125f);
    EXPECT_FLOAT_EQ(system.m_Infrastructure, 0.5f);
    system.SetInfrastructure(-1.0f);
    EXPECT_FLOAT_EQ(system.m_InfrastructureBonus, 0.0f);
    EXPECT_FLOAT_EQ(system.m_Infrastructure, 0.0f);
    system.m_InfrastructureBonus = 0.5f;
    // The limit of 1 holds for the colony part, not for the total: with the bonus of 0.5 left
    // alone the sum reaches 1.5.
    system.SetInfrastructure(3.0f);
    EXPECT_FLOAT_EQ(system.m_Infrastructure, 1.0f);
    EXPECT_FLOAT_EQ(system.m_InfrastructureBonus, 0.5f);
    // A NaN target must change nothing. The total stays at the 1.0 + 0.5 of the step before
    // instead of turning into NaN and spreading from there.
    system.SetInfrastructure(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(system.GetInfrastructure(), 1.5f);
}

TEST(StarSystem, SetOutputSharesTheRestInProportion)
{
    PlayerRates rates;
    rates.m_Trade = 0.5f;
    rates.m_ShipConstruction = 0.2f;
    rates.m_Terraforming = 0.2f;
    rates.m_Infrastructure = 0.4f;
    // With no changed share named, trade is the one that keeps its value. The other three add up
    // to 0.8 and must fit into the remaining 0.5, so each is multiplied by 0.625: 0.2 becomes
    // 0.125 and 0.4 becomes 0.25.
    StarSystem::SetOutput(rates, nullptr, PlayerRates::SHARE_NONE);
    EXPECT_FLOAT_EQ(rates.m_Trade, 0.5f);
    EXPECT_FLOAT_EQ(rates.m_ShipConstruction, 0.125f);
    EXPECT_FLOAT_EQ(rates.m_Terraforming, 0.125f);
    EXPECT_FLOAT_EQ(rates.m_Infrastructure, 0.25f);

    // The changed share keeps its value; tiny shares count as nothing.
    rates.m_ShipConstruction = 0.7f;
    rates.m_Terraforming = 0.00005f;
    // Ship construction is now held at 0.7, which leaves 0.3 for trade and infrastructure. They
    // stand at 0.5 and 0.25, so they receive 0.2 and 0.1. Terraforming is dropped before the split
    // and takes no part of it.
    StarSystem::SetOutput(rates, nullptr, PlayerRates::SHARE_SHIPCONSTRUCTION);
    EXPECT_FLOAT_EQ(rates.m_ShipConstruction, 0.7f);
    EXPECT_FLOAT_EQ(rates.m_Terraforming, 0.0f);
    EXPECT_FLOAT_EQ(rates.m_Trade, 0.3f * 0.5f / 0.75f);
    EXPECT_FLOAT_EQ(rates.m_Infrastructure, 0.3f * 0.25f / 0.75f);
    EXPECT_NEAR(ShareSum(rates), 1.0f, 1e-6f);
}

TEST(StarSystem, SetOutputSplitsEquallyWhenTheOtherSharesAreZero)
{
    PlayerRates rates;
    rates.m_Trade = 0.4f;
    rates.m_ShipConstruction = rates.m_Terraforming = rates.m_Infrastructure = 0.0f;
    // Proportional sharing would divide by zero here, as the other shares add up to 0. The free
    // 0.6 is split into three equal parts of 0.2 instead.
    StarSystem::SetOutput(rates, nullptr, PlayerRates::SHARE_TRADE);
    EXPECT_FLOAT_EQ(rates.m_ShipConstruction, 0.2f);
    EXPECT_FLOAT_EQ(rates.m_Terraforming, 0.2f);
    EXPECT_FLOAT_EQ(rates.m_Infrastructure, 0.2f);

    // A share the system forces to 0 gets no part.
    Colonist owner(0, 10.0f);
    StarSystem system;
    system.m_pOwner = &owner;
    // At exactly the owner's ideal there is nothing left to terraform, so that share is forced to
    // 0 and the free 0.6 goes to the remaining two as 0.3 each.
    system.m_Suitability = 10.0f;
    rates.m_Trade = 0.4f;
    rates.m_ShipConstruction = rates.m_Terraforming = rates.m_Infrastructure = 0.0f;
    StarSystem::SetOutput(rates, &system, PlayerRates::SHARE_NONE);
    EXPECT_FLOAT_EQ(rates.m_Terraforming, 0.0f);
    EXPECT_FLOAT_EQ(rates.m_ShipConstruction, 0.3f);
    EXPECT_FLOAT_EQ(rates.m_Infrastructure, 0.3f);
}

TEST(StarSystem, SetOutputKeepsUnusableSharesAtZeroForEveryChange)
{
    Colonist owner(0, 12.5f);
    StarSystem system;
    system.m_pOwner = &owner;
    system.m_Suitability = 12.5f;
    // Colony part and bonus together reach 1.0, which is enough to count as complete and makes the
    // infrastructure share unusable. The climate is ideal too, so terraforming is closed as well
    // and just trade and ship construction can take output.
    system.m_Infrastructure = 0.75f;
    system.m_InfrastructureBonus = 0.25f;
    // Walks through the share constants as consecutive numbers, from none up to infrastructure.
    // This includes the cases where the changed share is itself unusable: it is not kept at its
    // value but set to 0, and the other shares still have to add up to 1.
    for (int32_t changed = PlayerRates::SHARE_NONE; changed <= PlayerRates::SHARE_INFRASTRUCTURE; ++changed) {
        PlayerRates rates;
        rates.m_Trade = 0.1f;
        rates.m_ShipConstruction = 0.3f;
        rates.m_Terraforming = 0.4f;
        rates.m_Infrastructure = 0.2f;
        StarSystem::SetOutput(rates, &system, changed);
        EXPECT_EQ(rates.m_Terraforming, 0.0f) << changed;
        EXPECT_EQ(rates.m_Infrastructure, 0.0f) << changed;
        EXPECT_NEAR(ShareSum(rates), 1.0f, 1e-6f) << changed;
    }
}

TEST(StarSystem, SetOutputTurnsDamagedSharesIntoUsableOnes)
{
    // Shares come in players' orders: whatever arrives, four finite shares
    // from 0 to 1 adding up to 1 leave.
    PlayerRates rates;
    rates.m_Trade = std::numeric_limits<float>::quiet_NaN();
    rates.m_ShipConstruction = 5.0f;
    rates.m_Terraforming = -3.0f;
    rates.m_Infrastructure = std::numeric_limits<float>::infinity();
    StarSystem::SetOutput(rates, nullptr, PlayerRates::SHARE_SHIPCONSTRUCTION);
    // Each share is checked on its own because the sum is not enough: 5 and -4 also add up to 1.
    for (float share :
         {rates.m_Trade, rates.m_ShipConstruction, rates.m_Terraforming, rates.m_Infrastructure}) {
        EXPECT_TRUE(std::isfinite(share));
        EXPECT_GE(share, 0.0f);
        EXPECT_LE(share, 1.0f);
    }
    EXPECT_NEAR(ShareSum(rates), 1.0f, 1e-6f);
}

// A planet opens further kinds as it grows: size 3 has the first kind, size 4 the first two and
// size 8 the first three. The fourth stays at 0 for every size tried here.
TEST(StarSystem, ResourceTierNeedsAPlanetBigEnoughForTheKind)
{
    struct Case {
        int32_t size;
        int32_t tiers[4];
    };
    const Case cases[] = {{0, {0, 0, 0, 0}}, {3, {10, 0, 0, 0}}, {4, {10, 10, 0, 0}}, {8, {10, 10, 10, 0}}};
    for (const Case& c : cases) {
        StarSystem system;
        system.m_Size = c.size;
        for (int32_t kind = 0; kind < 4; ++kind)
            EXPECT_EQ(system.GetResourceTier(kind), c.tiers[kind]) << c.size << " " << kind;
        // A kind below the range answers 0 instead of being used as an index.
        EXPECT_EQ(system.GetResourceTier(-1), 0);
    }
}

TEST(StarSystem, TrendsCompareWithTheStartOfTheTurn)
{
    Colonist player(0, 10.0f);
    StarSystem system;
    // Both distances are 50 hundredths: no trend.
    system.m_Suitability = 10.503f;
    system.m_PrevSuitability = 10.507f;
    EXPECT_EQ(system.GetSuitabilityTrend(&player), 0);
    // The sign tells whether the climate came nearer to the player's ideal, not whether the number
    // rose. 10.49 is lower than before but closer, hence 1. 9.4 lies on the other side at a
    // distance of 0.6, hence -1.
    system.m_Suitability = 10.49f;
    EXPECT_EQ(system.GetSuitabilityTrend(&player), 1);
    system.m_Suitability = 9.4f;
    EXPECT_EQ(system.GetSuitabilityTrend(&player), -1);
    EXPECT_EQ(system.GetSuitabilityTrend(nullptr), 0);

    system.m_Population = 100;
    system.m_PopulationBonus = 20;
    system.m_Infrastructure = 0.5f;
    system.m_Resources = 1000;
    system.m_AsteroidResources = 300;
    // Copies the current figures into the previous ones, after which the trends below are 0 until
    // a field changes. Population is stored as the total of colony and bonus, 100 + 20 = 120.
    system.SnapshotTurnStart();
    EXPECT_EQ(system.m_PrevPopulation, 120);
    EXPECT_FLOAT_EQ(system.m_PrevSuitability, 9.4f);
    EXPECT_EQ(system.GetPopulationTrend(), 0);
    EXPECT_EQ(system.GetInfrastructureTrend(), 0);
    EXPECT_EQ(system.GetResourcesTrend(&player), 0);

    // Losing the bonus alone is enough for a falling trend, 100 against 120. Infrastructure is
    // again compared in hundredths: 0.505 still counts as 50, while 0.52 counts as 52 and is a
    // rise.
    system.m_PopulationBonus = 0;
    system.m_Infrastructure = 0.505f;
    EXPECT_EQ(system.GetPopulationTrend(), -1);
    EXPECT_EQ(system.GetInfrastructureTrend(), 0);
    system.m_Infrastructure = 0.52f;
    EXPECT_EQ(system.GetInfrastructureTrend(), 1);

    // Asteroids count now when the player mines them, before when it mined
    // them in the previous turn.
    system.m_Resources = 990;
    // With mining switched on this turn, 990 + 300 = 1290 is compared with the planet's old 1000,
    // a rise. Once the old side includes the asteroids as well, 1290 stands against 1300 and the
    // same figures are a fall.
    player.m_bAsteroidMining = true;
    EXPECT_EQ(system.GetResourcesTrend(&player), 1);
    player.m_bPvMA = true;
    EXPECT_EQ(system.GetResourcesTrend(&player), -1);
}

// A negative amount uses resources up and a positive one adds them. In mode 0 a use of 120 out of
// 1200 takes a tenth from each stock, 90 and 30. When both stocks are empty there is no proportion
// to follow, so 7 is split as 4 and 3 and no unit is lost. The single-stock modes 1 and 3 drop
// what their stock cannot cover, while modes 2 and 4 take the rest from the other stock. Neither
// stock goes below 0.
TEST(StarSystem, ConsumeResourcesByMode)
{
    struct Case {
        int32_t mode;
        int32_t planet, asteroids, amount;
        int32_t newPlanet, newAsteroids;
    };
    const Case cases[] = {
        {0, 900, 300, -120, 810, 270}, // in proportion
        {0, 0, 0, 7, 4, 3},            // nothing there: half each, truncated
        {0, 100, 50, -400, 0, 0},
        {1, 900, 300, -120, 900, 180}, // asteroids only
        {1, 900, 300, -500, 900, 0},
        {2, 900, 300, -500, 700, 0},   // asteroids first
        {3, 900, 300, -120, 780, 300}, // planet only
        {3, 900, 300, -1000, 0, 300},
        {4, 900, 300, -1000, 0, 200}, // planet first
        {4, 900, 300, -1500, 0, 0},
    };
    for (const Case& c : cases) {
        StarSystem system;
        system.m_Resources = c.planet;
        system.m_AsteroidResources = c.asteroids;
        system.ConsumeResources(c.amount, c.mode);
        EXPECT_EQ(system.m_Resources, c.newPlanet) << c.mode << " " << c.amount;
        EXPECT_EQ(system.m_AsteroidResources, c.newAsteroids) << c.mode << " " << c.amount;
    }

    StarSystem system;
    system.m_Resources = 10;
    LogCapture log;
    // An unknown mode is reported and leaves the planet's stock untouched.
    system.ConsumeResources(-5, 5);
    EXPECT_EQ(system.m_Resources, 10);
    EXPECT_NE(log.Err().find("StarSystem: Unknown resource consumption mode 5.\n"), std::string::npos);
}

TEST(StarSystem, SuitabilityClassesAndNames)
{
    // Tolerance 6: ideal below 0.3, good below 3, poor up to 6, dead beyond.
    const std::pair<float, int32_t> cases[] = {{10.0f, 0}, {10.29f, 0}, {10.3f, 1},  {12.99f, 1}, {13.0f, 2},
                                               {16.0f, 2}, {4.0f, 2},   {16.01f, 3}, {3.9f, 3}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ClassifySuitability(value, 10.0f, 6.0f), expected) << value;

    int32_t suitClass = -1;
    EXPECT_TRUE(ParseSuitabilityName("Poor", suitClass));
    EXPECT_EQ(suitClass, 2);
    EXPECT_TRUE(ParseSuitabilityName("DEAD", suitClass));
    EXPECT_EQ(suitClass, 3);
    // A failed parse leaves the output as it was, so the 3 from "DEAD" is still there after both
    // failures.
    EXPECT_FALSE(ParseSuitabilityName("lush", suitClass));
    EXPECT_FALSE(ParseSuitabilityName(nullptr, suitClass));
    EXPECT_EQ(suitClass, 3);
    {
        LogCapture log;
        // Unlike the plain parser, this one overwrites the output with 0 when the name is unknown,
        // so a caller that ignores the result goes on with the ideal class and not with an old
        // value.
        EXPECT_FALSE(ParseSuitabilityNameOrWarn("lush", suitClass));
        EXPECT_NE(log.Err().find("  [lush] unrecognized system suitability type\n"), std::string::npos);
    }
    EXPECT_EQ(suitClass, 0);

    Colonist player(0, 10.0f, 6.0f);
    StarSystem system;
    // A distance of 7 exceeds the tolerance of 6, so the system is dead for this player. The rebel
    // flag then overrides the distance and makes the same system ideal.
    system.m_Suitability = 17.0f;
    EXPECT_EQ(system.GetSuitabilityFor(&player), SUITABILITY_DEAD);
    player.m_bRebelAI = true;
    EXPECT_EQ(system.GetSuitabilityFor(&player), SUITABILITY_IDEAL);
    // The value is multiplied by 100 and written with two decimals.
    EXPECT_EQ(StarSystem::FormatSuitability(0.125f), "12.50");
}

TEST(StarSystem, CalcSuitModIsTheOwnersDistanceUpToItsTolerance)
{
    StarSystem system;
    system.m_Name = "Vell";
    system.m_Suitability = 12.0f;
    {
        LogCapture log;
        // Without an owner there is no ideal to measure from. The call logs the system's name and
        // answers a fixed 20.
        EXPECT_DOUBLE_EQ(system.CalcSuitMod(), 20.0);
        EXPECT_NE(log.Err().find("StarSystem: CalcSuitMod() called for Vell, but system has no player.\n"),
                  std::string::npos);
    }
    Colonist owner(0, 10.0f, 6.0f);
    system.m_pOwner = &owner;
    EXPECT_DOUBLE_EQ(system.CalcSuitMod(), 2.0);
    // The ideal is 9 away but the modifier stops at the tolerance of 6. GetSuitabilityDistance is
    // neither capped nor made positive: it is ideal minus suitability, so -9.
    system.m_Suitability = 19.0f;
    EXPECT_DOUBLE_EQ(system.CalcSuitMod(), 6.0);
    EXPECT_DOUBLE_EQ(system.GetSuitabilityDistance(&owner), -9.0);
    EXPECT_DOUBLE_EQ(system.GetSuitabilityDistance(nullptr), 0.0);
    owner.m_bRebelAI = true;
    EXPECT_DOUBLE_EQ(system.CalcSuitMod(), 0.0);
}

TEST(StarSystem, MaximumPopulationShrinksAwayFromTheIdeal)
{
    Colonist player(0, 10.0f, 4.9f);
    player.m_ExtraPopulationPerSystem = 1000;
    StarSystem system;
    system.m_Size = 3;
    // Extra population + size x 100,000,000 x (1 - distance / (tolerance + 0.1)), truncated.
    auto expected = [](double distance) {
        return 1000 + static_cast<int32_t>(3e8 * (1.0 - distance / (static_cast<double>(4.9f) + 0.1)));
    };
    // A distance of 2.5 against a divisor of about 5 halves the 300,000,000 of a size 3 planet,
    // and the extra 1000 comes on top.
    system.m_Suitability = 12.5f;
    EXPECT_EQ(system.GetMaxPopulation(&player), expected(2.5));
    EXPECT_NEAR(system.GetMaxPopulation(&player), 150001000, 10);
    // With no player there is neither a climate penalty nor extra population, just size times
    // 100,000,000.
    EXPECT_EQ(system.GetMaxPopulation(nullptr), 300000000);
    // Far from the ideal the maximum falls below zero.
    system.m_Suitability = 20.0f;
    // The distance is twice the divisor, so the factor is about -1. The result is not clamped to
    // 0, and callers must be ready for a negative maximum.
    EXPECT_EQ(system.GetMaxPopulation(&player), expected(10.0));
    EXPECT_LT(system.GetMaxPopulation(&player), -299000000);
    player.m_bRebelAI = true;
    EXPECT_EQ(system.GetMaxPopulation(&player), 300001000);

    // This owner has no extra population set, so at the ideal climate the maximum is exactly the
    // 300,000,000 assigned below.
    Colonist owner(0, 10.0f, 4.9f);
    system.m_pOwner = &owner;
    system.m_Suitability = 10.0f;
    system.m_Infrastructure = 1.0f;
    system.m_Population = 300000000;
    EXPECT_TRUE(system.IsFullyDeveloped());
    // A thousandth away from the ideal is enough to end full development.
    system.m_Suitability = 10.001f;
    EXPECT_FALSE(system.IsFullyDeveloped());
}

TEST(StarSystem, RepairSupportIsUsedWithinItsRange)
{
    StarSystem system;
    system.m_RepairCapacity = 50.0f;
    system.m_RepairCapacityMax = 80.0f;
    // A positive amount uses capacity and a negative one gives it back. The result is held between
    // 0 and the maximum: 30 + 100 stops at 80, and 80 - 500 stops at 0.
    system.UseSupport(StarSystem::kSupportRepair, 20.0f);
    EXPECT_FLOAT_EQ(system.m_RepairCapacity, 30.0f);
    system.UseSupport(StarSystem::kSupportRepair, -100.0f);
    EXPECT_FLOAT_EQ(system.m_RepairCapacity, 80.0f);
    system.UseSupport(StarSystem::kSupportRepair, 500.0f);
    EXPECT_FLOAT_EQ(system.m_RepairCapacity, 0.0f);
    {
        LogCapture log;
        // The capacity stands at 0 here, so if this amount were applied it would show as 10. An
        // unknown type must log and leave the capacity alone.
        system.UseSupport(0, -10.0f);
        EXPECT_NE(log.Err().find("StarSystem: Unsupported support type.\n"), std::string::npos);
    }
    EXPECT_FLOAT_EQ(system.m_RepairCapacity, 0.0f);
    float current = -1.0f, maximum = -1.0f;
    system.GetSupport(StarSystem::kSupportRepair, current, maximum);
    EXPECT_FLOAT_EQ(maximum, 80.0f);
    // An unknown type still writes both outputs, as 0. Otherwise the maximum of 80 from the call
    // before would remain.
    system.GetSupport(2, current, maximum);
    EXPECT_FLOAT_EQ(current + maximum, 0.0f);
}

TEST(StarSystem, AwarenessFollowsOwnerFleetAndGate)
{
    Colonist owner(1), visitor(2);
    StarSystem system;
    // Setting a gate makes its player aware of the system and marks it as visited. Taking the gate
    // away ends the awareness, but the visit is permanent.
    system.SetGate(&visitor, true);
    EXPECT_TRUE(system.IsAware(&visitor));
    EXPECT_TRUE(system.HasVisited(&visitor));
    system.SetGate(&visitor, false);
    EXPECT_FALSE(system.IsAware(&visitor));
    EXPECT_TRUE(system.HasVisited(&visitor));

    system.m_PlayerHasFleet = StarSystem::PlayerMaskBit(2);
    // Writing the fleet mask directly does not touch awareness. It is worked out again for one
    // player at a time when this is called, from ownership, fleets and gates.
    system.UpdateAwareness(&visitor);
    EXPECT_TRUE(system.IsAware(&visitor));
    system.m_pOwner = &owner;
    system.UpdateAwareness(&owner);
    // Bit 1 for the owner and bit 2 for the visitor's fleet: 0x2 + 0x4.
    EXPECT_EQ(system.m_PlayerHasAnything, 0x6u);
    EXPECT_TRUE(system.SomeoneElseAware(&owner));
    system.m_PlayerHasFleet = 0;
    system.UpdateAwareness(&visitor);
    EXPECT_FALSE(system.SomeoneElseAware(&owner));

    // Sharing what was visited.
    Colonist third(3);
    // True means that the receiver learned something new. The repeat returns false because the bit
    // is already set, and so do sharing with oneself and sharing from null.
    EXPECT_TRUE(system.ShareVisited(&visitor, &third));
    EXPECT_FALSE(system.ShareVisited(&visitor, &third));
    EXPECT_FALSE(system.ShareVisited(&third, &third));
    EXPECT_FALSE(system.ShareVisited(nullptr, &third));
    // Players 1, 2 and 3 as 0x2 + 0x4 + 0x8. The owner was marked without ever having a gate here.
    EXPECT_EQ(system.m_PlayerHasVisited, 0xEu);
}

TEST(StarSystem, PresenceOfUnrelatedPlayers)
{
    Colonist player(0), ally(1), stranger(2);
    player.m_Team.m_AllianceMask = 0x2;
    StarSystem system;
    // The bits are the player itself and its ally, and neither counts as someone else's presence
    // or as a hostile fleet.
    system.m_PlayerHasAnything = 0x3;
    system.m_PlayerHasFleet = 0x2;
    EXPECT_FALSE(system.HasAnyPlayerBits(&player));
    EXPECT_FALSE(system.HostileFleetPresent(&player));
    // A third player's presence is noticed at once, but it is not a hostile fleet until its bit is
    // in the fleet mask too.
    system.m_PlayerHasAnything |= 0x4;
    EXPECT_TRUE(system.HasAnyPlayerBits(&player));
    EXPECT_FALSE(system.HostileFleetPresent(&player));
    system.m_PlayerHasFleet |= 0x4;
    EXPECT_TRUE(system.HostileFleetPresent(&player));
    EXPECT_FALSE(system.HostileFleetPresent(nullptr));

    // Another player's gates and cloaks show only under sensor coverage.
    system.m_PlayerHasGate = 0x4;
    system.m_PlayerHasCloakedShips = 0x4;
    // Starting from 9 makes the zero sum below prove that every output is written even when
    // nothing may be shown.
    uint32_t gate = 9, mined = 9, refined = 9, cloaked = 9;
    system.GetSensorMasks(&player, gate, mined, refined, cloaked);
    EXPECT_EQ(gate + mined + refined + cloaked, 0u);
    system.SetSensorLevelA(0, 1);
    system.GetSensorMasks(&player, gate, mined, refined, cloaked);
    EXPECT_EQ(gate, 0x4u);
    EXPECT_EQ(cloaked, 0x4u);
}

// The answer follows an order of precedence, lowest number for the closest tie: 0 own, 1 owned by
// a player under a non-aggression pact, 2 owned by another, 3 explored without owner, 4
// unexplored. Destruction comes before all of them, as the last step shows: the system still
// belongs to the player and yet answers 5.
TEST(StarSystem, RelationCategories)
{
    Colonist player(0), ally(1), rival(2);
    player.m_Team.m_NonAggressionMask = 0x2;
    StarSystem system;
    EXPECT_EQ(system.GetRelationCategory(&player), 4);
    system.SetExplored(&player, true);
    EXPECT_EQ(system.GetRelationCategory(&player), 3);
    system.m_pOwner = &rival;
    EXPECT_EQ(system.GetRelationCategory(&player), 2);
    system.m_pOwner = &ally;
    EXPECT_EQ(system.GetRelationCategory(&player), 1);
    system.m_pOwner = &player;
    EXPECT_EQ(system.GetRelationCategory(&player), 0);
    system.m_bDestroyed = true;
    EXPECT_EQ(system.GetRelationCategory(&player), 5);
}

TEST(StarSystem, BuildQueueAndItsEstimates)
{
    BuildingSystem system;
    EXPECT_EQ(system.EstimateBuildTurns(1), 0);
    system.m_BuildQueue = {MakeOrder(4, 100), MakeOrder(7, 250), MakeOrder(9, 50)};
    EXPECT_EQ(system.GetBuildOrderAt(0)->m_OrderID, 4);
    // Negative positions count from the back, so with three orders -1 is the last and -3 the
    // first. Beyond either end the answer is null.
    EXPECT_EQ(system.GetBuildOrderAt(-1)->m_OrderID, 9);
    EXPECT_EQ(system.GetBuildOrderAt(-3)->m_OrderID, 4);
    EXPECT_EQ(system.GetBuildOrderAt(3), nullptr);
    EXPECT_EQ(system.GetBuildOrderAt(-4), nullptr);
    EXPECT_EQ(system.FindBuildOrder(7)->m_RemainingConCost, 250);
    EXPECT_EQ(system.FindBuildOrder(8), nullptr);

    // Output is still 0 here, so an order that is in the queue never finishes. INT32_MAX stands
    // for that, while 0 means that the order was not found.
    EXPECT_EQ(system.EstimateBuildTurns(7), INT32_MAX);
    system.m_Construction = 100;
    EXPECT_EQ(system.EstimateBuildTurns(4), 1);
    // Orders are built in sequence, so the cost of those ahead counts: 100 + 250 at 100 a turn is
    // 3.5, rounded up to 4. The last order brings the sum to 400 and fits into the same fourth
    // turn.
    EXPECT_EQ(system.EstimateBuildTurns(7), 4);
    EXPECT_EQ(system.EstimateBuildTurns(9), 4);
    EXPECT_EQ(system.EstimateBuildTurns(8), 0);

    std::vector<BlueprintBuildEstimate> estimates(2);
    estimates[0].m_Cost = 50;
    estimates[1].m_Cost = 120;
    // m_Turns is the design's own cost over the output, 50 / 100 = 0.5. m_TurnsToFinish puts it
    // behind the 400 already queued, so 450 takes 5 turns and 520 takes 6.
    StarSystem::EstimateBlueprintBuildTimes(&system, estimates);
    EXPECT_FLOAT_EQ(estimates[0].m_Turns, 0.5f);
    EXPECT_EQ(estimates[0].m_TurnsToFinish, 5);
    EXPECT_FLOAT_EQ(estimates[1].m_Turns, 1.2f);
    EXPECT_EQ(estimates[1].m_TurnsToFinish, 6);

    system.m_Construction = 0;
    StarSystem::EstimateBlueprintBuildTimes(&system, estimates);
    // Without output the float figure becomes the largest float rather than the infinity that a
    // division by zero would give.
    EXPECT_EQ(estimates[0].m_Turns, std::numeric_limits<float>::max());
    EXPECT_EQ(estimates[1].m_TurnsToFinish, INT32_MAX);
    StarSystem::EstimateBlueprintBuildTimes(nullptr, estimates);
    EXPECT_EQ(estimates[0].m_TurnsToFinish, INT32_MAX);
}

TEST(StarSystem, GrowthAndBattleFiguresStayInRange)
{
    Colonist owner(0, 10.0f, 6.0f);
    StarSystem system;
    system.m_Size = 2;
    system.m_Suitability = 9.0f;
    // Growth needs an owner, so this call has no effect.
    system.ApplyGrowth(50, 0.01f, 0.0f);
    EXPECT_EQ(system.m_Population, 0);

    system.m_pOwner = &owner;
    // The climate step moves towards the owner's ideal, from 9.0 to 9.5.
    system.ApplyGrowth(50, 0.01f, 0.5f);
    EXPECT_EQ(system.m_Population, 50);
    EXPECT_FLOAT_EQ(system.m_Infrastructure, 0.01f);
    EXPECT_FLOAT_EQ(system.m_Suitability, 9.5f);
    // The cap is the maximum for the climate before the step.
    const int32_t maximum = system.GetMaxPopulation(&owner);
    system.ApplyGrowth(400000000, 2.0f, 3.0f);
    EXPECT_EQ(system.m_Population, maximum);
    EXPECT_FLOAT_EQ(system.m_Infrastructure, 1.0f);
    // A step of 3 from 9.5 would overshoot to 12.5, but it stops at the ideal.
    EXPECT_FLOAT_EQ(system.m_Suitability, 10.0f);

    CombatPlanetFigures figures;
    // The fraction is cut off when the figure becomes a whole population, 1234.9 to 1234. The
    // suitability of 25 set below is held to 20.
    figures.m_Population = 1234.9f;
    figures.m_Infrastructure = 0.5f;
    figures.m_Suitability = 25.0f;
    figures.m_Resources = 77;
    system.ApplyCombatPlanetFigures(figures);
    const CombatPlanetFigures back = system.GetCombatPlanetFigures();
    EXPECT_FLOAT_EQ(back.m_Population, 1234.0f);
    EXPECT_FLOAT_EQ(back.m_Infrastructure, 0.5f);
    EXPECT_FLOAT_EQ(back.m_Suitability, 20.0f);
    EXPECT_EQ(back.m_Resources, 77);
}

TEST(StarSystem, CountsDefencesAndSummarisesFleets)
{
    // Both designs get the same ship class, so the defence flag alone accounts for any difference
    // between their counts. Declared before the fleets, they are also destroyed after them.
    ShipDesign platform, cruiser;
    platform.m_Summary.m_bDefencePlatform = true;
    platform.m_ShipClass = 1;
    cruiser.m_ShipClass = 1;
    Colonist owner(0), other(1);
    StarFleet defences, fleet, foreign;
    defences.m_pOwner = fleet.m_pOwner = &owner;
    foreign.m_pOwner = &other;
    // Platforms go into one fleet and the cruiser into the other. Each fleet takes ownership of
    // its ships, while the system below just holds pointers to the fleets.
    for (ShipDesign* design : {&platform, &platform, &cruiser})
        (design == &platform ? defences : fleet).AddShip(std::make_unique<StarShip>(design, &owner));
    foreign.AddShip(std::make_unique<StarShip>(&cruiser, &other));

    StarSystem system;
    system.m_Fleets = {&defences, &fleet, &foreign};
    EXPECT_EQ(system.GetFleetCount(), 3);
    EXPECT_EQ(system.GetFleetAt(1), &fleet);
    EXPECT_EQ(system.GetFleet(2), &foreign);
    EXPECT_EQ(system.GetFleetAt(3), nullptr);

    int32_t counts[9];
    system.CountShipsByClass(counts);
    // Defence platforms are counted in slot 0 whatever their class. The other ships go one slot
    // above their class number, so the two cruisers of class 1, one of them foreign, are in slot
    // 2.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[1] + counts[3], 0);

    int32_t summary[9];
    system.SummarizeFleets(&owner, summary);
    // The summary covers one owner's fleets, with the number of ships in slot 0. Here platforms
    // are not set apart: the two platforms and the cruiser all count under class 1 in slot 2. The
    // foreign cruiser is left out.
    EXPECT_EQ(summary[0], 3);
    EXPECT_EQ(summary[2], 3);
    system.SummarizeFleets(nullptr, summary);
    EXPECT_EQ(summary[0], 0);
}

TEST(StarSystem, AnswersTheModelsQuestions)
{
    Colonist player(0, 10.0f, 6.0f);
    StarSystem system;
    system.m_Suitability = 17.0f;
    system.m_Name = "Orrin";
    // A dead planet is closed to the player.
    EXPECT_FALSE(player.CanUseSystem(&system));
    system.m_Suitability = 11.0f;
    EXPECT_TRUE(player.CanUseSystem(&system));
    // To a rebel player the climate is ideal, so it is this flag that closes the system.
    system.m_ProhibitiveForRebelAI = true;
    player.m_bRebelAI = true;
    EXPECT_FALSE(player.CanUseSystem(&system));

    // The questions go through the interface from here on, while the fields are still changed on
    // the system itself.
    const IStarSystem& model = system;
    EXPECT_STREQ(model.GetDisplayName(), "Orrin");
    system.m_Resources = 500;
    system.m_AsteroidResources = 70;
    EXPECT_EQ(model.GetAvailableResources(&player), 500);
    player.m_bAsteroidMining = true;
    EXPECT_EQ(model.GetAvailableResources(&player), 570);
    system.SetExplored(&player, true);
    EXPECT_TRUE(model.IsVisibleTo(&player));
    // This one gate answers all three mask questions below, each with bit 0 for player 0.
    system.SetGate(&player, true);
    EXPECT_TRUE(model.HasPlayerInFifthMask(&player));
    EXPECT_TRUE(model.HasAnyPlayerBits(0x1u));
    EXPECT_EQ(model.GetDestinationMask(), 0x1u);

    // A plague on the system sees its name, its owner and the game's random source.
    const PlagueSystem& plagueHost = system;
    EXPECT_STREQ(plagueHost.GetSystemName(), "Orrin");
    EXPECT_EQ(plagueHost.GetOwnerPlayer(), nullptr);
    system.m_pOwner = &player;
    EXPECT_EQ(plagueHost.GetOwnerPlayer(), &player);
    // The system was never attached to a game, so there is no random source to pass on.
    EXPECT_EQ(plagueHost.GetPlagueRandomSource(), nullptr);
}

TEST(StarSystemRecords, PlayerRatesStreamWithLabelsAndReadTheOlderForm)
{
    qvtest::ScopedTempDir dir;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        PlayerRates rates;
        rates.m_Trade = 0.1f;
        rates.m_ShipConstruction = 0.2f;
        rates.m_Terraforming = 0.3f;
        rates.m_Infrastructure = 0.4f;
        rates.m_OverHarvest = 0.05f;
        rates.m_SlaveLabor = 0.6f;
        PlayerRates loaded;
        modeltest::RoundTrip(kind, rates, loaded);
        EXPECT_FLOAT_EQ(loaded.m_Trade, 0.1f) << modeltest::StreamName(kind);
        EXPECT_FLOAT_EQ(loaded.m_OverHarvest, 0.05f) << modeltest::StreamName(kind);
        EXPECT_FLOAT_EQ(loaded.m_SlaveLabor, 0.6f) << modeltest::StreamName(kind);
    }

    PlayerRates rates;
    const std::string text = modeltest::SaveText(rates);
    // The order of the labels in the text is part of the saved form, so moving a field in the
    // stream code would show here.
    EXPECT_LT(text.find("SRs"), text.find("SRt"));
    EXPECT_LT(text.find("SRi"), text.find("SRoh"));

    // Older rates: five floats without labels and no slave labour.
    PlayerRates older;
    // The older form has no value for this field. Setting it beforehand shows that loading leaves
    // it alone instead of resetting it.
    older.m_SlaveLabor = 0.75f;
    LogCapture log;
    // The floats are read in the order of the checks below. The first four add up to 0.95 and
    // arrive unchanged, so loading does not balance shares the way SetOutput does.
    modeltest::LoadText(older, "TXT\n 0.5\n 0.1\n 0.2\n 0.15\n 0.03\n");
    EXPECT_EQ(log.Err(), "");
    EXPECT_FLOAT_EQ(older.m_Trade, 0.5f);
    EXPECT_FLOAT_EQ(older.m_ShipConstruction, 0.1f);
    EXPECT_FLOAT_EQ(older.m_Terraforming, 0.2f);
    EXPECT_FLOAT_EQ(older.m_Infrastructure, 0.15f);
    EXPECT_FLOAT_EQ(older.m_OverHarvest, 0.03f);
    EXPECT_FLOAT_EQ(older.m_SlaveLabor, 0.75f);
}

TEST(StarSystemRecords, PlayerViewIsFilledFromTheLiveSystemAndStreamed)
{
    FakeSim sim;
    sim.m_Turn = 42;
    StarSystem system;
    system.m_pGame = &sim;
    system.m_Population = 5000;
    system.m_PopulationBonus = 300;
    system.m_Infrastructure = 0.5f;
    system.m_Suitability = 8.0f;
    system.m_Resources = 4000;
    system.m_AsteroidResources = 600;
    system.m_ProhibitiveForRebelAI = true;
    // The snapshot is taken before the population changes, so the view must show 4000 as current
    // and 5000 + 300 = 5300 as previous.
    system.SnapshotTurnStart();
    system.m_Population = 4000;
    system.m_PrevProhibitiveForRebelAI = true;

    SystemPlayerView view;
    system.FillPlayerView(view);
    EXPECT_EQ(view.m_TurnStamp, 42);
    EXPECT_EQ(view.m_ViewTurn, 42);
    EXPECT_EQ(view.m_Population, 4000);
    EXPECT_EQ(view.m_PopulationBonus, 300);
    EXPECT_EQ(view.m_PrevPopulation, 5300);
    EXPECT_TRUE(view.m_ProhibitiveForRebelAI);
    EXPECT_TRUE(view.m_PrevProhibitiveForRebelAI);

    qvtest::ScopedTempDir dir;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        SystemPlayerView loaded;
        modeltest::RoundTrip(kind, view, loaded);
        // The stamp is not streamed and comes back as 0, while the turn of the view survives. Both
        // were 42 when the view was filled.
        EXPECT_EQ(loaded.m_TurnStamp, 0) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_ViewTurn, 42) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_PrevPopulation, 5300) << modeltest::StreamName(kind);
        EXPECT_FLOAT_EQ(loaded.m_Suitability, 8.0f) << modeltest::StreamName(kind);
        EXPECT_EQ(loaded.m_PrevAsteroidResources, 600) << modeltest::StreamName(kind);
        EXPECT_TRUE(loaded.m_PrevProhibitiveForRebelAI) << modeltest::StreamName(kind);
    }
    const std::string text = modeltest::SaveText(view);
    EXPECT_LT(text.find("VTrn"), text.find("Pop"));
    EXPECT_LT(text.find("ibon"), text.find("PvPop"));
    EXPECT_LT(text.find("PvARes"), text.find("PvNoRebAI"));
}

TEST(SystemColourTable, DrawsAnEntryAndNamesNearbyColours)
{
    SystemColourTable table;
    RandomSource random(7);
    // An empty table has nothing to draw from and answers opaque white, all four channels at 1.
    StarColour white = table.PickColor(&random);
    EXPECT_EQ(white.m_Red + white.m_Green + white.m_Blue + white.m_Alpha, 4.0f);

    table.AddEntry("Red", {1.0f, 0.0f, 0.0f, 1.0f});
    table.AddEntry("Amber", {1.0f, 0.75f, 0.25f, 1.0f});
    table.AddEntry("Ember", {1.0f, 0.75f, 0.27f, 0.5f});
    // Without a random source the answer is white even though entries exist. Green tells them
    // apart, as no entry has it at 1.
    white = table.PickColor(nullptr);
    EXPECT_EQ(white.m_Green, 1.0f);

    // One draw of the game's random source picks the entry.
    RandomSource expected(99), drawn(99);
    for (int i = 0; i < 5; ++i) {
        const int index = expected.IntInRange(0, 2);
        const StarColour colour = table.PickColor(&drawn);
        // Blue differs between all three entries, so it is enough to identify the one picked.
        EXPECT_EQ(colour.m_Blue, table.m_Entries[static_cast<size_t>(index)].m_Colour.m_Blue);
    }
    // Equal states prove that each pick used exactly one draw. An extra draw would shift every
    // later random result in the game.
    EXPECT_EQ(drawn.StateChecksum(), expected.StateChecksum());

    // The first entry within a squared distance of 0.0001 names the colour.
    EXPECT_EQ(table.FindColourName({1.0f, 0.75f, 0.2525f, 1.0f}), "Amber");
    EXPECT_EQ(table.FindColourName({1.0f, 0.75f, 0.275f, 1.0f}), "Ember");
    EXPECT_EQ(table.FindColourName({0.995f, 0.005f, 0.005f, 0.0f}), "Red");
    // A difference of 0.1 in red is 0.01 squared, a hundred times the limit, and without a match
    // the name is empty.
    EXPECT_EQ(table.FindColourName({0.9f, 0.0f, 0.0f, 1.0f}), "");
}

} // namespace
