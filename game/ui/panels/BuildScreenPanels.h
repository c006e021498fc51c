#pragma once
// The build screen's own panels: the design view (the 3D design with a name
// label over each section column), the system panel (the system's icon, name
// and construction sliders in a framed box at its right edge, with room for
// the budget panel to its left) and the budget panel (fleet upkeep against
// income in two pies, a legend, and the treasury against the cost of the
// queued orders in a two-colour bar). Only the build screen makes them.
#include "engine/core/Math.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/PieChart.h"
#include "game/ui/panels/SystemIconWidget.h"
#include "game/ui/panels/SystemInfo.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class BuildQueue;
class DesignSectionView;
class ShipDesign;
class StarSystem;
class StrategyClient;
class StrategyPlayer;

// The first part of a two-colour bar of width w: v against the rest r, as a
// whole percent of w; -1 when v is negative (the whole bar warns). With
// v + r = 0 the whole bar is the first part.
int32_t TwoSegmentBarSplit(int32_t width, int32_t v, int32_t r);
// Draws such a bar with the white block: first, rest and warning colours.
void TwoSegmentBar(const Rect& rect, int32_t v, int32_t r, const float* first, const float* rest,
                   const float* warning);

class BuildDesignView : public Panel {
public:
    static constexpr int32_t kLabelFontHeight = 24;

    explicit BuildDesignView(StrategyClient* client);
    ~BuildDesignView() override;

    void OnResize(const Rect& rect) override;
    // Shows the design; a label is hidden for a section the design lacks.
    void SetDesign(const ShipDesign* design);

    DesignSectionView& GetSectionView() { return *m_pSectionView; }
    TextBox& GetLabel(int32_t section) { return m_Labels[section]; }

private:
    std::unique_ptr<DesignSectionView> m_pSectionView;
    TextBox m_Labels[3];
};

class BuildSystemPanel : public Panel {
public:
    static constexpr int32_t kNameFontHeight = 24;

    explicit BuildSystemPanel(StrategyClient* client);
    ~BuildSystemPanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // The summary's change notices go on to the build screen.
    bool OnNotify(Panel* sender, const void* data) override { return false; }

    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    // The construction sliders again from the system.
    void RefreshSummary() { m_Summary.Refresh(); }

    const Rect& GetBudgetRect() const { return m_BudgetRect; }
    const Rect& GetBoxRect() const { return m_BoxRect; }
    SystemInfo& GetSummary() { return m_Summary; }
    SystemIconWidget& GetIcon() { return m_Icon; }
    TextBox& GetNameBox() { return m_Name; }

private:
    StarSystem* m_pSystem = nullptr;
    SystemIconWidget m_Icon;
    TextBox m_Name;
    SystemInfo m_Summary;
    Rect m_BoxRect;
    Rect m_BudgetRect;
};

class BuildBudgetPanel : public Panel {
public:
    static constexpr int32_t kTitleFontHeight = 24;
    static constexpr int32_t kLegendFontHeight = 18;
    static constexpr int32_t kBarHeight = 32;
    static constexpr float kAlertPeriod = 2.0f;

    BuildBudgetPanel(StrategyClient* client, BuildQueue* queue);
    ~BuildBudgetPanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // Everything again from the local player and the queue.
    void Update();
    // The figures from a budget's upkeep and incomes, the savings and the queue.
    void SetFigures(int32_t currentUpkeep, int32_t queuedUpkeep, int32_t income, int32_t savings,
                    int32_t queuedCost);

    int32_t GetSavings() const { return m_Savings; }
    int32_t GetQueuedCost() const { return m_QueuedCost; }
    const std::string& GetSavingsText() const { return m_SavingsText; }
    const std::string& GetQueuedCostText() const { return m_QueuedText; }
    const std::string& GetLegendNumber(int32_t i) const { return m_LegendNumbers[i]; }
    PieChart& GetInnerPie() { return m_Inner; }
    PieChart& GetOuterPie() { return m_Outer; }
    const Rect& GetBarRect() const { return m_BarRect; }
    // The alert colour at a time in seconds: (0.627, 0, 0) to (1, 0, 0) and back over 2 s.
    static void AlertColour(double seconds, float out[4]);

private:
    StrategyClient* m_pClient = nullptr;
    BuildQueue* m_pQueue = nullptr;
    PieChart m_Inner;
    PieChart m_Outer;
    TextBox m_Title;
    TextBox m_LegendTitle;
    TextBox m_LegendLabels[3];
    std::string m_LegendNumbers[3];
    Rect m_LegendRects[3];
    std::string m_SavingsText;
    std::string m_QueuedText;
    Rect m_BarRect;
    Rect m_BarLineRect;
    int32_t m_Savings = 0;
    int32_t m_QueuedCost = 0;
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};
