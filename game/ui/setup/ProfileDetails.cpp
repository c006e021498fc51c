/*
 * Turns one profile record into four text columns and a grid of badge pictures. ShowProfile copies
 * the record, builds the column texts and their widths, collects the badges and then lays the
 * panel out, in that order, because the layout reads the widths and the badge list left by the
 * steps before it. The text boxes are child panels, while the rule and the badge pictures are
 * drawn directly by Draw from rectangles that the layout stored. A badge without a place has an
 * empty rectangle, which Draw takes as the sign to skip it.
 */
#include "game/ui/setup/ProfileDetails.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

DECLARE_LOCALIZED_STRING(s_StatsSpecies, "PROFILEMAN_STATS_SPECIES");
DECLARE_LOCALIZED_STRING(s_StatsGames, "PROFILEMAN_STATS_GAMES");
DECLARE_LOCALIZED_STRING(s_StatsWins, "PROFILEMAN_STATS_WINS");
DECLARE_LOCALIZED_STRING(s_StatsLosses, "PROFILEMAN_STATS_LOSSES");
DECLARE_LOCALIZED_STRING(s_BadgesEmpty, "PROFILEMAN_BADGES_EMPTY");
DECLARE_LOCALIZED_STRING(s_BadgesTitle, "PROFILEMAN_BADGES_TITLE");

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Falls back to the block's nominal font height while no font is loaded, so the layout still gets
// usable heights.
int32_t LineHeight(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetTextBlock().GetFontHeight();
}

// The widest line of the box's text.
int32_t TextWidth(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    const std::string& text = box.GetTextBlock().GetText();
    int32_t widest = 0;
    size_t start = 0;
    // The test is <= so that an empty text still gets one pass. For "ab\ncde" the passes start at
    // 0 and 3; the second ends at 6, the text's size, and start becomes 7, which ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        widest =
            std::max(widest, font.IsLoaded() ? font.GetTextWidth(line.c_str(), false)
                                             : MeasureTextWidth(line, box.GetTextBlock().GetFontHeight()));
        start = end + 1;
    }
    return widest;
}

void SetUpText(TextBox& box, int32_t fontHeight, bool multiline)
{
    LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(
        TextAlign(1, multiline ? 0 : 1, multiline ? TextAlign::FLAG_MULTILINE : 0));
    box.SetMouseTransparent(true);
}

// The badge's picture: the sprite table's element of its name, else its image.
bool LoadBadgeSprite(Sprite& sprite, const BadgeEntry& entry)
{
    // A name found in the table decides the result: if loading from the table fails, the image
    // file is not tried.
    if (const SpriteEntry* table = SpriteTable::Find(entry.m_Name))
        return sprite.LoadFromTable(*table);
    return !entry.m_File.empty() && sprite.Load(entry.m_File, nullptr);
}

} // namespace

// The call passes this source file's own name, so it has to stay in the same file as the strings
// declared above.
void RegisterProfileDetailsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

ProfileDetails::ProfileDetails()
{
    const char* const* headings[kColumnCount] = {&s_StatsSpecies, &s_StatsGames, &s_StatsWins,
                                                 &s_StatsLosses};
    for (int32_t i = 0; i < kColumnCount; ++i) {
        Column& column = m_Columns[i];
        column.m_Heading.SetParent(this);
        column.m_Values.SetParent(this);
        SetUpText(column.m_Heading, DefaultUIFontHeight(), true);
        SetUpText(column.m_Values, kValueFontHeight, true);
        column.m_Heading.SetText(*headings[i]);
    }
    m_BadgesTitle.SetParent(this);
    SetUpText(m_BadgesTitle, kValueFontHeight, false);
    // Replaces the centred alignment that SetUpText has just set, so it must come after that call.
    m_BadgesTitle.GetTextBlock().SetAlignment(TextAlign(0, 0, 0));
    m_BadgesTitle.SetText(std::string(s_BadgesTitle) + ":");
    m_Empty.SetParent(this);
    SetUpText(m_Empty, DefaultUIFontHeight(), false);
    m_Empty.SetText(s_BadgesEmpty);
    m_Empty.SetHidden(true);
}

// The children are members of this object and are destroyed after this body has run, so they are
// unlinked here while they all still exist. The loop walks a copy of the child list, so that
// unlinking a child cannot disturb the iteration.
ProfileDetails::~ProfileDetails()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Builds one text per column with a line per playable species, so the same line number in the four
// boxes belongs to the same species. With 12 games for the first species and 3 for the second, the
// games text begins "12\n3\n". A species without a name gets an empty line, which keeps the rows
// level.
void ProfileDetails::FillStatistics()
{
    std::string values[kColumnCount];
    char number[32];
    for (int32_t species : kPlayableSpecies) {
        const char* name = SpeciesLocalizedName(species);
        values[0] += std::string(name ? name : "") + "\n";
        snprintf(number, sizeof(number), "%d\n", m_Record.m_Games[species]);
        values[1] += number;
        snprintf(number, sizeof(number), "%d\n", m_Record.m_Wins[species]);
        values[2] += number;
        snprintf(number, sizeof(number), "%d\n", m_Record.m_Losses[species]);
        values[3] += number;
    }
    for (int32_t i = 0; i < kColumnCount; ++i) {
        Column& column = m_Columns[i];
        column.m_Values.SetText(values[i]);
        // The column is as wide as the wider of heading and values, plus 5 pixels of slack. The
        // fonts must be set before this, as the widths are measured with them.
        column.m_Width = std::max(TextWidth(column.m_Heading), TextWidth(column.m_Values)) + 5;
    }
}

void ProfileDetails::ShowProfile(const ProfileSummary* record)
{
    m_bHasProfile = record != nullptr;
    // Without a record the defaults are used, so the columns show default numbers and no profile's
    // data lingers.
    m_Record = record ? *record : ProfileSummary{};
    FillStatistics();
    UpdateBadges();
    OnResize(GetRect());
}

void ProfileDetails::ClearBadges()
{
    m_Badges.clear();
    m_Empty.SetHidden(false);
}

// Rebuilds the badge list from the held record. The new badges have no rectangles yet, so a layout
// must follow before they are drawn, as ShowProfile does with OnResize.
void ProfileDetails::UpdateBadges()
{
    ClearBadges();
    if (!m_Record.m_IsBadgeEarned)
        return;
    // Keyed by picture: one met twice (two species share it) goes after the
    // ones met once; later repeats are ignored.
    std::vector<const BadgeEntry*> once;
    std::vector<const BadgeEntry*> twice;
    // Remembers pictures already moved to the second list. Without it a third meeting would find
    // the picture missing from the first list and add it there again.
    std::vector<std::string> seenTwice;
    for (int32_t species : kPlayableSpecies) {
        for (const BadgeEntry& entry : BadgeDictionary::Get().GetEntries(species)) {
            if (!entry.m_Flag || entry.m_File.empty() || !m_Record.m_IsBadgeEarned(entry.m_Name.c_str()))
                continue;
            if (std::find(seenTwice.begin(), seenTwice.end(), entry.m_File) != seenTwice.end())
                continue;
            auto first = std::find_if(once.begin(), once.end(),
                                      [&](const BadgeEntry* met) { return met->m_File == entry.m_File; });
            if (first == once.end()) {
                once.push_back(&entry);
            } else {
                twice.push_back(*first);
                seenTwice.push_back(entry.m_File);
                once.erase(first);
            }
        }
    }
    // Pictures met in the order A, B, A, C leave B and C in the first list and A in the second, so
    // they are shown as B, C, A.
    once.insert(once.end(), twice.begin(), twice.end());
    for (const BadgeEntry* entry : once) {
        auto badge = std::make_unique<Badge>();
        if (!LoadBadgeSprite(badge->m_Sprite, *entry))
            continue; // a picture that does not load is dropped
        m_Badges.push_back(std::move(badge));
    }
    // Counts the pictures that loaded, not the badges earned: if none loads, the empty text stays
    // visible.
    m_Empty.SetHidden(!m_Badges.empty());
}

void ProfileDetails::AddBadgeForTest()
{
    m_Badges.push_back(std::make_unique<Badge>());
    m_Empty.SetHidden(true);
}

void ProfileDetails::OnResize(const Rect& rect)
{
    const int32_t d = LineHeight(m_Columns[0].m_Heading);
    const int32_t e = LineHeight(m_Columns[0].m_Values) * kPlayableSpeciesCount;
    // The rule is 2 pixels thick and starts 2 below the heading line; the values start at d + 6,
    // which leaves 2 pixels under it as well.
    m_Rule = Rect{rect.x, rect.y + d + 2, rect.width, 2};
    int32_t total = 0;
    for (const Column& column : m_Columns)
        total += column.m_Width;
    // The spare width is split into five gaps, one before, three between and one after the
    // columns. With a width of 500 and columns totalling 380, each gap is 120 / 5 = 24. The panel
    // separation is the minimum, so columns too wide for the panel run past its right edge rather
    // than touch.
    const int32_t gap = std::max(GetPanelSeparation(), std::max(0, rect.width - total) / (kColumnCount + 1));
    int32_t x = rect.x + gap;
    for (Column& column : m_Columns) {
        column.m_Heading.SetRect(Rect{x, rect.y, column.m_Width, d});
        column.m_Values.SetRect(Rect{x, rect.y + d + 6, column.m_Width, e});
        x += column.m_Width + gap;
    }
    const int32_t titleTop = rect.y + d + e + 6 + 20;
    const int32_t titleHeight = LineHeight(m_BadgesTitle);
    m_BadgesTitle.SetRect(Rect{rect.x, titleTop, rect.width, titleHeight});
    const int32_t areaTop = titleTop + titleHeight + GetPanelSeparation();
    // The badges get whatever height remains below the title, never less than zero.
    m_BadgeArea = Rect{rect.x, areaTop, rect.width, std::max(0, rect.y + rect.height - areaTop)};
    m_Empty.SetRect(m_BadgeArea);
    LayoutBadges();
}

void ProfileDetails::LayoutBadges()
{
    if (m_Badges.empty())
        return;
    // Clears the places from an earlier layout; otherwise a badge that no longer fits would still
    // be drawn at its old position.
    for (auto& badge : m_Badges)
        badge->m_Rect = Rect{};
    const int32_t count = static_cast<int32_t>(m_Badges.size());
    if (count > kGridColumns * kGridRows)
        LogWarningLevel(2, "Not enough space to display %d badges in profile manager.\n", count);
    const int32_t w = m_BadgeArea.width;
    const int32_t h = m_BadgeArea.height;
    // The largest square that fits both ways. An area of 400 by 206 gives min(390 / 4, 200 / 2) =
    // 97, so left is 3 and top is 5 from the area's corner.
    const int32_t s = std::max(0, std::min((w - 10) / kGridColumns, (h - 6) / kGridRows));
    const int32_t left = m_BadgeArea.x + (w - (kGridColumns - 1) * kBadgeGap - kGridColumns * s) / 2;
    const int32_t top = m_BadgeArea.y + (h - kGridRows * s - kBadgeGap) / 2;
    // The right and bottom limits mirror the left and top margins. In the same example they are
    // 397 and 201: the fourth badge spans 300 to 397 and just fits, the fifth wraps to the second
    // row, and a third row would pass 201.
    const int32_t right = m_BadgeArea.x + w - (left - m_BadgeArea.x);
    const int32_t bottom = m_BadgeArea.y + h - (top - m_BadgeArea.y);
    int32_t x = left;
    int32_t y = top;
    for (auto& badge : m_Badges) {
        if (x + s > right) {
            x = left;
            y += s + kBadgeGap;
        }
        if (y + s > bottom)
            break; // the rest keep empty rectangles
        badge->m_Rect = Rect{x, y, s, s};
        x += s + kBadgeGap;
    }
}

void ProfileDetails::Draw()
{
    if (GUIResources* resources = GUIResources::Get())
        resources->DrawWhiteBlock(m_Rule, kWhite);
    // Skips badges whose rectangle is empty because the grid had no room for them.
    for (const auto& badge : m_Badges)
        if (badge->m_Rect.width > 0)
            badge->m_Sprite.Draw(badge->m_Rect, kWhite, 0);
}
