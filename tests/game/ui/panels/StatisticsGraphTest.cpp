// The statistics graph over a client of four players and a strategy server's
// history, without a screen: which players get a button (the local player,
// its allies, the eliminated; never a living rival), the choice falling back
// to the local player when an ally leaves, and the plot's points: the last
// turns of the range, cumulative series summed from turn 1, all turns.
#include "game/ui/panels/StatisticsGraph.h"

#include "game/strategy/client/ClientHost.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/GameSetupIconButton.h"

#include <gtest/gtest.h>

#include <memory>

namespace statisticsgraphtest {

class MachineHost : public IClientHost {
public:
    StrategyServer* GetMachineServer() const override { return m_pServer; }
    StrategyServer* m_pServer = nullptr;
};

class StatisticsGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pClient = std::make_unique<StrategyClient>(7);
        for (uint32_t i = 0; i < 4; ++i)
            m_pClient->AddPlayer(0x10000000u + i * 0x10u);
        m_pClient->SetLocalPlayerId(0x10000000u);
        m_pClient->ResolveLocalPlayer();
        m_pServer = std::make_unique<StrategyServer>(3);
        // Turns 1 to 40: one battle and turn x 10 people a turn for player 0.
        for (int32_t turn = 1; turn <= 40; ++turn) {
            PlayerStats stats;
            stats.m_Battles = 1;
            stats.m_Population = turn * 10;
            m_pServer->GetStatsHistory().Add(0, turn, &stats);
        }
        m_pServer->SetCurrentTurn(41);
        m_Host.m_pServer = m_pServer.get();
        m_pClient->SetHost(&m_Host);
    }
    void TearDown() override { m_pClient->SetHost(nullptr); }

    StrategyPlayer* Player(int32_t i) { return m_pClient->GetPlayer(i); }

    std::unique_ptr<StrategyClient> m_pClient;
    std::unique_ptr<StrategyServer> m_pServer;
    MachineHost m_Host;
};

TEST_F(StatisticsGraphTest, TheLocalPlayerItsAlliesAndTheEliminatedGetButtons)
{
    StatisticsGraph graph(*m_pClient);
    graph.SetRect(Rect{0, 0, 900, 600});
    graph.OnShow();
    ASSERT_EQ(graph.GetPlayerButtons().size(), 1u) << "living rivals never get one";
    EXPECT_EQ(graph.GetSelectedPlayer(), Player(0));

    Player(0)->m_Team.m_AllianceId = 4;
    Player(2)->m_Team.m_AllianceId = 4;
    Player(3)->m_bEliminated = true;
    graph.OnShow();
    ASSERT_EQ(graph.GetPlayerButtons().size(), 3u);
    EXPECT_EQ(graph.GetPlayerButtons()[0]->GetPlayer(), Player(0)) << "the local player first";
    EXPECT_EQ(graph.GetPlayerButtons()[1]->GetPlayer(), Player(2));
    EXPECT_EQ(graph.GetPlayerButtons()[2]->GetPlayer(), Player(3));
    EXPECT_GT(graph.GetPlayerButtons()[0]->GetRect().x, graph.GetPlayerButtons()[1]->GetRect().x)
        << "placed leftwards from the plot's right edge";

    // The eliminated rival's choice outlives a refresh; an ally who leaves falls back to the local player.
    graph.SelectPlayer(Player(3));
    graph.OnShow();
    EXPECT_EQ(graph.GetSelectedPlayer(), Player(3));
    graph.SelectPlayer(Player(2));
    EXPECT_TRUE(graph.GetPlot().GetLines().empty()) << "no history for the ally";
    Player(2)->m_Team.m_AllianceId = -1;
    graph.OnShow();
    EXPECT_EQ(graph.GetPlayerButtons().size(), 2u);
    EXPECT_EQ(graph.GetSelectedPlayer(), Player(0));
}

TEST_F(StatisticsGraphTest, TheRangeShowsTheLastTurnsAndCumulativeSeriesCountFromTurnOne)
{
    StatisticsGraph graph(*m_pClient);
    graph.SetRect(Rect{0, 0, 900, 600});
    graph.OnShow();
    graph.SelectSeries(6); // population
    ASSERT_EQ(graph.GetPlot().GetLines().size(), 1u);
    const PlotSeries& people = graph.GetPlot().GetLines()[0].m_Points;
    ASSERT_EQ(people.size(), 20u) << "turns 21 to 40 of the range of 20 at turn 41";
    EXPECT_DOUBLE_EQ(people.front().x, 21.0);
    EXPECT_DOUBLE_EQ(people.front().y, 210.0);
    EXPECT_DOUBLE_EQ(people.back().x, 40.0);

    graph.SelectSeries(5); // battles, summed
    const PlotSeries& battles = graph.GetPlot().GetLines()[0].m_Points;
    ASSERT_EQ(battles.size(), 20u);
    EXPECT_DOUBLE_EQ(battles.front().y, 21.0) << "the battles of turns 1 to 21";
    EXPECT_DOUBLE_EQ(battles.back().y, 40.0);

    // All turns at turn 41: a span of 41, every filed turn from 1.
    graph.SetRange(StatisticsGraph::kAllTurns);
    EXPECT_DOUBLE_EQ(graph.GetPlot().GetXSpan(), 41.0);
    EXPECT_EQ(graph.GetPlot().GetLines()[0].m_Points.size(), 40u);

    // The ships series: three lines, one per class.
    graph.SelectSeries(9);
    EXPECT_TRUE(graph.GetSeriesButton(StatisticsGraph::SERIES_SHIPS).m_Box.IsChecked());
    ASSERT_EQ(graph.GetPlot().GetLines().size(), 3u);
    EXPECT_FLOAT_EQ(graph.GetPlot().GetLines()[2].m_Width, 3.0f);
}

} // namespace statisticsgraphtest
