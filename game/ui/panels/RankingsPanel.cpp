/*
 * Builds, measures, lays out and paints the star map's statistics panel. The constructor sets up
 * the text boxes with their fixed texts; Refresh collects the figures and hands them to
 * SetStatistics, which fills the number columns and runs OnResize again. Sizes come from the texts
 * themselves, so the preferred sizes and the layout share the same measuring helpers. OnResize
 * leaves behind the strip and inset rectangles that Draw paints, so a layout must come before
 * drawing.
 */
#include "game/ui/panels/RankingsPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/EndGameSplash.h"

#include <algorithm>
#include <climits>

namespace {

DECLARE_LOCALIZED_STRING(s_RankingsTitle, "RANKINGS_TITLE");

const char kRankingsGlobals[] = "Data/globals.txt";
// These are defaults: the entries below tie each array to its key in the globals file, so the
// arrays must stay writable.
float s_RankingsFill[4] = {0.0f, 0.0f, 0.0f, 0.8f};
float s_RankingsFillHighlight[4] = {1.0f, 1.0f, 1.0f, 0.2f};
float s_RankingsBorder[4] = {1.0f, 1.0f, 1.0f, 1.0f};
GlobalConstEntry s_RankingsFillEntry(s_RankingsFill, "RANKINGS_FILL_COLOR", ParseConstColor,
                                     kRankingsGlobals);
GlobalConstEntry s_RankingsFillHighlightEntry(s_RankingsFillHighlight, "RANKINGS_FILLHL_COLOR",
                                              ParseConstColor, kRankingsGlobals);
GlobalConstEntry s_RankingsBorderEntry(s_RankingsBorder, "RANKINGS_BORDER_COLOR", ParseConstColor,
                                       kRankingsGlobals);

const float kInsetShade[4] = {0.0f, 0.0f, 0.0f, 0.5f};
constexpr int32_t kStripHeight = 2;
constexpr int32_t kStripGap = 4;

// The box ignores the mouse so that it does not take clicks meant for the panel. Horizontal 0 is
// used for names and labels, 2 for number columns.
void SetUpRankingsText(TextBox& box, Panel* parent, int32_t height, int32_t horizontal)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(horizontal, 0, TextAlign::FLAG_MULTILINE));
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
}

// Without a loaded font the width comes from a layout of a copy, which leaves the box's own layout
// untouched. The INT32_MAX width keeps lines from wrapping.
int32_t RankingsTextWidth(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    if (font.IsLoaded())
        return font.GetTextWidth(box.GetText().c_str(), true);
    TextBlock block = box.GetBlock();
    block.UpdateLayout(INT32_MAX);
    return block.GetWidth();
}

int32_t RankingsTextHeight(const TextBox& box)
{
    TextBlock block = box.GetBlock();
    block.UpdateLayout(INT32_MAX);
    return block.GetHeight();
}

int32_t RankingsLineHeight(const TextBox& box, int32_t fallback)
{
    const Font& font = box.GetBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : fallback;
}

// The three frame helpers treat a null frame as one without borders, so callers can pass m_pInset
// or m_pFrame unchecked.
int32_t FrameOuterWidth(const FrameStyle* frame, int32_t width)
{
    return frame ? frame->OuterWidth(width) : width;
}

int32_t FrameOuterHeight(const FrameStyle* frame, int32_t height)
{
    return frame ? frame->OuterHeight(height) : height;
}

Rect FrameInner(const FrameStyle* frame, const Rect& rect)
{
    Rect inner = rect;
    if (frame)
        frame->GetInnerRect(&inner, rect);
    return inner;
}

} // namespace

void RegisterRankingsPanelLabels()
{
    // __FILE__ has to expand in the source file that declares the labels and constants, so these
    // calls cannot move elsewhere.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

RankingsPanel::RankingsPanel(StrategyClient& client) : MainScreenSidePanel(0, 0), m_Client(client)
{
    SetMouseTransparent(false);
    m_pFrame = &GetThinBorderFillFrame(0);
    m_pBorder = &GetThinBorderFrame();
    m_pInset = GetVeryThinBorderFrame();
    SetUpRankingsText(m_Title, this, kTitleFontHeight, 0);
    // Loads the title font a second time, replacing the plain one from the helper with a shadowed
    // one.
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight, FONT_STYLE_SHADOW));
    SetUpRankingsText(m_Names, this, kTextFontHeight, 0);
    SetUpRankingsText(m_Values, this, kTextFontHeight, 2);
    SetUpRankingsText(m_RowLabels, this, kTextFontHeight, 0);
    std::string names, values;
    for (int32_t i = 0; i < EndGameStatistics::kStatCount; ++i) {
        names += FormatToString("%s:\n", StatToString(i));
        // Two digits per row stand in for the ranks, so the column has a width before
        // SetStatistics runs.
        values += "00\n";
    }
    m_Names.SetText(names);
    m_Values.SetText(values);
    m_RowLabels.SetText(EndGameShipTableHeading());
    for (int32_t c = 0; c < kClassCount; ++c) {
        SetUpRankingsText(m_ClassTitles[size_t(c)], this, kTextFontHeight, 2);
        SetUpRankingsText(m_ClassBodies[size_t(c)], this, kTextFontHeight, 2);
        m_ClassTitles[size_t(c)].SetText(ShipClassLocalizedAbbrev(c));
    }
    m_Close.SetCaption(g_strCommonClose);
    m_Close.SetParent(this);
}

RankingsPanel::~RankingsPanel()
{
    // The children are members and outlive this body, so they are detached while the panel still
    // exists. Looping over a copy keeps the iteration valid as the child list changes.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void RankingsPanel::SetStatistics(const EndGameStatistics& statistics)
{
    m_Title.SetText(s_RankingsTitle);
    std::string ranks;
    for (int32_t i = 0; i < EndGameStatistics::kStatCount; ++i)
        ranks += std::to_string(statistics.m_Ranks[size_t(i)]) + "\n";
    m_Values.SetText(ranks);
    for (int32_t c = 0; c < kClassCount; ++c) {
        std::string body;
        // Negative counts are shown as 0. Each count takes one line, in the order of the array.
        for (int64_t count : statistics.m_ClassCounts[size_t(c)])
            body += FormatGroupedNumber(std::max<int64_t>(count, 0)) + "\n";
        m_ClassBodies[size_t(c)].SetText(body);
    }
    // New figures can change the measured widths, so the same rectangle is laid out again.
    OnResize(GetRect());
}

void RankingsPanel::Refresh()
{
    SetStatistics(CollectEndGameStatistics(m_Client));
}

int32_t RankingsPanel::GetClassColumnWidth(int32_t c) const
{
    const int32_t widest =
        std::max(RankingsTextWidth(m_ClassBodies[size_t(c)]), RankingsTextWidth(m_ClassTitles[size_t(c)]));
    return widest + (c + 1 < kClassCount ? kClassMargin : 0);
}

// The widest of title, statistics, ship table and close button decides, each inset block counted
// with its frame. The outer frame is added last, and the result never falls below kMinWidth.
int32_t RankingsPanel::GetPreferredWidth() const
{
    const int32_t s = GetPanelSeparation();
    int32_t inner = RankingsTextWidth(m_Title);
    inner = std::max(inner,
                     FrameOuterWidth(m_pInset, RankingsTextWidth(m_Names) + s + RankingsTextWidth(m_Values)));
    int32_t table = RankingsTextWidth(m_RowLabels) + s;
    for (int32_t c = 0; c < kClassCount; ++c)
        table += GetClassColumnWidth(c);
    inner = std::max(inner, FrameOuterWidth(m_pInset, table));
    inner = std::max(inner, m_Close.GetPreferredWidth());
    return std::max(kMinWidth, FrameOuterWidth(m_pFrame, inner));
}

int32_t RankingsPanel::GetPreferredHeight() const
{
    const int32_t s = GetPanelSeparation();
    // Each strip is budgeted with a gap on both sides: 2 * (2 + 2 * 4) = 20 pixels for the two.
    const int32_t inner =
        RankingsLineHeight(m_Title, kTitleFontHeight) + s +
        FrameOuterHeight(m_pInset, RankingsTextHeight(m_Names)) + 2 * (kStripHeight + 2 * kStripGap) +
        FrameOuterHeight(m_pInset, RankingsTextHeight(m_RowLabels)) + m_Close.GetPreferredHeight();
    return FrameOuterHeight(m_pFrame, inner);
}

// Works from both ends: the title at the top and the button row below are placed first, then the
// table is stacked upwards from the button. The statistics get whatever height remains between, so
// the steps depend on each other's rectangles and must keep this order.
void RankingsPanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    const Rect inner = FrameInner(m_pFrame, rect);
    // 1. The title, 2. the close button at the bottom right, 3. a strip level with it.
    const int32_t titleHeight = RankingsLineHeight(m_Title, kTitleFontHeight);
    const int32_t bh = m_Close.GetPreferredHeight();
    const StandardLayout layout =
        ComputeStandardLayout(inner, titleHeight, {m_Close.GetPreferredWidth()}, bh, s);
    m_Title.SetRect(layout.m_Title);
    const Rect close = layout.m_Buttons[0];
    m_Close.SetRect(close);
    // Centred on the button's height: with a height of 24 the strip starts 11 pixels below the
    // button's top. It ends at the button's left edge.
    m_Strip1 = Rect{inner.x, close.y + (bh - kStripHeight) / 2, std::max(0, close.x - inner.x), kStripHeight};
    // 4. The ship table stands on the strip.
    const int32_t tableHeight = FrameOuterHeight(m_pInset, RankingsTextHeight(m_RowLabels));
    m_TableRect = Rect{inner.x, close.y - kStripGap - tableHeight, inner.width, tableHeight};
    const Rect t = FrameInner(m_pInset, m_TableRect);
    const int32_t labelWidth = RankingsTextWidth(m_RowLabels);
    m_RowLabels.SetRect(Rect{t.x, t.y, labelWidth, t.height});
    // The classes share the width equally. With t.width 300, s 5 and labelWidth 100, column is
    // (300 - 5 - 100 - 3) / 3 = 64, so the columns start at 105, 169 and 233 from t.x and end at
    // 297. Too narrow a table gives 0, not a negative width.
    const int32_t column = std::max(0, (t.width - s - labelWidth - 3) / 3);
    const int32_t heading = RankingsLineHeight(m_ClassTitles[0], kTextFontHeight);
    for (int32_t c = 0; c < kClassCount; ++c) {
        const int32_t x = t.x + labelWidth + s + c * column;
        m_ClassTitles[size_t(c)].SetRect(Rect{x, t.y, column, heading});
        // The class title uses up the first line, so the body starts one line lower and loses that
        // height.
        m_ClassBodies[size_t(c)].SetRect(Rect{x, t.y + heading, column, std::max(0, t.height - heading)});
    }
    // 5. A second strip above the table, 6. the statistics above it.
    m_Strip2 = Rect{inner.x, m_TableRect.y - kStripGap - kStripHeight, inner.width, kStripHeight};
    const int32_t statsTop = m_Title.GetRect().y + titleHeight + s;
    m_StatsRect = Rect{inner.x, statsTop, inner.width, std::max(0, m_Strip2.y - kStripGap - statsTop)};
    const Rect st = FrameInner(m_pInset, m_StatsRect);
    const int32_t valueWidth = RankingsTextWidth(m_Values);
    // The ranks sit against the right edge at their measured width; the names take the rest, less
    // the separation.
    m_Values.SetRect(Rect{st.x + st.width - valueWidth, st.y, valueWidth, st.height});
    m_Names.SetRect(Rect{st.x, st.y, std::max(0, st.width - valueWidth - s), st.height});
}

// Order matters: the fill goes first, the highlight bar behind the title over it, and the border
// after both so the bar does not cover it. The child boxes are not drawn here.
void RankingsPanel::Draw()
{
    const Rect& rect = GetRect();
    if (m_pFrame)
        m_pFrame->Draw(rect, s_RankingsFill);
    DrawHorizontalBar(Rect{rect.x, rect.y, rect.width, m_Title.GetRect().height + 8},
                      s_RankingsFillHighlight);
    if (m_pBorder)
        m_pBorder->Draw(rect, s_RankingsBorder);
    if (const GUIResources* resources = GUIResources::Get()) {
        resources->DrawWhiteBlock(m_Strip1, s_RankingsBorder);
        resources->DrawWhiteBlock(m_Strip2, s_RankingsBorder);
    }
    if (m_pInset) {
        m_pInset->Draw(m_StatsRect, kInsetShade);
        m_pInset->Draw(m_TableRect, kInsetShade);
    }
}

bool RankingsPanel::OnNotify(Panel* sender, const void* data)
{
    // The sender is compared first because data is read as an int32_t code only for the close
    // button; null data is never dereferenced. False lets the click travel on.
    if (sender == &m_Close && data && *static_cast<const int32_t*>(data) == CONTROL_NOTIFY_CLICKED)
        return false;
    return true;
}
