/*
 * Builds the panels along the top of the research screen and turns slider moves and clicks into
 * orders or relayouts. Children report through OnNotify: a false return passes the message on to
 * the parent, a true one ends it. That is how a budget slider change gets out of its panel and how
 * the boost panel's arrow clicks reach ResearchStatusBox, which alone changes the height. In the
 * boost panel Refresh is the one place that brings range, amount text, colours and enabled states
 * in line with the local player, so each change there ends in it. Layout is worked out in OnResize
 * and reused by Draw.
 */
#include "game/ui/panels/ResearchStatusPanels.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int32_t kTitleFontHeight = 36;
constexpr int32_t kBoostFontHeight = 24;
constexpr int32_t kBoostSliderWidth = 180;
constexpr int32_t kBoostSteps = 100;
constexpr float kLargestFloat = 3.4028235e38f;

int32_t CodeOf(const void* data)
{
    // The notification code is the first int32 of the payload. A null payload reads as -1, so it
    // cannot be taken for the slider's code 0.
    return data ? *static_cast<const int32_t*>(data) : -1;
}

// The element's size from the sprite table: {0, 0, width, height}.
std::array<int32_t, 4> TableRect(const char* name)
{
    const SpriteEntry& entry = SpriteTable::Get(name);
    return {0, 0, entry.m_Width, entry.m_Height};
}

// An arrow button laid out arrowW wide and arrowW / 2 high.
void InitArrow(ImageButton& arrow, AppearanceSet* style, Panel* parent)
{
    arrow.SetAppearance(style);
    arrow.SetStyle(1, true);
    arrow.SetParent(parent);
}

} // namespace

// --- ResearchTitlePanel ---

ResearchTitlePanel::ResearchTitlePanel()
{
    SetMouseTransparent(true);
    m_Background.LoadFromTable(SpriteTable::Get("RESEARCH_TITLEBG"));
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetText(g_strResearchTitle);
    m_Title.SetMouseTransparent(true);
    m_Title.SetParent(this);
}

ResearchTitlePanel::~ResearchTitlePanel()
{
    m_Title.SetParent(nullptr);
}

void ResearchTitlePanel::Draw()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Background.Draw(GetRect(), white, 0);
}

// The text starts half the panel's height in from the left and still ends at the right edge: a
// panel 400 wide and 60 high gives a title at x + 30, 370 wide.
void ResearchTitlePanel::OnResize(const Rect& rect)
{
    m_Title.SetRect(Rect{rect.x + rect.height / 2, rect.y, rect.width - rect.height / 2, rect.height});
}

// --- ResearchBudgetPanel ---

ResearchBudgetPanel::ResearchBudgetPanel()
{
    m_Background.LoadFromTable(SpriteTable::Get("RESEARCH_TITLEBG"));
    m_Shadow.LoadFromTable(SpriteTable::Get("RESEARCH_BUDGET_SHADOW"));
    m_Chart.SetParent(this);
    m_Slider.SetAppearances(GetEmpireBudgetSliderStyle());
    // The range matches the research rate, a share from 0 to 1, so UpdateFromPlayer can set it
    // without conversion.
    m_Slider.SetRange(0.0f, 1.0f, 100);
    m_Slider.SetParent(this);
    for (TextBox* legend : {&m_UpperLegend, &m_LowerLegend}) {
        legend->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        legend->SetMouseTransparent(true);
        legend->SetParent(this);
    }
    m_UpperLegend.SetText(g_strCommonBudgetBarLeft);
    m_UpperLegend.SetTextColour(GetPieChartColour(PIECHARTCOLOR_INCOME));
    m_LowerLegend.SetText(g_strCommonBudgetBarRight);
    m_LowerLegend.GetTextBlock().SetAlignment(TextAlign(2, 0, 0));
    m_LowerLegend.SetTextColour(GetPieChartColour(PIECHARTCOLOR_COST_RESEARCH));
    // Starts with all four children hidden, until a player is given.
    SetPlayer(nullptr);
}

// The children are members and outlive this body, so they are detached here while parent and child
// are both still whole.
ResearchBudgetPanel::~ResearchBudgetPanel()
{
    for (Panel* child : {static_cast<Panel*>(&m_Chart), static_cast<Panel*>(&m_Slider),
                         static_cast<Panel*>(&m_UpperLegend), static_cast<Panel*>(&m_LowerLegend)})
        child->SetParent(nullptr);
}

int32_t ResearchBudgetPanel::GetBackgroundWidth()
{
    return TableRect("RESEARCH_TITLEBG")[2];
}

// The second value is the side of the square chart, the same 2 * width - 10 as in OnResize and
// Draw; the three must change together. A shadow 60 wide gives a chart of 110.
int32_t ResearchBudgetPanel::GetDesiredHeight()
{
    return std::max(TableRect("RESEARCH_TITLEBG")[3], 2 * TableRect("RESEARCH_BUDGET_SHADOW")[2] - 10);
}

void ResearchBudgetPanel::SetPlayer(StrategyPlayer* player)
{
    m_pPlayer = player;
    for (Panel* child : {static_cast<Panel*>(&m_Chart), static_cast<Panel*>(&m_Slider),
                         static_cast<Panel*>(&m_UpperLegend), static_cast<Panel*>(&m_LowerLegend)})
        child->SetHidden(player == nullptr);
}

void ResearchBudgetPanel::UpdateFromPlayer()
{
    if (!m_pPlayer)
        return;
    // Setting the value notifies, so this change also passes through OnNotify to the research
    // screen, just like a drag by the user.
    m_Slider.SetValue(m_pPlayer->GetResearchRate(), true);
    m_Chart.SetFromPlayer(m_pPlayer);
}

void ResearchBudgetPanel::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t margin = g_BrimTextMargin;
    const auto shadow = TableRect("RESEARCH_BUDGET_SHADOW");
    const int32_t shadowW = shadow[2];
    const int32_t shadowH = shadow[3];
    // The chart is a square of side s at the right edge, and the shadow ends at its middle. With a
    // shadow 60 wide s is 110: the shadow starts 115 left of the panel's right edge, the chart
    // 110, so 5 pixels of shadow stick out. The slider and its legends are then placed leftwards
    // from the shadow.
    const int32_t s = 2 * shadowW - 10;
    m_ShadowRect =
        Rect{rect.x + rect.width - s / 2 - shadowW, rect.y + (rect.height - shadowH) / 2, shadowW, shadowH};
    m_Chart.SetRect(Rect{rect.x + rect.width - s, rect.y + (rect.height - s) / 2, s, s});
    const int32_t sliderH = m_Slider.GetPreferredHeight();
    const Rect slider{m_ShadowRect.x - sep - g_BudgetbarWidth, rect.y + (rect.height - sliderH) / 2,
                      g_BudgetbarWidth, sliderH};
    m_Slider.SetRect(slider);
    const int32_t upperH = m_UpperLegend.GetLineHeight();
    const int32_t lowerH = m_LowerLegend.GetLineHeight();
    m_UpperLegend.SetRect(Rect{slider.x, slider.y - margin - upperH, g_BudgetbarWidth, upperH});
    m_LowerLegend.SetRect(Rect{slider.x, slider.y + slider.height + margin, g_BudgetbarWidth, lowerH});
}

void ResearchBudgetPanel::Draw()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const Rect& r = GetRect();
    const int32_t s = 2 * TableRect("RESEARCH_BUDGET_SHADOW")[2] - 10;
    const int32_t* source = m_Background.GetRect();
    // The title background is reused mirrored, without the quarter of the chart's side that would
    // land at the right edge. With s = 110 and a sprite 300 wide, the columns from 27 on are
    // drawn, 273 wide, and end 27 short of the panel's right edge, behind the chart.
    const Rect from{source[0] + s / 4, source[1], source[2] - s / 4, source[3]};
    const Rect to{r.x + r.width - source[2], r.y + (r.height - source[3]) / 2, source[2] - s / 4, source[3]};
    if (from.width > 0)
        m_Background.DrawScaled(from, to, white, SPRITE_MIRROR_X);
    // The shadow belongs to the chart, which is hidden without a player.
    if (m_pPlayer)
        m_Shadow.Draw(m_ShadowRect, white, 0);
}

bool ResearchBudgetPanel::OnNotify(Panel* sender, const void* data)
{
    // The slider's change goes on to the research screen, which orders it and
    // then shows the player's new budget here.
    if (sender == &m_Slider && CodeOf(data) == 0)
        return false;
    return true;
}

// --- ResearchBoostPanel ---

ResearchBoostPanel::ResearchBoostPanel(StrategyClient* client)
    : m_pClient(client), m_Apply(g_strResearchBoostApplybtn)
{
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kBoostFontHeight));
    m_Title.SetText(g_strResearchBoostTitle);
    m_SliderLabel.SetText(g_strResearchBoostSliderlabel);
    for (TextBox* box : {&m_Title, &m_SliderLabel, &m_Amount}) {
        box->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        box->SetMouseTransparent(true);
        box->SetParent(this);
    }
    m_Amount.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    InitArrow(m_ExpandArrow, GetDownArrowButtonStyle(), this);
    InitArrow(m_CollapseArrow, GetUpArrowButtonStyle(), this);
    // Draw paints the track and thumb itself, because it tints them with m_SliderColour.
    m_Slider.SetDrawSelf(false);
    m_Slider.SetRange(0.0f, m_Maximum, kBoostSteps);
    m_Slider.SetParent(this);
    m_Apply.SetParent(this);
    // Set to the opposite first so that SetExpanded(false) sees a change and runs its Refresh and
    // ResetSlider.
    m_bExpanded = true;
    SetExpanded(false);
}

ResearchBoostPanel::~ResearchBoostPanel()
{
    for (Panel* child :
         {static_cast<Panel*>(&m_Title), static_cast<Panel*>(&m_SliderLabel), static_cast<Panel*>(&m_Amount),
          static_cast<Panel*>(&m_ExpandArrow), static_cast<Panel*>(&m_CollapseArrow),
          static_cast<Panel*>(&m_Slider), static_cast<Panel*>(&m_Apply)})
        child->SetParent(nullptr);
}

// Maps the slider to money on an exponential curve, so low positions give fine control over small
// sums. With a maximum of 1000, the middle (500) gives 1000 x (10 - 1) x 0.01 = 90.
int32_t ResearchBoostPanel::BoostAmount(float value, float maximum)
{
    // The curve itself reaches only 99% of the maximum at the top, so the full sum needs this
    // case. It also catches a maximum of 0 before the division below.
    if (value >= maximum)
        return static_cast<int32_t>(maximum);
    if (value <= 0.0f)
        return 0;
    const double amount =
        std::floor(double(maximum) * (std::pow(100.0, double(value) / double(maximum)) - 1.0) * 0.01);
    return static_cast<int32_t>(amount);
}

int32_t ResearchBoostPanel::GetBoostAmount() const
{
    return BoostAmount(m_Slider.GetValue(), m_Maximum);
}

void ResearchBoostPanel::ResetSlider()
{
    m_Slider.SetStep(m_Slider.GetMinStep(), true);
}

int32_t ResearchBoostPanel::TitleRowHeight() const
{
    return std::max({m_ExpandArrow.GetPreferredHeight() / 2, 0, m_Title.GetLineHeight()});
}

int32_t ResearchBoostPanel::RowHeight() const
{
    // The amount counts with its edit frame around it, since the frame is drawn outside the text
    // box's rectangle.
    return std::max({m_Slider.GetPreferredHeight(), 0, m_SliderLabel.GetLineHeight(),
                     GetEditBackgroundFrame().OuterHeight(m_Amount.GetLineHeight()),
                     m_Apply.GetPreferredHeight()});
}

// Must agree with OnResize, which puts the second row one separation below the title row. A title
// row of 30, a row of 40 and a separation of 8 give 78 expanded and 30 collapsed.
int32_t ResearchBoostPanel::GetDesiredHeight() const
{
    const int32_t t = TitleRowHeight();
    return m_bExpanded ? t + RowHeight() + GetPanelSeparation() : t;
}

void ResearchBoostPanel::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t t = TitleRowHeight();
    const int32_t titleH = m_Title.GetLineHeight();
    const int32_t titleW = m_Title.GetTextBlock().GetFont().GetTextWidth(m_Title.GetText().c_str(), false);
    m_Title.SetRect(Rect{rect.x, rect.y + (t - titleH) / 2, titleW, titleH});
    const int32_t arrowW = m_ExpandArrow.GetPreferredWidth();
    const Rect arrow{rect.x + titleW + sep, rect.y + (t - arrowW / 2) / 2, arrowW, arrowW / 2};
    // Both arrows share one place, as SetExpanded shows just one of them at a time.
    m_ExpandArrow.SetRect(arrow);
    m_CollapseArrow.SetRect(arrow);
    const int32_t r = RowHeight();
    const int32_t d = rect.y + t + sep;
    const int32_t applyW = m_Apply.GetPreferredWidth();
    const int32_t applyH = m_Apply.GetPreferredHeight();
    const Rect apply{rect.x + rect.width - applyW, d + (r - applyH) / 2, applyW, applyH};
    m_Apply.SetRect(apply);
    const int32_t labelW =
        m_SliderLabel.GetTextBlock().GetFont().GetTextWidth(m_SliderLabel.GetText().c_str(), false);
    const int32_t labelH = m_SliderLabel.GetLineHeight();
    m_SliderLabel.SetRect(Rect{rect.x, d + (r - labelH) / 2, labelW, labelH});
    const int32_t sliderH = m_Slider.GetPreferredHeight();
    const Rect slider{rect.x + labelW + sep, d + (r - sliderH) / 2, kBoostSliderWidth, sliderH};
    m_Slider.SetRect(slider);
    const int32_t left = slider.x + slider.width + sep;
    // The amount field gets what is left between the slider and the Apply button. With the panel
    // at x = 0 and 600 wide, a label of 80, a separation of 10 and a button of 100, the slider
    // ends at 270 and the button starts at 500, leaving 280 to 490, or 210. The clamps keep a
    // narrow panel from giving negative widths.
    const int32_t space = std::max(0, apply.x - sep - left);
    const int32_t amountW = std::max(0, GetEditBackgroundFrame().InnerWidth(space));
    const int32_t amountH = m_Amount.GetLineHeight();
    const Rect amount{left + (space - amountW) / 2, d + (r - amountH) / 2, amountW, amountH};
    m_Amount.SetRect(amount);
    GetEditBackgroundFrame().GetOuterRect(m_AmountFrame, amount);
}

void ResearchBoostPanel::Draw()
{
    if (!m_bExpanded)
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetEditBackgroundFrame().Draw(m_AmountFrame, black);
    if (!m_Slider.IsHidden()) {
        m_Slider.DrawTrack(&m_Slider.GetRect(), m_SliderColour);
        m_Slider.DrawThumb(nullptr, m_SliderColour);
    }
}

// Switches visibility and state but not the panel's own rectangle;
// ResearchStatusBox::SetBoostExpanded resizes afterwards. The title stays visible either way.
void ResearchBoostPanel::SetExpanded(bool expanded)
{
    if (expanded != m_bExpanded) {
        // Refresh comes first so that the slider is reset within the current range. Each opening
        // or closing thus drops a sum that was chosen but not applied.
        Refresh();
        ResetSlider();
    }
    m_bExpanded = expanded;
    m_ExpandArrow.SetHidden(expanded);
    for (Panel* child :
         {static_cast<Panel*>(&m_CollapseArrow), static_cast<Panel*>(&m_Slider),
          static_cast<Panel*>(&m_SliderLabel), static_cast<Panel*>(&m_Amount), static_cast<Panel*>(&m_Apply)})
        child->SetHidden(!expanded);
}

void ResearchBoostPanel::Refresh()
{
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!player)
        return;
    // Funds already ordered this turn are added back to the savings, then taken off the limit, so
    // the slider offers only what can still be added. With 100 committed, savings of 300 and an
    // income of 250, the limit is min(250, 400) - 100 = 150. An income below the committed sum
    // leaves 0.
    const int32_t committed = player->m_BoostFunds;
    const double income = player->GetNetIncome();
    const double savings = double(player->GetSavings()) + committed;
    // 1.
    const double top =
        std::max(std::min({income, savings, double(kLargestFloat)}), double(committed)) - committed;
    // The cap at the largest float above keeps this narrowing in range.
    m_Maximum = static_cast<float>(std::max(top, 0.0));
    // Read before the range changes, so the chosen value is kept rather than the relative
    // position. If the maximum falls from 1000 to 400, a value of 700 becomes 400, which is the
    // top.
    const float value = m_Slider.GetValue();
    m_Slider.SetRange(0.0f, m_Maximum, kBoostSteps);
    m_Slider.SetValue(std::min(value, m_Maximum), true);
    // 2.
    const int32_t amount = GetBoostAmount();
    m_Amount.SetText(IntToString(amount));
    // 3-4.
    const float h = player->GetBoostRatio(amount + committed);
    // The ratio counts committed funds as well as the chosen amount, so the colours show the whole
    // turn's boost. At h = 0 both are white; at h = 1 the title is pure red and the slider about
    // (1, 0.15, 0.35).
    const float title[4] = {1.0f, 1.0f - h, 1.0f - h, 1.0f};
    std::copy(title, title + 4, m_TitleColour);
    m_Title.SetTextColour(m_TitleColour);
    const float slider[4] = {1.0f, 1.0f - 0.84705883f * h, 1.0f - 0.6549019f * h, 1.0f};
    std::copy(slider, slider + 4, m_SliderColour);
    // 5. An empty range has nothing to apply.
    const bool open = !m_pClient->HasEndedTurn();
    // After the local player has ended the turn, neither the slider nor the button can be used.
    m_Apply.SetEnabled(open && m_Maximum > 0.0f && m_Slider.GetStep() > m_Slider.GetMinStep());
    m_Slider.SetEnabled(open);
}

bool ResearchBoostPanel::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    if (sender == &m_Slider && code == 0) {
        Refresh();
        return true;
    }
    if (sender == &m_Apply && code == CONTROL_NOTIFY_CLICKED) {
        if (m_pClient) {
            // Taken before ResetSlider, which would bring the amount down to 0.
            const int32_t amount = GetBoostAmount();
            if (amount > 0)
                PlayUIEvent("UI_RES_BOOST");
            m_pClient->OrderBoostResearch(amount);
            ResetSlider();
        }
        Refresh();
        return true;
    }
    // Everything else, the arrow clicks among them, goes on to the parent.
    return false;
}

// --- ResearchStatusBox ---

ResearchStatusBox::ResearchStatusBox(StrategyClient* client) : m_Boost(client)
{
    AcquireNameBackground();
    m_Header.SetDrawsBackground(false);
    m_Header.SetParent(this);
    m_Boost.SetParent(this);
}

ResearchStatusBox::~ResearchStatusBox()
{
    m_Header.SetParent(nullptr);
    m_Boost.SetParent(nullptr);
    ReleaseNameBackground();
}

int32_t ResearchStatusBox::GetDesiredHeight() const
{
    return m_Boost.GetDesiredHeight() + 2 * GetNameHeight();
}

void ResearchStatusBox::SetBoostExpanded(bool expanded)
{
    // The flag has to change first, because GetDesiredHeight reads it for the new rectangle. The
    // box keeps its top edge and grows or shrinks downwards.
    m_Boost.SetExpanded(expanded);
    const Rect& r = GetRect();
    SetRect(Rect{r.x, r.y, r.width, GetDesiredHeight()});
}

void ResearchStatusBox::Draw()
{
    DrawNameBackground(GetRect(), 1.0f);
}

void ResearchStatusBox::OnResize(const Rect& rect)
{
    // The header is placed first, since the content and turns rectangles read below depend on its
    // layout.
    m_Header.SetRect(Rect{rect.x, rect.y, rect.width, 2 * GetNameHeight()});
    // Under the icon and the bar, and under the turns text that hangs below the
    // bar, which the boost title would otherwise run into.
    const Rect content = m_Header.GetContentRect();
    const Rect turns = m_Header.GetTurnsLineRect();
    const int32_t top = std::max(content.y + content.height, turns.y + turns.height);
    m_Boost.SetRect(Rect{content.x, top, content.width, m_Boost.GetDesiredHeight()});
}

bool ResearchStatusBox::OnNotify(Panel* sender, const void* data)
{
    if (CodeOf(data) == CONTROL_NOTIFY_CLICKED) {
        if (sender == &m_Boost.GetExpandArrow())
            SetBoostExpanded(true);
        else if (sender == &m_Boost.GetCollapseArrow())
            SetBoostExpanded(false);
    }
    // Nothing from inside the box travels further up.
    return true;
}
