// The battle's end condition: the two passes of its think over the conditions
// it was handed, ties and blockers, the observer's text, its environment keys
// and the time limit deciding a battle alike in two processes.
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/EndConditionHost.h"
#include "game/combat/session/TimeLimitCondition.h"

#include "engine/core/FileSystem.h"
#include "engine/core/sim/CombatSim.h"

#include "StringTableSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A battle as the combat session's will be: a world with the end-condition host.
class TestBattle : public CombatSim, public EndConditionHost {
public:
    explicit TestBattle(uint32_t seed = 1) : CombatSim(seed), EndConditionHost(static_cast<CombatSim&>(*this))
    {
    }
    ~TestBattle() override { DestroyAllEntities(); }
    void SetUpElimination() override { ++m_EliminationCalls; }
    bool IsLocalPlayerObserver() const override { return m_bObserver; }

    EndCondition* MakeEndCondition()
    {
        return static_cast<EndCondition*>(CreateEntity(&EndCondition::s_ClassDesc, 0));
    }
    // Steps of 0.1 s until the time (within a float step).
    void RunUntil(float seconds)
    {
        while (GetTime() < seconds - 0.05f)
            Update(0.1f, true);
    }

    int m_EliminationCalls = 0;
    bool m_bObserver = false;
};

class FixedCondition : public BattleCondition {
public:
    FixedCondition(uint32_t state, std::string text) : m_State(state), m_Text(std::move(text)) {}
    uint32_t Evaluate() override
    {
        ++m_Evaluations;
        return m_State;
    }
    std::string Describe() override { return m_Text; }

    uint32_t m_State;
    std::string m_Text;
    int m_Evaluations = 0;
};

class EndConditionTest : public qvtest::StringTableSuite {
protected:
    // One think of the end condition at the battle's current time.
    void Think() { m_pEnd->Think(); }

    TestBattle m_Battle;
    EndCondition* m_pEnd = m_Battle.MakeEndCondition();
};

TEST_F(EndConditionTest, UndecidedWithoutMetConditions)
{
    Think();
    EXPECT_FALSE(m_pEnd->IsDecided());
    FixedCondition unmet(BattleCondition::STATE_FINAL, "x");
    FixedCondition optional(BattleCondition::STATE_OPTIONAL | BattleCondition::STATE_SUFFICIENT, "y");
    m_pEnd->AddCondition(&unmet);
    m_pEnd->AddCondition(&optional);
    for (int i = 0; i < 3; ++i)
        Think();
    EXPECT_FALSE(m_pEnd->IsDecided());
    EXPECT_EQ(m_pEnd->GetResultFlags(), 0);
    EXPECT_EQ(m_pEnd->GetResultText(), "");
}

TEST_F(EndConditionTest, DecisionRules)
{
    using B = BattleCondition;
    struct Case {
        const char* name;
        std::vector<uint32_t> states;
        int32_t decidedBy; // index of the deciding condition, -1 for none
    };
    const Case cases[] = {
        // Elimination met while the time limit runs (optional): nothing pending.
        {"elimination before the time limit", {10, 17}, 1},
        // A sufficient condition waits for an unmet blocker.
        {"pending blocker", {B::STATE_MET | B::STATE_SUFFICIENT, B::STATE_BLOCKER}, -1},
        {"blocker optional", {B::STATE_MET | B::STATE_SUFFICIENT, B::STATE_BLOCKER | B::STATE_OPTIONAL}, 0},
        // A sufficient condition ends the battle over a pending non-blocker.
        {"pending without bit 2", {B::STATE_MET | B::STATE_SUFFICIENT, 0}, 0},
        // Neither final nor sufficient: only when every unmet one is optional.
        {"plain met, pending", {B::STATE_MET, 0}, -1},
        {"plain met, optional", {B::STATE_MET, B::STATE_OPTIONAL}, 0},
        // A final condition ends it whatever is pending.
        {"final over a blocker", {B::STATE_BLOCKER, 11}, 1},
        // Equal change times: bit 1 wins the tie, from either place.
        {"tie, final second", {17, 11}, 1},
        {"tie, final first", {11, 17}, 0},
        // Bit 1 equal: a condition with bits 3 and 4 gives way to one without.
        {"tie, optional sufficient gives way", {B::STATE_MET | 0x18, B::STATE_MET | B::STATE_SUFFICIENT}, 1},
        {"tie, neither gives way", {B::STATE_MET | B::STATE_SUFFICIENT, B::STATE_MET | 0x18}, 0},
        {"tie, the earlier stays", {17, 17}, 0},
    };
    for (const Case& c : cases) {
        TestBattle battle;
        EndCondition* end = battle.MakeEndCondition();
        std::vector<std::unique_ptr<FixedCondition>> conditions;
        for (size_t i = 0; i < c.states.size(); ++i) {
            conditions.push_back(std::make_unique<FixedCondition>(c.states[i], "text" + std::to_string(i)));
            end->AddCondition(conditions.back().get());
        }
        end->Think();
        if (c.decidedBy < 0) {
            EXPECT_FALSE(end->IsDecided()) << c.name;
            continue;
        }
        ASSERT_TRUE(end->IsDecided()) << c.name;
        EXPECT_EQ(end->GetResultFlags(), static_cast<int32_t>(c.states[static_cast<size_t>(c.decidedBy)]))
            << c.name;
        EXPECT_EQ(end->GetResultText(), "text" + std::to_string(c.decidedBy)) << c.name;
    }
}

TEST_F(EndConditionTest, ABlockerHoldsTheEndUntilItIsMetOrOptional)
{
    FixedCondition sufficient(BattleCondition::STATE_MET | BattleCondition::STATE_SUFFICIENT, "won");
    FixedCondition blocker(BattleCondition::STATE_BLOCKER, "blocker");
    m_pEnd->AddCondition(&sufficient);
    m_pEnd->AddCondition(&blocker);
    Think();
    EXPECT_FALSE(m_pEnd->IsDecided());
    m_Battle.RunUntil(2.0f);
    blocker.m_State = BattleCondition::STATE_MET;
    Think();
    // The blocker became met later, so it is the later change and decides.
    ASSERT_TRUE(m_pEnd->IsDecided());
    EXPECT_EQ(m_pEnd->GetResultText(), "blocker");
    EXPECT_EQ(m_pEnd->GetEntries()[0].m_ChangeTime, 0.0f);
    EXPECT_FLOAT_EQ(m_pEnd->GetEntries()[1].m_ChangeTime, 2.0f);
}

TEST_F(EndConditionTest, TheLaterMetConditionDecidesAndTheDecisionIsFinal)
{
    FixedCondition early(BattleCondition::STATE_MET, "early");
    FixedCondition later(0, "later");
    m_pEnd->AddCondition(&early);
    m_pEnd->AddCondition(&later);
    Think(); // early met, later pending: undecided
    EXPECT_FALSE(m_pEnd->IsDecided());
    m_Battle.RunUntil(1.0f);
    later.m_State = BattleCondition::STATE_MET | BattleCondition::STATE_FINAL;
    Think();
    ASSERT_TRUE(m_pEnd->IsDecided());
    EXPECT_EQ(m_pEnd->GetResultText(), "later");
    EXPECT_EQ(m_pEnd->GetResultFlags(), 3);

    // Afterwards a think only schedules the next one.
    FixedCondition added(BattleCondition::STATE_MET | BattleCondition::STATE_FINAL, "added");
    m_pEnd->AddCondition(&added);
    const int evaluations = early.m_Evaluations;
    m_pEnd->SetNextThink(FLT_MAX);
    Think();
    EXPECT_EQ(early.m_Evaluations, evaluations);
    EXPECT_EQ(added.m_Evaluations, 0);
    EXPECT_EQ(m_pEnd->GetResultText(), "later");
    EXPECT_TRUE(m_pEnd->IsThinkScheduled());
}

TEST_F(EndConditionTest, TheObserverGetsItsOwnTextAndTheSameFlags)
{
    m_Battle.m_bObserver = true;
    FixedCondition won(17, "victory");
    m_pEnd->AddCondition(&won);
    Think();
    ASSERT_TRUE(m_pEnd->IsDecided());
    EXPECT_EQ(m_pEnd->GetResultFlags(), 17);
    EXPECT_EQ(m_pEnd->GetResultText(), "The battle is over.");
}

TEST_F(EndConditionTest, RemoveConditionTakesTheFirstEntryOnly)
{
    FixedCondition a(0, "a");
    FixedCondition b(0, "b");
    m_pEnd->AddCondition(&a);
    m_pEnd->AddCondition(&b);
    m_pEnd->AddCondition(&a);
    m_pEnd->RemoveCondition(&a);
    ASSERT_EQ(m_pEnd->GetEntries().size(), 2u);
    EXPECT_EQ(m_pEnd->GetEntries()[0].m_pCondition, &b);
    EXPECT_EQ(m_pEnd->GetEntries()[1].m_pCondition, &a);
    EXPECT_EQ(m_pEnd->GetEntries()[1].m_ChangeTime, FLT_MAX);
    m_pEnd->RemoveCondition(&b);
    m_pEnd->RemoveCondition(&b); // not listed: nothing
    EXPECT_EQ(m_pEnd->GetEntries().size(), 1u);
}

// Loads an environment with the end condition's block and runs the battle
// until it is decided; returns the decision's time, flags and text.
struct Decision {
    float time = -1.0f;
    int32_t flags = 0;
    std::string text;
    int eliminationCalls = 0;
};

Decision RunTimeLimitedBattle(uint32_t seed, const char* block)
{
    Decision decision;
    TestBattle battle(seed);
    qvtest::WriteFile("battle.env", block);
    if (!battle.LoadEnvironment("battle.env"))
        return decision;
    decision.eliminationCalls = battle.m_EliminationCalls;
    EndCondition* end = battle.GetEndCondition();
    if (!end)
        return decision;
    for (int i = 0; i < 1000 && !end->IsDecided(); ++i)
        battle.Update(0.1f, true);
    if (end->IsDecided()) {
        decision.time = battle.GetTime();
        decision.flags = end->GetResultFlags();
        decision.text = end->GetResultText();
    }
    return decision;
}

TEST_F(EndConditionTest, TheEnvironmentBlockRegistersAndHandsOverItsKeys)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    {
        TestBattle battle;
        qvtest::WriteFile("plain.env", "EndCondition\n{\n  nested { time 5 }\n  elimination 0\n}\n");
        ASSERT_TRUE(battle.LoadEnvironment("plain.env"));
        ASSERT_NE(battle.GetEndCondition(), nullptr);
        EXPECT_EQ(battle.GetEndCondition()->GetClassDesc().Name(), std::string("EndCondition"));
        EXPECT_EQ(battle.GetTimeLimit(), nullptr) << "the nested block is skipped";
        EXPECT_EQ(battle.m_EliminationCalls, 0);
        EXPECT_TRUE(battle.GetEndCondition()->IsThinkScheduled());
        EXPECT_FLOAT_EQ(battle.GetEndCondition()->GetThinkTime(), 0.5f);
        // Destroying the entity clears the battle's reference.
        battle.GetEndCondition()->Destroy();
        battle.Update(0.1f, true);
        EXPECT_EQ(battle.GetEndCondition(), nullptr);
    }

    const Decision d = RunTimeLimitedBattle(7, "EndCondition\n{\n  time 30\n  elimination true\n}\n");
    EXPECT_EQ(d.eliminationCalls, 1);
    // Thinks about every 0.5 s: the first at or after 30 s decides, as a draw.
    EXPECT_GE(d.time, 30.0f - 1e-3f);
    EXPECT_LT(d.time, 30.65f);
    EXPECT_EQ(d.flags, 11);
    EXPECT_EQ(d.text, "Time is up: the battle ends in a draw.");

    // A repeated key moves the limit and adds the condition once.
    const Decision moved = RunTimeLimitedBattle(7, "EndCondition\n{\n  time 30\n  time 12\n}\n");
    EXPECT_GE(moved.time, 12.0f - 1e-3f);
    EXPECT_LT(moved.time, 12.65f);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

TEST_F(EndConditionTest, ATimeLimitDecidesAtTheSameStepInTwoProcesses)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    const char* block = "EndCondition\n{\n  time 30\n}\n";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const Decision d = RunTimeLimitedBattle(99, block);
        const int32_t out[2] = {static_cast<int32_t>(std::bit_cast<uint32_t>(d.time)), d.flags};
        const bool ok = write(fds[1], out, sizeof(out)) == static_cast<ssize_t>(sizeof(out));
        close(fds[1]);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    int32_t theirs[2] = {0, 0};
    ASSERT_EQ(read(fds[0], theirs, sizeof(theirs)), static_cast<ssize_t>(sizeof(theirs)));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const Decision ours = RunTimeLimitedBattle(99, block);
    EXPECT_GE(ours.time, 30.0f - 1e-3f);
    EXPECT_EQ(static_cast<int32_t>(std::bit_cast<uint32_t>(ours.time)), theirs[0])
        << "the same battle time, bit for bit";
    EXPECT_EQ(ours.flags, 11);
    EXPECT_EQ(theirs[1], 11);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

} // namespace
