/*
 * Lets the user choose how many turns the graph shows and explains the line styles of the ship
 * classes. The range list stores the number of turns as each entry's value, so GetRange returns it
 * directly; a new choice is passed on to the parents as a plain 0, and they ask for the range
 * themselves. The ship line colours are loaded from the globals file and shared with the graph.
 * The constructor measures the legend, and the preferred size and OnResize both build on those
 * widths.
 */
#include "game/ui/panels/StatisticsPage.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/Control.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SharedLabels.h"
#include "game/ui/controls/BarColours.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_RangeLabel, "STATSGRAPH_RANGE_LABEL");
DECLARE_LOCALIZED_STRING(s_LegendLabel, "STATSGRAPH_LEGEND_LABEL");
DECLARE_LOCALIZED_STRING(s_AllTurns, "STATSPAGE_ALLTURNS");

const char kGlobalsFile[] = "Data/globals.txt";
// White until a value from the globals file replaces it. GetStatisticsShipLineColour hands out
// pointers to these arrays, so the graph sees the loaded colours at its next rebuild.
float s_LineColourDE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_LineColourCR[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_LineColourDN[4] = {1.0f, 1.0f, 1.0f, 1.0f};
GlobalConstEntry s_LineColourDEEntry(s_LineColourDE, "STATSGRAPH_LINECOLOR_DE", ParseConstColor,
                                     kGlobalsFile);
GlobalConstEntry s_LineColourCREntry(s_LineColourCR, "STATSGRAPH_LINECOLOR_CR", ParseConstColor,
                                     kGlobalsFile);
GlobalConstEntry s_LineColourDNEntry(s_LineColourDN, "STATSGRAPH_LINECOLOR_DN", ParseConstColor,
                                     kGlobalsFile);

constexpr int32_t kRanges[] = {5, 10, 20, 50, 100, 200};
// Index 2 is 20 turns. It must agree with kDefaultRange here and in StatisticsGraph, so that list
// and graph match before the user chooses anything.
constexpr int32_t kDefaultEntry = 2;
constexpr int32_t kListStyleFlags = LISTBOX_STYLE_SIDE_ARROWS | LISTBOX_STYLE_DOWN_ARROW;

// The turns template ("%s turns") with the grouped number in place of its marker.
std::string TurnsText(int32_t turns)
{
    std::string text = g_strCommonNTurns;
    // Both markers are two characters long, which is the length replaced below. "%s turns" with
    // 200 becomes "200 turns"; a template with neither marker is returned unchanged.
    for (const char* marker : {"%s", "%d"})
        if (const size_t at = text.find(marker); at != std::string::npos)
            return text.replace(at, 2, FormatGroupedNumber(turns)).substr(0, 255);
    return text;
}

void SetUpLine(TextBox& box, Panel* parent, int32_t height)
{
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.SetMouseTransparent(true);
    box.SetParent(parent);
}

int32_t TextWidth(const TextBox& box)
{
    return FontTextWidth(box.GetTextBlock().GetFont(), box.GetText());
}

} // namespace

void RegisterStatisticsPageLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    // The colour entries above are registered by source file too, so they have to stay in the file
    // that makes this call.
    RegisterConstantsDeclaredIn(__FILE__);
}

const float* GetStatisticsShipLineColour(int32_t shipClass)
{
    // Any class other than 0 or 1 gets the third colour. The result points to four floats that
    // last as long as the program.
    return shipClass == 0 ? s_LineColourDE : shipClass == 1 ? s_LineColourCR : s_LineColourDN;
}

StatisticsPage::StatisticsPage() : m_pBorder(&GetThinBorderFrame()), m_pFill(&GetThinBorderFillFrame(0))
{
    SetUpLine(m_RangeLabel, this, kLabelFontHeight);
    m_RangeLabel.SetText(std::string(s_RangeLabel) + ":");
    InitListBoxStyle(&m_RangeStyle, kListStyleFlags);
    // The list is given the address of m_RangeStyle, which is declared before m_RangeList and so
    // outlives it.
    m_RangeList.SetStyle(&m_RangeStyle);
    if (GUIResources* gui = GUIResources::Get()) {
        m_RangeList.SetFont(gui->GetDefaultFont());
        m_RangeList.SetSmallFont(gui->GetDefaultFont());
    }
    for (const int32_t turns : kRanges)
        m_RangeList.AddEntry(TurnsText(turns), turns);
    // The value must equal StatisticsGraph::kAllTurns, since RebuildPlot recognises the choice by
    // comparing with it.
    m_RangeList.AddEntry(s_AllTurns, kAllTurns);
    m_RangeList.Select(kDefaultEntry, false);
    m_RangeList.SetParent(this);
    SetUpLine(m_LegendLabel, this, kLabelFontHeight);
    m_LegendLabel.SetText(std::string(s_LegendLabel) + ":");
    for (int32_t c = 0; c < 3; ++c) {
        StatisticsLegendRow& row = m_Legend[size_t(c)];
        SetUpLine(row.m_Name, this, DefaultUIFontHeight());
        row.m_Name.SetText(ShipClassLocalizedName(c));
        // Copied once, so the colour constants have to be loaded before the page is built for the
        // legend to match the graph.
        std::copy(GetStatisticsShipLineColour(c), GetStatisticsShipLineColour(c) + 4, row.m_Colour);
        // Widths 1, 2 and 3, the same as GetSeriesLineStyle gives the plotted lines.
        row.m_LineWidth = c + 1;
        m_LegendTextWidth = std::max(m_LegendTextWidth, TextWidth(row.m_Name));
    }
    // With separation 4 and a widest name of 60 the block is 4 + 60 + 40 = 104 wide. Needs the
    // loop above to have found the widest name.
    m_LegendWidth = GetPanelSeparation() + m_LegendTextWidth + kSwatchWidth;
}

StatisticsPage::~StatisticsPage()
{
    // The child panels are members and die before the Panel base, so they are detached here, over
    // a copy of the list.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t StatisticsPage::GetRange() const
{
    const int32_t index = m_RangeList.GetSelectedIndex();
    return index < 0 ? kDefaultRange : m_RangeList.GetEntryValue(index);
}

int32_t StatisticsPage::GetPreferredWidth() const
{
    // The widest of the four parts decides, and the border is added around it.
    return m_pBorder->OuterWidth(std::max(
        {TextWidth(m_RangeLabel), m_RangeList.GetPreferredWidth(), TextWidth(m_LegendLabel), m_LegendWidth}));
}

int32_t StatisticsPage::GetPreferredHeight() const
{
    // The separation below the legend label too: the layout puts the legend
    // block there, and without it the last row would be cut off.
    int32_t height = m_RangeLabel.GetLineHeight() + m_RangeList.GetPreferredHeight() +
                     2 * GetPanelSeparation() + m_LegendLabel.GetLineHeight();
    // This sum mirrors the steps of y in OnResize, so a row or gap added there has to be added
    // here as well.
    for (const StatisticsLegendRow& row : m_Legend)
        height += row.m_Name.GetLineHeight();
    return m_pBorder->OuterHeight(height);
}

void StatisticsPage::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    Rect inner = rect;
    m_pBorder->GetInnerRect(&inner, rect);
    int32_t y = inner.y;
    m_RangeLabel.SetRect(Rect{inner.x, y, inner.width, m_RangeLabel.GetLineHeight()});
    y += m_RangeLabel.GetLineHeight();
    const int32_t listWidth = m_RangeList.GetPreferredWidth();
    const int32_t listHeight = m_RangeList.GetPreferredHeight();
    m_RangeList.SetRect(Rect{inner.x + (inner.width - listWidth) / 2, y, listWidth, listHeight});
    y += listHeight + s;
    m_LegendLabel.SetRect(Rect{inner.x, y, inner.width, m_LegendLabel.GetLineHeight()});
    y += m_LegendLabel.GetLineHeight() + s;
    // The legend is centred as one block, so the names line up on the left and the swatches on the
    // right however long each name is.
    const int32_t blockX = inner.x + (inner.width - m_LegendWidth) / 2;
    for (StatisticsLegendRow& row : m_Legend) {
        const int32_t line = row.m_Name.GetLineHeight();
        row.m_Name.SetRect(Rect{blockX, y, m_LegendTextWidth, line});
        const int32_t swatchX = blockX + m_LegendTextWidth + s;
        row.m_Swatch = Rect{swatchX, y + (line - row.m_LineWidth) / 2, blockX + m_LegendWidth - swatchX,
                            row.m_LineWidth};
        y += line;
    }
}

void StatisticsPage::Draw()
{
    // The fill comes first, so that the border and the swatches lie on top of it.
    m_pFill->Draw(GetRect(), GetStarMapBarBackgroundColour());
    m_pBorder->Draw(GetRect(), GetStarMapBarColour());
    if (const GUIResources* gui = GUIResources::Get())
        for (const StatisticsLegendRow& row : m_Legend)
            gui->DrawWhiteBlock(row.m_Swatch, row.m_Colour);
}

bool StatisticsPage::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_RangeList && data && static_cast<const ControlNotification*>(data)->m_Code == 0) {
        // A local variable, so a parent must read it during the call and not keep the pointer.
        const int32_t changed = 0;
        NotifyParents(&changed);
    }
    return true;
}
