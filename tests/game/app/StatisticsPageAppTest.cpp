// The statistics page and graph in the running game: a one-player game
// hosted in process by the real Application (SDL offscreen, Mesa). The empire
// key opens the empire panel; its statistics tab brings the page beside it,
// which offers 5, 10, 20, 50, 100, 200 and all turns with 20 chosen, reports
// 20, reports all turns (2147483647) once the last entry is chosen and tells
// its parent 0 then; its legend's swatches are 1, 2 and 3 pixels high; another
// tab takes the page away. The tab's graph plots the host's statistics of a
// real turn: the ships series as three lines in the ship class colours, 1, 2
// and 3 pixels wide (read back from the screen), turn labels 20, 15, 10, 5 at
// the start of a game, ticks 0, 5 and 10 over a statistic still all 0; the
// trade button stands only for a player who trades, and the page's range
// reaches the graph through the main screen. QV_TEST_SHOTS=<folder> keeps
// pictures there.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/UIMetrics.h"
#include "game/app/StrategyApp.h"
#include "game/app/LocalStrategyServer.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/StatisticsGraph.h"
#include "game/ui/panels/StatisticsPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace statisticspageapp {

constexpr int32_t kToggleEmpire = 15;

// Keeps what the page tells its parent.
class PageListener : public Panel {
public:
    bool OnNotify(Panel* /*sender*/, const void* data) override
    {
        if (data)
            m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

TEST(StatisticsPageAppTest, TheStatisticsTabShowsTheRangeAndTheLegend)
{
    qvtest::WithSinglePlayerGame(
        "Statist", [](Application& application, StarMapScreen& screen, StrategyClient&) {
            EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleEmpire));
            ASSERT_EQ(screen.GetMode(), StarMapScreen::MODE_EMPIRE);
            EmpirePanel* empire = screen.GetEmpirePanel();
            StatisticsPage* page = screen.GetStatisticsPage();
            ASSERT_TRUE(empire && page);
            qvtest::RunFrames(application, 2);
            LCRButton* tab = empire->GetPageRow().GetTabButton(EmpirePanel::TAB_STATS);
            ASSERT_NE(tab, nullptr);
            qvtest::ClickPanel(application, *tab);
            qvtest::RunFrames(application, 3);
            EXPECT_EQ(page->GetParent(), &screen) << "the tab brings the page";
            EXPECT_GT(page->GetRect().width, 0);
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                application.GetDrawDevice()->SaveBackBufferToTGA(
                    0, (std::string(shots) + "/statistics.tga").c_str(), false);

            DropList& list = page->GetRangeList();
            ASSERT_EQ(list.GetEntryCount(), 7);
            const int32_t values[] = {5, 10, 20, 50, 100, 200, StatisticsPage::kAllTurns};
            for (int32_t i = 0; i < 7; ++i)
                EXPECT_EQ(list.GetEntryValue(i), values[i]) << i;
            EXPECT_EQ(page->GetRange(), 20);
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(page->GetLegendRow(c).m_Swatch.height, c + 1) << c;

            // The last entry: all turns, and the page tells its parent 0.
            PageListener listener;
            page->SetParent(&listener);
            list.Select(6, true);
            EXPECT_EQ(page->GetRange(), StatisticsPage::kAllTurns);
            EXPECT_EQ(listener.m_Codes, std::vector<int32_t>{0});
            page->SetParent(&screen);

            // Another tab takes the page away.
            LCRButton* colonies = empire->GetPageRow().GetTabButton(EmpirePanel::TAB_COLONIES);
            ASSERT_NE(colonies, nullptr);
            qvtest::ClickPanel(application, *colonies);
            qvtest::RunFrames(application, 2);
            EXPECT_EQ(page->GetParent(), nullptr);
        });
}

void Shot(Application& application, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        application.GetDrawDevice()->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// How many pixels of the line's colour the column holds within 5 pixels of
// the line's centre: the coverage of each pixel in the colour's strongest
// channel, summed, so that an antialiased line of width w gives about w.
double LineCoverage(const qvtest::BackBufferPixels& pixels, int32_t x, int32_t centre, const float* target)
{
    const int32_t channel = target[0] >= target[1] && target[0] >= target[2] ? 0
                            : target[1] >= target[2]                         ? 1
                                                                             : 2;
    const double full = target[channel] * 255.0;
    const double background = 15.0; // the turn band under the line
    double coverage = 0.0;
    for (int32_t y = centre - 5; y <= centre + 5; ++y) {
        const uint32_t rgb = pixels.Rgb(x, y);
        const double value = double((rgb >> (16 - 8 * channel)) & 0xFF);
        coverage += std::max(0.0, value - background) / (full - background);
    }
    return coverage;
}

TEST(StatisticsPageAppTest, TheGraphPlotsTheHostsStatisticsOverThePagesRange)
{
    qvtest::WithSinglePlayerGame("Grapher", [](Application& application, StarMapScreen& screen,
                                               StrategyClient& client) {
        // One real turn: the host files every player's statistics of turn 1.
        const int32_t turn = client.GetCurrentTurn();
        client.EndTurn(true);
        ASSERT_TRUE(qvtest::RunFramesUntil(
            application, [&] { return client.GetCurrentTurn() > turn && !client.AreOrdersClosed(); }, 120.0));
        StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
        StrategyPlayer* local = client.GetLocalPlayer();
        ASSERT_TRUE(game && local);
        const PlayerStatsMap* filed = game->GetStatsHistory().Find(local->GetPlayerIndex());
        ASSERT_TRUE(filed && filed->m_Turns.count(turn)) << "the turn's statistics are filed";
        local->m_bCanTrade = false;

        EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleEmpire));
        EmpirePanel* empire = screen.GetEmpirePanel();
        ASSERT_NE(empire, nullptr);
        StatisticsGraph* graph = empire->GetStatisticsGraph();
        ASSERT_NE(graph, nullptr);
        LCRButton* tab = empire->GetPageRow().GetTabButton(EmpirePanel::TAB_STATS);
        ASSERT_NE(tab, nullptr);
        qvtest::ClickPanel(application, *tab);
        qvtest::RunFrames(application, 2);
        EXPECT_FALSE(graph->IsHidden());
        ASSERT_EQ(graph->GetPlayerButtons().size(), 1u) << "nobody allied, nobody eliminated";
        EXPECT_EQ(graph->GetPlayerButtons()[0]->GetPlayer(), local);
        EXPECT_EQ(graph->GetSelectedPlayer(), local);

        // Without trading the trade button is absent and savings moves up under population.
        const int32_t s = GetPanelSeparation();
        const Rect population = graph->GetSeriesButton(StatisticsGraph::SERIES_POPULATION).m_Box.GetRect();
        EXPECT_TRUE(graph->GetSeriesButton(StatisticsGraph::SERIES_TRADE).m_Box.IsHidden());
        EXPECT_EQ(graph->GetSeriesButton(StatisticsGraph::SERIES_SAVINGS).m_Box.GetRect().y,
                  population.y + StatisticsGraph::kSeriesButtonHeight + s);

        // The ships series at first, the first turns of the game: turn labels 20, 15, 10, 5.
        StatsPlot& plot = graph->GetPlot();
        ASSERT_EQ(plot.GetLines().size(), 3u);
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(plot.GetLines()[size_t(c)].m_Width, float(c + 1));
            EXPECT_FLOAT_EQ(plot.GetLines()[size_t(c)].m_Colour[0], GetStatisticsShipLineColour(c)[0]);
        }
        EXPECT_EQ(plot.GetXLabels(), (std::vector<int64_t>{20, 15, 10, 5}));

        // Ships lost, all 0 so early: ticks at 0, 5 and 10 and none below.
        qvtest::ClickPanel(application, graph->GetSeriesButton(StatisticsGraph::SERIES_SHIPS_LOST).m_Box);
        EXPECT_TRUE(graph->GetSeriesButton(StatisticsGraph::SERIES_SHIPS_LOST).m_Box.IsChecked());
        EXPECT_FALSE(graph->GetSeriesButton(StatisticsGraph::SERIES_SHIPS).m_Box.IsChecked());
        EXPECT_EQ(graph->GetTitle().GetText(),
                  graph->GetSeriesButton(StatisticsGraph::SERIES_SHIPS_LOST).m_Caption);
        EXPECT_EQ(plot.GetYTicks(), (std::vector<double>{0.0, 5.0, 10.0}));

        // Ship counts apart by class over two turns: three level lines, each
        // in its class colour at its own width.
        PlayerStats stats;
        const int32_t counts[3] = {30, 20, 10};
        for (int32_t c = 0; c < 3; ++c)
            stats.ClassCounter(PlayerStats::COUNTER_SHIPS, c) = uint16_t(counts[c]);
        game->GetStatsHistory().Add(local->GetPlayerIndex(), turn, &stats);
        game->GetStatsHistory().Add(local->GetPlayerIndex(), turn + 1, &stats);
        qvtest::ClickPanel(application, graph->GetSeriesButton(StatisticsGraph::SERIES_SHIPS).m_Box);
        qvtest::RunFrames(application, 3);
        Shot(application, "statistics_graph.tga");
        const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
        ASSERT_FALSE(pixels.IsEmpty());
        const Rect area = plot.GetPlotRect();
        const PlotRect window = plot.GetWindow();
        const int32_t column =
            area.x + int32_t((turn + 0.5 - window.left) / (window.right - window.left) * area.width);
        for (int32_t c = 0; c < 3; ++c) {
            const double y =
                area.y + area.height - (counts[c] - window.top) / (window.bottom - window.top) * area.height;
            EXPECT_NEAR(LineCoverage(pixels, column, int32_t(y), GetStatisticsShipLineColour(c)), c + 1.0,
                        0.5)
                << "ship class " << c;
        }

        // Trading brings the trade button back and savings moves down again.
        local->m_bCanTrade = true;
        graph->OnShow();
        EXPECT_FALSE(graph->GetSeriesButton(StatisticsGraph::SERIES_TRADE).m_Box.IsHidden());
        EXPECT_EQ(graph->GetSeriesButton(StatisticsGraph::SERIES_SAVINGS).m_Box.GetRect().y,
                  population.y + 2 * (StatisticsGraph::kSeriesButtonHeight + s));

        // The page's range reaches the graph through the main screen: all turns.
        StatisticsPage* page = screen.GetStatisticsPage();
        ASSERT_EQ(page->GetParent(), &screen);
        page->GetRangeList().Select(6, true);
        EXPECT_EQ(graph->GetRange(), StatisticsGraph::kAllTurns);
        EXPECT_DOUBLE_EQ(plot.GetXSpan(), double(client.GetCurrentTurn()));
        page->GetRangeList().Select(0, true);
        EXPECT_EQ(graph->GetRange(), 5);
    });
}

} // namespace statisticspageapp
