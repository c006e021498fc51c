#pragma once
// The panels along the top of the research screen: the title, the budget
// panel with the research share slider and the budget chart, the research
// boost panel (savings spent on this turn's research) and the status box that
// holds the researched technology's header with the boost panel under it.
// They read the local player through the strategy client and send orders
// through it only. Main thread only.
#include "engine/render/Sprite.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/BudgetPieChart.h"
#include "game/ui/panels/TechHeader.h"

#include <cstdint>

class StrategyClient;
class StrategyPlayer;

class ResearchTitlePanel : public Panel {
public:
    ResearchTitlePanel();
    ~ResearchTitlePanel() override;
    void Draw() override;
    void OnResize(const Rect& rect) override;
    int32_t GetLineHeight() const { return m_Title.GetLineHeight(); }

private:
    Sprite m_Background;
    TextBox m_Title;
};

class ResearchBudgetPanel : public Panel {
public:
    ResearchBudgetPanel();
    ~ResearchBudgetPanel() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // Null hides the slider, the chart and both legends.
    void SetPlayer(StrategyPlayer* player);
    StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    // The research share on the slider (with notification) and the player's
    // budget in the chart.
    void UpdateFromPlayer();
    Slider& GetSlider() { return m_Slider; }
    BudgetPieChart& GetChart() { return m_Chart; }
    // The width of RESEARCH_TITLEBG and the height the screen gives the panel.
    static int32_t GetBackgroundWidth();
    static int32_t GetDesiredHeight();

private:
    Sprite m_Background;
    Sprite m_Shadow;
    Rect m_ShadowRect;
    BudgetPieChart m_Chart;
    Slider m_Slider;
    TextBox m_UpperLegend;
    TextBox m_LowerLegend;
    StrategyPlayer* m_pPlayer = nullptr;
};

class ResearchBoostPanel : public Panel {
public:
    explicit ResearchBoostPanel(StrategyClient* client);
    ~ResearchBoostPanel() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void Refresh();
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_bExpanded; }
    int32_t GetDesiredHeight() const;
    // max when the slider is at its top, 0 at the bottom, else
    // floor(max x (100^(v / max) - 1) x 0.01).
    int32_t GetBoostAmount() const;
    static int32_t BoostAmount(float value, float maximum);
    // Puts the slider on its lowest step, with notification.
    void ResetSlider();

    Slider& GetSlider() { return m_Slider; }
    LCRButton& GetApplyButton() { return m_Apply; }
    ImageButton& GetExpandArrow() { return m_ExpandArrow; }
    ImageButton& GetCollapseArrow() { return m_CollapseArrow; }
    TextBox& GetAmountBox() { return m_Amount; }
    const float* GetTitleColour() const { return m_TitleColour; }
    const float* GetSliderColour() const { return m_SliderColour; }
    float GetMaximum() const { return m_Maximum; }

private:
    int32_t TitleRowHeight() const;
    int32_t RowHeight() const;

    StrategyClient* m_pClient;
    TextBox m_Title;
    float m_TitleColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bExpanded = false;
    ImageButton m_ExpandArrow;
    ImageButton m_CollapseArrow;
    Slider m_Slider;
    float m_Maximum = 100000.0f;
    float m_SliderColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    TextBox m_SliderLabel;
    TextBox m_Amount;
    Rect m_AmountFrame;
    LCRButton m_Apply;
};

class ResearchStatusBox : public Panel {
public:
    explicit ResearchStatusBox(StrategyClient* client);
    ~ResearchStatusBox() override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void SetBoostExpanded(bool expanded);
    // The boost panel's desired height and the header's two name heights.
    int32_t GetDesiredHeight() const;
    TechHeader& GetHeader() { return m_Header; }
    ResearchBoostPanel& GetBoostPanel() { return m_Boost; }

private:
    TechHeader m_Header;
    ResearchBoostPanel m_Boost;
};
