/*
 * Exercises a strategy player's rules against a fake simulation: who it may fight, what it earns
 * and researches, how it numbers its objects and where its fleets may go. Each player is built on
 * a FakeSim and takes its turn, difficulty and node graph from there, so a test changes the sim
 * and then asks the player again. Steps within a test build on one another: masks, savings and ids
 * carry over from one check to the next, so moving a line changes the numbers expected below it.
 * The last two tests need no player and cover the display names and the numbered statistics.
 */
#include "game/strategy/model/StrategyPlayer.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/PlayerStats.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using modeltest::FakeFleet;
using modeltest::FakeSim;
using modeltest::FakeSystem;
using modeltest::TestPlayer;

// The tests look techs up by these exact names, so a name used in a test must also appear here.
// The drive and warhead entries are the ones behind the level checks, where DRV_Fusn counts as 2
// and WEP_FusWhd as 3.
const char* const kTechText = R"(
tech { name CCC_AI family CCC }
tech { name CCC_AIAdmin family CCC }
tech { name CCC_AIFac family CCC }
tech { name CCC_AISlv family CCC }
tech { name CCC_TrnsRez family CCC }
tech { name DRV_Fissn family DRV }
tech { name DRV_Fusn family DRV }
tech { name DRV_AntiMat family DRV }
tech { name WEP_Nukes family WAR }
tech { name WEP_NukeWhd family WAR }
tech { name WEP_FusWhd family WAR }
)";

// Owns the master tech list and the sim that the players use. Players are locals of the test
// bodies, so they are destroyed before either of these.
class StrategyPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpeciesInfo::Init();
        techtest::LoadWarnings(kTechText, &m_pMaster);
    }
    // Replaces the player's tree with a new one and acquires the named techs in it. The tree gets
    // a raw pointer to the master list, which stays owned by the fixture. This path leaves the
    // player's AI modifiers alone, which the AI bonus test relies on.
    void GiveTree(StrategyPlayer& player, std::initializer_list<const char*> researched)
    {
        player.SetTechTree(std::make_unique<TechTree>(nullptr, m_pMaster.get()));
        for (const char* name : researched)
            player.GetTechTree()->AcquireTech(m_pMaster->FindTech(name), true, true);
    }

    std::unique_ptr<MasterTechTree> m_pMaster;
    FakeSim m_Sim;
};

TEST_F(StrategyPlayerTest, Relations)
{
    TestPlayer a(&m_Sim, 0), b(&m_Sim, 1), c(&m_Sim, 2), d(&m_Sim, 3);
    // Masks hold one bit per player index: 0x1 | 0x2 allies players 0 and 1, and 0x4 gives player
    // 2 a non-aggression pact. RelationTo turns these into 2 and 1, with 0 for everyone else and
    // for null.
    a.m_Team.m_AllianceMask = 0x1 | 0x2;
    a.m_Team.m_NonAggressionMask = 0x4;
    EXPECT_EQ(a.RelationTo(&a), 2);
    EXPECT_EQ(a.RelationTo(&b), 2);
    EXPECT_EQ(a.RelationTo(&c), 1);
    EXPECT_EQ(a.RelationTo(&d), 0);
    EXPECT_EQ(a.RelationTo(nullptr), 0);
    // Complement of both masks together, ~(0x3 | 0x4), so the bits of indexes that have no player
    // are set as well.
    EXPECT_EQ(a.GetUnrelatedMask(), ~0x7u);
    EXPECT_TRUE(IsSelfOrRelated(&a, &c));
    EXPECT_FALSE(IsSelfOrRelated(&a, &d));
    EXPECT_FALSE(IsSelfOrRelated(&a, nullptr));

    // Only players in the war mask can be attacked, and only while both live.
    EXPECT_FALSE(a.CanAttack(&d));
    a.m_WarMask = 0x8;
    EXPECT_TRUE(a.IsAtWarWith(&d));
    EXPECT_TRUE(a.CanAttack(&d));
    EXPECT_FALSE(a.CanAttack(&a));
    d.m_bEliminated = true;
    EXPECT_FALSE(a.CanAttack(&d));
    d.m_bEliminated = false;
    // The war bit is still set and d is alive again, so the refusal below comes from the NPC flag
    // alone.
    a.m_bNPC = true;
    EXPECT_FALSE(a.CanAttack(&d));

    a.MarkDiscovered(&c);
    // Null must be ignored. The exact comparison with 0x4 further down shows that neither this
    // call nor the engaged and encountered marks set a bit in the discovered mask.
    a.MarkDiscovered(nullptr);
    a.MarkEngaged(&b);
    a.MarkEncountered(&d);
    EXPECT_TRUE(a.HasDiscovered(&c));
    EXPECT_FALSE(a.HasDiscovered(&b));
    EXPECT_TRUE(a.HasEngaged(&b));
    EXPECT_TRUE(a.HasEncountered(&d));
    EXPECT_EQ(a.m_DiscoveredMask, 0x4u);

    // The species number is a bit position too: species 2 is tested against 1 << 2, which is 0x4.
    b.m_Species = 2;
    a.m_SpeciesMask = 0x4;
    EXPECT_TRUE(a.HasSpeciesBit(&b));
    EXPECT_FALSE(a.HasSpeciesBit(&c));
    EXPECT_TRUE(a.HasSpeciesMask());
}

TEST_F(StrategyPlayerTest, SystemRelation)
{
    TestPlayer a(&m_Sim, 0), ally(&m_Sim, 1), partner(&m_Sim, 2), stranger(&m_Sim, 3);
    a.m_Team.m_AllianceMask = 0x3;
    a.m_Team.m_NonAggressionMask = 0x4;
    FakeSystem system;
    // A missing player or system gives 4, the same answer as a system owned by a stranger. An
    // existing system without an owner is told apart as 3.
    EXPECT_EQ(SystemRelationToPlayer(nullptr, &system), 4);
    EXPECT_EQ(SystemRelationToPlayer(&a, nullptr), 4);
    EXPECT_EQ(SystemRelationToPlayer(&a, &system), 3);
    const std::pair<StrategyPlayer*, int32_t> cases[] = {{&a, 0}, {&ally, 1}, {&partner, 2}, {&stranger, 4}};
    for (auto [owner, expected] : cases) {
        system.m_pOwner = owner;
        EXPECT_EQ(SystemRelationToPlayer(&a, &system), expected);
    }
}

TEST_F(StrategyPlayerTest, ControlAndAIBonus)
{
    TestPlayer player(&m_Sim);
    EXPECT_EQ(player.GetControlKind(), StrategyPlayer::CONTROL_HUMAN);
    player.m_bComputerControlled = true;
    EXPECT_EQ(player.GetControlKind(), StrategyPlayer::CONTROL_COMPUTER);
    // The computer flag is still set, so this also shows that the rebel flag takes precedence in
    // the control kind.
    player.m_bRebelAI = true;
    EXPECT_EQ(player.GetControlKind(), StrategyPlayer::CONTROL_NPC);
    EXPECT_FALSE(player.CanTradeOrCommunicate());
    player.m_bCanCommunicate = true;
    EXPECT_TRUE(player.CanTradeOrCommunicate());

    GiveTree(player, {"CCC_AI", "CCC_AIFac"});
    EXPECT_FALSE(player.CanUseAISlaves()); // the bonus is on
    // Switching the bonus off takes the researched AI techs' values back.
    player.SetAIFlag(false);
    // Both modifiers fall from 1.0 to 0.5 because acquiring the techs through the tree never
    // raised them. Income stays at 1.0, since CCC_AIAdmin is not among the researched techs.
    EXPECT_FLOAT_EQ(player.m_ResearchModifier, 0.5f);
    EXPECT_FLOAT_EQ(player.m_OutputModifier, 0.5f);
    EXPECT_FLOAT_EQ(player.m_IncomeModifier, 1.0f);
    EXPECT_TRUE(player.CanUseAISlaves());
    player.SetAIFlag(false); // no change, nothing applied
    EXPECT_FLOAT_EQ(player.m_ResearchModifier, 0.5f);
    player.SetAIFlag(true);
    EXPECT_FLOAT_EQ(player.m_ResearchModifier, 1.0f);
    // Applies the tech's value directly, without the tree holding it: income goes from 1.0 to 1.5.
    player.ApplyAITech("CCC_AIAdmin");
    EXPECT_FLOAT_EQ(player.m_IncomeModifier, 1.5f);
    player.ApplyAITech("CCC_AISlv");
    player.ApplyAITech("CCC_Unknown");
    EXPECT_FLOAT_EQ(player.m_IncomeModifier, 1.5f);

    // Slaves need the bonus off and CCC_AISlv not yet researched. With the bonus switched off
    // again below, the tech alone decides the answer.
    player.GetTechTree()->AcquireTech(m_pMaster->FindTech("CCC_AISlv"), true, true);
    player.SetAIFlag(false);
    EXPECT_FALSE(player.CanUseAISlaves());
}

TEST_F(StrategyPlayerTest, MoneyAndBankruptcy)
{
    TestPlayer player(&m_Sim);
    // The setter takes the lower threshold before the upper one, while GetBankruptcyState below
    // hands back the upper (500) before the lower (100). Savings under 100 are bankrupt, 100 up to
    // 499 are low, and 500 is already fine.
    player.SetBankruptcyState(0, -1, 100, 500);
    player.SetSavings(100);
    EXPECT_EQ(player.GetBudgetState(), StrategyPlayer::BUDGET_LOW);
    player.SetSavings(500);
    EXPECT_EQ(player.GetBudgetState(), StrategyPlayer::BUDGET_OK);
    player.SetSavings(99);
    EXPECT_EQ(player.GetBudgetState(), StrategyPlayer::BUDGET_BANKRUPT);

    player.SetSavings(3000000000LL);
    EXPECT_EQ(player.GetSavings(), 2000000000);
    // The sum is taken whole and then clamped, not the amount first.
    player.AddSavings(-5000000000LL);
    EXPECT_EQ(player.GetSavings(), -2000000000);
    // -2000000000 + 2100000000 leaves 100000000. An amount cut to 2000000000 beforehand would have
    // given 0.
    player.AddSavings(2100000000LL);
    EXPECT_EQ(player.GetSavings(), 100000000);
    // The extreme amounts meet savings of the opposite sign, so both sums still fit in 64 bits
    // before they are clamped: 100000000 + INT64_MIN here, then -2000000000 + INT64_MAX.
    player.AddSavings(INT64_MIN);
    EXPECT_EQ(player.GetSavings(), -2000000000);
    player.AddSavings(INT64_MAX);
    EXPECT_EQ(player.GetSavings(), 2000000000);

    m_Sim.m_Turn = 12;
    // A change of warning stamps the sim's current turn, and going back to 0 resets the turn to
    // -1. The getter skips null pointers, so a caller can ask for the turn only.
    player.SetBankruptcyWarning(1);
    int32_t warning = 0, turn = 0, second = 0, first = 0;
    player.GetBankruptcyState(&warning, &turn, &second, &first);
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(turn, 12);
    EXPECT_EQ(second, 500);
    EXPECT_EQ(first, 100);
    m_Sim.m_Turn = 14;
    player.SetBankruptcyWarning(1); // unchanged: the turn stays
    player.GetBankruptcyState(nullptr, &turn, nullptr, nullptr);
    EXPECT_EQ(turn, 12);
    player.SetBankruptcyWarning(0);
    player.GetBankruptcyState(nullptr, &turn, nullptr, nullptr);
    EXPECT_EQ(turn, -1);
}

TEST_F(StrategyPlayerTest, ResearchPointsFollowTheDifficulty)
{
    TestPlayer player(&m_Sim);
    player.m_bComputerControlled = true;
    SetDifficultyLevel(m_Sim.m_Difficulty, 0);
    const float level0 = player.ComputeResearchPoints(1000.0f);
    // Works out to 11.5 points for an income of 1000 at level 0. Level 2 multiplies that by 1.8
    // for a computer player, giving 20.7.
    EXPECT_FLOAT_EQ(level0, 1.0f * 1.0f * (1000.0f * 0.02f * 1.15f * 0.5f));
    SetDifficultyLevel(m_Sim.m_Difficulty, 2);
    EXPECT_FLOAT_EQ(player.ComputeResearchPoints(1000.0f), 1.8f * level0);
    // An NPC and a human take the other triple.
    player.m_bNPC = true;
    EXPECT_FLOAT_EQ(player.ComputeResearchPoints(1000.0f), level0);

    // Level 3 is past the last level, so the stored level must still be 2 and the factors those of
    // level 2. ForLevel also has to cope with an index such as 7.
    SetDifficultyLevel(m_Sim.m_Difficulty, 3);
    EXPECT_EQ(m_Sim.m_Difficulty.m_Level, 2);
    EXPECT_EQ(m_Sim.m_Difficulty.m_Factors.m_Computer.m_Research, 1.8f);
    EXPECT_EQ(DifficultyFactors::ForLevel(7).m_Other.m_CostDivisor, 1.0f);
    EXPECT_EQ(DifficultyFactors::ForLevel(0).m_Other.m_Rate, 1.5f);

    // Modifiers, scale and both multipliers all count.
    player.m_bNPC = false;
    player.m_TempResearchModifier = 0.5f;
    player.m_ResearchScale = 2.0f;
    player.m_ResearchMultiplier = 0.5f;
    m_Sim.m_ResearchMultiplier = 3.0f;
    // The temporary modifier adds to the base of 1.0, giving 1.5, while the other values multiply:
    // 1.8 * 1.5 * 11.5 * 0.5 * 3 * 2 = 93.15.
    EXPECT_FLOAT_EQ(player.ComputeResearchPoints(1000.0f), 1.8f * 1.5f * 11.5f * 0.5f * 3.0f * 2.0f);
}

TEST_F(StrategyPlayerTest, TechLevelsAndSpeciesTech)
{
    TestPlayer player(&m_Sim);
    GiveTree(player, {});
    EXPECT_EQ(player.GetDriveTechLevel(), 0);
    EXPECT_EQ(player.GetWarheadTechLevel(), 0);
    player.GetTechTree()->AcquireTech(m_pMaster->FindTech("DRV_Fusn"), true, true);
    player.GetTechTree()->AcquireTech(m_pMaster->FindTech("WEP_Nukes"), true, true);
    // WEP_NukeWhd is left out on purpose of the check: the level follows the highest tech held,
    // not the number held or an unbroken chain. The same goes for DRV_Fusn without DRV_Fissn.
    player.GetTechTree()->AcquireTech(m_pMaster->FindTech("WEP_FusWhd"), true, true);
    EXPECT_EQ(player.GetDriveTechLevel(), 2);
    EXPECT_EQ(player.GetWarheadTechLevel(), 3);

    EXPECT_TRUE(player.CanUseSpeciesTech(SPECIES_HUMAN));
    EXPECT_FALSE(player.CanUseSpeciesTech(SPECIES_REZID));
    EXPECT_FALSE(player.CanUseSpeciesTech(SPECIES_NPC)); // no translation tech
    // An out-of-range species number has to be refused, not looked up.
    EXPECT_FALSE(player.CanUseSpeciesTech(9));
    player.GetTechTree()->AcquireTech(m_pMaster->FindTech("CCC_TrnsRez"), true, true);
    EXPECT_TRUE(player.CanUseSpeciesTech(SPECIES_REZID));

    player.m_Species = SPECIES_REZID;
    EXPECT_FLOAT_EQ(player.GetSpeciesValue(), SpeciesInfo::Get(SPECIES_REZID).m_SuitabilityToleranceBonus);
    player.m_NumGates = 3;
    player.m_TrafficPerGate = 4;
    EXPECT_EQ(player.GetGateCapacity(), 12);
}

TEST_F(StrategyPlayerTest, ObjectAndOrderIds)
{
    // An id keeps the owner's index in its low four bits and a counter above them. Index 18 leaves
    // 2 in those bits, so the first id is 0x12 (18) and the next 0x22 (34).
    TestPlayer player(&m_Sim, 18);
    player.ResetObjectIds();
    EXPECT_EQ(player.GetLastObjectId(), 18u);
    EXPECT_EQ(player.NextObjectId(), 34u);
    player.UpdateLastObjectId(0x22); // same counter: not newer
    EXPECT_EQ(player.GetLastObjectId(), 34u);
    // Counter 5 is newer than 2, so the id is stored whole, including the low bits 3 that differ
    // from this player's 2.
    player.UpdateLastObjectId(0x53);
    EXPECT_EQ(player.GetLastObjectId(), 0x53u);
    player.m_LastObjectId = 0xffffffe2u;
    EXPECT_EQ(player.NextObjectId(), 0x02u); // steps over the all-ones counter to 0

    // Player index 3: counter 1, then 2; the wrap keeps the index.
    TestPlayer third(&m_Sim, 3);
    third.ResetObjectIds();
    EXPECT_EQ(third.GetLastObjectId(), 0x13u);
    EXPECT_EQ(third.NextObjectId(), 0x23u);
    third.m_LastObjectId = 0xffffffe3u;
    EXPECT_EQ(third.NextObjectId(), 0x03u);
    // For index 0 the wrap would give id 0, "no object": it goes on to 0x10.
    TestPlayer first(&m_Sim, 0);
    first.m_LastObjectId = 0xffffffe0u;
    EXPECT_EQ(first.NextObjectId(), 0x10u);

    EXPECT_EQ(player.NextBuildOrderId(), 1);
    EXPECT_EQ(player.NextBuildOrderId(), 2);
    EXPECT_EQ(player.GetLastBuildOrderId(), 2);

    LastOrderRecord order;
    // Put there to show that a failed GetLastOrder clears the caller's record and does not leave
    // old values in it.
    order.m_Values[1] = 9;
    EXPECT_FALSE(player.GetLastOrder(order));
    EXPECT_EQ(order.m_Values[1], 0);
    order.m_Values[2] = 5;
    player.SetLastOrder(&order);
    LastOrderRecord out;
    EXPECT_TRUE(player.GetLastOrder(out));
    EXPECT_EQ(out.m_Values[2], 5);

    TestPlayer other(&m_Sim, 1);
    player.SetSurrender(&other);
    EXPECT_TRUE(player.m_bSurrendered);
    EXPECT_EQ(player.m_pSurrenderTo, &other);
    player.ClearSurrender();
    EXPECT_EQ(player.m_pSurrenderTo, nullptr);
}

TEST_F(StrategyPlayerTest, PlagueSyncAndProjects)
{
    TestPlayer player(&m_Sim);
    // 0x5 sets bits 0 and 2. Vaccines live in a mask of their own, so bit 1 there does not make
    // HasImmunity(1) true.
    player.AddImmunities(0x5);
    player.m_VaccineMask = 0x2;
    EXPECT_TRUE(player.HasImmunity(2));
    EXPECT_FALSE(player.HasImmunity(1));
    EXPECT_TRUE(player.HasVaccine(1));
    // An index beyond the mask's width must answer false. The full mask of 63 covers only bits 0
    // to 5.
    EXPECT_FALSE(player.HasImmunity(40));
    EXPECT_EQ(StrategyPlayer::GetAllImmunitiesMask(), 63u);

    PlayerSyncState state;
    player.m_bEliminated = true;
    player.GetSyncState(state);
    EXPECT_EQ(state.m_Eliminated, 1);
    EXPECT_EQ(state.m_ImmunityMask, 5);
    TestPlayer copy(&m_Sim);
    copy.SetSyncState(&state);
    // A null state changes nothing: the values copied by the call before must survive it.
    copy.SetSyncState(nullptr);
    EXPECT_TRUE(copy.m_bEliminated);
    EXPECT_EQ(copy.m_VaccineMask, 2u);
    state.Clear();
    EXPECT_EQ(state.m_VaccineMask, 0);

    for (int32_t id : {4, 7, 7}) {
        auto project = std::make_unique<SpecialProjectInfo>();
        project->m_ID = id;
        // The size is read before the push, so the statuses come out as 2, 3 and 4 for ids 4, 7
        // and 7. Status 3 therefore marks the first of the two projects with id 7.
        project->m_Status = static_cast<int32_t>(player.m_Projects.size()) + 2;
        player.m_Projects.push_back(std::move(project));
    }
    ASSERT_NE(player.FindProject(7), nullptr);
    EXPECT_EQ(player.FindProject(7)->m_Status, 3); // the first with the id
    EXPECT_TRUE(player.FindProject(7)->IsActiveState());
    EXPECT_FALSE(player.FindProject(4)->IsActiveState());
    EXPECT_EQ(player.FindProject(5), nullptr);
    EXPECT_EQ(player.GetOwnerClient(), &m_Sim);
}

TEST_F(StrategyPlayerTest, Movement)
{
    TestPlayer player(&m_Sim, 2);
    FakeSystem a(1), b(2), c(2);
    // Joins nodes 1 and 2 for player index 2 only, whose bit is 0x4. Systems b and c sit on the
    // same node, so no line can run between them.
    m_Sim.m_Graph.Link(1, 2, 0x4);

    EXPECT_TRUE(player.CanUseSystem(&a));
    EXPECT_FALSE(player.CanUseSystem(nullptr));
    a.m_Standing = IStarSystem::kStandingClosed;
    EXPECT_FALSE(player.CanUseSystem(&a));
    a.m_Standing = 0;
    // Barring rebels matters only to a player with the rebel flag, so the system stays usable
    // until that flag is set below.
    a.m_bBarsRebels = true;
    EXPECT_TRUE(player.CanUseSystem(&a));
    player.m_bRebelAI = true;
    EXPECT_FALSE(player.CanUseSystem(&a));
    player.m_bRebelAI = false;
    a.m_bDestroyed = true;
    EXPECT_FALSE(player.CanUseSystem(&a));
    a.m_bDestroyed = false;

    EXPECT_TRUE(player.HasNodeLine(&a, &b));
    EXPECT_FALSE(player.HasNodeLine(&b, &c)); // one node
    FakeFleet fleet;
    EXPECT_FALSE(player.HasNodeLine(&a, &fleet));
    TestPlayer other(&m_Sim, 3);
    EXPECT_FALSE(other.HasNodeLine(&a, &b));
    m_Sim.m_bHasGraph = false;
    EXPECT_FALSE(player.HasNodeLine(&a, &b));
    m_Sim.m_bHasGraph = true;

    // Fleets: an empty path or a first leg the galaxy refuses never blocks.
    EXPECT_TRUE(other.CanFleetTravel(&fleet, false));
    fleet.m_pPathOrigin = &a;
    fleet.m_pPathNext = &b;
    EXPECT_TRUE(player.CanFleetTravel(&fleet, false));
    // The leg from a to b is linked for player 2 but not for player 3. With the second argument
    // true, the drive's reach can stand in for the missing line, though not for SPECIES_VARU.
    EXPECT_FALSE(other.CanFleetTravel(&fleet, false));
    EXPECT_FALSE(other.CanFleetTravel(&fleet, true));
    m_Sim.m_Graph.m_bDriveReaches = true;
    EXPECT_TRUE(other.CanFleetTravel(&fleet, true));
    other.m_Species = SPECIES_VARU;
    EXPECT_FALSE(other.CanFleetTravel(&fleet, true));
    fleet.m_bLegTest = false;
    EXPECT_TRUE(other.CanFleetTravel(&fleet, true));

    EXPECT_FALSE(player.OwnsFleetDestination(&fleet));
    // Two things make a destination the player's own: its bit in a system's destination mask, or,
    // when the target is another fleet, being that fleet's owner.
    b.m_DestinationMask = 0x4;
    EXPECT_TRUE(player.OwnsFleetDestination(&fleet));
    FakeFleet target;
    target.m_pOwner = &player;
    fleet.m_pPathNext = &target;
    EXPECT_TRUE(player.OwnsFleetDestination(&fleet));
    EXPECT_FALSE(other.OwnsFleetDestination(&fleet));

    // The predicate wants the player's bit in the first mask and not in the second, so setting
    // both turns it false again.
    a.m_FirstMask = 0x4;
    EXPECT_TRUE(player.SystemPredicate(&a));
    a.m_SecondMask = 0x4;
    EXPECT_FALSE(player.SystemPredicate(&a));
}

TEST(PlayerNames, TablesAndUnknownKinds)
{
    std::string unknown, negative, out;
    {
        // The capture lives only in this block and its text is copied out before it ends, so the
        // checks below run with the capture already gone.
        modeltest::LogCapture log(2);
        unknown = StatToString(6);
        negative = StatToString(-1);
        out = log.Out();
    }
    EXPECT_EQ(unknown, "???");
    EXPECT_EQ(negative, "???");
    EXPECT_EQ(out, "StatToString: Unknown stat type.\nStatToString: Unknown stat type.\n");
    EXPECT_STREQ(TradeRouteStatusName(0), "");
    EXPECT_STREQ(TradeRouteStatusName(6), "");

    // Clears any file system left open earlier. The ASSERT below leaves the test at once on
    // failure and so skips the closing Shutdown. The names checked after it come from the loaded
    // string table.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    EXPECT_STREQ(StatToString(0), "Income");
    EXPECT_STREQ(StatToString(5), "Fleet Strength");
    EXPECT_STREQ(TradeRouteStatusName(5), "Flourishing");
    EXPECT_STREQ(SpeciesDisplayName(6), "Random");
    EXPECT_STREQ(SpeciesDisplayName(1), "Rezid");
    FileSystem::Shutdown();
}

TEST(PlayerStats, StatsByKind)
{
    PlayerStats stats;
    // The top bit is set to show that the mask is widened as unsigned: GetStat must return a
    // positive 64-bit number.
    stats.m_AllianceMembers = 0x80000001u;
    stats.m_Income = -5;
    stats.m_TradeIncome = 7;
    stats.m_Savings = 10;
    stats.m_Colonies = 3;
    stats.m_Battles = 2;
    stats.m_Population = 5000000000LL;
    stats.m_Techs = 40;
    // Class slots run from 0 to 17 and appear as stats 8 to 25, so slot 17 is read back as stat
    // 25. Slot 18 is out of range and its count is dropped.
    stats.AddToClassCount(0, 4);
    stats.AddToClassCount(17, 65535);
    stats.AddToClassCount(18, 1);
    EXPECT_EQ(stats.GetStat(0), 0x80000001LL);
    EXPECT_EQ(stats.GetStat(1), -5);
    EXPECT_EQ(stats.GetStat(6), 5000000000LL);
    EXPECT_EQ(stats.GetStat(8), 4);
    EXPECT_EQ(stats.GetStat(25), 65535);
    EXPECT_EQ(stats.GetStat(26), 0);
    EXPECT_EQ(stats.GetGains(), -5 + 7 + 10 + 3);
    // Gains of 15 less battles, population, techs and the 4 from slot 0, which is -5000000031. The
    // 65535 in slot 17 is not subtracted.
    EXPECT_EQ(stats.GetNet(), 15 - (2 + 5000000000LL + 40 + 4));
    // The graph's kinds skip the satellites: 11-13 ships lost, 14-16 ships killed.
    stats.ClassCounter(PlayerStats::COUNTER_SATELLITES, 0) = 9;
    stats.ClassCounter(PlayerStats::COUNTER_SHIPS_LOST, 1) = 6;
    stats.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, 2) = 8;
    EXPECT_EQ(stats.GetValue(3), 10);
    EXPECT_EQ(stats.GetValue(8), 4);
    EXPECT_EQ(stats.GetValue(11), 0);
    // Kind 12 is ships lost for class 1, as 11 is for class 0. Kinds 0 and 17 lie outside the
    // graph's range and give 0, although GetStat(0) has a value.
    EXPECT_EQ(stats.GetValue(13 - 1), 6);
    EXPECT_EQ(stats.GetValue(16), 8);
    EXPECT_EQ(stats.GetValue(0), 0);
    EXPECT_EQ(stats.GetValue(17), 0);
}

} // namespace
