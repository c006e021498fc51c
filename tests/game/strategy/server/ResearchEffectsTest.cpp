/*
 * Checks what finishing a technology does to its owner beyond the tech tree itself. The tests set
 * up players and colonies in a ResearchWorld, grant a tech through Acquire, then read the player's
 * modifiers, masks and systems. State that an effect depends on, such as species, flags or plague,
 * has to be in place before the tech is granted.
 */
#include "ResearchWorld.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

namespace {

using servertest::ResearchWorld;

// Grants the tech directly through the player's tree, with no research turns, so the effects must
// have been applied by the time this returns.
void Acquire(ResearchWorld& world, int32_t player, const char* name)
{
    world.Player(player).GetTechTree()->AcquireTech(world.FindTech(name), true, true);
}

TEST(ResearchEffectsTest, WaldoMakesShipsCheaperAndOutputHigher)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    Acquire(world, 0, "IND_Waldo");
    for (float factor : player.m_ConstructionModifier)
        EXPECT_FLOAT_EQ(factor, 0.9f);
    EXPECT_FLOAT_EQ(player.m_OutputModifier, 1.15f);
    // Nothing else moved.
    for (float factor : player.m_SavingsModifier)
        EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(player.m_PopulationModifier, 1.0f);
}

TEST(ResearchEffectsTest, GateTechsRaiseTrafficToAtLeastTheirValue)
{
    ResearchWorld world(2, 0);
    // Player 1 starts 5 above the tech's value and must keep that, while player 0 is raised to it:
    // the effect takes the larger of the two.
    world.Player(1).m_TrafficPerGate = g_PerGateTrafficTpGate + 5;
    Acquire(world, 0, "DRV_TpGate");
    Acquire(world, 1, "DRV_TpGate");
    EXPECT_EQ(world.Player(0).m_TrafficPerGate, g_PerGateTrafficTpGate);
    EXPECT_EQ(world.Player(1).m_TrafficPerGate, g_PerGateTrafficTpGate + 5);
}

TEST(ResearchEffectsTest, TranslationTechIsTheSpeciesSpecialTech)
{
    ResearchWorld world(1, 0);
    ServerPlayer& player = world.Player(0);
    const uint32_t before = player.m_SpeciesMask;
    Acquire(world, 0, "CCC_TrnsRez");
    EXPECT_EQ(player.m_SpeciesMask, before | 2u);
}

TEST(ResearchEffectsTest, AITechBonusFollowsTheFlagAndSlaveryEndsTheRebellion)
{
    ResearchWorld world(2, 1);
    world.Colonise(0, 1, 4, 1000);
    // Only player 0 has the flag cleared, so the same tech leaves that modifier at 1.0 and raises
    // player 1's to 1.5.
    world.Player(0).m_bAIBonus = false;
    Acquire(world, 0, "CCC_AI");
    EXPECT_EQ(world.Player(0).m_ResearchModifier, 1.0f);
    Acquire(world, 1, "CCC_AI");
    EXPECT_FLOAT_EQ(world.Player(1).m_ResearchModifier, 1.5f);

    // With the bonus off, enslaving the AI switches it on and adds what was
    // researched before.
    ServerPlayer& player = world.Player(0);
    // The rebellion must be running before the slavery tech arrives, as ending it is part of the
    // effect under test.
    player.StartAIRebellion();
    world.Colonise(0, 0, 4, 1000);
    Acquire(world, 0, "CCC_AISlv");
    EXPECT_TRUE(player.m_bAIBonus);
    EXPECT_FLOAT_EQ(player.m_ResearchModifier, 1.5f);
    EXPECT_EQ(player.GetAIRecord()->GetState(), 4);
    EXPECT_TRUE(world.System(0).m_ProhibitiveForRebelAI);
}

TEST(ResearchEffectsTest, VaruGetBoardingPodsWithCruisers)
{
    ResearchWorld world(2, 0);
    // Species 5 gets the pods along with the cruiser tech. The extra tech comes silently, without
    // an event for the player.
    world.Player(1).m_Species = 5;
    Acquire(world, 0, "IND_CruisCon");
    Acquire(world, 1, "IND_CruisCon");
    EXPECT_FALSE(world.Player(0).HasResearched("IND_BrdPod"));
    EXPECT_TRUE(world.Player(1).HasResearched("IND_BrdPod"));
    EXPECT_TRUE(world.Events(1).empty());
}

TEST(ResearchEffectsTest, AntidoteImmunisesAndCures)
{
    ResearchWorld world(1, 1);
    ServerPlayer& player = world.Player(0);
    world.Colonise(0, 0, 4, 1000);
    ASSERT_TRUE(world.System(0).InfectPlague(2, nullptr, 1.0f));
    modeltest::LogCapture log(2);
    Acquire(world, 0, "BIO_UniAnti");
    // 15 sets the four lowest bits, so immunity covers more than the one plague kind the colony
    // was infected with.
    EXPECT_EQ(player.m_ImmunityMask, 15u);
    EXPECT_EQ(player.m_VaccineMask, 15u);
    EXPECT_EQ(world.System(0).GetPlagueCount(), 0);
    const std::string text = log.Out();
    EXPECT_NE(text.find("PLAGUE: Player 0(Player 0) cured of Plague.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PLAGUE: Player 0(Player 0) cured of AssimPlague.\n"), std::string::npos) << text;
}

} // namespace
