/*
 * Checks how players come to understand each other's speech through translation technologies.
 * Setting up a team grants the translation at once, while treaty partners are only offered it and
 * must research it themselves. The understanding mask is derived from treaties and researched
 * technologies, so it has to be updated again after either changes.
 */
#include "ResearchWorld.h"

#include <gtest/gtest.h>

namespace {

using servertest::ResearchWorld;

TEST(PlayerTranslations, TeamsOfTheSetUpAndTheirTranslations)
{
    ResearchWorld world(4, 0);
    StrategyServer& server = world.m_Server;
    // Player 0 keeps the species it was made with, so the pair under test is a human and a Rezid.
    world.Player(1).m_Species = SPECIES_REZID;
    Tech* translation = world.FindTech("CCC_TrnsRez");
    ASSERT_NE(translation, nullptr);

    EXPECT_FALSE(server.SetUpTeam({1, 0b10001u, 0}));    // index 4 in a four-player game
    EXPECT_FALSE(server.SetUpTeam({-1, 0b0011u, 0}));    // no alliance
    EXPECT_FALSE(server.SetUpTeam({1, 0, 0}));           // nobody
    EXPECT_FALSE(server.SetUpTeam({1, 0b0011u, 0b100})); // pacts are not for teams
    // Three of the four refused teams name player 0, so a team applied in part would show here.
    EXPECT_EQ(world.Player(0).m_Team.m_AllianceId, -1);

    // Mask 0b0011 is players 0 and 1; both get the same id and mask and discover each other, while
    // player 2 stays as it was.
    ASSERT_TRUE(server.SetUpTeam({1, 0b0011u, 0}));
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(world.Player(i).m_Team.m_AllianceId, 1);
        EXPECT_EQ(world.Player(i).m_Team.m_AllianceMask, 0b0011u);
    }
    EXPECT_EQ(world.Player(2).m_Team.m_AllianceId, -1);
    EXPECT_TRUE(world.Player(0).HasDiscovered(&world.Player(1)));
    EXPECT_TRUE(world.Player(1).HasDiscovered(&world.Player(0)));
    EXPECT_FALSE(world.Player(0).HasDiscovered(&world.Player(2)));
    // The human learns the Rezid speech; the catalogue has no human one.
    EXPECT_TRUE(world.Player(0).GetTechTree()->IsResearched(translation));
    EXPECT_FALSE(world.Player(1).GetTechTree()->IsResearched(translation));
}

TEST(PlayerTranslations, TreatyPartnersUnderstandOnlyWhatTheyResearched)
{
    ResearchWorld world(4, 0);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& human = world.Player(0);
    StrategyPlayer& rezid = world.Player(1);
    rezid.m_Species = SPECIES_REZID;
    world.Player(2).m_Species = SPECIES_REZID;
    human.m_Team.m_NonAggressionMask = rezid.GetPlayerBit() | world.Player(2).GetPlayerBit();
    // Player 2 would pass on species and pact alike; being eliminated is what keeps its bit out of
    // the mask below.
    world.Player(2).m_bEliminated = true;
    human.m_TreatyUnderstandingMask = 0b1000u; // stale: rebuilt from scratch

    server.UpdateTreatyUnderstanding();
    // A treaty without the researched translation gives no understanding, and the stale bit 3 is
    // gone.
    EXPECT_EQ(human.m_TreatyUnderstandingMask, 0u);
    EXPECT_EQ(rezid.m_TreatyUnderstandingMask, 0u);
    human.GetTechTree()->AcquireTech(world.FindTech("CCC_TrnsRez"), true, true);
    server.UpdateTreatyUnderstanding();
    EXPECT_EQ(human.m_TreatyUnderstandingMask, rezid.GetPlayerBit());
    // The Rezid has neither a pact on its own side nor a translation, so understanding does not
    // become mutual.
    EXPECT_EQ(rezid.m_TreatyUnderstandingMask, 0u);
}

TEST(PlayerTranslations, TreatyPartnersOfferTheirTranslationWithoutGrantingIt)
{
    ResearchWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& human = world.Player(0);
    world.Player(1).m_Species = SPECIES_REZID;
    world.Player(2).m_Species = SPECIES_REZID;
    Tech* translation = world.FindTech("CCC_TrnsRez");
    world.Entry(0, "CCC_TrnsRez").m_State = TECHSTATE_KNOWN; // seen, not yet open to research
    ASSERT_FALSE(human.GetTechTree()->IsAvailable(translation));

    // A pact in the other direction only is not the human's treaty.
    world.Player(1).m_Team.m_NonAggressionMask = human.GetPlayerBit();
    server.ShareTranslationTechWithTreatyPartners();
    EXPECT_FALSE(human.GetTechTree()->IsAvailable(translation));

    human.m_Team.m_NonAggressionMask = world.Player(1).GetPlayerBit();
    server.ShareTranslationTechWithTreatyPartners();
    // Sharing moves the technology from known to available; researching it is left to the player.
    EXPECT_TRUE(human.GetTechTree()->IsAvailable(translation));
    EXPECT_FALSE(human.GetTechTree()->IsResearched(translation));
}

} // namespace
