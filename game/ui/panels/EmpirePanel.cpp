/*
 * Shows a row of tab pages and turns page changes into numeric codes for the panel's parents. The
 * constructor builds six pages, hands their ownership to the row and keeps plain pointers in
 * m_Pages, which the other methods compare with to tell which page is open. Tab changes come in
 * from the row through OnTabChanged, list selections climb up through OnNotify, and OnPageShown
 * and OnPageHidden bracket the time on screen. The trade slot stays null until OnPageShown adds
 * that page.
 */
#include "game/ui/panels/EmpirePanel.h"

#include "game/ui/panels/EmpireColoniesPage.h"
#include "game/ui/panels/EmpireFleetPage.h"
#include "game/ui/panels/SectorSummaryPanel.h"
#include "game/ui/panels/StatisticsGraph.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

void EmpirePageRow::Draw()
{
    // The temporary array lives until the end of the whole statement, so the pointer stays valid
    // during the call.
    if (const GUIResources* resources = GUIResources::Get())
        resources->GetSelection().Draw(GetRect(), std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}.data(), 0);
}

void EmpirePageRow::OnTabChanged(TabPage* oldPage, TabPage* newPage)
{
    m_Owner.OnTabChanged(oldPage, newPage);
}

EmpirePanel::EmpirePanel(StrategyClient& client) : m_Client(client)
{
    SetMouseTransparent(false);
    m_pRow = std::make_unique<EmpirePageRow>(*this);
    m_pRow->SetTabsLeft(0);
    m_pRow->SetParent(this);
    MakePages();
    m_pRow->SelectTab(TAB_COLONIES);
}

EmpirePanel::~EmpirePanel()
{
    // m_pRow owns the row, so it is unlinked while both it and the panel still exist.
    m_pRow->SetParent(nullptr);
}

void EmpirePanel::MakePages()
{
    struct PageSpec {
        const char* m_Caption;
        std::unique_ptr<TabPage> m_pPage;
    };
    PageSpec pages[] = {
        {g_strEmpireTabtitleColonies, std::make_unique<EmpireColoniesPage>(m_Client)},
        {g_strEmpireTabtitleFleets, std::make_unique<EmpireFleetPage>(m_Client)},
        {g_strEmpireTabtitleExplored,
         std::make_unique<EmpireSystemListPage>(m_Client, EmpireSystemListPage::KIND_EXPLORED)},
        {g_strEmpireTabtitleEnemy,
         std::make_unique<EmpireSystemListPage>(m_Client, EmpireSystemListPage::KIND_ENEMY)},
        {g_strEmpireTabtitleEvents, std::make_unique<EventHistoryPanel>(m_Client)},
        {g_strEmpireTabtitleStats, std::make_unique<StatisticsGraph>(m_Client)},
    };
    // The order of pages[] must match the Tab enum, since i is both the slot and the tab: fleets
    // stand second and land in m_Pages[1], which is TAB_FLEETS. The loop covers 0 to 5 and leaves
    // slot 6, trade, null.
    for (int32_t i = 0; i < TAB_TRADE; ++i) {
        // Taken before the move below, which leaves m_pPage null.
        m_Pages[i] = pages[i].m_pPage.get();
        m_pRow->AddTab(pages[i].m_Caption, std::move(pages[i].m_pPage));
    }
}

void EmpirePanel::Notify(int32_t code)
{
    MainScreenObjectNotification note;
    note.m_Code = code;
    // The note lives on the stack, so a receiver must copy what it wants to keep.
    NotifyParents(&note);
}

void EmpirePanel::OnResize(const Rect& rect)
{
    m_pRow->SetRect(rect);
}

StatisticsGraph* EmpirePanel::GetStatisticsGraph() const
{
    return static_cast<StatisticsGraph*>(m_Pages[TAB_STATS]);
}

bool EmpirePanel::IsFleetPageShown() const
{
    return m_pRow->GetSelectedPage() && m_pRow->GetSelectedPage() == m_Pages[TAB_FLEETS];
}

void EmpirePanel::OnPageShown()
{
    // 1.
    const int32_t selected = m_pRow->GetSelectedIndex();
    if (TabPage* page = m_pRow->GetPage(selected)) {
        page->SetPageShown(true);
        page->OnShow();
    } else {
        m_pRow->SelectTab(TAB_COLONIES);
    }
    // 3. The page's own side panels.
    const TabPage* shown = m_pRow->GetSelectedPage();
    // Pages without a side panel match none of these and announce nothing.
    if (shown == m_Pages[TAB_COLONIES])
        Notify(EMPIRE_SHOW_BUILD_QUEUE);
    else if (shown == m_Pages[TAB_FLEETS])
        Notify(EMPIRE_SHOW_FLEET_INFO);
    else if (shown == m_Pages[TAB_STATS])
        Notify(EMPIRE_SHOW_STATISTICS);
    // 4. The trade tab comes once, the first time the player trades.
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // The null slot doubles as the "not added yet" mark, so showing the panel again adds no second
    // trade tab.
    if (!m_Pages[TAB_TRADE] && local && local->m_bCanTrade) {
        auto trade = std::make_unique<SectorSummaryPanel>(m_Client);
        m_Pages[TAB_TRADE] = trade.get();
        m_pRow->AddTab(g_strEmpireTabtitleTrade, std::move(trade));
        SetRect(GetRect());
    }
}

void EmpirePanel::OnPageHidden()
{
    if (TabPage* page = m_pRow->GetSelectedPage()) {
        page->OnHide();
        page->SetPageShown(false);
    }
    // All three go out whichever page was open, so a receiver has to accept a closing code for
    // something that is not open.
    Notify(EMPIRE_HIDE_BUILD_QUEUE);
    Notify(EMPIRE_HIDE_FLEET_INFO);
    Notify(EMPIRE_HIDE_STATISTICS);
}

// Going from colonies to statistics sends 3, then 6; going from colonies to explored systems sends
// 3 alone.
void EmpirePanel::OnTabChanged(TabPage* oldPage, TabPage* newPage)
{
    if (oldPage && oldPage == m_Pages[TAB_COLONIES])
        Notify(EMPIRE_HIDE_BUILD_QUEUE);
    else if (oldPage && oldPage == m_Pages[TAB_FLEETS])
        Notify(EMPIRE_HIDE_FLEET_INFO);
    else if (oldPage && oldPage == m_Pages[TAB_STATS])
        Notify(EMPIRE_HIDE_STATISTICS);
    if (newPage && newPage == m_Pages[TAB_COLONIES])
        Notify(EMPIRE_SHOW_BUILD_QUEUE);
    else if (newPage && newPage == m_Pages[TAB_FLEETS])
        Notify(EMPIRE_SHOW_FLEET_INFO);
    else if (newPage && newPage == m_Pages[TAB_STATS])
        Notify(EMPIRE_SHOW_STATISTICS);
}

bool EmpirePanel::OnNotify(Panel* sender, const void* data)
{
    if (!data || sender == this)
        return true;
    // Any sender's data is read as starting with an int32_t code. Codes 0 and 1 alone do not prove
    // the type, which is why the sender's page is checked before the cast below.
    const int32_t code = *static_cast<const int32_t*>(data);
    if (code != EMPIRE_SELECT && code != EMPIRE_CENTRE)
        return true;
    // Only the four list pages speak for an object.
    for (int32_t tab : {TAB_COLONIES, TAB_FLEETS, TAB_EXPLORED, TAB_ENEMY})
        for (const Panel* panel = sender; panel && panel != this; panel = panel->GetParent())
            if (panel == m_Pages[tab]) {
                // Reached when the sender is a list page or sits at any depth below one. A sender
                // on another page climbs as far as this panel and is dropped.
                NotifyParents(static_cast<const MainScreenObjectNotification*>(data));
                return true;
            }
    return true;
}

bool EmpirePanel::OnKey(const KeyEventData& data)
{
    if (data.key != KEY_ESCAPE)
        return false;
    // Escape is consumed for every key action, but only the press asks to leave, so one keystroke
    // does not ask twice.
    if (data.action == KEY_ACTION_PRESSED)
        Notify(EMPIRE_EXIT);
    return true;
}
