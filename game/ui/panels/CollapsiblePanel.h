#pragma once
// A side panel of the research screen that folds to its title row: a faded
// box with the title and an arrow pair at the bottom and, while expanded, the
// content above a faded separator. Its height never passes 400. Two kinds:
// ResearchHistoryPanel lists the technologies acquired so far, newest first
// (activating a row tells the screen to fly to it), and SpecialProjectsPanel
// lists the local player's special projects with Start and Cancel buttons.
// Main thread only.
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/FadedBox.h"

#include <cstdint>
#include <string>

class StrategyClient;
class Tech;
class TechTree;

class CollapsiblePanel : public Panel {
public:
    static constexpr int32_t kMaxHeight = 400;
    static constexpr int32_t kMargin = 6;
    static constexpr int32_t kSeparatorHeight = 2;

    CollapsiblePanel(const std::string& title, bool arrowsRight);
    ~CollapsiblePanel() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    virtual int32_t GetContentHeight() const { return 0; }
    virtual int32_t GetPreferredWidth() const { return 0; }
    virtual void OnExpandChanged(bool /*expanded*/) {}

    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_bExpanded; }
    int32_t GetDesiredHeight() const;
    void SetTopInset(int32_t inset);
    // The research screen's own inset above the content (the header row's room).
    void SetBaseInset(int32_t inset) { m_TopInset = inset; }
    ImageButton& GetExpandArrow() { return m_ExpandArrow; }
    ImageButton& GetCollapseArrow() { return m_CollapseArrow; }
    const Rect& GetSeparatorRect() const { return m_SeparatorRect; }

protected:
    void SetContent(Panel* content);

private:
    bool m_bArrowsRight;
    FadedBox m_Box;
    int32_t m_TopInset = 0;
    int32_t m_ExtraInset = 0;
    int32_t m_SeparatorGap = 0;
    int32_t m_TitleRowHeight = 0;
    int32_t m_ArrowHeight = 0;
    int32_t m_ArrowWidth = 0;
    Panel* m_pContent = nullptr;
    Rect m_SeparatorRect;
    TextBox m_Title;
    bool m_bExpanded = true;
    ImageButton m_ExpandArrow;
    ImageButton m_CollapseArrow;
};

// Two columns, name and turn acquired; each row's data is its technology.
class ResearchHistoryList : public ScrollView {
public:
    ResearchHistoryList();
    void OnResize(const Rect& rect) override;
    void OnRowsCleared() override;
    void AddRow(const Tech* tech, int32_t turn);
    int32_t GetContentHeight() const { return GetRowCount() * GetRowHeight(); }
    const Tech* GetRowTech(int32_t row) const;

private:
    Font m_Font;
    int32_t m_ColumnGap = 0;
    int32_t m_WidestName = 0;
    int32_t m_WidestTurn = 0;
    std::vector<const Tech*> m_RowTechs;
};

class ResearchHistoryPanel : public CollapsiblePanel {
public:
    ResearchHistoryPanel();
    ~ResearchHistoryPanel() override;
    bool OnNotify(Panel* sender, const void* data) override;
    int32_t GetContentHeight() const override { return m_List.GetContentHeight(); }
    int32_t GetPreferredWidth() const override { return 300; }
    void OnExpandChanged(bool expanded) override;

    void SetTechTree(TechTree* tree);
    void Clear() { m_List.RemoveAllRows(); }
    void Refill();
    ResearchHistoryList& GetList() { return m_List; }

private:
    TechTree* m_pTree = nullptr;
    ResearchHistoryList m_List;
};

// What the history panel tells its parents when a row is activated.
struct ResearchHistoryNotification {
    int32_t m_Code = 0;
    const Tech* m_pTech = nullptr;
};

class SpecialProjectsList : public Panel {
public:
    explicit SpecialProjectsList(StrategyClient* client);
    ~SpecialProjectsList() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void Refill();
    void UpdateButtons();
    void UpdateColours();
    int32_t GetContentHeight() const { return m_List.GetContentHeight(); }
    int32_t GetButtonWidth() const { return m_ButtonWidth; }
    int32_t GetButtonHeight() const { return m_ButtonHeight; }
    int32_t GetWidestItem() const;
    TextList& GetList() { return m_List; }
    LCRButton& GetStartButton() { return m_Start; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    // The project id of the selected item, -1 for none.
    int32_t GetSelectedProject() const;

private:
    StrategyClient* m_pClient;
    TextList m_List;
    LCRButton m_Start;
    LCRButton m_Cancel;
    int32_t m_ButtonWidth = 0;
    int32_t m_ButtonHeight = 0;
};

class SpecialProjectsPanel : public CollapsiblePanel {
public:
    explicit SpecialProjectsPanel(StrategyClient* client);
    ~SpecialProjectsPanel() override;
    int32_t GetContentHeight() const override;
    int32_t GetPreferredWidth() const override;
    void OnExpandChanged(bool expanded) override;
    SpecialProjectsList& GetList() { return m_List; }

private:
    SpecialProjectsList m_List;
};
