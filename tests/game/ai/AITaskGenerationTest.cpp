// The AI's task generation and its expansion, gate and invasion tasks over a
// real game (a Human and a Varu client, the Varu client's AI made by the
// runner): the staging choices, the generators with their policy gates and
// replacement rules, and the validity, requirements and give-up rules of the
// task classes.
#include "game/ai/AITaskGeneration.h"
#include "AIDesignTestRig.h"
#include "game/ai/AIForce.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

class AITaskGeneration : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        aitest::AIDesignRig::SetUp();
        if (HasFatalFailure())
            return;
        BecomeSpecies(SPECIES_VARU);
        // No node subgraph: every system counts as reachable.
        AI()->m_pNodeSubgraph.reset();
        AI()->SetEngineRanges(1000.0f, 1000.0f, 0.0f);
        for (int32_t c = 0; c < 3; ++c)
            AI()->SetBestEngineSpeeds(c, 50.0f, 50.0f);
        Player().SetSavings(50000000);
        Varu().SetCurrentTurn(20);
        Varu().SetOrdersClosed(false);
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
            StarSystem* system = Varu().GetStarSystem(i);
            if (system->GetOwner() == &Player() && !m_pHome)
                m_pHome = system;
            else if (system->GetOwner() && system->GetOwner() != &Player())
                m_Enemy.push_back(system);
            else if (!system->GetOwner())
                m_Free.push_back(system);
        }
        ASSERT_NE(m_pHome, nullptr);
        // The other player's colonies as the AI's client sees them: two free
        // systems given to it.
        for (int32_t i = 0; i < Varu().GetPlayerCount() && !m_pEnemy; ++i)
            if (Varu().GetPlayerAt(i) != &Player())
                m_pEnemy = Varu().GetPlayerAt(i);
        ASSERT_NE(m_pEnemy, nullptr);
        ASSERT_GE(m_Free.size(), 6u);
        m_Enemy.clear();
        for (int32_t k = 0; k < 2; ++k) {
            m_Free.back()->SetOwner(m_pEnemy);
            m_Enemy.push_back(m_Free.back());
            m_Free.pop_back();
        }
        Develop(m_pHome);
        // Home is the only developed colony; the free systems suit the AI.
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
            StarSystem* system = Varu().GetStarSystem(i);
            if (system->GetOwner() == &Player() && system != m_pHome)
                system->m_Infrastructure = 0.0f;
        }
        for (StarSystem* system : m_Free) {
            system->m_Suitability = Player().m_IdealSuitability;
            system->m_Resources = 5;
        }
    }

    void Develop(StarSystem* system)
    {
        system->m_Infrastructure = 1.0f;
        system->m_Suitability = Player().m_IdealSuitability;
    }
    StrategyPlayer* Enemy() { return m_pEnemy; }
    // Moves the system to the given distance from home along x.
    void PlaceNearHome(StarSystem* system, float distance)
    {
        system->m_Position = m_pHome->m_Position;
        system->m_Position.x += distance;
    }
    // A battle at the system whose hostile side had the destroyers.
    void Battle(StarSystem* at, int32_t destroyers, int32_t turn)
    {
        AICombatRecord record;
        record.m_Turn = turn;
        record.m_SystemId = at->GetID();
        CombatPlayerStatus side;
        side.m_PlayerId = static_cast<int32_t>(Enemy()->GetID());
        side.m_Ships[0] = static_cast<uint16_t>(destroyers);
        record.m_Report.m_Players.push_back(side);
        AI()->GetEventMedium().EditCombatRecords().push_back(record);
    }
    int32_t Count(int32_t type) const
    {
        return AICountTasksOfType(*const_cast<AITaskGeneration*>(this)->AI(), type);
    }
    const AITask* Find(int32_t type, uint32_t target) { return AIFindTaskOfTypeFor(*AI(), type, target); }
    static const AIForceRequirement* RoleEntry(const AIRequirementList& list, int32_t role)
    {
        auto it = std::find_if(list.begin(), list.end(), [role](const auto& r) { return r.m_Role == role; });
        return it == list.end() ? nullptr : &*it;
    }

    StarSystem* m_pHome = nullptr;
    StrategyPlayer* m_pEnemy = nullptr;
    std::vector<StarSystem*> m_Enemy;
    std::vector<StarSystem*> m_Free;
};

// --- Staging choices ---

TEST_F(AITaskGeneration, StagingChoicesWeighDistanceDefenceAndTheClearlyCloserMargin)
{
    // Two developed colonies: the nearer one to a node is its nearest base and,
    // with equal defence, its best staging system.
    StarSystem* second = m_Free[0];
    second->SetOwner(&Player());
    Develop(second);
    PlaceNearHome(second, 40.0f);
    PlaceNearHome(m_Free[1], 38.0f);
    EXPECT_EQ(AINearestBase(*AI(), m_Free[1]), second);
    // Staging attraction 1 / (d² + 1) from the best staging system.
    const StarSystem* staging = AIBestStagingSystem(*AI(), m_Free[1]);
    ASSERT_NE(staging, nullptr);
    const double d = StarMapDistance(staging, m_Free[1]);
    EXPECT_DOUBLE_EQ(AIStagingAttraction(*AI(), m_Free[1]), 1.0 / (d * d + 1.0));
    // The slowest best engine: the FTL speed for a drive type of 0 to 2, the
    // node speed for node drives.
    const int32_t drive = SpeciesInfo::GetDriveType(SPECIES_VARU);
    double slowest = -1.0;
    for (const auto* engine : AI()->m_BestEngineSections)
        if (engine) {
            const double speed = drive == 3 ? engine->m_NodeSpeed : engine->m_FtlSpeed;
            slowest = slowest < 0.0 ? speed : std::min(slowest, speed);
        }
    EXPECT_DOUBLE_EQ(AISlowestEngineSpeed(*AI()), slowest);

    // The clearly-closer margin is 0.08 of staging attraction.
    PlaceNearHome(m_Free[2], 0.0f); // attraction 1 from home
    PlaceNearHome(m_Free[3], 3.0f); // 0.1
    second->SetOwner(nullptr);
    EXPECT_TRUE(AIIsClearlyCloser(*AI(), m_Free[3], m_Free[2]));
    EXPECT_FALSE(AIIsClearlyCloser(*AI(), m_Free[2], m_Free[3]));
    PlaceNearHome(m_Free[2], 2.6f); // about 0.129: less than 0.08 above 0.1
    EXPECT_FALSE(AIIsClearlyCloser(*AI(), m_Free[3], m_Free[2]));

    // Without a developed colony there is no staging and no attraction.
    m_pHome->m_Infrastructure = 0.5f;
    EXPECT_EQ(AIBestStagingSystem(*AI(), m_Free[1]), nullptr);
    EXPECT_EQ(AIStagingAttraction(*AI(), m_Free[1]), 0.0);
    EXPECT_EQ(AIColonyAttraction(*AI(), m_Free[1]), 0.0);
}

TEST_F(AITaskGeneration, GateDeploymentCandidatesSortStablyByDistanceToTheNearestColony)
{
    for (StarSystem* system : m_Free)
        system->SetExplored(&Player(), true);
    // Three systems at the same distance keep their list order; a nearer one leads.
    PlaceNearHome(m_Free[0], 10.0f);
    PlaceNearHome(m_Free[1], 10.0f);
    PlaceNearHome(m_Free[2], 10.0f);
    PlaceNearHome(m_Free[3], 5.0f);
    m_Free[1]->m_PlayerHasGate |= StarSystem::PlayerMaskBit(Varu().GetLocalPlayerIndex());
    std::vector<StarSystem*> out;
    AIGateDeploymentCandidates(*AI(), out);
    std::vector<StarSystem*> ours;
    for (StarSystem* system : out)
        if (std::find(m_Free.begin(), m_Free.begin() + 4, system) != m_Free.begin() + 4)
            ours.push_back(system);
    EXPECT_EQ(ours, (std::vector<StarSystem*>{m_Free[3], m_Free[0], m_Free[2]}))
        << "the gated system is left out; equal distances keep list order";
}

// --- Generators ---

TEST_F(AITaskGeneration, PolicyOneCreatesNoExpansionOrInvasionAndASecondRunNoDuplicates)
{
    for (StarSystem* system : m_Free)
        system->SetExplored(&Player(), true);
    PlaceNearHome(m_Enemy[0], 6.0f);
    PlaceNearHome(m_Enemy[1], 7.0f);
    AICollectColoniseCandidates(*AI());
    AICollectInvasionCandidates(*AI());
    ASSERT_FALSE(AI()->GetColoniseCandidates().empty());
    ASSERT_FALSE(AI()->GetInvasionCandidates().empty());

    Player().m_Policy = 1;
    AIGenerateTasks(*AI());
    EXPECT_EQ(Count(AITASK_STEAMROLL), 1);
    EXPECT_EQ(Count(AITASK_ADVANCE_IDLE_SHIPS), 1);
    for (int32_t type : {AITASK_COLONIZE, AITASK_COLONIZE_AT, AITASK_INVADE, AITASK_ESCORT_GATE_INVADE,
                         AITASK_INVADE_GATE, AITASK_MINING})
        EXPECT_EQ(Count(type), 0) << AITaskTypeName(type);
    BecomeSpecies(SPECIES_REZID);
    AI()->m_pNodeSubgraph.reset();
    AIGenerateTasks(*AI());
    EXPECT_EQ(Count(AITASK_ESCORT_GATE_INVADE) + Count(AITASK_INVADE_GATE), 0);

    // Policy 2: the colonise and invade generators create, once per target.
    BecomeSpecies(SPECIES_VARU);
    AI()->m_pNodeSubgraph.reset();
    Player().m_Policy = 2;
    AIGenerateTasks(*AI());
    const int32_t colonise = Count(AITASK_COLONIZE);
    const int32_t invade = Count(AITASK_INVADE);
    EXPECT_GT(colonise, 0);
    // The colonise tasks hold the only staging colony as their source: an
    // invasion takes it only from a task it is clearly closer than.
    EXPECT_LE(invade, 1) << "one staging colony holds one invasion";
    const size_t total = AI()->GetTasks().size();
    AIGenerateTasks(*AI());
    EXPECT_EQ(AI()->GetTasks().size(), total) << "a second run in the turn creates nothing";
    EXPECT_EQ(Count(AITASK_STEAMROLL), 1);

    // Colonisation not allowed, or policy 0: nothing new.
    AI()->SetColonizationAllowed(false);
    for (auto* task : std::vector<const AITask*>{Find(AITASK_COLONIZE, AI()->GetColoniseCandidates()[0])})
        if (task)
            AI()->RemoveTask(const_cast<AITask*>(task));
    AIGenerateTasks(*AI());
    EXPECT_EQ(Count(AITASK_COLONIZE), colonise - 1);
}

TEST_F(AITaskGeneration, ASecondAttackCandidateReplacesTheFirstOnlyWhenClearlyCloser)
{
    Player().m_Policy = 2;
    StarSystem* far = m_Enemy[0];
    StarSystem* near = m_Enemy[1];
    struct Case {
        float m_Near;
        bool m_Replaces;
    };
    for (const Case& test : {Case{8.0f, false}, Case{1.0f, true}}) {
        while (!AI()->GetTasks().empty())
            AI()->RemoveTask(AI()->GetTasks().front().get());
        PlaceNearHome(far, 9.0f);
        PlaceNearHome(near, test.m_Near);
        AI()->EditInvasionCandidates() = {far->GetID(), near->GetID()};
        ASSERT_TRUE(AITInvade::IsValid(*AI(), m_pHome->GetID(), far->GetID()));
        ASSERT_TRUE(AITInvade::IsValid(*AI(), m_pHome->GetID(), near->GetID()));
        AIGenerateInvadeTasks(*AI());
        EXPECT_EQ(Count(AITASK_INVADE), 1);
        EXPECT_EQ(Find(AITASK_INVADE, near->GetID()) != nullptr, test.m_Replaces) << test.m_Near;
        EXPECT_EQ(Find(AITASK_INVADE, far->GetID()) != nullptr, !test.m_Replaces) << test.m_Near;
    }
}

TEST_F(AITaskGeneration, AGoalTaskRemovesTheInvasionOfItsTarget)
{
    Player().m_Policy = 2;
    StarSystem* target = m_Enemy[0];
    PlaceNearHome(target, 5.0f);
    AI()->AddTask(std::make_unique<AITInvade>(m_pHome->GetID(), target->GetID()));
    AI()->AddTask(std::make_unique<AITExplore>(m_pHome->GetID(), m_Free[0]->GetID()));
    AI()->SetSystemGoalFactor(target, 3.0f);
    ASSERT_TRUE(AIGoalInReach(*AI(), target));
    AIGenerateGoalTasks(*AI());
    EXPECT_EQ(Count(AITASK_INVADE_GOAL), 1);
    EXPECT_EQ(Count(AITASK_INVADE), 0) << "the goal task took the plain invasion's place";
    EXPECT_EQ(Count(AITASK_EXPLORE), 1) << "a task of another target stays";
    AIGenerateGoalTasks(*AI());
    EXPECT_EQ(Count(AITASK_INVADE_GOAL), 1);
}

TEST_F(AITaskGeneration, ColoniseWaitsWhileAnExplorerCanStillReachAnUnseenSystem)
{
    Player().m_Policy = 2;
    StarSystem* candidate = m_Free[0];
    candidate->SetExplored(&Player(), true);
    candidate->m_Resources = 1;
    PlaceNearHome(candidate, 100.0f);
    StarSystem* unseen = m_Free[1];
    unseen->SetExplored(&Player(), false);
    PlaceNearHome(unseen, 2.0f);
    AI()->EditColoniseCandidates() = {candidate->GetID()};
    ASSERT_LT(AIColonyAttraction(*AI(), candidate), 20.0);
    // An explorer on its way to the unseen system.
    StarFleet* scout = nullptr;
    for (int32_t i = 0; i < Varu().GetFleetCount() && !scout; ++i)
        if (Varu().GetStarFleet(i)->m_pOwner == &Player() && !Varu().GetStarFleet(i)->m_Ships.empty())
            scout = Varu().GetStarFleet(i);
    ASSERT_NE(scout, nullptr);
    for (const auto& ship : scout->m_Ships) {
        ship->m_Range = 1000.0f;
        ship->m_pDesign->m_Summary.m_Range = 1000.0f;
    }
    unseen->m_Position = scout->GetPosition();
    unseen->m_Position.x += 2.0f;
    StarMapNode* waypoint = unseen;
    ASSERT_TRUE(Varu().OrderFleetMove(scout, &waypoint, 1));
    std::vector<StarSystem*> candidates = {candidate};
    ASSERT_TRUE(AIColonizeShouldWait(*AI(), candidates));

    // Turns 20 to 25 after the first colonise turn wait; turn 26 colonises.
    for (int32_t turn = 20; turn <= 26; ++turn) {
        Varu().SetCurrentTurn(turn);
        AIGenerateColonizeTasks(*AI());
        EXPECT_EQ(Count(AITASK_COLONIZE) > 0, turn == 26) << "turn " << turn;
    }
    EXPECT_EQ(AI()->GetFirstColoniseTurn(), 20);
}

TEST_F(AITaskGeneration, TheExploreBudgetShrinksWithInvadedPlayersAndTrimsTheNewestTasks)
{
    struct Case {
        int32_t m_Colonies;
        int32_t m_Invaded;
        double m_Figure;
        int32_t m_Budget;
    };
    for (const Case& c : {Case{3, 0, 2000000.0, 20}, Case{3, 0, 100000.0, 15}, Case{3, 2, 2000000.0, 2},
                          Case{3, 4, 2000000.0, 0}, Case{0, 0, 150001.0, 2}})
        EXPECT_EQ(AIExploreTaskBudget(c.m_Colonies, c.m_Invaded, c.m_Figure), c.m_Budget)
            << c.m_Colonies << " colonies, " << c.m_Invaded << " invaded, " << c.m_Figure;

    // Invading one player cuts the budget to 3: the explore tasks beyond the
    // first three go, newest first.
    std::vector<AITask*> explore;
    for (int32_t k = 0; k < 4; ++k)
        explore.push_back(AI()->AddTask(std::make_unique<AITExplore>(m_pHome->GetID(), m_Free[k]->GetID())));
    AI()->AddTask(std::make_unique<AITInvade>(m_pHome->GetID(), m_Enemy[0]->GetID()));
    AI()->AddTask(std::make_unique<AITInvade>(m_pHome->GetID(), m_Enemy[1]->GetID()));
    EXPECT_EQ(AIExploreStep(*AI(), 100.0), 3);
    std::vector<AITask*> left;
    AIListTasksOfType(*AI(), AITASK_EXPLORE, left);
    EXPECT_EQ(left, (std::vector<AITask*>{explore[0], explore[1], explore[2]}));
}

// --- Expansion tasks ---

TEST_F(AITaskGeneration, ExploreEndsWhenTheTargetIsExploredOwnedOrFoughtThisTurn)
{
    StarSystem* target = m_Free[0];
    AITExplore task(m_pHome->GetID(), target->GetID());
    ASSERT_FALSE(task.Execute(*AI()));
    target->SetVisited(&Player(), true);
    EXPECT_TRUE(task.Execute(*AI())) << "explored";
    target->SetVisited(&Player(), false);
    target->SetOwner(Enemy());
    EXPECT_TRUE(task.Execute(*AI())) << "owned";
    target->SetOwner(nullptr);
    Battle(target, 0, 19);
    EXPECT_FALSE(task.Execute(*AI())) << "last turn's battle";
    Battle(target, 0, 20);
    EXPECT_TRUE(task.Execute(*AI())) << "a battle this turn";
}

TEST_F(AITaskGeneration, ColonyShipRequirementsForEachSpeciesAndTheGateCapacity)
{
    StarSystem* target = m_Free[0];
    // A source of defence rating 0: n = 1, one entry of 1 point (destroyer)
    // or 3 (cruiser).
    ASSERT_EQ(AIDefenceRating(*m_Free[2]), 0);
    AIRequirementList single = {{}};
    single[0].m_ShipClass = AIColonyHullClass(*AI());
    single[0].m_Role = AISHIPROLE_COLONIZE_CHEAP;
    single[0].m_DesignFlags = 3;
    single[0].m_Pass0Points = AIForcePoints(single[0].m_ShipClass);
    ASSERT_GT(AIForceBuildCost(*AI(), 0, single), 0.0);
    AIRequirementList out;
    AIColonyShipRequirements(*AI(), m_Free[2], target, 0.0f, out);
    ASSERT_FALSE(out.empty());
    const int32_t hull = AIColonyHullClass(*AI());
    EXPECT_EQ(out[0].m_ShipClass, hull);
    EXPECT_EQ(out[0].m_Role, AISHIPROLE_COLONIZE_CHEAP);
    EXPECT_EQ(out[0].m_Pass0Points, hull == 1 ? 3 : 1);
    EXPECT_EQ(out[0].m_Pass1Points, 2 * out[0].m_Pass0Points);

    // A rich colony without defence ships: its strength is large, its rating
    // (hull class 3 defence ships) 0, so it still asks one ship.
    m_pHome->m_Population = 2000000000;
    ASSERT_GT(AIDefenceStrength(*m_pHome), 1000.0f);
    ASSERT_EQ(AIDefenceRating(*m_pHome), 0);
    AIColonyShipRequirements(*AI(), m_pHome, target, 0.0f, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].m_Pass0Points, hull == 1 ? 3 : 1) << "n = 1";

    // A Rezid source whose defence fleet could pay for many: the gate
    // capacity 2 at gate cost 1 keeps n at 2.
    BecomeSpecies(SPECIES_REZID);
    const int32_t rezidHull = AIColonyHullClass(*AI());
    ASSERT_EQ(ShipClass::GetGateTraffic(rezidHull), 1);
    Player().m_NumGates = 2;
    Player().m_TrafficPerGate = 1;
    AIRequirementList one = {out[0]};
    one[0].m_ShipClass = rezidHull;
    one[0].m_Pass0Points = AIForcePoints(rezidHull);
    const double cost = AIForceBuildCost(*AI(), 0, one);
    ASSERT_GT(cost, 0.0);
    ShipDesign platform;
    platform.m_ShipClass = 3;
    platform.m_AbilityFlags = SECTIONFLAG_DEFENCEPLATFORM;
    StarFleet defences;
    defences.m_pOwner = &Player();
    defences.m_bPermanent = true;
    const int32_t ships = static_cast<int32_t>(2.0 * cost) + 1;
    for (int32_t k = 0; k < ships; ++k)
        defences.AddShip(std::make_unique<StarShip>(&platform, &Player()));
    m_pHome->AddFleet(&defences);
    EXPECT_EQ(AIDefenceRating(*m_pHome), ships);
    AIColonyShipRequirements(*AI(), m_pHome, target, 0.0f, out);
    m_pHome->RemoveFleet(&defences);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].m_Pass0Points, 2 * AIForcePoints(rezidHull) - 1) << "n = 2: 2 x points - 1";
    EXPECT_EQ(out[0].m_Pass1Points, out[0].m_Pass0Points) << "a Rezid's pass 1 equals pass 0";
}

TEST_F(AITaskGeneration, ColonizeEndsWhenAnAllyLiesNearerAndColonizeAtOneTurnAfterItsStamp)
{
    StarSystem* target = m_Free[0];
    PlaceNearHome(target, 6.0f);
    AITColonize colonise(m_pHome->GetID(), target->GetID());
    ASSERT_FALSE(colonise.Execute(*AI()));
    StarSystem* allied = m_Enemy[0];
    PlaceNearHome(allied, 5.0f);
    EXPECT_FALSE(colonise.Execute(*AI())) << "a system of a player without alliance";
    Player().m_Team.m_AllianceMask |= Enemy()->GetPlayerBit();
    EXPECT_TRUE(colonise.Execute(*AI())) << "an allied system lies nearer";
    PlaceNearHome(allied, -7.0f);
    EXPECT_FALSE(colonise.Execute(*AI())) << "the ally is farther than the source";

    // AITColonizeAt: valid while a colonists fleet is there; finished a turn after its stamp.
    AITColonizeAt at(target->GetID());
    EXPECT_TRUE(at.Execute(*AI())) << "no colony ship heads for the target";
    StarFleet* fleet = nullptr;
    for (int32_t i = 0; i < Varu().GetFleetCount() && !fleet; ++i)
        if (Varu().GetStarFleet(i)->m_pOwner == &Player() && !Varu().GetStarFleet(i)->m_Ships.empty())
            fleet = Varu().GetStarFleet(i);
    ASSERT_NE(fleet, nullptr);
    fleet->m_Ships.front()->m_Flags |= 0x1;
    target->AddFleet(fleet);
    EXPECT_FALSE(at.Execute(*AI()));
    at.m_TurnStamp = 20;
    EXPECT_FALSE(at.Execute(*AI())) << "the stamp's turn";
    Varu().SetCurrentTurn(21);
    EXPECT_TRUE(at.Execute(*AI())) << "one turn later";
}

// --- Gate tasks ---

TEST_F(AITaskGeneration, GateInvasionsGiveUpAndTheirRequirements)
{
    BecomeSpecies(SPECIES_REZID);
    AI()->m_pNodeSubgraph.reset();
    AIRequirementList out = {{}};
    AIGateInvasionRequirements(*AI(), m_pHome, m_Free[0], false, out);
    EXPECT_TRUE(out.empty()) << "an unowned target asks for nothing";

    // Give-up: evaluated each turn without a fleet at the target, the flag is
    // set on the seventh turn after the start; the next execute pass ends it.
    StarSystem* target = m_Enemy[0];
    AITEscortGateInvade task(m_pHome->GetID(), target->GetID());
    ASSERT_FALSE(task.Execute(*AI()));
    AI()->SetConstructionSuspended(true);
    for (int32_t turn = 20; turn <= 27; ++turn) {
        Varu().SetCurrentTurn(turn);
        task.Evaluate(*AI(), 0);
        EXPECT_EQ(task.m_GiveUp != 0, turn == 27) << "turn " << turn;
    }
    EXPECT_EQ(task.m_StartTurn, 20);
    EXPECT_TRUE(task.Execute(*AI()));

    // The goal variant ends at once for a player that is not Rezid.
    AI()->SetSystemGoalFactor(target, 3.0f);
    PlaceNearHome(target, 5.0f);
    AITEscortGateInvadeGoal goal(m_pHome->GetID(), target->GetID());
    EXPECT_FALSE(goal.Execute(*AI()));
    BecomeSpecies(SPECIES_HUMAN);
    EXPECT_TRUE(goal.Execute(*AI()));

    // AITInvadeGate's command ships: at least 3 points, a / 16 above.
    BecomeSpecies(SPECIES_REZID);
    target->m_PlayerHasGate |= StarSystem::PlayerMaskBit(Varu().GetLocalPlayerIndex());
    ASSERT_EQ(target->GetSensorLevelA(Varu().GetLocalPlayerIndex()) < 2, true);
    for (const auto& [destroyers, points] : {std::pair{20, 3}, std::pair{50, 6}}) {
        AI()->GetEventMedium().EditCombatRecords().clear();
        Battle(target, destroyers, 19);
        AITInvadeGate::Requirements(*AI(), m_pHome->GetID(), target->GetID(), AISHIPROLE_PLANET_ATTACK, out);
        const AIForceRequirement* command = RoleEntry(out, AISHIPROLE_CNC_AID);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->m_Pass0Points, points) << "a = " << 2 * destroyers;
        EXPECT_EQ(command->m_Pass1Points, 2 * points);
    }
}

// --- Invasion tasks ---

TEST_F(AITaskGeneration, InvasionRequirementsCloakingAndEndings)
{
    BecomeSpecies(SPECIES_HUMAN);
    AI()->m_pNodeSubgraph.reset();
    StarSystem* target = m_Enemy[0];
    PlaceNearHome(target, 5.0f);
    // 100 hostile points: a = 120, command entry 7 and 14.
    Battle(target, 100, 0);
    AIRequirementList out;
    AIInvasionRequirements(*AI(), m_pHome, target, AISHIPROLE_PLANET_ATTACK, false, out);
    const AIForceRequirement* command = RoleEntry(out, AISHIPROLE_CNC_AID);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->m_Pass0Points, 7);
    EXPECT_EQ(command->m_Pass1Points, 14);

    // "SLD_Clk" and a battle there within 20 turns: a cloaked approach, every
    // entry with design flag 4 and no dreadnought hull.
    ASSERT_TRUE(Player().HasResearched("SLD_Clk"));
    Battle(target, 2, 5);
    const AIApproach approach = AIInvasionApproach(*AI(), m_pHome, target);
    EXPECT_TRUE(approach.m_bCloaked);
    AIInvasionRequirements(*AI(), m_pHome, target, AISHIPROLE_PLANET_ATTACK, approach.m_bCloaked, out);
    ASSERT_FALSE(out.empty());
    for (const AIForceRequirement& entry : out) {
        EXPECT_EQ(entry.m_DesignFlags & 4, 4) << "role " << entry.m_Role;
        EXPECT_NE(entry.m_ShipClass, 2) << "role " << entry.m_Role;
    }
    AI()->GetEventMedium().EditCombatRecords().clear();
    EXPECT_FALSE(AIInvasionApproach(*AI(), m_pHome, target).m_bCloaked) << "no recent battle, no need of 16";

    // A panic-system invasion never gives up; another one does after 6 turns.
    AI()->SetConstructionSuspended(true);
    AITInvade plain(m_pHome->GetID(), target->GetID());
    AITInvade panic(m_pHome->GetID(), target->GetID());
    for (int32_t turn = 20; turn <= 27; ++turn) {
        Varu().SetCurrentTurn(turn);
        plain.Evaluate(*AI(), 0);
    }
    EXPECT_EQ(plain.m_GiveUp, 1);
    AI()->SetPanicSystem(target->GetID());
    for (int32_t turn = 20; turn <= 40; ++turn) {
        Varu().SetCurrentTurn(turn);
        panic.Evaluate(*AI(), 0);
    }
    EXPECT_EQ(panic.m_GiveUp, 0);
    EXPECT_FALSE(panic.Execute(*AI()));

    // A treaty with the target's owner ends it; so does a target more than 10 units of travel away.
    Player().m_Team.m_NonAggressionMask |= Enemy()->GetPlayerBit();
    EXPECT_TRUE(panic.Execute(*AI()));
    Player().m_Team.m_NonAggressionMask = 0;
    EXPECT_FALSE(panic.Execute(*AI()));
    for (int32_t c = 0; c < 3; ++c)
        AI()->SetBestEngineSpeeds(c, 0.01f, 0.01f);
    EXPECT_TRUE(panic.Execute(*AI())) << "travel time above 10";
}

} // namespace
