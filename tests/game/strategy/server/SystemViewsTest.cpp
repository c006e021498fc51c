/*
 * Checks what a player knows of a system once the turn's battles are over. The tests save the
 * views with SaveSystemViews, or later with RevealSystemTo, change the live system, then call
 * RestoreSystemViews and look at what the player holds. A player whose fleet has left gets the
 * saved copy, while one still present reads the live system. The population is the marker that
 * tells a copy from the live value.
 */
#include "ShipActionWorld.h"

#include <gtest/gtest.h>

namespace {

using servertest::ShipActionWorld;

class SystemViews : public ::testing::Test {
protected:
    StrategyServer& Server() { return m_World.m_Server; }
    ShipActionWorld m_World{2, 2};
};

TEST_F(SystemViews, PlayerGoneAfterBattlesGetsItsTurnStartViewStampedNow)
{
    Server().SetCurrentTurn(5);
    ServerSystem& system = m_World.System(0);
    system.m_Population = 400;
    StarFleet* fleet = m_World.AddFleet(0, 0);
    ASSERT_TRUE(system.IsAware(&m_World.Player(0)));
    Server().SaveSystemViews();

    // The battles change the system after the player's fleet has gone.
    system.RemoveFleet(fleet);
    // The copy taken on turn 5 holds 400. The restored view keeps that figure, not 90, yet carries
    // turn 6, the turn of the restore.
    system.m_Population = 90;
    Server().SetCurrentTurn(6);
    Server().RestoreSystemViews();

    const SystemPlayerView* view = system.FindPlayerView(&m_World.Player(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_Population, 400);
    EXPECT_EQ(view->m_ViewTurn, 6);
    EXPECT_EQ(view->m_TurnStamp, 6);
    EXPECT_TRUE(Server().m_SavedSystemViews.empty());
    // The other player was never there and keeps nothing.
    EXPECT_EQ(system.FindPlayerView(&m_World.Player(1)), nullptr);
}

TEST_F(SystemViews, PlayerStillPresentSeesLiveAndNotesTheEasterEgg)
{
    Server().SetCurrentTurn(3);
    ServerSystem& system = m_World.System(1);
    system.m_EasterEggID = 4;
    m_World.AddFleet(1, 1);
    // A stale view with 7 is planted to show that the restore drops it and the player reads the
    // live 50.
    SystemPlayerView old;
    old.m_Population = 7;
    system.SetPlayerView(&m_World.Player(1), &old);
    Server().SaveSystemViews();
    system.m_Population = 50;
    Server().RestoreSystemViews();

    EXPECT_EQ(system.FindPlayerView(&m_World.Player(1)), nullptr);
    SystemPlayerView seen;
    system.GetPlayerView(&m_World.Player(1), seen);
    EXPECT_EQ(seen.m_Population, 50);
    EXPECT_EQ(system.GetKnownEncounter(&m_World.Player(1)), 4);
    EXPECT_EQ(system.GetKnownEncounter(&m_World.Player(0)), -1);
}

TEST_F(SystemViews, SystemRevealedTwiceKeepsTheLaterCopy)
{
    ServerSystem& system = m_World.System(1);
    StrategyPlayer* player = &m_World.Player(0);
    // Saved before the fleet arrives, so the later view must stem from the two reveals: 200
    // replaces 100, and the live 10 stays hidden.
    Server().SaveSystemViews();
    StarFleet* fleet = m_World.AddFleet(0, 1);
    system.m_Population = 100;
    Server().RevealSystemTo(&system, player);
    system.m_Population = 200;
    Server().RevealSystemTo(&system, player);
    EXPECT_TRUE(system.HasExplored(player));

    system.RemoveFleet(fleet);
    system.m_Population = 10;
    Server().RestoreSystemViews();
    const SystemPlayerView* view = system.FindPlayerView(player);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_Population, 200);

    // Without both a system and a player nothing is kept.
    Server().RevealSystemTo(nullptr, player);
    Server().RevealSystemTo(&system, nullptr);
    EXPECT_TRUE(Server().m_SavedSystemViews.empty());
}

} // namespace
