/*
 * Checks how the server learns what stands together at one place on the map. Gather collects the
 * objects at a system, in a trade sector or at a bare position in space, with their owners as a
 * bit set and the ability marks per player. IsRevealedByOthers takes a place and a player and
 * needs no Gather by the caller first. The last test covers the encounter entry that takes a
 * player's fleets for a battle and marks them as held. Each test builds its own small world, so no
 * state passes between them.
 */
#include "game/strategy/model/LocationPresence.h"
#include "ShipActionWorld.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using servertest::ShipActionWorld;

constexpr uint32_t kRevealing = LocationPresence::kRevealingMark;

TEST(LocationPresence, GatheringASystemFilesOwnersAndMarks)
{
    // Player 2 owns the system but has no fleet there, while players 0 and 1 bring one ship each,
    // so an owner bit must come from a system as well as from a fleet.
    ShipActionWorld world(3, 2);
    world.System(0).SetOwner(&world.Player(2));
    StarFleet* first = world.AddFleet(0, 0);
    world.AddShip(first, world.MakeDesign(0x4));
    StarFleet* second = world.AddFleet(1, 0);
    world.AddShip(second, world.MakeDesign(kRevealing));
    world.AddFleet(1, 1); // elsewhere

    LocationPresence presence;
    presence.Gather(first); // a fleet gathers the place it stands at
    ASSERT_EQ(presence.m_Objects.size(), 3u);
    EXPECT_EQ(presence.m_Objects[0], &world.System(0));
    EXPECT_EQ(presence.m_Objects[1], first);
    EXPECT_EQ(presence.m_Objects[2], second);
    EXPECT_EQ(presence.m_Owners, 0b111u);
    EXPECT_EQ(presence.m_OwnMarks[0], 0x4u);
    EXPECT_EQ(presence.m_OwnMarks[1], kRevealing);
    EXPECT_EQ(presence.m_OwnMarks[2], 0u);
    // Seen marks are those of everyone else: player 0 sees only player 1's, player 1 sees only
    // 0x4, and player 2, who brings none, sees both. Slot 13 belongs to no player of this world
    // and still holds the union.
    EXPECT_EQ(presence.m_SeenMarks[0], kRevealing);
    EXPECT_EQ(presence.m_SeenMarks[1], 0x4u);
    EXPECT_EQ(presence.m_SeenMarks[2], kRevealing | 0x4u);
    EXPECT_EQ(presence.m_SeenMarks[13], kRevealing | 0x4u);

    presence.Reset();
    EXPECT_TRUE(presence.m_Objects.empty());
    EXPECT_EQ(presence.m_Owners, 0u);
    EXPECT_EQ(presence.m_SeenMarks[2], 0u);
}

TEST(LocationPresence, OnlyAnotherPlayersRevealingShipRevealsAPlace)
{
    ShipActionWorld world(2, 2);
    StarFleet* own = world.AddFleet(0, 0);
    world.AddShip(own, world.MakeDesign(0));
    LocationPresence presence;
    EXPECT_FALSE(presence.IsRevealedByOthers(own, &world.Player(0)));

    // The player's own revealing ship does not reveal it to itself...
    StarFleet* scout = world.AddFleet(0, 0);
    world.AddShip(scout, world.MakeDesign(kRevealing));
    EXPECT_FALSE(presence.IsRevealedByOthers(&world.System(0), &world.Player(0)));
    // ... but a fleet that carries one is always revealed.
    EXPECT_TRUE(presence.IsRevealedByOthers(scout, &world.Player(0)));
    EXPECT_TRUE(presence.IsRevealedByOthers(own, &world.Player(1)));

    StarFleet* watcher = world.AddFleet(1, 0);
    world.AddShip(watcher, world.MakeDesign(kRevealing));
    EXPECT_TRUE(presence.IsRevealedByOthers(own, &world.Player(0)));
    // The answer depends on the place: the watcher stands at system 0, so nothing reveals system
    // 1.
    EXPECT_FALSE(presence.IsRevealedByOthers(&world.System(1), &world.Player(0)));
    // A null player gets false even here, where both players have a ship with the mark.
    EXPECT_FALSE(presence.IsRevealedByOthers(own, nullptr));
}

// A trade sector lists its fleets as any map location does.
TEST(LocationPresence, GatheringATradeSectorFindsItsFleets)
{
    ShipActionWorld world(2, 0);
    TradeSector* sector = world.m_Server.CreateTradeSector(world.m_Server.NextObjectID());
    ASSERT_NE(sector, nullptr);
    std::vector<StarFleet*> fleets;
    for (int32_t player : {0, 1}) {
        StarFleet* fleet = world.AddFleet(player, -1);
        world.AddShip(fleet, world.MakeDesign(player == 1 ? kRevealing : 0));
        // Both sides of the link are set by hand: the fleet points to the sector, and the sector
        // lists the fleet.
        fleet->SetLocation(sector);
        sector->AddFleet(fleet);
        fleets.push_back(fleet);
    }
    const StarMapNode* place = sector;
    ASSERT_EQ(place->GetFleetCount(), 2);
    EXPECT_EQ(place->GetFleetAt(1), fleets[1]);
    EXPECT_EQ(place->GetFleetAt(2), nullptr);

    LocationPresence presence;
    presence.Gather(fleets[0]);
    // Only the two fleets are gathered; unlike a system, the sector is no entry of its own.
    ASSERT_EQ(presence.m_Objects.size(), 2u);
    EXPECT_EQ(presence.m_Objects[0], fleets[0]);
    EXPECT_EQ(presence.m_Objects[1], fleets[1]);
    EXPECT_EQ(presence.m_Owners, 0b11u);
    EXPECT_TRUE(presence.IsRevealedByOthers(fleets[0], &world.Player(0)));
}

TEST(LocationPresence, FleetsInFlightMeetOnlyAtTheSamePlace)
{
    ShipActionWorld world(2, 0);
    StarFleet* a = world.AddFleet(0, -1);
    StarFleet* b = world.AddFleet(1, -1);
    StarFleet* c = world.AddFleet(1, -1);
    a->m_Position = b->m_Position = Vec3(1.0f, 2.0f, 3.0f);
    // Half a unit in z is enough to keep this fleet out of the gathering.
    c->m_Position = Vec3(1.0f, 2.0f, 3.5f);
    LocationPresence presence;
    presence.Gather(b);
    ASSERT_EQ(presence.m_Objects.size(), 2u);
    EXPECT_EQ(presence.m_Objects[0], a);
    EXPECT_EQ(presence.m_Objects[1], b);
    EXPECT_EQ(presence.m_Owners, 0b11u);
}

} // namespace

namespace {

TEST(EncounterParticipant, TakesOnlyItsPlayersFreeFleets)
{
    ShipActionWorld world(2, 1);
    StarFleet* own = world.AddFleet(0, 0);
    world.AddShip(own, world.MakeDesign(0));
    world.AddShip(own, world.MakeDesign(0));
    StarFleet* foreign = world.AddFleet(1, 0);
    // The whole flag word is kept, so the test notices if a refused fleet changes in any flag, not
    // just the held one.
    const uint32_t foreignFlags = foreign->m_Flags;

    TurnEncounter::Participant entry;
    entry.m_pPlayer = &world.Player(0);
    EXPECT_FALSE(entry.AddFleet(foreign));
    EXPECT_EQ(foreign->m_Flags, foreignFlags);
    EXPECT_TRUE(entry.m_Fleets.empty());

    EXPECT_TRUE(entry.AddFleet(own));
    EXPECT_TRUE(own->HasFlags(StarFleet::FLAG_HELD));
    // The count is of ships, not fleets: one fleet with two ships gives 2.
    EXPECT_EQ(entry.m_InitialShipCount, 2);
    // A fleet is held by one participant only.
    EXPECT_FALSE(entry.AddFleet(own));
    EXPECT_EQ(entry.m_Fleets.size(), 1u);

    entry.Clear();
    EXPECT_EQ(entry.m_pPlayer, nullptr);
    EXPECT_TRUE(entry.m_Fleets.empty());
    EXPECT_EQ(entry.m_InitialShipCount, 0);
}

} // namespace
