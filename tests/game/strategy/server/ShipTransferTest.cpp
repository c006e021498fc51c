// Ships handed to another player: the old ships go, the new owner gets new
// ships of new designs with the old ships' states, placed where the old ones
// stood (ordinary ships in new fleets, platforms and gates by their rules).
#include "ShipActionWorld.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/ShipTransferRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using servertest::ShipActionWorld;

namespace {

// Ships are handed from player 0 to player 1. The world's factories build the starting position,
// and results are read through the made array, which has one slot per given ship in the same order
// and holds null where no ship was made.
class ShipTransferTest : public ::testing::Test {
protected:
    ShipTransferTest() : m_World(3, 2) {}

    StrategyServer& Server() { return m_World.m_Server; }

    // A design of the player registered with the game, as built designs are.
    ShipDesign* MakeDesign(int32_t player, const char* name, uint32_t abilities = 0)
    {
        ShipBlueprint blueprint;
        blueprint.m_Name = name;
        ShipDesign* design =
            Server().CreateDesignFromData(&m_World.Player(player), blueprint, 0, false, false, false);
        // The blueprint carries a name and no sections, so the abilities are set directly on the
        // finished design.
        design->m_AbilityFlags = abilities;
        return design;
    }
    StarShip* AddShip(StarFleet* fleet, ShipDesign* design, float range)
    {
        StarShip* ship = m_World.AddShip(fleet, design);
        // The range serves as a mark by which a new ship can be matched to the old one.
        ship->m_Range = range;
        return ship;
    }
    // Goes by id because pointers to handed-over ships are dead once the old ships are removed.
    bool Exists(uint32_t id) { return Server().LookupObject<StarShip>(id) != nullptr; }

    ShipActionWorld m_World;
};

// Three ships of one design and fleet must yield one new design and one new fleet, with the ranges
// 10, 11 and 12 in their old order.
TEST_F(ShipTransferTest, ShipsThatStoodTogetherStayTogether)
{
    ShipDesign* design = MakeDesign(0, "Lancer");
    StarFleet* fleet = m_World.AddFleet(0, 0);
    std::vector<StarShip*> ships;
    std::vector<uint32_t> oldIds;
    for (int32_t i = 0; i < 3; ++i) {
        ships.push_back(AddShip(fleet, design, 10.0f + static_cast<float>(i)));
        oldIds.push_back(ships.back()->GetID());
    }
    ServerPlayer& receiver = m_World.Player(1);
    // Drops ids announced during setup, so that the list below can be compared with the copy's id
    // alone.
    Server().m_NewDesignIds.clear();

    std::vector<StarShip*> made(3, nullptr);
    Server().TransferShipsToPlayer(&receiver, ships.data(), 3, 0, made.data());

    for (uint32_t id : oldIds)
        EXPECT_FALSE(Exists(id));
    // The giver's fleet went with its last ship.
    EXPECT_TRUE(
        std::none_of(m_World.System(0).m_Fleets.begin(), m_World.System(0).m_Fleets.end(),
                     [](const StarFleet* f) { return f->m_pOwner && f->m_pOwner->GetPlayerIndex() == 0; }));
    ASSERT_EQ(receiver.m_Designs.size(), 1u);
    ShipDesign* copy = receiver.m_Designs[0];
    EXPECT_NE(copy, design);
    EXPECT_EQ(copy->m_Blueprint.m_Name, "Lancer");
    EXPECT_EQ(Server().m_NewDesignIds, std::vector<uint32_t>{copy->GetID()});
    ASSERT_NE(made[0], nullptr);
    auto* newFleet = dynamic_cast<StarFleet*>(made[0]->m_pFleet);
    ASSERT_NE(newFleet, nullptr);
    EXPECT_EQ(newFleet->m_pOwner, &receiver);
    EXPECT_EQ(newFleet->GetLocation(), &m_World.System(0));
    EXPECT_EQ(newFleet->GetShipCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->m_pFleet, newFleet);
        EXPECT_EQ(made[i]->m_pOwner, &receiver);
        EXPECT_EQ(made[i]->m_pDesign, copy);
        EXPECT_FLOAT_EQ(made[i]->m_Range, 10.0f + static_cast<float>(i));
    }
}

// TRANSFER_KEEP_OLD_SHIPS turns the handover into a copy, so the old pointers stay valid after the
// call. TRANSFER_LEGACY_DESIGNS files the design in m_LegacyDesigns instead of m_Designs.
TEST_F(ShipTransferTest, KeptShipsAreCopiedAndPlacesSeparateFleets)
{
    ShipDesign* design = MakeDesign(0, "Scout");
    StarFleet* here = m_World.AddFleet(0, 0);
    StarFleet* flying = m_World.AddFleet(0, -1);
    // Set away from the origin, where AddFleet creates fleets, so that a copied position can be
    // told from an unset one.
    flying->m_Position = Vec3(5.0f, 1.0f, 0.0f);
    StarShip* ships[] = {AddShip(here, design, 1.0f), AddShip(flying, design, 2.0f)};

    StarShip* made[2] = {nullptr, nullptr};
    Server().TransferShipsToPlayer(
        &m_World.Player(1), ships, 2,
        StrategyServer::TRANSFER_KEEP_OLD_SHIPS | StrategyServer::TRANSFER_LEGACY_DESIGNS, made);

    EXPECT_TRUE(Exists(ships[0]->GetID()));
    EXPECT_TRUE(Exists(ships[1]->GetID()));
    EXPECT_EQ(ships[0]->m_pOwner, &m_World.Player(0));
    // One design for both, filed with the legacy designs.
    EXPECT_TRUE(m_World.Player(1).m_Designs.empty());
    ASSERT_EQ(m_World.Player(1).m_LegacyDesigns.size(), 1u);
    ASSERT_NE(made[0], nullptr);
    ASSERT_NE(made[1], nullptr);
    EXPECT_EQ(made[0]->m_pDesign, made[1]->m_pDesign);
    auto* first = dynamic_cast<StarFleet*>(made[0]->m_pFleet);
    auto* second = dynamic_cast<StarFleet*>(made[1]->m_pFleet);
    ASSERT_TRUE(first && second);
    // The old ships stood at a system and in flight, so the new ones share a design but not a
    // fleet.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetLocation(), &m_World.System(0));
    EXPECT_EQ(second->GetLocation(), nullptr);
    EXPECT_FLOAT_EQ(second->m_Position.x, 5.0f);
}

// The four ships cover a platform and a gate, each at a system where the receiver may have one and
// at one where it may not.
TEST_F(ShipTransferTest, PlatformsAndGatesFollowTheirRules)
{
    // Player 1 owns system 1 and already has a gate at system 0.
    ServerPlayer& receiver = m_World.Player(1);
    m_World.System(1).SetOwner(&receiver);
    // Sets the system's flag without touching the receiver's m_NumGates, so the final count of 1
    // is the new gate at system 1 alone.
    m_World.System(0).SetGate(&receiver, true);
    ShipDesign* platform = MakeDesign(0, "Platform", ShipTransferRecord::kDefencePlatformAbility);
    // The design has no ability flags; its ships count as gates because DeployShip has stationed
    // them.
    ShipDesign* gate = MakeDesign(0, "Gate");

    StarFleet* atForeign = m_World.AddFleet(0, 0);
    StarFleet* atOwn = m_World.AddFleet(0, 1);
    StarShip* ships[] = {
        AddShip(atForeign, platform, 0.0f), // not the receiver's colony: not made
        AddShip(atOwn, platform, 0.0f),     // joins the defences of system 1
        AddShip(atForeign, gate, 0.0f),     // a gate where it has one: not made
        AddShip(atOwn, gate, 0.0f),         // a new gate at system 1
    };
    // Must come before the transfer, which has to find both ships already deployed.
    Server().DeployShip(ships[2]);
    Server().DeployShip(ships[3]);

    StarShip* made[4] = {nullptr, nullptr, nullptr, nullptr};
    Server().TransferShipsToPlayer(&receiver, ships, 4, 0, made);

    EXPECT_EQ(made[0], nullptr);
    EXPECT_EQ(made[2], nullptr);
    ASSERT_NE(made[1], nullptr);
    ASSERT_NE(made[3], nullptr);
    ServerSystem& own = m_World.System(1);
    ASSERT_NE(own.m_pDefenceFleet, nullptr);
    EXPECT_EQ(made[1]->m_pFleet, own.m_pDefenceFleet);
    EXPECT_EQ(own.m_pDefenceFleet->m_pOwner, &receiver);
    EXPECT_TRUE(own.m_pDefenceFleet->m_bPermanent);
    // One station fleet is left: the giver's went with its gate and the receiver's took its place.
    ASSERT_EQ(own.m_StationFleets.size(), 1u);
    EXPECT_EQ(made[3]->m_pFleet, own.m_StationFleets[0]);
    EXPECT_TRUE(made[3]->m_bDeployed);
    EXPECT_TRUE(own.HasGate(&receiver));
    EXPECT_FALSE(own.HasGate(&m_World.Player(0)));
    EXPECT_EQ(receiver.m_NumGates, 1);
}

// One record is filled three times, so each Fill also has to clear what the previous ship left
// behind.
TEST_F(ShipTransferTest, RecordsTakeWhatTheShipCarries)
{
    ShipDesign* design = MakeDesign(0, "Lancer", ShipTransferRecord::kDefencePlatformAbility);
    StarFleet* flying = m_World.AddFleet(0, -1);
    flying->m_Position = Vec3(1.0f, 2.0f, 3.0f);
    StarShip* ship = AddShip(flying, design, 7.0f);
    ship->m_Plague = 2;

    ShipTransferRecord record;
    record.Fill(ship);
    EXPECT_EQ(record.m_pOwner, &m_World.Player(0));
    EXPECT_EQ(record.m_DesignKey, design->GetID());
    EXPECT_EQ(record.m_ShipId, ship->GetID());
    EXPECT_EQ(record.m_DesignData.m_Name, "Lancer");
    EXPECT_FLOAT_EQ(record.m_State.m_Range, 7.0f);
    EXPECT_EQ(record.m_State.m_Plague, 2);
    // Decided by the ability flag, so a platform in flight still counts as one.
    EXPECT_TRUE(record.IsDefencePlatform());
    EXPECT_FALSE(record.m_bGate);
    EXPECT_EQ(record.m_pLocation, nullptr);
    EXPECT_FLOAT_EQ(record.m_Position.z, 3.0f);

    // A ship without a design or a fleet leaves those parts empty, and
    // cannot be made again.
    StarShip* bare = Server().CreateShip(Server().NextObjectID(), &m_World.Player(0), nullptr);
    const uint32_t bareId = bare->GetID();
    record.Fill(bare);
    EXPECT_EQ(record.m_DesignKey, 0u);
    EXPECT_EQ(record.m_pLocation, nullptr);
    // Starts as a valid pointer to prove that ReceiveShips writes null into the slot when it makes
    // no ship.
    StarShip* made = ship;
    Server().ReceiveShips(&m_World.Player(1), {&record, 1}, 0, &made);
    EXPECT_EQ(made, nullptr);
    // The old ship is removed although no new one replaces it, since the flags of 0 do not ask to
    // keep it.
    EXPECT_FALSE(Exists(bareId));
    record.Fill(nullptr);
    EXPECT_EQ(record.m_pOwner, nullptr);
    EXPECT_EQ(record.m_ShipId, 0u);
}

// A null receiver, a count of zero and an empty list of records each end the call with no change,
// and a null result array is accepted.
TEST_F(ShipTransferTest, NothingWithoutPlayerOrShips)
{
    ShipDesign* design = MakeDesign(0, "Lancer");
    StarShip* ship = AddShip(m_World.AddFleet(0, 0), design, 1.0f);
    Server().TransferShipsToPlayer(nullptr, &ship, 1, 0, nullptr);
    Server().TransferShipsToPlayer(&m_World.Player(1), &ship, 0, 0, nullptr);
    Server().ReceiveShips(&m_World.Player(1), {}, 0, nullptr);
    EXPECT_TRUE(Exists(ship->GetID()));
    EXPECT_TRUE(m_World.Player(1).m_Designs.empty());
}

} // namespace
