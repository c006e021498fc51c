// The AI's answers to threats over a real game (a Human and a Varu client,
// the Varu client's AI made by the runner): colony and gate defence with
// their needs, requirements and urgent sending, the respond tasks' choice of
// fleets and their ends, interception, blockade attacks and the blockade
// reports, and one AI turn that answers a threat on its own.
#include "AIDesignTestRig.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIForce.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIRecord.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// Fixture that turns the rig's AI player into a Varu with one home, a list of free systems at
// known distances and a human enemy. The tests change the client's model directly, with fleets,
// threats, battles and blockade reports, and then call the AI's validity checks, requirement
// lists, generators and tasks one at a time. Most steps therefore depend on state the test set a
// few lines earlier.
class AIDefence : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        aitest::AIDesignRig::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this one has to
        // stop by itself before it uses a half-made game.
        if (HasFatalFailure())
            return;
        BecomeSpecies(SPECIES_VARU);
        // The node subgraph is dropped after every change made through BecomeSpecies, so no graph
        // from the previous species is used.
        AI()->m_pNodeSubgraph.reset();
        // The systems placed below lie at most 20 from home, so ranges of 1000 never decide a
        // result by accident.
        AI()->SetEngineRanges(1000.0f, 1000.0f, 0.0f);
        for (int32_t c = 0; c < 3; ++c)
            AI()->SetBestEngineSpeeds(c, 50.0f, 50.0f);
        Player().SetSavings(50000000);
        // Policy 2 lets all the generators tested here run. Tests lower it to show what stops: at
        // 0 the colony defence and the blockade attacks, at 1 the gate escorts.
        Player().m_Policy = 2;
        // Goes with Battle, which records its fights on turn 19, the turn before this one.
        Varu().SetCurrentTurn(20);
        Varu().SetOrdersClosed(false);
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
            StarSystem* system = Varu().GetStarSystem(i);
            // The first system the player owns becomes home. Further own systems and those of
            // other players go into neither variable.
            if (system->GetOwner() == &Player() && !m_pHome)
                m_pHome = system;
            else if (!system->GetOwner())
                m_Free.push_back(system);
        }
        ASSERT_NE(m_pHome, nullptr);
        ASSERT_GE(m_Free.size(), 4u);
        for (int32_t i = 0; i < Varu().GetPlayerCount() && !m_pEnemy; ++i)
            if (Varu().GetPlayerAt(i) != &Player())
                m_pEnemy = Varu().GetPlayerAt(i);
        ASSERT_NE(m_pEnemy, nullptr);
        // Interception is aimed at human players' fleets only, so a computer enemy would make its
        // tests fail for the wrong reason.
        ASSERT_EQ(m_pEnemy->GetControlKind(), StrategyPlayer::CONTROL_HUMAN);
        m_pHome->m_Infrastructure = 1.0f;
        m_pHome->m_Suitability = Player().m_IdealSuitability;
        // The first four free systems end up 5, 10, 15 and 20 from home along x. Tests rely on
        // these distances.
        for (int32_t k = 0; k < 4; ++k)
            PlaceNearHome(m_Free[k], 5.0f * static_cast<float>(k + 1));
    }

    void PlaceNearHome(StarSystem* system, float distance)
    {
        // Starting from a copy of home's position makes the offset along x the whole distance.
        system->m_Position = m_pHome->m_Position;
        system->m_Position.x += distance;
    }
    // Makes a bare design with just the class, range and speed filled in. The fixture owns it, and
    // the returned pointer stays good while m_Designs grows, because the vector moves its
    // unique_ptrs and not the designs.
    ShipDesign* Design(int32_t shipClass, float speed = 100.0f)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        design->m_Summary.m_Range = 1000.0f;
        design->m_Summary.m_FtlSpeed = speed;
        design->m_Summary.m_NodeSpeed = speed;
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }
    // Makes a fleet resting in the system with one ship for each design given, so a design listed
    // three times gives three ships.
    StarFleet* Fleet(StrategyPlayer* owner, StarSystem* at, const std::vector<ShipDesign*>& designs)
    {
        StarFleet* fleet = Varu().CreateFleet(Varu().NextObjectID(), owner, at->GetPosition(), "Test fleet");
        at->AddFleet(fleet);
        for (ShipDesign* design : designs) {
            StarShip* ship = Varu().CreateShip(Varu().NextObjectID(), owner, design);
            // The ship has a range of its own, set here to the full range of its design.
            ship->m_Range = design->m_Summary.m_Range;
            // CreateShip returns a plain pointer, and the fleet becomes the ship's owner here.
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    }
    // Gives the fleet a flight plan of one warp leg to the target. A fleet in open space has no
    // location, so its start id is 0.
    static void Head(StarFleet* fleet, const StarMapNode* target)
    {
        Waypoint waypoint(target->GetID(), DRIVE_WARP, NodeRoute());
        const StarMapNode* from = fleet->GetLocation();
        fleet->SetFlightPlan(&waypoint, 1, from ? from->GetID() : 0);
    }
    // The fleet in the AI's hostile register of the system.
    void Threaten(StarSystem* system, const StarFleet* fleet)
    {
        // The record of the system has to exist already. If it does not, the assertion leaves only
        // this helper and the test runs on with a failure noted.
        AIRecord* record = AI()->GetEventMedium().FindRecord(system->GetID());
        ASSERT_NE(record, nullptr);
        record->GetHostileRegister()->push_back({fleet->GetID(), 0});
    }
    // The fleets of the start that the AI owns are out of the way.
    void ParkStartFleets()
    {
        // Only fleets that exist at this moment become busy. Call it before making the fleets the
        // AI is meant to find, or they are parked as well.
        for (int32_t i = 0; i < Varu().GetFleetCount(); ++i)
            if (Varu().GetStarFleet(i)->m_pOwner == &Player())
                AI()->EditBusyFleets().push_back(Varu().GetStarFleet(i)->GetID());
    }
    // A battle at the system whose hostile side had the destroyers.
    void Battle(StarSystem* at, int32_t destroyers)
    {
        AICombatRecord record;
        record.m_Turn = 19;
        record.m_SystemId = at->GetID();
        CombatPlayerStatus side;
        side.m_PlayerId = static_cast<int32_t>(m_pEnemy->GetID());
        // Slot 0 counts the destroyers, and the tests read the same number back as the enemy
        // strength at the system.
        side.m_Ships[0] = static_cast<uint16_t>(destroyers);
        record.m_Report.m_Players.push_back(side);
        // Records add up, so a test that tries several strengths at one system has to clear the
        // list in between.
        AI()->GetEventMedium().EditCombatRecords().push_back(record);
    }
    // A fleet of the player in space near home.
    StarFleet* FleetInSpace(StrategyPlayer* owner, float dy, const std::vector<ShipDesign*>& designs)
    {
        StarFleet* fleet = Fleet(owner, m_pHome, designs);
        // The fleet is first made in home's fleet list, then taken out of it and left without a
        // location. Both steps are needed: the system and the fleet each hold their side of the
        // link.
        m_pHome->RemoveFleet(fleet);
        fleet->SetLocation(nullptr);
        fleet->m_Position = m_pHome->m_Position;
        fleet->m_Position.y += dy;
        return fleet;
    }
    int32_t Count(int32_t type) { return AICountTasksOfType(*AI(), type); }
    const AITask* Find(int32_t type, uint32_t target) { return AIFindTaskOfTypeFor(*AI(), type, target); }
    bool Bound(const AITask* task, const StarFleet* fleet)
    {
        // The AI's list pairs a task's serial with ship ids, not fleet ids, so the fleet's ships
        // are compared. One bound ship is enough for true.
        for (const auto& [serial, id] : AI()->GetTaskFleets())
            for (const auto& ship : fleet->m_Ships)
                if (serial == task->GetSerial() && id == ship->GetID())
                    return true;
        return false;
    }
    // Returns the first entry with the role, or null. The pointer leads into the list and is good
    // only until the list is filled again.
    static const AIForceRequirement* RoleEntry(const AIRequirementList& list, int32_t role)
    {
        auto it = std::find_if(list.begin(), list.end(), [role](const auto& r) { return r.m_Role == role; });
        return it == list.end() ? nullptr : &*it;
    }

    StarSystem* m_pHome = nullptr;
    StrategyPlayer* m_pEnemy = nullptr;
    // Collected once in SetUp. A system stays in this list when a test gives it an owner later.
    std::vector<StarSystem*> m_Free;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
};

// --- Colony and gate defence ---

TEST_F(AIDefence, AColonyUnderThreatIsDefendedOnlyWhenItsNeedIsNotZero)
{
    StarSystem* colony = m_Free[0];
    colony->SetOwner(&Player());
    Threaten(colony, Fleet(m_pEnemy, colony, {Design(0), Design(0), Design(0)}));
    // -1 stands for no command technology, and then the command entry checked below could not be
    // expected.
    ASSERT_NE(AICommandTechLevel(*AI(), false), -1) << "everything researched, \"CCC_BtlCmp\" among it";

    // Three hostile destroyers at a populous colony: need 0, no task.
    colony->m_Population = 500000000;
    EXPECT_EQ(AIDefenceNeed(*AI(), *colony), 0);
    EXPECT_FALSE(AITDefendColonyIncoming::IsValid(*AI(), m_pHome->GetID(), colony->GetID()));
    AIGenerateDefenceTasks(*AI());
    EXPECT_EQ(Count(AITASK_DEFEND_COLONY_INCOMING), 0);

    // Below 400000000: need 9, with a command ship.
    colony->m_Population = 399999999;
    // One person below the limit, with the same three destroyers as before, so the population
    // alone moves the need from 0 to 9.
    ASSERT_EQ(AIDefenceNeed(*AI(), *colony), 9);
    AIRequirementList out;
    AITDefendColonyIncoming::Requirements(*AI(), m_pHome->GetID(), colony->GetID(), out);
    const AIForceRequirement* command = RoleEntry(out, AISHIPROLE_CNC_AID);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->m_ShipClass, AICommandTechLevel(*AI(), false));
    EXPECT_EQ(command->m_DesignFlags, 0);
    EXPECT_EQ(std::vector<int32_t>({command->m_Pass0Points, command->m_Pass1Points, command->m_BuildPoints}),
              std::vector<int32_t>({1, 32, 1}));
    // Adds up the pass 0 points of every entry but the command ship, whose own point must not help
    // to reach the need.
    int32_t counted = 0;
    for (const AIForceRequirement& entry : out)
        counted += entry.m_Role == AISHIPROLE_CNC_AID ? 0 : entry.m_Pass0Points;
    EXPECT_GE(counted, 9) << "the counter-measures cover the need in pass 0";

    AIGenerateDefenceTasks(*AI());
    const AITask* task = Find(AITASK_DEFEND_COLONY_INCOMING, colony->GetID());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetSource(), m_pHome->GetID()) << "staged at the best staging colony";
    AIGenerateDefenceTasks(*AI());
    EXPECT_EQ(Count(AITASK_DEFEND_COLONY_INCOMING), 1) << "one task per colony";

    // The threat leaves: the next execute pass ends the task.
    colony->m_Population = 500000000;
    // Execute returns true when a task is over. The hostile fleet is still registered here; it is
    // the larger population that brings the need back to 0.
    EXPECT_TRUE(const_cast<AITask*>(task)->Execute(*AI()));
    // Policy 0 generates no defence at all.
    AI()->RemoveTask(const_cast<AITask*>(task));
    // The old task is gone and the need is above zero again, so only the policy can keep the count
    // at 0.
    colony->m_Population = 1000;
    Player().m_Policy = 0;
    AIGenerateDefenceTasks(*AI());
    EXPECT_EQ(Count(AITASK_DEFEND_COLONY_INCOMING), 0);
}

TEST_F(AIDefence, TheDefenceSendsWhateverMatchingShipsItFindsAtOnce)
{
    // Comes before the defenders are made, which keeps them free while the fleets of the start are
    // not.
    ParkStartFleets();
    // Warships of the default role at home, fast enough to be there this turn.
    ShipDesign* warship =
        AIDesignForRequest(*AI(), m_pHome, AI()->LargestBuildableClass(false), AISHIPROLE_DEFAULT, 3, 0);
    ASSERT_NE(warship, nullptr);
    ResolvedBlueprint blueprint;
    ResolvedBlueprint::FromDesign(*warship, false, blueprint);
    StarSystem* colony = m_Free[1];
    // The colony lies at most half the design's own range away: a range of 8 puts it at 4, a range
    // of 20 at 5. The range is read before the summary is overwritten below.
    PlaceNearHome(colony, std::min(5.0f, blueprint.GetRange() / 2.0f));
    colony->SetOwner(&Player());
    colony->m_Population = 1000;
    Threaten(colony, Fleet(m_pEnemy, colony, {Design(0), Design(0), Design(0)}));
    // At speed 100 a distance of 5 or less is covered within one turn.
    warship->m_Summary.m_FtlSpeed = warship->m_Summary.m_NodeSpeed = 100.0f;
    warship->m_Summary.m_Range = 1000.0f;
    StarFleet* defenders = Fleet(&Player(), m_pHome, {warship, warship, warship, warship});
    // With construction suspended, the force has to come from the four ships already at home.
    AI()->SetConstructionSuspended(true);

    AIGenerateDefenceTasks(*AI());
    auto* task = const_cast<AITask*>(Find(AITASK_DEFEND_COLONY_INCOMING, colony->GetID()));
    ASSERT_NE(task, nullptr);
    // One Evaluate call both binds the ships to the task and gives them their flight plan.
    task->Evaluate(*AI(), 1);
    EXPECT_TRUE(Bound(task, defenders));
    ASSERT_NE(defenders->GetWaypoints(), nullptr) << "the force leaves in the same turn";
    EXPECT_EQ(defenders->GetWaypoints()->back().GetDestID(), colony->GetID());
}

TEST_F(AIDefence, AGateIsDefendedInAFreeOrFriendlySystemOnly)
{
    BecomeSpecies(SPECIES_REZID);
    AI()->m_pNodeSubgraph.reset();
    StarSystem* gate = m_Free[2];
    // Gates are kept as one bit per player in the system, and the AI's own bit is the one set
    // here.
    gate->m_PlayerHasGate |= StarSystem::PlayerMaskBit(Varu().GetLocalPlayerIndex());
    Threaten(gate, Fleet(m_pEnemy, gate, {Design(0), Design(0), Design(0)}));
    // The same three destroyers that make a need of 9 at a small colony make only 4 at a gate.
    ASSERT_EQ(AIGateDefenceNeed(*AI(), *gate), 4);
    struct Case {
        const char* m_What;
        StrategyPlayer* m_Owner;
        uint32_t m_Alliance;
        bool m_Defended;
    };
    const uint32_t ally = m_pEnemy->GetPlayerBit();
    // Owner and alliance mask are both set anew for each case, so no case inherits a treaty from
    // the one before.
    for (const Case& c :
         {Case{"free", nullptr, 0, true}, Case{"an ally's", m_pEnemy, ally, true},
          Case{"a player's without treaty", m_pEnemy, 0, false}, Case{"own", &Player(), 0, false}}) {
        gate->SetOwner(c.m_Owner);
        Player().m_Team.m_AllianceMask = c.m_Alliance;
        EXPECT_EQ(AITDefendGateIncoming::IsValid(*AI(), m_pHome->GetID(), gate->GetID()), c.m_Defended)
            << c.m_What;
    }
    // Need 4: counter-measures only; a gate ship among the hostiles adds 48
    // and a command ship.
    gate->SetOwner(nullptr);
    Player().m_Team.m_AllianceMask = 0;
    AIRequirementList out;
    AITDefendGateIncoming::Requirements(*AI(), gate->GetID(), out);
    // A need of 4 brings no command ship, unlike the need of 9 at the colony.
    EXPECT_EQ(RoleEntry(out, AISHIPROLE_CNC_AID), nullptr);
    AIGenerateDefenceTasks(*AI());
    const AITask* task = Find(AITASK_DEFEND_GATE_INCOMING, gate->GetID());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetSource(), m_pHome->GetID());
}

// --- Respond tasks ---

TEST_F(AIDefence, RespondTasksTakeTheFreeFleetsInTimeAndEndWhenTheyArrived)
{
    ParkStartFleets();
    StarSystem* target = m_Free[3]; // 20 from home
    // A fast fleet makes it in one turn, a slow one needs five.
    StarFleet* fast = Fleet(&Player(), m_pHome, {Design(0, 25.0f)});
    // Four turns at 4.5 cover 18 of the 20, five cover 22.5. At speed 25 the fast fleet needs less
    // than one turn.
    StarFleet* slow = Fleet(&Player(), m_pHome, {Design(0, 4.5f)});
    std::vector<uint32_t> chosen;
    // The third argument is the number of turns allowed. The list is filled afresh on each call:
    // the second result holds the fast fleet once, not twice.
    AITRespondTask::ChooseFleets(*AI(), target->GetID(), 3, chosen);
    EXPECT_EQ(chosen, std::vector<uint32_t>{fast->GetID()});
    AITRespondTask::ChooseFleets(*AI(), target->GetID(), 5, chosen);
    EXPECT_EQ(chosen, (std::vector<uint32_t>{fast->GetID(), slow->GetID()})) << "in free-fleet order";

    // Whether a respond task can be made.
    EXPECT_TRUE(AICanRespondAt(*AI(), target, 3));
    EXPECT_FALSE(AICanRespondAt(*AI(), target, 0)) << "no turns";
    EXPECT_FALSE(AICanRespondAt(*AI(), m_pHome, 3)) << "an own system";
    target->SetOwner(m_pEnemy);
    EXPECT_TRUE(AICanRespondAt(*AI(), target, 3)) << "a player without relation";
    // A non-aggression treaty is enough to rule out a response; no alliance is needed.
    Player().m_Team.m_NonAggressionMask = m_pEnemy->GetPlayerBit();
    EXPECT_FALSE(AICanRespondAt(*AI(), target, 3)) << "a player with a treaty";
    Player().m_Team.m_NonAggressionMask = 0;
    // The target is free and without treaties again, as the tasks below need it.
    target->SetOwner(nullptr);

    // The event task: one per target; its fleets are sent and, once all
    // arrived, the list empties and the task ends.
    AICreateRespondAttackTask(*AI(), target, 3);
    AICreateRespondAttackTask(*AI(), target, 3);
    ASSERT_EQ(Count(AITASK_RESPOND_ATTACK_SYSTEM), 1);
    auto* task = static_cast<AITRespondTask*>(
        const_cast<AITask*>(Find(AITASK_RESPOND_ATTACK_SYSTEM, target->GetID())));
    // With three turns allowed, the slow fleet is left out of the task.
    EXPECT_EQ(task->m_Fleets, std::vector<uint32_t>{fast->GetID()});
    task->Evaluate(*AI(), 1);
    EXPECT_TRUE(Bound(task, fast));
    ASSERT_NE(fast->GetWaypoints(), nullptr);
    EXPECT_EQ(fast->GetWaypoints()->back().GetDestID(), target->GetID());
    // False means the task goes on, since its fleet is still under way.
    EXPECT_FALSE(task->Execute(*AI()));
    // The fleet arrives.
    fast->SetFlightPlan(nullptr, 0, 0);
    // The arrival is played by hand: with the flight plan cleared, the fleet leaves home's list,
    // takes the target's position and joins the target's list.
    m_pHome->RemoveFleet(fast);
    fast->m_Position = target->GetPosition();
    target->AddFleet(fast);
    // Evaluate is what strikes arrived fleets off the list. Execute then finds the list empty and
    // reports the end, so the order of the two calls matters.
    task->Evaluate(*AI(), 1);
    EXPECT_TRUE(task->m_Fleets.empty());
    EXPECT_TRUE(task->Execute(*AI()));

    // Made with no fleet in reach: it ends at its first execute pass; a
    // target that became friendly ends a task at once.
    AITRespondDefendSystem none(*AI(), m_Free[0]->GetID(), 0);
    // Zero turns allowed leave no fleet to choose, and an empty list ends the task.
    EXPECT_TRUE(none.m_Fleets.empty());
    EXPECT_TRUE(none.Execute(*AI()));
    // This form takes its fleets as given instead of choosing them. Both tasks here are local
    // objects that the AI never receives.
    AITRespondDefendSystem friendly(target->GetID(), {slow->GetID()});
    EXPECT_FALSE(friendly.Execute(*AI()));
    target->SetOwner(&Player());
    EXPECT_TRUE(friendly.Execute(*AI()));
}

// --- Interception ---

TEST_F(AIDefence, InterceptionMeetsHumanRaidersInSpaceOrOnTheirWayToAColony)
{
    // Requirements: two hostile cruisers, a = 12: one entry and no command
    // ship; three, a = 18: a command ship of 3 points.
    StarFleet* two = FleetInSpace(m_pEnemy, 3.0f, {Design(1), Design(1)});
    AIRequirementList out;
    AITInterceptEnemy::Requirements(*AI(), two->GetID(), out);
    // Each cruiser counts 6, so two give a = 12. The single entry asks for a in pass 0, 2a = 24 in
    // pass 1 and a to build.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>({out[0].m_ShipClass, out[0].m_Role, out[0].m_DesignFlags,
                                    out[0].m_Pass0Points, out[0].m_Pass1Points, out[0].m_BuildPoints}),
              std::vector<int32_t>({1, AISHIPROLE_DEFAULT, 3, 12, 24, 12}));
    StarFleet* three = FleetInSpace(m_pEnemy, 4.0f, {Design(1), Design(1), Design(1)});
    AITInterceptEnemy::Requirements(*AI(), three->GetID(), out);
    // Two entries and not three: the list was cleared of the previous result. The command ship now
    // comes first and the fighters second.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>({out[0].m_ShipClass, out[0].m_Role, out[0].m_Pass0Points,
                                    out[0].m_Pass1Points, out[0].m_BuildPoints}),
              std::vector<int32_t>({1, AISHIPROLE_CNC_AID, 3, 6, 3}));
    EXPECT_EQ(out[1].m_Pass0Points, 18);

    const uint32_t home = m_pHome->GetID();
    EXPECT_TRUE(AITInterceptEnemy::IsValid(*AI(), home, two->GetID())) << "waiting in space";
    StarFleet* resting = Fleet(m_pEnemy, m_Free[0], {Design(1)});
    EXPECT_FALSE(AITInterceptEnemy::IsValid(*AI(), home, resting->GetID())) << "resting in a system";

    // On the move: only toward an own colony, and only for a Rededo or Roru AI.
    StarSystem* colony = m_Free[1];
    colony->SetOwner(&Player());
    struct Case {
        int32_t m_Species;
        StarSystem* m_Goal;
        bool m_Intercepted;
    };
    // The same fleet is sent out again in every case. The first three differ only in the AI's
    // species, and the last keeps Roru but changes the goal to a system that is not the AI's.
    for (const Case& c : {Case{SPECIES_VARU, colony, false}, Case{SPECIES_REDEDO, colony, true},
                          Case{SPECIES_RORU, colony, true}, Case{SPECIES_RORU, m_Free[2], false}}) {
        Player().m_Species = c.m_Species;
        Head(two, c.m_Goal);
        EXPECT_EQ(AITInterceptEnemy::IsValid(*AI(), home, two->GetID()), c.m_Intercepted)
            << SpeciesName(c.m_Species)
            << (c.m_Goal == colony ? " toward a colony" : " toward a free system");
    }
    Player().m_Species = SPECIES_VARU;
    // Without a flight plan the fleet is waiting in space again, which was accepted above. The
    // refusals that follow can then only come from the treaty or from the computer player.
    two->SetFlightPlan(nullptr, 0, 0);

    // Only a human player's fleets, and never one of a player with a treaty.
    Player().m_Team.m_NonAggressionMask = m_pEnemy->GetPlayerBit();
    EXPECT_FALSE(AITInterceptEnemy::IsValid(*AI(), home, two->GetID()));
    Player().m_Team.m_NonAggressionMask = 0;
    m_pEnemy->m_bComputerControlled = true;
    EXPECT_FALSE(AITInterceptEnemy::IsValid(*AI(), home, two->GetID()));
    m_pEnemy->m_bComputerControlled = false;

    // The generator: one task per hostile fleet it admits, staged at home.
    AIGenerateInterceptTasks(*AI());
    AIGenerateInterceptTasks(*AI());
    // The generator ran twice over the same fleets, and the second run added nothing.
    EXPECT_EQ(Count(AITASK_INTERCEPT_ENEMY), 2) << "the two fleets in space";
    ASSERT_NE(Find(AITASK_INTERCEPT_ENEMY, two->GetID()), nullptr);
    EXPECT_EQ(Find(AITASK_INTERCEPT_ENEMY, two->GetID())->GetSource(), home);
    EXPECT_EQ(Find(AITASK_INTERCEPT_ENEMY, resting->GetID()), nullptr);
}

// --- Blockades ---

TEST_F(AIDefence, ABlockadeIsAttackedAboveStrengthThreeUnlessItsOwnerIsAtWarWithTheAI)
{
    StarSystem* node = m_Free[2];
    // The entry holds the turn, the serial of the reporting task and the node. Serial 0 names no
    // task.
    AI()->EditBlockadeReports().push_back({20, 0, node->GetID()});
    const uint32_t home = m_pHome->GetID();
    struct Case {
        int32_t m_Strength;
        bool m_Attacked;
        int32_t m_S;
    };
    // The last number is twice the strength kept within 10 and 100: 4 gives 8, raised to 10, and
    // 60 gives 120, cut to 100. Strength 3 is still too weak to be attacked.
    for (const Case& c : {Case{3, false, 0}, Case{4, true, 10}, Case{60, true, 100}}) {
        // Only the battle of the current case may count toward the strength.
        AI()->GetEventMedium().EditCombatRecords().clear();
        Battle(node, c.m_Strength);
        ASSERT_EQ(AIEnemyStrengthAt(*AI(), *node), c.m_Strength);
        EXPECT_EQ(AITAttackBlockade::IsValid(*AI(), home, node->GetID()), c.m_Attacked) << c.m_Strength;
        if (!c.m_Attacked)
            continue;
        AIRequirementList out;
        AITAttackBlockade::Requirements(*AI(), home, node->GetID(), out);
        const AIForceRequirement* command = RoleEntry(out, AISHIPROLE_CNC_AID);
        const AIForceRequirement* fighters = RoleEntry(out, AISHIPROLE_DEFAULT);
        ASSERT_NE(command, nullptr);
        ASSERT_NE(fighters, nullptr);
        // Whole-number division: s = 10 gives 0, raised to e = 1, and s = 100 gives e = 6. The
        // pass 1 points 3e/2 are then 1 and 9.
        const int32_t e = std::max(1, c.m_S / 16);
        EXPECT_EQ(
            std::vector<int32_t>({command->m_Pass0Points, command->m_Pass1Points, command->m_BuildPoints}),
            std::vector<int32_t>({e, 3 * e / 2, e}));
        EXPECT_EQ(fighters->m_Pass0Points, c.m_S) << "s = 2 x strength within 10 to 100";
    }
    // A node of a player at war with the AI is refused; an ally's is not.
    node->SetOwner(m_pEnemy);
    EXPECT_FALSE(AITAttackBlockade::IsValid(*AI(), home, node->GetID()));
    // Without a report for the node there is nothing to attack.
    node->SetOwner(nullptr);
    AI()->EditBlockadeReports().clear();
    // The battle of strength 60 is still on record and the node is free again, so the missing
    // report alone explains the refusal.
    EXPECT_FALSE(AITAttackBlockade::IsValid(*AI(), home, node->GetID()));
}

TEST_F(AIDefence, BlockadeReportsKeepOneEntryPerNodeWithTheHigherPriorityTask)
{
    StarSystem* node = m_Free[2];
    // The two tasks serve only for their priorities and serials; neither is run here.
    const AITask* escort =
        AI()->AddTask(std::make_unique<AITEscortGate>(m_pHome->GetID(), m_Free[0]->GetID()));
    const AITask* defence =
        AI()->AddTask(std::make_unique<AITDefendGateIncoming>(m_pHome->GetID(), m_Free[1]->GetID()));
    ASSERT_EQ(escort->GetPriority(), 700);
    ASSERT_EQ(defence->GetPriority(), 1200);
    // Reported on turn 10 by one task, again on turn 12 (while the blockade
    // generator collects) by the other: one entry of turn 12, the 1200 task.
    for (const auto& [first, second] : {std::pair{escort, defence}, std::pair{defence, escort}}) {
        // Replaces the whole list, so each order of the two tasks starts from a single old report.
        // Running both orders shows that the priority decides and not which report came last.
        AI()->EditBlockadeReports() = {{10, first->GetSerial(), node->GetID()}};
        Varu().SetCurrentTurn(12);
        AI()->SetCollectingBlockades(true);
        AIReportBlockade(*AI(), node->GetID());
        ASSERT_EQ(AI()->GetBlockadeReports().size(), 1u);
        EXPECT_EQ(AI()->GetBlockadeReports()[0].m_Turn, 10) << "the report waits in the side list";
        // The report was made from the test and not from a running task, so the serial of the
        // second task is written in by hand.
        AI()->EditCollectedBlockadeReports().back().m_TaskSerial = second->GetSerial();
        AIMergeBlockadeReports(*AI());
        EXPECT_FALSE(AI()->IsCollectingBlockades());
        EXPECT_TRUE(AI()->EditCollectedBlockadeReports().empty());
        ASSERT_EQ(AI()->GetBlockadeReports().size(), 1u);
        // The turn comes from the newer report and the task from the one with the higher priority,
        // even when these are two different reports.
        EXPECT_EQ(AI()->GetBlockadeReports()[0].m_Turn, 12);
        EXPECT_EQ(AI()->GetBlockadeReports()[0].m_TaskSerial, defence->GetSerial());
    }
    // A report of a new node is appended.
    AI()->SetCollectingBlockades(true);
    AIReportBlockade(*AI(), m_Free[3]->GetID());
    AIMergeBlockadeReports(*AI());
    // The merge before had switched collecting off, so it had to be switched on again for this
    // report to pass through the side list.
    EXPECT_EQ(AI()->GetBlockadeReports().size(), 2u);
}

TEST_F(AIDefence, TheBlockadeGeneratorStagesAnAttackForEachReportedBlockade)
{
    StarSystem* reported = m_Free[2];
    StarSystem* orphan = m_Free[3];
    // Strength 5 is above the limit of 3, so neither attack is refused for weakness.
    Battle(reported, 5);
    Battle(orphan, 5);
    const AITask* explorer =
        AI()->AddTask(std::make_unique<AITExplore>(m_pHome->GetID(), m_Free[0]->GetID()));
    // The first report names a task that is alive, the second a serial that belongs to none.
    AI()->EditBlockadeReports() = {{20, explorer->GetSerial(), reported->GetID()}, {20, 0, orphan->GetID()}};

    Player().m_Policy = 0;
    AIGenerateBlockadeAttacks(*AI());
    EXPECT_EQ(Count(AITASK_ATTACK_BLOCKADE), 0) << "policy 0";
    Player().m_Policy = 1;
    AIGenerateBlockadeAttacks(*AI());
    ASSERT_EQ(Count(AITASK_ATTACK_BLOCKADE), 2);
    // The reported one at the end with flag 0, the one whose task is gone at
    // the front with flag 1.
    const auto& tasks = AI()->GetTasks();
    // The explorer was in the list first, so an attack found at the front must have been put in
    // ahead of it. The cast gives null for any other type of task.
    const auto* front = dynamic_cast<const AITAttackBlockade*>(tasks.front().get());
    const auto* back = dynamic_cast<const AITAttackBlockade*>(tasks.back().get());
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->m_Target, orphan->GetID());
    EXPECT_EQ(front->m_Flag, 1);
    EXPECT_EQ(back->m_Target, reported->GetID());
    EXPECT_EQ(back->m_Flag, 0);
    EXPECT_EQ(back->m_Source, m_pHome->GetID());
    EXPECT_EQ(back->GetPriority(), AITaskBasePriority(AITASK_ATTACK_BLOCKADE))
        << "an explorer's blockade keeps 100";
    AIGenerateBlockadeAttacks(*AI());
    EXPECT_EQ(Count(AITASK_ATTACK_BLOCKADE), 2) << "one task per node";
}

// --- Gate escorts ---

TEST_F(AIDefence, GateEscortsGoToCandidatesInRangeUnshadowedAndFreeOfHostilesAndEggs)
{
    BecomeSpecies(SPECIES_REZID);
    AI()->m_pNodeSubgraph.reset();
    // SetUp promises only four free systems, and this test places six.
    ASSERT_GE(m_Free.size(), 6u);
    auto place = [this](StarSystem* system, float dx, float dy) {
        system->m_Position = m_pHome->m_Position;
        system->m_Position.x += dx;
        system->m_Position.y += dy;
    };
    // The AI's other colonies lie far off.
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
        if (Varu().GetStarSystem(i)->GetOwner() == &Player() && Varu().GetStarSystem(i) != m_pHome)
            place(Varu().GetStarSystem(i), 5000.0f, 5000.0f);
    place(m_Free[0], 5.0f, 0.0f);
    place(m_Free[1], -10.0f, 0.0f);
    // Twelve away is not taken with a range of 12.0, but it is with 12.05 further down.
    place(m_Free[2], 0.0f, 12.0f); // beyond the range
    place(m_Free[3], 0.0f, -5.0f);
    // A system with an egg is passed over although it is near enough.
    m_Free[3]->m_EasterEggID = 2;
    // On the same line from home as the system at 5 and farther out, so the nearer one shadows it.
    place(m_Free[4], 8.0f, 0.0f); // behind the first
    place(m_Free[5], 0.0f, 6.0f);
    // A single hostile destroyer is enough to rule this system out.
    Battle(m_Free[5], 1);
    std::vector<uint32_t>& candidates = AI()->EditExplorationCandidates();
    candidates.clear();
    for (int32_t k = 0; k < 6; ++k)
        candidates.push_back(m_Free[k]->GetID());
    // Two escorts are expected, so the budget must be larger or it would cut the list short.
    ASSERT_GT(AIExploreBudget(*AI()), 2);

    EXPECT_FALSE(AIGateEscortStep(*AI(), 12.0)) << "the budget is not filled";
    std::vector<AITask*> escorts;
    AIListTasksOfType(*AI(), AITASK_ESCORT_GATE, escorts);
    std::vector<uint32_t> targets;
    for (const AITask* task : escorts) {
        targets.push_back(task->GetTarget());
        EXPECT_EQ(task->GetSource(), m_pHome->GetID());
    }
    // Of the six candidates, the four others fail one test each: range, egg, shadow and hostiles.
    EXPECT_EQ(targets, (std::vector<uint32_t>{m_Free[0]->GetID(), m_Free[1]->GetID()}));
    EXPECT_FALSE(AIGateEscortStep(*AI(), 12.0));
    EXPECT_EQ(Count(AITASK_ESCORT_GATE), 2) << "a target with a task gets no second";
    // Range 12.05: the candidate at 12 is taken.
    AIGateEscortStep(*AI(), 12.05);
    EXPECT_NE(Find(AITASK_ESCORT_GATE, m_Free[2]->GetID()), nullptr);

    // Policy 1 runs no gate-escort generator.
    for (AITask* task : escorts)
        AI()->RemoveTask(task);
    // This escort was made after the list was taken, so it is removed separately. With none left,
    // the count of 0 shows that policy 1 made no new ones.
    AI()->RemoveTask(const_cast<AITask*>(Find(AITASK_ESCORT_GATE, m_Free[2]->GetID())));
    Player().m_Policy = 1;
    AIGenerateGateEscorts(*AI());
    EXPECT_EQ(Count(AITASK_ESCORT_GATE), 0);
    Player().m_Policy = 2;
    AIGenerateGateEscorts(*AI());
    // At least two, because the generator is called without a range and may reach the system at 12
    // as well.
    EXPECT_GE(Count(AITASK_ESCORT_GATE), 2);
}

// --- A played AI turn ---

TEST_F(AIDefence, AnAITurnAnswersHostileShipsAtAColonyWithADefenceTask)
{
    StarSystem* colony = m_Free[0];
    colony->SetOwner(&Player());
    colony->m_Population = 1000;
    // The fleet is only placed here. Threaten is not called, so the AI has to find the raiders by
    // itself.
    Fleet(m_pEnemy, colony, {Design(0), Design(0), Design(0)});
    // Prepare Turn and Process Turn as the runner's agent plays them: the
    // analysis registers the raiders, the defence generator answers them.
    const ValueEventRecord none;
    AI()->OnClientEvent(SEAITurn, &none);
    // The first event must come before this one: the generator answers only what the analysis has
    // already entered in the hostile register.
    AI()->OnClientEvent(SETurnStart, &none);
    const AITask* task = Find(AITASK_DEFEND_COLONY_INCOMING, colony->GetID());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetSource(), m_pHome->GetID());
    EXPECT_EQ(Find(AITASK_DEFEND_COLONY_INCOMING, m_pHome->GetID()), nullptr) << "home is not threatened";
}

} // namespace
