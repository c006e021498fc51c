/*
 * Plots one per-turn statistic of one player and lets the user pick both. The choice is held in
 * the check marks of the series and player buttons, and RebuildPlot reads them back to find the
 * statistic kinds and the player. It then takes that player's history from the strategy server,
 * turns it into points and hands them to the plot. Clicks, a new range and showing the page all
 * end in RebuildPlot, which starts from an empty plot. Player buttons first exist after
 * RebuildPlayerButtons, so until then nothing is plotted.
 */
#include "game/ui/panels/StatisticsGraph.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ClientHost.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/StatisticsPage.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_Population, "STATSGRAPH_POPULATION");
DECLARE_LOCALIZED_STRING(s_Trade, "STATSGRAPH_TRADE");
DECLARE_LOCALIZED_STRING(s_Savings, "STATSGRAPH_SAVINGS");
DECLARE_LOCALIZED_STRING(s_Colonies, "STATSGRAPH_COLONIES");
DECLARE_LOCALIZED_STRING(s_Techs, "STATSGRAPH_TECHS");
DECLARE_LOCALIZED_STRING(s_Battles, "STATSGRAPH_BATTLES");
DECLARE_LOCALIZED_STRING(s_Ships, "STATSGRAPH_SHIPS");
DECLARE_LOCALIZED_STRING(s_ShipsLost, "STATSGRAPH_SHIPS_LOST");
DECLARE_LOCALIZED_STRING(s_ShipsKilled, "STATSGRAPH_SHIPS_KILLED");

// m_First and m_Last are an inclusive range of statistic kinds with one plotted line per kind: 8
// to 10 gives three lines, 6 to 6 gives one. The captions are bare pointers, so the constructor
// copies them into each button's own string.
struct SeriesEntry {
    const char* m_Element;
    const char* m_Caption;
    int32_t m_First;
    int32_t m_Last;
    bool m_bCumulative;
};

// The rows must stay in SeriesIndex order: the constructor copies row i into button i, and
// UpdateSeriesButtons finds the trade button by its enum value. The ranges don't overlap, so a
// kind matches at most one button.
std::array<SeriesEntry, StatisticsGraph::kSeriesCount> SeriesTable()
{
    // Built at each call: the captions as the string table holds them now.
    return {{
        {"GRAPHBUTTON_POPULATION", s_Population, 6, 6, false},
        {"GRAPHBUTTON_TRADE", s_Trade, 2, 2, false},
        {"GRAPHBUTTON_SAVINGS", s_Savings, 3, 3, false},
        {"GRAPHBUTTON_COLONIES", s_Colonies, 4, 4, false},
        {"GRAPHBUTTON_TECHS", s_Techs, 7, 7, false},
        {"GRAPHBUTTON_BATTLES", s_Battles, 5, 5, true},
        {"GRAPHBUTTON_SHIPS", s_Ships, 8, 10, false},
        {"GRAPHBUTTON_SHIPS_LOST", s_ShipsLost, 11, 13, true},
        {"GRAPHBUTTON_SHIPS_KILLED", s_ShipsKilled, 14, 16, true},
    }};
}

constexpr int32_t kTitleInset = 15;
// Equals kTitleInset plus the series button width, 15 + 64 = 79. OnResize takes this and two
// separations off the panel width, which leaves the button column one separation on either side.
constexpr int32_t kTitleRightReserve = 79;
constexpr int32_t kCaptionGap = 10;
constexpr int32_t kShipsKind = 8;

} // namespace

void RegisterStatisticsGraphLabels()
{
    // __FILE__ names this source file, so the call must sit in the same file as the string
    // declarations it registers.
    RegisterLabelsDeclaredIn(__FILE__);
}

GraphLineStyle GetSeriesLineStyle(const StrategyPlayer* player, int32_t kind)
{
    GraphLineStyle style;
    if (player) {
        style.m_Colour[0] = player->m_Color.m_Red;
        style.m_Colour[1] = player->m_Color.m_Green;
        style.m_Colour[2] = player->m_Color.m_Blue;
        style.m_Colour[3] = player->m_Color.m_Alpha;
    }
    // The per-class kinds: destroyer, cruiser and dreadnought lines by colour and width.
    if (kind >= 8 && kind <= 25) {
        // The three classes repeat every three kinds from 8 on: kind 12 gives (12 - 8) % 3 = 1, so
        // the second class colour at width 2. The player's colour and alpha are both replaced. The
        // legend in StatisticsPage uses the same colours and the same class + 1 widths, so change
        // them together.
        const int32_t shipClass = (kind - 8) % 3;
        const float* colour = GetStatisticsShipLineColour(shipClass);
        std::copy(colour, colour + 4, style.m_Colour);
        style.m_Width = static_cast<float>(shipClass + 1);
    }
    return style;
}

// --- GraphSeriesLabels ---

GraphSeriesLabels::GraphSeriesLabels(const StatisticsGraph& graph) : m_Graph(graph)
{
    // The labels cover the whole graph, buttons included, and must not take the mouse from them.
    SetMouseTransparent(true);
    if (IsFontSystemReady())
        m_Font.Load(DefaultUIFontDesc(StatisticsGraph::kLabelFontHeight));
}

void GraphSeriesLabels::Draw()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const TextAlign right(2, 1);
    const Rect& area = GetRect();
    for (int32_t i = 0; i < StatisticsGraph::kSeriesCount; ++i) {
        const GraphSeriesButton& button = m_Graph.GetSeriesButton(i);
        const int32_t state = button.m_Box.GetState();
        if (button.m_Box.IsHidden() || (state != CONTROL_STATE_PRESSED && state != CONTROL_STATE_MOUSEOVER))
            continue;
        const Rect& r = button.m_Box.GetRect();
        const int32_t line = m_Font.GetLineHeight();
        // The box runs from the graph's left edge to 10 short of the button, so a caption may lie
        // over the plot. The line is centred on the button's height: one 21 high beside a 55 high
        // button starts (55 - 21) / 2 = 17 below its top.
        const Rect box{area.x, r.y + (r.height - line) / 2, std::max(r.x - kCaptionGap - area.x, 0), line};
        m_Font.DrawText(button.m_Caption.c_str(), box, &right, white, false);
    }
}

// --- StatisticsGraph ---

StatisticsGraph::StatisticsGraph(StrategyClient& client) : m_Client(client)
{
    const auto table = SeriesTable();
    for (int32_t i = 0; i < kSeriesCount; ++i) {
        GraphSeriesButton& button = m_Series[size_t(i)];
        InitStatisticsToggleStyle(&button.m_Style, table[i].m_Element);
        // The box gets the address of the style stored beside it. m_Series is an array inside the
        // graph, so its elements never move, and m_Style is declared before m_Box and so destroyed
        // after it.
        button.m_Box.SetAppearance(&button.m_Style);
        button.m_Caption = table[i].m_Caption;
        button.m_FirstKind = table[i].m_First;
        button.m_LastKind = table[i].m_Last;
        button.m_bCumulative = table[i].m_bCumulative;
        button.m_Box.SetParent(this);
    }
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetMouseTransparent(true);
    m_Title.SetParent(this);
    m_Plot.SetParent(this);
    m_Plot.SetMouseTransparent(true);
    // Last, so that it is drawn over everything else.
    m_pLabels = std::make_unique<GraphSeriesLabels>(*this);
    m_pLabels->SetParent(this);
    // Must follow the loop that fills in the kind ranges, since their default of 26 matches no
    // selectable series. There are no player buttons yet, so this sets the check mark and title
    // but leaves the plot empty.
    SelectSeries(kShipsKind);
}

StatisticsGraph::~StatisticsGraph()
{
    // Members are destroyed before the Panel base, so the children are detached while they still
    // exist. The loop walks a copy of the list, so detaching a child can't disturb it.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

const StrategyServer* StatisticsGraph::GetServer() const
{
    // Without a host there is no history to read, and RebuildPlot leaves the plot empty.
    return m_Client.GetHost() ? m_Client.GetHost()->GetMachineServer() : nullptr;
}

// The order matters: RebuildPlot reads the player button that RebuildPlayerButtons checks, and the
// layout at the end needs the new buttons, their height and the trade button's visibility.
void StatisticsGraph::OnShow()
{
    RebuildPlayerButtons();
    UpdateSeriesButtons();
    RebuildPlot();
    SetRect(GetRect());
}

void StatisticsGraph::SetRange(int32_t turns)
{
    m_Range = turns;
    RebuildPlot();
}

// Any kind inside a series' range selects the whole series, so 8, 9 and 10 all select ships. A
// kind outside every range unchecks all the buttons, which empties the plot but leaves the old
// title.
void StatisticsGraph::SelectSeries(int32_t kind)
{
    for (GraphSeriesButton& button : m_Series) {
        const bool match = button.m_FirstKind <= kind && kind <= button.m_LastKind;
        button.m_Box.SetChecked(match);
        if (match)
            m_Title.SetText(button.m_Caption);
    }
    RebuildPlot();
}

// A player without a button, or null, leaves no button checked, and the plot is then empty.
void StatisticsGraph::SelectPlayer(const StrategyPlayer* player)
{
    for (const auto& button : m_PlayerButtons)
        button->SetChecked(button->GetPlayer() == player);
    RebuildPlot();
}

const StrategyPlayer* StatisticsGraph::GetSelectedPlayer() const
{
    for (const auto& button : m_PlayerButtons)
        if (button->IsChecked())
            return button->GetPlayer();
    return nullptr;
}

// Appends to m_PlayerButtons without clearing it, so RebuildPlayerButtons empties the list first.
void StatisticsGraph::BuildPlayerButtons()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // -1 stands for no alliance. It has to be tested before comparing, or a local player without
    // one would match everybody else who has none.
    const int32_t alliance = local ? local->m_Team.m_AllianceId : -1;
    std::vector<const StrategyPlayer*> shown;
    // The local player goes in first because OnResize places the buttons from right to left in
    // this order.
    if (local)
        shown.push_back(local);
    for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_Client.GetPlayer(i);
        if (!player || player->IsNPC() || player == local)
            continue;
        if (player->IsEliminated() || (alliance != -1 && player->m_Team.m_AllianceId == alliance))
            shown.push_back(player);
    }
    for (const StrategyPlayer* player : shown) {
        auto button = std::make_unique<PlayerButton>();
        button->SetPlayer(player);
        button->SetParent(this);
        m_PlayerButtons.push_back(std::move(button));
    }
    m_PlayerButtonHeight = m_PlayerButtons.empty() ? 0 : m_PlayerButtons.front()->GetPreferredHeight();
}

void StatisticsGraph::RebuildPlayerButtons()
{
    // Has to be read before the buttons go, because the choice exists nowhere but in their check
    // marks.
    const StrategyPlayer* remembered = GetSelectedPlayer();
    for (const auto& button : m_PlayerButtons)
        button->SetParent(nullptr);
    m_PlayerButtons.clear();
    BuildPlayerButtons();
    // Keep the choice while the player may still be shown; else the local player.
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // The earlier choice survives if that player still has a button and is eliminated or still
    // allied. An ally who has left the alliance since then falls back to the local player.
    const StrategyPlayer* chosen = local;
    if (remembered && remembered != local && !remembered->IsNPC()) {
        const int32_t alliance = local ? local->m_Team.m_AllianceId : -1;
        const bool allied = alliance != -1 && remembered->m_Team.m_AllianceId == alliance;
        for (const auto& button : m_PlayerButtons)
            if (button->GetPlayer() == remembered && (remembered->IsEliminated() || allied))
                chosen = remembered;
    }
    for (const auto& button : m_PlayerButtons)
        button->SetChecked(button->GetPlayer() == chosen);
}

void StatisticsGraph::UpdateSeriesButtons()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    for (int32_t i = 0; i < kSeriesCount; ++i)
        m_Series[size_t(i)].m_Box.SetHidden(i == SERIES_TRADE && !(local && local->m_bCanTrade));
}

void StatisticsGraph::RebuildPlot()
{
    // 1.
    const GraphSeriesButton* active = nullptr;
    for (const GraphSeriesButton& button : m_Series)
        if (button.m_Box.IsChecked()) {
            active = &button;
            break;
        }
    m_Plot.Clear();
    const StrategyPlayer* player = GetSelectedPlayer();
    const StrategyServer* server = GetServer();
    const PlayerStatsMap* history =
        server && player ? server->GetStatsHistory().Find(player->GetPlayerIndex()) : nullptr;
    if (!active || !history)
        return;
    // 2, 3.
    const int64_t turn = server->GetCurrentTurn();
    // While a turn is in progress its own figures are left out, so the plot ends at the turn
    // before: in turn 12 the last point is turn 11.
    const int64_t last = server->IsTurnInProgress() ? turn - 1 : turn;
    // For all turns the span is the last turn itself, so the plot just fits the game so far. A
    // fixed range keeps its width even early on: range 20 at turn 5 plots turns 1 to 5 and leaves
    // the rest empty.
    const int64_t span = m_Range == kAllTurns ? last : m_Range;
    m_Plot.SetXSpan(static_cast<double>(span));
    // Turns start at 1. Range 20 with last turn 50 gives first = 30; with last turn 5 it would be
    // -15, so 1 is used.
    const int64_t first = last - span > 1 ? last - span : 1;
    // 4. A cumulative series sums from turn 1 even when it shows fewer turns.
    for (int32_t kind = active->m_FirstKind; kind <= active->m_LastKind; ++kind) {
        const GraphLineStyle style = GetSeriesLineStyle(player, kind);
        StatsPlotLine line;
        std::copy(style.m_Colour, style.m_Colour + 4, line.m_Colour);
        line.m_Width = style.m_Width;
        const int64_t from = active->m_bCumulative ? 1 : first;
        int64_t sum = 0;
        for (auto it = history->m_Turns.lower_bound(static_cast<int32_t>(std::max<int64_t>(from, INT32_MIN)));
             it != history->m_Turns.end() && it->first <= last; ++it) {
            const int64_t value = it->second.GetValue(kind);
            sum += value;
            // Turns before first still add to the sum but give no point. With 2, 0 and 3 battles
            // in turns 1 to 3 and first = 2, the points are 2 at turn 2 and 5 at turn 3.
            if (it->first >= first)
                line.m_Points.push_back(
                    PlotPoint{double(it->first), double(active->m_bCumulative ? sum : value)});
        }
        m_Plot.AddLine(std::move(line));
    }
}

bool StatisticsGraph::OnNotify(Panel* sender, const void* data)
{
    // Notifications with another code, or with no data, change nothing but still count as handled.
    if (!data || static_cast<const ControlNotification*>(data)->m_Code != 0)
        return true;
    for (const GraphSeriesButton& button : m_Series)
        if (sender == &button.m_Box) {
            // The first kind is enough to pick the whole series. Every check mark is set anew, so
            // clicking the active button leaves it checked.
            SelectSeries(button.m_FirstKind);
            return true;
        }
    for (const auto& button : m_PlayerButtons)
        if (sender == button.get()) {
            SelectPlayer(button->GetPlayer());
            return true;
        }
    return true;
}

void StatisticsGraph::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    const int32_t h = m_PlayerButtonHeight;
    m_pLabels->SetRect(rect);
    // With separation 4 and a panel 400 wide this is 400 - 8 - 79 = 313. The plot then runs from
    // 15 to 328 and the series buttons from 332 to 396.
    const int32_t width = std::max(rect.width - 2 * s - kTitleRightReserve, 0);
    const int32_t titleLine = m_Title.GetLineHeight();
    m_Title.SetRect(Rect{rect.x + kTitleInset, rect.y + s, width, titleLine});
    const int32_t plotTop = rect.y + s + titleLine + s;
    // Leaves a strip of the player button height plus two separations below the plot. Without
    // player buttons the height is 0 and the plot grows into that space.
    const int32_t plotBottom = rect.y + rect.height - h - 2 * s;
    const Rect plot{rect.x + kTitleInset, plotTop, width, std::max(plotBottom - plotTop, 0)};
    m_Plot.SetRect(plot);
    // The player buttons leftwards from the plot's right edge, the local player's rightmost.
    const int32_t plotEnd = plot.y + plot.height;
    int32_t right = plot.x + plot.width - s;
    for (const auto& button : m_PlayerButtons) {
        const int32_t bw = button->GetPreferredWidth();
        const int32_t bh = button->GetPreferredHeight();
        // Centred between the plot's end and the panel's bottom by the button's own height, so
        // buttons of differing heights share one middle line.
        button->SetRect(Rect{right - bw, plotEnd + (rect.y + rect.height - plotEnd - bh) / 2, bw, bh});
        right -= bw + s;
    }
    // The visible series buttons in a column right of the plot.
    int32_t y = plot.y;
    for (GraphSeriesButton& button : m_Series) {
        // A hidden button takes no room: the ones below it move up instead of leaving a gap.
        if (button.m_Box.IsHidden())
            continue;
        button.m_Box.SetRect(Rect{plot.x + plot.width + s, y, kSeriesButtonWidth, kSeriesButtonHeight});
        y += kSeriesButtonHeight + s;
    }
}
