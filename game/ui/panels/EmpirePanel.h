#pragma once
// The empire overview of main-screen mode 6: a row of tabs over the pages
// colonies, fleets, explored systems, rival colonies, news and records, and
// trade once the player trades. It tells the main screen which pages open and
// close (2/3 colonies, 4/5 fleets, 6/7 records) and asks to leave with 8 on
// Escape; leaving the mode closes all three.
#include "game/ui/controls/TabControl.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>

class EmpirePanel;
class StatisticsGraph;
class StrategyClient;

// The tab row of the empire panel, drawn on black; it reports tab changes to its panel.
class EmpirePageRow : public TabControl {
public:
    explicit EmpirePageRow(EmpirePanel& owner) : m_Owner(owner) {}
    void Draw() override;
    void OnTabChanged(TabPage* oldPage, TabPage* newPage) override;

private:
    EmpirePanel& m_Owner;
};

class EmpirePanel : public ModeScreen {
public:
    // Its notification codes (a MainScreenObjectNotification).
    enum Code : int32_t {
        EMPIRE_SELECT = 0,
        EMPIRE_CENTRE = 1,
        EMPIRE_SHOW_BUILD_QUEUE = 2,
        EMPIRE_HIDE_BUILD_QUEUE = 3,
        EMPIRE_SHOW_FLEET_INFO = 4,
        EMPIRE_HIDE_FLEET_INFO = 5,
        EMPIRE_SHOW_STATISTICS = 6,
        EMPIRE_HIDE_STATISTICS = 7,
        EMPIRE_EXIT = 8,
    };
    enum Tab : int32_t {
        TAB_COLONIES,
        TAB_FLEETS,
        TAB_EXPLORED,
        TAB_ENEMY,
        TAB_EVENTS,
        TAB_STATS,
        TAB_TRADE
    };

    explicit EmpirePanel(StrategyClient& client);
    ~EmpirePanel() override;

    void OnResize(const Rect& rect) override;
    // A list page's selection (code 0) or activation (code 1), told as a
    // MainScreenObjectNotification, goes on to the screen as the panel's own;
    // every notification stops here.
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnKey(const KeyEventData& data) override;
    // Mode 6 entered: the selected page is shown and announced; the trade tab
    // comes the first time the player can trade.
    virtual void OnPageShown();
    // Mode 6 left: the page is hidden, then 3, 5 and 7.
    virtual void OnPageHidden();
    virtual bool IsFleetPageShown() const;
    // The row's tab change: the old page's closing code, then the new page's opening code.
    void OnTabChanged(TabPage* oldPage, TabPage* newPage);

    EmpirePageRow& GetPageRow() { return *m_pRow; }
    TabPage* GetPage(int32_t tab) const { return tab >= 0 && tab <= TAB_TRADE ? m_Pages[tab] : nullptr; }
    // The statistics tab's page.
    StatisticsGraph* GetStatisticsGraph() const;

private:
    // Adds the six pages in tab order.
    void MakePages();
    void Notify(int32_t code);

    StrategyClient& m_Client;
    std::unique_ptr<EmpirePageRow> m_pRow;
    TabPage* m_Pages[TAB_TRADE + 1] = {};
};
