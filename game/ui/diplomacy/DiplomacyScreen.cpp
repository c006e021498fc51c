/*
 * Keeps one panel for the local player and for each discovered player, sets allies side by side in
 * a grid and draws a joined outline round neighbouring allies. OnNewTurn adds panels and ends in
 * Refresh, which updates the alliance numbers, sorts the panels by them and sets the screen's own
 * rectangle again to lay everything out. The layout gives panel i cell i, then finds neighbours by
 * comparing the placed rectangles, so numbers, order, places and outlines must be worked out in
 * that sequence. Draw reads the finished outlines and computes nothing itself.
 */
#include "game/ui/diplomacy/DiplomacyScreen.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/Control.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_Title, "DIPLOMACY_TITLE");

bool SameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Each allied pair is met from both of its panels, and a panel may have several allied neighbours.
// Dropping equal rectangles keeps a frame from being drawn twice in the same place.
void AddOnce(std::vector<Rect>& list, const Rect& rect)
{
    for (const Rect& r : list)
        if (SameRect(r, rect))
            return;
    list.push_back(rect);
}

} // namespace

void RegisterDiplomacyScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

DiplomacyScreen::DiplomacyScreen(StrategyClient* client) : m_pClient(client)
{
    SetMouseTransparent(false);
    TitleBarDesc title;
    title.m_Caption = s_Title;
    std::copy(g_BarcolorDiplomacy, g_BarcolorDiplomacy + 4, title.m_Color);
    m_pTitleBar = std::make_unique<TitleBar>(title);
    m_pTitleBar->SetParent(this);

    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(g_BarcolorDiplomacy, g_BarcolorDiplomacy + 4, bar.m_OverlayColor);
    std::copy(g_BarcolorDiplomacybg, g_BarcolorDiplomacybg + 4, bar.m_BackgroundColor);
    // The lambda keeps the raw client pointer, so the client must outlive the bar. Without a
    // client secondsLeft keeps the value the caller put in, and the threshold is left alone in
    // either case.
    bar.m_TimerSource = [client](float& secondsLeft, float& /*threshold*/) {
        if (client)
            secondsLeft = client->GetEncounterTimeLeft();
    };
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    m_pScreenBar->SetParent(this);
    if (LCRButton* main = m_pScreenBar->GetMainButton())
        main->SetEnabled(false);
    m_pFrame = &GetThinBorderFillFrame(0);
}

DiplomacyScreen::~DiplomacyScreen()
{
    // Walks a copy because detaching a child can change the list of children. The panels and bars
    // are owned by this class's members, so they are detached before those members destroy them.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    m_Panels.clear();
    m_pScreenBar.reset();
    m_pTitleBar.reset();
}

DiplomacyPlayerPanel* DiplomacyScreen::FindPanel(const StrategyPlayer* player) const
{
    for (const auto& panel : m_Panels)
        if (panel->GetPlayer() == player)
            return panel.get();
    return nullptr;
}

// A player who already has a panel is refreshed before discovery is tested, so a panel stays once
// it is made.
void DiplomacyScreen::OnNewTurn()
{
    if (m_pClient) {
        const StrategyPlayer* local = m_pClient->GetLocalPlayer();
        for (int32_t i = 0; i < m_pClient->GetPlayerCount(); ++i) {
            StrategyPlayer* player = m_pClient->GetPlayer(i);
            if (!player || player->IsNPC())
                continue;
            if (DiplomacyPlayerPanel* panel = FindPanel(player)) {
                panel->Refresh();
                continue;
            }
            // Without a local player this skips everyone, so no new panel is made.
            if (player != local && !(local && local->HasDiscovered(player)))
                continue;
            auto panel = std::make_unique<DiplomacyPlayerPanel>(m_pClient, player);
            panel->SetParent(this);
            panel->Refresh();
            m_Panels.push_back(std::move(panel));
        }
    }
    Refresh();
}

void DiplomacyScreen::Refresh()
{
    for (const auto& panel : m_Panels)
        panel->UpdateAllianceState();
    OrderPanels();
    SetRect(GetRect());
}

// Puts the local player first, then his allies, then the remaining players in index order, each
// followed by his own allies. With local player 2 allied to 4, 0 allied to 3 and 1 alone, the
// order becomes 2, 4, 0, 3, 1. The sort reads GetPlayer() unchecked, so a panel must have a
// player.
void DiplomacyScreen::OrderPanels()
{
    std::vector<std::unique_ptr<DiplomacyPlayerPanel>> pool = std::move(m_Panels);
    m_Panels.clear();
    std::stable_sort(pool.begin(), pool.end(), [](const auto& a, const auto& b) {
        return a->GetPlayer()->GetPlayerIndex() < b->GetPlayer()->GetPlayerIndex();
    });
    const StrategyPlayer* local = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    for (auto it = pool.begin(); it != pool.end(); ++it)
        if ((*it)->GetPlayer() == local) {
            m_Panels.push_back(std::move(*it));
            pool.erase(it);
            break;
        }
    while (!pool.empty()) {
        // The number -1 means no alliance; such panels are not grouped with each other.
        const int32_t alliance = m_Panels.empty() ? -1 : m_Panels.back()->GetAllianceNumber();
        bool moved = false;
        if (alliance != -1)
            for (auto it = pool.begin(); it != pool.end();) {
                if ((*it)->GetAllianceNumber() == alliance) {
                    m_Panels.push_back(std::move(*it));
                    it = pool.erase(it);
                    moved = true;
                } else {
                    ++it;
                }
            }
        // Taking the front panel when no ally was found makes every pass shrink the pool, so the
        // loop ends.
        if (!moved) {
            m_Panels.push_back(std::move(pool.front()));
            pool.erase(pool.begin());
        }
    }
}

void DiplomacyScreen::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    TitleBarMetrics metrics;
    metrics.m_pBackground = &m_pTitleBar->GetBackground();
    metrics.m_LineHeight = m_pTitleBar->GetCaption().GetLineHeight();
    Rect title;
    Rect bar;
    ComputeTitleAndBodyRects(&title, &bar, &metrics, m_pScreenBar->GetBarHeight(), rect);
    m_pTitleBar->SetRect(title);
    m_pScreenBar->SetRect(bar);
    const int32_t top = title.y + title.height + sep;
    // Leaves one separation below the title and one above the bar. With a title from 0 to 40, a
    // separation of 4 and the bar at 700, the content runs from 44 to 696.
    m_Content = Rect{rect.x, top, rect.width, std::max(0, bar.y - title.y - title.height - 2 * sep)};
    LayOutPanels();
}

DiplomacyGrid DiplomacyScreen::ComputeGrid(const Rect& content, int32_t count)
{
    DiplomacyGrid grid;
    if (count <= 0)
        return grid;
    static const int32_t kColumns[] = {1, 2, 3, 4, 3, 3, 4, 4};
    if (count <= 8) {
        grid.m_Columns = kColumns[count - 1];
        grid.m_Rows = count <= 4 ? 1 : 2;
    } else {
        grid.m_Columns = count <= 12 ? 4 : 5;
        // Rounds up, so 13 panels need (13 + 4) / 5 = 3 rows and 16 need 4.
        grid.m_Rows = (count + grid.m_Columns - 1) / grid.m_Columns;
    }
    // Up to eight panels the cells are those of four columns and two rows
    // whatever the count; more panels take cells of the grid they need.
    const int32_t sizingColumns = std::max(4, grid.m_Columns);
    const int32_t sizingRows = std::max(2, grid.m_Rows);
    const int32_t W = content.width;
    const int32_t H = content.height;
    // A content width of 1920 gives (1920 - 5 * 24) / 4 = 450, cut to 400. The lower bound keeps a
    // tiny window from producing negative sizes.
    grid.m_CellWidth = std::clamp((W - (sizingColumns + 1) * kGap) / sizingColumns, 0, kMaxCellWidth);
    grid.m_CellHeight = std::clamp((H - (sizingRows + 1) * kGap) / sizingRows, 0, kMaxCellHeight);
    const int32_t a = grid.m_CellWidth;
    const int32_t b = grid.m_CellHeight;
    // T and U exceed the content only when it is too small even for the gaps. Otherwise the used
    // cells are centred in it: three columns of 400 in 1920 start at (1920 - 48 - 1200) / 2 = 336.
    const int32_t T = std::max(W, sizingColumns * a + (sizingColumns + 1) * kGap);
    const int32_t U = std::max(H, sizingRows * b + (sizingRows + 1) * kGap);
    const int32_t x0 = content.x + (T - kGap * (grid.m_Columns - 1) - a * grid.m_Columns) / 2;
    const int32_t y0 = content.y + (U - kGap * (grid.m_Rows - 1) - b * grid.m_Rows) / 2;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / grid.m_Columns;
        int32_t column = i % grid.m_Columns;
        // With five panels in three columns, panel 3 lands in column 2, right below panel 2.
        if (row % 2 == 1)
            column = grid.m_Columns - 1 - column;
        grid.m_Cells.push_back(Rect{x0 + (a + kGap) * column, y0 + (b + kGap) * row, a, b});
    }
    return grid;
}

void DiplomacyScreen::LayOutPanels()
{
    m_Outlines.clear();
    if (m_Panels.empty())
        return;
    const DiplomacyGrid grid = ComputeGrid(m_Content, static_cast<int32_t>(m_Panels.size()));
    for (size_t i = 0; i < m_Panels.size(); ++i)
        m_Panels[i]->SetRect(grid.m_Cells[i]);
    BuildOutlines(grid.m_CellWidth, grid.m_CellHeight, kGap);
}

// Takes the cell size and the gap, and needs the panels already placed on that grid, because a
// neighbour is recognised by its exact rectangle one cell and gap away.
void DiplomacyScreen::BuildOutlines(int32_t a, int32_t b, int32_t c)
{
    m_Outlines.clear();
    const int32_t hx = m_pFrame ? m_pFrame->OuterWidth(0) / 2 : 0;
    const int32_t hy = m_pFrame ? m_pFrame->OuterHeight(0) / 2 : 0;
    const int32_t offsets[4][2] = {{a + c, 0}, {-(a + c), 0}, {0, b + c}, {0, -(b + c)}};
    for (const auto& panel : m_Panels) {
        const int32_t alliance = panel->GetAllianceNumber();
        if (alliance == -1)
            continue;
        const Rect& p = panel->GetRect();
        for (const auto& offset : offsets) {
            const Rect moved{p.x + offset[0], p.y + offset[1], p.width, p.height};
            for (const auto& other : m_Panels) {
                if (other == panel || !SameRect(other->GetRect(), moved) ||
                    other->GetAllianceNumber() != alliance)
                    continue;
                Rect connector;
                // The connector spans the gap plus half a frame on both sides. For cells 400 wide
                // at 336 and 760 and hx = 6 it starts at 730 and is 36 wide. Taking the smaller
                // coordinate gives the same rectangle from either panel.
                if (offset[1] == 0)
                    connector = Rect{std::min(p.x, moved.x) + a - hx, p.y, c + 2 * hx, b};
                else
                    connector = Rect{p.x, std::min(p.y, moved.y) + b - hy, a, c + 2 * hy};
                // The entry is created here, so an alliance without two adjacent members gets no
                // outline.
                AllianceOutline& outline = m_Outlines[alliance];
                AddOnce(outline.m_Connectors, connector);
                AddOnce(outline.m_Panels, p);
                AddOnce(outline.m_Panels, moved);
            }
        }
    }
    // A gap of 24 gives 10, so the outlines of two neighbours that are not allied stay 4 pixels
    // apart.
    const int32_t grow = c / 2 - 2;
    for (auto& [alliance, outline] : m_Outlines) {
        if (const StrategyPlayer* player =
                m_pClient ? m_pClient->GetAllianceColourPlayer(alliance) : nullptr) {
            outline.m_Colour[0] = player->m_Color.m_Red;
            outline.m_Colour[1] = player->m_Color.m_Green;
            outline.m_Colour[2] = player->m_Color.m_Blue;
            outline.m_Colour[3] = player->m_Color.m_Alpha;
        }
        // Growing waits until all pairs are collected, since AddOnce compares the rectangles at
        // their original size.
        for (std::vector<Rect>* list : {&outline.m_Connectors, &outline.m_Panels})
            for (Rect& r : *list)
                r = Rect{r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
    }
}

void DiplomacyScreen::Draw()
{
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (const GUIResources* gui = GUIResources::Get())
        gui->DrawWhiteBlock(GetRect(), black);
    if (!m_pFrame)
        return;
    for (const auto& [alliance, outline] : m_Outlines) {
        for (const Rect& r : outline.m_Connectors)
            m_pFrame->Draw(r, outline.m_Colour);
        for (const Rect& r : outline.m_Panels)
            m_pFrame->Draw(r, outline.m_Colour);
    }
}

// The data is read as a ControlNotification only after the sender proves to be the exit button.
// The parents get a pointer to a local variable, valid during the call alone. Other notifications
// also return true.
bool DiplomacyScreen::OnNotify(Panel* sender, const void* data)
{
    if (sender == m_pScreenBar->GetExitButton() && data &&
        static_cast<const ControlNotification*>(data)->m_Code == CONTROL_NOTIFY_CLICKED) {
        const int32_t leave = 0;
        NotifyParents(&leave);
    }
    return true;
}

void DiplomacyScreen::OnClientEvent(int32_t kind, const StrategyEvent* data)
{
    if (kind == kAllianceUpdate) {
        Refresh();
        return;
    }
    if (kind != kAllianceNotice)
        return;
    // A dynamic_cast of null gives null, so an event without data or with another record type ends
    // at the test below.
    const auto* record = dynamic_cast<const AllianceNoticeEventRecord*>(data);
    const auto* notice = record ? dynamic_cast<const SNMAllianceNotify*>(record->m_pMessage) : nullptr;
    if (!notice || notice->m_Kind < 0 || notice->m_Kind > 3)
        return;
    for (const auto& panel : m_Panels)
        if (panel->GetPlayer() && static_cast<int32_t>(panel->GetPlayer()->GetID()) == notice->m_OtherId)
            panel->SetRelation(panel->GetRelation(), panel->GetRelation());
}
