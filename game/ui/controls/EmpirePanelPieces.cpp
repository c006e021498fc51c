/*
 * Builds two composite panels from child controls and keeps their layout. The labelled chart
 * places its text boxes where the pie chart says each slice's label belongs. The weight row draws
 * its sprites itself and leaves text and slider to child panels; a slider move comes up through
 * OnNotify, goes to the client as an order and is then passed on to the parents.
 */
#include "game/ui/controls/EmpirePanelPieces.h"

#include "engine/render/SpriteTable.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PieChart.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

namespace {

void LoadElement(Sprite& sprite, const std::string& name)
{
    // With an empty or unknown name the sprite is left as it was, without an error.
    if (const SpriteEntry* entry = name.empty() ? nullptr : SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
}

void PlainText(TextBox& box, Panel* parent, const std::string& text)
{
    box.SetParent(parent);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.SetMouseTransparent(true);
    box.SetText(text);
}

int32_t BoxLineHeight(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetFontHeight();
}

} // namespace

LabeledPieChart::LabeledPieChart() : m_pChart(std::make_unique<PieChart>())
{
    m_pChart->SetParent(this);
    for (TextBox& label : m_Labels) {
        PlainText(label, this, std::string());
        label.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    }
}

LabeledPieChart::~LabeledPieChart()
{
    m_pChart->SetParent(nullptr);
    m_pChart.reset();
    // The labels are members and outlive this body, so they are detached here, before the base
    // panel goes.
    for (TextBox& label : m_Labels)
        label.SetParent(nullptr);
}

void LabeledPieChart::OnResize(const Rect& rect)
{
    m_pChart->SetRect(rect);
    for (int32_t i = 0; i < kLabelCount; ++i) {
        TextBox& label = m_Labels[static_cast<size_t>(i)];
        // Asks the chart for the label's place, so the chart must have its new rectangle first.
        label.SetRect(m_pChart->GetSliceLabelRect(i, kLabelWidth, BoxLineHeight(label)));
    }
}

ResearchWeightRow::ResearchWeightRow(const ResearchWeightRowDesc& desc, StrategyClient* client)
    : m_pClient(client)
{
    LoadElement(m_Background, desc.m_Background);
    LoadElement(m_Track, desc.m_Track);
    LoadElement(m_Marker, desc.m_Marker);
    PlainText(m_Caption, this, desc.m_Caption);
    PlainText(m_LeftLabel, this, desc.m_LeftLabel);
    PlainText(m_RightLabel, this, desc.m_RightLabel);
    m_RightLabel.GetTextBlock().SetAlignment(TextAlign(2, 0, 0));
    m_Slider.SetAppearances(GetEmpireBudgetSliderStyle());
    m_Slider.SetParent(this);
}

ResearchWeightRow::~ResearchWeightRow()
{
    // Loops over a copy of the list, as detaching a child may change the panel's own.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void ResearchWeightRow::SetBackgroundColour(const float colour[4])
{
    std::copy(colour, colour + 4, m_BackgroundColour);
}

void ResearchWeightRow::OnResize(const Rect& rect)
{
    // Caption on top, the slider under it over the track, the end labels below.
    const int32_t line = BoxLineHeight(m_Caption);
    const int32_t sliderHeight = m_Slider.GetPreferredHeight();
    m_BackgroundRect = rect;
    m_Caption.SetRect(Rect{rect.x + 4, rect.y + 2, rect.width - 8, line});
    const Rect slider{rect.x + 8, rect.y + 4 + line, rect.width - 16, sliderHeight};
    m_Slider.SetRect(slider);
    m_TrackRect = slider;
    const int32_t markerWidth = m_Marker.GetRect()[2];
    // Centres the marker: a slider at 8, 184 wide, and a marker 10 wide give 8 + 92 - 5 = 95.
    m_MarkerRect = Rect{slider.x + slider.width / 2 - markerWidth / 2, slider.y, markerWidth, slider.height};
    const int32_t labelsY = slider.y + sliderHeight + 2;
    m_LeftLabel.SetRect(Rect{slider.x, labelsY, slider.width / 2, line});
    // Takes the rest of the width, so an odd 101 splits into 50 and 51 with no pixel lost.
    m_RightLabel.SetRect(Rect{slider.x + slider.width / 2, labelsY, slider.width - slider.width / 2, line});
}

void ResearchWeightRow::Draw()
{
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    DrawSpritePart(m_Background, m_BackgroundRect, m_BackgroundColour, 0);
    DrawSpritePart(m_Track, m_TrackRect, kWhite, 0);
    DrawSpritePart(m_Marker, m_MarkerRect, kWhite, 0);
}

bool ResearchWeightRow::OnNotify(Panel* sender, const void* data)
{
    // The data is read as an int32_t code; null data, other codes and other senders go to the base
    // class.
    if (sender == &m_Slider && data && *static_cast<const int32_t*>(data) == 0) {
        if (m_pClient)
            m_pClient->OrderResearchRate(m_Slider.GetValue());
        // The parents get a pointer to this local, so it holds only during the call. With a
        // client, the order has already gone out by then.
        const int32_t moved = 0;
        NotifyParents(&moved);
        return true;
    }
    return Panel::OnNotify(sender, data);
}
