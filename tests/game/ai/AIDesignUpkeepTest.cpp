// Design upkeep and the node subgraph over a real game: the section survey's
// filter and per-class choices on hand-made sections, the idle designs of
// the AI player, and the survey and subgraph as the AI's Prepare Turn runs
// them over the generated galaxy.
#include "AIDesignTestRig.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AISectionSurvey.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"

#include <algorithm>

namespace {

using aitest::AIDesignRig;

// Tests set up the AI player's sections, designs and research by hand, then run one survey step or
// a whole AI turn and read the results back from the AI context. Throughout, section type 0 is a
// mission section, 1 a command section and 2 an engine, and ship classes 0 to 2 index the AI's
// per-class arrays.
class AIDesignUpkeep : public AIDesignRig {
protected:
    // A hand-made section of the AI player's species.
    SectionDictionary::Section* Make(int32_t type, int32_t shipClass, float range, const char* name = "X")
    {
        auto section = std::make_unique<SectionDictionary::Section>();
        section->m_SectionType = type;
        section->m_ShipClass = shipClass;
        section->m_Range = range;
        section->m_Name = name;
        section->m_Species = Player().m_Species;
        // The vector owns the section through a unique_ptr, so when it grows only the pointers
        // move and sections handed out earlier stay where they are.
        m_Made.push_back(std::move(section));
        return m_Made.back().get();
    }
    // Every call opens a new option group and puts the one tech in it, so two calls on a section
    // give two separate groups.
    void AddOption(SectionDictionary::Section* section, const char* tech)
    {
        section->m_Options.NewGroup();
        section->m_Options.AddTech(modeltest::ShippedDefinitions()->GetMasterTechTree()->FindTech(tech));
    }
    // Puts the given sections straight into the AI's list, so the availability filter and tech
    // requirements play no part and only the per-class choices are tested. The list order matters,
    // because ties go to the section that comes first.
    void Rate(std::initializer_list<const SectionDictionary::Section*> sections)
    {
        AI()->EditAvailableSections().assign(sections.begin(), sections.end());
        AIRateAvailableSections(*AI());
    }
    // Sets the turn number before raising the AI turn event, so the handler already sees the new
    // turn. The survey and the subgraph update run inside that event.
    void PlayTurn(StrategyClient& client, int32_t turn)
    {
        client.SetCurrentTurn(turn);
        const ValueEventRecord none;
        client.GetAIContext()->OnClientEvent(SEAITurn, &none);
    }

    // Keeps the made sections alive for the test, since the AI's section list and its best and
    // cheapest slots hold only plain pointers to them.
    std::vector<std::unique_ptr<SectionDictionary::Section>> m_Made;
};

TEST_F(AIDesignUpkeep, EnginesRankByEffectiveRangeThenFtlSpeedAndTheCheapestIsKept)
{
    // A fresh tree replaces the player's own, so the drive tech is acquired here by name instead
    // of through BecomeSpecies, which would research everything. The fixed seed keeps the tree the
    // same on every run.
    auto tree = std::make_unique<TechTree>(&Player(), modeltest::ShippedDefinitions()->GetMasterTechTree());
    RandomSource random(7);
    tree->Init(Player().m_Species, random, TechTree::BUILD_EVERYTHING);
    tree->AcquireByName("DRV_RecFiss", true, true);
    Player().SetTechTree(std::move(tree));
    ASSERT_TRUE(Player().HasResearched("DRV_RecFiss"));
    SectionDictionary::Section* eight = Make(2, 0, 8.0f);
    SectionDictionary::Section* six = Make(2, 0, 6.0f);
    AddOption(six, "drv_recfiss"); // names match in any case
    // The costs run against the ranges: with the tech researched, the section of range 6 reaches 9
    // and beats the 8, yet at 70 it costs more than 50. Best and cheapest must therefore be two
    // different sections.
    eight->m_Cost = 50;
    six->m_Cost = 70;
    EXPECT_FLOAT_EQ(AIEngineRange(&Player(), six), 9.0f);
    // The section with the longer listed range goes first, so the other can win only by its
    // effective range and not by its place in the list.
    Rate({eight, six});
    EXPECT_EQ(AI()->m_BestEngineSections[0], six);
    EXPECT_FLOAT_EQ(AI()->GetMaxEngineRange(0), 9.0f);
    EXPECT_EQ(AI()->m_CheapestEngineSections[0], eight);
    EXPECT_FLOAT_EQ(AI()->GetGeneralMaxEngineRange(), 9.0f);
    EXPECT_FLOAT_EQ(AI()->GetTravelRange(), 9.0f) << "no node-bore: the engine range";

    // Equal effective range: the higher ftlspeed; equal ftlspeed and cost: the first stays.
    SectionDictionary::Section* slow = Make(2, 1, 7.0f);
    // Two equally fast engines follow the slow one: the first must replace it on speed, and the
    // second must not replace the first on a tie. The costs are left equal, so the cheapest stays
    // the first in the list, the slow one.
    SectionDictionary::Section* fast = Make(2, 1, 7.0f);
    SectionDictionary::Section* alsoFast = Make(2, 1, 7.0f);
    slow->m_FtlSpeed = 1.0f;
    fast->m_FtlSpeed = 2.0f;
    alsoFast->m_FtlSpeed = 2.0f;
    Rate({slow, fast, alsoFast});
    EXPECT_EQ(AI()->m_BestEngineSections[1], fast);
    EXPECT_EQ(AI()->m_CheapestEngineSections[1], slow);
    EXPECT_EQ(AI()->m_BestEngineSections[0], nullptr) << "every survey starts afresh";
    // The general range is the smallest over the classes with an engine.
    Rate({eight, six, slow});
    // Class 0 reaches 9 and class 1 reaches 7, so the result is 7. Class 2 has no engine and must
    // be passed over, as counting its 0 would pull the minimum down to 0.
    EXPECT_FLOAT_EQ(AI()->GetGeneralMaxEngineRange(), 7.0f);
}

TEST_F(AIDesignUpkeep, MissionSectionsGiveNodeBoreExtendedAndRefuellingFigures)
{
    // No engine anywhere: every range is unlimited, the node-bore travel range too.
    Rate({});
    EXPECT_EQ(AI()->GetGeneralMaxEngineRange(), kAINoRangeLimit);
    EXPECT_EQ(AI()->GetNodeBoreTravelRange(), kAINoRangeLimit);
    EXPECT_EQ(AI()->GetTravelRange(), kAINoRangeLimit);
    EXPECT_EQ(AI()->GetExtendedRange(), kAINoRangeLimit);
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(AI()->m_BestEngineSections[c], nullptr);
        // For a single class, no engine reads as 0, while the general range above reads as no
        // limit. Code that uses these figures must not treat the two alike.
        EXPECT_EQ(AI()->GetMaxEngineRange(c), 0.0f);
        EXPECT_EQ(AI()->m_SmallestRefuelCapacities[c], 0.0f);
    }

    SectionDictionary::Section* engine = Make(2, 0, 12.0f);
    // The node-bore is in class 1 and the engine in class 0, so the travel range has to combine
    // figures from different classes: the smaller of 12 and 20 is 12.
    SectionDictionary::Section* bore = Make(0, 1, 20.0f);
    bore->m_Flags = SECTIONFLAG_NODEBORE;
    SectionDictionary::Section* tankerBig = Make(0, 0, 4.0f);
    // The larger capacity comes first, so keeping the first or the last-seen maximum would give
    // 300 where 100 is expected. A class without a refuelling section stays at 0.
    tankerBig->m_RefuelingCapacity = 300.0f;
    SectionDictionary::Section* tankerSmall = Make(0, 0, 3.0f);
    tankerSmall->m_RefuelingCapacity = 100.0f;
    Rate({engine, bore, tankerBig, tankerSmall});
    EXPECT_EQ(AI()->m_BestNodeBoreSections[1], bore);
    EXPECT_FLOAT_EQ(AI()->m_NodeBoreRanges[1], 20.0f);
    EXPECT_FLOAT_EQ(AI()->GetNodeBoreTravelRange(), 20.0f);
    EXPECT_FLOAT_EQ(AI()->GetTravelRange(), 12.0f) << "the smaller of engine and node-bore range";
    EXPECT_FLOAT_EQ(AI()->m_SmallestRefuelCapacities[0], 100.0f);
    EXPECT_FLOAT_EQ(AI()->m_SmallestRefuelCapacities[1], 0.0f);
    // The smallest over classes 0 (best mission range 4) and 1 (20).
    EXPECT_FLOAT_EQ(AI()->GetExtendedRange(), 4.0f);
}

TEST_F(AIDesignUpkeep, TheFilterFollowsTheRebelAndAIBonusFlags)
{
    // The first two sections have the same type and class and differ only in name, so the filter
    // has to tell them apart by name. The third is judged by its flag.
    SectionDictionary::Section* craic = Make(1, 1, 0.0f, "craic");
    SectionDictionary::Section* command = Make(1, 1, 0.0f, "CRCommand");
    SectionDictionary::Section* aiControlled = Make(0, 1, 0.0f, "CRDrone");
    aiControlled->m_Flags = SECTIONFLAG_AICONTROL;
    struct Case {
        bool m_Rebel;
        bool m_Bonus;
        bool m_Craic, m_Command, m_AIControlled;
    };
    // The rows are rebel, bonus and neither. A rebel loses the ordinary command section, an
    // AI-controlled section needs one of the two flags, and craic passes in all three rows.
    for (const Case& c : {Case{true, false, true, false, true}, Case{false, true, true, true, true},
                          Case{false, false, true, true, false}}) {
        Player().m_bRebelAI = c.m_Rebel;
        Player().m_bAIBonus = c.m_Bonus;
        EXPECT_EQ(AIMayUseSection(Player(), *craic), c.m_Craic) << c.m_Rebel << c.m_Bonus;
        EXPECT_EQ(AIMayUseSection(Player(), *command), c.m_Command) << c.m_Rebel << c.m_Bonus;
        EXPECT_EQ(AIMayUseSection(Player(), *aiControlled), c.m_AIControlled) << c.m_Rebel << c.m_Bonus;
    }
    Player().m_bRebelAI = false;
}

TEST_F(AIDesignUpkeep, ASectionIsUnavailableWhileItsBuiltInOptionIsNotResearched)
{
    TechTree* tree = Player().GetTechTree();
    const Tech* shield = modeltest::ShippedDefinitions()->GetMasterTechTree()->FindTech("SLD_MkOne");
    const SectionDictionary::Section* command = Section("DECommand");
    ASSERT_NE(shield, nullptr);
    ASSERT_NE(command, nullptr);
    // The shield must be unresearched while the section's own prerequisites are met. Otherwise the
    // later refusal could come from the prerequisites and would say nothing about the built-in
    // option.
    ASSERT_FALSE(tree->IsResearched(shield));
    ASSERT_TRUE(tree->AreRequirementsMet(command->m_Prerequisites));
    // The starting command section builds nothing in: it is there at once,
    // and the design of a starting ship is accepted.
    AISurveySections(*AI());
    EXPECT_TRUE(AI()->IsSectionAvailable(command));
    ShipDesign design;
    design.m_Blueprint.m_Name = "Armour";
    design.m_pOwner = &Player();
    // Blueprint slots follow the section types: mission in 0, command in 1, engine in 2. A key
    // pairs the species with the section's number, so the sections are not referred to by pointer.
    design.m_Blueprint.m_Sections[0].m_Key = SectionKey(Player().m_Species, Section("DEArmor")->m_Number);
    design.m_Blueprint.m_Sections[1].m_Key = SectionKey(Player().m_Species, command->m_Number);
    design.m_Blueprint.m_Sections[2].m_Key = SectionKey(Player().m_Species, Section("DEFission")->m_Number);
    design.Prepare(modeltest::ShippedDesignDefinitions());
    EXPECT_EQ(design.Validate(modeltest::ShippedDesignDefinitions()), VR_OK);

    // Were its shield group built in, a design with it would be refused while
    // the shield is unresearched, and the survey leaves the section out.
    auto* edited = const_cast<SectionDictionary::Section*>(command);
    ASSERT_FALSE(edited->m_OptionIsDefault.empty());
    // Confirms that group 0 holds the shield, so that setting flag 0 below makes the shield, and
    // no other tech, the built-in option.
    ASSERT_EQ(edited->m_Options.GetGroupTech(0, 0), shield);
    const std::vector<bool> saved = edited->m_OptionIsDefault;
    edited->m_OptionIsDefault[0] = true;
    AISurveySections(*AI());
    EXPECT_FALSE(AI()->IsSectionAvailable(command));
    for (const SectionDictionary::Section* section : AI()->GetAvailableSections())
        EXPECT_NE(section->m_SectionType, 1) << section->m_Name;
    // The flag stays set here. Only the research changes, so the section's return shows that a
    // built-in option is allowed once its tech is known.
    ASSERT_TRUE(tree->AcquireByName("SLD_MkOne", true, true));
    AISurveySections(*AI());
    EXPECT_TRUE(AI()->IsSectionAvailable(command));
    edited->m_OptionIsDefault = saved;
}

TEST_F(AIDesignUpkeep, ADesignUsedByAShipOrOnlyQueuedIsNotIdleAndAMarkedOneLeavesTheIdleList)
{
    AIFindIdleDesigns(*AI());
    // Taken as a copy, because the list is rebuilt further down and the old contents are needed
    // for comparison.
    std::vector<ShipDesign*> idle = AI()->EditIdleDesigns();
    ASSERT_GE(idle.size(), 3u) << "the player starts with designs no ship uses";
    for (ShipDesign* design : AI()->EditDesignsInUse())
        EXPECT_EQ(std::count(Player().m_Designs.begin(), Player().m_Designs.end(), design), 1);

    ShipDesign* flown = idle[0];
    ShipDesign* queued = idle[1];
    ShipDesign* marked = idle[2];
    StarSystem* colony = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount() && !colony; ++i)
        if (Varu().GetStarSystem(i)->GetOwner() == &Player())
            colony = Varu().GetStarSystem(i);
    ASSERT_NE(colony, nullptr);
    Varu().RefreshSystemCategories();
    BuildOrder order;
    order.m_pDesign = queued;
    // The order carries both the design's pointer and its ID, and no ship of this design is built,
    // so the queue alone must keep it off the idle list.
    order.m_DesignID = queued->GetID();
    colony->m_BuildQueue.push_back(order);
    StarFleet* fleet = Varu().CreateFleet(Varu().NextObjectID(), &Player(), colony->GetPosition(), "Test");
    colony->AddFleet(fleet);
    // The new ship comes back as a plain pointer and is wrapped at once, which hands its ownership
    // to the fleet.
    fleet->AddShip(std::unique_ptr<StarShip>(Varu().CreateShip(Varu().NextObjectID(), &Player(), flown)));

    AIFindIdleDesigns(*AI());
    // A reference this time, so the check after marking sees the live list without another search
    // for idle designs.
    const std::vector<ShipDesign*>& now = AI()->EditIdleDesigns();
    EXPECT_EQ(std::count(now.begin(), now.end(), flown), 0);
    EXPECT_EQ(std::count(now.begin(), now.end(), queued), 0);
    // Exactly the flown and the queued design have left; with three idle at first, one would
    // remain. The other designs must not be dropped along with them.
    EXPECT_EQ(now.size(), idle.size() - 2);
    AIMarkDesignInUse(*AI(), marked);
    // The second call repeats the first on purpose: marking must not enter the design twice in the
    // in-use list, as the count of 1 below checks.
    AIMarkDesignInUse(*AI(), marked);
    EXPECT_EQ(std::count(now.begin(), now.end(), marked), 0);
    const std::vector<ShipDesign*>& inUse = AI()->EditDesignsInUse();
    EXPECT_EQ(std::count(inUse.begin(), inUse.end(), marked), 1);
}

TEST_F(AIDesignUpkeep, PrepareTurnSurveysTheSpeciesSectionsAndANodeLineAIBuildsItsSubgraph)
{
    PlayTurn(Varu(), 2);
    const std::vector<const SectionDictionary::Section*>& available = AI()->GetAvailableSections();
    ASSERT_FALSE(available.empty());
    for (const SectionDictionary::Section* section : available) {
        EXPECT_EQ(section->m_Species, Player().m_Species);
        EXPECT_FALSE(section->m_NoDesign);
        EXPECT_TRUE(Player().GetTechTree()->AreRequirementsMet(section->m_Prerequisites)) << section->m_Name;
    }
    ASSERT_NE(AI()->m_BestEngineSections[0], nullptr);
    EXPECT_TRUE(AI()->IsSectionAvailable(AI()->m_BestEngineSections[0]));
    // The stored range must equal one worked out afresh from the chosen engine and the player's
    // current research.
    EXPECT_FLOAT_EQ(AI()->GetMaxEngineRange(0), AIEngineRange(&Player(), AI()->m_BestEngineSections[0]));
    EXPECT_EQ(AI()->GetNodeSubgraph(), nullptr) << "the Varu fly anywhere";

    // The Human travel node lines: their AI keeps a subgraph.
    StrategyClient& human = *m_Clients[0];
    ASSERT_TRUE(human.CreateAI(false));
    auto* humanAI = static_cast<AIPlayerContext*>(human.GetAIContext());
    // The subgraph object exists as soon as the AI is created; its groups are read only after the
    // turn has been played.
    ASSERT_NE(humanAI->GetNodeSubgraph(), nullptr);
    PlayTurn(human, 2);
    const AINodeSubgraph& subgraph = *humanAI->GetNodeSubgraph();
    // The limit lies just under the travel range, so a line exactly as long as the range does not
    // count: a range of 7 gives 6.999.
    const float range = humanAI->GetTravelRange() - 0.001f;
    ASSERT_FALSE(subgraph.GetGroups().empty()) << "range " << range;
    // Every group is joined by lines within range; a system is in at most one group.
    size_t mapped = 0;
    for (const AINodeSubgraph::Group& group : subgraph.GetGroups()) {
        EXPECT_GE(group.size(), 2u);
        mapped += group.size();
        for (uint32_t id : group) {
            const StarSystem* system = human.LookupObject<StarSystem>(id);
            ASSERT_NE(system, nullptr);
            // Compares addresses, not contents. A system listed in two groups would fail for one
            // of them, since GroupOf can return only one.
            EXPECT_EQ(subgraph.GroupOf(system), &group);
            bool linked = false;
            for (uint32_t otherId : group) {
                const StarSystem* other = human.LookupObject<StarSystem>(otherId);
                // A neighbour counts only if it is another member, has a path this player can use
                // and lies within range; one such neighbour is enough.
                linked =
                    linked || (other != system &&
                               human.GetNodePathStore()->HasPathFor(humanAI->GetOwnPlayer(), system, other) &&
                               StarMapDistance(system, other) <= range);
            }
            EXPECT_TRUE(linked) << id;
        }
    }
    // The exploration candidates now lie in the subgraph.
    for (uint32_t id : humanAI->GetExplorationCandidates())
        EXPECT_NE(subgraph.GroupOf(human.LookupObject<StarSystem>(id)), nullptr);

    // With range 0 no line qualifies; a removed system is in no group.
    AINodeSubgraph copy;
    // A separate subgraph is updated with the same inputs, so the changes below leave the AI's own
    // one alone.
    copy.Update(&human, humanAI->GetOwnPlayer(), range);
    ASSERT_FALSE(copy.GetGroups().empty());
    StarSystem* member = human.LookupObject<StarSystem>(*copy.GetGroups()[0].begin());
    // No update follows before the check, so GroupOf itself must look at the destroyed flag when
    // asked.
    member->m_bDestroyed = true;
    EXPECT_EQ(copy.GroupOf(member), nullptr);
    EXPECT_EQ(copy.GroupOf(nullptr), nullptr);
    // Cleared before the last update, so that the empty result comes from the range of 0 and not
    // from the destroyed system.
    member->m_bDestroyed = false;
    copy.Update(&human, humanAI->GetOwnPlayer(), 0.0f);
    EXPECT_TRUE(copy.GetGroups().empty());
    EXPECT_EQ(copy.GroupOf(member), nullptr);
}

} // namespace
