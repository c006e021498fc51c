/*
 * Builds two end-of-game dialogs, each made of a picture, two texts and an OK button, and gathers
 * the numbers for the first one's statistics table. CollectEndGameStatistics fills a plain
 * structure that reaches EndGameSplash inside its description. The constructors load texts and
 * picture once, OnResize places the children and works out m_PictureRect, and Draw paints only the
 * background and that picture. The statistics boxes are set up and laid out only when the
 * description asks for them. OK closes either dialog with result 1.
 */
#include "game/ui/panels/EndGameSplash.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/ClientHost.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/PlayerRankings.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <climits>
#include <vector>

DECLARE_LOCALIZED_STRING(s_ShipsBuilt, "RANKINGS_SHIPSBUILT");
DECLARE_LOCALIZED_STRING(s_ShipsInService, "RANKINGS_SHIPSINSERVICE");
DECLARE_LOCALIZED_STRING(s_ShipsLost, "RANKINGS_SHIPSLOST");
DECLARE_LOCALIZED_STRING(s_ShipsKilled, "RANKINGS_SHIPSKILLED");

namespace {

constexpr int32_t kTextFontLarge = 50;
constexpr int32_t kTextFont = 30;
constexpr int32_t kBoldFontLarge = 80;
constexpr int32_t kBoldFont = 50;
constexpr int32_t kStatsFont = 20;
constexpr int32_t kTitleFont = 50;
constexpr int32_t kBodyFont = 30;
// The gaps of the statistics row: labels to values, values to ranks, ranks to
// the heading, the heading to the class columns, and each class column's margin.
constexpr int32_t kColumnGap = 24;
constexpr int32_t kHeadingGap = 64;
constexpr int32_t kClassMargin = 15;
// Equals the spaces OnResize puts between the columns: three gaps of 24, one of 64 and the margins
// of two class columns, 72 + 64 + 30 = 166. It has to change along with them, or the row is no
// longer centred.
constexpr int32_t kRowSlack = 166;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kLargeShade[4] = {0.0f, 0.0f, 0.0f, 0.7f};

void SetUpText(TextBox& box, Panel* parent, int32_t height, bool wrap)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    // Multi-line stays on even without wrapping, because each statistics column is one string with
    // a line break after every entry.
    const uint32_t flags = TextAlign::FLAG_MULTILINE | (wrap ? TextAlign::FLAG_WORDWRAP : 0);
    box.GetTextBlock().SetAlignment(TextAlign(wrap ? 1 : 0, 0, flags));
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
}

// The widest line of the box's text in its own font (measured by height
// while no font is loaded).
int32_t TextWidth(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    if (font.IsLoaded())
        return font.GetTextWidth(box.GetText().c_str(), true);
    // Works on a copy so that the box keeps its own layout. The huge width prevents wrapping,
    // which leaves the longest line as the width.
    TextBlock block = box.GetBlock();
    block.UpdateLayout(INT32_MAX);
    return block.GetWidth();
}

// The picture fitted into the area keeping its proportions, centred across
// and standing on the area's bottom.
Rect FitPicture(const Sprite& picture, const Rect& area)
{
    Rect fitted{0, 0, picture.GetRect()[2], picture.GetRect()[3]};
    // A dialog too small for its button gives a zero or negative height here. The empty result
    // makes Draw skip the picture.
    if (area.width <= 0 || area.height <= 0)
        return Rect{area.x, area.y, 0, 0};
    FitRectAspect(fitted, area);
    fitted.x = area.x + (area.width - fitted.width) / 2;
    // A picture of 400 by 300 in an area of 400 by 500 already fills the width, so it keeps its
    // size and starts 500 - 300 = 200 below the area's top.
    fitted.y = area.y + area.height - fitted.height;
    return fitted;
}

// Ships in service are computed as built minus lost, which can fall below zero: 2 built and 3 lost
// would give -1 and is shown as 0.
int64_t NotNegative(int64_t value)
{
    return std::max<int64_t>(value, 0);
}

} // namespace

// Fills the result from two independent sources, the rankings and the host's history. Where one is
// unavailable its part keeps the initial values, and the other part is still filled.
EndGameStatistics CollectEndGameStatistics(const StrategyClient& client)
{
    EndGameStatistics out;
    const StrategyPlayer* local = client.GetLocalPlayer();
    if (!local)
        return out;
    std::vector<PlayerRanking> rankings;
    std::vector<PlayerStatistics> statistics;
    // Entry i of both lists is taken as the same player. Only the statistics are checked for the
    // id, and the loop ends with the shorter list.
    if (ComputePlayerRankings(&client, rankings, statistics))
        for (size_t i = 0; i < statistics.size() && i < rankings.size(); ++i)
            if (statistics[i].m_PlayerId == static_cast<int32_t>(local->GetID()))
                for (int32_t k = 0; k < EndGameStatistics::kStatCount; ++k) {
                    out.m_Values[size_t(k)] = statistics[i].m_Values[k];
                    out.m_Ranks[size_t(k)] = rankings[i].m_Ranks[k];
                }
    // The counts by ship class: the host keeps every player's statistics.
    const StrategyServer* server = client.GetHost() ? client.GetHost()->GetMachineServer() : nullptr;
    // A client without a host, a host without a server and a player without a record all end up as
    // null here, and the class counts stay as they were.
    const PlayerStatsMap* record = server ? server->GetStatsHistory().Find(local->GetPlayerIndex()) : nullptr;
    if (!record || record->m_Turns.empty())
        return out;
    // The last entry of the history, copied. rbegin may be dereferenced only because the empty
    // case has returned above.
    PlayerStats latest = record->m_Turns.rbegin()->second;
    for (int32_t c = 0; c < EndGameStatistics::kClassCount; ++c) {
        const int64_t built = latest.ClassCounter(PlayerStats::COUNTER_SHIPS, c);
        const int64_t lost = latest.ClassCounter(PlayerStats::COUNTER_SHIPS_LOST, c);
        // The order must match the lines of EndGameShipTableHeading: built, in service, lost,
        // killed. With 12 built, 5 lost and 9 killed this is 12, 7, 5, 9.
        out.m_ClassCounts[size_t(c)] = {built, built - lost, lost,
                                        latest.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, c)};
    }
    return out;
}

// --- EndGameSplash ---

const char* EndGameSplash::PictureEntry(int32_t form)
{
    switch (form) {
    case kFormWin:
        return "ENDGAMESPLASH_WIN";
    case kFormDefeat:
        return "ENDGAMESPLASH_LOSE";
    // Every form other than win and defeat gets this picture.
    default:
        return "ENDGAMESPLASH_DRAW";
    }
}

EndGameSplash::EndGameSplash(const EndGameSplashDesc& desc)
    : m_Desc(desc), m_pBorder(&GetThinBorderFrame()), m_pFill(&GetThinBorderFillFrame(0)), m_Ok(g_strCommonOk)
{
    SetUpText(m_Text, this, desc.m_bLarge ? kTextFontLarge : kTextFont, true);
    SetUpText(m_BoldText, this, desc.m_bLarge ? kBoldFontLarge : kBoldFont, true);
    m_Text.SetText(desc.m_Text);
    m_BoldText.SetText(desc.m_BoldText);
    LoadSpeciesSprite(&m_Picture, PictureEntry(desc.m_Form), desc.m_Avatar);
    m_Ok.SetParent(this);
    // Without the flag the statistics boxes get no parent and no text.
    if (desc.m_bWithStatistics)
        FillStatistics();
}

EndGameSplash::~EndGameSplash()
{
    // Walks a copy because detaching a child changes the list of children. The children are
    // members, so they must be unlinked before they are destroyed.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void EndGameSplash::FillStatistics()
{
    std::string labelText, valueText, rankText;
    // Line i of each of the three strings belongs to statistic i. The lines stand side by side
    // because the boxes share a font height and OnResize gives them the same top.
    for (int32_t i = 0; i < EndGameStatistics::kStatCount; ++i) {
        labelText += FormatToString("%s:\n", StatToString(i));
        valueText += FormatGroupedNumber(m_Desc.m_Statistics.m_Values[size_t(i)]) + "\n";
        rankText += std::to_string(m_Desc.m_Statistics.m_Ranks[size_t(i)]) + "\n";
    }
    const std::string heading = EndGameShipTableHeading();
    for (TextBox* box : {&m_Labels, &m_Values, &m_Ranks, &m_Heading})
        SetUpText(*box, this, kStatsFont, false);
    m_Labels.SetText(labelText);
    m_Values.SetText(valueText);
    m_Ranks.SetText(rankText);
    m_Heading.SetText(heading);
    for (int32_t c = 0; c < EndGameStatistics::kClassCount; ++c) {
        TextBox& title = m_ClassTitles[size_t(c)];
        TextBox& body = m_ClassBodies[size_t(c)];
        SetUpText(title, this, kStatsFont, false);
        SetUpText(body, this, kStatsFont, false);
        title.SetText(ShipClassLocalizedAbbrev(c));
        std::string counts;
        for (int64_t count : m_Desc.m_Statistics.m_ClassCounts[size_t(c)])
            counts += FormatGroupedNumber(NotNegative(count)) + "\n";
        body.SetText(counts);
    }
}

int32_t EndGameSplash::GetPreferredWidth() const
{
    return m_pBorder->OuterWidth(m_Picture.GetRect()[2]);
}

int32_t EndGameSplash::GetPreferredHeight() const
{
    // The texts are not counted, since they are laid over the picture's area and need no room of
    // their own.
    return m_pBorder->OuterHeight(m_Picture.GetRect()[3] + GetPanelSeparation() + m_Ok.GetPreferredHeight());
}

void EndGameSplash::OnParentResize(const Rect& parentRect)
{
    // A large splash covers the screen; the others stay where they are.
    if (m_Desc.m_bLarge)
        SetRect(parentRect);
    else
        Dialog::OnParentResize(parentRect);
}

void EndGameSplash::OnResize(const Rect& rect)
{
    Rect inner = rect;
    m_pBorder->GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    // 1. OK on the bottom edge.
    const int32_t okWidth = m_Ok.GetPreferredWidth();
    const int32_t okHeight = m_Ok.GetPreferredHeight();
    // With an inner width of 1000 starting at 0 and a button of 100, a large splash puts OK at
    // 800, one button width short of the right edge; otherwise it is centred at 450.
    const int32_t okX =
        m_Desc.m_bLarge ? inner.x + inner.width - 2 * okWidth : inner.x + (inner.width - okWidth) / 2;
    // Placed first because the picture's area ends a separation above this rectangle.
    m_Ok.SetRect(Rect{okX, inner.y + inner.height - okHeight, okWidth, okHeight});
    // 2. The texts across the top.
    const int32_t width = std::max(1, inner.width);
    const int32_t textHeight = m_Text.GetPreferredHeight(width);
    m_Text.SetRect(Rect{inner.x, inner.y, inner.width, textHeight});
    m_BoldText.SetRect(
        Rect{inner.x, inner.y + textHeight, inner.width, m_BoldText.GetPreferredHeight(width)});
    // 3. The picture down to a separation above OK.
    m_PictureRect =
        FitPicture(m_Picture, Rect{inner.x, inner.y, inner.width, m_Ok.GetRect().y - s - inner.y});
    // 4. The statistics row in the lowest fifth.
    if (!m_Desc.m_bWithStatistics)
        return;
    // The division comes first and drops the remainder: a height of 903 gives 180 * 4 + 20 = 740,
    // leaving 163 for the row. At a height of 90 the top would be 92, past the bottom, so the
    // height below is held at 0.
    const int32_t top = inner.y + (inner.height / 5) * 4 + 20;
    const int32_t height = std::max(0, inner.y + inner.height - top);
    const int32_t wl = TextWidth(m_Labels), wv = TextWidth(m_Values), wr = TextWidth(m_Ranks);
    const int32_t wh = TextWidth(m_Heading);
    // All class columns share the width of the widest title or body, so they are evenly spaced.
    int32_t widest = 0;
    for (int32_t c = 0; c < EndGameStatistics::kClassCount; ++c)
        widest = std::max({widest, TextWidth(m_ClassTitles[size_t(c)]), TextWidth(m_ClassBodies[size_t(c)])});
    // With an inner width of 1000, classes of 50 and 120, 40, 60 and 150 for heading, ranks,
    // values and labels, the sum is 520; (1000 - 520 - 166) / 2 starts the row at 157. The 3
    // stands for the class columns and must agree with kClassCount. A row wider than the dialog
    // starts left of inner.x.
    int32_t x = inner.x + (inner.width - 3 * widest - wh - wr - wv - wl - kRowSlack) / 2;
    m_Labels.SetRect(Rect{x, top, wl, height});
    x += wl + kColumnGap;
    m_Values.SetRect(Rect{x, top, wv, height});
    x += wv + kColumnGap;
    m_Ranks.SetRect(Rect{x, top, wr, height});
    x += wr + kHeadingGap;
    m_Heading.SetRect(Rect{x, top, wh, height});
    x += wh + kColumnGap;
    const int32_t column = widest + kClassMargin;
    for (int32_t c = 0; c < EndGameStatistics::kClassCount; ++c) {
        TextBox& title = m_ClassTitles[size_t(c)];
        // The bodies start one title line down, level with the heading's second line, as both use
        // the same font height.
        const int32_t line = title.GetLineHeight();
        title.SetRect(Rect{x, top, column, line});
        m_ClassBodies[size_t(c)].SetRect(Rect{x, top + line, column, std::max(0, height - line)});
        x += column;
    }
}

void EndGameSplash::Draw()
{
    const Rect& rect = GetRect();
    // A large splash gets only a translucent shade and no frame, although OnResize still insets
    // its contents by the border.
    if (m_Desc.m_bLarge) {
        if (const GUIResources* resources = GUIResources::Get())
            resources->DrawWhiteBlock(rect, kLargeShade);
    } else {
        m_pFill->Draw(rect, g_EndgameFillColor);
        DrawHorizontalBar(rect, g_EndgameFillhlColor);
        m_pBorder->Draw(rect, g_EndgameBorderColor);
    }
    if (m_PictureRect.width > 0 && m_PictureRect.height > 0)
        DrawSpritePart(m_Picture, m_PictureRect, kWhite, 0);
}

bool EndGameSplash::OnNotify(Panel* sender, const void* data)
{
    // The data is read as starting with an int32_t code. Everything other than a click on OK is
    // swallowed here without effect.
    if (sender == &m_Ok && data && *static_cast<const int32_t*>(data) == CONTROL_NOTIFY_CLICKED)
        Close(1);
    return true;
}

// --- AIRebellionSplash ---

AIRebellionSplash::AIRebellionSplash(const std::string& title, const std::string& text, bool byVirus)
    : m_pBorder(&GetThinBorderFrame()), m_pFill(&GetThinBorderFillFrame(0)),
      m_pPictureEntry(byVirus ? "AIREBELLION_SPLASH_TERMBYVIRUS" : "AIREBELLION_SPLASH"), m_Ok(g_strCommonOk)
{
    // A name missing from the sprite table leaves the picture unloaded; the texts and the button
    // are set up all the same.
    if (const SpriteEntry* entry = SpriteTable::Find(m_pPictureEntry))
        m_Picture.LoadFromTable(*entry);
    m_Ok.SetParent(this);
    SetUpText(m_Body, this, kBodyFont, true);
    SetUpText(m_Title, this, kTitleFont, true);
    m_Title.SetText(title);
    m_Body.SetText(text);
}

AIRebellionSplash::~AIRebellionSplash()
{
    // A copy again, for the same reason as in EndGameSplash.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t AIRebellionSplash::GetPreferredWidth() const
{
    return m_pBorder->OuterWidth(m_Picture.GetRect()[2]);
}

int32_t AIRebellionSplash::GetPreferredHeight() const
{
    // Title and body share the picture's area, so they add no height here either.
    return m_pBorder->OuterHeight(m_Picture.GetRect()[3] + m_Ok.GetPreferredHeight() + GetPanelSeparation());
}

void AIRebellionSplash::OnResize(const Rect& rect)
{
    Rect inner = rect;
    m_pBorder->GetInnerRect(&inner, rect);
    const int32_t m = GetPanelSeparation();
    const int32_t width = std::max(1, inner.width);
    // 1.
    const int32_t okWidth = m_Ok.GetPreferredWidth();
    const int32_t okHeight = m_Ok.GetPreferredHeight();
    // The body and the picture are both measured up from this rectangle, so it has to be set
    // before them.
    m_Ok.SetRect(
        Rect{inner.x + (inner.width - okWidth) / 2, inner.y + inner.height - okHeight, okWidth, okHeight});
    // 2.
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetPreferredHeight(width)});
    // 3. Its bottom a separation and one line above OK.
    const int32_t bodyHeight = m_Body.GetPreferredHeight(width);
    // The body hangs from this line and grows upward. With OK at 500, a separation of 8 and lines
    // of 30, the bottom is at 462, and a body of 90 starts at 372.
    const int32_t bodyBottom = m_Ok.GetRect().y - m - m_Body.GetLineHeight();
    m_Body.SetRect(Rect{inner.x, bodyBottom - bodyHeight, inner.width, bodyHeight});
    // 4.
    m_PictureRect =
        FitPicture(m_Picture, Rect{inner.x, inner.y, inner.width, m_Ok.GetRect().y - m - inner.y});
}

void AIRebellionSplash::Draw()
{
    const Rect& rect = GetRect();
    m_pFill->Draw(rect, g_EndgameFillColor);
    DrawHorizontalBar(rect, g_EndgameFillhlColor);
    m_pBorder->Draw(rect, g_EndgameBorderColor);
    if (m_PictureRect.width > 0 && m_PictureRect.height > 0)
        DrawSpritePart(m_Picture, m_PictureRect, kWhite, 0);
}

bool AIRebellionSplash::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_Ok && data && *static_cast<const int32_t*>(data) == CONTROL_NOTIFY_CLICKED)
        Close(1);
    return true;
}

std::string EndGameShipTableHeading()
{
    // The empty first line stands beside the class titles, so that each label lines up with its
    // count in the class bodies.
    return std::string("\n") + s_ShipsBuilt + "\n" + s_ShipsInService + "\n" + s_ShipsLost + "\n" + s_ShipsKilled +
           "\n";
}

void RegisterEndGameSplashLabels()
{
    // __FILE__ names this source file, so the call has to stay in the file that declares the
    // s_Ships labels.
    RegisterLabelsDeclaredIn(__FILE__);
}
