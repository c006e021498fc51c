/*
 * Keeps a colony's budget sliders in step with the system's own rates and turns a slider move into
 * an order to the strategy client. Data flows one way on a refresh: the system's output report and
 * rates fill the value texts and sliders, and rows with nothing to adjust are hidden. A move runs
 * the other way: OnNotify passes the row to Rebalance, which works on a copy of the rates, lets
 * the system's output rule adjust it, orders it and refreshes again. The m_bUpdating flag keeps a
 * refresh from being taken for a move. Row heights and column widths are measured once in the
 * constructor, and OnResize only places the rows by them.
 */
#include "game/ui/panels/SystemInfo.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/ui/Control.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_Overharvest, "SYSINFO_OVERHARVEST");
DECLARE_LOCALIZED_STRING(s_Trade, "SYSINFO_TRADE");
DECLARE_LOCALIZED_STRING(s_Terraforming, "SYSINFO_TERRAFORMING");
DECLARE_LOCALIZED_STRING(s_Infrastructure, "SYSINFO_INFRASTRUCTURE");
DECLARE_LOCALIZED_STRING(s_ShipConstruction, "SYSINFO_SHIPCON");
DECLARE_LOCALIZED_STRING(s_TradeLeft, "SYSINFO_TRADERANGE_LEFT");
DECLARE_LOCALIZED_STRING(s_TradeRight, "SYSINFO_TRADERANGE_RIGHT");

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// The trade ticks stop at this many (a huge production would draw a solid bar).
constexpr int32_t kMaxTicks = 64;

// Before the GUI resources exist the engine's default font description supplies the height, so a
// panel can be built and measured without them.
int32_t DefaultHeight()
{
    const GUIResources* resources = GUIResources::Get();
    return resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
}

// Measures with the box's own font, so the box needs its font loaded before this is called.
int32_t TextWidthOf(const TextBox& box, const std::string& text)
{
    return FontTextWidth(box.GetBlock().GetFont(), text);
}

} // namespace

void RegisterSystemInfoLabels()
{
    // The path selects the labels declared in this source file, so the call has to stay in the
    // same file as the declarations.
    RegisterLabelsDeclaredIn(__FILE__);
}

// --- TradeRangeSlider ---

Font TradeRangeSlider::s_CaptionFont;
// Counts the living sliders that share s_CaptionFont: the first one loads the font and the last
// one releases it.
int32_t TradeRangeSlider::s_Instances = 0;

TradeRangeSlider::TradeRangeSlider()
{
    if (s_Instances++ == 0 && IsFontSystemReady())
        s_CaptionFont.Load(DefaultUIFontDesc(DefaultHeight()));
    SetAppearances(GetSystemBudgetSliderStyle());
    // Ticks are fractions of the production from 0 to 1. With this range they are also slider
    // values, so Draw can hand them straight to GetValueX.
    SetRange(0.0f, 1.0f, 100);
}

TradeRangeSlider::~TradeRangeSlider()
{
    if (--s_Instances == 0)
        s_CaptionFont.Release();
}

int32_t TradeRangeSlider::GetCaptionLineHeight() const
{
    // The font stays unloaded when the font system was not ready for the first slider. The default
    // height then stands in, so the layout still reserves a caption line.
    return s_CaptionFont.IsLoaded() ? s_CaptionFont.GetLineHeight() : DefaultHeight();
}

int32_t TradeRangeSlider::GetPreferredHeight() const
{
    return Slider::GetPreferredHeight() + GetCaptionLineHeight();
}

void TradeRangeSlider::SetTicks(int32_t production, int32_t count)
{
    m_Ticks.clear();
    // Guards the division below; a system without output simply gets no ticks.
    if (production <= 0)
        return;
    // For a production of 4000 and a count of 2 the ticks are 1500/4000 = 0.375 and 3000/4000 =
    // 0.75.
    for (int32_t i = 1; i <= std::min(count, kMaxTicks); ++i)
        m_Ticks.push_back(std::clamp(float(i) * float(kTickStep) / float(production), 0.0f, 1.0f));
}

void TradeRangeSlider::Draw()
{
    const Rect& r = GetRect();
    const int32_t lineH = GetCaptionLineHeight();
    const Rect captions{r.x, r.y + r.height - lineH, r.width, lineH};
    const TextAlign left(0, 1, 0);
    const TextAlign right(2, 1, 0);
    s_CaptionFont.DrawText(s_TradeLeft, captions, &left, kWhite, false);
    s_CaptionFont.DrawText(s_TradeRight, captions, &right, kWhite, false);
    // The captions take the bottom line and the track gets what is left above it, never less than
    // 0 when the rectangle is shorter than a caption line.
    const Rect track{r.x, r.y, r.width, std::max(0, r.height - lineH)};
    DrawTrack(&track, nullptr);
    if (GUIResources* resources = GUIResources::Get()) {
        // The base class's height is asked for on purpose, as the override would add the caption
        // line. Each tick is centred with the track and is one pixel shorter at both ends: with a
        // track area of 20 and a slider height of 12 it starts 5 below the top and is 10 high.
        const int32_t trackH = Slider::GetPreferredHeight();
        const int32_t top = track.y + (track.height - trackH) / 2;
        for (float tick : m_Ticks) {
            const int32_t x = GetValueX(tick);
            resources->DrawWhiteBlock(Rect{x, top + 1, 1, std::max(0, trackH - 2)}, kWhite);
        }
    }
    // Drawn last so that the thumb covers the ticks instead of being crossed by them.
    DrawThumb(&track, nullptr);
}

// --- SystemInfo ---

SystemInfo::SystemInfo(StrategyClient* client) : m_pClient(client)
{
    SetResizeNotify(true);
    // Indexed by Row. The table has to be filled before the caption loop and ShowRows below, which
    // go through these pointers.
    m_pSliders[ROW_OVERHARVEST] = &m_Overharvest;
    m_pSliders[ROW_TRADE] = &m_Trade;
    m_pSliders[ROW_TERRAFORMING] = &m_Terraforming;
    m_pSliders[ROW_INFRASTRUCTURE] = &m_Infrastructure;
    m_pSliders[ROW_SHIPCON] = &m_ShipConstruction;
    m_Overharvest.SetAppearances(GetOverharvestSliderStyle());
    // Trade is left out because its own constructor sets its style and range. Overharvest gets its
    // range in Refresh, since that depends on the owner.
    for (Slider* slider : {&m_Terraforming, &m_Infrastructure, &m_ShipConstruction}) {
        slider->SetAppearances(GetSystemBudgetSliderStyle());
        slider->SetRange(0.0f, 1.0f, 100);
    }
    const char* captions[ROW_COUNT] = {s_Overharvest, s_Trade, s_Terraforming, s_Infrastructure,
                                       s_ShipConstruction};
    const int32_t height = DefaultHeight();
    for (int32_t row = 0; row < ROW_COUNT; ++row) {
        TextBox& caption = m_Captions[row];
        caption.SetParent(this);
        caption.SetMouseTransparent(true);
        caption.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        caption.GetTextBlock().SetAlignment(
            TextAlign(0, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
        // The font goes in before the text is measured, because TextWidthOf reads it from the box.
        // The widest caption sets the column's width for every row.
        LoadTextBoxFont(caption, DefaultUIFontDesc(height));
        caption.SetText(captions[row]);
        m_CaptionWidth = std::max(m_CaptionWidth, TextWidthOf(caption, captions[row]));
        m_pSliders[row]->SetParent(this);
    }
    for (TextBox& value : m_Values) {
        value.SetParent(this);
        value.SetMouseTransparent(true);
        value.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        value.GetTextBlock().SetAlignment(TextAlign(2, 1, 0));
        LoadTextBoxFont(value, DefaultUIFontDesc(height));
    }
    // The widest text planned for is the used/output pair with five digits on each side. One width
    // for the three values keeps their sliders equally long.
    m_ValueWidth = TextWidthOf(m_Values[0], "99999/99999");
    // The row heights are fixed now: the captions' wrapped heights in the
    // caption column, the trade row its slider and caption line.
    auto wrapped = [this](TextBox& box) {
        // Wrapping needs the final m_CaptionWidth, so this may only run after the caption loop. An
        // empty caption still counts as one line high.
        box.GetTextBlock().UpdateLayout(std::max(m_CaptionWidth, 1));
        return std::max(box.GetBlock().GetHeight(), box.GetLineHeight());
    };
    m_RowHeights[ROW_OVERHARVEST] =
        std::max(wrapped(m_Captions[ROW_OVERHARVEST]), m_Overharvest.GetPreferredHeight());
    m_RowHeights[ROW_TRADE] = m_Trade.GetPreferredHeight();
    // The last three rows share one height, taken from the terraforming caption and slider.
    const int32_t other =
        std::max(wrapped(m_Captions[ROW_TERRAFORMING]), m_Terraforming.GetPreferredHeight());
    m_RowHeights[ROW_TERRAFORMING] = other;
    m_RowHeights[ROW_INFRASTRUCTURE] = other;
    m_RowHeights[ROW_SHIPCON] = other;
    ShowRows(false);
}

// The children are members and are not deleted here, only detached while both sides still exist.
// The loop walks a copy, so detaching may change the child list without upsetting the iteration.
SystemInfo::~SystemInfo()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

const TextBox* SystemInfo::GetValueText(int32_t row) const
{
    // Relies on the last three rows being consecutive in Row and in the same order as m_Values:
    // ROW_TERRAFORMING gives index 0 and ROW_SHIPCON index 2.
    return row >= ROW_TERRAFORMING && row <= ROW_SHIPCON ? &m_Values[row - ROW_TERRAFORMING] : nullptr;
}

int32_t SystemInfo::GetRowsHeight() const
{
    int32_t total = 0;
    for (int32_t height : m_RowHeights)
        total += height;
    return total;
}

bool SystemInfo::IsOwnSystem() const
{
    // The local player is tested for null first; otherwise a system without an owner would compare
    // equal to a missing player and count as owned.
    return m_pSystem && m_pClient && m_pClient->GetLocalPlayer() &&
           m_pSystem->GetOwner() == m_pClient->GetLocalPlayer();
}

void SystemInfo::ShowRows(bool shown)
{
    for (int32_t row = 0; row < ROW_COUNT; ++row) {
        m_Captions[row].SetHidden(!shown);
        m_pSliders[row]->SetHidden(!shown);
    }
    for (TextBox& value : m_Values)
        value.SetHidden(!shown);
}

void SystemInfo::RebuildTicks()
{
    if (!m_pSystem) {
        m_Trade.SetTicks(0, 0);
        return;
    }
    SystemOutputReport report;
    m_pSystem->ComputeOutputReport(report);
    // The integer division leaves out an unfinished last step: an output of 4000 gives 2 ticks.
    m_Trade.SetTicks(report.m_TotalOutput, report.m_TotalOutput / TradeRangeSlider::kTickStep);
}

// Starts from a clean state each time: the tooltip is emptied, the rows are shown and the sliders
// enabled, and only then are single rows hidden. That way nothing hidden or disabled for an
// earlier system carries over. After the ownership test the system and its owner are known not to
// be null.
void SystemInfo::Refresh()
{
    m_ShipTooltip.clear();
    // 1 and 3: another player's system (or none) shows nothing.
    if (!IsOwnSystem()) {
        ShowRows(false);
        return;
    }
    ShowRows(true);
    StarSystem& system = *m_pSystem;
    StrategyPlayer* owner = system.GetOwner();
    SystemOutputReport report;
    system.ComputeOutputReport(report);
    char text[64];
    // Fractions are shown as percentages and the sign of the suitability change is dropped:
    // -0.0125 reads 1.25.
    std::snprintf(text, sizeof(text), "%.2f", std::fabs(report.m_SuitabilityChange) * 100.0);
    m_Values[0].SetText(text);
    std::snprintf(text, sizeof(text), "%.2f", report.m_InfrastructureGain * 100.0);
    m_Values[1].SetText(text);
    std::snprintf(text, sizeof(text), "%d/%d", report.m_ShipConstructionUsed,
                  report.m_ShipConstructionOutput);
    m_Values[2].SetText(text);
    for (TextBox& value : m_Values)
        value.UpdateLayout();
    // 2. The overharvest range follows the owner's limit.
    if (owner->m_MaxOverharvest != m_OverharvestLimit) {
        // The limit is remembered so that the range is reset only when it changes. This comes
        // before the values are set, so that the overharvest value meets the current range; a
        // negative limit counts as 0.
        m_OverharvestLimit = owner->m_MaxOverharvest;
        m_Overharvest.SetRange(0.0f, std::max(m_OverharvestLimit, 0.0f), 100);
    }
    // 4. The five shares.
    m_bUpdating = true;
    const PlayerRates& rates = system.m_OutputRates;
    m_Overharvest.SetValue(rates.m_OverHarvest, false);
    m_Trade.SetValue(rates.m_Trade, false);
    m_ShipConstruction.SetValue(rates.m_ShipConstruction, false);
    m_Terraforming.SetValue(rates.m_Terraforming, false);
    m_Infrastructure.SetValue(rates.m_Infrastructure, false);
    for (Slider* slider : m_pSliders)
        slider->SetEnabled(true);
    RebuildTicks();
    // Without build orders the row is hidden but its slider stays enabled, so its share still
    // takes part when Rebalance spreads the rest.
    if (system.GetBuildOrderCount() == 0) {
        m_Captions[ROW_SHIPCON].SetHidden(true);
        m_ShipConstruction.SetHidden(true);
        m_Values[2].SetHidden(true);
    }
    // Infrastructure of 1.0 or more has nothing left to build. Disabling the slider matters as
    // much as hiding it, because Rebalance gives shares only to enabled rows.
    if (system.GetInfrastructure() >= 1.0f) {
        m_Infrastructure.SetValue(0.0f, false);
        m_Infrastructure.SetEnabled(false);
        m_Captions[ROW_INFRASTRUCTURE].SetHidden(true);
        m_Infrastructure.SetHidden(true);
        m_Values[1].SetHidden(true);
    }
    // The same test as the output rule's, which then keeps the share at 0.
    if (system.m_Suitability == owner->m_IdealSuitability) {
        m_Terraforming.SetValue(0.0f, false);
        m_Terraforming.SetEnabled(false);
        m_Captions[ROW_TERRAFORMING].SetHidden(true);
        m_Terraforming.SetHidden(true);
        m_Values[0].SetHidden(true);
    }
    m_bUpdating = false;
    // 5. The ship construction tooltip: the first order that will finish.
    for (int32_t i = 0; i < system.GetBuildOrderCount(); ++i) {
        BuildOrder* order = system.GetBuildOrderAt(i);
        const int32_t turns = order ? system.EstimateBuildTurns(order->m_OrderID) : 0;
        // The search follows the queue's order, not the shortest time: with estimates of 0, 5 and
        // 3 turns the second order is taken.
        if (!order || !order->m_pDesign || turns <= 0)
            continue;
        m_ShipTooltip = std::string(ShipClassLocalizedName(order->m_pDesign->GetShipClass())) + " " +
                        order->m_pDesign->m_Blueprint.m_Name;
        const int32_t cost = order->m_InitialConCost;
        if (cost > 0 && order->m_RemainingConCost < cost) {
            // Rounded down: a cost of 300 with 200 remaining shows 33. The number is made into
            // text first because the common percent label is itself the format and receives a
            // string.
            std::snprintf(text, sizeof(text), "%d", (cost - order->m_RemainingConCost) * 100 / cost);
            char percent[64];
            std::snprintf(percent, sizeof(percent), g_strCommonPercent, text);
            m_ShipTooltip += std::string(", ") + percent;
        }
        // An estimate of INT_MAX is shown as a dash in place of a number.
        if (turns == INT_MAX)
            m_ShipTooltip += std::string(", - ") + g_strCommonTurns;
        else
            m_ShipTooltip +=
                ", " + std::to_string(turns) + " " + (turns == 1 ? g_strCommonTurn : g_strCommonTurns);
        break;
    }
}

// Needs a system and a client; OnNotify makes sure of both through IsOwnSystem. Works on a copy of
// the rates, which reaches the client only as an order.
void SystemInfo::Rebalance(int32_t moved)
{
    // The shares start from the system's own (the sliders hold them only to
    // a hundredth), the moved one from its slider.
    PlayerRates rates = m_pSystem->m_OutputRates;
    float* shares[ROW_COUNT] = {&rates.m_OverHarvest, &rates.m_Trade, &rates.m_Terraforming,
                                &rates.m_Infrastructure, &rates.m_ShipConstruction};
    *shares[moved] = m_pSliders[moved]->GetValue();
    // 1. The other enabled shares take the rest by their values, each counted
    // at least 0.01 so that shares at 0 get some back. Overharvest stands apart.
    if (moved != ROW_OVERHARVEST) {
        std::vector<int32_t> others;
        for (int32_t row : {ROW_TRADE, ROW_SHIPCON, ROW_TERRAFORMING, ROW_INFRASTRUCTURE})
            if (row != moved && m_pSliders[row]->IsEnabled())
                others.push_back(row);
        double weight = 0.0;
        for (int32_t row : others)
            weight += *shares[row] + 0.01;
        const double rest = 1.0 - *shares[moved];
        // With trade moved to 0.4 and the others at 0.3, 0.2 and 0, the weight is 0.31 + 0.21 +
        // 0.01 = 0.53 and the rest 0.6, giving about 0.351, 0.238 and 0.011. With no other enabled
        // row the loop does not run, so the zero weight is never divided by.
        for (int32_t row : others)
            *shares[row] = static_cast<float>((*shares[row] + 0.01) / weight * rest);
    }
    // 2. The system's output rule has the last word.
    int32_t share = PlayerRates::SHARE_NONE;
    switch (moved) {
    case ROW_TRADE:
        share = PlayerRates::SHARE_TRADE;
        break;
    case ROW_SHIPCON:
        share = PlayerRates::SHARE_SHIPCONSTRUCTION;
        break;
    case ROW_TERRAFORMING:
        share = PlayerRates::SHARE_TERRAFORMING;
        break;
    case ROW_INFRASTRUCTURE:
        share = PlayerRates::SHARE_INFRASTRUCTURE;
        break;
    default:
        break;
    }
    // The rule is told which share the player moved, or SHARE_NONE for overharvest. The sliders
    // are then set from the rates as they stand after it.
    StarSystem::SetOutput(rates, m_pSystem, share);
    m_Overharvest.SetValue(rates.m_OverHarvest, false);
    m_Trade.SetValue(rates.m_Trade, false);
    m_ShipConstruction.SetValue(rates.m_ShipConstruction, false);
    m_Terraforming.SetValue(rates.m_Terraforming, false);
    m_Infrastructure.SetValue(rates.m_Infrastructure, false);
    RebuildTicks();
    // 3.
    if (!m_pClient->OrderSystemRates(m_pSystem, rates)) {
        LogWarningLevel(2, "SystemInfo: the rates order for %s was refused\n", m_pSystem->GetDisplayName());
        Refresh();
        return;
    }
    Refresh();
    const int32_t code = 0;
    NotifyParents(&code);
}

// A notification from one of the five sliders is consumed even when it is ignored; one from
// another sender is left to the caller.
bool SystemInfo::OnNotify(Panel* sender, const void* data)
{
    for (int32_t row = 0; row < ROW_COUNT; ++row) {
        if (sender != m_pSliders[row])
            continue;
        const auto* note = static_cast<const SliderValueNotification*>(data);
        if (note && note->m_Code == 0 && !m_bUpdating && IsOwnSystem())
            Rebalance(row);
        return true;
    }
    return false;
}

bool SystemInfo::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest || m_ShipTooltip.empty())
        return false;
    const Point at{event.tooltip.x, event.tooltip.y};
    // Only the caption and the value answer, not the slider between them. The right and bottom
    // edges lie outside the rectangles.
    for (const Rect& r : {m_Captions[ROW_SHIPCON].GetRect(), m_Values[2].GetRect()})
        if (at.x >= r.x && at.x < r.x + r.width && at.y >= r.y && at.y < r.y + r.height) {
            if (PanelManager* manager = PanelManager::GetCurrent())
                manager->ShowTooltip(m_ShipTooltip.c_str(), at.x, at.y);
            return true;
        }
    return false;
}

// Hidden rows keep their place, so the others do not move when one disappears.
void SystemInfo::OnResize(const Rect& rect)
{
    const int32_t order[ROW_COUNT] = {ROW_OVERHARVEST, ROW_TRADE, ROW_TERRAFORMING, ROW_INFRASTRUCTURE,
                                      ROW_SHIPCON};
    int32_t y = rect.y;
    for (int32_t row : order) {
        const int32_t h = m_RowHeights[row];
        m_Captions[row].SetRect(Rect{rect.x, y, m_CaptionWidth, h});
        m_Captions[row].UpdateLayout();
        int32_t right = rect.x + rect.width;
        if (const TextBox* value = GetValueText(row)) {
            right -= m_ValueWidth;
            const_cast<TextBox*>(value)->SetRect(Rect{right, y, m_ValueWidth, h});
            const_cast<TextBox*>(value)->UpdateLayout();
            right -= kSliderGap;
        }
        // With a width of 280, captions of 100 and values of 80, a slider runs from 110 to 190; in
        // a row without a value it runs on to 280. A panel too narrow for the columns gives a
        // slider of width 0.
        const int32_t left = rect.x + m_CaptionWidth + kSliderGap;
        m_pSliders[row]->SetRect(Rect{left, y, std::max(0, right - left), h});
        y += h;
    }
    // Only logged: the rows keep their fixed heights and run past the bottom edge.
    if (y > rect.y + rect.height)
        LogWarningLevel(2, kNoRoomWarning);
}
