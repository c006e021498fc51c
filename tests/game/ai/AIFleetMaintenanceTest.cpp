// Fleet maintenance of a computer player in a real game: refineries, shared
// repair, the ship idle map, the ship order of its fleets and its answer to
// encounter queries, alone and through an AI turn.
#include "game/ai/AIFleetMaintenance.h"
#include "AIDesignTestRig.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AITask.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TurnEncounter.h"

#include <cmath>
#include <map>

namespace {

// Common ground for the tests below. SetUp picks systems from the rig's game, the helpers put
// fleets and ships straight into the client's model, and each test then calls one maintenance
// function and reads what it did from the client's orders, the idle map or the returned answer.
// Nothing is played out, so a test sees the order given and not its effect on the ship.
class AIFleetMaintenance : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        AIDesignRig::SetUp();
        // A fatal failure in the rig's SetUp only leaves that function, so without this check the
        // code below would go on with a game that may not have been set up.
        if (HasFatalFailure())
            return;
        // Takes the first three ownerless systems in index order. They are three different places,
        // so fleets put at different entries never share a system.
        for (int32_t i = 0; i < Varu().GetSystemCount() && m_Free.size() < 3; ++i)
            if (!Varu().GetStarSystem(i)->GetOwner())
                m_Free.push_back(Varu().GetStarSystem(i));
        // The tests index m_Free[0] to m_Free[2] without checking, so a galaxy with fewer free
        // systems has to stop here.
        ASSERT_EQ(m_Free.size(), 3u);
        for (int32_t i = 0; i < Varu().GetSystemCount() && !m_pOwned; ++i)
            if (Varu().GetStarSystem(i)->GetOwner() == Own())
                m_pOwned = Varu().GetStarSystem(i);
        ASSERT_NE(m_pOwned, nullptr);
        Varu().SetOrdersClosed(false);
    }

    StrategyPlayer* Own() { return Varu().GetLocalPlayer(); }
    // The first player in index order that is not the local one, or null in a game with a single
    // player. The tests use it as the foreign owner and as the enemy.
    StrategyPlayer* Other()
    {
        for (int32_t i = 0; i < Varu().GetPlayerCount(); ++i)
            if (Varu().GetPlayerAt(i) != Own())
                return Varu().GetPlayerAt(i);
        return nullptr;
    }

    // A design of 30 health points with the abilities and 100 of fuel and repair to give.
    ShipDesign* Design(uint32_t abilities)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_Summary.m_Range = 10.0f;
        design->m_Summary.m_RefuelingCapacity = 100.0f;
        design->m_Summary.m_RepairCapacity = 100.0f;
        // The health is spread over three parts of 10, so the tests count what a ship lacks from
        // 30.
        design->m_MaxHealth = TripleSum(10.0f, 10.0f, 10.0f);
        design->m_AbilityFlags = abilities;
        // The vector holds pointers, so when it grows the designs stay where they are and the raw
        // pointers given out earlier remain valid.
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }
    // Builds a fleet with one ship for each design, in the order given, so m_Ships[i] belongs to
    // designs[i]. With a null system the fleet gets a default position and joins no system's list,
    // which is how the tests make a fleet in transit.
    StarFleet* Fleet(StrategyPlayer* owner, StarSystem* at, const std::vector<ShipDesign*>& designs)
    {
        StarFleet* fleet =
            Varu().CreateFleet(Varu().NextObjectID(), owner, at ? at->GetPosition() : Vec3(), "F");
        if (at)
            at->AddFleet(fleet);
        for (ShipDesign* design : designs) {
            StarShip* ship = Varu().CreateShip(Varu().NextObjectID(), owner, design);
            // Range and abilities are copied from the design once, here. A test that wants a ship
            // to differ from its design has to change the ship after this call, and later changes
            // to the design's range do not reach it.
            ship->m_Range = design->m_Summary.m_Range;
            ship->m_Flags |= design->m_AbilityFlags;
            // CreateShip returns a raw pointer; wrapping it here hands the ship to the fleet,
            // which owns it from now on.
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    }
    // Sets the health that is left, not the amount lost: Damage(ship, 20) leaves 20 of 30, so the
    // ship lacks 10.
    static void Damage(StarShip* ship, float health) { ship->m_Health = TripleSum(health, 0.0f, 0.0f); }

    const PlayerOrders& Orders() { return Varu().GetOrders(); }
    // The ship action ordered for the ship; -1 for none.
    int32_t ActionOf(const StarShip* ship)
    {
        // When a ship was given several actions the last one in the list wins. Since 0 is an
        // action of its own (cancel), "no order" has to be -1.
        int32_t action = -1;
        for (const ShipActionOrder& entry : Orders().m_ShipActions)
            if (entry.m_ShipId == static_cast<int32_t>(ship->GetID()))
                action = entry.m_Action;
        return action;
    }

    TurnEncounter EncounterAt(StarSystem* system)
    {
        TurnEncounter encounter;
        encounter.m_pSystem = system;
        return encounter;
    }

    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    std::vector<StarSystem*> m_Free;
    StarSystem* m_pOwned = nullptr;
};

TEST_F(AIFleetMaintenance, RefineriesRefineUntilFullOnlyAtUnownedSystems)
{
    // Both flags are set on the design, and Fleet copies them to the ship. The second ship of the
    // first fleet has the same capacities but neither flag, so only the flags can explain the
    // different result.
    ShipDesign* refinery = Design(kAIAbilityRefinery | SECTIONFLAG_REFINERY);
    StarFleet* half = Fleet(Own(), m_Free[0], {refinery, Design(0)});
    half->m_Ships[0]->m_RefuelCapacity = 40.0f;
    StarFleet* full = Fleet(Own(), m_Free[1], {refinery});
    full->m_Ships[0]->m_RefuelCapacity = 100.0f;
    StarFleet* owned = Fleet(Own(), m_pOwned, {refinery});
    owned->m_Ships[0]->m_RefuelCapacity = 40.0f;
    // This ship has the same 40 of 100 as the first one, so the missing system is the only reason
    // left for it to get no order.
    StarFleet* flying = Fleet(Own(), nullptr, {refinery});
    flying->m_Ships[0]->m_RefuelCapacity = 40.0f;
    StarFleet* foreign = Fleet(Other(), m_Free[2], {refinery});
    foreign->m_Ships[0]->m_RefuelCapacity = 40.0f;

    AIManageRefineries(*AI());

    EXPECT_EQ(ActionOf(half->m_Ships[0].get()), 3) << "40 of 100: refine";
    EXPECT_EQ(ActionOf(half->m_Ships[1].get()), -1) << "not a refinery";
    EXPECT_EQ(ActionOf(full->m_Ships[0].get()), 0) << "100 of 100: cancel";
    EXPECT_EQ(ActionOf(owned->m_Ships[0].get()), -1) << "a colonised system";
    EXPECT_EQ(ActionOf(flying->m_Ships[0].get()), -1) << "in transit";
    EXPECT_EQ(ActionOf(foreign->m_Ships[0].get()), -1) << "another player's fleet";
}

TEST_F(AIFleetMaintenance, RepairIsSharedOncePerPlaceAmongTheAIsOwnFleets)
{
    ShipDesign* repairer = Design(kAIAbilityRepair);
    StarFleet* withRepair = Fleet(Own(), m_Free[0], {repairer, Design(0)});
    StarFleet* plain = Fleet(Own(), m_Free[0], {Design(0)});
    StarFleet* foreign = Fleet(Other(), m_Free[0], {Design(0)});
    // The stock is set on the ship itself. Its 100 is well above the 15 needed in all (10 for one
    // ship, 5 for the other), so no one goes short and the amounts show the need alone.
    withRepair->m_Ships[0]->m_RepairCapacity = 100.0f;
    Damage(withRepair->m_Ships[1].get(), 20.0f);
    Damage(plain->m_Ships[0].get(), 25.0f);
    // The foreign ship is the worst off, lacking 25 of 30, so a distribution that ignored
    // ownership would show up here.
    Damage(foreign->m_Ships[0].get(), 5.0f);

    AIShareSupply(*AI(), kAISupplyRepair);

    std::map<int32_t, float> received;
    for (const SupportOrder& entry : Orders().m_Supports) {
        EXPECT_EQ(entry.m_SourceId, static_cast<int32_t>(withRepair->m_Ships[0]->GetID()));
        EXPECT_EQ(entry.m_SupportType, kAISupplyRepair);
        // The amounts are added up for each receiver, so a ship served twice would show twice its
        // need and fail the exact comparison.
        received[entry.m_ShipId] += entry.m_Amount;
    }
    // One distribution: each ship gets exactly what it lacks, once.
    EXPECT_FLOAT_EQ(received[static_cast<int32_t>(withRepair->m_Ships[1]->GetID())], 10.0f);
    EXPECT_FLOAT_EQ(received[static_cast<int32_t>(plain->m_Ships[0]->GetID())], 5.0f);
    // Uses count and not the index operator, which would insert an entry of 0 and hide whether an
    // order was given.
    EXPECT_EQ(received.count(static_cast<int32_t>(foreign->m_Ships[0]->GetID())), 0u)
        << "another player's ships receive nothing";
}

TEST_F(AIFleetMaintenance, TwoRepairShipsAtOnePlaceShareOneDistribution)
{
    ShipDesign* repairer = Design(kAIAbilityRepair);
    StarFleet* a = Fleet(Own(), m_Free[0], {repairer});
    StarFleet* b = Fleet(Own(), m_Free[0], {repairer, Design(0)});
    // The ship below lacks 20. The first repairer can give only 4 of that, so at least 16 must
    // come from the second, and both have to appear among the givers.
    a->m_Ships[0]->m_RepairCapacity = 4.0f;
    b->m_Ships[0]->m_RepairCapacity = 100.0f;
    Damage(b->m_Ships[1].get(), 10.0f);

    AIShareSupply(*AI(), kAISupplyRepair);

    float total = 0.0f;
    std::map<int32_t, int> givers;
    for (const SupportOrder& entry : Orders().m_Supports) {
        EXPECT_EQ(entry.m_ShipId, static_cast<int32_t>(b->m_Ships[1]->GetID()));
        total += entry.m_Amount;
        ++givers[entry.m_SourceId];
    }
    EXPECT_FLOAT_EQ(total, 20.0f) << "served once, not once per supplier fleet";
    EXPECT_EQ(givers.size(), 2u) << "both repair ships give";
}

TEST_F(AIFleetMaintenance, WithoutRepairShipsNoTransferButTheScriptStillRuns)
{
    // The design has a repair capacity of 100 but not the repair ability, so capacity alone must
    // not make this damaged ship a supplier.
    Damage(Fleet(Own(), m_Free[0], {Design(0)})->m_Ships[0].get(), 5.0f);
    // Replaces the script's function with one that leaves a mark. The mark is checked at the end
    // of the test and proves that the call reached the script although there was nothing to share.
    ASSERT_TRUE(m_pRunner->RunScriptText("ai_doFleetMaintenance = function() maintained = 1 end"));
    AI()->DoFleetMaintenance();
    EXPECT_TRUE(Orders().m_Supports.empty());
    ASSERT_TRUE(m_pRunner->RunScriptText("assert(maintained == 1)"));
}

TEST_F(AIFleetMaintenance, TheIdleMapKeepsTheLastTurnAShipMoved)
{
    StarFleet* resting = Fleet(Own(), m_Free[0], {Design(0)});
    StarFleet* moving = Fleet(Own(), m_Free[1], {Design(0)});
    StarFleet* flying = Fleet(Own(), nullptr, {Design(0)});
    Waypoint waypoint(m_Free[2]->GetID(), DRIVE_WARP, NodeRoute());
    // The fleet still stands in its system's list but has a leg to fly. That is the difference
    // between "moving" and the third fleet, which is at no system at all.
    moving->SetFlightPlan(&waypoint, 1, m_Free[1]->GetID());
    const uint32_t restingId = resting->m_Ships[0]->GetID();
    const uint32_t movingId = moving->m_Ships[0]->GetID();

    std::map<uint32_t, int32_t> idle;
    Varu().SetCurrentTurn(4);
    AIUpdateShipIdleMap(*AI(), idle);
    Varu().SetCurrentTurn(9);
    // The second pass over the same map tells the two cases apart: the resting ship already has an
    // entry and keeps 4, while the moving ship's entry is overwritten with 9.
    AIUpdateShipIdleMap(*AI(), idle);

    EXPECT_EQ(idle[restingId], 4) << "first seen, then kept";
    EXPECT_EQ(idle[movingId], 9) << "moving: the current turn";
    EXPECT_EQ(idle.count(flying->m_Ships[0]->GetID()), 0u) << "in transit: untouched";
}

TEST_F(AIFleetMaintenance, RetirementScuttlesLongIdleStrandedAndSpentShipsOutsideDefenceAndBusyFleets)
{
    Player().m_Policy = 2;
    Varu().SetCurrentTurn(40);
    // Warships of the smallest class; only the tanker below gives supply.
    ShipDesign* warship = Design(0);
    warship->m_Summary.m_RefuelingCapacity = 0.0f;
    warship->m_Summary.m_RepairCapacity = 0.0f;
    warship->m_ShipClass = 0;
    StarFleet* old = Fleet(Own(), m_Free[0], {warship, warship});
    StarFleet* stranded = Fleet(Own(), m_Free[1], {warship});
    // The design's range stays 10 and only the ship's own is 0, so the ship counts as stranded,
    // not as one whose full range is 0.
    stranded->m_Ships[0]->m_Range = 0.0f;
    // Full range 0 and fuel left: only a tanker counts as spent.
    ShipDesign* rangeless = Design(kAIAbilityRefuel);
    rangeless->m_Summary.m_Range = 0.0f;
    rangeless->m_ShipClass = 0;
    ShipDesign* rangelessWarship = Design(0);
    rangelessWarship->m_Summary = warship->m_Summary;
    // This must follow the copy of the summary, which brings the zeroed supply capacities along
    // but also a range of 10.
    rangelessWarship->m_Summary.m_Range = 0.0f;
    rangelessWarship->m_ShipClass = 0;
    StarFleet* spent = Fleet(Own(), m_Free[2], {rangeless, rangelessWarship});
    // Fleet has just copied the design's range of 0, so the ships get their 5 afterwards. With
    // range left they are not stranded, and only the design's full range of 0 can decide.
    spent->m_Ships[0]->m_Range = 5.0f;
    spent->m_Ships[1]->m_Range = 5.0f;
    StarFleet* defence = Fleet(Own(), m_pOwned, {warship});
    // This ship has no range left and is given an idle turn of 1 below, 39 turns back. Either
    // would retire it elsewhere, so only the permanent flag protects it.
    defence->m_bPermanent = true;
    defence->m_Ships[0]->m_Range = 0.0f;
    StarFleet* held = Fleet(Own(), m_Free[0], {warship});
    held->m_Ships[0]->m_Range = 0.0f;
    // An action already set on the ship makes the fleet busy. Without it the empty range would be
    // enough to scuttle the ship.
    held->m_Ships[0]->m_Action = 3;
    StarFleet* foreign = Fleet(Other(), m_Free[1], {warship});
    foreign->m_Ships[0]->m_Range = 0.0f;

    std::map<uint32_t, int32_t>& idle = AI()->EditShipIdleTurns();
    // The idle map is filled by hand to hit the limit exactly: at turn 40 an entry of 10 gives 30
    // turns and is retired, while 11 gives 29 and is not.
    idle[old->m_Ships[0]->GetID()] = 10; // 30 turns ago
    idle[old->m_Ships[1]->GetID()] = 11; // 29
    idle[defence->m_Ships[0]->GetID()] = 1;

    Player().m_Policy = 1;
    // The pass under policy 1 has to come first, while the order list is still empty; after the
    // other pass the list would hold its orders.
    AIVaruAndRetirementStep(*AI());
    EXPECT_TRUE(Orders().m_ShipActions.empty()) << "policy 1 retires nothing";

    Player().m_Policy = 2;
    AIVaruAndRetirementStep(*AI());
    EXPECT_EQ(ActionOf(old->m_Ships[0].get()), 6) << "idle for 30 turns";
    EXPECT_EQ(ActionOf(old->m_Ships[1].get()), -1) << "idle for 29 turns";
    EXPECT_EQ(ActionOf(stranded->m_Ships[0].get()), 6) << "no range left";
    EXPECT_EQ(ActionOf(spent->m_Ships[0].get()), 6) << "a tanker with nothing to give from";
    EXPECT_EQ(ActionOf(spent->m_Ships[1].get()), -1);
    EXPECT_EQ(ActionOf(defence->m_Ships[0].get()), -1) << "a defence fleet";
    EXPECT_EQ(ActionOf(held->m_Ships[0].get()), -1) << "a busy fleet";
    EXPECT_EQ(ActionOf(foreign->m_Ships[0].get()), -1) << "another player's fleet";
}

TEST_F(AIFleetMaintenance, AVaruBorerOnASubLightLegTurnsToTheNearestSystemNotHeldByAnEnemy)
{
    Player().m_Species = SPECIES_VARU;
    // Policy 1 retires nothing, so the step called below can only give the borer's orders.
    Player().m_Policy = 1;
    // Near an enemy colony: the nearest system it may stop at.
    m_Free[0]->m_pOwner = Other();
    const Vec3 colony = m_Free[0]->GetPosition();
    const Vec3 free = m_Free[1]->GetPosition();
    // A point one fifth of the way from the enemy colony to a free system, so the colony is four
    // times nearer than that system and is passed over only because of its owner.
    const Vec3 at(colony.x + (free.x - colony.x) * 0.2f, colony.y + (free.y - colony.y) * 0.2f,
                  colony.z + (free.z - colony.z) * 0.2f);
    // The expected answer is worked out by trying every system. Only those of the other player are
    // left out, so the AI's own systems count as well as the free ones.
    StarSystem* expected = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
        StarSystem* system = Varu().GetStarSystem(i);
        const Vec3 p = system->GetPosition();
        const float d = std::sqrt((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) +
                                  (p.z - at.z) * (p.z - at.z));
        if (system->GetOwner() != Other() && (!expected || d < best)) {
            expected = system;
            best = d;
        }
    }
    ASSERT_NE(expected, nullptr);
    // Built by hand because Fleet places its fleets at a system or at a default position, and this
    // one must stand at a chosen point between systems.
    StarFleet* crawling = Varu().CreateFleet(Varu().NextObjectID(), Own(), at, "B");
    ShipDesign* boring = Design(kAIAbilityNodeBore);
    boring->m_Summary.m_Range = 1000.0f;
    StarShip* borer = Varu().CreateShip(Varu().NextObjectID(), Own(), boring);
    borer->m_Range = 1000.0f;
    borer->m_Flags |= kAIAbilityNodeBore;
    crawling->AddShip(std::unique_ptr<StarShip>(borer));
    // Bound somewhere else.
    StarSystem* elsewhere = m_Free[2] != expected ? m_Free[2] : m_Free[1];
    Waypoint slow(elsewhere->GetID(), DRIVE_STL, NodeRoute());
    crawling->SetFlightPlan(&slow, 1, 0);
    // A second borer with a leg under another drive: the ability alone must not bring a new order.
    StarFleet* warping = Fleet(Own(), m_Free[1], {Design(kAIAbilityNodeBore)});
    Waypoint fast(m_Free[2]->GetID(), DRIVE_WARP, NodeRoute());
    warping->SetFlightPlan(&fast, 1, m_Free[1]->GetID());

    AIVaruAndRetirementStep(*AI());

    std::map<int32_t, std::vector<int32_t>> moves;
    for (const FleetMoveOrder& move : Orders().m_FleetMoves)
        moves[move.m_FleetId] = move.m_Path;
    ASSERT_EQ(moves.count(static_cast<int32_t>(crawling->GetID())), 1u);
    EXPECT_EQ(moves[static_cast<int32_t>(crawling->GetID())].back(), static_cast<int32_t>(expected->GetID()));
    EXPECT_EQ(moves.count(static_cast<int32_t>(warping->GetID())), 0u) << "no sub-light leg";
}

TEST_F(AIFleetMaintenance, FleetShipsAreOrderedWarshipsFirstThenByHealth)
{
    Player().m_Policy = 1;
    StarFleet* fleet = Fleet(Own(), m_Free[0], {Design(kAIAbilityRefuel), Design(0), Design(0), Design(0)});
    StarShip* tanker = fleet->m_Ships[0].get();
    StarShip* escort50 = fleet->m_Ships[1].get();
    StarShip* warship = fleet->m_Ships[2].get();
    StarShip* escort80 = fleet->m_Ships[3].get();
    Damage(escort50, 5.0f);
    Damage(escort80, 8.0f);
    // The rating is what makes this ship the warship of the group. It starts third in the fleet,
    // so it has to move to the front.
    warship->m_CommandQuota = 13;
    // Unrated ships only: no order for this fleet.
    StarFleet* unrated = Fleet(Own(), m_Free[1], {Design(0), Design(0)});
    // Ordering by health would swap these two ships, so it is the missing rating, not an order
    // that already fits, that leaves the fleet without a layout.
    Damage(unrated->m_Ships[0].get(), 1.0f);

    AIOrderFleetShips(*AI());

    // Exactly one layout also proves that the unrated fleet got none.
    ASSERT_EQ(Orders().m_FleetLayouts.size(), 1u);
    const FleetLayoutOrder& order = Orders().m_FleetLayouts.front();
    EXPECT_EQ(order.m_FleetId, static_cast<int32_t>(fleet->GetID()));
    // The two escorts follow by health, 8 before 5. The tanker comes last although the test did it
    // no damage, so its kind outweighs its health.
    const std::vector<int32_t> expected = {
        static_cast<int32_t>(warship->GetID()), static_cast<int32_t>(escort80->GetID()),
        static_cast<int32_t>(escort50->GetID()), static_cast<int32_t>(tanker->GetID())};
    EXPECT_EQ(order.m_Layout.m_ExtraShipIds, expected);

    // A player whose policy is 0 gives no ship order.
    Varu().SetOrdersClosed(true);
    Varu().SetOrdersClosed(false);
    Player().m_Policy = 0;
    const size_t before = Orders().m_FleetLayouts.size();
    // The higher rating would call for a new order of ships, so an unchanged count can only come
    // from the policy.
    fleet->m_Ships[0]->m_CommandQuota = 20;
    AIOrderFleetShips(*AI());
    EXPECT_EQ(Orders().m_FleetLayouts.size(), before);
}

TEST_F(AIFleetMaintenance, AHumanAIDeclinesAboutOneEncounterInTenAndLongStreaks)
{
    Player().m_Species = SPECIES_HUMAN;
    Varu().SetCurrentTurn(10);
    int declined = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each accepted answer is remembered as a streak, and a streak can lead to a decline.
        // Clearing it every round leaves only the random share to be counted.
        AI()->EditEncounterStreaks().clear();
        declined += AI()->ChooseEncounter(EncounterAt(m_Free[0])) == AIPlayerContext::kEncounterDecline;
    }
    // At one in ten, 1000 answers give about 100 declines with a spread of about 9.5, so limits of
    // 50 and 160 leave room for chance.
    EXPECT_GT(declined, 50);
    EXPECT_LT(declined, 160);

    // An accept starts a streak; a second turn in a row ends the answers yes.
    AI()->EditEncounterStreaks() = {{m_Free[0]->GetID(), 9, 9}};
    int accepted = 0;
    for (int i = 0; i < 20; ++i)
        accepted += AIWantsEncounter(*AI(), EncounterAt(m_Free[0]));
    // One accept in 20 is enough, since the random decline can still hit single answers.
    EXPECT_GT(accepted, 0) << "a streak of one turn does not decline";
    AI()->EditEncounterStreaks() = {{m_Free[0]->GetID(), 9, 10}};
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(AIWantsEncounter(*AI(), EncounterAt(m_Free[0]))) << "third consecutive turn";
    // ChooseEncounter keeps the streak of the answers it accepts.
    AI()->EditEncounterStreaks().clear();
    Varu().SetCurrentTurn(11);
    // A single answer may be a random decline, so it asks until one is accepted. The size of 1
    // checked below shows that the declines before it added no entries.
    while (AI()->ChooseEncounter(EncounterAt(m_Free[1])) != AIPlayerContext::kEncounterAccept) {
    }
    ASSERT_EQ(AI()->GetEncounterStreaks().size(), 1u);
    EXPECT_EQ(AI()->GetEncounterStreaks()[0].m_FirstTurn, 11);
}

TEST_F(AIFleetMaintenance, EncountersAtHomeOrAfterALostBattleAreDeclined)
{
    Player().m_Species = SPECIES_HUMAN;
    Varu().SetCurrentTurn(50);
    AICombatRecord record;
    // At turn 50 this battle is 40 turns old and still counts; the last part of the test moves to
    // turn 51, where it is 41 turns old and no longer does.
    record.m_Turn = 10;
    record.m_SystemId = m_Free[1]->GetID();
    AI()->GetEventMedium().EditCombatRecords().push_back(record);
    AI()->AddTask(std::make_unique<AITInvade>(m_pOwned->GetID(), m_Free[2]->GetID()));
    struct Case {
        StarSystem* system;
        const char* what;
    } cases[] = {{m_pOwned, "own system"},
                 {m_Free[1], "unmarked battle 40 turns ago"},
                 {m_Free[2], "an invasion task targets it"}};
    // Asked 20 times because the human AI declines at random anyway: a single "no" would prove
    // nothing, while 20 in a row need a fixed rule.
    for (const Case& c : cases)
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(AIWantsEncounter(*AI(), EncounterAt(c.system))) << c.what;
    // One turn later the battle is forgotten.
    Varu().SetCurrentTurn(51);
    int accepted = 0;
    for (int i = 0; i < 20; ++i)
        accepted += AIWantsEncounter(*AI(), EncounterAt(m_Free[1]));
    EXPECT_GT(accepted, 0);
}

TEST_F(AIFleetMaintenance, ARoruAIDeclinesOnEvenTurnsAwayFromItsIdealSystems)
{
    Player().m_Species = SPECIES_RORU;
    StarSystem* notIdeal = m_Free[0];
    StarSystem* ideal = m_Free[1];
    Player().m_IdealSuitability = 10.0f;
    Player().m_SuitabilityTolerance = 2.0f;
    // With an ideal of 10 and a tolerance of 2, a value of 20 lies far outside and 10 is an exact
    // match. The two asserts below confirm this before the answers are judged by it.
    notIdeal->m_Suitability = 20.0f;
    ideal->m_Suitability = 10.0f;
    ASSERT_NE(notIdeal->GetSuitabilityFor(Own()), SUITABILITY_IDEAL);
    ASSERT_EQ(ideal->GetSuitabilityFor(Own()), SUITABILITY_IDEAL);
    int acceptedIdealEven = 0;
    int acceptedOdd = 0;
    // Turns 20 to 59 are 20 even and 20 odd ones. At 0.8 about 16 of the odd ones are accepted, so
    // more than 10 is a loose limit, while the 20 even turns at the ideal system must all be
    // accepted.
    for (int32_t turn = 20; turn < 60; ++turn) {
        Varu().SetCurrentTurn(turn);
        const bool wanted = AIWantsEncounter(*AI(), EncounterAt(notIdeal));
        if (turn % 2 == 0)
            EXPECT_FALSE(wanted) << "turn " << turn;
        else
            acceptedOdd += wanted;
        if (turn % 2 == 0)
            acceptedIdealEven += AIWantsEncounter(*AI(), EncounterAt(ideal));
    }
    EXPECT_GT(acceptedOdd, 10) << "a coin toss of 0.8 on odd turns";
    EXPECT_EQ(acceptedIdealEven, 20) << "an ideal system: no toss, every turn";
}

TEST_F(AIFleetMaintenance, AnAITurnRefinesTracksIdleShipsAndOrdersItsFleets)
{
    // Policy 1 lies between the two limits tested above: with 0 the fleets would get no ship
    // order, and with 2 retirement could add orders of its own.
    Player().m_Policy = 1;
    ShipDesign* refinery = Design(kAIAbilityRefinery | SECTIONFLAG_REFINERY);
    StarFleet* fleet = Fleet(Own(), m_Free[0], {refinery, Design(0)});
    fleet->m_Ships[0]->m_RefuelCapacity = 40.0f;
    // The rated ship is the second one, so finding it at the front of the layout shows that the
    // fleet was reordered.
    fleet->m_Ships[1]->m_CommandQuota = 13;
    Varu().SetCurrentTurn(3);
    const ValueEventRecord none;
    // The AI's turn comes first and the turn start after it; the checks then read the orders sent,
    // not the open ones the other tests look at.
    AI()->OnClientEvent(SEAITurn, &none);
    Varu().HandleEvent(SETurnStart, &none);

    const PlayerOrders& sent = Varu().GetSentOrders();
    bool refining = false;
    // Looks for the one order it needs and does not count them, because a whole AI turn may give
    // other orders too.
    for (const ShipActionOrder& entry : sent.m_ShipActions)
        refining = refining || (entry.m_ShipId == static_cast<int32_t>(fleet->m_Ships[0]->GetID()) &&
                                entry.m_Action == 3);
    EXPECT_TRUE(refining);
    bool ordered = false;
    for (const FleetLayoutOrder& entry : sent.m_FleetLayouts)
        ordered = ordered ||
                  (entry.m_FleetId == static_cast<int32_t>(fleet->GetID()) &&
                   entry.m_Layout.m_ExtraShipIds.front() == static_cast<int32_t>(fleet->m_Ships[1]->GetID()));
    EXPECT_TRUE(ordered) << "the rated ship first";
    EXPECT_EQ(AI()->GetShipIdleTurns().count(fleet->m_Ships[0]->GetID()), 1u);
}

} // namespace
