/*
 * Holds four slider rows and translates between their whole seconds and the float limits callers
 * use. The float setters clamp into a row's range, and the getters turn the top position of the
 * strategy and query base rows into kNoLimit. Layout and size work from m_ShownRows, which leaves
 * out the query rows when they were not asked for; those rows still keep values and answer their
 * getters.
 */
#include "game/ui/setup/TimersPanel.h"

#include "engine/ui/UIMetrics.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <string>

namespace {

// A null maxText becomes an empty text; the combat and query extra rows pass null because their
// maximum is an ordinary time.
SliderRowDesc TimerRow(const char* label, const char* units, int32_t minimum, int32_t maximum, int32_t step,
                       const char* maxText)
{
    SliderRowDesc desc;
    desc.m_Label = label;
    desc.m_UnitSuffix = std::string(" ") + units;
    desc.m_Minimum = minimum;
    desc.m_Maximum = maximum;
    desc.m_Step = step;
    desc.m_MaxText = maxText ? maxText : "";
    return desc;
}

} // namespace

TimersPanel::TimersPanel(bool showQueryRows)
    : IconPanel("GAMESETUP_ICON_TIMER"),
      m_Strategy(TimerRow(g_strGamesetupTimeStrategyLabel, g_strGamesetupTimeStrategyUnits, kStrategyMin,
                          kStrategyMax, kStrategyStep, g_strGamesetupTimeStrategyMax)),
      m_Combat(TimerRow(g_strGamesetupTimeCombatLabel, g_strGamesetupTimeCombatUnits, kCombatMin, kCombatMax,
                        kCombatStep, nullptr)),
      m_QueryBase(TimerRow(g_strGamesetupTimeQuerybaseLabel, g_strGamesetupTimeQuerybaseUnits, kQueryBaseMin,
                           kQueryBaseMax, kQueryBaseStep, g_strGamesetupTimeQuerybaseMax)),
      m_QueryExtra(TimerRow(g_strGamesetupTimeQueryextraLabel, g_strGamesetupTimeQueryextraUnits,
                            kQueryExtraMin, kQueryExtraMax, kQueryExtraStep, nullptr))
{
    m_Strategy.SetValue(kStrategyInitial);
    m_Combat.SetValue(kCombatInitial);
    m_QueryBase.SetValue(kQueryBaseInitial);
    m_QueryExtra.SetValue(kQueryExtraInitial);
    m_ShownRows = {&m_Strategy, &m_Combat};
    if (showQueryRows) {
        m_ShownRows.push_back(&m_QueryBase);
        m_ShownRows.push_back(&m_QueryExtra);
    }
    for (SliderRow* row : m_ShownRows)
        row->SetParent(this);
    // The query base row starts at its maximum, so the extra row starts hidden.
    UpdateQueryExtraVisibility();
}

TimersPanel::~TimersPanel() = default;

void TimersPanel::SetClamped(SliderRow& row, float seconds)
{
    const NumberSlider& number = row.GetNumberSlider();
    // Clamped as floats first: the largest float has no integer.
    const float clamped = std::clamp(seconds, float(number.GetMinimum()), float(number.GetMaximum()));
    // On the strategy row 90.7 becomes 90, 20 becomes 60, and anything from 601 up becomes 601,
    // which GetStrategyTime reports as no limit.
    row.SetValue(int32_t(clamped));
}

void TimersPanel::SetStrategyTime(float seconds)
{
    SetClamped(m_Strategy, seconds);
}

void TimersPanel::SetCombatTime(float seconds)
{
    SetClamped(m_Combat, seconds);
}

void TimersPanel::SetQueryBaseTime(float seconds)
{
    SetClamped(m_QueryBase, seconds);
    // Called here so that the extra row is right without relying on a notification for a value set
    // from code.
    UpdateQueryExtraVisibility();
}

void TimersPanel::SetQueryExtraTime(float seconds)
{
    SetClamped(m_QueryExtra, seconds);
}

void TimersPanel::SetStrategyTimeSetting(int32_t seconds)
{
    m_Strategy.SetValue(seconds == 0 ? kStrategyMax : seconds);
}

float TimersPanel::GetStrategyTime() const
{
    // Steps of 15 from 60 end at 600, so 601 is free to mean no limit and a chosen 600 stays 600.
    return m_Strategy.GetValue() == kStrategyMax ? kNoLimit : float(m_Strategy.GetValue());
}

float TimersPanel::GetCombatTime() const
{
    return float(m_Combat.GetValue());
}

float TimersPanel::GetQueryBaseTime() const
{
    return m_QueryBase.GetValue() == kQueryBaseMax ? kNoLimit : float(m_QueryBase.GetValue());
}

float TimersPanel::GetQueryExtraTime() const
{
    return float(m_QueryExtra.GetValue());
}

// Hiding leaves the row's value alone, so GetQueryExtraTime still returns it, and the row still
// counts in the preferred size.
void TimersPanel::UpdateQueryExtraVisibility()
{
    // No extra time is given on top of an answer time without a limit.
    m_QueryExtra.SetHidden(m_QueryBase.GetValue() == kQueryBaseMax);
}

bool TimersPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_QueryBase && data && *static_cast<const int32_t*>(data) == 0)
        UpdateQueryExtraVisibility();
    return true;
}

void TimersPanel::OnResize(const Rect& rect)
{
    int32_t labelColumn = 0;
    int32_t valueColumn = 0;
    // The widest label and the widest value among the shown rows set the columns, so one pair of
    // widths serves them all.
    for (const SliderRow* row : m_ShownRows) {
        labelColumn = std::max(labelColumn, row->GetLabelWidth());
        valueColumn = std::max(valueColumn, row->GetValueWidth());
    }
    std::vector<Panel*> items(m_ShownRows.begin(), m_ShownRows.end());
    LayoutIconItems(rect, items, m_Strategy.GetPreferredHeight(), labelColumn, valueColumn);
}

int32_t TimersPanel::GetPreferredHeight() const
{
    // The strategy row's height stands for every row: beside an icon of 64, four rows of 30 ask
    // for 120 and two ask for 64.
    return std::max(GetIconHeight(), int32_t(m_ShownRows.size()) * m_Strategy.GetPreferredHeight());
}

int32_t TimersPanel::GetPreferredWidth() const
{
    int32_t widest = 0;
    for (const SliderRow* row : m_ShownRows)
        widest = std::max(widest, row->GetLabelWidth() + row->GetValueWidth() + 250);
    return GetIconWidth() + GetPanelSeparation() + widest;
}
