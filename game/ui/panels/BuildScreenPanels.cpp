/*
 * Lays out, fills and draws three panels: a design's sections with captions, a star system's box
 * with its budget area, and the player's fleet budget. The first two change when they are given a
 * design or a system. The budget panel reads the local player and the queue's current system on
 * each Update, which passes the figures to SetFigures; that stores pie slices, texts and amounts
 * for Draw. OnResize computes the rectangles that Draw uses, so a panel needs a size before it
 * shows anything useful. The savings bar comes from free functions that take only numbers, a
 * rectangle and colours.
 */
#include "game/ui/panels/BuildScreenPanels.h"

#include "engine/render/Font.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const float kQueuedCostColour[4] = {0.533f, 0.498f, 0.012f, 1.0f};
// The two ends of the alert pulse; AlertColour blends between them channel by channel.
const float kAlertLow[4] = {0.627f, 0.0f, 0.0f, 1.0f};
const float kAlertHigh[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kBoxTint[4] = {0.0f, 0.0f, 0.0f, 0.5f};
// Indexed by legend row: current, queued, total. The constructor colours the captions with it and
// Draw the numbers, so its order must match the captions and m_LegendNumbers.
const int32_t kLegendColours[3] = {PIECHARTCOLOR_COST_FLEETS, PIECHARTCOLOR_COST_FLEETS_QUEUED,
                                   PIECHARTCOLOR_COST_FLEETS_TOTAL};

// 32 bytes are ample: the longest int32_t text, "-2147483648", needs 11 characters and the
// terminator.
std::string Number(int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    return text;
}

} // namespace

// --- The two-colour bar ---

int32_t TwoSegmentBarSplit(int32_t width, int32_t v, int32_t r)
{
    // A negative v has no share to show; -1 tells the caller to paint the whole bar in the warning
    // colour.
    if (v < 0)
        return -1;
    // Summed in 64 bits, because two large int32_t amounts would overflow.
    const int64_t sum = static_cast<int64_t>(v) + r;
    // Nothing queued and nothing saved: the bar is all savings, not a division by zero.
    if (sum <= 0)
        return std::max(0, width);
    // The share is cut to whole percents before it is scaled. Width 200, v 1 and r 2 give 33
    // percent and a split of 66; v 1 and r 200 give 0 percent, so the first colour vanishes.
    const int64_t percent = static_cast<int64_t>(v) * 100 / sum;
    // The cap matters when r is negative: v 100 and r -50 give 200 percent, which would run past
    // the bar's right end.
    return static_cast<int32_t>(std::min<int64_t>(width, percent * width / 100));
}

void TwoSegmentBar(const Rect& rect, int32_t v, int32_t r, const float* first, const float* rest,
                   const float* warning)
{
    const GUIResources* gui = GUIResources::Get();
    if (!gui)
        return;
    const int32_t split = TwoSegmentBarSplit(rect.width, v, r);
    if (split < 0) {
        gui->DrawWhiteBlock(rect, warning);
        return;
    }
    // The second block starts where the first ends and takes the remaining width, so rounding
    // leaves no gap. A part without width is not drawn.
    if (split > 0)
        gui->DrawWhiteBlock(Rect{rect.x, rect.y, split, rect.height}, first);
    if (split < rect.width)
        gui->DrawWhiteBlock(Rect{rect.x + split, rect.y, rect.width - split, rect.height}, rest);
}

// --- BuildDesignView ---

BuildDesignView::BuildDesignView(StrategyClient* client)
{
    SetMouseTransparent(true);
    const StrategyPlayer* player = client ? client->GetLocalPlayer() : nullptr;
    SectionColumnsDesc desc;
    std::copy(g_BarcolorBuild, g_BarcolorBuild + 4, desc.m_BorderColor);
    std::copy(g_BarcolorBuildbg, g_BarcolorBuildbg + 4, desc.m_FillColor);
    // Without a client or local player the view is still built, with a null tech tree.
    m_pSectionView = std::make_unique<DesignSectionView>(desc, player ? player->GetTechTree() : nullptr);
    m_pSectionView->SetParent(this);
    for (TextBox& label : m_Labels) {
        LoadTextBoxFont(label, DefaultUIFontDesc(kLabelFontHeight));
        label.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
        label.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        // Captions stay hidden until SetDesign finds a section for them.
        label.SetHidden(true);
        label.SetParent(this);
    }
    // Must follow the font loading above, since the strip takes its height from a caption's line
    // height.
    m_pSectionView->SetTabStripHeight(m_Labels[0].GetLineHeight());
}

BuildDesignView::~BuildDesignView()
{
    // Detaches the children while the members are still alive; they are destroyed after this body
    // and the Panel base after them. The loop walks a copy, so detaching a child cannot disturb
    // the iteration.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void BuildDesignView::OnResize(const Rect& rect)
{
    // The section view is sized first because the caption strips are then read back from it.
    m_pSectionView->SetRect(rect);
    for (int32_t i = 0; i < 3; ++i) {
        Rect strip;
        m_pSectionView->GetTabRect(i, strip);
        m_Labels[i].SetRect(strip);
    }
}

void BuildDesignView::SetDesign(const ShipDesign* design)
{
    m_pSectionView->SetDesign(design);
    for (int32_t i = 0; i < 3; ++i) {
        // A null design, or one without section i, hides that caption and empties its text, so
        // nothing of the previous design remains.
        const SectionDictionary::Section* section = design ? design->GetSection(i) : nullptr;
        m_Labels[i].SetHidden(section == nullptr);
        m_Labels[i].SetText(section ? section->m_DisplayName : std::string());
    }
}

// --- BuildSystemPanel ---

BuildSystemPanel::BuildSystemPanel(StrategyClient* client)
    : m_Icon(false, client ? client->GetLocalPlayer() : nullptr), m_Summary(client)
{
    LoadTextBoxFont(m_Name, DefaultUIFontDesc(kNameFontHeight));
    m_Name.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Name.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Icon.SetParent(this);
    m_Name.SetParent(this);
    m_Summary.SetParent(this);
}

BuildSystemPanel::~BuildSystemPanel()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void BuildSystemPanel::SetSystem(StarSystem* system)
{
    m_pSystem = system;
    m_Name.SetText(system ? system->GetDisplayName() : "");
    m_Icon.SetSystem(system);
    m_Summary.SetSystem(system);
    // Refreshed before the layout, because OnResize derives the box, the icon and the summary from
    // the summary's rows height. The explicit call is needed as the panel's own rectangle has not
    // changed.
    m_Summary.Refresh();
    OnResize(GetRect());
}

void BuildSystemPanel::OnResize(const Rect& rect)
{
    const FrameStyle& border = GetThinBorderFrame();
    Rect inner = rect;
    border.GetInnerRect(&inner, rect);
    const int32_t a = m_Summary.GetRowsHeight();
    const int32_t title = m_Name.GetLineHeight();
    // The content is the title line above a square icon of side a and the summary beside it. For
    // example, a 100, a title of 20 and a slider width of 200 make it 300 by 120; the border is
    // then added around it.
    Rect content{0, 0, a + g_SysinfoRateslidersWidth, a + title};
    Rect box;
    border.GetOuterRect(box, content);
    // The box sits against the right inner edge and is centred vertically. If it is taller than
    // the panel, the offset turns negative and it overhangs top and bottom about equally.
    box.x = inner.x + inner.width - box.width;
    box.y = inner.y + (inner.height - box.height) / 2;
    m_BoxRect = box;
    Rect boxInner = box;
    border.GetInnerRect(&boxInner, box);
    m_Name.SetRect(Rect{boxInner.x, boxInner.y, boxInner.width, title});
    const int32_t bottom = boxInner.y + boxInner.height;
    m_Summary.SetRect(Rect{boxInner.x + boxInner.width - g_SysinfoRateslidersWidth, bottom - a,
                           g_SysinfoRateslidersWidth, a});
    m_Icon.SetRect(Rect{boxInner.x, bottom - a, a, a});
    const int32_t left = rect.x;
    // The budget area takes what is left of the box, less one panel separation, and shrinks to
    // zero width rather than going negative.
    m_BudgetRect = Rect{left, inner.y, std::max(0, box.x - GetPanelSeparation() - left), inner.height};
}

void BuildSystemPanel::Draw()
{
    const FrameStyle& fill = GetThinBorderFillFrame(0);
    fill.Draw(GetRect(), g_BarcolorBuildbg);
    GetThinBorderFrame().Draw(GetRect(), g_BarcolorBuild);
    // Drawn last, so the half-transparent black darkens the panel fill already under the box.
    fill.Draw(m_BoxRect, kBoxTint);
}

// --- BuildBudgetPanel ---

BuildBudgetPanel::BuildBudgetPanel(StrategyClient* client, BuildQueue* queue)
    : m_pClient(client), m_pQueue(queue)
{
    SetMouseTransparent(true);
    // SetFigures addresses slices by the order in which they are added here: current, queued and
    // left over inside, total and left over outside.
    m_Inner.AddSlice(GetPieChartColour(PIECHARTCOLOR_COST_FLEETS));
    m_Inner.AddSlice(GetPieChartColour(PIECHARTCOLOR_COST_FLEETS_QUEUED));
    m_Inner.AddSlice(GetPieChartColour(PIECHARTCOLOR_INCOME));
    m_Outer.AddSlice(GetPieChartColour(PIECHARTCOLOR_COST_FLEETS_TOTAL));
    m_Outer.AddSlice(GetPieChartColour(PIECHARTCOLOR_INCOME));
    m_Outer.SetParent(this);
    m_Inner.SetParent(this);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight, 4));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetText(g_strBuildBudgetTitle);
    m_Title.SetParent(this);
    LoadTextBoxFont(m_LegendTitle, DefaultUIFontDesc(kLegendFontHeight));
    m_LegendTitle.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_LegendTitle.SetText(std::string(g_strBuildBudgetMaintTitle) + ":");
    m_LegendTitle.SetParent(this);
    const char* captions[3] = {g_strBuildBudgetMaintCurrent, g_strBuildBudgetMaintQueued,
                               g_strBuildBudgetMaintTotal};
    for (int32_t i = 0; i < 3; ++i) {
        LoadTextBoxFont(m_LegendLabels[i], DefaultUIFontDesc(kLegendFontHeight));
        m_LegendLabels[i].SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        m_LegendLabels[i].SetText(captions[i]);
        m_LegendLabels[i].SetTextColour(GetPieChartColour(kLegendColours[i]));
        m_LegendLabels[i].SetParent(this);
    }
    // Fills the texts and slices so that a Draw before the first Update has defined figures.
    SetFigures(0, 0, 0, 0, 0);
}

BuildBudgetPanel::~BuildBudgetPanel()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void BuildBudgetPanel::Update()
{
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    PlayerBudget budget;
    if (player)
        player->ComputeBudget(budget, false);
    int32_t queuedCost = 0;
    int32_t queuedUpkeep = 0;
    StarSystem* system = m_pQueue ? m_pQueue->GetSystem() : nullptr;
    for (int32_t i = 0; system && i < system->GetBuildOrderCount(); ++i) {
        const BuildOrder* order = system->GetBuildOrderAt(i);
        if (!order)
            continue;
        // Only an order with its whole construction cost still open adds its savings cost; a
        // started one adds upkeep alone. A negative cost counts as zero and cannot offset other
        // orders.
        if (order->m_RemainingConCost == order->m_InitialConCost)
            queuedCost += std::max(0, order->m_InitialSavCost);
        if (order->m_pDesign)
            queuedUpkeep += order->m_pDesign->GetRebelScaledValue();
    }
    // The budget divides the fleet's upkeep by the difficulty's cost divisor; the queue's the same way.
    if (player && m_pClient) {
        // The divisor is cut to a whole number first: 3.7 becomes 3, so an upkeep of 100 turns
        // into 33. Anything below 1 becomes 0 or less and leaves the upkeep undivided, which also
        // avoids a division by zero.
        const double divisor = std::trunc(
            static_cast<double>(m_pClient->GetDifficultyFactors().ForPlayer(player).m_CostDivisor));
        if (divisor >= 1.0)
            queuedUpkeep = static_cast<int32_t>(queuedUpkeep / std::min(divisor, 4294967296.0));
    }
    const int32_t income = budget.m_ColonyIncome + budget.m_TradeIncome + budget.m_Interest;
    SetFigures(budget.m_ShipMaintenance, queuedUpkeep, income, player ? player->m_Savings : 0, queuedCost);
}

void BuildBudgetPanel::SetFigures(int32_t currentUpkeep, int32_t queuedUpkeep, int32_t income,
                                  int32_t savings, int32_t queuedCost)
{
    const int32_t total = currentUpkeep + queuedUpkeep;
    // With upkeep 30, queued 20 and income 80, the total is 50 and 30 is left: the inner pie gets
    // 30, 20, 30 and the outer 50, 30. Both add up to 80, so their shares match. If upkeep exceeds
    // income, the left-over slice is clamped to zero, while the legend numbers keep their real
    // values.
    const int32_t left = income - total;
    m_Inner.SetSliceValue(0, static_cast<float>(std::max(0, currentUpkeep)));
    m_Inner.SetSliceValue(1, static_cast<float>(std::max(0, queuedUpkeep)));
    m_Inner.SetSliceValue(2, static_cast<float>(std::max(0, left)));
    m_Outer.SetSliceValue(0, static_cast<float>(std::max(0, total)));
    m_Outer.SetSliceValue(1, static_cast<float>(std::max(0, left)));
    m_LegendNumbers[0] = Number(currentUpkeep);
    m_LegendNumbers[1] = Number(queuedUpkeep);
    m_LegendNumbers[2] = Number(total);
    m_Savings = savings;
    m_QueuedCost = queuedCost;
    m_SavingsText = Number(savings);
    // Empty when nothing is queued, which lets Draw give the savings number the full line.
    m_QueuedText = queuedCost > 0 ? "(" + Number(queuedCost) + ")" : std::string();
}

void BuildBudgetPanel::AlertColour(double seconds, float out[4])
{
    // Up and down once per period.
    const double phase = std::fmod(std::max(0.0, seconds), static_cast<double>(kAlertPeriod)) / kAlertPeriod;
    // A cosine ramp: 0 at the start of a period, 0.5 after a quarter, 1 at half and back to 0 at
    // the end, so the wrap shows no jump. Red thus goes from 0.627 through about 0.81 to 1.
    const float t = static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979));
    for (int i = 0; i < 4; ++i)
        out[i] = kAlertLow[i] + (kAlertHigh[i] - kAlertLow[i]) * t;
}

void BuildBudgetPanel::OnResize(const Rect& rect)
{
    const int32_t p = GetPanelSeparation();
    // At least one line high, and higher if the title needs more at this width.
    const int32_t titleHeight = std::max(m_Title.GetLineHeight(), m_Title.GetPreferredHeight(rect.width));
    m_Title.SetRect(Rect{rect.x, rect.y, rect.width, titleHeight});
    m_BarRect =
        Rect{rect.x + 3 * p, rect.y + rect.height - kBarHeight, std::max(0, rect.width - 6 * p), kBarHeight};
    const GUIResources* gui = GUIResources::Get();
    const int32_t line = gui ? gui->GetDefaultFont().GetLineHeight() : 15;
    m_BarLineRect = Rect{m_BarRect.x, m_BarRect.y - line, m_BarRect.width, line};
    // The side of the pie square is the height left after the title, the savings line and the bar.
    const int32_t d = std::max(0, rect.height - kBarHeight - line - titleHeight);
    const Rect square{rect.x + rect.width - 3 * p - d, rect.y, d, d};
    // A sixth of the side is kept free all around: with d 120 the outer pie is 80 wide, and the
    // inner one, inset by 8 pixels, is 64.
    const Rect outer{square.x + d / 6, square.y + d / 6, std::max(0, d - 2 * (d / 6)),
                     std::max(0, d - 2 * (d / 6))};
    m_Outer.SetRect(outer);
    m_Inner.SetRect(
        Rect{outer.x + 8, outer.y + 8, std::max(0, outer.width - 16), std::max(0, outer.height - 16)});
    // Chosen so that the legend rows, which start at 4p, end exactly at the pie square. With width
    // 400, p 4 and d 100 the rows are 272 wide and run from 16 to 288, where the square begins.
    const int32_t legendWidth = std::max(0, rect.width - 7 * p - d);
    const int32_t legendLine = m_LegendTitle.GetLineHeight();
    m_LegendTitle.SetRect(Rect{rect.x + 3 * p, rect.y + titleHeight + p, legendWidth, legendLine});
    for (int32_t i = 0; i < 3; ++i) {
        // Rows start one line down, below the legend title. Caption and number share the
        // rectangle: the label fills it and Draw sets the number at its right.
        m_LegendRects[i] =
            Rect{rect.x + 4 * p, rect.y + titleHeight + p + (i + 1) * legendLine, legendWidth, legendLine};
        m_LegendLabels[i].SetRect(m_LegendRects[i]);
    }
}

void BuildBudgetPanel::Draw()
{
    const GUIResources* gui = GUIResources::Get();
    if (!gui)
        return;
    float alert[4];
    // The pulse runs on a steady clock, so changes to the system time cannot make it jump.
    AlertColour(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count(), alert);
    const float* savingsColour = GetPieChartColour(PIECHARTCOLOR_INCOME);
    TwoSegmentBar(m_BarRect, m_Savings, m_QueuedCost, savingsColour, kQueuedCostColour, alert);
    const Font& font = gui->GetDefaultFont();
    // Negative savings make the caption, the number and the whole bar pulse together in the same
    // alert colour.
    const float* textColour = m_Savings < 0 ? alert : savingsColour;
    const TextAlign left(0, 1, 0);
    const TextAlign right(2, 1, 0);
    font.DrawText(g_strBuildBudgetSavings, m_BarLineRect, &left, textColour, false);
    const int32_t queuedWidth = m_QueuedText.empty() ? 0 : font.GetTextWidth(m_QueuedText.c_str(), false);
    if (!m_QueuedText.empty())
        font.DrawText(m_QueuedText.c_str(), m_BarLineRect, &right, kQueuedCostColour, false);
    // The line is shortened by the queued text's width, so the savings number ends where the
    // bracketed cost begins. On a line of 300 with a queued text of 40 it ends at 260.
    const Rect savings{m_BarLineRect.x, m_BarLineRect.y, std::max(0, m_BarLineRect.width - queuedWidth),
                       m_BarLineRect.height};
    font.DrawText(m_SavingsText.c_str(), savings, &right, textColour, false);
    for (int32_t i = 0; i < 3; ++i)
        font.DrawText(m_LegendNumbers[i].c_str(), m_LegendRects[i], &right,
                      GetPieChartColour(kLegendColours[i]), false);
}
