#pragma once
// The statistics tab page of the empire panel: one statistic of one player
// plotted turn by turn. A column of series buttons beside the plot picks the
// statistic (population, trade, savings, colonies, technologies, battles, or
// ships, ships lost and ships killed as one line per ship class); a row of
// player buttons under it picks the player (the local player, its allies and
// the eliminated); the statistics page's range, which the main screen passes
// on, sets how many turns are shown. The data are the per-turn statistics the
// machine's strategy server keeps for every player.
#include "engine/render/Font.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/panels/StatsPlot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlayerButton;
class StatisticsGraph;
class StrategyClient;
class StrategyPlayer;
class StrategyServer;

// One series button: its own appearance, its check box, the statistic kinds
// it plots and whether they are summed from turn 1.
struct GraphSeriesButton {
    AppearanceSet m_Style;
    LayeredCheckbox m_Box;
    std::string m_Caption;
    int32_t m_FirstKind = 26;
    int32_t m_LastKind = 26;
    bool m_bCumulative = false;
};

// The line colour and width of a statistic kind for a player.
struct GraphLineStyle {
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Width = 1.0f;
};
GraphLineStyle GetSeriesLineStyle(const StrategyPlayer* player, int32_t kind);

// Over the whole graph, mouse-transparent: the caption of a series button
// that is pressed or under the mouse, right-aligned to its left.
class GraphSeriesLabels : public Panel {
public:
    explicit GraphSeriesLabels(const StatisticsGraph& graph);
    void Draw() override;

private:
    const StatisticsGraph& m_Graph;
    Font m_Font;
};

class StatisticsGraph : public TabPage {
public:
    static constexpr int32_t kSeriesCount = 9;
    static constexpr int32_t kNoSeries = 26;
    static constexpr int32_t kAllTurns = 2147483647;
    static constexpr int32_t kDefaultRange = 20;
    static constexpr int32_t kSeriesButtonWidth = 64;
    static constexpr int32_t kSeriesButtonHeight = 55;
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kLabelFontHeight = 20;
    enum SeriesIndex : int32_t {
        SERIES_POPULATION = 0,
        SERIES_TRADE,
        SERIES_SAVINGS,
        SERIES_COLONIES,
        SERIES_TECHS,
        SERIES_BATTLES,
        SERIES_SHIPS,
        SERIES_SHIPS_LOST,
        SERIES_SHIPS_KILLED
    };

    explicit StatisticsGraph(StrategyClient& client);
    ~StatisticsGraph() override;

    // The page refresh: the player buttons, the series buttons' visibility
    // and the plot again, then the layout.
    void OnShow() override;
    // A series button's click selects its series, a player button's its player.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void SetRange(int32_t turns);
    int32_t GetRange() const { return m_Range; }
    void SelectSeries(int32_t kind);
    void SelectPlayer(const StrategyPlayer* player);
    void RebuildPlayerButtons();
    void UpdateSeriesButtons();
    void RebuildPlot();

    GraphSeriesButton& GetSeriesButton(int32_t index) { return m_Series[size_t(index)]; }
    const GraphSeriesButton& GetSeriesButton(int32_t index) const { return m_Series[size_t(index)]; }
    const std::vector<std::unique_ptr<PlayerButton>>& GetPlayerButtons() const { return m_PlayerButtons; }
    // The player of the first checked player button; null when none is checked.
    const StrategyPlayer* GetSelectedPlayer() const;
    StatsPlot& GetPlot() { return m_Plot; }
    const TextBox& GetTitle() const { return m_Title; }

private:
    void BuildPlayerButtons();
    // The history and turn come from the strategy server this machine runs.
    const StrategyServer* GetServer() const;

    StrategyClient& m_Client;
    std::array<GraphSeriesButton, kSeriesCount> m_Series;
    std::vector<std::unique_ptr<PlayerButton>> m_PlayerButtons;
    int32_t m_PlayerButtonHeight = 0;
    TextBox m_Title;
    StatsPlot m_Plot;
    std::unique_ptr<GraphSeriesLabels> m_pLabels;
    int32_t m_Range = kDefaultRange;
};
