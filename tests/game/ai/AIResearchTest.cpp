// The AI's research choice over a real game: the tables against the master
// tech list, the scores and categories, the supersession rules, and the
// choice and the research step on the AI player's own tech tree.
#include "game/ai/AIResearch.h"
#include "AIDesignTestRig.h"
#include "game/ai/AIResearchTables.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyEvents.h"

#include <limits>
#include <set>
#include <strings.h>

namespace {

using aitest::AIDesignRig;

const MasterTechTree& Master()
{
    return *modeltest::ShippedDefinitions()->GetMasterTechTree();
}

bool Known(const char* name)
{
    return name && Master().FindTech(name) != nullptr;
}

TEST(AIResearchTables, EveryTechNameIsInTheMasterListAndEveryNonRootTechHasAWeightRow)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    for (const AITechGroupEntry& entry : kAITechGroupTable)
        EXPECT_TRUE(Known(entry.m_Tech)) << entry.m_Tech;
    EXPECT_GE(kAITechSpeciesWeightRowCount, kAITechSpeciesWeightListedRows);
    std::set<std::string> rows;
    for (size_t i = 0; i < kAITechSpeciesWeightRowCount; ++i) {
        const AITechSpeciesWeightRow& row = kAITechSpeciesWeights[i];
        EXPECT_TRUE(Known(row.m_Tech)) << row.m_Tech;
        EXPECT_TRUE(
            rows.insert(Master().FindTech(row.m_Tech) ? Master().FindTech(row.m_Tech)->GetName() : "").second)
            << "one row per tech: " << row.m_Tech;
        for (int32_t weight : row.m_Weights) {
            EXPECT_GE(weight, 0) << row.m_Tech;
            EXPECT_LE(weight, 90) << row.m_Tech;
        }
    }
    for (const AISupersededTech& row : kAISupersededTechs) {
        EXPECT_TRUE(Known(row.m_Newer)) << row.m_Newer;
        EXPECT_TRUE(Known(row.m_Older)) << row.m_Older;
    }
    for (const char* name : kAICoreTechs)
        EXPECT_TRUE(Known(name)) << name;
    for (const AIPlagueCureList& cures : kAIPlagueCures)
        for (size_t i = 0; i < cures.m_Count; ++i)
            EXPECT_TRUE(Known(cures.m_Techs[i])) << cures.m_Techs[i];
    for (int32_t species : {0, 1, 2, 3, 5})
        EXPECT_TRUE(Known(AISpeciesDriveTech(species))) << species;
    // A tech without a row would outrank every listed one.
    for (const auto& tech : Master().GetTechsInFileOrder())
        if (tech->GetName().find("_Root") == std::string::npos)
            EXPECT_EQ(rows.count(tech->GetName()), 1u) << tech->GetName();
}

TEST(AIResearchTables, CategoriesScoresAndWeightsFollowTheirRules)
{
    struct Case {
        const char* m_Tech;
        bool m_Military, m_Drive, m_Other;
    };
    for (const Case& c : {Case{"CCC_BtlCmp", true, false, true}, Case{"ind_cruiscon", true, false, true},
                          Case{"DRV_Fusn", false, true, false}, Case{"drv_fusn", false, false, true},
                          Case{"SLD_MkOne", true, false, false}, Case{"SLD_Def", true, false, false},
                          Case{"WEP_PDtech", true, false, false}, Case{"WEP_GrnLas", true, false, false},
                          Case{"DRV_McroFus", true, true, false}, Case{"BIO_GnMod", false, false, true}}) {
        EXPECT_EQ(AITechInCategory(c.m_Tech, kAIResearchMilitary), c.m_Military) << c.m_Tech;
        EXPECT_EQ(AITechInCategory(c.m_Tech, kAIResearchDrive), c.m_Drive) << c.m_Tech;
        EXPECT_EQ(AITechInCategory(c.m_Tech, kAIResearchOther), c.m_Other) << c.m_Tech;
    }
    // Telling rows; Varu read the fifth column; the non-player species has no weight.
    EXPECT_FLOAT_EQ(AITechSpeciesWeight(2, "IND_CruisCon"), 0.5f);
    EXPECT_FLOAT_EQ(AITechSpeciesWeight(3, "IND_MsMine"), 9.0f);
    EXPECT_FLOAT_EQ(AITechSpeciesWeight(5, "DRV_Rip"), 0.5f);
    EXPECT_FLOAT_EQ(AITechSpeciesWeight(0, "DRV_Warp"), 0.0f);
    EXPECT_FLOAT_EQ(AITechSpeciesWeight(4, "IND_Waldo"), 0.0f);
    EXPECT_FLOAT_EQ(AITechSpeciesWeight(0, "NoSuchTech"), -1.0f);
    // Theme 1 favours groups 1 and 7, theme 4 groups 5 and 6: factors multiply per theme.
    EXPECT_DOUBLE_EQ(AITechThemesFactor({1, 4}, "WEP_MasDrvr"), 0.5);
    EXPECT_DOUBLE_EQ(AITechThemesFactor({0, 1}, "WEP_GrnLas"), 0.5);
    EXPECT_DOUBLE_EQ(AITechThemesFactor({0, 0}, "WEP_GrnLas"), 0.25);
    EXPECT_DOUBLE_EQ(AITechThemesFactor({}, "WEP_GrnLas"), 1.0);
    EXPECT_DOUBLE_EQ(AITechThemesFactor({2, 3}, "BIO_Plg"), 1.0);
}

class AIResearch : public AIDesignRig {
protected:
    void SetUp() override
    {
        AIDesignRig::SetUp();
        if (HasFatalFailure())
            return;
        // The turn is open: orders are taken.
        Varu().SetOrdersClosed(false);
        Player().m_Status = 0;
        ASSERT_FALSE(Varu().HasEndedTurn());
    }
    // A fresh tree for the species with nothing researched beyond its start.
    TechTree& FreshTree(int32_t species)
    {
        Player().m_Species = species;
        auto tree = std::make_unique<TechTree>(&Player(), &Master());
        RandomSource random(11);
        tree->Init(species, random, TechTree::BUILD_EVERYTHING);
        Player().SetTechTree(std::move(tree));
        Player().m_pResearchTarget = nullptr;
        return *Player().GetTechTree();
    }
    Tech* T(const char* name) { return Master().FindTech(name); }
    void SetState(const char* name, int32_t state)
    {
        TechEx* te = Player().GetTechTree()->GetTechEx(T(name));
        ASSERT_NE(te, nullptr) << name;
        te->m_State = state;
        if (te->m_ResearchCost == TechEx::kNoCost)
            te->m_ResearchCost = 1000;
    }
    // Every researchable tech back to known, so that only the test's techs compete.
    void HideResearchable()
    {
        std::vector<Tech*> researchable;
        Player().GetTechTree()->ListResearchable(researchable);
        for (Tech* tech : researchable)
            Player().GetTechTree()->GetTechEx(tech)->m_State = TECHSTATE_KNOWN;
    }
    // Progress at which the tech needs exactly that many turns at the current
    // weight (a large cost, so that one turn's points are a small step).
    bool NeedTurns(const char* name, int32_t turns)
    {
        TechTree& tree = *Player().GetTechTree();
        tree.GetTechEx(T(name))->m_ResearchCost = 100000000;
        float low = 0.0f; // needs more turns
        float high = 1.0f;
        for (int32_t step = 0; step < 60; ++step) {
            const float middle = (low + high) / 2.0f;
            tree.SetResearchFraction(T(name), middle);
            const int32_t need = cl_GetTurnsToResearch(name);
            (need != -1 && need > turns ? low : high) = middle;
        }
        tree.SetResearchFraction(T(name), high);
        return cl_GetTurnsToResearch(name) == turns;
    }
    std::string Researching()
    {
        return Player().m_pResearchTarget ? Player().m_pResearchTarget->GetName() : "";
    }
};

TEST_F(AIResearch, SupersededTechsAreNoCandidates)
{
    FreshTree(0);
    HideResearchable();
    SetState("WEP_UvLas", TECHSTATE_RESEARCHABLE);
    SetState("WEP_PlsmTrp", TECHSTATE_RESEARCHABLE);
    std::vector<Tech*> candidates;
    AIResearchCandidates(*Player().GetTechTree(), candidates);
    std::vector<Tech*> both;
    Player().GetTechTree()->ListResearchable(both);
    EXPECT_EQ(candidates, both) << "tree order";
    EXPECT_EQ(candidates.size(), 2u);

    // Mode 0: researchable is enough; mode 1 needs the newer tech researched.
    SetState("WEP_XryLas", TECHSTATE_RESEARCHABLE);
    SetState("WEP_FusTrp", TECHSTATE_RESEARCHABLE);
    AIResearchCandidates(*Player().GetTechTree(), candidates);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), T("WEP_UvLas")), 0);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), T("WEP_PlsmTrp")), 1);
    SetState("WEP_FusTrp", TECHSTATE_RESEARCHED);
    AIResearchCandidates(*Player().GetTechTree(), candidates);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), T("WEP_PlsmTrp")), 0);
}

TEST_F(AIResearch, AZeroWeightAndATechWithoutARowRankLast)
{
    FreshTree(0);
    HideResearchable();
    for (const char* name : {"DRV_Warp", "WEP_GrnLas", "IND_CruisCon"})
        SetState(name, TECHSTATE_RESEARCHABLE);
    const double warp = AITechScore(Player(), {}, *T("DRV_Warp"));
    EXPECT_GT(warp, AITechScore(Player(), {}, *T("WEP_GrnLas")));
    EXPECT_GT(warp, AITechScore(Player(), {}, *T("IND_CruisCon")));
    EXPECT_GE(warp, std::numeric_limits<float>::max());
    // A root tech has no row: it too goes last rather than first.
    EXPECT_GE(AITechScore(Player(), {}, *T("DRV_Root")), std::numeric_limits<float>::max());
}

TEST_F(AIResearch, TheChoiceResumesThenFollowsTheChainAndTheStepKeepsTheWeight)
{
    FreshTree(5);
    Player().m_bAIBonus = true;
    HideResearchable();
    SetState("WEP_GrnLas", TECHSTATE_RESEARCHABLE);
    SetState("BIO_GnMod", TECHSTATE_RESEARCHABLE);
    // Nothing runs and one candidate is 40 % done: resumed before any other rule.
    SetState("IND_Waldo", TECHSTATE_RESEARCHABLE);
    Player().GetTechTree()->SetResearchFraction(T("BIO_GnMod"), 0.4f);
    EXPECT_EQ(AI()->SelectNextTech(), "BIO_GnMod");
    Player().GetTechTree()->SetResearchFraction(T("BIO_GnMod"), 0.0f);
    EXPECT_EQ(AI()->SelectNextTech(), "IND_Waldo");

    // Running research with 3 turns left at weight 0.8 stands, even with IND_Waldo
    // researchable; the estimate is taken at 0.8 though the weight is 0.3.
    ASSERT_TRUE(Varu().OrderResearchRate(0.8f));
    ASSERT_TRUE(Varu().OrderResearch(T("WEP_GrnLas")));
    ASSERT_EQ(Researching(), "WEP_GrnLas");
    ASSERT_TRUE(NeedTurns("WEP_GrnLas", 3));
    ASSERT_TRUE(Varu().OrderResearchRate(0.3f));
    ASSERT_GT(cl_GetTurnsToResearch("WEP_GrnLas"), 5) << "0.3 would see it far off";
    AI()->DoResearch();
    EXPECT_EQ(Researching(), "WEP_GrnLas");
    EXPECT_FLOAT_EQ(Player().m_ResearchRate, 0.3f);

    // With 12 turns left IND_Waldo takes over.
    ASSERT_TRUE(Varu().OrderResearchRate(0.8f));
    ASSERT_TRUE(NeedTurns("WEP_GrnLas", 12));
    ASSERT_TRUE(Varu().OrderResearchRate(0.5f));
    AI()->DoResearch();
    EXPECT_EQ(Researching(), "IND_Waldo");
    EXPECT_FLOAT_EQ(Player().m_ResearchRate, 0.5f);
    EXPECT_EQ(AI()->SelectNextTech(), "") << "the running choice stands";
}

// The turns still needed count the research done in whole points: 500 to
// research, 120 done, 30 extra and 70 a turn leave 350, five turns. The AI's
// score multiplies by the same five.
TEST_F(AIResearch, TurnsToResearchCountTheResearchDoneInWholePoints)
{
    FreshTree(5);
    HideResearchable();
    SetState("IND_Waldo", TECHSTATE_RESEARCHABLE);
    TechEx* waldo = Player().GetTechTree()->GetTechEx(T("IND_Waldo"));
    waldo->m_ResearchCost = 500;
    waldo->m_ResearchDone = 120;

    // Scale the player's research until its spending buys 70 points a turn.
    Player().m_TurnResearchAdjustment = 0;
    Player().m_TurnResearchBonus = 30;
    Player().m_ResearchScale = 1000.0f;
    PlayerBudget budget;
    Player().ComputeBudget(budget, false);
    ASSERT_GE(budget.m_ResearchPointsFromSpending, 1000);
    Player().m_ResearchScale = 1000.0f * 70.5f / static_cast<float>(budget.m_ResearchPointsFromSpending);
    Player().ComputeBudget(budget, false);
    ASSERT_EQ(budget.m_ResearchPointsFromSpending, 70);
    ASSERT_EQ(budget.m_ResearchAdjustment + budget.m_ResearchBonus, 30);

    EXPECT_EQ(cl_GetTurnsToResearch("IND_Waldo"), 5);
    EXPECT_EQ(Player().GetTechTree()->GetTurnsToResearch(T("IND_Waldo")), 5);
    const float weight = AITechSpeciesWeight(5, "IND_Waldo");
    ASSERT_GT(weight, 0.0f);
    EXPECT_DOUBLE_EQ(AITechScore(Player(), {}, *T("IND_Waldo")), static_cast<double>(weight) * 5.0);
    // Done in full: nothing left to cost.
    waldo->m_ResearchDone = 500;
    EXPECT_EQ(cl_GetTurnsToResearch("IND_Waldo"), -1);
}

TEST_F(AIResearch, EqualBestScoresAreDrawnAndTheNextJoinsOnlyWithinThirtyTurns)
{
    FreshTree(5);
    Player().m_bAIBonus = true;
    HideResearchable();
    // No group, equal Varu weights and costs: equal scores; IND_GravCon weighs more.
    for (const char* name : {"IND_ArcCon", "IND_Decon", "IND_GravCon"})
        SetState(name, TECHSTATE_RESEARCHABLE);
    const auto picks = [this] {
        std::set<std::string> names;
        for (int32_t draw = 0; draw < 60; ++draw)
            names.insert(AI()->SelectNextTech());
        return names;
    };
    EXPECT_EQ(picks(), (std::set<std::string>{"IND_ArcCon", "IND_Decon", "IND_GravCon"}));
    Player().GetTechTree()->GetTechEx(T("IND_GravCon"))->m_ResearchCost = 2000000000;
    ASSERT_GT(cl_GetTurnsToResearch("IND_GravCon"), 30);
    EXPECT_EQ(picks(), (std::set<std::string>{"IND_ArcCon", "IND_Decon"}));
}

TEST_F(AIResearch, WithoutTheAIBonusTheCoreListComesFirstAndAHumanReachesForRange)
{
    FreshTree(0);
    HideResearchable();
    SetState("CCC_AI", TECHSTATE_RESEARCHABLE);
    SetState("CCC_HoloTac", TECHSTATE_RESEARCHABLE);
    SetState("DRV_RecFiss", TECHSTATE_RESEARCHABLE);
    Player().m_bAIBonus = false;
    EXPECT_EQ(AI()->SelectNextTech(), "CCC_AI") << "list order, not tree order";
    Player().m_bAIBonus = true;
    EXPECT_EQ(AI()->SelectNextTech(), "DRV_RecFiss") << "a Human without exploration tasks";
}

TEST_F(AIResearch, ThemesTakeOnePerAreaAndAZeroWeightThemeNever)
{
    for (int32_t run = 0; run < 50; ++run) {
        std::vector<int32_t> themes;
        AIChooseResearchThemes(5, themes);
        ASSERT_LE(themes.size(), 3u);
        int32_t lastArea = 0;
        for (int32_t theme : themes) {
            EXPECT_NE(theme, 5) << "Varu weight 0";
            EXPECT_GT(kAIResearchThemeTable[theme].m_Area, lastArea);
            lastArea = kAIResearchThemeTable[theme].m_Area;
        }
    }
    std::vector<int32_t> none;
    AIChooseResearchThemes(4, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(AIResearch, TheAIsTurnOrdersResearchOverTheGeneratedGalaxy)
{
    PopScriptClient(); // the turn pushes its own client
    ASSERT_NE(Player().GetTechTree(), nullptr);
    Player().m_pResearchTarget = nullptr;
    ASSERT_TRUE(Varu().OrderResearchRate(0.5f));
    Varu().SetCurrentTurn(3);
    const ValueEventRecord none;
    AI()->OnClientEvent(SEAITurn, &none);
    Varu().HandleEvent(SETurnStart, &none);
    EXPECT_NE(Player().m_pResearchTarget, nullptr);
    EXPECT_FLOAT_EQ(Player().m_ResearchRate, 0.8f) << "the turn's own weight, set before the step";
    PushScriptClient(&Varu());
}

} // namespace
