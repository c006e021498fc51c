// The AI's forces over a real game (a Human and a Varu client, the Varu
// client's AI made by the runner): requirements built from battle reports,
// the filling steps, the ship assignment and its moves, design names, ally
// requests and ship transfers.
#include "game/ai/AIForce.h"
#include "AIDesignTestRig.h"
#include "engine/core/RandomSource.h"
#include "game/ai/AIDesignNameGen.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AISituation.h"
#include "game/ai/AITask.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <algorithm>
#include <set>

namespace {

// A rig of a played game with four unowned systems at hand and helpers that put fleets and battle
// reports into the Varu client's model directly, without playing a turn. The tests then call the
// AI's force functions one at a time and read the records, waypoints and registers they leave.
class AIForce : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        // The rig comes first, because the steps below walk the systems of the game it sets up.
        aitest::AIDesignRig::SetUp();
        // Takes the first four unowned systems in index order and stops looking once it has them.
        for (int32_t i = 0; i < Varu().GetSystemCount() && m_Free.size() < 4; ++i)
            if (!Varu().GetStarSystem(i)->GetOwner())
                m_Free.push_back(Varu().GetStarSystem(i));
        // The tests index m_Free up to 3 without a check of their own. A fatal failure here in
        // SetUp keeps the test body from running on a shorter list.
        ASSERT_EQ(m_Free.size(), 4u);
        // Turn 20 is two turns after the turn 18 that Battle() writes, so those reports are recent
        // and well inside the 50 turns for which a report counts.
        Varu().SetCurrentTurn(20);
        // The turn is open, as after the client's turn start.
        Varu().SetOrdersClosed(false);
        Player().m_Status = 0;
    }

    // Makes a bare design without weapons or sections. The class goes into both the design and its
    // summary, so code reading either one sees the same value, and both speeds are equal. The
    // fixture owns the design and the returned pointer stays valid as m_Designs grows, because
    // growth moves the unique_ptr and not the design.
    ShipDesign* Design(int32_t shipClass, float speed = 1.0f)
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
    // Puts a new fleet at the system with one ship for each entry of the list. Naming a design
    // three times gives three ships that share it, so a later change to the design reaches all
    // three. Without an owner the fleet belongs to the AI's player.
    StarFleet* Fleet(StarSystem* at, const std::vector<ShipDesign*>& designs, StrategyPlayer* owner = nullptr)
    {
        owner = owner ? owner : &Player();
        StarFleet* fleet = Varu().CreateFleet(Varu().NextObjectID(), owner, at->GetPosition(), "Force fleet");
        at->AddFleet(fleet);
        for (ShipDesign* design : designs) {
            StarShip* ship = Varu().CreateShip(Varu().NextObjectID(), owner, design);
            // The ship carries a range of its own, so the design's value is copied over by hand.
            ship->m_Range = design->m_Summary.m_Range;
            // From here the fleet owns the ship; tests reach it through m_Ships.
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    }
    // A requirement that leaves the role open. Pass 1 defaults to 0 points, so a fill at level 1
    // has nothing to reach unless the test gives a value, and the build points equal those of pass
    // 0.
    static AIForceRequirement Any(int32_t shipClass, int32_t pass0, int32_t pass1 = 0)
    {
        AIForceRequirement r;
        r.m_ShipClass = shipClass;
        r.m_Role = AISHIPROLE_ANY;
        r.m_Pass0Points = pass0;
        r.m_Pass1Points = pass1;
        r.m_BuildPoints = pass0;
        return r;
    }
    // A battle at the system whose enemy side reported the counters.
    void Battle(StarSystem* at, const TacticalReport& enemy)
    {
        AICombatRecord record;
        record.m_Turn = 18;
        record.m_SystemId = at->GetID();
        record.m_Enemies.push_back(enemy);
        AI()->GetEventMedium().EditCombatRecords().push_back(record);
    }
    // The first player that is not the AI's own. Callers use the result without a null check, so
    // they rely on the game having a second player.
    StrategyPlayer* Enemy()
    {
        for (int32_t i = 0; i < Varu().GetPlayerCount(); ++i)
            if (Varu().GetPlayerAt(i) != &Player())
                return Varu().GetPlayerAt(i);
        return nullptr;
    }
    // A fleet speed that makes the fleet's trip to the target take the turns.
    void TuneTurns(StarFleet* fleet, StarMapNode* target, int32_t turns)
    {
        // Tries speeds from fast to slow, each 0.9 of the one before: 64, 57.6, 51.84 and so on,
        // 84 tries at most. The first match is therefore the fastest of these speeds that gives
        // the wanted number of turns, and it stays set in the design.
        for (float speed = 64.0f; speed > 0.01f; speed *= 0.9f) {
            for (const auto& ship : fleet->m_Ships) {
                // The speed is written to the design and not to the ship, so fleets tuned to
                // different trips must not share a design.
                ship->m_pDesign->m_Summary.m_FtlSpeed = speed;
                ship->m_pDesign->m_Summary.m_NodeSpeed = speed;
            }
            AIReachCheck check;
            AIReachTest(*AI(), fleet, fleet, target, check);
            if (check.m_Turns == turns && check.m_bReady)
                return;
        }
        // FAIL() returns from this helper alone; the calling test carries on with the last speed
        // tried.
        FAIL() << "no speed gives " << turns << " turns";
    }

    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    std::vector<StarSystem*> m_Free;
};

// --- Requirements ---

TEST_F(AIForce, CounterMeasuresFollowTheEnemysWeaponsWithCapsAndAShortfall)
{
    BecomeSpecies(SPECIES_VARU);
    Player().GetTechTree()->AcquireAll();
    struct Case {
        const char* m_Name;
        TacticalReport m_Enemy;
        int32_t m_Strength;
        AIRequirementList m_Expected; // (class, role, flags) and the three points
    };
    // The class is asked of the AI once its species and technologies are set, so the expected
    // entries follow what it can build in that state rather than a fixed hull size.
    const int32_t c = AI()->LargestBuildableClass(false);
    auto entry = [c](int32_t role, int32_t pass0, int32_t pass1, int32_t build) {
        AIForceRequirement r;
        r.m_ShipClass = c;
        r.m_Role = role;
        r.m_DesignFlags = 3;
        r.m_Pass0Points = pass0;
        r.m_Pass1Points = pass1;
        r.m_BuildPoints = build;
        return r;
    };
    TacticalReport lasers;
    lasers.m_Laser = 3;
    lasers.m_Missile = 1;
    TacticalReport ballistic;
    ballistic.m_Ballistic = 40;
    // The strength is shared out by weapon count: 3 lasers and 1 missile split a strength of 8
    // into 6 and 2. Pass 1 is four times pass 0, as in 6 and 24. Against ballistic weapons alone a
    // strength of 30 stops at 12 points, and the shortfall shows up as a minelayer entry of 5
    // points in pass 1 with nothing in pass 0 and nothing to build.
    const Case cases[] = {
        {"no reports", {}, 6, {entry(AISHIPROLE_DEFAULT, 6, 24, 6)}},
        {"lasers and a missile",
         lasers,
         8,
         {entry(AISHIPROLE_MISSILE_CM, 2, 8, 2), entry(AISHIPROLE_LAS_CM, 6, 24, 6)}},
        {"ballistic only",
         ballistic,
         30,
         {entry(AISHIPROLE_BAL_CM, 12, 48, 12), entry(AISHIPROLE_MINELAYER, 0, 5, 0)}},
    };
    for (const Case& test : cases) {
        // Records of the case before would otherwise add their weapons to this one.
        AI()->GetEventMedium().EditCombatRecords().clear();
        // The first case has no counters set and so leaves the record list empty, which tests a
        // system without any battle.
        if (test.m_Enemy.m_Laser || test.m_Enemy.m_Ballistic)
            Battle(m_Free[0], test.m_Enemy);
        AIRequirementList out;
        AICounterMeasureRequirements(*AI(), {m_Free[0]->GetID(), test.m_Strength, 0}, out);
        EXPECT_EQ(out, test.m_Expected) << test.m_Name;
    }

    // An allied entry, a marked report or one older than 50 turns counts for nothing.
    AI()->GetEventMedium().EditCombatRecords().clear();
    // The cases above hold copies of this report, so changing it here does not touch them. The
    // expected result is the same default entry as with no reports at all.
    lasers.m_AllianceLevel = 1;
    Battle(m_Free[0], lasers);
    AIRequirementList out;
    AICounterMeasureRequirements(*AI(), {m_Free[0]->GetID(), 0, 0}, out);
    // This also leaves the list empty for the next call, which appends to what it is given.
    EXPECT_TRUE(out.empty()) << "strength 0 asks for nothing";
    AICounterMeasureRequirements(*AI(), {m_Free[0]->GetID(), 6, 0}, out);
    EXPECT_EQ(out, (AIRequirementList{entry(AISHIPROLE_DEFAULT, 6, 24, 6)}));
}

TEST_F(AIForce, ACloakingEnemyMovesFivePointsIntoSensorCopies)
{
    BecomeSpecies(SPECIES_VARU);
    TacticalReport cloaked;
    cloaked.m_bCloak = true;
    Battle(m_Free[0], cloaked);
    // Checked up front, so that a missing sensor technology shows as a set-up failure and not as
    // wrong points further down.
    ASSERT_TRUE(Player().HasResearched("CCC_AdvSens"));

    for (const bool rebel : {false, true}) {
        Player().m_bRebelAI = rebel;
        // A cruiser entry ahead of what the builder appends: the walk reaches it last.
        AIRequirementList out = {Any(1, 4, 16)};
        out[0].m_Pass0Points = 4;
        // The builder appends its default entry behind the cruisers, and the sensor step then
        // walks the list from the back. That is why the default entry is drained first and the
        // cruisers give the rest.
        AICounterMeasureRequirements(*AI(), {m_Free[0]->GetID(), 2, 0}, out);
        // Stealth 5 alone: a default entry of 2 (pass 1 8); K = 5 takes its 2, then 3 of the cruisers' 4.
        ASSERT_EQ(out.size(), 4u) << "rebel " << rebel;
        EXPECT_EQ(out[1].m_Role, AISHIPROLE_DEFAULT);
        // The points taken leave both passes one for one: the default entry goes from 2 and 8 to 0
        // and 6, the cruisers from 4 and 16 to 1 and 13. The copies instead keep the source's
        // ratio of 4 between the passes, so 2 points bring 8 and 3 bring 12.
        EXPECT_EQ(out[1].m_Pass0Points, 0);
        EXPECT_EQ(out[1].m_Pass1Points, 6);
        EXPECT_EQ(out[0].m_Pass0Points, 1);
        EXPECT_EQ(out[0].m_Pass1Points, 13);
        // The copies, in the order made, with the sensor flag.
        EXPECT_EQ(out[2].m_Pass0Points, 2);
        EXPECT_EQ(out[2].m_Pass1Points, 8);
        EXPECT_EQ(out[3].m_Pass0Points, 3);
        EXPECT_EQ(out[3].m_Pass1Points, 12) << "truncate(16 / 4 x 3)";
        EXPECT_EQ(out[2].m_DesignFlags & 0x10, 0x10);
        EXPECT_EQ(out[3].m_DesignFlags & 0x10, 0x10);
        EXPECT_EQ(out[3].m_ShipClass, rebel ? 0 : 1) << "a rebel's cruiser copies are destroyers";
    }
    // The rebel flag lives on the player and not in the loop, so it is lowered before the next
    // request.
    Player().m_bRebelAI = false;

    // A cloaking force request: design flags 7 and never a dreadnought hull.
    AIRequirementList cloakForce;
    // Asks about a system with no recorded battle, so the cloak report above plays no part. The
    // flags are the usual 3 with bit 4 added.
    AICounterMeasureRequirements(*AI(), {m_Free[1]->GetID(), 4, AIThreatSpec::kCloakingForce}, cloakForce);
    ASSERT_FALSE(cloakForce.empty());
    EXPECT_EQ(cloakForce[0].m_DesignFlags, 7);
    EXPECT_LT(cloakForce[0].m_ShipClass, 2);
}

TEST_F(AIForce, OrbitalDefenceFollowsTheResourceTierAndQueuedPlatforms)
{
    BecomeSpecies(SPECIES_VARU);
    StarSystem* home = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
        if (Varu().GetStarSystem(i)->GetOwner() == &Player())
            home = Varu().GetStarSystem(i);
    ASSERT_NE(home, nullptr);
    home->m_Size = 4; // tiers 10 for classes 0 and 1, 0 for 2
    ShipDesign* platform = Design(0);
    platform->m_bDefencePlatform = true;
    // push_back copies the order, so the same object can be changed and queued again. Both orders
    // are of class 0 and differ in their design, so the count of 1 shows that the platform mark
    // decides.
    BuildOrder order;
    order.m_pDesign = platform;
    order.m_OrderID = 77;
    home->m_BuildQueue.push_back(order);
    order.m_pDesign = Design(0); // not a platform
    home->m_BuildQueue.push_back(order);
    EXPECT_EQ(AICountQueuedShips(*AI(), *home, 0), 1);
    EXPECT_EQ(AICountQueuedShips(*AI(), *m_Free[0], 0), 0) << "not the AI's system";

    AIRequirementList out;
    // Starts at a value other than 0, so that the reset can be seen.
    int32_t word = 5;
    AIResetDefenceRequirements(*AI(), *home, out, word);
    EXPECT_EQ(word, 0);
    ASSERT_EQ(out.size(), 2u) << "size 4 reaches tier 1, not tier 2";
    EXPECT_EQ(out[0].m_Role, AISHIPROLE_ORBIT_DEF);
    EXPECT_EQ(out[0].m_Pass1Points, 10);
    // The cap is counted in points: 1 for each class 0 platform and 4 for each of class 1. The
    // queued platform lowers the first cap from 10 to 9, while the second stays at 40.
    EXPECT_EQ(out[0].m_BuildCap, 1 * (10 - 1)) << "one platform queued";
    EXPECT_EQ(out[1].m_Pass1Points, 10) << "the smaller of 10 x 4 and 10";
    EXPECT_EQ(out[1].m_BuildCap, 4 * 10);
}

TEST_F(AIForce, TankerEntriesShrinkWithTheOvershootAndVanishWithoutCapacity)
{
    BecomeSpecies(SPECIES_VARU);
    AIFleetProfile profile;
    AIPathNeeds needs;
    needs.m_Total = 10.0f;
    needs.m_ToFirstSupply = 10.0f;
    AIRequirementList out;
    // The path's total of 10 does not exceed the range of 10 here, so the missing capacity is the
    // reason for the empty list.
    AITankerRequirement(*AI(), profile, 10.0, 9.0, needs, out);
    EXPECT_TRUE(out.empty()) << "no tanker capacity known";
    // With a capacity of 4 known, the need of 9 takes 9 / 4 = 2.25 tankers, rounded up to 3.
    AI()->m_SmallestRefuelCapacities[1] = 4.0f;
    AITankerRequirement(*AI(), profile, 10.0, 9.0, needs, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_Role, AISHIPROLE_REFINERY);
    EXPECT_EQ(out[0].m_Pass0Points, 3) << "ceil(9 / 4)";
    // The overshoot is taken off each tanker's capacity, which falls from 4 to 2.5. The same need
    // of 9 then takes 3.6 tankers, rounded up to 4.
    needs.m_Total = 15.0f; // overshoot 5 / 10 x 3 = 1.5
    out.clear();
    AITankerRequirement(*AI(), profile, 10.0, 9.0, needs, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_Pass0Points, 4) << "ceil(9 / 2.5)";
}

// --- Filling ---

TEST_F(AIForce, FillingStopsAtTheTargetAndNeverTakesAShipTwice)
{
    ShipDesign* cruiser = Design(1);
    StarFleet* three = Fleet(m_Free[0], {cruiser, cruiser, cruiser});
    // A cruiser counts 4 points. The first requirement has 4 after one ship, which is short of 6,
    // and takes a second to reach 8. The third ship alone meets the second requirement of 4.
    AIRequirementList requirements = {Any(1, 6), Any(1, 4)};
    AIGatheredList records;
    AIFillFromFleets(*AI(), 0.0f, {three}, requirements, 0, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(AIGatheredPoints(records[0]), 8) << "two cruisers, then the step stops";
    ASSERT_EQ(records[1].m_Ships.size(), 1u);
    EXPECT_EQ(records[1].m_Ships[0], three->m_Ships[2].get()) << "the ship left over";
    EXPECT_TRUE(AIMinimumMet(requirements, records));

    // Level 1 targets are 0 here: a record at its target takes nothing more.
    AIFillFromFleets(*AI(), 0.0f, {three}, requirements, 1, records);
    EXPECT_EQ(records[0].m_Ships.size(), 2u);

    // A bound ship, a deployed one, another player's fleet: no candidates.
    AIGatheredList again;
    // One ship is bound to a task and the next is deployed, which leaves the third. The 16 points
    // asked for would take four cruisers, so it is the exclusions and not the target that end the
    // fill at one ship.
    AI()->EditTaskFleets().emplace_back(9, three->m_Ships[0]->GetID());
    three->m_Ships[1]->m_bDeployed = true;
    StarFleet* foreign = Fleet(m_Free[0], {cruiser}, Enemy());
    AIFillFromFleets(*AI(), 0.0f, {three, foreign}, {Any(1, 16)}, 0, again);
    ASSERT_EQ(again[0].m_Ships.size(), 1u);
    EXPECT_EQ(again[0].m_Ships[0], three->m_Ships[2].get());
}

TEST_F(AIForce, AFleetMovedThisTurnComesOnlyThroughTheHeadingFleets)
{
    ShipDesign* destroyer = Design(0);
    StarFleet* fleet = Fleet(m_Free[0], {destroyer, destroyer});
    const AIPath path = AIFindPath(*AI(), fleet, m_Free[1]);
    ASSERT_TRUE(AIMoveFleet(*AI(), fleet, path));
    // Sets the fleet's entry to 20, the turn the fixture made current; the assertion below
    // confirms that it now counts as moved this turn.
    AI()->EditShipIdleTurns()[fleet->GetID()] = 20;
    ASSERT_TRUE(AIFleetMovedThisTurn(*AI(), fleet));

    AIGatheredList records;
    // Two destroyers would meet this target exactly, so the empty record comes from the move and
    // not from a lack of points.
    AIFillFromFleets(*AI(), 0.0f, {fleet}, {Any(0, 2)}, 0, records);
    EXPECT_TRUE(records[0].m_Ships.empty());

    AIRegister heading;
    AIFleetsHeadingFor(*AI(), m_Free[1]->GetID(), heading);
    ASSERT_EQ(heading, (AIRegister{{fleet->GetID(), 0}}));
    // The node's record holds the same register after the analysis.
    AIRegisterOwnFleets(*AI());
    // The heading fill reads the register kept in the target node's record, so the fleets have to
    // be registered first. The records from the failed fill can be passed on because they are
    // still empty.
    AIFillFromHeadingFleets(*AI(), 0.0f, m_Free[1]->GetID(), {Any(0, 2)}, 0, records);
    EXPECT_EQ(records[0].m_Ships.size(), 2u);

    // Flagged as unable to arrive, it brings nothing (the node's own register).
    AIRecord* record = AI()->GetEventMedium().FindRecord(m_Free[1]->GetID());
    ASSERT_NE(record, nullptr);
    *record->GetOwnRegister() = {{fleet->GetID(), AIRegisterEntry::kCannotArrive}};
    // A fresh list is needed: the earlier one already holds both ships and would hide whether this
    // fill brought any.
    AIGatheredList none;
    AIFillFromHeadingFleets(*AI(), 0.0f, m_Free[1]->GetID(), {Any(0, 2)}, 0, none);
    EXPECT_TRUE(none[0].m_Ships.empty());
}

TEST_F(AIForce, ReservedBuildsAreTakenOnce)
{
    ShipDesign* destroyer = Design(0);
    BuildOrder order;
    order.m_pDesign = destroyer;
    for (int32_t id : {1, 2, 3}) {
        order.m_OrderID = id;
        m_Free[0]->m_BuildQueue.push_back(order);
    }
    AI()->EditReservedBuilds().push_back({m_Free[0]->GetID(), 1, 0, 5}); // by task 5
    AIGatheredList records;
    // Order 1 is reserved, so the first requirement takes order 2 for its 1 point. The second asks
    // for 5 points and gets just order 3: too few builds leave a record short instead of sharing
    // an order.
    AIReserveBuilds(*AI(), 0.0f, *m_Free[0], {Any(0, 1), Any(0, 5)}, 0, records);
    ASSERT_EQ(records[0].m_Builds.size(), 1u);
    EXPECT_EQ(records[0].m_Builds[0].m_OrderId, 2) << "order 1 is another task's";
    ASSERT_EQ(records[1].m_Builds.size(), 1u);
    EXPECT_EQ(records[1].m_Builds[0].m_OrderId, 3);
}

TEST_F(AIForce, CombatRecordsExpireOnlyWhereTheAISeesNoEnemy)
{
    AICombatRecord record;
    record.m_SystemId = m_Free[0]->GetID();
    // The second entry is left as constructed, with no system set, to show that pruning drops it
    // whatever the AI can see.
    std::vector<AICombatRecord> records = {record, AICombatRecord()};
    const int32_t me = Varu().GetLocalPlayerIndex();
    // Unseen: kept; the record without a system goes.
    m_Free[0]->SetSensorLevelA(me, 0);
    AIPruneCombatRecords(AI(), records);
    ASSERT_EQ(records.size(), 1u);
    // Seen fully, an enemy present: kept.
    m_Free[0]->SetSensorLevelA(me, 3);
    StarFleet* hostile = Fleet(m_Free[0], {Design(0)}, Enemy());
    EXPECT_FALSE(AICombatRecordExpired(m_Free[0]->GetID(), *AI()));
    // Seen fully, nobody there: gone.
    hostile->RemoveShipAt(0);
    // The enemy's one ship is gone by now; the system's presence mask is cleared by hand as well,
    // so that neither still points to an enemy.
    m_Free[0]->m_PlayerHasAnything = 0;
    EXPECT_TRUE(AICombatRecordExpired(m_Free[0]->GetID(), *AI()));
    EXPECT_TRUE(AICombatRecordExpired(0, *AI()));
}

// --- Assignment and moves ---

TEST_F(AIForce, TheForceLeavesSoThatItArrivesTogether)
{
    StarSystem* target = m_Free[3];
    StarFleet* near = Fleet(m_Free[0], {Design(0)});
    StarFleet* far1 = Fleet(m_Free[1], {Design(0)});
    StarFleet* far2 = Fleet(m_Free[2], {Design(0)});
    // Each fleet was given a design of its own, so the three trips can be tuned separately.
    TuneTurns(near, target, 1);
    TuneTurns(far1, target, 3);
    TuneTurns(far2, target, 3);
    const std::vector<StarFleet*> force = {near, far1, far2};

    AITaskAssignShips(*AI(), nullptr, 0, force, nullptr, target, 0);
    for (StarFleet* fleet : force)
        EXPECT_EQ(fleet->GetWaypoints(), nullptr) << "pass 0 moves nothing";
    EXPECT_TRUE(AI()->GetBusyFleets().empty()) << "the busy marks are lifted again";

    // The longest trip takes 3 turns and sets the pace. The near fleet needs 1 turn and would be
    // there two turns early, so it gets no order yet while both far fleets leave.
    AITaskAssignShips(*AI(), nullptr, 1, force, nullptr, target, 0);
    EXPECT_EQ(near->GetWaypoints(), nullptr) << "the short trip waits";
    EXPECT_NE(far1->GetWaypoints(), nullptr);
    EXPECT_NE(far2->GetWaypoints(), nullptr);
    EXPECT_TRUE(AIFleetMovedThisTurn(*AI(), far1));

    AITaskAssignShips(*AI(), nullptr, 1, force, nullptr, target, 3);
    EXPECT_NE(near->GetWaypoints(), nullptr) << "mode 3: all leave at once";
}

TEST_F(AIForce, NoFleetGoesToTheTargetWhileOneStillHeadsForTheStagingNode)
{
    StarSystem* staging = m_Free[0];
    StarSystem* target = m_Free[3];
    StarFleet* atStaging = Fleet(staging, {Design(0, 50.0f)});
    StarFleet* coming = Fleet(m_Free[1], {Design(0, 50.0f)});
    // This fleet is under way to the staging node before the assignment runs, and its order must
    // survive the call unchanged.
    ASSERT_TRUE(AIMoveFleet(*AI(), coming, AIFindPath(*AI(), coming, staging)));
    AITaskAssignShips(*AI(), nullptr, 1, {atStaging, coming}, staging, target, 0);
    EXPECT_EQ(atStaging->GetWaypoints(), nullptr) << "it waits for the fleet on its way";
    ASSERT_NE(coming->GetWaypoints(), nullptr);
    EXPECT_EQ(coming->GetWaypoints()->back().GetDestID(), staging->GetID());

    // Once every fleet is at the staging node, the force leaves.
    StarFleet* second = Fleet(staging, {Design(0, 50.0f)});
    // The travelling fleet is left out of this force, and mode 3 rules out a wait for equal
    // arrival, so nothing but the gathering at the staging node is tested.
    AITaskAssignShips(*AI(), nullptr, 1, {atStaging, second}, staging, target, 3);
    ASSERT_NE(atStaging->GetWaypoints(), nullptr);
    EXPECT_EQ(atStaging->GetWaypoints()->back().GetDestID(), target->GetID());
    EXPECT_NE(second->GetWaypoints(), nullptr);
}

TEST_F(AIForce, ARezidFleetWaitsForGateTraffic)
{
    StarFleet* fleet = Fleet(m_Free[0], {Design(0)});
    const AIPath path = AIFindPath(*AI(), fleet, m_Free[1]);
    ASSERT_GE(path.size(), 2u);
    Player().m_Species = SPECIES_REZID;
    const uint32_t bit = StarSystem::PlayerMaskBit(Player().GetPlayerIndex());
    // The gate is needed at the first stop of the path, which may be a system between the two
    // ends, so the node is looked up from the path.
    const auto* next = dynamic_cast<StarSystem*>(AI()->FindObject(path[1].m_NodeId));
    ASSERT_NE(next, nullptr);
    m_Free[0]->m_PlayerHasGate |= bit;
    const_cast<StarSystem*>(next)->m_PlayerHasGate |= bit;
    // Capacity is 3 gates x 3 units = 9. With 5 used, 4 are left for a fleet that needs 5, and the
    // move is refused without setting waypoints. With 4 used, exactly 5 are left, and that is
    // enough.
    Player().m_NumGates = 3;
    Player().m_TrafficPerGate = 3;
    Player().m_GateTraffic = 5; // 4 units left
    fleet->m_GateTraffic = 5;
    EXPECT_FALSE(AIMoveFleet(*AI(), fleet, path));
    EXPECT_EQ(fleet->GetWaypoints(), nullptr);
    Player().m_GateTraffic = 4;
    EXPECT_TRUE(AIMoveFleet(*AI(), fleet, path));

    // A ship at work (activity 1) holds its fleet.
    StarFleet* working = Fleet(m_Free[2], {Design(0)});
    working->m_Ships[0]->m_Action = 1;
    EXPECT_FALSE(AIMoveFleet(*AI(), working, AIFindPath(*AI(), working, m_Free[1])));
}

// --- Names, allies, transfers ---

TEST(AIDesignNames, FortyNamesAreAllGivenBeforeAnyRepeatsAndAKeyKeepsItsName)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < 40; ++i)
        names.push_back("Name" + std::to_string(i));
    AIDesignNameGen gen;
    gen.SetNames(names);
    // A fixed seed keeps the draws the same on each run; the checks hold for any order of names.
    RandomSource random(11);
    std::set<std::string> given;
    // insert() reports false for a name already given, so each of the 40 draws has to bring a new
    // one. The last draw empties the pool, and the generator refills it at once rather than at the
    // next request.
    for (int32_t i = 1; i <= 40; ++i)
        EXPECT_TRUE(given.insert(gen.NameFor({i, 1}, &random)).second) << "design " << i;
    EXPECT_EQ(gen.GetAvailableNames().size(), 40u) << "the used names became available again";
    EXPECT_TRUE(gen.GetUsedNames().empty());
    const std::string again = gen.NameFor({41, 1}, &random);
    EXPECT_TRUE(given.contains(again));
    // A key that already has a name gets it back even after the pool was refilled.
    EXPECT_EQ(gen.NameFor({7, 1}, &random), gen.NameFor({7, 1}, &random));
    // Two cases give an empty name: the key of zeros, and a new key without a random source to
    // draw with.
    EXPECT_EQ(gen.NameFor({0, 0}, &random), "");
    EXPECT_EQ(gen.NameFor({42, 1}, nullptr), "");

    // After a load the assigned names leave the available list once.
    AIDesignNameGen loaded;
    // The names are assigned before the list is known. Two keys share one name, yet it is taken
    // from the list a single time: 40 - 1 = 39 remain.
    loaded.Assign({1, 1}, "Name3");
    loaded.Assign({2, 1}, "Name3");
    loaded.SetNames(names);
    EXPECT_EQ(loaded.GetAvailableNames().size(), 39u);
    EXPECT_EQ(loaded.GetUsedNames(), std::vector<std::string>{"Name3"});
}

TEST_F(AIForce, AnAllyIsAskedAtMostOnceInFifteenTurns)
{
    StrategyPlayer* ally = Enemy();
    // One bit in the AI player's own alliance mask is enough for the other player to be asked.
    Player().m_Team.m_AllianceMask |= ally->GetPlayerBit();
    Varu().SetCurrentTurn(10);
    AIAskAllyForHelp(*AI(), 0, 0, 0, 3, m_Free[0]);
    EXPECT_TRUE(AI()->EditAllyRequestTurns().empty()) << "only mode 1 asks";
    AIAskAllyForHelp(*AI(), 1, 0, 0, 3, m_Free[0]);
    ASSERT_EQ(AI()->EditAllyRequestTurns().size(), 1u);
    EXPECT_EQ(AI()->EditAllyRequestTurns()[0].second, 10);
    // The request went out as an attack request on the target, to the ally alone.
    const CommMessageList& sent = Player().m_CommMessages;
    ASSERT_EQ(sent.GetCount(), 1);
    EXPECT_EQ(sent.GetAt(0)->GetKind(), 7);
    EXPECT_EQ(sent.GetAt(0)->m_TargetSystem, m_Free[0]->GetID());
    EXPECT_EQ(sent.GetAt(0)->GetRecipientMask(), 1u << ally->GetPlayerIndex());
    // The expiry is the current turn plus the duration passed in: 10 + 3.
    EXPECT_EQ(sent.GetAt(0)->m_Expiry, 13);
    EXPECT_FALSE(Varu().SendCommRequest(ally, 5, m_Free[0], 3)) << "only attack and defence requests";
    // The last request was on turn 10. Turn 24 is 14 turns later and still too early, so the entry
    // keeps its 10. Turn 25 is the fifteenth and passes; it overwrites the entry and adds no
    // second one.
    Varu().SetCurrentTurn(24);
    AIAskAllyForHelp(*AI(), 1, 1, 0, 3, m_Free[0]);
    EXPECT_EQ(AI()->EditAllyRequestTurns()[0].second, 10);
    Varu().SetCurrentTurn(25);
    AIAskAllyForHelp(*AI(), 1, 1, 0, 3, m_Free[0]);
    EXPECT_EQ(AI()->EditAllyRequestTurns()[0].second, 25);
    ASSERT_EQ(AI()->EditAllyRequestTurns().size(), 1u);
}

TEST_F(AIForce, RegroupingMovesPartOfAFleetIntoANewFleetWithSupplyOn)
{
    ShipDesign* destroyer = Design(0);
    StarFleet* fleet = Fleet(m_Free[0], {destroyer, destroyer, destroyer});
    const int32_t before = Varu().GetFleetCount();
    AIRegroupShips(*AI(), {fleet->m_Ships[0].get(), fleet->m_Ships[1].get(), fleet->m_Ships[2].get()});
    EXPECT_EQ(Varu().GetFleetCount(), before) << "a whole fleet needs no transfer";

    // The pointers are taken beforehand because the transfer changes the fleet's list: afterwards
    // m_Ships[0] is the ship that stayed behind.
    StarShip* a = fleet->m_Ships[0].get();
    StarShip* b = fleet->m_Ships[1].get();
    AIRegroupShips(*AI(), {a, b});
    auto* made = dynamic_cast<StarFleet*>(a->m_pFleet);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, fleet);
    EXPECT_EQ(b->m_pFleet, a->m_pFleet);
    EXPECT_EQ(fleet->m_Ships.size(), 1u);
    EXPECT_TRUE(made->HasAutoSupport(0));
    EXPECT_TRUE(made->HasAutoSupport(1));
}

TEST_F(AIForce, APassiveOrAlliedSideNeverOutmatchesTheAI)
{
    // Weapons only the enemy carries: an estimate of 5 on a bank of equal size.
    const SectionDictionary::Section* section = nullptr;
    for (const auto& candidate : Sections()->GetSections())
        if (!candidate->m_Banks.empty()) {
            section = candidate.get();
            break;
        }
    ASSERT_NE(section, nullptr);
    Weapon weapon;
    weapon.m_DamageEstimate = 5.0f;
    // The weapon takes the bank's own turret size, so the mount in the first section and first
    // bank fits it.
    weapon.m_TurretSize = section->m_Banks[0].m_TurretSize;
    ShipDesign* armed = Design(0);
    armed->m_pSections[0] = section;
    armed->m_Weapons.push_back({0, 0, &weapon});

    TurnEncounter encounter;
    TurnEncounter::Participant own;
    own.m_pPlayer = &Player();
    own.m_Fleets = {Fleet(m_Free[0], {Design(0)})};
    TurnEncounter::Participant enemy;
    enemy.m_pPlayer = Enemy();
    enemy.m_Fleets = {Fleet(m_Free[0], {armed, armed}, Enemy())};
    // Two ships with one weapon of 5 each.
    EXPECT_FLOAT_EQ(AIParticipantFirepower(enemy), 10.0f);
    // The participants are copied into the encounter, so the state changes below have to go
    // through its own list. The fleets are pointers and remain shared with the local variables.
    encounter.m_Participants = {own, enemy};
    EXPECT_FALSE(AIOutmatchesEncounter(*AI(), encounter));
    encounter.m_Participants[1].m_State = TurnEncounter::kPassiveState;
    EXPECT_TRUE(AIOutmatchesEncounter(*AI(), encounter)) << "a side that looks on";
    // Back to fighting, so that the treaty alone accounts for the next result.
    encounter.m_Participants[1].m_State = TurnEncounter::kFightingState;
    Player().m_Team.m_NonAggressionMask |= Enemy()->GetPlayerBit();
    EXPECT_TRUE(AIOutmatchesEncounter(*AI(), encounter)) << "a treaty partner";

    // A destroyed mount fires nothing.
    enemy.m_Fleets[0]->m_Ships[0]->m_MountHealth = {{0.0f, 10.0f}};
    EXPECT_FLOAT_EQ(AIParticipantFirepower(enemy), 5.0f);
}

TEST_F(AIForce, ACoveredRequirementMakesNoPlanAndADeferredOneWaits)
{
    StarSystem* home = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
        if (Varu().GetStarSystem(i)->GetOwner() == &Player())
            home = Varu().GetStarSystem(i);
    ASSERT_NE(home, nullptr);
    AIForceRequirement deferred = Any(1, 4);
    deferred.m_Flags = AIForceRequirement::kDeferBuild;
    deferred.m_BuildPoints = 12;
    deferred.m_BuildCap = 8;
    AIGatheredList records(2);
    // The 4 points already ordered equal the 4 build points of the first requirement. Records and
    // requirements are matched by position.
    records[0].m_OrderedPoints = 4;
    AIMakeBuildPlans(*AI(), nullptr, home, records, {Any(1, 4), deferred});
    EXPECT_EQ(AI()->GetReservedBuilds().size(), 0u) << "the first is covered: nothing ordered";
    ASSERT_EQ(AI()->EditDeferredPlans().size(), 1u);
    EXPECT_EQ(AI()->EditDeferredPlans()[0].m_Points, 8) << "at most the cap";
    // The planned points are added to the record, so a later call counts them as covered.
    EXPECT_EQ(records[1].m_OrderedPoints, 8);
    AI()->SetOutOfMoney(true);
    // Here the deferred requirement meets the first record, which has 4 points ordered against 12
    // wanted. It is still uncovered, so the money flag is what prevents a second plan.
    AIMakeBuildPlans(*AI(), nullptr, home, records, {deferred});
    EXPECT_EQ(AI()->EditDeferredPlans().size(), 1u) << "out of money: no plan";
}

TEST_F(AIForce, AnImmunePlayerIsInvadedWithPlanetAttackShips)
{
    // With the mask set, the role passed in is replaced. Once it is 0 again, the same call hands
    // back the role it was given.
    Enemy()->m_ImmunityMask = 63;
    EXPECT_EQ(AIInvasionRoleChoice(*AI(), m_Free[0], Enemy(), AISHIPROLE_DEFAULT), AISHIPROLE_PLANET_ATTACK);
    Enemy()->m_ImmunityMask = 0;
    EXPECT_EQ(AIInvasionRoleChoice(*AI(), m_Free[0], Enemy(), AISHIPROLE_DEFAULT), AISHIPROLE_DEFAULT)
        << "no planet attack ships in reach";
}

TEST_F(AIForce, TheRefreshRecordsEveryPlayerAndEveryQueuedBuildOnce)
{
    AIEventMedium& medium = AI()->GetEventMedium();
    BuildOrder order;
    order.m_pDesign = Design(0);
    order.m_OrderID = 41;
    m_Free[0]->m_BuildQueue.push_back(order);
    // Queueing an order makes no record by itself; the refresh below does that, so the lookup has
    // to fail first for the later one to mean something.
    ASSERT_EQ(medium.FindBuildOrderRecord(m_Free[0]->GetID(), 41), nullptr);
    medium.CreateRecords();
    // Counted after the first refresh, so the second one is measured against a complete set.
    const size_t count = medium.GetRecordCount();
    medium.CreateRecords();
    EXPECT_EQ(medium.GetRecordCount(), count) << "a second refresh adds nothing";
    AIRecord* build = medium.FindBuildOrderRecord(m_Free[0]->GetID(), 41);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetKind(), AIRecord::KIND_BUILD_ORDER);
    for (int32_t i = 0; i < Varu().GetPlayerCount(); ++i)
        EXPECT_NE(medium.FindPlayerRecord(Varu().GetPlayerAt(i)->GetID()), nullptr);
    EXPECT_NE(build->SyncLog(), 0u);
}

} // namespace
