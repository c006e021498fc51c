#pragma once
// The small icon panels of the game setup screens: a picture from the sprite
// table on the left and a column of controls beside it, the block of
// controls centred vertically. IconPanel holds the picture and the shared
// layout; StartingConditionsPanel (savings, colonies, techs), EconomyPanel
// (income and research modifiers) and AIDifficultyPanel (easy, normal or
// difficult rivals) are the three plain members; the timers and game options
// panels build on it with items of their own.
#include "engine/render/Sprite.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "game/ui/controls/NumberSlider.h"

#include <cstdint>
#include <memory>
#include <vector>

class IconPanel : public Panel {
public:
    // The icon from the sprite table's element; a missing one draws nothing
    // and takes no room.
    explicit IconPanel(const char* iconElement);
    ~IconPanel() override;

    // The icon in its rectangle, in white; the items draw themselves.
    void Draw() override { IconPanelDraw(); }
    void IconPanelDraw();

    int32_t GetIconWidth() const { return m_Icon.GetRect()[2]; }
    int32_t GetIconHeight() const { return m_Icon.GetRect()[3]; }
    const Rect& GetIconRect() const { return m_IconRect; }

protected:
    // The icon centred on the left edge; the items, itemHeight each, centred
    // in the column right of it. Rows first take the column widths.
    void LayoutIconItems(const Rect& rect, const std::vector<Panel*>& items, int32_t itemHeight,
                         int32_t labelColumn, int32_t valueColumn);

private:
    Sprite m_Icon;
    Rect m_IconRect;
};

class StartingConditionsPanel : public IconPanel {
public:
    StartingConditionsPanel();
    ~StartingConditionsPanel() override;

    void OnResize(const Rect& rect) override;
    // Only the colonies row's change goes up (as {0}); everything stops here.
    bool OnNotify(Panel* sender, const void* data) override;

    int32_t GetWidestLabel() const;
    int32_t GetWidestValue() const;
    int32_t GetTallestRow() const;
    void SetColumnWidths(int32_t labelColumn, int32_t valueColumn)
    {
        m_LabelColumnWidth = labelColumn;
        m_ValueColumnWidth = valueColumn;
    }

    SliderRow& GetSavingsRow() { return m_Savings; }
    SliderRow& GetColoniesRow() { return m_Colonies; }
    SliderRow& GetTechsRow() { return m_Techs; }

private:
    SliderRow m_Savings;
    SliderRow m_Colonies;
    SliderRow m_Techs;
    int32_t m_LabelColumnWidth = 0;
    int32_t m_ValueColumnWidth = 0;
};

class EconomyPanel : public IconPanel {
public:
    EconomyPanel();
    ~EconomyPanel() override;

    // The rows' changes pass on to the screen untouched.
    void OnResize(const Rect& rect) override;
    void SetColumnWidths(int32_t labelColumn, int32_t valueColumn)
    {
        m_LabelColumnWidth = labelColumn;
        m_ValueColumnWidth = valueColumn;
    }

    SliderRow& GetIncomeRow() { return m_Income; }
    SliderRow& GetResearchRow() { return m_Research; }

private:
    SliderRow m_Income;
    SliderRow m_Research;
    int32_t m_LabelColumnWidth = 0;
    int32_t m_ValueColumnWidth = 0;
};

class AIDifficultyPanel : public IconPanel {
public:
    enum Difficulty : int32_t { DIFFICULTY_EASY = 0, DIFFICULTY_NORMAL = 1, DIFFICULTY_DIFFICULT = 2 };

    AIDifficultyPanel();
    ~AIDifficultyPanel() override;

    void OnResize(const Rect& rect) override;
    // A click leaves exactly the clicked box checked; nothing goes up.
    bool OnNotify(Panel* sender, const void* data) override;
    // Checks the box and clears the other two; false (nothing changed) for
    // anything but one of the three boxes.
    bool SelectDifficulty(Panel* checkbox);
    // 0 easy, 1 normal, 2 difficult; 1 when no box is checked.
    int32_t GetDifficulty() const;
    void SetDifficulty(int32_t difficulty);
    int32_t GetPreferredHeight() const;
    int32_t GetWidestCheckbox() const { return m_WidestCheckbox; }

    LabeledCheckbox& GetCheckbox(int32_t difficulty) { return m_Boxes[difficulty]; }

private:
    LabeledCheckbox m_Boxes[3];
    int32_t m_WidestCheckbox = 0;
};
