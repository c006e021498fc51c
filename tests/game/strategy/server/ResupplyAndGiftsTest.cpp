/*
 * Checks how the server hands out repair points and how it moves savings and research between
 * players. The repair tests set a stock and a need, run one supply step, then read back what is
 * left of both. Gifts take two steps: queueing turns the players' aid settings into pending gifts
 * and takes the savings from the giver, and delivery credits the receivers and empties the pending
 * list. The first gift tests call these steps singly, and the last one runs them inside whole
 * turns.
 */
#include "ShipActionWorld.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// A ship of the fleet that lacks `need` repair points.
StarShip* DamagedShip(ShipActionWorld& world, StarFleet* fleet, ShipDesign* design, float need)
{
    StarShip* ship = world.AddShip(fleet, design);
    // One mount with 0 of `need` points makes the ship's whole shortfall exactly `need`.
    ship->m_MountHealth = {MountHealth{0.0f, need}};
    return ship;
}

float RepairNeed(const StarShip* ship)
{
    float need = 0.0f;
    ship->GetSupplyDelta(StarShip::SUPPLY_REPAIR, &need, nullptr, nullptr);
    return need;
}

TEST(Resupply, ASystemRepairsItsOwnersShipsInOrderAndNotAnAllyOnceThePoolIsDry)
{
    ShipActionWorld world(2, 2);
    ShipDesign* plain = world.MakeDesign(0);
    world.System(0).SetOwner(&world.Player(0));
    world.System(0).m_RepairCapacityMax = 10.0f;
    world.System(0).m_RepairCapacity = 10.0f;
    // An ally's fleet stands first in the system: the owner's ships still go first.
    world.Player(0).m_Team.m_AllianceMask |= world.Player(1).GetPlayerBit();
    StarShip* allied = DamagedShip(world, world.AddFleet(1, 0), plain, 6.0f);
    StarFleet* own = world.AddFleet(0, 0);
    StarShip* first = DamagedShip(world, own, plain, 6.0f);
    StarShip* second = DamagedShip(world, own, plain, 6.0f);
    // No owner, no repair, whatever the pool.
    world.System(1).m_RepairCapacityMax = 10.0f;
    world.System(1).m_RepairCapacity = 10.0f;
    StarShip* unowned = DamagedShip(world, world.AddFleet(0, 1), plain, 6.0f);

    // The pool of 10 gives the first ship its 6 and the second the remaining 4, so the second
    // still lacks 2. Nothing is left for the ally, who keeps the full need of 6 although its fleet
    // was added first.
    world.m_Server.ResupplyAll();
    EXPECT_FLOAT_EQ(RepairNeed(first), 0.0f);
    EXPECT_FLOAT_EQ(RepairNeed(second), 2.0f);
    EXPECT_FLOAT_EQ(RepairNeed(allied), 6.0f);
    EXPECT_FLOAT_EQ(RepairNeed(unowned), 6.0f);
    EXPECT_FLOAT_EQ(world.System(0).m_RepairCapacity, 0.0f);

    // With the pool refilled the ally gets what the owner leaves.
    world.System(0).m_RepairCapacity = 10.0f;
    // The second ship still lacks 2 and the ally 6, so the 8 points needed fit in the pool of 10.
    world.m_Server.RepairAtSystem(&world.System(0), StarShip::SUPPLY_REPAIR);
    EXPECT_FLOAT_EQ(RepairNeed(second), 0.0f);
    EXPECT_FLOAT_EQ(RepairNeed(allied), 0.0f);
}

TEST(Resupply, TwoAutoRepairFleetsAtOnePlaceAreSuppliedTogetherOnce)
{
    ShipActionWorld world(1, 1);
    ShipDesign* repairer = world.MakeDesign(SECTIONFLAG_REPAIR);
    repairer->m_Summary.m_RepairCapacity = 5.0f;
    ShipDesign* plain = world.MakeDesign(0);
    StarFleet* a = world.AddFleet(0, 0);
    StarFleet* b = world.AddFleet(0, 0);
    StarShip* supplierA = world.AddShip(a, repairer);
    StarShip* supplierB = world.AddShip(b, repairer);
    // Each supplier carries 5 points, 10 together, against needs of 4 and 4.
    supplierA->m_RepairCapacity = 5.0f;
    supplierB->m_RepairCapacity = 5.0f;
    StarShip* hurtA = DamagedShip(world, a, plain, 4.0f);
    StarShip* hurtB = DamagedShip(world, b, plain, 4.0f);
    a->SetFlags(StarFleet::FLAG_AUTO_REPAIR, true);
    b->SetFlags(StarFleet::FLAG_AUTO_REPAIR, true);

    // Only fleet a is passed to AutoSupport, yet both ids come back in the set. The call covers
    // the other auto-repair fleet at the same place too, and the set tells a caller that b has
    // already been dealt with.
    std::set<uint32_t> handled;
    world.m_Server.AutoSupport(StarShip::SUPPLY_REPAIR, a, &world.Player(0), &handled);
    EXPECT_EQ(handled, (std::set<uint32_t>{a->GetID(), b->GetID()}));
    EXPECT_FLOAT_EQ(RepairNeed(hurtA), 0.0f);
    EXPECT_FLOAT_EQ(RepairNeed(hurtB), 0.0f);
    // 8 of the 10 points went; the last 2 cover a need of 2 and the flags stay.
    hurtA->m_MountHealth = {MountHealth{0.0f, 2.0f}};
    // A need equal to the stock still counts as covered: 2 points against 2 repair the ship and
    // leave both fleets on auto-repair.
    world.m_Server.AutoSupportAll(StarShip::SUPPLY_REPAIR);
    EXPECT_FLOAT_EQ(RepairNeed(hurtA), 0.0f);
    // Checking the sum leaves open how the points were split between the two suppliers.
    EXPECT_FLOAT_EQ(supplierA->m_RepairCapacity + supplierB->m_RepairCapacity, 0.0f);
    EXPECT_TRUE(a->HasFlags(StarFleet::FLAG_AUTO_REPAIR));
    EXPECT_TRUE(b->HasFlags(StarFleet::FLAG_AUTO_REPAIR));
}

TEST(Resupply, AnUncoveredRepairPlanSwitchesAutoRepairOffWithOneEvent)
{
    ShipActionWorld world(1, 1);
    ShipDesign* repairer = world.MakeDesign(SECTIONFLAG_REPAIR);
    ShipDesign* plain = world.MakeDesign(0);
    StarFleet* a = world.AddFleet(0, 0);
    StarFleet* b = world.AddFleet(0, 0);
    // The fleets hold 3 points between them while the damaged ship needs 6, so the plan cannot be
    // covered.
    world.AddShip(a, repairer)->m_RepairCapacity = 3.0f;
    StarShip* hurt = DamagedShip(world, b, plain, 6.0f);
    a->SetFlags(StarFleet::FLAG_AUTO_REPAIR, true);
    b->SetFlags(StarFleet::FLAG_AUTO_REPAIR, true);

    // Supply here is all or nothing: the 3 points are not spent on part of the need, and both
    // fleets at the place lose their flag.
    world.m_Server.AutoSupportAll(StarShip::SUPPLY_REPAIR);
    EXPECT_FLOAT_EQ(RepairNeed(hurt), 6.0f) << "nothing moves";
    EXPECT_FALSE(a->HasFlags(StarFleet::FLAG_AUTO_REPAIR));
    EXPECT_FALSE(b->HasFlags(StarFleet::FLAG_AUTO_REPAIR));
    const std::vector<PlayerEvent> events = world.Events(0);
    // Two fleets are switched off but the player gets a single event, which points at fleet a by
    // its id.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Description, Text("EVENTSUM_AUTOSUPPORT_FAILED"));
    EXPECT_EQ(events[0].m_Image, "EVENT_FLEET_AUTOREPAIR_FAILED");
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(a->GetID()));
}

// The gift steps stand among the turn's protected rule steps.
struct GiftSteps : StrategyServer {
    using StrategyServer::DeliverGifts;
    using StrategyServer::QueueRecurringAid;
};

// The using-declaration in GiftSteps opens access to the protected step but leaves it a member of
// StrategyServer. The pointer therefore has the type of a StrategyServer member and can be called
// on a plain server, without casting it to GiftSteps.
void QueueRecurringAid(StrategyServer& server)
{
    (server.*(&GiftSteps::QueueRecurringAid))();
}

void DeliverGifts(StrategyServer& server)
{
    (server.*(&GiftSteps::DeliverGifts))();
}

// Plays one turn through the server's own turn steps.
void PlayTurn(StrategyServer& server)
{
    server.BeginTurn();
    server.ProcessTurn(1.0f);
}

TEST(Gifts, SavingsBeyondTheGiversMeansAreSharedInProportion)
{
    ShipActionWorld world(3, 0);
    world.Player(0).SetSavings(1000);
    for (int32_t receiver : {1, 2}) {
        AidRecord aid;
        aid.m_RecipientId = static_cast<int32_t>(world.Player(receiver).GetID());
        aid.m_Savings = 800;
        aid.m_SavingsTurns = 3;
        world.Player(0).SetAid(aid);
    }
    // The two settings ask for 1600 but the giver has 1000, so each gift is scaled to 800 * 1000 /
    // 1600 = 500 and the giver ends at 0.
    QueueRecurringAid(world.m_Server);
    ASSERT_EQ(world.m_Server.m_PendingGifts.size(), 2u);
    EXPECT_EQ(world.m_Server.m_PendingGifts[0].m_Savings, 500);
    EXPECT_EQ(world.m_Server.m_PendingGifts[1].m_Savings, 500);
    EXPECT_EQ(world.Player(0).GetSavings(), 0);
    AidRecord left;
    world.Player(0).GetAidRecord(&world.Player(1), left);
    // A turn of the setting is used up, 3 down to 2, even though only 500 of the 800 was paid.
    EXPECT_EQ(left.m_SavingsTurns, 2);
}

TEST(Gifts, EndlessResearchSettingsStayWithoutResearchToHandOn)
{
    ShipActionWorld world(3, 0);
    for (int32_t receiver : {1, 2}) {
        AidRecord aid;
        aid.m_RecipientId = static_cast<int32_t>(world.Player(receiver).GetID());
        aid.m_ResearchShare = 70;
        aid.m_ResearchTurns = AidRecord::kEndless;
        world.Player(0).SetAid(aid);
    }
    QueueRecurringAid(world.m_Server);
    // Without research points there is nothing to hand on, but the settings
    // stay: they never run out.
    EXPECT_TRUE(world.m_Server.m_PendingGifts.empty());
    AidRecord left;
    world.Player(0).GetAidRecord(&world.Player(2), left);
    EXPECT_EQ(left.m_ResearchTurns, AidRecord::kEndless);
    EXPECT_EQ(left.m_ResearchShare, 70);
}

TEST(Gifts, AGiftOfBothIsCreditedWithThreeLinesAndBothCues)
{
    ShipActionWorld world(2, 0);
    // Adding 250 to this would give 2000000150. The credit stops at 2000000000, so the receiver
    // gains only 100.
    world.Player(1).SetSavings(1999999900);
    world.m_Server.m_PendingGifts.push_back({static_cast<int32_t>(world.Player(0).GetID()),
                                             static_cast<int32_t>(world.Player(1).GetID()), 250, 40});
    // A receiver that is gone is skipped.
    world.m_Server.m_PendingGifts.push_back({static_cast<int32_t>(world.Player(0).GetID()), 12345, 5, 0});
    // Delivery notes its cues and gifts in the turn records, and the checks at the end read them
    // from there, so the reset has to come before it.
    world.m_Server.ResetTurnRecords();
    DeliverGifts(world.m_Server);

    EXPECT_TRUE(world.m_Server.m_PendingGifts.empty());
    EXPECT_EQ(world.Player(1).GetSavings(), 2000000000);
    EXPECT_EQ(world.Player(1).m_TurnResearchAdjustment, 40);
    const std::vector<PlayerEvent> events = world.Events(1);
    ASSERT_EQ(events.size(), 1u);
    const std::string& message = events[0].m_Message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3) << message;
    // The message names the full gift of 250, not the 100 that fitted under the limit. The gift
    // record below keeps 250 as well.
    EXPECT_NE(message.find("250"), std::string::npos);
    EXPECT_NE(message.find("\n\n"), std::string::npos);
    EXPECT_NE(events[0].m_Description.find("Player 0"), std::string::npos);
    EXPECT_EQ(events[0].m_Image, "EVENT_GIVE_RESEARCH");
    const TurnReportEventRecord* record = world.m_Server.GetTurnRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_SpeechCues[1], (std::set<int32_t>{38, 39}));
    // One pending gift of savings and research becomes two records: the savings first, with its
    // amount, then the research as kind 1.
    ASSERT_EQ(record->m_Gifts.size(), 2u);
    EXPECT_EQ(record->m_Gifts[0].m_Amount, 250);
    EXPECT_EQ(record->m_Gifts[1].m_Kind, 1);
}

TEST(Gifts, ASavingsSettingRunsForItsTurnsThroughRealTurns)
{
    ShipActionWorld world(2, 0);
    world.Player(0).SetSavings(100000);
    AidRecord aid;
    aid.m_RecipientId = static_cast<int32_t>(world.Player(1).GetID());
    aid.m_Savings = 100;
    aid.m_SavingsTurns = 3;
    world.Player(0).SetAid(aid);

    std::vector<int32_t> received;
    // Four turns are played against a setting of three, so that the last one shows the gifts have
    // stopped.
    for (int turn = 0; turn < 4; ++turn) {
        const int32_t before = world.Player(1).GetSavings();
        PlayTurn(world.m_Server);
        received.push_back(world.Player(1).GetSavings() - before);
        const std::vector<PlayerEvent> events = world.Events(1);
        // A gift is recognised by the giver's name in the newest event. The test for an empty list
        // must come first, since back() on an empty vector is undefined.
        const bool gift =
            !events.empty() && events.back().m_Description.find("Player 0") != std::string::npos;
        EXPECT_EQ(gift, turn < 3) << "turn " << turn;
    }
    EXPECT_EQ(received[0], 100);
    EXPECT_EQ(received[2], 100);
    AidRecord left;
    world.Player(0).GetAidRecord(&world.Player(1), left);
    // The three gifts have used up the setting's turns, so the record no longer counts as active.
    EXPECT_FALSE(left.IsActive());
}

} // namespace
