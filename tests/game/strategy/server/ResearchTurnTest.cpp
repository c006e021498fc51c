/*
 * Runs the server's research turn and its lab accidents over small worlds where each tech branch
 * costs 1000 points, so progress figures read directly as tenths of a percent. A test makes a tech
 * the project with a chosen progress, sets the player's boost or bonus fields, calls the server or
 * the tech tree, and reads back the entry, the player, the event log and the notifications.
 * Randomness is handled by reseeding, by comparing the generator's checksum, or by replaying the
 * draws in a twin world. Events are read for the current turn only, so moving the turn on hides
 * earlier ones.
 */
#include "ResearchWorld.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringUtil.h"
#include "game/defs/PlagueTypes.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerBudget.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using servertest::EnglishTexts;
using servertest::ResearchWorld;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A risk of 0.05 becomes odds of 5, and a roll equal to the odds still counts as an accident. Six
// of the 101 possible rolls, 0 to 5, therefore go wrong.
TEST(ResearchBoostTest, OddsOfFiveGiveAnAccidentOnRollsZeroToFive)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    world.Research(0, "DRV_Hazard1", 500);
    player.m_BoostAccidentRisk = 0.05f;
    std::set<uint32_t> rolls;
    // Seeds are tried until each roll has been seen. The upper bound on the seed keeps the loop
    // from running forever if some roll never comes up, and the size check after the loop then
    // fails.
    for (uint32_t seed = 1; rolls.size() < 101 && seed < 20000; ++seed) {
        world.m_Server.GetRandom().GetGenerator().Seed(seed);
        // This is a copy of the generator, so peeking at the next roll does not advance the
        // server's own stream and ResearchBoost draws the same number.
        MersenneTwister peek = world.m_Server.GetRandom().GetGenerator();
        // The result can be 100 itself: the bound is included, so there are 101 outcomes and not
        // 100.
        const uint32_t roll = peek.NextBelow(100);
        rolls.insert(roll);
        // Progress is restored for each seed because an accident takes it away. With nothing left
        // to lose ResearchBoost returns false even after an accident, and the comparison with the
        // roll would break.
        world.Entry(0, "DRV_Hazard1").m_ResearchDone = 500;
        modeltest::LogCapture log(2);
        EXPECT_EQ(world.m_Server.ResearchBoost(&player), roll <= 5) << "roll " << roll;
        EXPECT_TRUE(Contains(log.Out(), roll <= 5 ? "ACCIDENT!!" : "All okay.")) << log.Out();
    }
    // Every roll from 0 to 100 came up.
    EXPECT_EQ(rolls.size(), 101u);
    EXPECT_EQ(*rolls.rbegin(), 100u);
}

TEST(ResearchBoostTest, NoRollWithoutHazardOrOdds)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    // One checksum spans all three calls. A draw in any of them, or in setting the projects, would
    // change the generator's state and fail the last check.
    const uint32_t before = world.m_Server.GetRandom().StateChecksum();
    player.m_BoostAccidentRisk = 1.0f;
    EXPECT_FALSE(world.m_Server.ResearchBoost(&player)); // no project
    world.Research(0, "DRV_Safe", 500);
    EXPECT_FALSE(world.m_Server.ResearchBoost(&player)); // hazard 0
    world.Research(0, "DRV_Hazard3", 500);
    player.m_BoostAccidentRisk = 0.009f; // truncates to odds 0
    EXPECT_FALSE(world.m_Server.ResearchBoost(&player));
    EXPECT_EQ(world.m_Server.GetRandom().StateChecksum(), before);
}

TEST(ResearchBoostTest, SmallAccidentWithoutProgressOnlyLogs)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    world.Research(0, "DRV_Hazard1", 0);
    // A risk of 1.0 gives odds of 100, and no roll exceeds 100, so the accident is certain. The
    // other tests use the same value to force one. Here there is no progress to lose, so the call
    // returns false and posts no event although the log shows the accident.
    player.m_BoostAccidentRisk = 1.0f;
    modeltest::LogCapture log(2);
    EXPECT_FALSE(world.m_Server.ResearchBoost(&player));
    EXPECT_TRUE(Contains(log.Out(), "Odds 100. ACCIDENT!!\n")) << log.Out();
    EXPECT_TRUE(world.Events(0).empty());
}

TEST(ResearchBoostTest, SmallAccidentCostsProgress)
{
    EnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    // With 900 points done, the smallest loss of 500 leaves 400 and the largest, 1000, leaves 0
    // and not -100. That is why the check below only sets an upper limit of 400.
    world.Research(0, "DRV_Hazard1", 900);
    player.m_BoostAccidentRisk = 1.0f;
    EXPECT_TRUE(world.m_Server.ResearchBoost(&player));
    // Half to all of the cost goes, never below nothing.
    EXPECT_LE(world.Entry(0, "DRV_Hazard1").m_ResearchDone, 400);
    const std::vector<PlayerEvent> events = world.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_LABACCIDENT_SMALL");
    // A small accident strikes no system, so the location is 0; the large one further down carries
    // the id of the system it hit.
    EXPECT_EQ(events[0].m_Location, 0);
    EXPECT_EQ(events[0].m_Description, EnglishTexts::Text("EVENTSUM_LABACCIDENT"));
    EXPECT_TRUE(Contains(events[0].m_Message, "Tech DRV_Hazard1")) << events[0].m_Message;
    EXPECT_TRUE(Contains(events[0].m_Message, "Research progress lost: ")) << events[0].m_Message;
}

TEST(ResearchBoostTest, MediumAccidentWithoutFullColonyIsSkippedAndResearchAdvances)
{
    ResearchWorld world(1, 1);
    ServerPlayer& player = world.Player(0);
    world.Colonise(0, 0, 4, 1000); // far from full
    player.SetSavings(1000000);
    player.m_TurnResearchBonus = 300;
    world.Research(0, "DRV_Hazard2", 200);
    player.m_BoostAccidentRisk = 1.0f;
    modeltest::LogCapture log(2);
    // The whole turn is run here, not ResearchBoost alone, to show that an accident with no fully
    // developed colony to strike does not hold up the turn's research.
    world.m_Server.ResearchTurn(&player);
    EXPECT_TRUE(
        Contains(log.Out(), "ResearchBoost: Skipping lab accident.  No systems for it to occur on.\n"))
        << log.Out();
    // 200 points done plus the bonus of 300 make 500. The check is a lower limit because the
    // colony may add points of its own.
    EXPECT_GE(world.Entry(0, "DRV_Hazard2").m_ResearchDone, 500);
    EXPECT_TRUE(world.Events(0).empty());
    // The turn's boost figures are spent.
    EXPECT_EQ(player.m_BoostAccidentRisk, 0.0f);
    EXPECT_EQ(player.m_TurnResearchBonus, 0);
}

TEST(ResearchBoostTest, AccidentThatEmptiesAColonyReportsItsLoss)
{
    EnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    ResearchWorld world(1, 2);
    ServerPlayer& player = world.Player(0);
    world.Colonise(0, 0, 4, 1000); // not full: never chosen
    world.Colonise(1, 0, 0, 1);    // a planet of size 0 is full with one settler
    ASSERT_TRUE(world.System(1).IsFullyDeveloped());
    world.Research(0, "DRV_Hazard3", 500);
    player.m_BoostAccidentRisk = 1.0f;
    // Only system 1 is fully developed, so it is the one possible target and the outcome does not
    // depend on the pick.
    EXPECT_TRUE(world.m_Server.ResearchBoost(&player));

    EXPECT_EQ(world.System(1).GetPopulation(), 0);
    EXPECT_EQ(world.Entry(0, "DRV_Hazard3").m_ResearchDone, 0);
    ASSERT_EQ(world.m_Server.GetServerEvents().size(), 1u);
    EXPECT_EQ(world.m_Server.GetServerEvents()[0].m_ObjectID, servertest::SystemId(1));
    EXPECT_EQ(world.m_Server.GetServerEvents()[0].m_Code, 2);
    const std::vector<PlayerEvent> events = world.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_LABACCIDENT_LARGE");
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(servertest::SystemId(1)));
    EXPECT_TRUE(Contains(events[0].m_Description, "System 1")) << events[0].m_Description;
    const std::string& message = events[0].m_Message;
    // The percentage is a share of the cost, not of the progress: 500 points lost out of 1000 is
    // 50%, although the entry is left with nothing.
    EXPECT_TRUE(Contains(message, "Research progress lost: 50%\n")) << message;
    EXPECT_TRUE(Contains(message, "\n\n" + EnglishTexts::Text("EVENTMSG_LABACCIDENT_COLONY") + "\n"))
        << message;
    // The text about the lost colony stands in place of the population figure, so a colony that is
    // wiped out is not also reported as having lost settlers.
    EXPECT_FALSE(Contains(message, "Population lost")) << message;
}

TEST(ResearchBoostTest, AccidentDrawsInItsOrder)
{
    // Two worlds in step: the accident's draws are the system pick, the
    // severity, the progress, population and infrastructure losses.
    ResearchWorld world(1, 3);
    ResearchWorld twin(1, 3);
    for (ResearchWorld* w : {&world, &twin}) {
        w->Colonise(0, 0, 4, 0);
        w->Colonise(1, 0, 4, 0);
        w->Colonise(2, 0, 4, 0);
        // The maximum depends on the size and climate that Colonise has just set, so it is filled
        // in afterwards. All three colonies are then full and the pick runs over 0 to 2.
        for (int32_t i = 0; i < 3; ++i)
            w->System(i).m_Population = w->System(i).GetMaxPopulation(&w->Player(0));
        w->Research(0, "DRV_Hazard2", 300);
        w->Player(0).m_BoostAccidentRisk = 1.0f;
    }
    EXPECT_TRUE(world.m_Server.ResearchBoost(&world.Player(0)));

    RandomSource& random = twin.m_Server.GetRandom();
    // The twin never has the accident; its generator is drawn by hand instead. This first draw is
    // the roll against the odds, whose value does not matter because the accident is certain.
    random.GetGenerator().NextBelow(100);
    const int32_t pick = random.IntInRange(0, 2);
    const float severity = static_cast<float>(random.IntInRange(1, 5));
    // The range has a single value, so the result is not needed, but the call is repeated to keep
    // the twin's generator in step with the server's.
    random.FloatInRange(1.0f, 1.0f);
    // The severity sets both ends of the range: severity 3 gives a loss between 3% and 15%.
    // Population comes before infrastructure; swapping the two would leave the checksum equal but
    // give the wrong losses in the checks below.
    const float populationShare = random.FloatInRange(0.01f * severity, 0.05f * severity);
    const float infrastructureShare = random.FloatInRange(0.01f * severity, 0.05f * severity);
    EXPECT_EQ(world.m_Server.GetRandom().StateChecksum(), random.StateChecksum());

    const int32_t full = twin.System(pick).GetPopulation();
    // The expected value repeats the float arithmetic and the truncation to a whole number: 1001
    // settlers with a 10% loss would leave 900. The full population is read from the twin, which
    // was not struck.
    EXPECT_EQ(world.System(pick).GetPopulation(),
              static_cast<int32_t>(static_cast<float>(full) - static_cast<float>(full) * populationShare));
    EXPECT_FLOAT_EQ(world.System(pick).GetInfrastructure(), 1.0f - infrastructureShare);
    EXPECT_EQ(world.Events(0).at(0).m_Image, "EVENT_LABACCIDENT_MEDIUM");
}

TEST(ResearchBoostTest, PlagueResearchAccidentStartsAnOutbreak)
{
    EnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    ResearchWorld world(1, 1);
    ServerPlayer& player = world.Player(0);
    // The same colony is too empty for the medium accident in the earlier test, yet it is enough
    // here: an outbreak does not need a fully developed system.
    world.Colonise(0, 0, 4, 1000);
    world.Research(0, "BIO_Plg", 100);
    player.m_BoostAccidentRisk = 1.0f;
    EXPECT_TRUE(world.m_Server.ResearchBoost(&player));
    EXPECT_EQ(world.System(0).GetPlagueCount(), 1);
    const std::vector<PlayerEvent> events = world.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_PLAGUE_OUTBREAK");
    EXPECT_EQ(events[0].m_Description, EnglishTexts::Text("EVENTSUM_PLAGUE_ACCIDENT"));
    EXPECT_TRUE(Contains(events[0].m_Message, PlagueTypeUIName(0))) << events[0].m_Message;
    EXPECT_TRUE(Contains(events[0].m_Message, "System 0")) << events[0].m_Message;
    // The progress is untouched: the outbreak was the accident.
    EXPECT_EQ(world.Entry(0, "BIO_Plg").m_ResearchDone, 100);
}

TEST(ResearchBoostTest, AIResearchAccidentStartsOneRebellion)
{
    ResearchWorld world(1, 1);
    ServerPlayer& player = world.Player(0);
    world.Colonise(0, 0, 4, 1000);
    world.Research(0, "CCC_AI", 400);
    player.SetSavings(1000);
    player.m_BoostFunds = 250;
    // The result tells whether a special accident took the place of the plain one. It is true
    // here, where a rebellion starts, and false on the second call, which leaves the project
    // alone.
    EXPECT_TRUE(world.m_Server.RollLabAccidentKind(&player));
    ASSERT_NE(player.GetAIRecord(), nullptr);
    EXPECT_EQ(player.GetAIRecord()->GetState(), 1);
    EXPECT_EQ(player.m_pResearchTarget, nullptr);
    EXPECT_EQ(world.Entry(0, "CCC_AI").m_ResearchDone, 0);
    EXPECT_EQ(player.GetSavings(), 1250); // the boost comes back with the cancelled project

    // With a rebellion under way the accident is a plain one.
    world.Research(0, "CCC_AI", 400);
    EXPECT_FALSE(world.m_Server.RollLabAccidentKind(&player));
    EXPECT_EQ(player.m_pResearchTarget, world.FindTech("CCC_AI"));
}

// The limit lies at 800 of 1000 points: 799 is under budget and posts a notification, while
// exactly 800 is an ordinary completion and posts none.
TEST(ResearchTurnTest, CompletionAtEightyPercentIsOnBudget)
{
    EnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    struct Case {
        int32_t m_Done;
        const char* m_Label;
        const char* m_Summary;
        size_t m_Notifications;
    };
    for (const Case& c : {Case{799, "EVENT_RESEARCH_UNDERBUDGET", "EVENTSUM_RESEARCH_UNDERBUDGET", 1},
                          Case{800, "EVENT_RESEARCH_COMPLETE", "EVENTSUM_RESEARCH_COMPLETE", 0}}) {
        // Two players are made and the second does the research, so the pair (1, 40) shows that
        // the notification goes to the right player and not simply to player 0.
        ResearchWorld world(2, 0);
        ServerPlayer& player = world.Player(1);
        world.Research(1, "DRV_Safe", c.m_Done);
        player.GetTechTree()->AcquireTech(world.FindTech("DRV_Safe"), false, false);
        EXPECT_EQ(player.m_pResearchTarget, nullptr);
        EXPECT_FALSE(player.m_bResearchErrorRoll);
        const std::vector<PlayerEvent> events = world.Events(1);
        ASSERT_EQ(events.size(), 1u) << c.m_Done;
        EXPECT_EQ(events[0].m_Image, c.m_Label);
        EXPECT_EQ(events[0].m_Action, 1);
        EXPECT_EQ(events[0].m_Location, 0);
        EXPECT_EQ(events[0].m_Description,
                  FormatToString(EnglishTexts::Text(c.m_Summary).c_str(), "Tech DRV_Safe"));
        ASSERT_EQ(world.m_Notifications.m_Posted.size(), c.m_Notifications);
        if (c.m_Notifications) {
            EXPECT_EQ(world.m_Notifications.m_Posted[0], std::make_pair(1, 40));
        }
    }
}

TEST(ResearchTurnTest, SilentCompletionPostsNothing)
{
    ResearchWorld world(1, 0);
    // Passing true as the second argument keeps the acquisition quiet; the test above passes false
    // and gets its event.
    world.Player(0).GetTechTree()->AcquireTech(world.FindTech("DRV_Safe"), true, false);
    EXPECT_TRUE(world.Events(0).empty());
    EXPECT_TRUE(world.m_Notifications.m_Posted.empty());
}

TEST(ResearchTurnTest, TemporaryBonusCountsOnThreeTurns)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    player.AddResearchBonus(1e-8f, 3); // too small
    player.AddResearchBonus(0.5f, 0);  // no turns
    EXPECT_EQ(player.m_TempResearchModifier, 0.0f);
    player.AddResearchBonus(0.5f, 3);
    player.AddResearchBonus(0.25f, 1); // this turn only
    std::vector<float> seen;
    // The modifier is read before each turn is run. Both bonuses count at first, 0.5 + 0.25 =
    // 0.75; then the one-turn bonus is gone and 0.5 remains for two more turns, and the fourth
    // reading is 0. The test moves the turn on itself, since expiry goes by the turn number.
    for (int32_t turn = 0; turn < 4; ++turn) {
        seen.push_back(player.m_TempResearchModifier);
        world.m_Server.ResearchTurn(&player);
        world.m_Server.SetCurrentTurn(world.m_Server.m_Frame + 1);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.5f, 0.0f}));
    EXPECT_TRUE(player.m_ResearchBonuses.empty());
}

TEST(ResearchTurnTest, OverflowRefundsAtMostTheSpending)
{
    struct Case {
        float m_Rate;
        int32_t m_Bonus;
        bool m_Refunds;
    };
    // A large bonus overflows more than the points bought; with no research
    // spending there are no points bought and nothing comes back.
    for (const Case& c : {Case{0.5f, 100000, true}, Case{0.0f, 100000, false}}) {
        ResearchWorld world(1, 1);
        ServerPlayer& player = world.Player(0);
        world.Colonise(0, 0, 4, 1000);
        player.SetSavings(1000000);
        player.m_ResearchRate = c.m_Rate;
        player.m_TurnResearchBonus = c.m_Bonus;
        world.Research(0, "DRV_Safe", 0);
        // The budget is computed before the turn runs, because the turn changes the savings that
        // the expected figure starts from.
        PlayerBudget budget;
        player.ComputeBudget(budget, false);
        ASSERT_EQ(budget.m_ResearchSpending > 0, c.m_Refunds);
        world.m_Server.ResearchTurn(&player);
        EXPECT_TRUE(player.HasResearched("DRV_Safe"));
        // The bonus of 100000 against a cost of 1000 overflows by far more than was spent, so the
        // refund stops at the research spending. With a rate of 0 the spending is 0, and the
        // savings move by the balance alone.
        const int64_t expected =
            1000000LL + budget.GetBalance() + (c.m_Refunds ? budget.m_ResearchSpending : 0);
        EXPECT_EQ(player.GetSavings(), expected) << c.m_Rate;
    }
}

TEST(ResearchTurnTest, BoostPointsCountAsTheTurnsResearch)
{
    ResearchWorld world(1, 1);
    ServerPlayer& player = world.Player(0);
    world.Colonise(0, 0, 4, 1000);
    player.SetSavings(1000000);
    world.Research(0, "DRV_Safe", 0);
    player.m_BoostPoints = 300;
    world.m_Server.ResearchTurn(&player);
    EXPECT_GE(world.Entry(0, "DRV_Safe").m_ResearchDone, 300);
    EXPECT_EQ(player.m_BoostPoints, 0);
}

TEST(ResearchTurnTest, ResearchErrorRollsOncePastHalfway)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    world.Research(0, "DRV_Hazard1", 400);
    EXPECT_TRUE(player.m_bResearchErrorRoll);
    const uint32_t before = world.m_Server.GetRandom().StateChecksum();
    world.m_Server.ResearchTurn(&player);
    EXPECT_TRUE(player.m_bResearchErrorRoll);
    EXPECT_EQ(world.m_Server.GetRandom().StateChecksum(), before);
    // The progress is written straight to the entry and not through Research, which would set the
    // project again. At 400 of 1000 the roll was still pending and the generator untouched; at 600
    // the roll is made and the flag cleared.
    world.Entry(0, "DRV_Hazard1").m_ResearchDone = 600;
    world.m_Server.ResearchTurn(&player);
    EXPECT_FALSE(player.m_bResearchErrorRoll);
    EXPECT_NE(world.m_Server.GetRandom().StateChecksum(), before);
}

TEST(ResearchTurnTest, IdlePlayerIsWarnedUnlessItResearchedThisTurn)
{
    EnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    world.m_Server.SetCurrentTurn(5);
    world.m_Server.ResearchTurn(&player);
    std::vector<PlayerEvent> events = world.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_NO_RESEARCH");
    EXPECT_EQ(events[0].m_Description, EnglishTexts::Text("EVENTSUM_NO_RESEARCH"));
    EXPECT_EQ(events[0].m_Message, EnglishTexts::Text("EVENTMSG_NO_RESEARCH"));
    EXPECT_EQ(events[0].m_Action, 1);

    world.m_Server.SetCurrentTurn(6);
    // The tech is acquired quietly so that no completion event appears in turn 6. The player still
    // has no project, so only the acquisition in this turn keeps the warning away.
    player.GetTechTree()->AcquireTech(world.FindTech("DRV_Safe"), true, false);
    world.m_Server.ResearchTurn(&player);
    EXPECT_TRUE(world.Events(0).empty());
}

// Each turn takes 0.04 off and stops at 1: 1.1, 1.06, 1.02, then 1.0 and not 0.98. A value above
// the range is cut to 2, so 5.0 becomes 2.0 in one turn.
TEST(ResearchTurnTest, RebelOutputModifierDecaysToOne)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    player.m_bRebelAI = true;
    player.m_RebelOutputModifier = 1.1f;
    world.m_Server.ResearchTurn(&player);
    EXPECT_FLOAT_EQ(player.m_RebelOutputModifier, 1.06f);
    world.m_Server.ResearchTurn(&player);
    world.m_Server.ResearchTurn(&player);
    EXPECT_EQ(player.m_RebelOutputModifier, 1.0f);
    player.m_RebelOutputModifier = 5.0f;
    world.m_Server.ResearchTurn(&player);
    EXPECT_EQ(player.m_RebelOutputModifier, 2.0f);
}

} // namespace
