#pragma once
// The trade page of the empire panel: the trade sectors the trade model marks
// for the local player in its trading mask and where the player holds a
// system. Each entry shows the sector's name and its route, freighter and
// income lines, and one row per system of the player there with its icon,
// name, trade share slider, income and, for the system selected on the star
// map, a button that queues a freighter there. Selecting an entry selects the
// sector on the star map; a double click also centres the map on it.
//
// The orders (trade shares, freighter builds) go to the client; a rebuild
// keeps the selection (by the sector's network id) and the scroll position.
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SystemIconWidget.h"
#include "game/ui/panels/SystemInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class ShipDesign;
class StarSystem;
class StrategyClient;
class StrategyPlayer;
class TradeSector;
class SectorSummaryList;

// The player's newest freighter design: the latest creation turn, on a tie
// the later one in the player's design list; null when there is none.
ShipDesign* FindNewestFreighterDesign(const StrategyPlayer* player);

class SectorSystemRow : public Panel {
public:
    SectorSystemRow(SectorSummaryList* list, StarSystem* system);
    ~SectorSystemRow() override;
    void Update();
    // One build order of the newest freighter design at the system; nothing
    // once the turn's orders are closed.
    void BuildFreighter();
    int32_t GetColumnWidth(int32_t column) const;
    int32_t GetHeight() const;
    StarSystem* GetSystem() const { return m_pSystem; }
    bool HasFreighterDesign() const { return m_bHasFreighterDesign; }

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    ImageButton& GetSelectButton() { return m_Select; }
    TradeRangeSlider& GetSlider() { return m_Slider; }
    LCRButton& GetBuildButton() { return m_Build; }
    TextLabel& GetIncomeLabel() { return m_Income; }

private:
    void PlaceLabelAndButton();
    bool IsSelectedOnMap() const;

    SectorSummaryList* m_pList = nullptr;
    StarSystem* m_pSystem = nullptr;
    TextBox m_Name;
    SystemIconWidget m_Icon;
    TextLabel m_Income;
    ImageButton m_Select;
    TradeRangeSlider m_Slider;
    bool m_bHasFreighterDesign = false;
    LCRButton m_Build;
    Rect m_LoneLabel;
    Rect m_UpperLabel;
    Rect m_ButtonRect;
};

class SectorSummaryEntry : public StaticControl {
public:
    explicit SectorSummaryEntry(SectorSummaryList* list);
    ~SectorSummaryEntry() override;
    bool SetSector(TradeSector* sector);
    TradeSector* GetSector() const { return m_pSector; }
    void Update();
    int32_t GetColumnWidth(int32_t column) const;
    int32_t GetHeight() const;
    const std::vector<std::unique_ptr<SectorSystemRow>>& GetRows() const { return m_Rows; }
    TextBox& GetFreightersLine() { return m_Freighters; }

    void Draw() override;
    void OnResize(const Rect& rect) override;

private:
    SectorSummaryList* m_pList = nullptr;
    Rect m_FrameRect;
    TradeSector* m_pSector = nullptr;
    TextBox m_Title;
    TextBox m_Routes;
    TextBox m_Freighters;
    TextBox m_Income;
    std::vector<std::unique_ptr<SectorSystemRow>> m_Rows;
};

class SectorSummaryList : public List {
public:
    static constexpr int32_t kColumns = 5;

    explicit SectorSummaryList(StrategyClient& client);
    int32_t LayoutRows(const Rect& rect) override;
    StrategyClient& GetClient() const { return m_Client; }
    int32_t GetColumnX(int32_t column) const { return m_ColumnX[column]; }
    int32_t GetColumnWidth(int32_t column) const { return m_ColumnWidth[column]; }

private:
    StrategyClient& m_Client;
    int32_t m_ColumnX[kColumns] = {};
    int32_t m_ColumnWidth[kColumns] = {};
};

class SectorSummaryPanel : public TabPage {
public:
    static constexpr int32_t kBorderWidth = 735;
    static constexpr int32_t kTitleFontHeight = 40;

    explicit SectorSummaryPanel(StrategyClient& client);
    ~SectorSummaryPanel() override;

    // Rebuilds every entry (the page protocol's page shown).
    void Refresh();
    void OnPageShown() { Refresh(); }
    void OnShow() override { Refresh(); }
    void OnPageHidden() {}
    // Texts, slider positions and build buttons only.
    void UpdateTexts();
    void SelectBySystem(StarSystem* system);
    void SelectSector(TradeSector* sector);

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    SectorSummaryList& GetList() { return *m_pList; }
    SectorSummaryEntry* GetEntry(int32_t index) const;
    TextBox& GetTitle() { return m_Title; }
    const Rect& GetBorderRect() const { return m_BorderRect; }

private:
    StrategyClient& m_Client;
    TextBox m_Title;
    std::unique_ptr<SectorSummaryList> m_pList;
    Rect m_BorderRect;
};
