/*
 * Lays out, draws and folds a box whose title row stays at its bottom edge, and fills the two
 * kinds of content it can hold. An arrow click reaches CollapsiblePanel::OnNotify, which calls
 * SetExpanded; that runs the OnExpandChanged hook, where the derived panel refills its list, and
 * then measures the height from the new rows. OnResize gives the content what the margins, insets
 * and title row leave. The content panel is a member of the derived class, so the derived
 * destructor must unhook it before the base destructor runs.
 */
#include "game/ui/panels/CollapsiblePanel.h"

#include "engine/core/StringUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/TextItem.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <climits>

namespace {

const float kPanelTint[4] = {0.6392157f, 0.011764706f, 0.73333335f, 1.0f};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Reads the code at the start of a notice, -1 for a null one. A notice must therefore begin with
// its int32_t code, as ResearchHistoryNotification does.
int32_t CodeOf(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

void InitArrow(ImageButton& arrow, AppearanceSet* style, Panel* parent)
{
    arrow.SetAppearance(style);
    arrow.SetStyle(1, true);
    arrow.SetParent(parent);
}

} // namespace

// --- CollapsiblePanel ---

CollapsiblePanel::CollapsiblePanel(const std::string& title, bool arrowsRight)
    : m_bArrowsRight(arrowsRight),
      m_Box(FadedBox::FLAG_BATCH | FadedBox::FLAG_BOTTOM_EDGE | (arrowsRight ? 0 : FadedBox::FLAG_MIRROR))
{
    FadedBox::AcquireSkin();
    FadedSeparator::AcquireSkin();
    // Room between the content and the title row: one separation on either side of the 2-pixel
    // separator, so 10 with a separation of 4.
    m_SeparatorGap = 2 * GetPanelSeparation() + 2;
    InitArrow(m_ExpandArrow, GetDownArrowButtonStyle(), this);
    InitArrow(m_CollapseArrow, GetUpArrowButtonStyle(), this);
    m_ArrowWidth = m_ExpandArrow.GetPreferredWidth();
    m_ArrowHeight = m_ArrowWidth / 2;
    if (GUIResources* gui = GUIResources::Get())
        m_Title.GetTextBlock().GetFont() = gui->GetDefaultFont();
    m_Title.SetText(title);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetMouseTransparent(true);
    m_Title.GetTextBlock().SetAlignment(TextAlign(arrowsRight ? 2 : 0, 1, 0));
    m_Title.SetParent(this);
    m_TitleRowHeight = std::max({m_ArrowHeight, 0, m_Title.GetLineHeight()});
}

CollapsiblePanel::~CollapsiblePanel()
{
    for (Panel* child : {static_cast<Panel*>(&m_Title), static_cast<Panel*>(&m_ExpandArrow),
                         static_cast<Panel*>(&m_CollapseArrow)})
        child->SetParent(nullptr);
    if (m_pContent)
        m_pContent->SetParent(nullptr);
    FadedSeparator::ReleaseSkin();
    FadedBox::ReleaseSkin();
}

// Records and parents the content. Passing null forgets the old content without detaching it, so
// the derived destructors also call SetParent(nullptr) on their list.
void CollapsiblePanel::SetContent(Panel* content)
{
    m_pContent = content;
    if (content)
        content->SetParent(this);
}

// Folded, the height is the two margins and the title row. Expanded, with content of 100, no
// insets, a gap of 10 and a title row of 20, it is 6 + 110 + 20 + 6 = 142. A sum above kMaxHeight
// is cut to it, and OnResize then gives the content less than it asked for.
int32_t CollapsiblePanel::GetDesiredHeight() const
{
    const int32_t content = m_bExpanded ? m_TopInset + m_ExtraInset + GetContentHeight() + m_SeparatorGap : 0;
    return std::min(kMaxHeight, kMargin + content + m_TitleRowHeight + kMargin);
}

// The inset adds to the one from SetBaseInset. A folded panel keeps its height here, since the
// insets count only while it is expanded.
void CollapsiblePanel::SetTopInset(int32_t inset)
{
    m_ExtraInset = inset;
    const Rect& r = GetRect();
    SetRect(Rect{r.x, r.y, r.width, GetDesiredHeight()});
}

void CollapsiblePanel::SetExpanded(bool expanded)
{
    m_bExpanded = expanded;
    m_ExpandArrow.SetHidden(expanded);
    m_CollapseArrow.SetHidden(!expanded);
    if (m_pContent)
        m_pContent->SetHidden(!expanded);
    // The hook must run before the height is taken: a derived panel refills its list in it, and
    // GetDesiredHeight asks for the height of the new rows. m_bExpanded is set earlier still
    // because GetDesiredHeight reads it.
    OnExpandChanged(expanded);
    const Rect& r = GetRect();
    SetRect(Rect{r.x, r.y, r.width, GetDesiredHeight()});
}

void CollapsiblePanel::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    // The places are worked out from the bottom up. With y = 0, a height of 142, a title row of 20
    // and a gap of 10, row is 116, top is 6 and the content gets 116 - 10 - 6 = 100.
    const int32_t row = rect.y + rect.height - kMargin - m_TitleRowHeight;
    const int32_t arrowX = m_bArrowsRight ? rect.x + rect.width - kMargin - m_ArrowWidth : rect.x + kMargin;
    const Rect arrow{arrowX, row + (m_TitleRowHeight - m_ArrowHeight) / 2, m_ArrowWidth, m_ArrowHeight};
    m_ExpandArrow.SetRect(arrow);
    m_CollapseArrow.SetRect(arrow);
    const int32_t lineH = m_Title.GetLineHeight();
    const int32_t titleY = row + (m_TitleRowHeight - lineH) / 2;
    if (m_bArrowsRight) {
        const int32_t w = m_Title.GetTextBlock().GetFont().GetTextWidth(m_Title.GetText().c_str(), false);
        m_Title.SetRect(Rect{arrow.x - sep - w, titleY, w, lineH});
    } else {
        const int32_t x = arrow.x + arrow.width + sep;
        m_Title.SetRect(Rect{x, titleY, std::max(0, rect.x + rect.width - kMargin - x), lineH});
    }
    if (!m_bExpanded)
        return;
    m_SeparatorRect = Rect{rect.x + kMargin, row - m_SeparatorGap + (m_SeparatorGap - 2) / 2,
                           rect.width - 2 * kMargin, kSeparatorHeight};
    const int32_t top = rect.y + kMargin + m_TopInset + m_ExtraInset;
    if (m_pContent)
        m_pContent->SetRect(
            Rect{rect.x + kMargin, top, rect.width - 2 * kMargin, std::max(0, row - m_SeparatorGap - top)});
}

void CollapsiblePanel::Draw()
{
    m_Box.Draw(GetRect(), kPanelTint);
    if (m_bExpanded)
        DrawEdgeAndFillBar(m_SeparatorRect, kPanelTint, !m_bArrowsRight);
}

bool CollapsiblePanel::OnNotify(Panel* sender, const void* data)
{
    if (CodeOf(data) == CONTROL_NOTIFY_CLICKED) {
        if (sender == &m_ExpandArrow)
            SetExpanded(true);
        else if (sender == &m_CollapseArrow)
            SetExpanded(false);
    }
    return true;
}

// --- ResearchHistoryList ---

ResearchHistoryList::ResearchHistoryList()
{
    SetFlags(SCROLLVIEW_NO_HEADER | SCROLLVIEW_VSCROLL_LEFT, true);
    if (GUIResources* gui = GUIResources::Get())
        m_Font = gui->GetDefaultFont();
    m_ColumnGap = GetPanelSeparation();
    AddColumn(nullptr, 0);
    AddColumn(nullptr, 0);
    SetRowHeight(std::max(m_Font.GetLineHeight(), 1));
}

// The technologies are kept beside the rows by index, so they must be emptied together with them.
// The widths restart at 0 because AddRow only lets them grow.
void ResearchHistoryList::OnRowsCleared()
{
    m_WidestName = 0;
    m_WidestTurn = 0;
    m_RowTechs.clear();
}

const Tech* ResearchHistoryList::GetRowTech(int32_t row) const
{
    return row >= 0 && row < static_cast<int32_t>(m_RowTechs.size()) ? m_RowTechs[row] : nullptr;
}

// A null technology is skipped before anything is added, which keeps m_RowTechs in step with the
// view's rows.
void ResearchHistoryList::AddRow(const Tech* tech, int32_t turn)
{
    if (!tech)
        return;
    const int32_t row = ScrollView::AddRow(const_cast<Tech*>(tech));
    m_RowTechs.push_back(tech);
    auto* name = new TextBox();
    name->GetTextBlock().GetFont() = m_Font;
    name->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    name->SetMouseTransparent(true);
    name->SetText(tech->GetDisplayName());
    SetCell(row, 0, name);
    auto* when = new TextBox();
    when->GetTextBlock().GetFont() = m_Font;
    when->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    when->SetMouseTransparent(true);
    when->SetText(FormatToString(g_strResearchHistoryTurnacquired, IntToString(turn).c_str()).substr(0, 63));
    SetCell(row, 1, when);
    m_WidestName = std::max(m_WidestName, m_Font.GetTextWidth(name->GetText().c_str(), false));
    m_WidestTurn = std::max(m_WidestTurn, m_Font.GetTextWidth(when->GetText().c_str(), false));
    OnResize(GetRect());
}

// The turn column gets its widest text and a gap, the name column the rest beside the scroll bar:
// of a width of 288, with a bar of 16, a text of 60 and a gap of 4, the name gets 208. The widths
// are set before the base class does its own layout.
void ResearchHistoryList::OnResize(const Rect& rect)
{
    const int32_t turnW = m_WidestTurn + m_ColumnGap;
    SetColumnWidth(1, turnW, 0, 0);
    SetColumnWidth(0, std::max(0, rect.width - GetVerticalBar().GetRect().width - turnW), 0, 0);
    ScrollView::OnResize(rect);
}

// --- ResearchHistoryPanel ---

ResearchHistoryPanel::ResearchHistoryPanel() : CollapsiblePanel(g_strResearchHistoryTitle, false)
{
    SetContent(&m_List);
    SetExpanded(false);
}

ResearchHistoryPanel::~ResearchHistoryPanel()
{
    SetContent(nullptr);
    m_List.SetParent(nullptr);
}

// The old rows point to technologies of the previous tree and are dropped. The list is not filled
// here; that waits for Refill, called directly or by the next expansion.
void ResearchHistoryPanel::SetTechTree(TechTree* tree)
{
    m_pTree = tree;
    m_List.RemoveAllRows();
}

void ResearchHistoryPanel::OnExpandChanged(bool expanded)
{
    if (expanded)
        Refill();
}

// Rebuilds the rows from turn 0 onwards, with the tree's list reversed to put the newest first.
// The panel's height is left alone; SetExpanded or SetTopInset measures it afterwards.
void ResearchHistoryPanel::Refill()
{
    m_List.RemoveAllRows();
    if (!m_pTree)
        return;
    TechTree::ResearchedList acquired;
    m_pTree->ListAcquiredInTurns(acquired, 0, INT_MAX, true);
    std::reverse(acquired.begin(), acquired.end());
    for (const auto& [tech, turn] : acquired)
        m_List.AddRow(tech, turn);
}

bool ResearchHistoryPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_List && CodeOf(data) == 1) {
        if (const Tech* tech = m_List.GetRowTech(m_List.GetSelectedRow())) {
            // The notice lives on the stack, so a parent must read it during the call and not keep
            // its address.
            const ResearchHistoryNotification note{0, tech};
            NotifyParents(&note);
        }
        return true;
    }
    return CollapsiblePanel::OnNotify(sender, data);
}

// --- SpecialProjectsList ---

SpecialProjectsList::SpecialProjectsList(StrategyClient* client)
    : m_pClient(client), m_Start(g_strResearchSpecprojectsStartbtn),
      m_Cancel(g_strResearchSpecprojectsCancelbtn)
{
    if (GUIResources* gui = GUIResources::Get())
        m_List.SetFont(gui->GetDefaultFont());
    m_List.SetParent(this);
    m_Start.SetParent(this);
    m_Cancel.SetParent(this);
    m_ButtonWidth = std::max({m_Start.GetPreferredWidth(), m_Cancel.GetPreferredWidth(), 0});
    m_ButtonHeight = m_Start.GetPreferredHeight();
    UpdateButtons();
}

SpecialProjectsList::~SpecialProjectsList()
{
    m_List.SetParent(nullptr);
    m_Start.SetParent(nullptr);
    m_Cancel.SetParent(nullptr);
}

int32_t SpecialProjectsList::GetWidestItem() const
{
    return m_List.GetPreferredWidth();
}

int32_t SpecialProjectsList::GetSelectedProject() const
{
    const auto* item = dynamic_cast<const TextItem*>(m_List.GetLastSelected());
    return item ? item->GetValue() : -1;
}

void SpecialProjectsList::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t buttonsY = rect.y + rect.height - m_ButtonHeight;
    // Centres the pair: at a width of 288, with buttons of 100 and a separation of 4, Start begins
    // at 42 and Cancel at 146, leaving 42 on the right. In a narrow panel the left gap never falls
    // below one separation.
    const int32_t startX = rect.x + std::max(sep, (rect.width - 2 * m_ButtonWidth - sep) / 2);
    m_Start.SetRect(Rect{startX, buttonsY, m_ButtonWidth, m_ButtonHeight});
    m_Cancel.SetRect(Rect{startX + m_ButtonWidth + sep, buttonsY, m_ButtonWidth, m_ButtonHeight});
    m_List.SetRect(Rect{rect.x, rect.y, rect.width, std::max(0, buttonsY - rect.y - sep)});
}

void SpecialProjectsList::Refill()
{
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!player)
        return;
    // The selection is remembered by project id, as the items are about to be cleared and a
    // project's row may change. If the project has gone, no row is selected again here.
    const int32_t selected = GetSelectedProject();
    m_List.Clear();
    for (int32_t i = 0; i < player->GetSpecialProjectCount(); ++i)
        if (const SpecialProjectInfo* project = player->GetSpecialProjectAt(i))
            AddTextItem(&m_List, project->m_Name, project->m_ID);
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i) {
        const auto* item = dynamic_cast<const TextItem*>(m_List.GetItem(i));
        if (item && selected != -1 && item->GetValue() == selected)
            m_List.SelectOnly(i);
    }
    UpdateColours();
    UpdateButtons();
}

void SpecialProjectsList::UpdateButtons()
{
    // Both start disabled, so a missing player, no selection or an unknown id leaves them that
    // way. A project under investigation or development gets Cancel, any other status Start.
    m_Start.SetEnabled(false);
    m_Cancel.SetEnabled(false);
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    const int32_t id = GetSelectedProject();
    const SpecialProjectInfo* project = player && id != -1 ? player->FindProject(id) : nullptr;
    if (!project)
        return;
    if (project->m_Status == SpecialProjectInfo::STATUS_INVESTIGATING ||
        project->m_Status == SpecialProjectInfo::STATUS_DEVELOPING)
        m_Cancel.SetEnabled(true);
    else
        m_Start.SetEnabled(true);
}

// Colours by status number: 1 and 2 green, 3 to 5 red, anything else white. An item whose project
// is not found keeps the colour it had.
void SpecialProjectsList::UpdateColours()
{
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (!player)
        return;
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i) {
        auto* item = dynamic_cast<TextItem*>(m_List.GetItem(i));
        const SpecialProjectInfo* project = item ? player->FindProject(item->GetValue()) : nullptr;
        if (!project)
            continue;
        if (project->m_Status == 1 || project->m_Status == 2)
            item->SetColour(kGreen);
        else if (project->m_Status >= 3 && project->m_Status <= 5)
            item->SetColour(kRed);
        else
            item->SetColour(kWhite);
    }
}

bool SpecialProjectsList::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    if ((sender == &m_Start || sender == &m_Cancel) && code == CONTROL_NOTIFY_CLICKED) {
        const int32_t id = GetSelectedProject();
        if (m_pClient && id != -1) {
            if (sender == &m_Start)
                m_pClient->OrderStartProject(id);
            else
                m_pClient->OrderCancelProject(id);
        }
        UpdateButtons();
        UpdateColours();
        return true;
    }
    if (sender == &m_List && code == LIST_NOTIFY_SELECTION)
        UpdateButtons();
    return true;
}

// --- SpecialProjectsPanel ---

SpecialProjectsPanel::SpecialProjectsPanel(StrategyClient* client)
    : CollapsiblePanel(g_strResearchSpecprojectsTitle, true), m_List(client)
{
    SetContent(&m_List);
    SetExpanded(false);
}

SpecialProjectsPanel::~SpecialProjectsPanel()
{
    SetContent(nullptr);
    m_List.SetParent(nullptr);
}

// Has to match SpecialProjectsList::OnResize, which takes the button row and one separation from
// the bottom and leaves the rest to the list.
int32_t SpecialProjectsPanel::GetContentHeight() const
{
    return GetPanelSeparation() + m_List.GetButtonHeight() + m_List.GetContentHeight();
}

int32_t SpecialProjectsPanel::GetPreferredWidth() const
{
    const int32_t sep = GetPanelSeparation();
    return std::max({2 * m_List.GetButtonWidth() + 3 * sep, 0, m_List.GetWidestItem()});
}

void SpecialProjectsPanel::OnExpandChanged(bool expanded)
{
    if (expanded)
        m_List.Refill();
}
