/*
 * Tests the tech tree of one player, from growing it out of a catalogue to saving and loading it.
 * The first tests use a small catalogue in memory and a fake owner that supplies turn, species and
 * budget and records what the tree reports back; the later ones use the shipped catalogue. A tree
 * has to go through Init, or be filled from records or a save, before research can start, and
 * research has to be started before points can complete it. Expected random results are found by
 * running a second generator with the same seed beside the tree's.
 */
#include "game/defs/TechTree.h"
#include "TechTestSupport.h"
#include "engine/core/FieldWalk.h"
#include "engine/core/RandomSource.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/GZFileStream.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/SpeciesInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using techtest::Contains;

namespace {

// A small catalogue. For Human (species 0): Half is drawn (odds 0.5), Never is
// never kept; Free and Chain come free with the root; Both is reached from A and
// from Free; Needs waits for A; Locked waits for an explicit unlock.
const char* const kTreeTechText = R"(
tech { name DRV_Root
       allows "DRV_A RP:100"
       allows "DRV_Free RP:0"
       allows "DRV_Half RP:50 Human:50"
       allows "DRV_Never RP:10 Human:0"
       allows "DRV_Locked RP:30" }
tech { name DRV_A
       allows "DRV_Both RP:150" }
tech { name DRV_Free
       allows "DRV_Both RP:200"
       allows "DRV_Chain RP:0"
       allows "DRV_Needs RP:20" }
tech { name DRV_Chain }
tech { name DRV_Both }
tech { name DRV_Half }
tech { name DRV_Needs
       requires DRV_A }
tech { name DRV_Locked
       unlock_explicitly true }
tech { name DRV_Never
       allows "DRV_Extra RP:70" }
tech { name DRV_Extra }
)";

// Plays the player's side for a tree. The tree asks it for the turn, species and research budget,
// which a test sets through the public fields, and its calls back are kept in acquired and events
// in the order they came.
struct FakeOwner : TechTreeOwner {
    int32_t GetCurrentTurn() const override { return turn; }
    int32_t GetSpeciesIndex() const override { return species; }
    void OnTechAcquired(Tech* tech, bool quiet) override
    {
        // A "!" after the name marks an acquisition that was not quiet, so a test can check the
        // tech and the flag in one string.
        acquired.push_back(tech->m_Name + (quiet ? "" : "!"));
    }
    void PostEvent(const char* label, const char* summary, const char* message, int32_t eventTurn) override
    {
        events.push_back(std::string(label) + "|" + summary + "|" + std::to_string(eventTurn));
        (void)message;
    }
    void GetResearchBudget(float& p, float& e) override
    {
        p = points;
        e = extra;
    }

    int32_t turn = 3;
    int32_t species = 0;
    std::vector<std::string> acquired;
    std::vector<std::string> events;
    float points = 0.0f;
    float extra = 0.0f;
};

// Trees in these tests are local objects that point to m_pMaster and m_Owner, so they end before
// the fixture does.
class TechTreeTest : public ::testing::Test {
protected:
    // The catalogue's texts are not localised here; its warnings stay quiet.
    void SetUp() override { techtest::LoadWarnings(kTreeTechText, &m_pMaster); }

    // A misspelt name is reported here, but the test goes on with a null pointer.
    Tech* T(const char* name) const
    {
        Tech* tech = m_pMaster->FindTech(name);
        EXPECT_NE(tech, nullptr) << name;
        return tech;
    }
    // Gives -1 for a tech outside the tree, apart from the states 1 known, 2 researchable and 4
    // researched.
    int32_t State(const TechTree& tree, const char* name) const
    {
        const TechEx* te = tree.GetTechEx(T(name));
        return te ? te->m_State : -1;
    }
    // Builds a Human tree and checks that it drew exactly draws values.
    void Build(TechTree& tree, int32_t mode, int draws, uint32_t seed = 7)
    {
        // Both generators start from the same seed. After mirror has been moved on by draws
        // values, the next value of the two agrees only if Init used that many; one draw more or
        // fewer puts them out of step.
        RandomSource random(seed), mirror(seed);
        ASSERT_TRUE(tree.Init(0, random, mode));
        for (int i = 0; i < draws; ++i)
            mirror.GetGenerator().NextUInt32();
        EXPECT_EQ(random.GetGenerator().NextUInt32(), mirror.GetGenerator().NextUInt32()) << "mode " << mode;
    }

    std::unique_ptr<MasterTechTree> m_pMaster;
    FakeOwner m_Owner;
};

TEST_F(TechTreeTest, BuildModesDecideWhichBranchesExist)
{
    TechTree everything(nullptr, m_pMaster.get());
    // With every branch kept, even Human:0 does not hold Never back, and through Never the tree
    // reaches Extra.
    Build(everything, TechTree::BUILD_EVERYTHING, 0);
    EXPECT_TRUE(everything.IsInTree(T("DRV_Never")));
    EXPECT_TRUE(everything.IsInTree(T("DRV_Extra")));

    TechTree possible(nullptr, m_pMaster.get());
    Build(possible, TechTree::BUILD_ALL_POSSIBLE, 0);
    EXPECT_TRUE(possible.IsInTree(T("DRV_Half")));
    EXPECT_FALSE(possible.IsInTree(T("DRV_Never")));
    // Extra is missing because its one branch comes from Never, although Extra itself has no odds
    // set against it.
    EXPECT_FALSE(possible.IsInTree(T("DRV_Extra")));

    // By chance: one draw, for the one branch with odds strictly between 0 and 1.
    bool sawHalf = false, sawNoHalf = false;
    for (uint32_t seed = 1; seed < 30; ++seed) {
        TechTree chance(nullptr, m_pMaster.get());
        // Branches without odds are certain and those with odds 0 are impossible, so neither kind
        // draws. That leaves Half at 50 percent as the one draw.
        Build(chance, TechTree::BUILD_BY_CHANCE, 1, seed);
        EXPECT_FALSE(chance.IsInTree(T("DRV_Never")));
        EXPECT_TRUE(chance.IsInTree(T("DRV_A")));
        (chance.IsInTree(T("DRV_Half")) ? sawHalf : sawNoHalf) = true;
    }
    // With a fixed run of 29 seeds the result is the same each time; both outcomes must turn up,
    // or the draw would not be deciding anything.
    EXPECT_TRUE(sawHalf && sawNoHalf);
}

TEST_F(TechTreeTest, InitResearchesTheRootsAndOpensTheirBranches)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    struct Row {
        const char* name;
        int32_t state;
        int32_t cost;
    };
    const Row rows[] = {
        {"DRV_Root", 4, TechEx::kNoCost},
        {"DRV_A", 2, 100},
        {"DRV_Free", 4, 0},   // a free branch hands its target over
        {"DRV_Chain", 4, 0},  // ... recursively
        {"DRV_Both", 2, 200}, // reached from Free so far
        {"DRV_Half", 2, 50},
        {"DRV_Needs", 1, 20}, // needs DRV_A
        {"DRV_Locked", 1, 30},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(State(tree, row.name), row.state) << row.name;
        EXPECT_EQ(tree.GetResearchCost(T(row.name)), row.cost) << row.name;
    }
    // The three are Root, Free and Chain: Root by the start itself, the others through branches
    // that cost 0.
    EXPECT_EQ(tree.CountResearched(), 3);
    EXPECT_EQ(tree.GetAcquisitionCounter(), 3);
    // The names carry no "!", so what Init hands out is acquired quietly. Chain follows Free
    // because its free branch opens only once Free is researched.
    EXPECT_EQ(m_Owner.acquired, (std::vector<std::string>{"DRV_Root", "DRV_Free", "DRV_Chain"}));
    EXPECT_EQ(tree.FindFirstResearchable(), T("DRV_A"));

    // The second branch to Both lowers its cost; Needs is met now.
    tree.AcquireTech(T("DRV_A"), false, false);
    // Free leads to Both for 200 and A for 150. With both researched, the cheaper of the open
    // branches counts.
    EXPECT_EQ(tree.GetResearchCost(T("DRV_Both")), 150);
    EXPECT_EQ(State(tree, "DRV_Needs"), 2);
    // The branch from the researched root is not enough for Locked: it stays known until
    // UnlockTech is called.
    EXPECT_EQ(State(tree, "DRV_Locked"), 1);
    EXPECT_EQ(m_Owner.acquired.back(), "DRV_A!");

    EXPECT_FALSE(tree.UnlockTech(T("DRV_A"), false)) << "already researched";
    EXPECT_TRUE(tree.UnlockTech(T("DRV_Locked"), false));
    EXPECT_EQ(State(tree, "DRV_Locked"), 2);
    // Never is not part of this tree, so there is nothing to unlock.
    EXPECT_FALSE(tree.UnlockTech(T("DRV_Never"), false));
    // The name is compared without regard to case, and the tech has to be researched: Half is in
    // the tree but open, so it does not count.
    EXPECT_TRUE(tree.HasTechNamed("drv_a"));
    EXPECT_FALSE(tree.HasTechNamed("DRV_Half"));
}

// Out-of-tree species indexes come from saved games and peers.
TEST_F(TechTreeTest, InitRefusesAnUnknownSpecies)
{
    TechTree tree(nullptr, m_pMaster.get());
    RandomSource random(1);
    qvtest::CaptureFd err(2);
    // Valid species run from 0 to 5, so 6 and -1 are the nearest values outside on either side.
    EXPECT_FALSE(tree.Init(6, random, 0));
    EXPECT_FALSE(tree.Init(-1, random, 0));
    EXPECT_TRUE(Contains(err.Text(), "TechTree::Init: species index -1 is out of range"));
    // A refused Init leaves the tree empty: not even the root is in it.
    EXPECT_EQ(tree.CountResearched(), 0);
    EXPECT_FALSE(tree.IsInTree(T("DRV_Root")));
}

TEST_F(TechTreeTest, AddingAndAcquiringOutsideTheGrownTree)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);

    // Extra is reached only through Never, which this tree lacks.
    EXPECT_TRUE(tree.AddTech(T("DRV_Extra")));
    // No tech in the tree leads to Extra, so there is no branch to take a cost from and it gets 1.
    EXPECT_EQ(tree.GetResearchCost(T("DRV_Extra")), 1);
    EXPECT_TRUE(tree.GetTechEx(T("DRV_Extra"))->m_bAdded);

    EXPECT_TRUE(tree.AcquireByName("DRV_Extra", true, true));
    EXPECT_TRUE(tree.IsResearched(T("DRV_Never")));
    EXPECT_TRUE(tree.IsResearched(T("DRV_Extra")));
    // The branch from Root asks for 10 points, and that stays recorded as the cost although the
    // tech was handed over without research.
    EXPECT_EQ(tree.GetResearchCost(T("DRV_Never")), 10) << "cheapest branch from a tech in the tree";
    // The refresh joined the added techs to the tree's branches.
    const auto& rootAllows = tree.GetTechEx(T("DRV_Root"))->m_Allows;
    // The catalogue lists Locked after Never, but the refresh appends the new branch behind those
    // the tree already had, so the branch to Never comes last.
    EXPECT_EQ(rootAllows.back()->m_pTo, T("DRV_Never"));
    ASSERT_EQ(tree.GetTechEx(T("DRV_Never"))->m_Allows.size(), 1u);
    EXPECT_FALSE(tree.AcquireByName("DRV_Nothing", true, true));

    // Without adding, prerequisites are acquired along the tree's own branches.
    TechTree other(&m_Owner, m_pMaster.get());
    Build(other, TechTree::BUILD_ALL_POSSIBLE, 0);
    // Needs lies behind Free, which is researched, and requires A, which is not, so A has to be
    // acquired on the way.
    other.AcquireWithPrerequisites(T("DRV_Needs"), true, false);
    EXPECT_TRUE(other.IsResearched(T("DRV_A")));
    EXPECT_TRUE(other.IsResearched(T("DRV_Needs")));
    // Adding is off, so a tech outside the tree is left out instead of being brought in with its
    // prerequisites.
    other.AcquireWithPrerequisites(T("DRV_Extra"), true, false);
    EXPECT_FALSE(other.IsInTree(T("DRV_Extra")));

    other.AcquireAll();
    // The tree holds Root, A, Free, Half, Locked, Both, Chain and Needs. Locked is included, so
    // acquiring everything does not wait for explicit unlocks.
    EXPECT_EQ(other.CountResearched(), 8);
}

// Two techs whose branches lead to each other: growing, free branches and
// acquiring with prerequisites each stop where they started.
TEST(TechTreeCrossLink, TechsThatLeadToEachOtherAreGrownAndAcquiredOnce)
{
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings(R"(
tech { name DRV_Root allows "DRV_A RP:100" }
tech { name DRV_A allows "DRV_B RP:50" }
tech { name DRV_B allows "DRV_A RP:0" allows "DRV_C RP:0" }
tech { name DRV_C allows "DRV_B RP:0" }
)",
                           &master);
    // One branch for each of the five allows entries in the text, so links that run back are kept
    // in the catalogue.
    ASSERT_EQ(master->GetBranches().size(), 5u);
    FakeOwner owner;
    TechTree tree(&owner, master.get());
    RandomSource random(3);
    ASSERT_TRUE(tree.Init(0, random, TechTree::BUILD_ALL_POSSIBLE));
    // The free branch from B to A has no effect yet, because B itself is not researched. A can be
    // reached from Root for 100, which is not free.
    EXPECT_EQ(owner.acquired, (std::vector<std::string>{"DRV_Root"}));

    tree.AcquireWithPrerequisites(master->FindTech("DRV_B"), true, false);
    // B first needs A (the branch to B in the tree); researching B then brings
    // C free, whose free branch back to B finds B done.
    EXPECT_EQ(owner.acquired, (std::vector<std::string>{"DRV_Root", "DRV_A", "DRV_B", "DRV_C"}));
    // A tech acquired twice through the loop would also show up as a repeated name in the list
    // above.
    EXPECT_EQ(tree.CountResearched(), 4);
}

TEST_F(TechTreeTest, StartResearchRefusals)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    qvtest::CaptureFd err(2);
    struct Row {
        int32_t index;
        const char* message;
    };
    const int32_t a = T("DRV_A")->m_Index;
    EXPECT_TRUE(tree.StartResearch(a));
    EXPECT_TRUE(tree.IsResearching(T("DRV_A")));
    // The second row checks just the end of its message, since the index in it depends on the size
    // of the catalogue. The last row repeats A, which is refused now because its research is
    // already running.
    const Row rows[] = {
        {-1, "TechTree: Can't start research.  -1 is not a valid tech ID.\n"},
        {m_pMaster->GetTechCount(), "is not a valid tech ID.\n"},
        {T("DRV_Never")->m_Index, "TechTree: Can't research DRV_Never.  Tech is unobtainable.\n"},
        {T("DRV_Root")->m_Index, "because DRV_Root isn't researchable.\n"},
        {a, "because DRV_A isn't researchable.\n"},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(tree.StartResearch(row.index)) << row.message;
    std::string log = err.Text();
    err.Restore();
    SetConsoleVerbosity(verbosity);
    for (const Row& row : rows)
        EXPECT_TRUE(Contains(log, row.message)) << row.message;
    // Stopping puts the tech back among the researchable ones, so it could be started again.
    tree.StopResearch(a);
    EXPECT_TRUE(tree.IsResearchable(T("DRV_A")));
}

TEST_F(TechTreeTest, ResearchWindowAndLeftoverPoints)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    Tech* a = T("DRV_A");
    ASSERT_TRUE(tree.StartResearch(a->m_Index));
    RandomSource random(5);

    // 40 of 100 lies below the window's low end: no completion this turn.
    int32_t leftover = 0;
    tree.RollResearchCompletion(random, {{a, 40}}, leftover);
    // The points are kept even though no roll took place, and none go to the leftover.
    EXPECT_EQ(tree.GetTechEx(a)->m_ResearchDone, 40);
    EXPECT_EQ(leftover, 0);
    EXPECT_TRUE(tree.IsResearching(a));

    // 200 points: 110 fill the window to 150, which always completes.
    tree.SetResearchFraction(a, 0.0f);
    leftover = 7;
    tree.RollResearchCompletion(random, {{a, 200}}, leftover);
    EXPECT_EQ(tree.GetTechEx(a)->m_ResearchDone, 150);
    // Progress had been set back to 0, so 150 of the 200 points were used, one and a half times
    // the cost of 100. The other 50 were added to the 7 that leftover already held.
    EXPECT_EQ(leftover, 57);
    EXPECT_TRUE(tree.IsResearched(a));
    EXPECT_EQ(m_Owner.acquired.back(), "DRV_A!");
    // The tech completed on reaching the top of the window, so no event about going over budget is
    // posted.
    EXPECT_TRUE(m_Owner.events.empty());
}

// 10 points take a tech of cost 100 from 90 to 100: odds (100 - 50) / 150.
TEST_F(TechTreeTest, OverBudgetIsPostedOnceWhenTheRollFails)
{
    // Looks for a seed whose first two rolls both fail. The first call brings progress to 100 with
    // odds of 50 / 150, about 0.333, and the second to 110 with odds of 60 / 150 = 0.4. Rolls
    // above 0.34 and 0.41 miss both with a little room for rounding.
    uint32_t seed = 1;
    for (;; ++seed) {
        RandomSource probe(seed);
        float first = static_cast<float>(probe.GetGenerator().NextUInt32() / 4294967295.0);
        float second = static_cast<float>(probe.GetGenerator().NextUInt32() / 4294967295.0);
        if (first > 0.34f && second > 0.41f)
            break;
    }
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    Tech* a = T("DRV_A");
    ASSERT_TRUE(tree.StartResearch(a->m_Index));
    // Progress is written straight into the entry, because reaching 90 by applying points would
    // already use up a roll.
    tree.GetTechEx(a)->m_ResearchDone = 90;
    // A new source with the seed found above, so that the tree's two rolls are the first two
    // values tested there. Build used a source of its own.
    RandomSource random(seed);
    int32_t leftover = 0;
    tree.RollResearchCompletion(random, {{a, 10}}, leftover);
    EXPECT_EQ(tree.GetTechEx(a)->m_ResearchDone, 100);
    EXPECT_FALSE(tree.IsResearched(a));
    tree.RollResearchCompletion(random, {{a, 10}}, leftover);
    EXPECT_FALSE(tree.IsResearched(a));
    // Two rolls failed with progress at or over the cost, yet there is one event: it is not
    // repeated in later turns.
    ASSERT_EQ(m_Owner.events.size(), 1u);
    // The language file's text is used as it is, never as a format.
    EXPECT_TRUE(Contains(m_Owner.events[0], "EVENT_RESEARCH_OVERBUDGET|"));
    EXPECT_TRUE(Contains(m_Owner.events[0], "|3"));
}

// Each pair with points applied and no certain completion draws once; a Varu
// owner draws twice and keeps the lower roll.
TEST_F(TechTreeTest, CompletionRollsDrawInAFixedOrder)
{
    for (int32_t species : {0, 5}) {
        m_Owner.species = species;
        TechTree tree(&m_Owner, m_pMaster.get());
        Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
        Tech* half = T("DRV_Half");
        Tech* a = T("DRV_A");
        tree.StartResearch(a->m_Index);
        tree.StartResearch(half->m_Index);
        RandomSource random(11), mirror(11);
        int32_t leftover = 0;
        // A takes 60 points, which lies inside its window from 50 to 150, and rolls. The pair with
        // 0 points is passed over. The last pair fills Half to 75, one and a half times its cost
        // of 50, which completes it without a roll and leaves 200 - 75 = 125.
        tree.RollResearchCompletion(random, {{a, 60}, {half, 0}, {half, 200}}, leftover);
        const int draws = species == 5 ? 2 : 1;
        for (int i = 0; i < draws; ++i)
            mirror.GetGenerator().NextUInt32();
        // Equal next values show that the tree drew exactly once for species 0 and exactly twice
        // for species 5.
        EXPECT_EQ(random.GetGenerator().NextUInt32(), mirror.GetGenerator().NextUInt32()) << species;
        EXPECT_TRUE(tree.IsResearched(half));
        EXPECT_EQ(leftover, 125);
    }
}

TEST_F(TechTreeTest, ResearchLeftAsideDecays)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    Tech* a = T("DRV_A");
    Tech* half = T("DRV_Half");
    tree.SetResearchFraction(a, 0.07f);
    tree.SetResearchFraction(half, 0.5f);
    tree.StartResearch(half->m_Index);
    RandomSource random(1);
    int32_t leftover = 0;
    tree.RollResearchCompletion(random, {}, leftover);
    // The fraction 0.07 of a cost of 100 gave 7 points, and one call without research on A took 5
    // of them away.
    EXPECT_EQ(tree.GetTechEx(a)->m_ResearchDone, 2);
    tree.RollResearchCompletion(random, {}, leftover);
    // Another 5 would lead to -3, so the loss stops at 0.
    EXPECT_EQ(tree.GetTechEx(a)->m_ResearchDone, 0);
    EXPECT_EQ(tree.GetTechEx(half)->m_ResearchDone, 25) << "research in progress keeps";
    // Progress is points over cost: 25 of 50.
    EXPECT_FLOAT_EQ(tree.GetResearchProgress(half), 0.5f);
    // A negative fraction counts as 0 and cannot leave negative points behind.
    tree.SetResearchFraction(half, -1.0f);
    EXPECT_EQ(tree.GetTechEx(half)->m_ResearchDone, 0);
}

TEST_F(TechTreeTest, TurnsToResearch)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    Tech* a = T("DRV_A");
    // A tenth of the cost of 100 is done, so 90 points remain for every row below.
    tree.SetResearchFraction(a, 0.1f);
    struct Row {
        float points;
        float extra;
        int32_t turns;
    };
    // At 30 points a turn the remaining 90 take 3 turns, at 45 they take 2, and without points
    // there is no answer, given as -1. Extra points come off the remainder first: 60 leave 30, one
    // turn of work, while 90 leave nothing to count and give -1 as well.
    const Row rows[] = {{30, 0, 3}, {45, 0, 2}, {0, 0, -1}, {30, 90, -1}, {30, 60, 1}};
    for (const Row& row : rows) {
        m_Owner.points = row.points;
        m_Owner.extra = row.extra;
        EXPECT_EQ(tree.GetTurnsToResearch(a), row.turns) << row.points << " " << row.extra;
    }
    m_Owner.points = 30;
    // No tech, a tech already researched and a tech that is known but not yet open give -1 too,
    // although there is a budget.
    EXPECT_EQ(tree.GetTurnsToResearch(nullptr), -1);
    EXPECT_EQ(tree.GetTurnsToResearch(T("DRV_Root")), -1);
    EXPECT_EQ(tree.GetTurnsToResearch(T("DRV_Needs")), -1);
    TechTree ownerless(nullptr, m_pMaster.get());
    Build(ownerless, TechTree::BUILD_ALL_POSSIBLE, 0);
    // Without an owner there is no budget to ask for, so the answer is -1 even for a tech that is
    // open.
    EXPECT_EQ(ownerless.GetTurnsToResearch(a), -1);
}

TEST_F(TechTreeTest, AcquiredInTurnsKeepsTheRangeAndSortsByTurnNotByOrder)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    // Acquired in one order, stamped with turns in the other (a loaded game).
    m_Owner.turn = 7;
    tree.AcquireTech(T("DRV_A"), true, false);
    m_Owner.turn = 5;
    tree.AcquireTech(T("DRV_Half"), true, false);
    TechTree::ResearchedList list;
    // Both ends of the range belong to it: Half was acquired in turn 5 and A in turn 7. Half comes
    // first by its turn, although it was acquired second.
    tree.ListAcquiredInTurns(list, 5, 7, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, T("DRV_Half"));
    EXPECT_EQ(list[0].second, 5);
    EXPECT_EQ(list[1].first, T("DRV_A"));
    list.clear();
    tree.ListAcquiredInTurns(list, 6, 2147483647, true);
    ASSERT_EQ(list.size(), 1u) << "turn 5 is outside the range";
    EXPECT_EQ(list[0].first, T("DRV_A"));
    list.clear();
    // A range from turn 0 takes in turn 3, when the root was acquired, so the root is missing
    // because it is a root and not because of its turn.
    tree.ListAcquiredInTurns(list, 0, 2147483647, false);
    for (const auto& entry : list)
        EXPECT_NE(entry.first, T("DRV_Root")) << "roots are left out";
}

TEST_F(TechTreeTest, ResearchedBetweenSkipsRootsAndSortsByOrder)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    m_Owner.turn = 5;
    tree.AcquireTech(T("DRV_Half"), true, false);
    tree.AcquireTech(T("DRV_A"), true, false);
    TechTree::ResearchedList list;
    tree.ListResearchedBetween(list, 5, 9, false);
    ASSERT_EQ(list.size(), 2u);
    // Half was acquired first, but with the last argument false the list follows the catalogue,
    // where A stands before it.
    EXPECT_EQ(list[0].first, T("DRV_A")) << "index order";
    EXPECT_EQ(list[1].second, 5);
    list.clear();
    tree.ListResearchedBetween(list, 0, 9, true);
    // With the last argument true the list follows the order of acquisition: Free and Chain from
    // Init, then Half, then A.
    ASSERT_EQ(list.size(), 4u) << "the root is left out";
    EXPECT_EQ(list[0].first, T("DRV_Free"));
    EXPECT_EQ(list[3].first, T("DRV_A"));

    LabAccidentRow row;
    EXPECT_TRUE(GetLabAccidentRow(3, row));
    EXPECT_EQ(row.m_StrikesSystem, 1);
    EXPECT_FLOAT_EQ(row.m_InfrastructureLostTo, 0.25f);
    // row still holds what was read for 3, so the zero below shows that a refused index clears it.
    EXPECT_FALSE(GetLabAccidentRow(4, row));
    EXPECT_EQ(row.m_StrikesSystem, 0);
}

TEST_F(TechTreeTest, RecordsCopyATreeAndItsCheckValue)
{
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    tree.AcquireTech(T("DRV_A"), true, false);
    tree.AddTech(T("DRV_Extra"));
    tree.AcquireTech(T("DRV_Extra"), true, false);
    tree.StartResearch(T("DRV_Half")->m_Index);
    // 0.4 of Half's cost of 50 is 20 points, the value looked for in the copy.
    tree.SetResearchFraction(T("DRV_Half"), 0.4f);

    std::vector<TechInitRecord> shapes;
    std::vector<TechSyncRecord> states;
    tree.GetInit(shapes);
    tree.GetSync(states);

    TechTree copy(nullptr, m_pMaster.get());
    // The shape comes first, since it creates the entries that the state records then fill in.
    EXPECT_TRUE(copy.ResetFromInit(shapes));
    copy.OnEvent(states);
    EXPECT_EQ(copy.ComputeChecksum(), tree.ComputeChecksum());
    EXPECT_EQ(copy.GetTechEx(T("DRV_Half"))->m_ResearchDone, 20);
    EXPECT_TRUE(copy.GetTechEx(T("DRV_Extra"))->m_bAdded);

    // A state record for a tech outside the copy's shape, given to the player
    // afterwards, creates the entry.
    TechTree partial(nullptr, m_pMaster.get());
    std::vector<TechInitRecord> withoutExtra;
    for (const auto& shape : shapes)
        if (shape.m_TechIndex != T("DRV_Extra")->m_Index)
            withoutExtra.push_back(shape);
    partial.ResetFromInit(withoutExtra);
    partial.OnEvent(states);
    EXPECT_TRUE(partial.IsResearched(T("DRV_Extra")));
    // Extra was left out of the shape, but its researched state brought it in, and the check value
    // cannot tell this tree from the original.
    EXPECT_EQ(partial.ComputeChecksum(), tree.ComputeChecksum());

    // Bad records are reported and skipped.
    std::vector<TechInitRecord> bad = {{-3, {}}, {T("DRV_A")->m_Index, {T("DRV_Both")->m_Index, 999}}};
    std::vector<TechSyncRecord> badStates(1);
    badStates[0].m_TechIndex = T("DRV_Never")->m_Index;
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    qvtest::CaptureFd err(2);
    TechTree broken(nullptr, m_pMaster.get());
    broken.ResetFromInit(bad);
    broken.OnEvent(badStates);
    std::string log = err.Text();
    err.Restore();
    SetConsoleVerbosity(verbosity);
    EXPECT_TRUE(Contains(log, "TechTree: SetInit() can't find tech -3.\n"));
    EXPECT_TRUE(Contains(log, "TechTree: SetInit() can't find branch from tech 0(DRV_A) to 999(?).\n"));
    EXPECT_TRUE(Contains(log, "OnEvent: Cannot sync tech"));
    EXPECT_TRUE(Contains(log, "(DRV_Never).  Tech not available for player.\n"));
    // Just the branch to 999 is dropped; the one to Both in the same record is kept.
    EXPECT_EQ(broken.GetTechEx(T("DRV_A"))->m_Allows.size(), 1u);
}

std::string SaveToText(TechTree& tree)
{
    TextFileStream out;
    EXPECT_TRUE(out.OpenWrite("tree.txt"));
    tree.Save(out);
    // The stream is closed before the file is read back, so that the text is complete on disk.
    EXPECT_TRUE(out.Close());
    return qvtest::ReadFile("tree.txt");
}

TEST_F(TechTreeTest, SavedFormRoundTrips)
{
    qvtest::ScopedTempDir dir;
    TechTree empty(nullptr, m_pMaster.get());
    // A save holds two lists with a count each, first the techs with their branches and then their
    // states, so an empty tree writes two zeros.
    EXPECT_EQ(SaveToText(empty), "TXT\nNumTechs 0\nNumTechs 0\n");

    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    m_Owner.turn = 8;
    tree.AcquireTech(T("DRV_A"), true, false);
    tree.StartResearch(T("DRV_Half")->m_Index);
    tree.SetResearchFraction(T("DRV_Half"), 0.3f);
    std::string text = SaveToText(tree);
    // The catalogue gives Root five branches. The one to Never has odds 0 for Human and is not
    // part of the tree, which leaves 4.
    EXPECT_TRUE(Contains(text, "TNm \"DRV_Root\"\nNumBrs 4\nTNm \"DRV_A\"\n")) << text;

    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    TechTree loaded(nullptr, m_pMaster.get());
    loaded.Load(in);
    EXPECT_EQ(loaded.ComputeChecksum(), tree.ComputeChecksum());
    std::vector<TechSyncRecord> a, b;
    tree.GetSync(a);
    loaded.GetSync(b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The turn differs between techs here: Init gave out three in turn 3 and A came in turn 8,
        // so a mix-up between entries would show.
        EXPECT_EQ(a[i].m_AcquiredTurn, b[i].m_AcquiredTurn);
        EXPECT_EQ(a[i].m_AcquisitionOrder, b[i].m_AcquisitionOrder);
    }
    // Root, Free and Chain from Init and then A. The counter has to come back too, or the next
    // tech acquired would get a number that is already in use.
    EXPECT_EQ(loaded.GetAcquisitionCounter(), 4);
}

// A tech file that lost a tech: each mention in the save is reported once and
// the tech stays out; the rest loads.
TEST_F(TechTreeTest, LoadSurvivesMissingTechsAndDamagedCounts)
{
    qvtest::ScopedTempDir dir;
    TechTree tree(&m_Owner, m_pMaster.get());
    Build(tree, TechTree::BUILD_ALL_POSSIBLE, 0);
    std::string text = SaveToText(tree);
    size_t mentions = 0;
    // Counts the places that name the tech, in both lists of the save, because a warning is
    // expected for each of them.
    for (size_t at = text.find("DRV_Half"); at != std::string::npos; at = text.find("DRV_Half", at + 1))
        ++mentions;
    // The search starts over after each replacement and ends because the new name does not contain
    // the old one.
    for (size_t at; (at = text.find("DRV_Half")) != std::string::npos;)
        text.replace(at, 8, "DRV_Gone");

    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    qvtest::CaptureFd err(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    TechTree loaded(nullptr, m_pMaster.get());
    loaded.Load(in);

    // Damaged counts and a cut state list: nothing of it is taken.
    TechTree fromBroken(nullptr, m_pMaster.get());
    Build(fromBroken, TechTree::BUILD_ALL_POSSIBLE, 0);
    const uint32_t unchanged = fromBroken.ComputeChecksum();
    // The three texts are damaged in different places: a negative count at the start, a state list
    // that promises three entries and breaks off in the first, and a branch count far beyond any
    // catalogue used here.
    for (const std::string damaged : {"TXT\nNumTechs -5\nNumTechs 3\nTNm DRV_Root\nSt 4\n",
                                      "TXT\nNumTechs 0\nNumTechs 3\nTNm \"DRV_Root\"\nSt 4\n",
                                      "TXT\nNumTechs 1\nTNm \"DRV_Root\"\nNumBrs 2000000\n"}) {
        TextFileStream broken;
        ASSERT_TRUE(broken.OpenReadBuffer(damaged.data(), damaged.size()));
        fromBroken.Load(broken);
        EXPECT_TRUE(broken.HasFailed()) << damaged;
        // The same tree is used for all three texts, so a change made by one of them would also
        // show in the checks after it.
        EXPECT_EQ(fromBroken.ComputeChecksum(), unchanged) << damaged;
    }
    std::string log = err.Text();
    err.Restore();
    SetConsoleVerbosity(verbosity);

    size_t warnings = 0;
    const std::string warning = "TechTree: Tech DRV_Gone not found when loading.\n";
    for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1))
        ++warnings;
    EXPECT_EQ(warnings, mentions);
    EXPECT_FALSE(loaded.IsInTree(T("DRV_Half")));
    // The techs still known to the catalogue are loaded as saved; A was open when the tree was
    // written.
    EXPECT_TRUE(loaded.IsResearchable(T("DRV_A")));
    EXPECT_FALSE(in.HasFailed()) << "a tech another tech file lacks is no damage";
    EXPECT_TRUE(Contains(log, "TechTree::Load: NumTechs -5 is out of range.\n"));
    EXPECT_TRUE(Contains(log, "TechTree::Load: the state of DRV_Root is incomplete.\n"));
    EXPECT_TRUE(Contains(log, "TechTree::Load: NumBrs 2000000 is out of range.\n"));
    EXPECT_TRUE(Contains(
        log, "TechTree::Load: the saved tree is cut short or damaged; the tree is left as it was.\n"));
}

TEST(SpeciesStartTech, HeldFromTheStartWhenInTheTree)
{
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings("tech { name CCC_Root\n allows \"CCC_TrnsHum RP:300\"\n"
                           " allows \"CCC_TrnsRez RP:300 Human:0\" }\n"
                           "tech { name CCC_TrnsHum }\ntech { name CCC_TrnsRez }\n",
                           &master);
    // Init looks up the species' own starting tech, so the species data has to be loaded before a
    // tree is built.
    ASSERT_TRUE(SpeciesInfo::Init());
    RandomSource random(1);
    TechTree human(nullptr, master.get());
    ASSERT_TRUE(human.Init(0, random, TechTree::BUILD_BY_CHANCE));
    // The branch asks for 300 points, but the tech named by the species' entry is given out
    // without research.
    EXPECT_TRUE(human.IsResearched(master->FindTech("CCC_TrnsHum")));
    // The odds of 0 for Human keep this tech out, and it is not the one that Human starts with.
    EXPECT_FALSE(human.IsInTree(master->FindTech("CCC_TrnsRez")));
    TechTree rezid(nullptr, master.get());
    ASSERT_TRUE(rezid.Init(1, random, TechTree::BUILD_BY_CHANCE));
    EXPECT_TRUE(rezid.IsResearched(master->FindTech("CCC_TrnsRez")));
    // Only the start tech is given out. The other one has a branch in this tree as well, but stays
    // open at its cost.
    EXPECT_TRUE(rezid.IsResearchable(master->FindTech("CCC_TrnsHum")));
}

// The shipped catalogue: the same seed on two sources builds the same tree, and
// other seeds build other trees.
TEST(ShippedPlayerTree, SameSeedSameTreeAndPlagueTechsExist)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    qvtest::CaptureFd quiet(2); // no string table loaded: the texts are not localised
    // The constructor reads the tech files, so the file system has to be up here and can be shut
    // down right after.
    MasterTechTree master;
    quiet.Restore();
    FileSystem::Shutdown();
    ASSERT_GT(master.GetTechCount(), 0);

    for (int32_t kind = 0; kind < PLAGUE_VARU; ++kind) {
        EXPECT_NE(master.FindTech(PlagueWeaponTech(kind)), nullptr) << kind;
        EXPECT_NE(master.FindTech(PlagueVaccineTech(kind)), nullptr) << kind;
    }
    EXPECT_NE(master.FindTech(GetUniversalAntidoteTech()), nullptr);

    // Where the growing kept the tech that the species' entry names, the player
    // holds it from the start.
    ASSERT_TRUE(SpeciesInfo::Init());
    for (int32_t species : {0, 1, 2, 3, 5}) {
        RandomSource random(99);
        TechTree tree(nullptr, &master);
        ASSERT_TRUE(tree.Init(species, random, TechTree::BUILD_BY_CHANCE));
        Tech* startTech = master.FindTech(SpeciesInfo::GetTranslationTechName(species));
        ASSERT_NE(startTech, nullptr) << species;
        // Holds in both cases: where the draws kept the tech it is researched, and where they left
        // it out it is neither in the tree nor researched.
        EXPECT_EQ(tree.IsInTree(startTech), tree.IsResearched(startTech)) << species;
    }

    // Builds a tree from scratch and gives back its shape as text, with entries such as "4:7,9,"
    // for a tech 4 that leads to 7 and 9. The check value comes back through the last argument.
    auto build = [&](uint32_t seed, int32_t species, uint32_t& checksum) {
        RandomSource random(seed);
        TechTree tree(nullptr, &master);
        EXPECT_TRUE(tree.Init(species, random, TechTree::BUILD_BY_CHANCE));
        std::vector<TechInitRecord> shapes;
        tree.GetInit(shapes);
        std::string shape;
        for (const auto& record : shapes) {
            shape += std::to_string(record.m_TechIndex) + ":";
            for (int32_t target : record.m_BranchTargets)
                shape += std::to_string(target) + ",";
        }
        checksum = tree.ComputeChecksum();
        return shape;
    };
    for (int32_t species : {0, 1, 2, 3, 5}) {
        uint32_t first = 0, second = 0, other = 0;
        std::string a = build(1000, species, first);
        std::string b = build(1000, species, second);
        EXPECT_EQ(a, b) << species;
        EXPECT_EQ(first, second) << species;
        bool differs = false;
        // One seed with another shape is enough, so the loop ends at the first; seeds 1001 to 1019
        // are tried at most.
        for (uint32_t seed = 1001; seed < 1020 && !differs; ++seed)
            differs = build(seed, species, other) != a;
        EXPECT_TRUE(differs) << species;
    }
}

// Everything Load may change, as text.
std::string Snapshot(const TechTree& tree)
{
    // Joins the shape, the states and the acquisition counter into one string, so that two trees
    // can be compared with a single test and any difference in these values shows.
    std::vector<TechInitRecord> shapes;
    std::vector<TechSyncRecord> states;
    tree.GetInit(shapes);
    tree.GetSync(states);
    std::string text = std::to_string(tree.GetAcquisitionCounter()) + "\n";
    for (const TechInitRecord& shape : shapes) {
        text += std::to_string(shape.m_TechIndex) + ":";
        for (int32_t target : shape.m_BranchTargets)
            text += std::to_string(target) + ",";
        text += "\n";
    }
    for (const TechSyncRecord& state : states)
        text += std::to_string(state.m_TechIndex) + " " + std::to_string(state.m_State) + " " +
                std::to_string(state.m_ResearchCost) + " " + std::to_string(state.m_ResearchDone) + " " +
                std::to_string(state.m_AcquiredTurn) + " " + std::to_string(state.m_AcquisitionOrder) + " " +
                std::to_string(state.m_bAdded) + "\n";
    return text;
}

// A saved tree cut at every 64th byte, in either saved form, never changes the
// live tree: it loads whole or not at all, and the stream reports the failure.
TEST(ShippedPlayerTree, CutSavesLoadWholeOrNotAtAll)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    qvtest::CaptureFd quiet(2);
    MasterTechTree master;
    FileSystem::Shutdown();
    ASSERT_GT(master.GetTechCount(), 0);
    ASSERT_TRUE(SpeciesInfo::Init());

    RandomSource random(1000);
    TechTree saved(nullptr, &master);
    ASSERT_TRUE(saved.Init(0, random, TechTree::BUILD_BY_CHANCE));
    // Gives the save a tech acquired after Init and, with the next researchable one, research in
    // progress, so that more than the starting state has to survive.
    saved.AcquireTech(saved.FindFirstResearchable(), true, false);
    Tech* researching = saved.FindFirstResearchable();
    ASSERT_NE(researching, nullptr);
    saved.StartResearch(researching->m_Index);
    saved.SetResearchFraction(researching, 0.5f);
    const std::string savedSnapshot = Snapshot(saved);

    qvtest::ScopedTempDir dir;
    TextFileStream textOut;
    ASSERT_TRUE(textOut.OpenWrite("tree.txt"));
    saved.Save(textOut);
    ASSERT_TRUE(textOut.Close());
    GZFileStream gzOut;
    ASSERT_TRUE(gzOut.SetFile("tree.gz", "wb"));
    saved.Save(gzOut);
    // Passing null closes the file, which writes the rest of the packed data. Reading it earlier
    // could find it cut short.
    ASSERT_TRUE(gzOut.SetFile(nullptr, nullptr));
    const std::string text = qvtest::ReadFile("tree.txt");
    const std::string packed = qvtest::ReadFile("tree.gz");
    // Makes sure that the packed form is tried with at least five cuts: 0, 64, 128, 192 and 256.
    ASSERT_GT(packed.size(), 256u);

    // Another player's tree stands for the running game.
    auto makeLive = [&] {
        // Seed and species are fixed, so each call makes the same tree and liveSnapshot stays
        // valid after a replacement.
        RandomSource other(5);
        auto tree = std::make_unique<TechTree>(nullptr, &master);
        tree->Init(1, other, TechTree::BUILD_BY_CHANCE);
        return tree;
    };
    std::unique_ptr<TechTree> live = makeLive();
    const std::string liveSnapshot = Snapshot(*live);
    // If the two were alike, a load that wrongly changed the live tree could not be noticed.
    ASSERT_NE(liveSnapshot, savedSnapshot);

    std::vector<std::string> wrong;
    // Collects what went wrong after one load. A reported failure has to leave the live tree as it
    // was; a load without a failure has to give exactly the saved tree, and for a real cut it is
    // itself an error unless cutMayKeepAll is set.
    auto check = [&](const std::string& what, size_t cut, bool failed, bool cutMayKeepAll) {
        const std::string now = Snapshot(*live);
        const std::string where = what + " cut at " + std::to_string(cut);
        if (failed && now != liveSnapshot)
            wrong.push_back(where + ": failed but changed the tree");
        if (!failed && !cutMayKeepAll)
            wrong.push_back(where + ": not reported");
        if (!failed && now != savedSnapshot)
            wrong.push_back(where + ": loaded a different tree");
        // A load that went through has replaced the live tree, so a new one is made for the next
        // cut.
        if (!failed)
            live = makeLive();
    };
    for (size_t cut = 0; cut < text.size(); cut += 64) {
        TextFileStream in;
        if (!in.OpenReadBuffer(text.data(), cut))
            continue; // not even the header
        live->Load(in);
        // The loop stops below the full size, so at least the last byte is missing, and a text
        // load that reports no failure is wrong.
        check("text", cut, in.HasFailed(), false);
    }
    for (size_t cut = 0; cut < packed.size(); cut += 64) {
        qvtest::WriteFile("cut.gz", packed.substr(0, cut));
        GZFileStream in;
        ASSERT_TRUE(in.SetFile("cut.gz", "rb"));
        live->Load(in);
        // A cut inside the gzip trailer (its last 8 bytes) still holds every value.
        check("gzip", cut, in.HasFailed(), cut + 8 >= packed.size());
        // Closes cut.gz before the next round writes it again.
        in.SetFile(nullptr, nullptr);
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);

    // Whole, both forms load.
    TextFileStream textIn;
    ASSERT_TRUE(textIn.OpenReadBuffer(text.data(), text.size()));
    live->Load(textIn);
    EXPECT_FALSE(textIn.HasFailed());
    EXPECT_EQ(Snapshot(*live), savedSnapshot);
    // Starts again from the other player's tree, or the second form could pass on what the first
    // one had loaded.
    live = makeLive();
    GZFileStream gzIn;
    ASSERT_TRUE(gzIn.SetFile("tree.gz", "rb"));
    live->Load(gzIn);
    EXPECT_FALSE(gzIn.HasFailed());
    EXPECT_EQ(Snapshot(*live), savedSnapshot);
    gzIn.SetFile(nullptr, nullptr);
}

// Save writes the tree itself, the field list reads it back: both must give
// the same bytes, in either saved form, for grown, researched, added-to and
// empty trees.
TEST(ShippedPlayerTree, SaveWritesWhatTheFieldListWrites)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    qvtest::CaptureFd quiet(2);
    MasterTechTree master;
    FileSystem::Shutdown();
    ASSERT_GT(master.GetTechCount(), 0);
    ASSERT_TRUE(SpeciesInfo::Init());
    qvtest::ScopedTempDir dir;

    // Writes the tree into memory in packed form, through the field list or through Save, and
    // gives back the bytes. The text form below does the same by way of a file.
    auto packed = [](TechTree& tree, bool fieldList) {
        GZFileStream out;
        out.StartMemory();
        if (fieldList)
            WriteFields(out, tree);
        else
            tree.Save(out);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(out.TakeMemory(bytes));
        return bytes;
    };
    auto text = [](TechTree& tree, bool fieldList) {
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite("tree.txt"));
        if (fieldList)
            WriteFields(out, tree);
        else
            tree.Save(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile("tree.txt");
    };
    auto expectSame = [&](TechTree& tree, const std::string& what) {
        EXPECT_EQ(packed(tree, false), packed(tree, true)) << what;
        EXPECT_EQ(text(tree, false), text(tree, true)) << what;
    };

    // A tree with neither owner nor catalogue has nothing to look techs up in, and both ways of
    // writing still have to agree on it.
    TechTree none(nullptr, nullptr);
    expectSame(none, "no master");
    TechTree empty(nullptr, &master);
    expectSame(empty, "empty");
    for (int32_t species : {0, 1, 2, 3, 5}) {
        RandomSource random(40 + static_cast<uint32_t>(species));
        TechTree tree(nullptr, &master);
        ASSERT_TRUE(tree.Init(species, random, TechTree::BUILD_BY_CHANCE));
        // Changes the grown tree before the comparison, so that acquired techs and research in
        // progress are written as well as starting states.
        tree.AcquireTech(tree.FindFirstResearchable(), true, false);
        if (Tech* researching = tree.FindFirstResearchable()) {
            tree.StartResearch(researching->m_Index);
            tree.SetResearchFraction(researching, 0.25f);
        }
        // A tech from outside the grown tree, with its branches.
        for (int32_t i = 0; i < master.GetTechCount(); ++i)
            if (Tech* tech = master.GetTech(i); tech && !tree.IsInTree(tech)) {
                tree.AcquireTech(tech, true, true);
                // Acquiring brings the tech in, and the refresh joins it to the branches of the
                // tree, so that the branch lists written here differ from those Init made.
                tree.RefreshBranches();
                break;
            }
        expectSame(tree, "species " + std::to_string(species));
    }
}

} // namespace
