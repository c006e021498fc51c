#pragma once
// A row of tab buttons along the top and one page per tab below them, of
// which exactly the selected one is shown (or none before the first tab).
// Pages follow the page protocol of TabPage: the control tells the page when
// it is shown or hidden, and a TabControl is itself a page, so tab controls
// nest. Owners either embed one and fill it with AddTab, or derive from it and
// react to OnTabChanged. The control owns its buttons and pages.
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LCRButton;

// A panel shown and hidden as a page of a tab control (or of a screen).
class TabPage : public Panel {
public:
    ~TabPage() override = default;
    // The page became the shown one; the base does nothing.
    virtual void OnShow() {}
    // The page stops being shown; the base does nothing.
    virtual void OnHide() {}
    // The width the page would like; the base keeps its current width.
    virtual int32_t GetPreferredWidth() const { return GetRect().width; }

    bool IsPageShown() const { return m_bPageShown; }
    void SetPageShown(bool shown) { m_bPageShown = shown; }

private:
    bool m_bPageShown = false;
};

class TabControl : public TabPage {
public:
    static constexpr int32_t kDefaultTabsLeft = 64;

    TabControl();
    ~TabControl() override;

    // A click (data 0) from a tab button selects its tab; every click that
    // reaches the control plays "UI_TAB_SELECTED" first.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // Shows the selected page, or selects tab 0 when none is selected.
    void OnShow() override;
    void OnHide() override;
    // After the user switched tabs; old is null when none was selected.
    virtual void OnTabChanged(TabPage* oldPage, TabPage* newPage) {}

    // Takes the page; returns the new tab's index.
    int32_t AddTab(const std::string& caption, std::unique_ptr<TabPage> page);
    // Outside the tabs (-1 too) leaves none selected and every page hidden.
    void SelectTab(int32_t index);
    int32_t GetSelectedIndex() const { return m_Selected; }
    TabPage* GetSelectedPage() const { return GetPage(m_Selected); }
    TabPage* GetPage(int32_t index) const;
    LCRButton* GetTabButton(int32_t index) const;
    int32_t IndexOfPage(const TabPage* page) const;
    int32_t GetTabCount() const { return static_cast<int32_t>(m_Tabs.size()); }
    int32_t GetSelectedPageWidth() const;
    // The tab buttons' preferred widths together, without the overlap.
    int32_t GetTabsWidth() const;
    // False (and nothing changes) for a negative offset.
    bool SetTabsLeft(int32_t offset);
    int32_t GetTabsLeft() const { return m_TabsLeft; }
    void SetMinPageTop(int32_t value) { m_MinPageTop = value; }

private:
    struct Tab {
        std::unique_ptr<LCRButton> m_pButton;
        std::unique_ptr<TabPage> m_pPage;
    };
    std::vector<Tab> m_Tabs;
    int32_t m_Selected = -1;
    int32_t m_TabsLeft = kDefaultTabsLeft;
    int32_t m_MinPageTop = 0;
};
