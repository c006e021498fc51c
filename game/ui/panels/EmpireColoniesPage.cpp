/*
 * Fills two pages of the empire panel: the player's colonies beside a budget table with a pie
 * chart, and a plain list of rival or free systems. On the colonies page, OnShow rebuilds the list
 * and marks the page dirty, and the next Draw runs Update, which computes the budget and writes
 * the rows. Labels, values and colours are parallel arrays indexed by the ROW_ values, so a new
 * row needs an entry in each. The system list page has no such delay and fills itself in Refresh.
 * Both take their selection from the star map after filling.
 */
#include "game/ui/panels/EmpireColoniesPage.h"

#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/EmpireSummaryPanel.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <string>

namespace {

// Holds the addresses of the text pointers, not the texts, so each use reads the text current at
// that moment. The order must follow the ROW_ values.
const char* const* const kLabels[EmpireColoniesPage::kRows] = {
    &g_strBudgetSavings,     &g_strBudgetIncomeSystems, &g_strBudgetIncomeTrade, &g_strBudgetInterest,
    &g_strBudgetExpenses,    &g_strBudgetSysdev,        &g_strBudgetFleetmaint,  &g_strBudgetResearch,
    &g_strBudgetResearchaid, &g_strBudgetProjects,      &g_strBudgetMisc,        &g_strBudgetFinalsavings,
    &g_strBudgetFinalchange};

bool IsHeadline(int32_t row)
{
    // True for savings, expenses, final savings and final change. The range tests depend on the
    // order of the ROW_ values. The answer sets both the font, in the constructor, and the row
    // height, in OnResize, which have to agree.
    return row <= EmpireColoniesPage::ROW_INTEREST
               ? row == EmpireColoniesPage::ROW_SAVINGS
               : row == EmpireColoniesPage::ROW_EXPENSES || row >= EmpireColoniesPage::ROW_FINALSAVINGS;
}

bool IsIndented(int32_t row)
{
    // The income items and the expense items, each set in under its headline.
    return (row >= EmpireColoniesPage::ROW_INCOME_SYSTEMS && row <= EmpireColoniesPage::ROW_INTEREST) ||
           (row >= EmpireColoniesPage::ROW_SYSDEV && row <= EmpireColoniesPage::ROW_MISC);
}

// The first "%s" of the text replaced by the value.
std::string WithValue(const char* text, const std::string& value)
{
    // "Colonies: %s" with "12" becomes "Colonies: 12". Null text gives an empty string, and text
    // without the mark comes back unchanged. This is no printf, so other percent signs stay as
    // they are.
    std::string out = text ? text : "";
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

// For the savings and expenses rows, which take no colour from the pie chart.
const float kDefaultColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// --- EmpireColoniesPage ---

EmpireColoniesPage::EmpireColoniesPage(StrategyClient& client)
    : m_Client(client), m_Header("", kTitleFontHeight), m_Title("", kTitleFontHeight)
{
    LoadTextBoxFont(m_Header, DefaultUIFontDesc(kTitleFontHeight));
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetText(g_strBudgetBudgettitle);
    m_Header.SetMouseTransparent(true);
    m_Title.SetMouseTransparent(true);
    // Has to exist before the loop below, which takes its raw pointer to make it a child.
    m_pList = std::make_unique<SystemSummaryList>(client.GetLocalPlayer(), SystemSummary::FLAG_NAME);
    m_Chart.SetMouseTransparent(true);
    for (int32_t row = 0; row < kRows; ++row) {
        TwoColumnLabel& label = m_Rows[static_cast<size_t>(row)];
        // Fonts are loaded only if the font system is up; the labels get their texts either way.
        if (IsFontSystemReady())
            label.m_Font.Load(DefaultUIFontDesc(IsHeadline(row) ? kHeadlineFontHeight : kItemFontHeight));
        label.SetMouseTransparent(true);
        label.m_LeftText = *kLabels[row];
    }
    for (Panel* child : std::initializer_list<Panel*>{&m_Header, &m_Title, m_pList.get(), &m_Chart})
        child->SetParent(this);
    for (TwoColumnLabel& label : m_Rows)
        label.SetParent(this);
}

EmpireColoniesPage::~EmpireColoniesPage()
{
    // The children are members and are destroyed after this body, so each is detached while the
    // page still exists.
    for (TwoColumnLabel& label : m_Rows)
        label.SetParent(nullptr);
    for (Panel* child : std::initializer_list<Panel*>{&m_Chart, m_pList.get(), &m_Title, &m_Header})
        child->SetParent(nullptr);
}

void EmpireColoniesPage::Refresh()
{
    OnShow();
}

void EmpireColoniesPage::OnShow()
{
    // Gives the list the keyboard focus each time the page is shown, and also on Refresh, which
    // comes through here.
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->SetFocus(m_pList.get());
    m_bActive = true;
    RebuildList();
    // Comes after the rebuild, which empties the list, so that the system selected on the map is
    // looked up among the new rows.
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        m_pList->SelectSystem(screen->GetSelectedSystem(), true);
}

void EmpireColoniesPage::RebuildList()
{
    // Key and direction are read before the list is emptied and refilled, so the player's chosen
    // order survives the rebuild.
    const int32_t key = m_pList->GetSortKey();
    const bool smallestFirst = m_pList->IsSmallestFirst();
    m_pList->Clear();
    // Without a local player the list stays empty. Owned entries that are not a StarSystem are
    // left out.
    if (const StrategyPlayer* player = m_Client.GetLocalPlayer())
        for (IOwnedSystem* owned : player->m_OwnedSystems)
            if (auto* system = dynamic_cast<StarSystem*>(owned))
                m_pList->AddSystem(system);
    // SetSortKey turns the order round for the same key: put the stored order back.
    if (key != SystemSummaryList::SORT_NONE) {
        m_pList->SetSortKey(key);
        // If the list was smallest first, the call above turns the same key to largest first; the
        // two differ, and a second call turns it back. If the direction already matches, one call
        // is enough.
        if (m_pList->IsSmallestFirst() != smallestFirst)
            m_pList->SetSortKey(key);
    } else {
        m_pList->Sort();
    }
    // The budget is not computed here but at the next Draw, so several rebuilds before a draw cost
    // one Update.
    m_bDirty = true;
}

void EmpireColoniesPage::Update()
{
    m_bDirty = false;
    m_Header.SetText(WithValue(g_strBudgetColonies, std::to_string(m_pList->GetItemCount())));
    for (int32_t i = 0; i < m_pList->GetItemCount(); ++i) {
        SystemSummaryRow* row = m_pList->GetRow(i);
        // Setting the same system again lets each row's summary take its values afresh.
        row->GetSummary().SetSystem(row->GetSystem());
    }
    const StrategyPlayer* player = m_Client.GetLocalPlayer();
    PlayerBudget budget;
    // Without a player the budget keeps its default values and the aid share below is 0.
    if (player)
        player->ComputeBudget(budget, false);
    // The share given away is what is missing from 100 percent. With 80 left and research spending
    // of 5000, the aid is 5000 * 20 / 100 = 1000 and the research row shows 4000.
    const int32_t aidShare = player ? 100 - player->GetResearchShareLeft() : 0;
    const int32_t aid =
        static_cast<int32_t>(static_cast<int64_t>(budget.m_ResearchSpending) * aidShare / 100);
    // One row shows the net interest: 50 earned less a debt charge of 80 gives -30, in the cost
    // colour.
    const int32_t interest = budget.m_Interest - budget.m_DebtCharge;
    const int32_t change = budget.GetBalance();
    // In the order of the ROW_ values. The last two rows belong together: savings of 1000 and a
    // change of -200 give final savings of 800.
    const int32_t values[kRows] = {budget.m_Savings,
                                   budget.m_ColonyIncome,
                                   budget.m_TradeIncome,
                                   interest,
                                   budget.m_ColonyCosts + budget.m_ShipMaintenance +
                                       budget.m_ResearchSpending,
                                   budget.m_ColonyCosts,
                                   budget.m_ShipMaintenance,
                                   budget.m_ResearchSpending - aid,
                                   aid,
                                   budget.m_SpecialProjectFunding,
                                   budget.m_ExpenditureFunding,
                                   budget.m_Savings + change,
                                   change};
    // Zero counts as income; only a negative value takes the cost colour.
    auto bySign = [](int32_t value) {
        return GetPieChartColour(value < 0 ? PIECHARTCOLOR_COST_INTEREST : PIECHARTCOLOR_INCOME);
    };
    // Uses the pie chart's colours, so the table also serves as the chart's legend. The order must
    // match values above.
    const float* colours[kRows] = {kDefaultColour,
                                   GetPieChartColour(PIECHARTCOLOR_INCOME),
                                   GetPieChartColour(PIECHARTCOLOR_INCOME),
                                   bySign(interest),
                                   kDefaultColour,
                                   GetPieChartColour(PIECHARTCOLOR_COST_SYSTEMS),
                                   GetPieChartColour(PIECHARTCOLOR_COST_FLEETS),
                                   GetPieChartColour(PIECHARTCOLOR_COST_RESEARCH),
                                   GetPieChartColour(PIECHARTCOLOR_COST_RESEARCH_AID),
                                   GetPieChartColour(PIECHARTCOLOR_COST_PROJECTS),
                                   GetPieChartColour(PIECHARTCOLOR_COST_MISC),
                                   bySign(values[ROW_FINALSAVINGS]),
                                   bySign(change)};
    for (int32_t row = 0; row < kRows; ++row) {
        TwoColumnLabel& label = m_Rows[static_cast<size_t>(row)];
        label.m_LeftText = *kLabels[row];
        label.m_RightText = FormatGroupedNumber(values[row]);
        std::copy(colours[row], colours[row] + 4, label.m_LeftColor);
        std::copy(colours[row], colours[row] + 4, label.m_RightColor);
    }
    const bool trade = budget.m_TradeIncome != 0;
    // True only when the row's state is out of date: hidden with trade income, or shown without
    // it. The layout is then redone because the rows below and the chart move; otherwise it is
    // left alone.
    if (m_Rows[ROW_INCOME_TRADE].IsHidden() == trade) {
        m_Rows[ROW_INCOME_TRADE].SetHidden(!trade);
        OnResize(GetRect());
    }
    m_Chart.SetFromPlayer(player);
}

void EmpireColoniesPage::Draw()
{
    // Runs before anything is painted, since Update may lay the page out again and so change
    // m_Frame.
    if (m_bDirty)
        Update();
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (GUIResources* resources = GUIResources::Get())
        resources->DrawWhiteBlock(GetRect(), kBlack);
    GetThinBorderFrame().Draw(m_Frame, GetEmpireSummaryBorderColour());
}

void EmpireColoniesPage::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    // The list keeps its natural row width and the budget takes the rest, so a wider page widens
    // only the budget side.
    const int32_t listWidth = m_pList->GetRowWidth();
    const int32_t line = m_Header.GetLineHeight();
    m_Header.SetRect(Rect{rect.x + sep, rect.y + sep, listWidth, line});
    const int32_t listTop = rect.y + sep + line + sep;
    m_pList->SetRect(
        Rect{rect.x + sep, listTop, listWidth, std::max(0, rect.y + rect.height - sep - listTop)});

    const int32_t areaX = rect.x + sep + listWidth + sep;
    // With x 0, width 800, a separation of 5 and a list 300 wide, areaX is 310 and the width is
    // 800 - 5 - 310 = 485. A page too narrow for both gives 0.
    const int32_t areaWidth = std::max(0, rect.x + rect.width - sep - areaX);
    m_Title.SetRect(Rect{areaX, rect.y + sep, areaWidth, m_Title.GetLineHeight()});
    const int32_t frameTop = rect.y + sep + m_Title.GetLineHeight() + sep;
    m_Frame = Rect{areaX, frameTop, areaWidth, std::max(0, rect.y + rect.height - sep - frameTop)};
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, m_Frame);
    int32_t y = inner.y;
    for (int32_t row = 0; row < kRows; ++row) {
        TwoColumnLabel& label = m_Rows[static_cast<size_t>(row)];
        // A hidden row takes no height, so the rows after it close up.
        if (!label.IsHidden()) {
            const int32_t indent = IsIndented(row) ? kIndent : 0;
            const int32_t height = IsHeadline(row) ? kHeadlineFontHeight : kItemFontHeight;
            // The indent is taken off the width as well, so the right edges of all rows line up.
            label.SetRect(Rect{inner.x + indent, y, std::max(0, inner.width - indent), height});
            y += height;
        }
        // Sets off the income and expense blocks. It stands outside the hidden test, so the gap
        // does not depend on the row being shown.
        if (row == ROW_INTEREST || row == ROW_MISC)
            y += 2 * sep;
    }
    // The largest square below the rows, centred, inset by a sixth of its side.
    const int32_t spaceWidth = std::max(0, rect.x + rect.width - inner.x);
    // Measured from the y where the rows ended, which is why the chart is placed last and moves
    // when the trade row appears.
    const int32_t spaceHeight = std::max(0, rect.y + rect.height - y);
    const int32_t side = std::min(spaceWidth, spaceHeight);
    // In a space 485 wide and 300 high the side is 300 and the inset 50, so the chart is 200
    // square, starting 92 + 50 pixels from the left and 50 from the top. No space left gives an
    // empty rectangle.
    const int32_t inset = side / 6;
    m_Chart.SetRect(Rect{inner.x + (spaceWidth - side) / 2 + inset, y + (spaceHeight - side) / 2 + inset,
                         side - 2 * inset, side - 2 * inset});
}

// --- EmpireSystemListPage ---

EmpireSystemListPage::EmpireSystemListPage(StrategyClient& client, int32_t kind)
    : m_Client(client), m_Kind(kind), m_Title("", kTitleFontHeight)
{
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetMouseTransparent(true);
    // Only the rival list shows owners; the other one holds systems nobody owns.
    const uint8_t flags = SystemSummary::FLAG_NAME | (kind == KIND_ENEMY ? SystemSummary::FLAG_OWNER : 0);
    m_pList = std::make_unique<SystemSummaryList>(client.GetLocalPlayer(), flags);
    m_Title.SetParent(this);
    m_pList->SetParent(this);
}

EmpireSystemListPage::~EmpireSystemListPage()
{
    // The list and title are freed after this body, so both are detached first.
    m_pList->SetParent(nullptr);
    m_Title.SetParent(nullptr);
}

void EmpireSystemListPage::Refresh()
{
    // Rival colonies (category 2) or explored free systems (category 3).
    const int32_t category = m_Kind == KIND_ENEMY ? 2 : 3;
    m_pList->Clear();
    const SystemCategoryTable& table = m_Client.GetSystemCategories();
    int32_t begin = 0, end = 0;
    table.GetRange(category, begin, end);
    // The range excludes its end: begin 4 and end 7 add entries 4, 5 and 6. Equal bounds leave the
    // list empty, and null entries are skipped.
    for (int32_t i = begin; i < end; ++i)
        if (StarSystem* system = table.GetSortedSystem(i))
            m_pList->AddSystem(system);
    // Sorted once after all systems are in, not after each one.
    m_pList->Sort();
    // Set after filling, because the title carries the number of rows.
    m_Title.SetText(WithValue(m_Kind == KIND_ENEMY ? g_strEmpireEnemycolonies : g_strEmpireExploredsystems,
                              std::to_string(m_pList->GetItemCount())));
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->SetFocus(m_pList.get());
    OnResize(GetRect());
}

void EmpireSystemListPage::OnShow()
{
    // The galaxy the player knows changes from turn to turn: filled each time the tab shows.
    Refresh();
    // Refresh has replaced the rows, so the selection is taken from the star map again.
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        m_pList->SelectSystem(screen->GetSelectedSystem(), true);
}

bool EmpireSystemListPage::OnNotify(Panel* sender, const void* data)
{
    if (sender == m_pList.get() && data) {
        const int32_t code = *static_cast<const int32_t*>(data);
        // Returning false lets these two codes travel on. Everything else, including null data and
        // notices from other children, is answered with true and ends here.
        if (code == LIST_NOTIFY_SELECTION || code == LIST_NOTIFY_DOUBLE_CLICK)
            return false; // on to the empire panel
    }
    return true;
}

void EmpireSystemListPage::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t line = m_Title.GetLineHeight();
    // The title and the list share the full width less a margin on each side: 400 with a
    // separation of 5 gives 390. The sizes stop at 0 when the page is too small.
    m_Title.SetRect(Rect{rect.x + sep, rect.y + sep, std::max(0, rect.width - 2 * sep), line});
    const int32_t top = rect.y + sep + line + sep;
    m_pList->SetRect(Rect{rect.x + sep, top, std::max(0, rect.width - 2 * sep),
                          std::max(0, rect.y + rect.height - sep - top)});
}
