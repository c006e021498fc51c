/*
 * Runs the game's real tech data through its loader and checks that every playable species can be
 * played on it. The fixture loads strings and tree afresh for each test and keeps the log text, so
 * the tests work on a tree in memory after the file system is shut down. Play simulates a species'
 * research and feeds the reachability and species comparison tests, while EraOf places a tech in
 * an era for the cost limits. Both follow branches and requirement groups, where a group is met by
 * any one of its techs.
 */
#include "ReferencedTechKeys.h"
#include "TechTestSupport.h"
#include "engine/core/StringTable.h"
#include "game/defs/TechEra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using techtest::Contains;

namespace {

const char* const kStringsFile = "Locale/English/Strings.csv";

// Loads the shipped strings and tree from the repository's data folder; the
// warnings of both go to warnings.
std::unique_ptr<MasterTechTree> LoadShippedTree(std::string& warnings)
{
    // The file system is global, so whatever an earlier test mounted is dropped before the data
    // folder becomes the only root.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(3);
    // The capture starts before the strings load, so warnings of both loads end up in one text.
    qvtest::CaptureFd capture(2);
    StringTable::Load(kStringsFile);
    auto tree = std::make_unique<MasterTechTree>();
    // The text has to be taken while the capture is still active and after the tree is built,
    // since the constructor does the loading.
    warnings = capture.Text();
    capture.Restore();
    SetConsoleVerbosity(verbosity);
    FileSystem::Shutdown();
    return tree;
}

// Tech pointers taken from m_pTree are valid only within one test, because each test builds its
// own tree.
class ShippedTechTreeTest : public ::testing::Test {
protected:
    void SetUp() override { m_pTree = LoadShippedTree(m_Warnings); }

    std::unique_ptr<MasterTechTree> m_pTree;
    std::string m_Warnings;
};

// Every group must hold at least one researched tech. With groups {A, B} and {C}, researching B
// and C is enough, but A and B are not. A tech without groups passes at once.
bool RequirementsMet(const Tech* tech, const std::set<const Tech*>& researched)
{
    const TechSet& needs = tech->m_Requires;
    for (size_t g = 0; g < needs.GetGroupCount(); ++g) {
        bool any = false;
        for (int i = 0; i < needs.GetGroupSize(g); ++i)
            any = any || researched.count(needs.GetGroupTech(g, i)) > 0;
        if (!any)
            return false;
    }
    return true;
}

// Grows a species' tree from the roots along the branches whose odds are at
// least minOdds (above 0 when minOdds is 0), then researches whatever a
// researched source and met requirements allow until nothing changes.
struct Progression {
    std::set<const Tech*> m_InTree;
    std::set<const Tech*> m_Researched;
};

Progression Play(const MasterTechTree& tree, int species, float minOdds)
{
    // A branch with odds 0.5 is kept when minOdds is 0 and dropped when it is 1, so 1 leaves only
    // the branches a species is certain to get.
    auto kept = [&](const TechBranch* branch) {
        const float odds = branch->GetOdds(species);
        return minOdds > 0 ? odds >= minOdds : odds > 0;
    };
    Progression p;
    std::vector<const Tech*> open(tree.GetRootTechs().begin(), tree.GetRootTechs().end());
    while (!open.empty()) {
        const Tech* tech = open.back();
        open.pop_back();
        // A tech can be reached by several branches. Skipping one already in the set visits it
        // once and also ends the walk if branches form a loop.
        if (!p.m_InTree.insert(tech).second)
            continue;
        for (const TechBranch* branch : tech->m_Allows)
            if (kept(branch))
                open.push_back(branch->m_pTo);
    }
    p.m_Researched.insert(tree.GetRootTechs().begin(), tree.GetRootTechs().end());
    // A requirement may be met only by a branch later in the list, so the passes repeat. Each
    // further pass needs at least one new tech, which bounds the loop.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& branch : tree.GetBranches()) {
            const Tech* to = branch->m_pTo;
            // A tech marked m_bUnlockExplicitly is never researched here, so one that a kept
            // branch leads to would show up as a dead end.
            if (kept(branch.get()) && p.m_Researched.count(branch->m_pFrom) && !p.m_Researched.count(to) &&
                !to->m_bUnlockExplicitly && RequirementsMet(to, p.m_Researched)) {
                p.m_Researched.insert(to);
                changed = true;
            }
        }
    }
    return p;
}

// The era a tech belongs to: that of the era drive techs it needs, through its
// requirements or, for the cheapest way in, its branch sources.
int EraOf(const Tech* tech, const MasterTechTree& tree, std::map<const Tech*, int>& memo)
{
    // Results are stored only after the recursion returns, so this relies on requirements and
    // branch sources containing no cycle.
    auto found = memo.find(tech);
    if (found != memo.end())
        return found->second;
    int era = 0;
    for (int e = 0; e < TECHERA_COUNT; ++e)
        if (tech->m_Name == TechEraDriveTech(e))
            era = e;
    const TechSet& needs = tech->m_Requires;
    for (size_t g = 0; g < needs.GetGroupCount(); ++g) {
        // One tech of a group is enough, so the group counts as its earliest era, while all groups
        // are needed, so the latest group decides. Groups {era 1, era 2} and {era 0} give max(1,
        // 0) = 1.
        int groupEra = TECHERA_COUNT;
        for (int i = 0; i < needs.GetGroupSize(g); ++i)
            groupEra = std::min(groupEra, EraOf(needs.GetGroupTech(g, i), tree, memo));
        era = std::max(era, groupEra);
    }
    int sourceEra = TECHERA_COUNT;
    std::vector<Tech*> sources;
    tree.ListBranchSources(tech, sources);
    for (const Tech* source : sources)
        sourceEra = std::min(sourceEra, EraOf(source, tree, memo));
    // Without this check a root, which has no sources, would take the starting value
    // TECHERA_COUNT, which is no era and lies outside the cost tables.
    if (!sources.empty())
        era = std::max(era, sourceEra);
    memo[tech] = era;
    return era;
}

// Index 4 is left out because it is the non-player species.
const int kTreeSpecies[] = {0, 1, 2, 3, 5};

} // namespace

TEST_F(ShippedTechTreeTest, LoadsWithoutWarningsAndWithoutCycles)
{
    EXPECT_EQ(m_Warnings, "");
    EXPECT_FALSE(Contains(m_Warnings, "cycle"));
    EXPECT_GT(m_pTree->GetTechCount(), 0);
    for (const auto& tech : m_pTree->GetTechsInFileOrder()) {
        EXPECT_NE(tech->m_DisplayName[0], '@') << tech->m_Name;
        EXPECT_FALSE(tech->m_Family.empty()) << tech->m_Name;
    }
    for (int era = 0; era < TECHERA_COUNT; ++era)
        EXPECT_FALSE(TechEraDisplayName(era).empty()) << era;
}

TEST_F(ShippedTechTreeTest, DefinesEveryTechTheGameNames)
{
    for (std::string_view key : kReferencedTechKeys)
        EXPECT_NE(m_pTree->FindTech(std::string(key)), nullptr) << key << " is missing from the tech tree";
    const char* roots[] = {"DRV_Root", "SLD_Root", "CCC_Root", "IND_Root", "BIO_Root",
                           "BAL_Root", "NRG_Root", "WAR_Root", "TRP_Root"};
    // The count has to match as well, so a root added to the data fails here until it is listed
    // above.
    ASSERT_EQ(m_pTree->GetRootTechs().size(), std::size(roots));
    for (const char* root : roots) {
        const Tech* tech = m_pTree->FindTech(root);
        ASSERT_NE(tech, nullptr) << root;
        // The icon name uses the first three letters of the key: DRV_Root gives TECHICON_DRV_ROOT.
        EXPECT_EQ(tech->GetFamilyIconName(), std::string("TECHICON_") + std::string(root, 3) + "_ROOT");
        EXPECT_FALSE(tech->m_Allows.empty()) << root;
    }
}

TEST_F(ShippedTechTreeTest, EverySpeciesCanResearchEverythingInItsTree)
{
    for (int species : kTreeSpecies) {
        // 0 gives the widest tree a species can draw and 1 the narrowest. The narrow run catches a
        // tech whose requirement lies behind a branch that may be absent.
        for (float minOdds : {0.0f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << "species " << species << ", odds at least " << minOdds);
            const Progression p = Play(*m_pTree, species, minOdds);
            for (const Tech* tech : p.m_InTree)
                EXPECT_TRUE(p.m_Researched.count(tech)) << tech->m_Name << " is a dead end";
            // Even the narrowest tree has to lead to each era's drive tech. A drive tech missing
            // from the data would be a null key, which is not in the set and fails too.
            for (int era = 0; era < TECHERA_COUNT; ++era)
                EXPECT_TRUE(p.m_Researched.count(m_pTree->FindTech(TechEraDriveTech(era)))) << "era " << era;
        }
    }
    // Every tech but the roots is reached by some branch.
    for (const auto& tech : m_pTree->GetTechsInFileOrder()) {
        std::vector<Tech*> sources;
        m_pTree->ListBranchSources(tech.get(), sources);
        const bool root =
            std::count(m_pTree->GetRootTechs().begin(), m_pTree->GetRootTechs().end(), tech.get());
        EXPECT_TRUE(root || !sources.empty()) << tech->m_Name << " has no way in";
    }
}

TEST_F(ShippedTechTreeTest, SpeciesTreesDiffer)
{
    // Each playable species gets a tree of its own: some tech that every other
    // species lacks, and the plague it cannot make or needs no vaccine for.
    std::map<int, std::set<const Tech*>> trees;
    for (int species : kTreeSpecies)
        trees[species] = Play(*m_pTree, species, 0.0f).m_InTree;
    // One tech found in no other species' widest tree is enough for a species to pass.
    for (int species : kTreeSpecies) {
        bool own = false;
        for (const Tech* tech : trees[species]) {
            bool elsewhere = false;
            for (int other : kTreeSpecies)
                elsewhere = elsewhere || (other != species && trees[other].count(tech));
            own = own || !elsewhere;
        }
        EXPECT_TRUE(own) << "species " << species << " has nothing of its own";
    }
    EXPECT_FALSE(trees[5].count(m_pTree->FindTech("BIO_Plg")));
    const TechBranch* plague = m_pTree->FindBranchByName("BIO_GnMod/BIO_Plg");
    ASSERT_NE(plague, nullptr);
    // Odds of 0.5 put this branch in species 3's tree at minOdds 0 but not at minOdds 1.
    EXPECT_FLOAT_EQ(plague->GetOdds(3), 0.5f);
}

TEST_F(ShippedTechTreeTest, CostsGrowByEra)
{
    std::map<const Tech*, int> memo;
    // The limits of eras 0 and 1 overlap and those of eras 1 and 2 leave a gap: a cost of 500 fits
    // either of the first two, while 1150 fits none.
    const int lowest[TECHERA_COUNT] = {0, 400, 1200};
    const int highest[TECHERA_COUNT] = {600, 1100, 3000};
    for (const auto& branch : m_pTree->GetBranches()) {
        // The era comes from the tech the branch leads to, so all branches into one tech share the
        // same limits.
        const int era = EraOf(branch->m_pTo, *m_pTree, memo);
        if (branch->m_ResearchCost == 0)
            continue; // granted with its source
        EXPECT_GE(branch->m_ResearchCost, lowest[era]) << branch->m_Name << " in era " << era;
        EXPECT_LE(branch->m_ResearchCost, highest[era]) << branch->m_Name << " in era " << era;
    }
}
