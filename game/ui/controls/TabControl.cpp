/*
 * Keeps tab buttons and their pages in matched pairs and puts every change of selection through
 * SelectTab. A button click arrives in OnNotify, which finds the button's index, switches the page
 * and then calls OnTabChanged; AddTab and OnShow reach SelectTab directly, without that call.
 * OnResize places both the row and the pages. The methods share the selected index, where -1 means
 * none and makes GetPage return null.
 */
#include "game/ui/controls/TabControl.h"

#include "engine/ui/LCRButton.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>

TabControl::TabControl() = default;

TabControl::~TabControl()
{
    // Last pair first; the buttons and pages leave the panel before it goes.
    while (!m_Tabs.empty()) {
        Tab& tab = m_Tabs.back();
        tab.m_pButton->SetParent(nullptr);
        tab.m_pPage->SetParent(nullptr);
        m_Tabs.pop_back();
    }
}

// A null page adds nothing and gives -1. From the second tab on, the current selection is applied
// again, so a page already shown gets another OnShow with no OnHide before it.
int32_t TabControl::AddTab(const std::string& caption, std::unique_ptr<TabPage> page)
{
    if (!page)
        return -1;
    Tab tab;
    tab.m_pButton = std::make_unique<LCRButton>(caption);
    tab.m_pButton->SetAppearance(GetTabButtonStyle());
    tab.m_pButton->SetParent(this);
    tab.m_pPage = std::move(page);
    tab.m_pPage->SetParent(this);
    m_Tabs.push_back(std::move(tab));
    // The first tab is selected; later ones start hidden.
    SelectTab(m_Tabs.size() == 1 ? 0 : m_Selected);
    OnResize(GetRect());
    return GetTabCount() - 1;
}

void TabControl::SelectTab(int32_t index)
{
    for (int32_t i = GetTabCount() - 1; i >= 0; --i) {
        Tab& tab = m_Tabs[static_cast<size_t>(i)];
        // Re-attaching in this walk sets the buttons' drawing order.
        tab.m_pButton->SetParent(this);
        tab.m_pButton->SetEnabled(true);
        if (i != index && !tab.m_pPage->IsHidden()) {
            // OnHide runs while the page is still flagged as shown and not yet hidden; showing
            // mirrors this, with OnShow coming last.
            tab.m_pPage->OnHide();
            tab.m_pPage->SetPageShown(false);
            tab.m_pPage->SetHidden(true);
        }
    }
    // Cleared before the range check, so an index outside the tabs leaves none selected. It is set
    // again only after the new page's OnShow, during which GetSelectedPage returns null.
    m_Selected = -1;
    if (index < 0 || index >= GetTabCount())
        return;
    Tab& tab = m_Tabs[static_cast<size_t>(index)];
    // Drawn last, over its neighbours; disabled is the selected look.
    tab.m_pButton->SetParent(this);
    tab.m_pButton->SetEnabled(false);
    tab.m_pPage->SetHidden(false);
    tab.m_pPage->SetPageShown(true);
    tab.m_pPage->OnShow();
    m_Selected = index;
}

bool TabControl::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return false;
    PlayUIEvent("UI_TAB_SELECTED");
    for (int32_t i = 0; i < GetTabCount(); ++i) {
        if (sender != m_Tabs[static_cast<size_t>(i)].m_pButton.get())
            continue;
        // Must be read before SelectTab, which replaces the index that GetSelectedPage uses.
        TabPage* oldPage = GetSelectedPage();
        SelectTab(i);
        OnTabChanged(oldPage, GetPage(i));
        return true;
    }
    return false;
}

void TabControl::OnResize(const Rect& rect)
{
    const int32_t tabHeight = m_Tabs.empty() ? 0 : m_Tabs.front().m_pButton->GetPreferredHeight();
    if (!m_Tabs.empty()) {
        const AppearanceSet* style = GetTabButtonStyle();
        const int32_t overlap = style ? style->GetState(CONTROL_STATE_IDLE).GetPart(2).GetRect()[2] : 0;
        const int32_t x0 = rect.x + m_TabsLeft;
        int32_t x = x0;
        for (int32_t i = 0; i < GetTabCount(); ++i) {
            LCRButton& button = *m_Tabs[static_cast<size_t>(i)].m_pButton;
            if (i + 1 < GetTabCount()) {
                const int32_t width = button.GetPreferredWidth();
                button.SetRect(Rect{x, rect.y, width, tabHeight});
                // Neighbours overlap by half the width of the style's part 2. With x 64, a
                // preferred width of 100 and an overlap of 20, the next tab starts at 154.
                x += width - overlap / 2;
            } else {
                // The last tab stretches to the right edge and past it by the
                // left offset and the overlap.
                button.SetRect(Rect{x, rect.y, rect.width + x0 + overlap - x, tabHeight});
            }
        }
    }
    // Pages start below the tab row or at the minimum top, whichever is lower on screen. With
    // rect.y 10, tab height 24, separation 4 and minimum 50, that is max(38, 60) = 60.
    const int32_t top =
        std::max(std::max(rect.y + tabHeight + GetPanelSeparation(), 0), rect.y + m_MinPageTop);
    for (Tab& tab : m_Tabs)
        tab.m_pPage->SetRect(Rect{rect.x, top, rect.width, rect.y + rect.height - top});
}

void TabControl::OnShow()
{
    if (TabPage* page = GetSelectedPage()) {
        page->SetPageShown(true);
        page->OnShow();
    } else {
        SelectTab(0);
    }
}

void TabControl::OnHide()
{
    // The selection stays and the page is not set hidden, so a later OnShow resumes the same page.
    if (TabPage* page = GetSelectedPage()) {
        page->OnHide();
        page->SetPageShown(false);
    }
}

TabPage* TabControl::GetPage(int32_t index) const
{
    return index >= 0 && index < GetTabCount() ? m_Tabs[static_cast<size_t>(index)].m_pPage.get() : nullptr;
}

LCRButton* TabControl::GetTabButton(int32_t index) const
{
    return index >= 0 && index < GetTabCount() ? m_Tabs[static_cast<size_t>(index)].m_pButton.get() : nullptr;
}

int32_t TabControl::IndexOfPage(const TabPage* page) const
{
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (m_Tabs[static_cast<size_t>(i)].m_pPage.get() == page)
            return i;
    return -1;
}

int32_t TabControl::GetSelectedPageWidth() const
{
    const TabPage* page = GetSelectedPage();
    return page ? page->GetPreferredWidth() : 0;
}

int32_t TabControl::GetTabsWidth() const
{
    int32_t width = 0;
    for (const Tab& tab : m_Tabs)
        width += tab.m_pButton->GetPreferredWidth();
    return width;
}

bool TabControl::SetTabsLeft(int32_t offset)
{
    if (offset < 0)
        return false;
    // Only stored here; the buttons move at the next OnResize, which AddTab also triggers.
    m_TabsLeft = offset;
    return true;
}
