// Small records of the turn on a running server: the battle ship order drawn
// from the server's random source, a player's allies and the forwarded-event
// counts.
#include "ServerWorld.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using servertest::ServerWorld;

// Player 0's three fleets of four ships without a commander meet player 1
// at system 0; the ship ids of player 0's battle order.
std::vector<uint32_t> ShipOrderOf(ServerWorld& world)
{
    StrategyServer& server = world.m_Server;
    TurnEncounter encounter;
    encounter.m_ID = 1;
    for (int32_t player : {0, 1}) {
        TurnEncounter::Participant& participant = encounter.m_Participants.emplace_back();
        participant.m_pPlayer = &world.Player(player);
        for (int32_t f = 0; f < 3; ++f) {
            StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &world.Player(player),
                                                  world.System(0).GetPosition(), nullptr);
            for (int32_t s = 0; s < 4; ++s)
                fleet->AddShip(std::unique_ptr<StarShip>(
                    server.CreateShip(server.NextObjectID(), &world.Player(player), nullptr)));
            participant.m_Fleets.push_back(fleet);
        }
    }
    CombatParticipantList decisions;
    std::vector<StarShip*> ships;
    StarFleet* lead = nullptr;
    encounter.BuildShipOrder(decisions, &world.Player(0), server.GetRandomSource(), &ships, &lead, true);
    EXPECT_EQ(lead, nullptr);
    std::vector<uint32_t> ids;
    for (const StarShip* ship : ships)
        ids.push_back(ship->GetID());
    return ids;
}

TEST(TurnRecords, TwoServersFromOneSeedDrawTheSameShipOrder)
{
    ServerWorld first(2, 1, 1234), second(2, 1, 1234), other(2, 1, 4321);
    const std::vector<uint32_t> order = ShipOrderOf(first);
    EXPECT_EQ(order.size(), 12u);
    EXPECT_EQ(ShipOrderOf(second), order);
    EXPECT_EQ(first.m_Server.GetRandomSource()->StateChecksum(),
              second.m_Server.GetRandomSource()->StateChecksum());
    // Same objects under the same ids, another seed: another order.
    EXPECT_NE(ShipOrderOf(other), order);
}

TEST(TurnRecords, AlliesAreTheOtherMembersOfThePlayersAlliance)
{
    ServerWorld world(4, 0);
    StrategyPlayer& player = world.Player(1);
    player.m_Team.m_AllianceMask = 0b1011; // itself, 0 and 3
    std::vector<StrategyPlayer*> allies;
    player.GetAllies(allies);
    EXPECT_TRUE(allies.empty()); // member bits without an alliance

    player.m_Team.m_AllianceId = 2;
    player.GetAllies(allies);
    EXPECT_EQ(allies, (std::vector<StrategyPlayer*>{&world.Player(0), &world.Player(3)}));
}

TEST(TurnRecords, ForwardedEventsAreCountedPerPlayerAndObject)
{
    ServerWorld world(2, 2);
    EventCounter& counter = world.m_Server.GetEventCounter();
    EXPECT_TRUE(counter.Increment(1, &world.System(0)));
    EXPECT_TRUE(counter.Increment(1, &world.System(0)));
    EXPECT_TRUE(counter.Increment(0, &world.System(0)));
    EXPECT_TRUE(counter.Increment(1, nullptr));
    EXPECT_EQ(counter.Get(1, world.System(0).GetID()), 2);
    EXPECT_EQ(counter.Get(0, world.System(0).GetID()), 1);
    EXPECT_EQ(counter.Get(0, world.System(1).GetID()), 0);
    EXPECT_EQ(counter.Get(1, 0), 1);
    EXPECT_FALSE(counter.Increment(EventCounter::kMaxPlayers, &world.System(0)));
    EXPECT_FALSE(counter.Increment(-1, &world.System(0)));
    counter.Clear();
    EXPECT_EQ(counter.Get(1, world.System(0).GetID()), 0);
}

} // namespace
