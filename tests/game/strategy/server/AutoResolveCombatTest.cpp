/*
 * Builds a two-player encounter at an owned system, runs AutoResolveCombat on it once and checks
 * the record it fills: the descriptor, one stats entry per participant and one damage state per
 * ship. The world's ships are the reference, as each must appear in the record with the health it
 * had before. A second Run on the same object must be refused.
 */
#include "ShipActionWorld.h"

#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <gtest/gtest.h>

namespace {

using servertest::ShipActionWorld;

TEST(AutoResolveCombat, EveryoneComesOutAsTheyWentInAndItRunsOnce)
{
    ShipActionWorld world(2, 2);
    ShipDesign* design = world.MakeDesign(0, 0);
    world.System(1).SetOwner(&world.Player(1));
    StarFleet* attackers = world.AddFleet(0, 1);
    StarShip* hurt = world.AddShip(attackers, design);
    // Both values differ from a fresh ship's health and are exact in binary, so the plain equality
    // checks below are sound.
    hurt->m_Health.m_TotalHealth = 7.5f;
    hurt->m_Health.m_SectionHealth[2] = 2.5f;
    world.AddShip(attackers, design);
    StarFleet* defenders = world.AddFleet(1, 1);
    world.AddShip(defenders, design);

    TurnEncounter encounter;
    encounter.m_ID = 12;
    encounter.InitAtLocation(&world.System(1));
    encounter.m_Participants.resize(2);
    encounter.m_Participants[0].m_pPlayer = &world.Player(0);
    encounter.m_Participants[0].m_Fleets.push_back(attackers);
    encounter.m_Participants[1].m_pPlayer = &world.Player(1);
    encounter.m_Participants[1].m_Fleets.push_back(defenders);
    CombatParticipantList decisions;
    CombatResultRecord result;

    AutoResolveCombat resolution(nullptr, encounter, decisions, result);
    ASSERT_TRUE(resolution.Run(4));

    EXPECT_EQ(result.m_ParticipantStats.size(), 2u);
    EXPECT_EQ(result.m_Descriptor.m_CombatId, 12);
    EXPECT_EQ(result.m_Descriptor.m_Turn, 4);
    EXPECT_TRUE(result.m_Descriptor.m_bAutomatic);
    EXPECT_EQ(result.m_Descriptor.m_SystemId, static_cast<int32_t>(world.System(1).GetID()));
    EXPECT_FALSE(result.m_Descriptor.m_bColonyDestroyed);
    ASSERT_EQ(result.m_Descriptor.m_Players.size(), 2u);
    EXPECT_EQ(result.m_Descriptor.m_Players[1].m_PlayerId, static_cast<int32_t>(world.Player(1).GetID()));
    // Two attackers and one defender make three; the assertion also guards the indexing that
    // follows.
    ASSERT_EQ(result.m_DamageStates.size(), 3u);
    EXPECT_EQ(result.m_DamageStates[0].m_ShipId, static_cast<int32_t>(hurt->GetID()));
    EXPECT_EQ(result.m_DamageStates[0].m_Health.m_TotalHealth, 7.5f);
    EXPECT_EQ(result.m_DamageStates[0].m_Health.m_SectionHealth[2], 2.5f);

    // Had the second call added states again, the list would hold six instead of three.
    EXPECT_FALSE(resolution.Run(4));
    EXPECT_EQ(result.m_DamageStates.size(), 3u);
}

} // namespace
