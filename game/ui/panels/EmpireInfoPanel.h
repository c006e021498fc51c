#pragma once
// The empire side panel of the star map: the player's colour band, avatar and
// badge, the treasury, the research share slider with its two legends, the
// budget chart under the open button of the empire overview, and the
// technology under research beside it with its progress as a tooltip. Only
// the research share leaves as an order; the open button's click goes to the
// main screen, which opens the empire panel.
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/BudgetPieChart.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class StrategyClient;
class StrategyPlayer;
class ModelView;
class Tech;

// The turning model of the technology under research; its tooltip tells the
// local player's progress on it.
class ResearchSpinnerPanel : public Panel {
public:
    explicit ResearchSpinnerPanel(StrategyClient& client);
    ~ResearchSpinnerPanel() override;
    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnEvent(const InputEvent& event) override;
    // Follows the local player's current research.
    void Update();
    void SetTech(const Tech* tech);
    const Tech* GetTech() const { return m_pTech; }
    void SetSpin(float spin);
    ModelView* GetModelView() const { return m_pView.get(); }
    // "p%", then the turns left or the over-budget note; empty without a tech.
    std::string GetTooltipText() const;
    static std::string FormatTooltip(float progress, int32_t turnsLeft);

private:
    StrategyClient& m_Client;
    const Tech* m_pTech = nullptr;
    float m_Spin = 0.0f;
    std::unique_ptr<ModelView> m_pView;
    std::chrono::steady_clock::time_point m_LastTurn;
};

class EmpireInfoPanel : public MainScreenSidePanel {
public:
    static constexpr int32_t kPreferredWidth = 300;
    static constexpr int32_t kPreferredHeight = 96;
    static constexpr int32_t kMinSliderWidth = 50;

    explicit EmpireInfoPanel(StrategyClient& client);
    ~EmpireInfoPanel() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void Refresh() override;
    void Update() override;
    void SetPlayer(StrategyPlayer* player);

    ImageButton& GetOpenButton() { return m_Open; }
    Slider& GetShareSlider() { return m_Slider; }
    TextLabel& GetSavingsLabel() { return m_Savings; }
    ResearchSpinnerPanel& GetSpinner() { return m_Spinner; }
    BudgetPieChart& GetBudgetChart() { return m_BudgetChart; }
    const Rect& GetColourBandRect() const { return m_BandRect; }
    // min(max(width - 2 (legend + margin), 50), BUDGETBAR_WIDTH).
    static int32_t SliderWidth(int32_t width, int32_t legend, int32_t margin);

private:
    StrategyClient& m_Client;
    StrategyPlayer* m_pPlayer = nullptr;
    Sprite m_Avatar, m_Band, m_Badge;
    Rect m_AvatarRect{0, 0, 0, 0}, m_BandRect{0, 0, 0, 0}, m_BadgeRect{0, 0, 0, 0};
    float m_Colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Slider m_Slider;
    TextBox m_LeftLegend;
    TextBox m_RightLegend;
    TextLabel m_Savings;
    // The budget pie chart (the build screen's budget chart) takes this place.
    BudgetPieChart m_BudgetChart;
    AppearanceSet m_OpenAppearance;
    ImageButton m_Open;
    ResearchSpinnerPanel m_Spinner;
};
