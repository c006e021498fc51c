/*
 * Builds the icon panels of the setup screens and lays out their controls. A constructor sets each
 * control's caption, range and starting value before making the panel its parent; OnResize then
 * hands the controls to LayoutIconItems, which places the picture and stacks them beside it.
 * Column widths come from outside through SetColumnWidths and take effect at the next OnResize.
 * Changes in a control arrive in OnNotify, where a panel acts on them, passes them up or swallows
 * them.
 */
#include "game/ui/setup/IconPanels.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>

namespace {

SliderRowDesc RowDesc(const char* label, const char* suffix, int32_t minimum, int32_t maximum, int32_t step)
{
    SliderRowDesc desc;
    desc.m_Label = label;
    desc.m_UnitSuffix = suffix;
    desc.m_Minimum = minimum;
    desc.m_Maximum = maximum;
    desc.m_Step = step;
    return desc;
}

SliderRow& Initialised(SliderRow& row, int32_t value)
{
    row.SetValue(value);
    return row;
}

// A notification without data reads as -1, so it never passes for code 0, the one the panels here
// react to.
int32_t Code(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

} // namespace

IconPanel::IconPanel(const char* iconElement)
{
    // A null name is never looked up. Without an entry the sprite stays as constructed, and the
    // layout goes on with whatever size it reports.
    if (const SpriteEntry* entry = iconElement ? SpriteTable::Find(iconElement) : nullptr)
        m_Icon.LoadFromTable(*entry);
}

IconPanel::~IconPanel() = default;

void IconPanel::IconPanelDraw()
{
    DrawSpritePart(m_Icon, m_IconRect, nullptr, 0);
}

void IconPanel::LayoutIconItems(const Rect& rect, const std::vector<Panel*>& items, int32_t itemHeight,
                                int32_t labelColumn, int32_t valueColumn)
{
    const int32_t iconWidth = GetIconWidth();
    const int32_t iconHeight = GetIconHeight();
    m_IconRect = Rect{rect.x, rect.y + (rect.height - iconHeight) / 2, iconWidth, iconHeight};
    const int32_t separation = GetPanelSeparation();
    const int32_t x = rect.x + iconWidth + separation;
    const int32_t width = rect.width - iconWidth - separation;
    // The block may start above the panel: three items of 24 in a height of 100 start 14 down, but
    // in a height of 60 they start 6 above the top and stick out equally below.
    int32_t y = rect.y + (rect.height - int32_t(items.size()) * itemHeight) / 2;
    for (Panel* item : items) {
        // Checkboxes fail the cast and just take the rectangle. Rows get their columns before
        // SetRect, so a layout run by the new rectangle already sees the right widths.
        if (auto* row = dynamic_cast<SliderRow*>(item))
            row->SetColumnWidths(labelColumn, valueColumn);
        item->SetRect(Rect{x, y, width, itemHeight});
        y += itemHeight;
    }
}

StartingConditionsPanel::StartingConditionsPanel()
    : IconPanel("GAMESETUP_ICON_PLAYER"),
      m_Savings(RowDesc(g_strGamesetupInitsavings, "", 0, 10000000, 50000)),
      m_Colonies(RowDesc(g_strGamesetupInitcolonies, "", 1, 10, 1)),
      m_Techs(RowDesc(g_strGamesetupInittechs, "", 0, 15, 1))
{
    Initialised(m_Savings, 50000).SetParent(this);
    Initialised(m_Colonies, 1).SetParent(this);
    Initialised(m_Techs, 0).SetParent(this);
}

StartingConditionsPanel::~StartingConditionsPanel() = default;

int32_t StartingConditionsPanel::GetWidestLabel() const
{
    // The closing 0 keeps the result from going negative, so it can serve directly as a column
    // width.
    return std::max({m_Savings.GetLabelWidth(), m_Colonies.GetLabelWidth(), m_Techs.GetLabelWidth(), 0});
}

int32_t StartingConditionsPanel::GetWidestValue() const
{
    return std::max({m_Savings.GetValueWidth(), m_Colonies.GetValueWidth(), m_Techs.GetValueWidth(), 0});
}

int32_t StartingConditionsPanel::GetTallestRow() const
{
    return std::max(
        {m_Savings.GetPreferredHeight(), m_Colonies.GetPreferredHeight(), m_Techs.GetPreferredHeight(), 0});
}

void StartingConditionsPanel::OnResize(const Rect& rect)
{
    LayoutIconItems(rect, {&m_Savings, &m_Colonies, &m_Techs}, GetTallestRow(), m_LabelColumnWidth,
                    m_ValueColumnWidth);
}

bool StartingConditionsPanel::OnNotify(Panel* sender, const void* data)
{
    // The colonies decide the preview's player groups; the rest changes nothing shown.
    if (sender == &m_Colonies && Code(data) == 0) {
        // The code lives on the stack, so a receiver must read it during the call and not keep the
        // pointer.
        const int32_t changed = 0;
        NotifyParents(&changed);
    }
    return true;
}

EconomyPanel::EconomyPanel()
    : IconPanel("GAMESETUP_ICON_MONEY"), m_Income(RowDesc(g_strGamesetupMoneyIncomemod, "%", 50, 150, 1)),
      m_Research(RowDesc(g_strGamesetupMoneyResearchmod, "%", 50, 150, 1))
{
    Initialised(m_Income, 100).SetParent(this);
    Initialised(m_Research, 100).SetParent(this);
}

EconomyPanel::~EconomyPanel() = default;

void EconomyPanel::OnResize(const Rect& rect)
{
    // The income row's height serves for both rows.
    LayoutIconItems(rect, {&m_Income, &m_Research}, m_Income.GetPreferredHeight(), m_LabelColumnWidth,
                    m_ValueColumnWidth);
}

AIDifficultyPanel::AIDifficultyPanel() : IconPanel("GAMESETUP_ICON_AI")
{
    const char* captions[3] = {g_strGamesetupAiEasy, g_strGamesetupAiNormal, g_strGamesetupAiDifficult};
    for (int32_t i = 0; i < 3; ++i) {
        LabeledCheckbox& box = m_Boxes[i];
        box.SetCaption(captions[i]);
        if (IsFontSystemReady())
            box.GetFont().Load(DefaultUIFontDesc(NumberSlider::kFontHeight));
        box.SetChecked(i == DIFFICULTY_NORMAL);
        box.SetParent(this);
        // Measured once, after caption and font are set; changing either later leaves
        // m_WidestCheckbox as it is.
        m_WidestCheckbox = std::max(m_WidestCheckbox, box.GetPreferredWidth());
    }
}

AIDifficultyPanel::~AIDifficultyPanel() = default;

void AIDifficultyPanel::OnResize(const Rect& rect)
{
    LayoutIconItems(rect, {&m_Boxes[0], &m_Boxes[1], &m_Boxes[2]}, m_Boxes[0].GetPreferredHeight(), 0, 0);
}

bool AIDifficultyPanel::SelectDifficulty(Panel* checkbox)
{
    // The sender is matched by address, so a panel that is not one of the boxes leaves -1 and no
    // box is touched.
    int32_t chosen = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (checkbox == &m_Boxes[i])
            chosen = i;
    if (chosen < 0)
        return false;
    // The chosen box is set as well as the others cleared, so a click on the box already checked
    // cannot leave the group with none.
    for (int32_t i = 0; i < 3; ++i)
        m_Boxes[i].SetChecked(i == chosen);
    return true;
}

bool AIDifficultyPanel::OnNotify(Panel* sender, const void* data)
{
    if (Code(data) == 0)
        SelectDifficulty(sender);
    return true;
}

int32_t AIDifficultyPanel::GetDifficulty() const
{
    for (int32_t i = 0; i < 3; ++i)
        if (m_Boxes[i].IsChecked())
            return i;
    return DIFFICULTY_NORMAL;
}

void AIDifficultyPanel::SetDifficulty(int32_t difficulty)
{
    // Out-of-range values go to the nearest end: -3 selects easy, 7 selects difficult.
    SelectDifficulty(&m_Boxes[std::clamp(difficulty, 0, 2)]);
}

int32_t AIDifficultyPanel::GetPreferredHeight() const
{
    return std::max(GetIconHeight(), 3 * m_Boxes[0].GetPreferredHeight());
}
