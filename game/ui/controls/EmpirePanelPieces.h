#pragma once
// Pieces of the empire panel: the pie chart with a label over each of its
// first three slices (the budget panel's chart), and the research weight row,
// whose slider sends the player's research weight to the strategy client at
// every move it reports.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <memory>
#include <string>

class PieChart;
class StrategyClient;

class LabeledPieChart : public Panel {
public:
    static constexpr int32_t kLabelCount = 3;
    static constexpr int32_t kLabelWidth = 80;

    LabeledPieChart();
    ~LabeledPieChart() override;

    // The chart takes the rectangle; each label the place its slice gives.
    void OnResize(const Rect& rect) override;

    PieChart& GetChart() { return *m_pChart; }
    TextBox& GetLabel(int32_t index) { return m_Labels[static_cast<size_t>(index)]; }

private:
    std::unique_ptr<PieChart> m_pChart;
    std::array<TextBox, kLabelCount> m_Labels;
};

// The sprites of the row by element name (a missing one draws nothing).
struct ResearchWeightRowDesc {
    std::string m_Background;
    std::string m_Track;
    std::string m_Marker;
    std::string m_Caption;
    std::string m_LeftLabel;
    std::string m_RightLabel;
};

class ResearchWeightRow : public Panel {
public:
    // client: the local strategy client the weight goes to (may be null).
    ResearchWeightRow(const ResearchWeightRowDesc& desc, StrategyClient* client);
    ~ResearchWeightRow() override;

    void Draw() override;
    // A move of the slider (code 0) sends its value, then tells the parents.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    Slider& GetSlider() { return m_Slider; }
    void SetBackgroundColour(const float colour[4]);

private:
    StrategyClient* m_pClient = nullptr;
    Sprite m_Background, m_Track, m_Marker;
    Rect m_BackgroundRect, m_TrackRect, m_MarkerRect;
    float m_BackgroundColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    TextBox m_Caption;
    TextBox m_LeftLabel;
    TextBox m_RightLabel;
    Slider m_Slider;
};
