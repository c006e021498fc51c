/*
 * Shows one player's treasury, research share, budget and current technology in the star map's
 * side panel, and turns slider moves into research orders. SetPlayer stores the player with
 * pictures and colour, then calls Refresh, which copies the changing values into the child
 * controls. Update only drives the spinner, which looks up the local player's research by itself.
 * OnResize computes the rectangles that Draw later uses for the band, badge and avatar.
 */
#include "game/ui/panels/EmpireInfoPanel.h"

#include "game/ui/panels/ResearchPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ModelView.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const float kInfoWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Takes the first entry when several technologies are being researched; null when there is no
// player, no tech tree or nothing under research.
const Tech* CurrentResearch(const StrategyPlayer* player)
{
    if (!player || !player->m_pTechTree)
        return nullptr;
    std::vector<Tech*> researching;
    player->m_pTechTree->ListResearching(researching);
    return researching.empty() ? nullptr : researching.front();
}

// An empty or unknown name clears the sprite, so the picture of an earlier player does not stay
// behind.
void LoadNamedSprite(Sprite& sprite, const std::string& name)
{
    if (const SpriteEntry* entry = name.empty() ? nullptr : SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
    else
        sprite.Clear();
}

// Tries three sources in turn: the loaded font, a measurement by font height, and last 7 pixels
// for each byte of text, so that 8 letters of plain ASCII give 56.
int32_t LegendWidth(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    if (font.IsLoaded())
        return font.GetTextWidth(box.GetText().c_str(), false);
    const int32_t measured = MeasureTextWidth(box.GetText(), box.GetBlock().GetFontHeight());
    return measured > 0 ? measured : static_cast<int32_t>(box.GetText().size()) * 7;
}

} // namespace

void RegisterEmpireInfoPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

ResearchSpinnerPanel::ResearchSpinnerPanel(StrategyClient& client)
    : m_Client(client), m_pView(std::make_unique<ModelView>()), m_LastTurn(std::chrono::steady_clock::now())
{
}

ResearchSpinnerPanel::~ResearchSpinnerPanel() = default;

void ResearchSpinnerPanel::SetSpin(float spin)
{
    m_Spin = spin;
    m_pView->SetSpeed(spin);
}

void ResearchSpinnerPanel::Draw()
{
    if (m_pTech)
        m_pView->Draw();
}

void ResearchSpinnerPanel::OnResize(const Rect& rect)
{
    m_pView->SetViewport(rect);
}

std::string ResearchSpinnerPanel::FormatTooltip(float progress, int32_t turnsLeft)
{
    return ResearchPanel::FormatProgress(progress, turnsLeft);
}

std::string ResearchSpinnerPanel::GetTooltipText() const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // Progress is read from the local player's tree, so the text is empty without a technology, a
    // player or a tree.
    if (!m_pTech || !local || !local->m_pTechTree)
        return std::string();
    TechTree& tree = *local->m_pTechTree;
    return FormatTooltip(tree.GetResearchProgress(m_pTech),
                         tree.GetTurnsToResearch(const_cast<Tech*>(m_pTech)));
}

// A tooltip request counts as handled even when there is no text to show; other events are left to
// the caller.
bool ResearchSpinnerPanel::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest)
        return false;
    const std::string text = GetTooltipText();
    if (!text.empty())
        if (PanelManager* manager = PanelManager::GetCurrent())
            manager->ShowTooltip(text.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

void ResearchSpinnerPanel::SetTech(const Tech* tech)
{
    m_pTech = tech;
    // A spinner without a technology is hidden, and it comes back with the next one set.
    SetHidden(tech == nullptr);
}

void ResearchSpinnerPanel::Update()
{
    const Tech* current = CurrentResearch(m_Client.GetLocalPlayer());
    // Only a change of technology goes through SetTech, though this runs at each update.
    if (current != m_pTech)
        SetTech(current);
    // The model turns by the time since the last update (UI time, no part of the game).
    const auto now = std::chrono::steady_clock::now();
    // Turn gets seconds as a fraction, about 0.016 after 16 ms. The same time point is stored
    // afterwards, so no time is lost between two updates.
    m_pView->Turn(std::chrono::duration<float>(now - m_LastTurn).count());
    m_LastTurn = now;
}

int32_t EmpireInfoPanel::SliderWidth(int32_t width, int32_t legend, int32_t margin)
{
    // The upper limit is applied last and wins over the minimum. With width 150, legend 60 and
    // margin 4, 150 - 128 leaves 22, which is raised to 50 and then capped at g_BudgetbarWidth.
    return std::min(std::max(width - 2 * (legend + margin), kMinSliderWidth), g_BudgetbarWidth);
}

EmpireInfoPanel::EmpireInfoPanel(StrategyClient& client)
    : MainScreenSidePanel(kPreferredWidth, kPreferredHeight), m_Client(client), m_Spinner(client)
{
    SetMouseTransparent(true);
    LoadNamedSprite(m_Band, "EMPIREINFO_COLORBAND");
    m_Slider.SetRange(0.0f, 1.0f, 100);
    m_Slider.SetAppearances(GetEmpireBudgetSliderStyle());
    m_LeftLegend.SetText(g_strCommonBudgetBarLeft);
    m_LeftLegend.SetTextColour(GetPieChartColour(PIECHARTCOLOR_INCOME));
    m_RightLegend.SetText(g_strCommonBudgetBarRight);
    m_RightLegend.GetTextBlock().SetAlignment(TextAlign(2, 0, 0));
    m_RightLegend.SetTextColour(GetPieChartColour(PIECHARTCOLOR_COST_RESEARCH));
    for (TextBox* legend : {&m_LeftLegend, &m_RightLegend}) {
        legend->SetMouseTransparent(true);
        legend->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    }
    m_Savings.SetFormat(TextAlign(2, 0, 0));
    // The chart shares its rectangle with the open button, so it must let the mouse through for
    // the button to be clicked.
    m_BudgetChart.SetMouseTransparent(true);
    m_OpenAppearance.SetElement(CONTROL_STATE_IDLE, 0, "EMPIRE_OPENBTN_IDLE");
    m_OpenAppearance.SetElement(CONTROL_STATE_MOUSEOVER, 0, "EMPIRE_OPENBTN_MOUSEOVER");
    m_OpenAppearance.SetElement(CONTROL_STATE_PRESSED, 0, "EMPIRE_OPENBTN_PRESSED");
    // The button is given the address of m_OpenAppearance, which is declared before m_Open and
    // therefore destroyed after it.
    m_Open.SetAppearance(&m_OpenAppearance);
    m_Open.SetStyle(BUTTON_STYLE_STRETCH, true);
    m_Open.SetTooltip(g_strTooltipEmpireSummary);
    for (Panel* child : std::initializer_list<Panel*>{&m_Slider, &m_LeftLegend, &m_RightLegend, &m_Savings,
                                                      &m_BudgetChart, &m_Open, &m_Spinner})
        child->SetParent(this);
    // Refresh returns before it reaches the spinner when there is no player, so the spinner has to
    // start hidden.
    m_Spinner.SetHidden(true);
    // Comes last because it runs Refresh, which writes to the controls set up above.
    SetPlayer(client.GetLocalPlayer());
}

EmpireInfoPanel::~EmpireInfoPanel()
{
    // The children are members of this panel and are detached before they are destroyed. The loop
    // walks a copy because detaching changes the list of children.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Pictures and colour are read only here, so a change to them needs another SetPlayer; Refresh
// does not renew them. Without a player the colour becomes zero in all four parts, alpha included.
void EmpireInfoPanel::SetPlayer(StrategyPlayer* player)
{
    m_pPlayer = player;
    if (!player) {
        m_Avatar.Clear();
        m_Badge.Clear();
        std::fill(m_Colour, m_Colour + 4, 0.0f);
    } else {
        LoadNamedSprite(m_Avatar, player->m_Avatar);
        LoadNamedSprite(m_Badge, player->m_Badge);
        m_Colour[0] = player->m_Color.m_Red;
        m_Colour[1] = player->m_Color.m_Green;
        m_Colour[2] = player->m_Color.m_Blue;
        m_Colour[3] = player->m_Color.m_Alpha;
    }
    Refresh();
}

void EmpireInfoPanel::Refresh()
{
    // 1.
    const bool shown = m_pPlayer != nullptr;
    for (Panel* child :
         std::initializer_list<Panel*>{&m_Slider, &m_LeftLegend, &m_RightLegend, &m_Savings, &m_Open})
        child->SetHidden(!shown);
    if (!shown)
        return;
    // 2.
    m_Slider.SetValue(m_pPlayer->GetResearchRate(), false);
    // 3.
    char caption[128];
    std::snprintf(caption, sizeof(caption), "%s: ", g_strEmpireinfoSavings);
    m_Savings.SetCaption(caption);
    const int32_t savings = m_pPlayer->GetSavings();
    m_Savings.SetValue(FormatGroupedNumber(savings));
    // A debt always counts as negative, even while it shrinks. Otherwise the sign is that of the
    // change since the previous savings: 500 after 620 gives -120, and an unchanged sum gives 0.
    m_Savings.SetValueSign(savings < 0 ? -1.0f : static_cast<float>(savings - m_pPlayer->m_PreviousSavings));
    // 4.
    m_BudgetChart.SetFromPlayer(m_pPlayer);
    // 5.
    const Tech* current = CurrentResearch(m_pPlayer);
    // The research share is also the speed of the model, so a share of 0 gives speed 0.
    m_Spinner.SetSpin(m_pPlayer->GetResearchRate());
    m_Spinner.SetTech(current);
}

void EmpireInfoPanel::Update()
{
    if (m_pPlayer)
        m_Spinner.Update();
}

// Works from the bottom up: the savings line, the slider row above it, then the height left over
// for avatar, badge, band, chart and spinner. Each step uses the rectangle of the one before, so
// the order matters.
void EmpireInfoPanel::OnResize(const Rect& rect)
{
    const int32_t m = g_BrimTextMargin;
    const int32_t b = g_BadgeDefaultSize;
    // 1.
    const int32_t line =
        std::max(m_Savings.GetFont().IsLoaded() ? m_Savings.GetFont().GetLineHeight() : 0, 16);
    m_Savings.SetRect(Rect{rect.x, rect.y + rect.height - line, rect.width - m, line});
    // 2-3.
    const int32_t legend = std::max(LegendWidth(m_LeftLegend), LegendWidth(m_RightLegend));
    const int32_t row =
        std::max(m_Slider.GetPreferredHeight(0), std::max(m_LeftLegend.GetBlock().GetFontHeight(), 12));
    // Both legends get the width of the wider one, which keeps the slider centred between them: in
    // a width of 300, a slider of 120 starts 90 from the left.
    const int32_t a = SliderWidth(rect.width, legend, m);
    const Rect slider{rect.x + (rect.width - a) / 2, m_Savings.GetRect().y - row, a, row};
    m_Slider.SetRect(slider);
    m_LeftLegend.SetRect(Rect{slider.x - m - legend, slider.y, legend, row});
    m_RightLegend.SetRect(Rect{slider.x + slider.width + m, slider.y, legend, row});
    // 4.
    const int32_t e = slider.y - rect.y;
    const Rect chart{rect.x + rect.width - b, rect.y + (e - b) / 2, b, b};
    m_Open.SetRect(chart);
    m_BudgetChart.SetRect(chart);
    // Directly left of the chart, with the same size and height.
    m_Spinner.SetRect(Rect{rect.x + rect.width - 2 * b, chart.y, b, b});
    // 5.
    m_BandRect = Rect{rect.x, chart.y, chart.x + b / 2 - rect.x, b};
    m_AvatarRect = Rect{rect.x, rect.y, e, e};
    // The badge covers the last quarter of its own width on the avatar: with e = 60 and b = 48 it
    // starts at 48, 12 pixels before the avatar ends.
    m_BadgeRect = Rect{rect.x + e - b / 4, chart.y, b, b};
}

void EmpireInfoPanel::Draw()
{
    // The order sets what lies on top: the band is at the back, and the avatar is drawn over the
    // part of the badge that overlaps it. Only the band takes the player's colour.
    m_Band.Draw(m_BandRect, m_Colour, 0);
    m_Badge.Draw(m_BadgeRect, kInfoWhite, 0);
    m_Avatar.Draw(m_AvatarRect, kInfoWhite, 0);
}

bool EmpireInfoPanel::OnNotify(Panel* sender, const void* data)
{
    // Only code 0 from the slider is handled here; false leaves other notifications, such as the
    // open button's, unhandled.
    if (sender != &m_Slider || !data || *static_cast<const int32_t*>(data) != 0)
        return false;
    const float value = m_Slider.GetValue();
    m_Client.OrderResearchRate(value);
    // The code comes first, so a receiver that reads the data as an int32_t, as this method does,
    // finds 0 there. The note lives on the stack and is valid only during the call.
    struct {
        int32_t m_Code;
        float m_Value;
    } note{0, value};
    NotifyParents(&note);
    return true;
}
