/*
 * Checks the budget a strategy player computes for a turn, then how the player switches research
 * projects and how its state is logged and summed for sync checks. The budget tests put fake
 * colonies and projects on a player, set its fields directly, and compare the figures of a freshly
 * computed record with amounts worked out by hand. Research is off until a test raises the rate,
 * so the other figures can be checked alone. The sync test writes a real log file, decodes it with
 * a small reader, and compares labels, values and their sum with the returned checksum.
 */
#include "game/strategy/model/PlayerBudget.h"
#include "ModelFakes.h"
#include "TestSupport.h"
#include "engine/core/RandomSource.h"
#include "engine/net/SyncLog.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::FakeSim;
using modeltest::TestPlayer;

// A colony as the budget sees it.
class BudgetColony : public IOwnedSystem {
public:
    // The three figures are separate so that a test can give them different values and see from
    // the result which query the budget used.
    BudgetColony(int32_t income, int32_t trade = 0, int32_t estimate = 0)
        : m_Income(income), m_Trade(trade), m_Estimate(estimate)
    {
    }
    int32_t GetIncome() const override { return m_Income; }
    bool IsAbandoned() const override { return m_bAbandoned; }
    int32_t GetBuildCount() const override { return 0; }
    int32_t CancelLastBuild() override { return 0; }
    // A normal budget reads this pair; a projected one reads EstimateBudgetIncome instead and gets
    // no trade.
    void GetBudgetIncome(int32_t& netIncome, int32_t& tradeIncome) const override
    {
        netIncome = m_Income;
        tradeIncome = m_Trade;
    }
    int32_t EstimateBudgetIncome() const override { return m_Estimate; }

    // Public, so a test can alter a colony after AddColony has already handed it to the player.
    int32_t m_Income;
    int32_t m_Trade;
    int32_t m_Estimate;
    bool m_bAbandoned = false;
};

// Holds one player with no colonies. A test that computes several budgets keeps the same player,
// so anything set for one step stays in force until it is reset.
class PlayerBudgetTest : public ::testing::Test {
protected:
    // With a rate above 0, part of the income would go to research, and the surplus and balances
    // expected below would no longer follow from the colony figures alone.
    void SetUp() override { m_Player.m_ResearchRate = 0.0f; }

    // A colony that makes the income every way the budget asks.
    void AddColony(int32_t income, int32_t trade = 0)
    {
        // The fixture owns the colony and the player gets a raw pointer. Holding each colony
        // through unique_ptr keeps that pointer valid when the vector grows and moves its
        // elements.
        m_Colonies.push_back(std::make_unique<BudgetColony>(income, trade, income));
        m_Player.m_OwnedSystems.push_back(m_Colonies.back().get());
    }
    void AddProject(int32_t status, float share, int32_t cap)
    {
        // Unlike colonies, projects are handed over to the player, so the fixture keeps no pointer
        // to them.
        auto project = std::make_unique<SpecialProjectInfo>();
        project->m_Status = status;
        // m_Cost carries the fraction of the surplus the project asks for, not an amount: 0.5 of a
        // surplus of 1000 asks for 500, which m_MaxCost may then cut.
        project->m_Cost = share;
        project->m_MaxCost = cap;
        m_Player.m_Projects.push_back(std::move(project));
    }
    PlayerBudget Compute(bool projected = false)
    {
        // Starts from a new record each time, so no figure of an earlier computation can leak into
        // the next one.
        PlayerBudget budget;
        m_Player.ComputeBudget(budget, projected);
        return budget;
    }

    // Declared before m_Player, which is given its address: members are built in this order and
    // destroyed in reverse, so the sim outlives the player.
    FakeSim m_Sim;
    TestPlayer m_Player{&m_Sim};
    // Clearing m_OwnedSystems does not free anything here; colonies of earlier table rows live on
    // until the test ends.
    std::vector<std::unique_ptr<BudgetColony>> m_Colonies;
};

TEST_F(PlayerBudgetTest, DebtChargeAndInterest)
{
    struct Row {
        int32_t savings;
        bool colony;
        int32_t debt;
        int32_t interest;
    };
    const Row rows[] = {
        {-7, true, 1, 0},       // 1.05 truncated
        {-1000, true, 150, 0},  //
        {1000, true, 0, 10},    // 1 % only with a colony
        {1000, false, 0, 0},    //
        {0, true, 0, 0},        //
        {-1000, false, 150, 0}, // debt with or without colonies
        {199, true, 0, 1},      // 1.99 truncated
    };
    for (const Row& row : rows) {
        // Drops the colony of the previous row, since interest depends on whether the player has
        // one at all.
        m_Player.m_OwnedSystems.clear();
        if (row.colony)
            AddColony(0);
        m_Player.m_Savings = row.savings;
        const PlayerBudget budget = Compute();
        EXPECT_EQ(budget.m_Savings, row.savings);
        EXPECT_EQ(budget.m_DebtCharge, row.debt) << row.savings;
        EXPECT_EQ(budget.m_Interest, row.interest) << row.savings << " " << row.colony;
        // The colony earns 0, so interest and debt charge are the only parts of the balance.
        EXPECT_EQ(budget.GetBalance(), row.interest - row.debt);
    }
}

TEST_F(PlayerBudgetTest, ColonyIncomeCostsAndTrade)
{
    AddColony(300, 40);
    // A losing colony is booked as a cost of 120 rather than lowering the income, yet its trade of
    // 5 still counts.
    AddColony(-120, 5);
    AddColony(500, 60);
    // Neither the 500 nor the 60 of this abandoned colony may appear in the totals.
    m_Colonies.back()->m_bAbandoned = true;
    // A null entry in the list has to be skipped, not dereferenced.
    m_Player.m_OwnedSystems.push_back(nullptr);

    PlayerBudget budget = Compute();
    EXPECT_EQ(budget.m_ColonyIncome, 300);
    EXPECT_EQ(budget.m_TradeIncome, 45);
    EXPECT_EQ(budget.m_ColonyCosts, 120);
    // 300 income + 45 trade - 120 costs = 225.
    EXPECT_EQ(budget.GetBalance(), 225);

    // Projected: the quick estimates, a loss counting as nothing, no trade.
    m_Colonies[0]->m_Estimate = 250;
    m_Colonies[1]->m_Estimate = -80;
    // The abandoned colony has an estimate of 500, so a result of 250 also shows that projected
    // budgets skip abandoned colonies.
    budget = Compute(true);
    EXPECT_EQ(budget.m_ColonyIncome, 250);
    EXPECT_EQ(budget.m_TradeIncome, 0);
    EXPECT_EQ(budget.m_ColonyCosts, 0);
    EXPECT_EQ(budget.GetBalance(), 250);
}

TEST_F(PlayerBudgetTest, MaintenanceDividedByTheEconomyScale)
{
    m_Player.m_Maintenance = 700;
    EXPECT_EQ(Compute().m_ShipMaintenance, 700);

    // Level 1: computer players divide by 3; everybody else by 1.
    SetDifficultyLevel(m_Sim.m_Difficulty, 1);
    EXPECT_EQ(Compute().m_ShipMaintenance, 700);
    m_Player.m_bComputerControlled = true;
    // 700 / 3 = 233.33, truncated to 233.
    EXPECT_EQ(Compute().m_ShipMaintenance, 233);
    // The NPC flag wins over the computer flag: with both set, the divisor is 1 again.
    m_Player.m_bNPC = true;
    EXPECT_EQ(Compute().m_ShipMaintenance, 700);

    // A divisor that truncates below 1 counts as 1.
    m_Player.m_bNPC = false;
    // NaN is in the list because it fails every ordered comparison and converting it to an integer
    // is undefined in C++, so the code must catch it before the conversion.
    for (float divisor : {0.5f, 0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
        m_Sim.m_Difficulty.m_Factors.m_Computer.m_CostDivisor = divisor;
        EXPECT_EQ(Compute().m_ShipMaintenance, 700) << divisor;
    }
    m_Sim.m_Difficulty.m_Factors.m_Computer.m_CostDivisor = 2.9f;
    // The divisor is truncated before the division: 2.9 becomes 2 and 700 / 2 = 350, whereas
    // dividing by 2.9 would give 241.
    EXPECT_EQ(Compute().m_ShipMaintenance, 350);
    // Without colonies there is nothing to set against the upkeep; the balance of a budget record
    // may be negative.
    EXPECT_EQ(Compute().GetBalance(), -350);
}

TEST_F(PlayerBudgetTest, ExpenditureFunding)
{
    using Entry = StrategyPlayer::ExperienceEntry;
    struct Row {
        std::vector<Entry> entries;
        int32_t avail;
        int32_t funding;
    };
    // After the first number, an entry holds a minimum, a cap and a share of the available money.
    // The share is taken of the whole amount and includes the minimum: with 1000 available, a
    // minimum of 100 and a share of 0.5, the result is 500, not 100 + 0.5 x 900 = 550.
    const Row rows[] = {
        {{{1, 100, 0, 0.5f}}, 1000, 500},                   // cap 0 means no cap
        {{{1, 100, 150, 0.5f}}, 1000, 150},                 // the cap limits the extra
        {{{1, -50, 0, 0.25f}}, 1000, 250},                  // a negative minimum counts as 0
        {{{1, 300, 0, 0.0f}, {2, 400, 0, 0.0f}}, 500, 500}, // the bases above avail: avail
        {{{1, 100, 0, 0.5f}, {2, 100, 0, 0.5f}}, 1000, 1000},
        {{{1, 300, 200, 0.0f}}, 1000, 300}, // the base beyond the cap still paid
        {{{1, 100, 0, 0.5f}}, 0, 0},        // nothing available
    };
    for (const Row& row : rows) {
        m_Player.m_OwnedSystems.clear();
        AddColony(row.avail);
        m_Player.m_Experience = row.entries;
        const PlayerBudget budget = Compute();
        EXPECT_EQ(budget.m_ExpenditureFunding, row.funding) << row.avail << " " << row.entries.size();
        // With research off, whatever the entries leave over is the surplus, and it never drops
        // below 0.
        EXPECT_EQ(budget.m_Surplus, std::max(row.avail - row.funding, 0));
    }

    // With debt eating the income there is nothing to fund beyond the net.
    m_Player.m_OwnedSystems.clear();
    AddColony(100);
    m_Player.m_Savings = -1000;
    m_Player.m_Experience = {{1, 100, 0, 0.5f}};
    // Savings of -1000 cost a debt charge of 150 against an income of 100. The net is -50, so even
    // the minimum of 100 goes unpaid.
    EXPECT_EQ(Compute().m_ExpenditureFunding, 0);
}

TEST_F(PlayerBudgetTest, SpecialProjectFundingFromTheSurplus)
{
    AddColony(1000);
    AddProject(1, 0.5f, 300);
    AddProject(2, 0.1f, 500);
    AddProject(3, 0.5f, 500); // cancelled: not funded
    PlayerBudget budget = Compute();
    EXPECT_EQ(budget.m_Surplus, 1000);
    // The first project asks for 0.5 x 1000 = 500 and is capped at 300; the second asks for 0.1 x
    // 1000 = 100, below its cap. Each share is taken of the full surplus, not of what the previous
    // project left.
    EXPECT_EQ(budget.m_SpecialProjectFunding, 400);
    EXPECT_EQ(budget.GetBalance(), 600);

    // Never more than the surplus.
    AddProject(1, 1.0f, 5000);
    // The requests now add up to 300 + 100 + 1000 = 1400, so the total is cut to the surplus of
    // 1000.
    EXPECT_EQ(Compute().m_SpecialProjectFunding, 1000);

    // Computer players fund none.
    m_Player.m_bComputerControlled = true;
    EXPECT_EQ(Compute().m_SpecialProjectFunding, 0);
}

TEST_F(PlayerBudgetTest, ResearchPointsAdjustmentAndBonus)
{
    // 2609 spent: 2609 x 0.02 x 1.15 x 0.5 = 30.0035 points.
    AddColony(2609);
    m_Player.m_ResearchRate = 1.0f;
    struct Row {
        int32_t adjustment;
        int32_t bonus;
        int32_t appliedAdjustment;
        int32_t points;
    };
    const Row rows[] = {
        {0, 0, 0, 30},     //
        {-50, 0, -30, 0},  // a negative adjustment takes at most the points from spending
        {-10, 0, -10, 20}, //
        {25, 0, 25, 55},   //
        {-50, 7, -30, 7},  //
        {0, -40, 0, 0},    // never below 0
    };
    for (const Row& row : rows) {
        m_Player.m_TurnResearchAdjustment = row.adjustment;
        m_Player.m_TurnResearchBonus = row.bonus;
        const PlayerBudget budget = Compute();
        EXPECT_EQ(budget.m_ResearchSpending, 2609);
        EXPECT_EQ(budget.m_ResearchPointsFromSpending, 30);
        // The record holds the adjustment actually applied, not the one requested: of -50 only -30
        // takes effect.
        EXPECT_EQ(budget.m_ResearchAdjustment, row.appliedAdjustment) << row.adjustment;
        // The bonus is added after the adjustment has been limited, so -50 with a bonus of 7 gives
        // 30 - 30 + 7 = 7. It is recorded as set, even where -40 would push the points below 0 and
        // the total stops there.
        EXPECT_EQ(budget.m_ResearchBonus, row.bonus);
        EXPECT_EQ(budget.m_ResearchPoints, row.points) << row.adjustment << " " << row.bonus;
        // Nothing is being researched: no charge, no allocation.
        EXPECT_EQ(budget.m_ResearchCharge, 0);
        EXPECT_TRUE(budget.m_ResearchAllocation.empty());
    }

    // The game's research modifier and the player's scale multiply the points.
    m_Player.m_TurnResearchAdjustment = 0;
    m_Player.m_TurnResearchBonus = 0;
    m_Sim.m_ResearchMultiplier = 2.0f;
    // The factor applies before truncation: 30.0035 x 2 = 60.007, giving 60.
    EXPECT_EQ(Compute().m_ResearchPointsFromSpending, 60);
    // The third modifier scales research points; 2.0 x 0.5 cancels out and leads back to 30.
    m_Player.SetPerformanceModifiers(1.0f, 1.0f, 0.5f);
    EXPECT_EQ(Compute().m_ResearchPointsFromSpending, 30);

    // Projected budgets spend nothing on research.
    const PlayerBudget projected = Compute(true);
    EXPECT_EQ(projected.m_ResearchSpending, 0);
    EXPECT_EQ(projected.m_ResearchPoints, 0);
}

TEST_F(PlayerBudgetTest, ResearchChargeAndPerformanceBonus)
{
    Tech tech;
    tech.m_Index = 4;
    AddColony(1000);
    m_Player.m_ResearchRate = 0.5f;
    // Set directly, without a tech tree: the budget needs only the target pointer to charge for
    // research.
    m_Player.m_pResearchTarget = &tech;
    PlayerBudget budget = Compute();
    EXPECT_EQ(budget.m_ResearchSpending, 500);
    // Spending and charge are separate figures. Spending follows from the rate alone, while the
    // charge, which lowers the balance, stays 0 until there is a target.
    EXPECT_EQ(budget.m_ResearchCharge, 500);
    ASSERT_EQ(budget.m_ResearchAllocation.size(), 1u);
    EXPECT_EQ(budget.m_ResearchAllocation[0].first, &tech);
    // A single target receives all the points.
    EXPECT_EQ(budget.m_ResearchAllocation[0].second, budget.m_ResearchPoints);
    EXPECT_EQ(budget.m_PerformanceBonus, 0);
    EXPECT_EQ(budget.GetBalance(), 500);

    // The bonus is taken from what is left after research.
    m_Player.SetPerformanceModifiers(1.0f, 1.5f, 1.0f);
    budget = Compute();
    // 1000 - 500 for research leaves 500, and the modifier of 1.5 adds half of that, 250. The
    // bonus raises the balance to 750.
    EXPECT_EQ(budget.m_PerformanceBonus, 250);
    EXPECT_EQ(budget.GetBalance(), 750);

    // A modifier below 1 takes nothing away.
    m_Player.SetPerformanceModifiers(1.0f, 0.5f, 1.0f);
    EXPECT_EQ(Compute().m_PerformanceBonus, 0);

    // A fresh record clears everything.
    budget.Clear();
    EXPECT_EQ(budget.GetBalance(), 0);
    EXPECT_TRUE(budget.m_ResearchAllocation.empty());
}

TEST_F(PlayerBudgetTest, BalanceAndCostRatio)
{
    // The projected balance: the colony's estimate, research left unfunded.
    m_Colonies.push_back(std::make_unique<BudgetColony>(900, 50, 200));
    m_Player.m_OwnedSystems.push_back(m_Colonies.back().get());
    m_Player.m_ResearchRate = 1.0f;
    EXPECT_EQ(m_Player.GetBalance(), 200);

    struct Row {
        int32_t cost;
        float ratio;
    };
    // The ratio is measured against half the balance: with 200 a cost of 50 gives 50 / 100 = 0.5,
    // and from 100 upwards it stays at 1. Costs of 0 or less give 0.
    for (const Row& row : {Row{50, 0.5f}, Row{150, 1.0f}, Row{100, 1.0f}, Row{0, 0.0f}, Row{-5, 0.0f}})
        EXPECT_FLOAT_EQ(m_Player.GetCostRatio(row.cost), row.ratio) << row.cost;

    // In debt beyond the income: a balance of 0 and every cost weighs fully.
    m_Player.m_Savings = -10000;
    // The debt charge is 15 % of 10000 = 1500 against an estimate of 200. The player's GetBalance
    // turns the negative result into 0, unlike that of the budget record.
    EXPECT_EQ(m_Player.GetBalance(), 0);
    EXPECT_FLOAT_EQ(m_Player.GetCostRatio(1), 1.0f);
    EXPECT_FLOAT_EQ(m_Player.GetCostRatio(0), 0.0f);
}

TEST_F(PlayerBudgetTest, FiguresSaturateAtTheSavingsLimits)
{
    // The sum of 6000000000 does not fit in 32 bits, so it has to be limited to 2000000000 without
    // wrapping around.
    for (int i = 0; i < 3; ++i)
        AddColony(2000000000);
    // A share of 100000 asks for far more than an int32_t holds; the funding must stop at the
    // available 2000000000 and leave a balance of exactly 0.
    m_Player.m_Experience = {{1, 0, 0, 100000.0f}};
    const PlayerBudget budget = Compute();
    EXPECT_EQ(budget.m_ColonyIncome, 2000000000);
    EXPECT_EQ(budget.m_ExpenditureFunding, 2000000000);
    EXPECT_EQ(budget.GetBalance(), 0);
}

// A player that records its research-error-roll calls.
class ResearchPlayer : public TestPlayer {
public:
    using TestPlayer::TestPlayer;
    // Keeps the flag up to date and appends to m_Calls, so a test can check the order of calls as
    // well as their number.
    void SetResearchErrorRoll() override
    {
        m_bResearchErrorRoll = true;
        m_Calls += "set ";
    }
    void ClearResearchErrorRoll() override
    {
        m_bResearchErrorRoll = false;
        m_Calls += "clear ";
    }
    std::string m_Calls;
};

// The root allows both other techs, so either can be researched at once and the player can switch
// between them.
const char* const kTechText = R"(
tech { name DRV_Root
       allows "DRV_A RP:100"
       allows "DRV_B RP:100" }
tech { name DRV_A }
tech { name DRV_B }
)";

TEST(PlayerResearchProject, StartsSwitchesAndRefunds)
{
    // Declared before the player so that it is destroyed after it: the player's research target
    // points to a tech owned by this tree.
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings(kTechText, &master);
    ResearchPlayer player;
    player.SetTechTree(std::make_unique<TechTree>(&player, master.get()));
    RandomSource random(1);
    ASSERT_TRUE(player.GetTechTree()->Init(0, random, TechTree::BUILD_ALL_POSSIBLE));
    Tech* a = master->FindTech("DRV_A");
    Tech* b = master->FindTech("DRV_B");
    TechTree* tree = player.GetTechTree();

    EXPECT_TRUE(player.SetResearchProject(a->m_Index));
    EXPECT_EQ(player.m_pResearchTarget, a);
    EXPECT_TRUE(tree->IsResearching(a));
    // No "clear" comes first, because no project was running.
    EXPECT_EQ(player.m_Calls, "set ");

    // Switching refunds the boost bought for the old tech.
    player.SetSavings(1000);
    player.m_BoostFunds = 300;
    player.m_BoostPoints = 40;
    player.m_Calls.clear();
    EXPECT_TRUE(player.SetResearchProject(b->m_Index));
    // The 300 spent on the boost return to the savings of 1000; the 40 boost points are lost, not
    // converted.
    EXPECT_EQ(player.GetSavings(), 1300);
    EXPECT_EQ(player.m_BoostFunds, 0);
    EXPECT_EQ(player.m_BoostPoints, 0);
    EXPECT_TRUE(tree->IsResearchable(a));
    EXPECT_EQ(player.m_pResearchTarget, b);
    // The old project's error roll is cleared before the new one is set. In the other order the
    // new project would end up without its roll.
    EXPECT_EQ(player.m_Calls, "clear set ");

    // A tech that cannot be researched: the old one is still dropped.
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    player.m_Calls.clear();
    EXPECT_FALSE(player.SetResearchProject(master->FindTech("DRV_Root")->m_Index));
    EXPECT_EQ(player.m_pResearchTarget, nullptr);
    EXPECT_TRUE(tree->IsResearchable(b));
    EXPECT_EQ(player.m_Calls, "clear ");
    player.m_Calls.clear();
    EXPECT_FALSE(player.SetResearchProject(-1));
    // Nothing was running any more, so this failed start has nothing to drop and makes no call.
    EXPECT_EQ(player.m_Calls, "");
    SetConsoleVerbosity(verbosity);

    // Refunds saturate at the savings limit.
    ASSERT_TRUE(player.SetResearchProject(a->m_Index));
    // 1999999990 + 100 would still fit in an int32_t; it is the savings limit that cuts the result
    // to 2000000000.
    player.SetSavings(1999999990);
    player.m_BoostFunds = 100;
    EXPECT_TRUE(player.SetResearchProject(b->m_Index));
    EXPECT_EQ(player.GetSavings(), 2000000000);

    // Without a tree nothing starts.
    TestPlayer bare;
    EXPECT_FALSE(bare.SetResearchProject(0));
}

// One value or scope record of a sync-log file.
struct LoggedRecord {
    // End-of-scope records carry a tag only, so their label stays empty and their value 0; a
    // scope's start has a label but no value.
    uint8_t m_Tag = 0;
    std::string m_Label;
    uint32_t m_Value = 0;
};

// Reads the records of a closed sync-log file and names their labels.
std::vector<LoggedRecord> ReadSyncLog(const std::string& path)
{
    std::string content;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return {};
    char buffer[4096];
    int n;
    // gzread returns 0 at the end and a negative number on an error; both end the loop.
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(n));
    gzclose(file);

    // Records refer to labels by index, and the label table comes only at the end of the file. The
    // indices are therefore collected first and resolved once everything has been read.
    std::vector<std::pair<LoggedRecord, uint16_t>> records;
    std::vector<std::string> labels;
    size_t at = 0;
    auto u16 = [&](size_t i) {
        // Low byte first: 0x34 0x12 gives 0x1234. The casts to uint8_t keep bytes of 0x80 and
        // above from being sign-extended where char is signed.
        return static_cast<uint16_t>(uint8_t(content[i]) | uint8_t(content[i + 1]) << 8);
    };
    while (at < content.size()) {
        LoggedRecord record;
        record.m_Tag = static_cast<uint8_t>(content[at]);
        if (record.m_Tag == SyncLog::TAG_END_SCOPE) {
            records.push_back({record, 0});
            at += 1;
        } else if (record.m_Tag == SyncLog::TAG_BEGIN_SCOPE) {
            // One tag byte and a two-byte label index, 3 bytes in all.
            records.push_back({record, u16(at + 1)});
            at += 3;
        } else if (record.m_Tag <= SyncLog::TAG_UINT) {
            // A value record is 7 bytes: tag, two-byte index, four-byte value. memcpy is used
            // because the value may lie at an unaligned address.
            std::memcpy(&record.m_Value, content.data() + at + 3, 4);
            records.push_back({record, u16(at + 1)});
            at += 7;
        } else if (record.m_Tag == SyncLog::TAG_END_OF_FILE) {
            // Skips the tag and four more bytes; the rest of the file is the label table, a run of
            // null-terminated strings.
            at += 5;
            while (at < content.size()) {
                labels.emplace_back(content.c_str() + at);
                // The extra 1 steps over the terminator, so even an empty label moves the position
                // on.
                at += labels.back().size() + 1;
            }
        } else {
            // The length of an unknown record is not known either, so reading cannot go on behind
            // it.
            ADD_FAILURE() << "unexpected record tag " << int(record.m_Tag);
            return {};
        }
    }
    std::vector<LoggedRecord> out;
    for (auto& [record, index] : records) {
        if (record.m_Tag != SyncLog::TAG_END_SCOPE)
            record.m_Label = index < labels.size() ? labels[index] : "?";
        out.push_back(record);
    }
    return out;
}

TEST(PlayerSyncLog, LabelsInOrderAndChecksum)
{
    qvtest::ScopedTempDir dir;
    TestPlayer player;
    player.m_PlayerIndex = 3;
    player.m_Savings = -250;
    player.m_ResearchRate = 0.75f;
    player.m_Maintenance = 42;
    player.m_Team.m_AllianceMask = 0x9;
    player.m_bResearchErrorRoll = true;
    Tech tech;
    tech.m_Index = 11;
    player.m_pResearchTarget = &tech;
    ShipDesign first;
    ShipDesign retired;
    // The null entry must leave no trace in the log: the expected labels hold two design scopes,
    // one for first and one for the design in m_LegacyDesigns.
    player.m_Designs = {&first, nullptr};
    player.m_LegacyDesigns = {&retired};

    SyncLog log;
    log.Open("player");
    log.BeginFrame(true);
    const uint32_t checksum = player.SyncLogState();
    log.EndFrame();
    log.CloseFiles();
    // The same sum is returned with no log open.
    EXPECT_EQ(player.SyncLogState(), checksum);

    const std::vector<LoggedRecord> records = ReadSyncLog("SyncLog/player-A.sync");
    std::vector<std::string> labels;
    uint32_t sum = 0;
    int32_t depth = 0;
    for (const LoggedRecord& record : records) {
        // Adds every record, including those inside design scopes that the label list leaves out.
        // The sum wraps at 32 bits, so -250 counts as 2^32 - 250.
        sum += record.m_Value;
        if (record.m_Tag == SyncLog::TAG_END_SCOPE) {
            --depth;
            continue;
        }
        // A design's scope holds the design's own walk, which begins with its id;
        // the rest of it is the design's business.
        if (depth > 0) {
            // Only true for the first record after the scope's own label. Once the indented label
            // is appended, back() no longer matches and the rest of the design is passed over.
            if (labels.back() == "*pDesign")
                labels.push_back("  " + record.m_Label);
        } else {
            labels.push_back(record.m_Label);
        }
        // Raised only after the label has been added, so a scope's label belongs to the level
        // around it and just its contents count as nested.
        if (record.m_Tag == SyncLog::TAG_BEGIN_SCOPE)
            ++depth;
    }
    // Compared in exact order, so a logged value that is added, removed, renamed or moved must be
    // changed here too. Some labels differ from the member names: m_Maintenance is logged as
    // m_ShipMaintenanceCost.
    const std::vector<std::string> expected = {"m_Index",
                                               "GetNetworkID(m_pHomeSystem)",
                                               "m_Species",
                                               "m_Savings",
                                               "m_IdealSuitability",
                                               "m_SuitabilityTolerance",
                                               "m_MaxOverHarvestRate",
                                               "m_ResearchRate",
                                               "m_LastRandomEncounterTurn",
                                               "*pDesign",
                                               "  designID",
                                               "*pDesign",
                                               "  designID",
                                               "m_ShipConCostMod[ iClass ]",
                                               "m_ShipConCostMod[ iClass ]",
                                               "m_ShipConCostMod[ iClass ]",
                                               "m_ShipSavCostMod[ iClass ]",
                                               "m_ShipSavCostMod[ iClass ]",
                                               "m_ShipSavCostMod[ iClass ]",
                                               "m_OutputMod",
                                               "m_RebelAIOutputMod",
                                               "m_ScriptedOutputMod",
                                               "m_SystemIncomeMod",
                                               "m_SensorMod",
                                               "m_PopulationMod",
                                               "m_ExtraPopulationPerSystem",
                                               "m_bCanMineAsteroids",
                                               "m_MiningOrePurity",
                                               "m_MiningRateMod",
                                               "m_NumGates",
                                               "m_PerGateTraffic",
                                               "m_GateTraffic",
                                               "m_GateFarCastRange",
                                               "m_GateFarCastError",
                                               "m_GateFarCastTolerance",
                                               "m_ShipMaintenanceCost",
                                               "m_Status",
                                               "m_Alliances.m_AllianceID",
                                               "m_Alliances.m_AllianceMembers",
                                               "m_Alliances.m_NonAggressionPlayers",
                                               "m_HasVaccine",
                                               "m_HasImmunity",
                                               "m_HasNodePathTrackingTech",
                                               "m_HasDiscovered",
                                               "m_HasEncountered",
                                               "m_HasEngaged",
                                               "iResearchingTech",
                                               "m_RollForResearchAccident"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(sum, checksum);

    // Kinds and values of a few entries.
    auto find = [&](const char* label) {
        // Returns the first match only, so it suits labels that occur once outside the design
        // scopes.
        for (const LoggedRecord& record : records)
            if (record.m_Label == label)
                return record;
        ADD_FAILURE() << label;
        return LoggedRecord();
    };
    EXPECT_EQ(find("m_Savings").m_Tag, SyncLog::TAG_INT);
    EXPECT_EQ(find("m_Savings").m_Value, static_cast<uint32_t>(-250));
    // Floats are logged under the pointer tag as their raw 32 bits, so 0.75 is compared as
    // 0x3F400000 and not as a number.
    EXPECT_EQ(find("m_ResearchRate").m_Tag, SyncLog::TAG_POINTER);
    uint32_t rateBits;
    const float rate = 0.75f;
    std::memcpy(&rateBits, &rate, 4);
    EXPECT_EQ(find("m_ResearchRate").m_Value, rateBits);
    // The test never sets this member; -1 is the value a new player starts with.
    EXPECT_EQ(find("m_LastRandomEncounterTurn").m_Value, static_cast<uint32_t>(-1));
    EXPECT_EQ(find("m_Alliances.m_AllianceMembers").m_Tag, SyncLog::TAG_UINT);
    EXPECT_EQ(find("m_Alliances.m_AllianceMembers").m_Value, 0x9u);
    EXPECT_EQ(find("m_ShipMaintenanceCost").m_Value, 42u);
    EXPECT_EQ(find("iResearchingTech").m_Value, 11u);
    EXPECT_EQ(find("m_RollForResearchAccident").m_Value, 1u);

    // One member that differs gives another checksum; no research gives -1.
    player.m_pResearchTarget = nullptr;
    // The logged index goes from 11 to -1, which lowers the sum by 12; nothing else may change.
    EXPECT_EQ(player.SyncLogState(), checksum - 11u - 1u);
}

} // namespace
