/*
 * Checks how plague hits from a battle reach a colony and how a player's plagues are cured again.
 * The fixture points an EncounterResultContext at one inhabited system. Its tests feed
 * ApplyBioWeaponHits from a hit list or from a combat result, then read the totals kept in the
 * context, the state of the system and the log. The cure test works on the server directly, with
 * infected colonies and ships of two players, to show that CurePlayer touches only the named
 * player and the plagues in its mask.
 */
#include "ServerWorld.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/EncounterResultContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using servertest::ServerWorld;

class BioWeaponHitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_World.System(0).SetOwner(&m_World.Player(0));
        m_World.System(0).m_Size = 4;
        m_World.System(0).m_Population = 5000;
        m_Context.m_pSystem = &m_World.System(0);
        m_Context.m_Participants = {&m_World.Player(1), &m_World.Player(0)};
        m_Context.m_ColonyOwnerIndex = 0;
        // The context keeps a pointer to the list, so a test only has to assign m_Hits for the
        // next call to see the new hits.
        m_Context.m_pBioWeaponHits = &m_Hits;
    }

    ServerWorld m_World{2, 1};
    // Built from the server inside m_World, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    EncounterResultContext m_Context{&m_World.m_Server};
    std::vector<BioWeaponHit> m_Hits;
};

TEST_F(BioWeaponHitsTest, HitsOnAGoneColonyAreIgnoredWithTheirReason)
{
    m_Hits = {{0, 1, 3}};
    m_World.System(0).m_Population = 0;
    // With the population at 0, an owner index of 0 means the colony was lost, while -1 means
    // there was none to hit. Each gives its own message.
    for (int32_t owner : {0, -1}) {
        m_Context.m_ColonyOwnerIndex = owner;
        modeltest::LogCapture log(2);
        m_Context.ApplyBioWeaponHits();
        const char* expected =
            owner == -1 ? "PLAGUE: Ignoring bio weapon hits because System 0 is uninhabited.\n"
                        : "PLAGUE: Ignoring bio weapon hits because colony on System 0 was destroyed.\n";
        EXPECT_EQ(log.Out(), expected);
    }
    EXPECT_EQ(m_Context.m_BioWeapons.m_TotalHits, 0);
    EXPECT_FALSE(m_World.System(0).m_bGrowthHalted);
}

// Resistance stops the infection and not the counting. The third number of a hit is its count: 3 +
// 2 + 4 + 1 = 10, of which type 0 has 2 + 4 and type 1 has 3 + 1. The first numbers 7 and -1 do
// not cause a hit to be dropped.
TEST_F(BioWeaponHitsTest, ImmuneTypesCountAndAreMarkedResisted)
{
    m_World.Player(0).AddImmunities(1u << 1);
    m_Hits = {{0, 1, 3}, {0, 0, 2}, {7, 0, 4}, {-1, 1, 1}};
    m_Context.ApplyBioWeaponHits();
    const BioWeaponTotals& totals = m_Context.m_BioWeapons;
    EXPECT_EQ(totals.m_TotalHits, 10);
    EXPECT_EQ(totals.m_HitsByType[0], 6);
    EXPECT_EQ(totals.m_HitsByType[1], 4);
    EXPECT_TRUE(totals.m_ResistedByType[1]);
    EXPECT_FALSE(totals.m_ResistedByType[0]);
    EXPECT_TRUE(totals.m_bAnyInfection);
    EXPECT_TRUE(totals.m_bAnyResisted);
    EXPECT_TRUE(m_World.System(0).m_bGrowthHalted);
    // Type 1 was resisted, so only type 0 took hold.
    EXPECT_EQ(m_World.System(0).GetPlagueCount(), 1);
}

TEST_F(BioWeaponHitsTest, NoListOrAnEmptyOneDoesNothing)
{
    // The pointer set by SetUp leads to an empty list here; the second call has no list at all.
    m_Context.ApplyBioWeaponHits();
    m_Context.m_pBioWeaponHits = nullptr;
    m_Context.ApplyBioWeaponHits();
    EXPECT_FALSE(m_World.System(0).m_bGrowthHalted);
    EXPECT_EQ(m_Context.m_BioWeapons.m_TotalHits, 0);
}

TEST_F(BioWeaponHitsTest, DamagedRecordsAreSkipped)
{
    // Types 6 and -1 are out of range and a count of -5 is negative, so only the last record, one
    // hit of type 2, is counted.
    m_Hits = {{0, 6, 3}, {0, -1, 3}, {0, 0, -5}, {0, 2, 1}};
    modeltest::LogCapture log(2);
    m_Context.ApplyBioWeaponHits();
    EXPECT_EQ(m_Context.m_BioWeapons.m_TotalHits, 1);
    EXPECT_EQ(m_Context.m_BioWeapons.m_HitsByType[2], 1);
    EXPECT_NE(
        log.Err().find("EncounterResultContext::ApplyBioWeaponHits: skipping 3 hits of plague type 6\n"),
        std::string::npos);
}

TEST_F(BioWeaponHitsTest, TheResultsPlagueHitsAreAppliedAndBadOnesSkipped)
{
    CombatResultRecord result;
    result.m_PlagueHits.AddHit(0, 0);
    result.m_PlagueHits.AddHit(0, 0);
    result.m_PlagueHits.AddHit(2, 1); // no third participant
    result.m_PlagueHits.AddHit(1, 9); // no such plague
    result.m_PlagueHits.AddHit(1, 3);
    // Without a separate list the hits come from the combat result. Two hits of kind 0 and one of
    // kind 3 make the expected total of 3.
    m_Context.m_pBioWeaponHits = nullptr;
    m_Context.m_pResult = &result;
    modeltest::LogCapture log(2);
    m_Context.ApplyBioWeaponHits();
    EXPECT_EQ(m_Context.m_BioWeapons.m_TotalHits, 3);
    EXPECT_EQ(m_Context.m_BioWeapons.m_HitsByType[0], 2);
    EXPECT_EQ(m_Context.m_BioWeapons.m_HitsByType[3], 1);
    EXPECT_EQ(m_Context.m_BioWeapons.m_HitsByType[1], 0);
    EXPECT_NE(
        log.Err().find("EncounterResultContext::ApplyBioWeaponHits: skipping 1 hits of plague kind 1 by "
                       "player 2 (of 2)"),
        std::string::npos);
    EXPECT_NE(log.Err().find("skipping 1 hits of plague kind 9 by player 1"), std::string::npos);
    EXPECT_TRUE(m_World.System(0).m_bGrowthHalted);
    // The result is local to this test while the context belongs to the fixture and outlives it,
    // so the pointer is cleared.
    m_Context.m_pResult = nullptr;
}

TEST(CurePlayerTest, CuresColoniesAndShipsAndLogsEachType)
{
    ServerWorld world(2, 2);
    StrategyServer& server = world.m_Server;
    ServerPlayer& player = world.Player(1);
    world.System(0).SetOwner(&player);
    world.System(1).SetOwner(&world.Player(0));
    for (int32_t i = 0; i < 2; ++i) {
        world.System(i).m_Size = 4;
        world.System(i).m_Population = 5000;
        ASSERT_TRUE(world.System(i).InfectPlague(0, nullptr, 1.0f));
    }
    ASSERT_TRUE(world.System(0).InfectPlague(2, nullptr, 1.0f));

    // Ships carrying plague 0, 2 and none, and one of another player.
    std::vector<StarShip*> ships;
    for (int32_t owner : {1, 1, 1, 0}) {
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &world.Player(owner), Vec3(), nullptr);
        StarShip* ship = server.CreateShip(server.NextObjectID(), &world.Player(owner), nullptr);
        // The fleet takes ownership of the ship; the pointers in the vector only look at it.
        fleet->AddShip(std::unique_ptr<StarShip>(ship));
        ships.push_back(ship);
    }
    ships[0]->m_Plague = 0;
    ships[1]->m_Plague = 2;
    ships[2]->m_Plague = -1;
    ships[3]->m_Plague = 0;

    {
        modeltest::LogCapture log(2);
        // An empty mask cures nothing and logs nothing.
        server.CurePlayer(&player, 0);
        EXPECT_EQ(log.Out(), "");
    }
    modeltest::LogCapture log(2);
    // Bit n stands for plague type n. Nobody here carries type 5, yet its cure is logged too,
    // after type 0. Type 2 is not in the mask, so the second ship stays ill.
    server.CurePlayer(&player, (1u << 0) | (1u << 5));
    const std::string text = log.Out();
    const size_t first = text.find("PLAGUE: Player 1(Player 1) cured of Plague.\n");
    const size_t second = text.find("PLAGUE: Player 1(Player 1) cured of VaruPlague.\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_NE(text.find("PLAGUE: Outbreak of Plague has been stopped on System 0.\n"), std::string::npos);

    EXPECT_EQ(world.System(0).GetPlagueCount(), 1); // the beast plague stays
    EXPECT_EQ(world.System(1).GetPlagueCount(), 1); // another player's colony
    EXPECT_EQ(ships[0]->m_Plague, -1);
    EXPECT_EQ(ships[1]->m_Plague, 2);
    EXPECT_EQ(ships[2]->m_Plague, -1);
    EXPECT_EQ(ships[3]->m_Plague, 0);
}

} // namespace
