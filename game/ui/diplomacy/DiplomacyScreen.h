#pragma once
// The diplomacy screen, the main screen's mode 8: one player panel for the
// local player and for every other player it has discovered (computer
// players and people; never the game's own non-player sides), in a grid in
// which the members of one alliance stand next to each other and are joined
// by an outline in the alliance's colour. Everything a player does here
// starts from a panel; the screen only owns, orders and places the panels
// and draws the outlines.
//
// Panels are made at the new turns and never removed: an eliminated player's
// panel shows its defeat splash. The screen keeps its panels while another
// mode is shown and hears the client events then too.
#include "game/ui/diplomacy/DiplomacyPlayerPanel.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class FrameStyle;
class ScreenBar;
class StrategyClient;
class TitleBar;

// The outline of one alliance: its colour and the rectangles it joins.
struct AllianceOutline {
    float m_Colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Rect> m_Connectors;
    std::vector<Rect> m_Panels;
};

// Where the grid puts a number of panels: its columns and rows and the
// cell size, and the rectangle of each cell in panel order.
struct DiplomacyGrid {
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
    int32_t m_CellWidth = 0;
    int32_t m_CellHeight = 0;
    std::vector<Rect> m_Cells;
};

class DiplomacyScreen : public ModeScreen {
public:
    static constexpr int32_t kGap = 24;
    static constexpr int32_t kMaxCellWidth = 400;
    static constexpr int32_t kMaxCellHeight = 500;
    static constexpr int32_t kAllianceNotice = 26;
    static constexpr int32_t kAllianceUpdate = 28;

    explicit DiplomacyScreen(StrategyClient* client = nullptr);
    ~DiplomacyScreen() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override { SetRect(parentRect); }
    void OnActivate() override { OnShow(); }
    void OnDeactivate() override { OnHide(); }

    virtual void OnShow() {}
    virtual void OnHide() {}
    // Adds the panels of newly discovered players, then Refresh.
    virtual void OnNewTurn();
    // The panels' alliance states, their order, their places and the outlines.
    virtual void Refresh();
    virtual void OnClientEvent(int32_t kind, const StrategyEvent* data);

    // The grid of count panels in the content rectangle: up to eight in at
    // most four columns and two rows, 9 to 12 in four columns and three rows,
    // 13 and more in five columns and three rows; every second row runs right
    // to left, so that neighbours in the order are neighbours in the grid.
    static DiplomacyGrid ComputeGrid(const Rect& content, int32_t count);

    const std::vector<std::unique_ptr<DiplomacyPlayerPanel>>& GetPanels() const { return m_Panels; }
    DiplomacyPlayerPanel* FindPanel(const StrategyPlayer* player) const;
    const std::map<int32_t, AllianceOutline>& GetOutlines() const { return m_Outlines; }
    const Rect& GetContentRect() const { return m_Content; }
    TitleBar& GetTitleBar() { return *m_pTitleBar; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }

private:
    void OrderPanels();
    void LayOutPanels();
    void BuildOutlines(int32_t a, int32_t b, int32_t c);

    StrategyClient* m_pClient = nullptr;
    std::unique_ptr<TitleBar> m_pTitleBar;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    std::vector<std::unique_ptr<DiplomacyPlayerPanel>> m_Panels;
    std::map<int32_t, AllianceOutline> m_Outlines;
    const FrameStyle* m_pFrame = nullptr;
    Rect m_Content;
};
