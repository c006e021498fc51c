#pragma once
// The main screen's side panel of a selected trade sector: its name; whether
// it is secure for the local player, how many of the player's routes from it
// are established, its freighters against those needed, the income and the
// longest route the player may run; then one entry per system of the player
// in the sector that starts a route, with its icon, income, trade share
// slider and a row for every route that starts there (destination, status,
// income, freighters, tinted by the route's status).
//
// The trade share slider is the panel's only order (the client's system
// rates order); everything else is read from the client's trade model.
// Entries and rows are rebuilt only by SetSector; Refresh rewrites texts and
// slider positions.
#include "engine/render/Sprite.h"
#include "engine/ui/List.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SystemIconWidget.h"
#include "game/ui/panels/SystemInfo.h"
#include "game/ui/panels/SystemSummary.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StarSystem;
class StrategyClient;
class TradeSector;
class TradeSystemList;

// The three sector lines of the local player, shared with the empire
// panel's trade page: "Routes: established / all", "Freighters: have
// (docked) / need" (the docked count only when above 0) and "Income: sum".
std::string FormatSectorRoutesLine(const StrategyClient& client, const TradeSector* sector);
std::string FormatSectorFreightersLine(const StrategyClient& client, const TradeSector* sector);
std::string FormatSectorIncomeLine(const StrategyClient& client, const TradeSector* sector);
// The system's income as the system summary's income row, with the routes
// from it when its owner trades; the trend mark rises while an established
// route is still new.
void SetSystemIncomeLabel(TextLabel& label, const StrategyClient& client, const StarSystem* system);
// The route's status text: its name, or the turns left while it develops.
std::string TradeRouteStatusText(const StrategyClient& client, int32_t routeIndex);
// The trade share order of a slider: the system's shares with the trade
// share replaced by the value and the others rebalanced; false when refused.
bool OrderTradeShare(StrategyClient& client, StarSystem* system, float value);

// One route of a system.
class TradeRouteRow : public Panel {
public:
    static constexpr int32_t kAvatarSize = 32;

    TradeRouteRow();
    void SetRoute(StrategyClient* client, int32_t routeIndex);
    int32_t GetRouteIndex() const { return m_RouteIndex; }
    void Update();
    int32_t GetHeight() const;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    TextBox& GetDestination() { return m_Destination; }
    TextBox& GetStatus() { return m_Status; }
    TextBox& GetIncome() { return m_Income; }
    TextBox& GetFreighters() { return m_Freighters; }
    const float* GetColour() const { return m_Colour; }

private:
    StrategyClient* m_pClient = nullptr;
    int32_t m_RouteIndex = -1;
    TextBox m_Destination;
    Rect m_AvatarRect;
    Sprite m_Avatar;
    TextBox m_Status;
    TextBox m_Income;
    TextBox m_Freighters;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// A system's icon, income and trade share slider.
class TradeSystemHeader : public Panel {
public:
    explicit TradeSystemHeader(StrategyClient* client);
    void SetSystem(StarSystem* system);
    void Update();
    int32_t GetHeight() const;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    TradeRangeSlider& GetSlider() { return m_Slider; }
    TextLabel& GetIncomeLabel() { return m_Income; }

private:
    StrategyClient* m_pClient = nullptr;
    StarSystem* m_pSystem = nullptr;
    SystemIconWidget m_Icon;
    TextLabel m_Income;
    TradeRangeSlider m_Slider;
};

// One system of the sector with its routes.
class TradeSystemEntry : public StaticControl {
public:
    explicit TradeSystemEntry(TradeSystemList* list);
    ~TradeSystemEntry() override;
    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    void Update();
    int32_t GetHeight() const;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    TextBox& GetName() { return m_Name; }
    TradeSystemHeader& GetHeader() { return m_Header; }
    const std::vector<std::unique_ptr<TradeRouteRow>>& GetRows() const { return m_Rows; }

private:
    TradeSystemList* m_pList = nullptr;
    StarSystem* m_pSystem = nullptr;
    TextBox m_Name;
    TradeSystemHeader m_Header;
    std::vector<std::unique_ptr<TradeRouteRow>> m_Rows;
};

class TradeSystemList : public List {
public:
    static constexpr int32_t kEntryGap = 15;

    explicit TradeSystemList(StrategyClient* client);
    int32_t LayoutRows(const Rect& rect) override;
    StrategyClient* GetClient() const { return m_pClient; }

private:
    StrategyClient* m_pClient = nullptr;
};

class TradeScreen : public MainScreenSidePanel {
public:
    static constexpr int32_t kTitleFontHeight = 24;

    explicit TradeScreen(StrategyClient& client);
    ~TradeScreen() override;

    // Shows the sector (null: an empty panel) and rebuilds the list.
    virtual void SetSector(TradeSector* sector);
    TradeSector* GetSector() const { return m_pSector; }
    // The lines and every entry again; a sector that is not secure for the
    // local player rewrites its status line only.
    void Refresh() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetStatusLine() { return m_Lines[0]; }
    TextBox& GetRoutesLine() { return m_Lines[1]; }
    TextBox& GetFreightersLine() { return m_Lines[2]; }
    TextBox& GetIncomeLine() { return m_Lines[3]; }
    TextBox& GetDistanceLine() { return m_Lines[4]; }
    TradeSystemList& GetList() { return *m_pList; }
    TradeSystemEntry* GetEntry(int32_t index) const;

private:
    // Every row's route index still names a route from its entry's system.
    bool RowsMatchRoutes() const;

    StrategyClient& m_Client;
    TradeSector* m_pSector = nullptr;
    // The system info panel's card background.
    SystemSummaryFrame m_Frame;
    TextBox m_Title;
    TextBox m_Lines[5];
    std::unique_ptr<TradeSystemList> m_pList;
    Rect m_ListArea;
};
