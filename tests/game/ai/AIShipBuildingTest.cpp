// The AI's section rule selection and building decisions over a real game:
// rule filters and fallback chains with their limits, the section and class
// questions, single ship orders and their refusals, and design retirement.
#include "AIDesignTestRig.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AIShipRoleRules.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyEvents.h"

namespace {


// The rule tests share one result array, which each selection call fills from the start, so its
// entries must be checked before the next call.
class AIShipBuilding : public aitest::AIDesignRig {
protected:
    int32_t First(int32_t role, int32_t shipClass = kAIAnyClass, int32_t type = 0)
    {
        // The false turns off the availability filter, so the results depend on the rule rows and
        // not on what the player has researched.
        return AISelectSectionClassRulesFirst(role, AI(), false, shipClass, type, m_Rules, kAIMaxRules);
    }
    // The length has to match the limit handed to the selection functions, which write up to that
    // many entries.
    const AISectionRule* m_Rules[kAIMaxRules] = {};
};

TEST_F(AIShipBuilding, SelectionFollowsTheFallbackChainAndItsFilters)
{
    BecomeSpecies(SPECIES_HUMAN);
    // Each row gives a section, a species and a role. Matches come out in row order, so DEMiner
    // stands before CRMiner for las_cm.
    UseRules("DEArmor,any,default\nCRArmor,any,default\nDECommand,any,default\n"
             "DEScout,Human,damage_cm\nDEMiner,Human,las_cm\nCRMiner,Human,las_cm\n");
    // A role with rules takes only its own; a role without any falls back.
    EXPECT_EQ(First(AISHIPROLE_LAS_CM), 2);
    EXPECT_EQ(m_Rules[0]->m_pSection, Section("DEMiner"));
    EXPECT_EQ(First(AISHIPROLE_BAL_CM), 1) << "bal_cm, then damage_cm";
    EXPECT_EQ(m_Rules[0]->m_pSection, Section("DEScout"));
    EXPECT_EQ(First(AISHIPROLE_SHIELD_CM), 2) << "shield_cm, then default (mission sections)";
    EXPECT_EQ(First(AISHIPROLE_SHIELD_CM, 1), 1) << "the cruiser filter";
    EXPECT_EQ(m_Rules[0]->m_pSection, Section("CRArmor"));
    // The last argument filters by section type: type 1 takes DECommand alone, and type 0, the
    // helper's default, takes the two armour sections and leaves it out.
    EXPECT_EQ(First(AISHIPROLE_DEFAULT, kAIAnyClass, 1), 1) << "the command section";
    EXPECT_EQ(First(AISHIPROLE_FREIGHTER), 0) << "freighter falls back to itself: no loop";
    EXPECT_EQ(First(AISHIPROLE_CLOAKING_AID), 0);
    // The merged chain of las_cm: its own, damage_cm's, default's.
    EXPECT_EQ(AISelectSectionClassRulesMergeFallback(AISHIPROLE_LAS_CM, AI(), false, kAIAnyClass, 0, m_Rules,
                                                     kAIMaxRules),
              5);
    // The links are appended in chain order: slots 0 and 1 hold the las_cm rules, slot 2 the
    // damage_cm one, and slots 3 and 4 the two armour sections of default.
    EXPECT_EQ(m_Rules[2]->m_pSection, Section("DEScout"));
    // Only available sections pass when asked.
    MakeAvailable({"CRMiner", "DEArmor"});
    // DEMiner drops out as unavailable. DEArmor is available but belongs to default, and the chain
    // stops at las_cm because CRMiner still matches there.
    EXPECT_EQ(
        AISelectSectionClassRulesFirst(AISHIPROLE_LAS_CM, AI(), true, kAIAnyClass, 0, m_Rules, kAIMaxRules),
        1);
    EXPECT_EQ(m_Rules[0]->m_pSection, Section("CRMiner"));
    // Without a context nothing is selected.
    EXPECT_EQ(AISelectSectionClassRules(nullptr, false, AISHIPROLE_DEFAULT, kAIAnyClass, 0, m_Rules, 50), 0);
}

// Classes run from 0 to 2. Flag 0x1 adds the next smaller class and 0x2 the next larger, and the
// first class in the list with a match ends the search.
TEST_F(AIShipBuilding, TheClassListTriesNeighboursInOrder)
{
    BecomeSpecies(SPECIES_HUMAN);
    UseRules("CRArmor,any,default\nDNArmor,any,default\n");
    auto forClasses = [this](int32_t shipClass, uint32_t flags) {
        return AISelectSectionClassRulesForClasses(AI(), false, AISHIPROLE_DEFAULT, shipClass, flags, 0,
                                                   m_Rules, kAIMaxRules);
    };
    EXPECT_EQ(forClasses(0, 0x1), 0) << "class 0 and its smaller class, 0 again";
    // The list is 0, 0, 1, so the destroyer class fails twice before the cruiser row matches. The
    // result is 1 because class 2 is not in the list.
    EXPECT_EQ(forClasses(0, 0x3), 1);
    EXPECT_EQ(m_Rules[0]->m_pSection, Section("CRArmor"));
    EXPECT_EQ(forClasses(2, 0x1), 1);
    EXPECT_EQ(m_Rules[0]->m_pSection, Section("DNArmor")) << "the given class first";
    EXPECT_EQ(forClasses(0, 0x2), 1);
    int32_t classes[3];
    // A neighbour past either end is clamped and not left out: class 2 has no larger one, so the
    // list is 2, 1, 2 and its length stays 3.
    EXPECT_EQ(AIRequestClassList(2, 0x3, classes), 3);
    EXPECT_EQ(classes[1], 1);
    EXPECT_EQ(classes[2], 2);
}

// Three separate limits are hit, each with its own log line, so the counts below show which stage
// cut the result.
TEST_F(AIShipBuilding, SelectionLimitsLogTheirMaxoutLines)
{
    BecomeSpecies(SPECIES_HUMAN);
    std::string rows;
    // Sixty identical rows exceed the limit of 50. Duplicates are not merged, otherwise the scout
    // selection would give 1.
    for (int i = 0; i < 60; ++i)
        rows += "DEArmor,Human,scout\n";
    rows += "DETorpedo,Human,las_cm\nDEArmor,Human,las_cm\nDEScout,Human,damage_cm\nDEMiner,Human,default\n";
    UseRules(rows);
    qvtest::CaptureFd err(2);
    SetConsoleVerbosity(1);
    EXPECT_EQ(First(AISHIPROLE_SCOUT), 50);
    const AISectionRule* two[2];
    EXPECT_EQ(AISelectSectionClassRules(AI(), false, AISHIPROLE_SCOUT, kAIAnyClass, 0, two, 2), 2);
    // The two las_cm rows fill the array exactly. The chain is still followed, and the single row
    // of damage_cm and that of default each find no room.
    EXPECT_EQ(AISelectSectionClassRulesMergeFallback(AISHIPROLE_LAS_CM, AI(), false, kAIAnyClass, 0, two, 2),
              2);
    const std::string log = err.Text();
    // The text was copied out first, so the checks can still read it once standard error is back
    // in place.
    err.Restore();
    // The 60 scout rows overflow the database's own selection in both scout calls, which makes 2
    // lines. Only the call with room for 2 also overflows the section filter, which makes 1.
    EXPECT_EQ(aitest::CountLines(log, "AIRulesDB::SelectRules_T: maxout"), 2) << log;
    EXPECT_EQ(aitest::CountLines(log, "AISelectSectionClassRules: maxout"), 1);
    EXPECT_EQ(aitest::CountLines(log, "AISelectSectionClassRulesMergeFallback: maxout"), 2)
        << "once for damage_cm and once for default";
}

TEST_F(AIShipBuilding, SectionQuestionsAskTheAvailableSections)
{
    BecomeSpecies(SPECIES_VARU);
    // The name is given in lower case on purpose: section names match regardless of case.
    EXPECT_TRUE(AI()->HaveSection("dnnodebore"));
    EXPECT_FALSE(AI()->HaveSection("CRHammerhead")) << "another species' section";
    EXPECT_FALSE(AI()->HaveSection(nullptr));
    EXPECT_EQ(AI()->GetNodeBoreClass(), 2);
    MakeAvailable({"CRNodeBore", "CRGate"});
    // With the dreadnought section gone, the answer falls from 2 to the cruiser's 1. With no
    // sections at all it is 0, which here means none and not the destroyer class.
    EXPECT_EQ(AI()->GetNodeBoreClass(), 1);
    EXPECT_EQ(AI()->CanBuildGateShip(), 1);
    EXPECT_EQ(AI()->CanBuildBiomeColonizer(), 0);
    EXPECT_TRUE(AI()->HasSectionWithCapabilities(SECTIONFLAG_GATESHIP));
    // All the flags asked for must be present; the gate flag alone is not enough.
    EXPECT_FALSE(AI()->HasSectionWithCapabilities(SECTIONFLAG_GATESHIP | SECTIONFLAG_MINING));
    MakeAvailable({});
    EXPECT_EQ(AI()->GetNodeBoreClass(), 0);
    // A mask of 0 asks for nothing, yet the answer is false because there is no section left to
    // meet it.
    EXPECT_FALSE(AI()->HasSectionWithCapabilities(0));
    EXPECT_EQ(AI()->CanBuildGateShip(), 0);

    // The best engine's name; a class without one has no name.
    EXPECT_STREQ(AI()->GetBestEngineName(1), "CRAntimatter");
    AI()->m_BestEngineSections[2] = nullptr;
    EXPECT_EQ(AI()->GetBestEngineName(2), nullptr);
    // Class 3 lies past the last class and gets no name either.
    EXPECT_EQ(AI()->GetBestEngineName(3), nullptr);
}

// An owned system whose budget income the test sets.
class IncomeHolding : public IOwnedSystem {
public:
    explicit IncomeHolding(int32_t income) : m_Income(income) {}
    int32_t GetIncome() const override { return m_Income; }
    bool IsAbandoned() const override { return false; }
    int32_t GetBuildCount() const override { return 0; }
    int32_t CancelLastBuild() override { return 0; }
    // The two parts add up to m_Income. At 400000 they are 399999 and 1, so a sum that forgot the
    // trade part would miss the cruiser limit by one.
    void GetBudgetIncome(int32_t& netIncome, int32_t& tradeIncome) const override
    {
        netIncome = m_Income - 1;
        tradeIncome = 1;
    }
    int32_t m_Income;
};

// The limits are 400000 for class 1 and 800000 for class 2, both inclusive. Class 0 and the -1
// case need no income, and class 3 is refused even when income is ignored.
TEST_F(AIShipBuilding, ClassesNeedTheirHullTechAndEnoughIncome)
{
    BecomeSpecies(SPECIES_HUMAN);
    IncomeHolding holding(399999);
    // The player's real list is kept here and put back at the end, because the holding lives on
    // this function's stack. Use only non-fatal checks in between: an ASSERT would return early
    // and leave the player with a dangling pointer.
    const std::vector<IOwnedSystem*> owned = Player().m_OwnedSystems;
    Player().m_OwnedSystems = {&holding};
    struct Case {
        int32_t m_Income;
        int32_t m_Class;
        bool m_bIgnoreIncome;
        bool m_bExpected;
    };
    const Case cases[] = {
        {399999, 1, false, false}, {399999, 1, true, true},   {400000, 1, false, true},
        {799999, 2, false, false}, {800000, 2, false, true},  {0, 0, false, true},
        {0, -1, false, true},      {9999999, 3, true, false},
    };
    for (const Case& c : cases) {
        holding.m_Income = c.m_Income;
        EXPECT_EQ(AI()->CanBuildShipClass(c.m_Class, c.m_bIgnoreIncome), c.m_bExpected)
            << c.m_Income << " " << c.m_Class;
    }
    // This income passes the cruiser limit but not the dreadnought one, so the largest class is 1.
    holding.m_Income = 500000;
    EXPECT_EQ(AI()->LargestBuildableClass(false), 1);
    EXPECT_EQ(AI()->LargestBuildableClass(true), 1);
    // Income stays the same, so the fall from 1 to 0 comes from the rebel flag alone. It is reset
    // afterwards to keep it out of the tech check.
    Player().m_bRebelAI = true;
    EXPECT_EQ(AI()->LargestBuildableClass(true), 0) << "a rebel's restricted class";
    Player().m_bRebelAI = false;

    // Without the cruiser hull tech no income helps.
    auto tree = std::make_unique<TechTree>(&Player(), modeltest::ShippedDefinitions()->GetMasterTechTree());
    // A fixed seed makes the new tree the same on each run.
    RandomSource random(3);
    tree->Init(SPECIES_HUMAN, random, TechTree::BUILD_EVERYTHING);
    Player().SetTechTree(std::move(tree));
    holding.m_Income = 9000000;
    // Income is both ample and ignored here, so only the missing tech can refuse the class.
    EXPECT_FALSE(AI()->CanBuildShipClass(1, true));
    EXPECT_EQ(AI()->LargestBuildableClass(false), 0);
    Player().m_OwnedSystems = owned;
}

// The steps build on each other: the money refusal comes first, then an order that succeeds, then
// orders until the yard is full. Result codes are 0 for sent, 1 for money, 2 for a busy yard and 3
// for missing input.
TEST_F(AIShipBuilding, AShipOrderIsRefusedForMoneyOrABusyYardBeforeItIsSent)
{
    ASSERT_FALSE(Player().m_Designs.empty());
    ShipDesign* design = Player().m_Designs[0];
    StarSystem* home = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount() && !home; ++i)
        if (Varu().GetStarSystem(i)->GetOwner() == &Player())
            home = Varu().GetStarSystem(i);
    ASSERT_NE(home, nullptr);
    AIEventMedium& medium = AI()->GetEventMedium();
    AIRecord* systemRecord = medium.FindRecord(home->GetID());
    ASSERT_NE(systemRecord, nullptr);
    Varu().SetOrdersClosed(false); // the turn is open
    const size_t sentBefore = Varu().GetOrders().m_Builds.size();

    // Savings one short of the cost: 1 and the out-of-money flag.
    Player().m_Savings = design->GetBuildCost() - 1;
    // The start value is none of the result codes, so the check proves that the call wrote one.
    // The request keeps a pointer to this variable, and later orders report through it as well.
    int32_t result = -1;
    AIShipBuildRequest request{&result, false, design, systemRecord, 0};
    EXPECT_EQ(medium.OrderShipBuild(*AI(), request), nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(AI()->IsOutOfMoney());
    // The refused order raised this flag; it is cleared by hand so that the orders below start
    // without it.
    AI()->SetOutOfMoney(false);
    // A refit looks at income and savings: savings above a quarter of the debt pass.
    Player().m_Savings = 1;
    // Only the money refusal is ruled out here; another code may still come back.
    EXPECT_NE(AI()->SubmitShipBuild(true, design, home, nullptr, nullptr), 1);

    // Enough money: an order and a build-order record of the system and order.
    Player().m_Savings = 100000000;
    int32_t detail = 0;
    // Checked first so that a refusal by the game model shows up here with its detail code, and
    // not as a puzzling result of the order.
    ASSERT_TRUE(Varu().CanBuild(home, design, &detail)) << detail;
    AIRecord* record = medium.OrderShipBuild(*AI(), request);
    EXPECT_EQ(result, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetKind(), AIRecord::KIND_BUILD_ORDER);
    EXPECT_EQ(record->GetObjectId(), home->GetID());
    EXPECT_EQ(medium.FindBuildOrderRecord(home->GetID(), record->GetOrderId()), record);

    // Queue ships until the yard needs more than 2 turns: then 2, nothing sent.
    int32_t code = 0;
    // The bound of 50 ends the loop if the yard never reports busy; the code would then still be 0
    // and fail the check.
    for (int i = 0; i < 50 && code == 0; ++i)
        code = AI()->SubmitShipBuild(false, design, home, nullptr, nullptr);
    EXPECT_EQ(code, 2);
    // One entry with the cost of a queued design asks the system's own estimate, which confirms
    // that the refusal came above the 2-turn limit.
    std::vector<BlueprintBuildEstimate> estimate(1);
    estimate[0].m_Cost = home->GetBuildDesignAt(0)->GetBuildCost();
    StarSystem::EstimateBlueprintBuildTimes(home, estimate);
    EXPECT_GT(estimate[0].m_TurnsToFinish, 2);
    // Taken after the first refusal, so an equal count later means the second refused order added
    // nothing. The comparison with sentBefore shows that the earlier ones did.
    const size_t sent = Varu().GetOrders().m_Builds.size();
    EXPECT_EQ(AI()->SubmitShipBuild(false, design, home, nullptr, nullptr), 2);
    EXPECT_EQ(Varu().GetOrders().m_Builds.size(), sent);
    EXPECT_GT(sent, sentBefore);

    // No design or no system record: none, result 3.
    request.m_pDesign = nullptr;
    EXPECT_EQ(medium.OrderShipBuild(*AI(), request), nullptr);
    EXPECT_EQ(result, 3);
}

TEST_F(AIShipBuilding, IdleAIDesignsRetireWhenARefreshIsDue)
{
    BecomeSpecies(SPECIES_VARU);
    ASSERT_GE(Player().m_Designs.size(), 3u);
    // Designs an AI made on turns 6, 7 and 7 (the last a player's), idle.
    ShipDesign* old = Player().m_Designs[0];
    ShipDesign* young = Player().m_Designs[1];
    ShipDesign* players = Player().m_Designs[2];
    old->m_Blueprint.m_bComputerDesign = true;
    old->m_CreationTurn = 6;
    young->m_Blueprint.m_bComputerDesign = true;
    young->m_CreationTurn = 7;
    players->m_Blueprint.m_bComputerDesign = false;
    players->m_CreationTurn = 1;
    const int32_t oldId = static_cast<int32_t>(old->GetID());
    // The lists are filled again before each retirement, since every call empties them even when
    // nothing is due.
    auto idle = [&] {
        AI()->EditIdleDesigns() = {old, young, players};
        AI()->EditDesignsInUse() = {Player().m_Designs.back()};
    };

    // Turn 15 after a retirement on turn 1: not due (nothing completed now).
    AI()->SetLastIdleDesignRetirement(1);
    // Only 14 turns have passed since turn 1; the refresh comes due at 15, on turn 16.
    Varu().SetCurrentTurn(15);
    Player().m_pResearchTarget = nullptr;
    EXPECT_FALSE(AI()->IsDesignRefreshDue());
    idle();
    AI()->RetireIdleDesigns();
    EXPECT_TRUE(Varu().GetOrders().m_RemoveDesigns.empty());
    EXPECT_EQ(AI()->GetLastIdleDesignRetirement(), 1);
    EXPECT_TRUE(AI()->EditIdleDesigns().empty()) << "the lists are emptied in every case";
    EXPECT_TRUE(AI()->EditDesignsInUse().empty());

    // Turn 16: due. The 10-turn-old AI design goes; the 9-turn-old one and
    // the player's stay.
    Varu().SetCurrentTurn(16);
    EXPECT_TRUE(AI()->IsDesignRefreshDue());
    idle();
    AI()->RetireIdleDesigns();
    // On turn 16 the first design is 16 - 6 = 10 turns old and goes, while the second is 9 and
    // stays. The player's design is 15 turns old, so only its missing computer mark saves it.
    EXPECT_EQ(Varu().GetOrders().m_RemoveDesigns, std::list<int32_t>{oldId});
    EXPECT_EQ(AI()->GetLastIdleDesignRetirement(), 16);
    EXPECT_FALSE(AI()->IsDesignRefreshDue());

    // A design tech completed this turn with no research running: due again.
    TechTree* tree = Player().GetTechTree();
    Tech* green = modeltest::ShippedDefinitions()->GetMasterTechTree()->FindTech("WEP_GrnLas");
    ASSERT_NE(green, nullptr);
    ASSERT_NE(tree->GetTechEx(green), nullptr);
    // The last retirement was on this same turn, so the interval cannot make the refresh due; the
    // tech gained on turn 16 does it alone.
    tree->GetTechEx(green)->m_AcquiredTurn = 16;
    EXPECT_TRUE(AI()->IsDesignRefreshDue());
    Player().m_pResearchTarget = green;
    EXPECT_FALSE(AI()->IsDesignRefreshDue()) << "not while something is researched";
}

TEST_F(AIShipBuilding, TheAIsTurnEndsWithTheRetirementStep)
{
    ASSERT_FALSE(Player().m_Designs.empty());
    ShipDesign* old = Player().m_Designs[0];
    old->m_Blueprint.m_bComputerDesign = true;
    old->m_CreationTurn = 1;
    const int32_t oldId = static_cast<int32_t>(old->GetID());
    AI()->EditIdleDesigns() = {old};
    AI()->SetLastIdleDesignRetirement(1);
    // Turn 16 as the host's machine plays it: the synchronisation, the turn start.
    Varu().SetCurrentTurn(16);
    const ValueEventRecord none;
    // The AI gets its own event before the client gets the turn start, and the turn it then plays
    // must end with the retirement.
    AI()->OnClientEvent(SEAITurn, &none);
    Varu().HandleEvent(SETurnStart, &none);
    EXPECT_EQ(AI()->GetActiveTurnCount(), 1);
    EXPECT_EQ(AI()->GetLastIdleDesignRetirement(), 16);
    EXPECT_TRUE(AI()->EditIdleDesigns().empty());
    // Read from the sent orders, since the AI has ended its turn by now; the test above calls the
    // step directly and looks at the open orders.
    const std::list<int32_t>& removed = Varu().GetSentOrders().m_RemoveDesigns;
    // The count is for this one design, so other removals do not matter, but a double removal
    // would fail.
    EXPECT_EQ(std::count(removed.begin(), removed.end(), oldId), 1);
}

} // namespace
