/*
 * Covers the money and the dangers of a player's research: savings limits, project spending,
 * boosts, plague and AI odds, and the cancelling of builds in debt. The fixture loads a small tech
 * tree from text and gives it to a test player, whose fields the tests set directly before calling
 * the method under test. Several results feed one another: a boost moves savings into boost funds,
 * and a starting rebellion can send them back. The last two tests add fake systems and fleets to
 * check what is counted and what is passed over.
 */
#include "game/strategy/model/ResearchRisk.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeSim;
using modeltest::TestPlayer;

// The smallest tree that covers the cases: AI techs, plague techs and one drive tech that is
// neither. The tests look techs up by these names, so the names here must match theirs.
const char* const kTechText = R"(
tech { name CCC_AI family CCC }
tech { name CCC_AIFrCon family CCC }
tech { name CCC_AISlv family CCC }
tech { name BIO_Plg family BIO }
tech { name BIO_NanVir family BIO }
tech { name DRV_Fissn family DRV }
)";

class ResearchRiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpeciesInfo::Init();
        // The master tree has to be loaded first, as the player's own tree is built on a pointer
        // to it.
        techtest::LoadWarnings(kTechText, &m_pMaster);
        m_Player.SetTechTree(std::make_unique<TechTree>(nullptr, m_pMaster.get()));
        m_Player.m_Name = "Vega";
    }
    Tech* FindTech(const char* name) { return m_pMaster->FindTech(name); }
    // The share is a fraction of the income handed to GetProjectSpending and the cap is the most
    // that the project may take. Both default to 0 for tests that look only at the status.
    void AddProject(int32_t id, int32_t status, float share = 0.0f, int32_t cap = 0)
    {
        auto project = std::make_unique<SpecialProjectInfo>();
        project->m_ID = id;
        project->m_Status = status;
        project->m_Cost = share;
        project->m_MaxCost = cap;
        m_Player.m_Projects.push_back(std::move(project));
    }

    // Declared before the player, and so destroyed after it, because the player's tech tree holds
    // a plain pointer to this one. The same order serves the simulation.
    std::unique_ptr<MasterTechTree> m_pMaster;
    FakeSim m_Sim;
    TestPlayer m_Player{&m_Sim};
};

TEST_F(ResearchRiskTest, SavingsStayWithinTheirLimits)
{
    // One above the limit of 2,000,000,000, passed as a 64-bit value.
    m_Player.SetSavings(2000000001LL);
    EXPECT_EQ(m_Player.GetSavings(), 2000000000);
    m_Player.SetSavings(1500000000);
    // The plain sum is 2,500,000,000, more than a 32-bit signed integer can hold. The addition
    // must therefore limit the result and not let it wrap to a negative number.
    m_Player.AddSavings(1000000000);
    EXPECT_EQ(m_Player.GetSavings(), 2000000000);
    m_Player.SetSavings(-2000000000);
    m_Player.AddSavings(-1);
    EXPECT_EQ(m_Player.GetSavings(), -2000000000);

    EXPECT_EQ(SaturatingAdd(2000000000, 2000000000), 2000000000);
    EXPECT_EQ(SaturatingAdd(-2000000000, -2000000000), -2000000000);
    // Even from the largest 32-bit value the result is the savings limit, not the limit of the
    // type.
    EXPECT_EQ(SaturatingAdd(2147483647, 1), 2000000000);
    EXPECT_EQ(SaturatingAdd(5, -7), -2);
}

// Cancelling moves the status on: 1 becomes 3 and 2 becomes 4. A project already at 3 is refused
// unless the second argument is true, and then it becomes 5.
TEST_F(ResearchRiskTest, CancelProjectByStatus)
{
    AddProject(1, 1);
    AddProject(2, 2);
    AddProject(3, 3);
    EXPECT_TRUE(m_Player.CancelProject(1, false));
    EXPECT_EQ(m_Player.FindProject(1)->m_Status, 3);
    EXPECT_TRUE(m_Player.CancelProject(2, false));
    EXPECT_EQ(m_Player.FindProject(2)->m_Status, 4);
    EXPECT_FALSE(m_Player.CancelProject(3, false));
    EXPECT_EQ(m_Player.FindProject(3)->m_Status, 3);
    EXPECT_TRUE(m_Player.CancelProject(3, true));
    EXPECT_EQ(m_Player.FindProject(3)->m_Status, 5);

    modeltest::LogCapture log(2);
    // The flag does not help with an unknown id: the call fails and logs the id together with the
    // player's name.
    EXPECT_FALSE(m_Player.CancelProject(9, true));
    EXPECT_NE(log.Err().find("Cannot cancel project 9, project not found for Vega.\n"), std::string::npos);
}

TEST_F(ResearchRiskTest, ProjectSpendingCountsRunningProjects)
{
    EXPECT_EQ(m_Player.GetProjectSpending(1000), 0);
    AddProject(1, 1, 0.5f, 300);  // capped at 300
    AddProject(2, 2, 0.1f, 500);  // 100
    AddProject(3, 3, 0.5f, 500);  // cancelled: not counted
    AddProject(4, 1, -0.5f, 500); // a negative share spends nothing
    // 500 capped to 300, plus 100, plus nothing from the other two, makes 400. The negative share
    // must not lower the total.
    EXPECT_EQ(m_Player.GetProjectSpending(1000), 400);
}

TEST_F(ResearchRiskTest, BoostSpendsSavingsAndRefunds)
{
    // Nothing to research or nothing to spend: refused.
    m_Player.SetSavings(400);
    // The three refusals each lack one thing: a research target, then an amount, then savings.
    // None of them may leave boost funds behind.
    EXPECT_FALSE(m_Player.BoostResarch(1000, 0.1f));
    m_Player.m_pResearchTarget = FindTech("DRV_Fissn");
    EXPECT_FALSE(m_Player.BoostResarch(0, 0.1f));
    m_Player.SetSavings(0);
    EXPECT_FALSE(m_Player.BoostResarch(1000, 0.1f));
    EXPECT_EQ(m_Player.m_BoostFunds, 0);

    m_Player.SetSavings(400);
    // The points are worked out from 400, the sum that can actually be paid, and not from the 1000
    // asked for.
    const int32_t points = static_cast<int32_t>(m_Player.ComputeResearchPoints(400.0f));
    {
        modeltest::LogCapture log(2);
        EXPECT_TRUE(m_Player.BoostResarch(1000, 0.1f));
        EXPECT_NE(log.Err().find(
                      "BoostResarch: Vega requested 1000 funds to boost research, only 400 available.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(m_Player.GetSavings(), 0);
    EXPECT_EQ(m_Player.m_BoostFunds, 400);
    // A boost yields one and a half times the normal points, with the fraction cut off.
    EXPECT_EQ(m_Player.m_BoostPoints, static_cast<int32_t>(points * 1.5f));
    EXPECT_FLOAT_EQ(m_Player.m_BoostAccidentRisk, 0.1f);

    // A refund returns the 400 in full and clears the points and the risk with it, so nothing of
    // the boost remains.
    m_Player.RefundResearchBoost();
    EXPECT_EQ(m_Player.GetSavings(), 400);
    EXPECT_EQ(m_Player.m_BoostFunds, 0);
    EXPECT_EQ(m_Player.m_BoostPoints, 0);
    EXPECT_FLOAT_EQ(m_Player.m_BoostAccidentRisk, 0.0f);
}

TEST_F(ResearchRiskTest, PlagueOddsFollowContainment)
{
    float contained = 0.0f;
    // Containment is three times the chance, at most 0.9, and the odds are the aggression times
    // what is left. A chance of 0.25 gives 0.75 and so 0.8 * 0.25, while 0.5 would give 1.5 and is
    // held at 0.9.
    EXPECT_FLOAT_EQ(PlagueOutbreakOdds(0.25f, 0.8f, &contained), 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(contained, 0.75f);
    EXPECT_FLOAT_EQ(PlagueOutbreakOdds(0.5f, 0.8f, &contained), 0.8f * 0.1f);
    EXPECT_FLOAT_EQ(contained, 0.9f);
    EXPECT_FLOAT_EQ(PlagueOutbreakOdds(0.3f, 1.0f), 0.1f); // 0.9 exactly is the cap

    Tech* plague = FindTech("BIO_Plg");
    m_Player.m_pResearchTarget = plague;
    m_Player.m_Aggression = 0.5f;
    PlagueParams params;
    // The expected odds come from the same preset as the player's calculation, so changing the
    // preset's containment chance does not break this test.
    params.Preset(PLAGUE_BASIC);
    std::string out;
    float odds = 0.0f;
    {
        modeltest::LogCapture log(2);
        odds = m_Player.GetOutbreakOdds(plague);
        // The text is copied out here because the capture ends with this block.
        out = log.Out();
    }
    EXPECT_FLOAT_EQ(odds, PlagueOutbreakOdds(params.m_ContainmentChance, 0.5f));
    EXPECT_NE(out.find("Calculating odds for plague outbreak:\n"), std::string::npos);
    EXPECT_NE(out.find("   Plague:            BIO_Plg\n"), std::string::npos);
    EXPECT_NE(out.find("   Aggression:        50.000%\n"), std::string::npos);
    EXPECT_EQ(m_Player.GetOutbreakOdds(nullptr), 0.0f);
}

TEST_F(ResearchRiskTest, AIResearchOdds)
{
    Tech* frcon = FindTech("CCC_AIFrCon");
    EXPECT_FLOAT_EQ(m_Player.GetOutbreakOdds(frcon), 0.2f);
    EXPECT_FLOAT_EQ(m_Player.GetOutbreakOdds(FindTech("CCC_AI")), 0.1f);
    EXPECT_EQ(m_Player.GetOutbreakOdds(FindTech("DRV_Fissn")), 0.0f);
    // Having CCC_AISlv removes the risk: the same tech that gave 0.2 above now gives 0.
    m_Player.GetTechTree()->AcquireTech(FindTech("CCC_AISlv"), true, true);
    EXPECT_EQ(m_Player.GetOutbreakOdds(frcon), 0.0f);

    TestPlayer other(&m_Sim);
    // A player whose rebellion has already started runs no further risk from AI research, and
    // neither does an eliminated one.
    other.StartAIRebellion();
    EXPECT_EQ(other.GetOutbreakOdds(frcon), 0.0f);
    TestPlayer gone(&m_Sim);
    gone.m_bEliminated = true;
    EXPECT_EQ(gone.GetOutbreakOdds(frcon), 0.0f);

    EXPECT_TRUE(IsAIResearch(frcon));
    EXPECT_FALSE(IsAIResearch(FindTech("BIO_Plg")));
    EXPECT_TRUE(IsPlagueResearch(FindTech("BIO_NanVir")));
    EXPECT_FALSE(IsPlagueResearch(nullptr));
    EXPECT_EQ(SpeciesForNodeTrackingTech(nullptr), -1);
}

TEST_F(ResearchRiskTest, StartingARebellionDropsAIResearch)
{
    m_Player.SetSavings(100);
    m_Player.m_pResearchTarget = FindTech("CCC_AI");
    // Set directly, without taking it from the savings, so the refund takes them from 100 to 150.
    m_Player.m_BoostFunds = 50;
    EXPECT_TRUE(m_Player.StartAIRebellion());
    ASSERT_NE(m_Player.GetAIRecord(), nullptr);
    EXPECT_EQ(m_Player.GetAIRecord()->GetPlayerId(), m_Player.GetID());
    EXPECT_EQ(m_Player.m_pResearchTarget, nullptr);
    EXPECT_EQ(m_Player.GetSavings(), 150); // the boost came back
    EXPECT_FALSE(m_Player.StartAIRebellion());

    TestPlayer other(&m_Sim);
    other.m_pResearchTarget = FindTech("DRV_Fissn");
    EXPECT_TRUE(other.StartAIRebellion());
    // Research outside the AI field is not disturbed by the rebellion.
    EXPECT_EQ(other.m_pResearchTarget, FindTech("DRV_Fissn"));
}

class FakeOwnedSystem : public IOwnedSystem {
public:
    int32_t GetIncome() const override { return m_Income; }
    bool IsAbandoned() const override { return m_bAbandoned; }
    int32_t GetBuildCount() const override { return static_cast<int32_t>(m_Refunds.size()); }
    // Needs at least one order, since taking the back of an empty vector is undefined. Callers
    // check GetBuildCount first.
    int32_t CancelLastBuild() override
    {
        const int32_t refund = m_Refunds.back();
        m_Refunds.pop_back();
        return refund;
    }

    int32_t m_Income = 0;
    bool m_bAbandoned = false;
    std::vector<int32_t> m_Refunds;
};

TEST_F(ResearchRiskTest, DebtLimitsAndCancelledBuilds)
{
    m_Player.UpdateDebtLimits();
    int32_t warning = 0, turn = 0, second = 0, first = 0;
    m_Player.GetBankruptcyState(&warning, &turn, &second, &first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    FakeOwnedSystem a, b, abandoned;
    a.m_Income = 600;
    b.m_Income = 400;
    a.m_Refunds = {100, 0};
    b.m_Refunds = {50, 70};
    abandoned.m_bAbandoned = true;
    abandoned.m_Refunds = {1000};
    m_Player.m_OwnedSystems = {&abandoned, &a, &b};
    m_Player.UpdateDebtLimits();
    m_Player.GetBankruptcyState(&warning, &turn, &second, &first);
    // A joint income of 600 + 400 gives -6666. The second limit is checked only as a range,
    // between this one and 0.
    EXPECT_EQ(first, -6666);
    EXPECT_GE(second, first);
    EXPECT_LE(second, 0);

    // The gained sum is carried in and already meets the 10 needed, so no order is touched. The
    // count is purely a result: its old 7 is replaced by 0.
    int32_t gained = 10, cancelled = 7;
    m_Player.CancelBuildsForDebt(gained, 10, cancelled);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(a.GetBuildCount(), 2);

    // Last order first; a partly built order refunds nothing but still counts.
    gained = 0;
    m_Player.CancelBuildsForDebt(gained, 150, cancelled);
    EXPECT_EQ(cancelled, 3);
    // The orders gone are both from a, worth 0 and 100, and the 70 from b. Together they pass the
    // 150 needed, so b keeps its 50. The abandoned system's 1000 would have covered it alone but
    // is left out.
    EXPECT_EQ(gained, 170);
    EXPECT_EQ(abandoned.GetBuildCount(), 1);
    EXPECT_EQ(b.GetBuildCount(), 1);
}

TEST_F(ResearchRiskTest, ExcludedWeaponsAndFleetCounts)
{
    ShipBlueprint blueprint;
    blueprint.m_Sections[2].m_GunBanks.push_back({"W", 42});
    EXPECT_FALSE(m_Player.AllowsBlueprintWeapons(nullptr));
    EXPECT_TRUE(m_Player.AllowsBlueprintWeapons(&blueprint));
    m_Player.m_ExcludedWeapons = {7, 42, 9, 42};
    EXPECT_FALSE(m_Player.AllowsBlueprintWeapons(&blueprint));
    m_Player.RemoveExcludedWeapon(42);
    // Only the first 42 is removed and the order of the rest is kept, so the weapon stays excluded
    // until the second entry goes too.
    EXPECT_EQ(m_Player.m_ExcludedWeapons, (std::vector<int32_t>{7, 9, 42}));
    m_Player.RemoveExcludedWeapon(5);
    EXPECT_EQ(m_Player.m_ExcludedWeapons.size(), 3u);

    // The designs are declared before the fleets, whose ships point to them, and so are destroyed
    // after them.
    ShipDesign cruiser, flaggedDestroyer;
    cruiser.m_ShipClass = 1;
    flaggedDestroyer.m_ShipClass = 0;
    flaggedDestroyer.m_AbilityFlags = 0x400;
    StarFleet mine, theirs;
    mine.m_pOwner = &m_Player;
    for (ShipDesign* design : {&cruiser, &cruiser, &flaggedDestroyer})
        mine.AddShip(std::make_unique<StarShip>(design));
    theirs.AddShip(std::make_unique<StarShip>(&cruiser));
    StarFleet* fleets[] = {&mine, &theirs};
    // Left without values on purpose of the check: CountFleetShips has to clear the slots itself
    // before it counts.
    int32_t counts[8];
    m_Player.CountFleetShips(fleets, 2, counts);
    // The cruiser in the other fleet, which does not have this player as owner, is left out, so
    // the count stays at 2 and not 3.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[3], 2);
    EXPECT_EQ(counts[5], 1);
}

} // namespace
