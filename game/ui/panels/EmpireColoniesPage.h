#pragma once
// The empire panel's colonies page: the local player's systems in a sortable
// list of system cards, beside a budget statement of thirteen rows (savings,
// incomes, interest, expenses and their parts, the savings after the turn and
// the net change), coloured by what they stand for and by sign, and a budget
// pie chart below it. The statement is worked out again at the next draw after
// the page was rebuilt.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/BudgetPieChart.h"
#include "game/ui/controls/PieChart.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SystemSummaryList.h"

#include <array>
#include <cstdint>
#include <memory>

class StrategyClient;

class EmpireColoniesPage : public TabPage {
public:
    static constexpr int32_t kRows = 13;
    static constexpr int32_t kTitleFontHeight = 40;
    static constexpr int32_t kHeadlineFontHeight = 20;
    static constexpr int32_t kItemFontHeight = 15;
    static constexpr int32_t kIndent = 32;
    // Row indices of the statement.
    enum Row : int32_t {
        ROW_SAVINGS = 0,
        ROW_INCOME_SYSTEMS,
        ROW_INCOME_TRADE,
        ROW_INTEREST,
        ROW_EXPENSES,
        ROW_SYSDEV,
        ROW_FLEETMAINT,
        ROW_RESEARCH,
        ROW_RESEARCHAID,
        ROW_PROJECTS,
        ROW_MISC,
        ROW_FINALSAVINGS,
        ROW_FINALCHANGE,
    };

    explicit EmpireColoniesPage(StrategyClient& client);
    ~EmpireColoniesPage() override;

    // The page is shown: the list anew, with the main screen's system selected.
    virtual void Refresh();
    void OnShow() override;
    void OnHide() override { m_bActive = false; }
    // The player's systems anew, in the list's sort; the statement follows at the next draw.
    void RebuildList();
    // The header, the cards and the statement from the game now.
    void Update();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override { return false; }
    void OnResize(const Rect& rect) override;

    bool IsDirty() const { return m_bDirty; }
    bool IsActive() const { return m_bActive; }
    SystemSummaryList& GetList() { return *m_pList; }
    TextBox& GetHeader() { return m_Header; }
    TwoColumnLabel& GetRow(int32_t row) { return m_Rows[static_cast<size_t>(row)]; }
    // The row's label and value text colour.
    const float* GetRowColour(int32_t row) const { return m_Rows[static_cast<size_t>(row)].m_LeftColor; }
    BudgetPieChart& GetChart() { return m_Chart; }
    const Rect& GetStatementFrame() const { return m_Frame; }

private:
    StrategyClient& m_Client;
    TextBox m_Header;
    TextBox m_Title;
    BudgetPieChart m_Chart;
    std::unique_ptr<SystemSummaryList> m_pList;
    std::array<TwoColumnLabel, kRows> m_Rows;
    Rect m_Frame{0, 0, 0, 0};
    bool m_bActive = false;
    bool m_bDirty = true;
};

// An empire panel page that lists systems only (explored or rival systems);
// the empire panel sets its title and fills its list.
class EmpireSystemListPage : public TabPage {
public:
    enum Kind : int32_t { KIND_EXPLORED = 0, KIND_ENEMY = 1 };
    static constexpr int32_t kTitleFontHeight = 40;

    // Rival lists show the owners.
    EmpireSystemListPage(StrategyClient& client, int32_t kind);
    ~EmpireSystemListPage() override;

    // Fills the list by the kind (explored systems of the player, or the
    // systems other players own that the player knows) and titles it.
    virtual void Refresh();
    // Refreshes and selects the main screen's selected system.
    void OnShow() override;
    // Selections (0) and activations (1) of the list go on to the empire panel.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    int32_t GetKind() const { return m_Kind; }
    TextBox& GetTitle() { return m_Title; }
    SystemSummaryList& GetList() { return *m_pList; }

private:
    StrategyClient& m_Client;
    int32_t m_Kind = KIND_EXPLORED;
    TextBox m_Title;
    std::unique_ptr<SystemSummaryList> m_pList;
};
