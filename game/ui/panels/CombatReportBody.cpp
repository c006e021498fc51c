/*
 * Turns one logged battle into a scrollable report. Build picks an event of the local player by
 * system and index, follows its combat id to the client's record, and creates one section panel
 * per side and one row per weapon with a usable icon. LayoutContent then places these panels and
 * stores the rectangles that Draw reads, so a layout has to follow each Build before drawing.
 * Sections measure and place themselves with matching arithmetic, which lets the body reserve a
 * column's height before it positions anything. Child panels are members or owned by unique_ptr,
 * and are detached from their parent before they are destroyed.
 */
#include "game/ui/panels/CombatReportBody.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <algorithm>
#include <sstream>

namespace {

DECLARE_LOCALIZED_STRING(s_ShipsName, "COMBATREPORT_SHIPS_NAME");
DECLARE_LOCALIZED_STRING(s_ShipsTotal, "COMBATREPORT_SHIPS_TOTAL");
DECLARE_LOCALIZED_STRING(s_ShipsLost, "COMBATREPORT_SHIPS_LOST");
DECLARE_LOCALIZED_STRING(s_ShipsDamageGiven, "COMBATREPORT_SHIPS_DAMGIVEN");
DECLARE_LOCALIZED_STRING(s_ShipsDamageTaken, "COMBATREPORT_SHIPS_DAMTAKEN");
DECLARE_LOCALIZED_STRING(s_Allies, "COMBATREPORT_ALLIES");
DECLARE_LOCALIZED_STRING(s_Enemies, "COMBATREPORT_ENEMIES");
// A format string, unlike the plain labels around it: Fill passes the localized section name as
// its one argument and appends the number itself.
DECLARE_LOCALIZED_STRING(s_LostSection, "COMBATREPORT_LOSTSECTION");
DECLARE_LOCALIZED_STRING(s_WeaponsTitle, "COMBATREPORT_WEAPONS_TITLE");
DECLARE_LOCALIZED_STRING(s_NoShips, "COMBATREPORT_NOSHIPS");

// Indexed by ship class, in the same order as the per-class arrays of CombatPlayerStatus; a new
// class needs its code at the matching position.
const char* const kClassCodes[CombatPlayerStatus::kClassCount] = {"DE", "CR", "DN"};

// A class outside the table gives an empty code instead of reading past the array, so a design of
// an unknown class still gets its table line.
std::string ClassCode(int32_t shipClass)
{
    return shipClass >= 0 && shipClass < CombatPlayerStatus::kClassCount ? kClassCodes[shipClass] : "";
}

// The widest line of a text in the box's font.
int32_t TextWidth(const TextBox& box)
{
    // Measures line by line because the table columns and the lost list hold several lines
    // separated by newlines. An empty text gives 0, and a newline at the very end adds no further
    // line.
    int32_t widest = 0;
    std::stringstream lines(box.GetText());
    std::string line;
    while (std::getline(lines, line))
        widest = std::max(widest, FontTextWidth(box.GetTextBlock().GetFont(), line));
    return widest;
}

// The height of the box's text laid out in the width; 0 without text.
int32_t TextHeight(const TextBox& box, int32_t width)
{
    // The width is raised to at least 1, so a caller whose column has shrunk to nothing still asks
    // for a layout in a positive width.
    return box.GetText().empty() ? 0 : box.GetPreferredHeight(std::max(1, width));
}

// Common set-up for the text boxes of the report. The box becomes a child of the parent, so the
// parent's destructor has to detach it again.
void SetUp(TextBox& box, int32_t height, Panel* parent)
{
    LoadTextBoxFont(box, DefaultUIFontDesc(height));
    // The report scrolls as a whole; its boxes show all their lines.
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    // Mouse events are meant to pass through the text to the panels behind it, such as a weapon
    // row that answers tooltip requests.
    box.SetMouseTransparent(true);
    box.SetParent(parent);
}

// Adding integers narrower than int gives an int; the cast brings the sum back to the counter's
// own type, so one helper serves counters of different widths.
template <typename T> void Sum(T& into, T add)
{
    into = static_cast<T>(into + add);
}

} // namespace

void RegisterCombatReportBodyLabels()
{
    // __FILE__ names the source file that holds this call, so the call must stay in the same file
    // as the label declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

// The position in the returned list is the report index used by FindCombatReportEntry and Build,
// so a change to the filter or the order changes which battle an index means. Without a local
// player, or with system id 0, the list is empty.
std::vector<CombatReportEntry> GetCombatReportEntries(const StrategyClient& client, int32_t systemId)
{
    std::vector<CombatReportEntry> entries;
    const StrategyPlayer* local = client.GetLocalPlayer();
    if (!local || systemId == 0)
        return entries;
    for (const PlayerEventTurn& turn : local->m_Events.m_Turns)
        for (const PlayerEvent& event : turn.m_Events)
            if (event.m_Location == systemId && event.m_CombatId != 0)
                entries.push_back({event.m_Description, event.m_Message, event.m_Image, event.m_CombatId});
    return entries;
}

// Rebuilds the whole list on each call, so an index counts against the events logged now. The out
// parameter is written only on success.
bool FindCombatReportEntry(const StrategyClient& client, int32_t systemId, int32_t index,
                           CombatReportEntry& out)
{
    const std::vector<CombatReportEntry> entries = GetCombatReportEntries(client, systemId);
    if (index < 0 || index >= static_cast<int32_t>(entries.size()))
        return false;
    out = entries[static_cast<size_t>(index)];
    return true;
}

// Classes with no ships are left out, and two spaces go only between parts already written. Ship
// counts of 3, 0 and 1 give "DE: 3  DN: 1".
std::string FormatCombatShipSummary(const CombatPlayerStatus& status)
{
    std::string summary;
    for (int32_t i = 0; i < CombatPlayerStatus::kClassCount; ++i) {
        if (status.m_Ships[i] == 0)
            continue;
        if (!summary.empty())
            summary += "  ";
        summary += std::string(kClassCodes[i]) + ": " + FormatGroupedNumber(status.m_Ships[i]);
    }
    return summary.empty() ? std::string(s_NoShips) : summary;
}

// The player id of the pooled record is left alone, so the result keeps the identity of the record
// it started from. The two arguments must be different objects, because a vector cannot insert its
// own range into itself.
void PoolCombatStatus(CombatPlayerStatus& pooled, const CombatPlayerStatus& record)
{
    // Joining the masks means the pool counts as allied with a player as soon as one of its
    // records is: masks 1 and 4 give 5.
    pooled.m_AllyMask |= record.m_AllyMask;
    pooled.m_MaxEngine = std::max(pooled.m_MaxEngine, record.m_MaxEngine);
    pooled.m_MaxClass = std::max(pooled.m_MaxClass, record.m_MaxClass);
    pooled.m_MaxMissile = std::max(pooled.m_MaxMissile, record.m_MaxMissile);
    for (int32_t i = 0; i < CombatPlayerStatus::kClassCount; ++i) {
        Sum(pooled.m_Ships[i], record.m_Ships[i]);
        Sum(pooled.m_Platforms[i], record.m_Platforms[i]);
        Sum(pooled.m_ShipsFielded[i], record.m_ShipsFielded[i]);
        Sum(pooled.m_ShipsLost[i], record.m_ShipsLost[i]);
        Sum(pooled.m_PlatformsLost[i], record.m_PlatformsLost[i]);
    }
    Sum(pooled.m_DamagedShips, record.m_DamagedShips);
    for (int32_t i = 0; i < CombatPlayerStatus::kSectionCount; ++i)
        Sum(pooled.m_SectionLosses[i], record.m_SectionLosses[i]);
    // Designs are appended without merging, so the same design in two pooled records appears as
    // two lines in the table.
    pooled.m_Designs.insert(pooled.m_Designs.end(), record.m_Designs.begin(), record.m_Designs.end());
}

// --- Section ---

CombatReportSection::CombatReportSection()
{
    SetMouseTransparent(true);
    SetUp(m_Name, kNameFontHeight, this);
    SetUp(m_Summary, DefaultUIFontHeight(), this);
    for (TextBox& column : m_Columns)
        SetUp(column, kTableFontHeight, this);
    SetUp(m_Lost, kTableFontHeight, this);
}

// The boxes are members and are destroyed before the Panel base, so they are unlinked here while
// both ends of the parent link still exist.
CombatReportSection::~CombatReportSection()
{
    m_Lost.SetParent(nullptr);
    for (TextBox& column : m_Columns)
        column.SetParent(nullptr);
    m_Summary.SetParent(nullptr);
    m_Name.SetParent(nullptr);
}

// Copies the record but keeps only a pointer to the player, which Draw uses later for the colour;
// the player must outlive the section or be replaced by another Fill. Sizes depend on the texts
// set here, so measuring and layout come afterwards.
void CombatReportSection::Fill(const StrategyPlayer* player, const CombatPlayerStatus& record)
{
    m_Status = record;
    m_pPlayer = player;
    m_Name.SetText(player ? player->m_Name : std::string());
    // Both sprites are emptied first, so a refilled section does not keep the pictures of an
    // earlier player when the new one has none in the sprite table.
    m_Front.Clear();
    m_Back.Clear();
    if (player && !player->m_Avatar.empty() && SpriteTable::HasSprite(player->m_Avatar))
        m_Front.LoadFromTable(SpriteTable::Get(player->m_Avatar));
    if (player && !player->m_Badge.empty() && SpriteTable::HasSprite(player->m_Badge))
        m_Back.LoadFromTable(SpriteTable::Get(player->m_Badge));
    m_Summary.SetText(FormatCombatShipSummary(record));

    // The table is five separate text boxes. Each gets one header line and one line per design in
    // the same order, and this equal line count is all that keeps the rows aligned across columns.
    // Without designs all five stay empty, and the layout then leaves the table out.
    std::string columns[kColumnCount];
    if (!record.m_Designs.empty()) {
        const char* headers[kColumnCount] = {s_ShipsName, s_ShipsTotal, s_ShipsLost, s_ShipsDamageGiven,
                                             s_ShipsDamageTaken};
        for (int32_t i = 0; i < kColumnCount; ++i)
            columns[i] = std::string(headers[i]) + "\n";
        for (const CombatDesignStats& design : record.m_Designs) {
            columns[0] += ClassCode(design.m_ShipClass) + " " + design.m_Name + "\n";
            columns[1] += FormatGroupedNumber(design.m_Ships) + "\n";
            columns[2] += FormatGroupedNumber(design.m_Lost) + "\n";
            columns[3] += FormatGroupedNumber(design.m_ShipDamage) + "\n";
            columns[4] += FormatGroupedNumber(design.m_DamageTaken) + "\n";
        }
    }
    for (int32_t i = 0; i < kColumnCount; ++i)
        m_Columns[i].SetText(columns[i]);

    std::string lost;
    for (int32_t i = 0; i < CombatPlayerStatus::kSectionCount; ++i) {
        if (record.m_SectionLosses[i] == 0)
            continue;
        std::string line = FormatToString(s_LostSection, SectionTypeLocalizedName(i));
        line += " " + FormatGroupedNumber(record.m_SectionLosses[i]);
        // The limit applies to each line by itself, without the newline that joins the lines: a
        // text of 70 chars is cut to 63.
        if (line.size() > kLostLineCapacity)
            line.resize(kLostLineCapacity);
        lost += (lost.empty() ? "" : "\n") + line;
    }
    m_Lost.SetText(lost);
}

// Each column counts with a gap after it, also the last. Widths of 100, 40, 30, 60 and 60 give 290
// + 5 * 10 = 340. LayoutAt makes each box one pixel wider, and the gap after the last column has
// room for those five pixels. The name is not counted here.
int32_t CombatReportSection::GetPreferredWidth() const
{
    int32_t table = 0;
    for (const TextBox& column : m_Columns)
        table += TextWidth(column) + kColumnGap;
    return std::max({table, TextWidth(m_Summary), TextWidth(m_Lost)});
}

// Must add up the same parts under the same conditions as LayoutAt, since the body sizes its
// frames and steps from section to section by this value. With a name 24 high, a summary line of
// 18 and a separation of 4, and nothing else, the result is 24 + 80 + 4 + 18 = 126.
int32_t CombatReportSection::GetHeightFor(int32_t width) const
{
    const int32_t separation = GetPanelSeparation();
    int32_t height = TextHeight(m_Name, width) + kPictureSize;
    if (!m_Summary.GetText().empty())
        height += separation + m_Summary.GetLineHeight();
    if (!m_Columns[0].GetText().empty())
        height += separation + TextHeight(m_Columns[0], TextWidth(m_Columns[0]) + 1);
    if (!m_Lost.GetText().empty())
        height += separation + TextHeight(m_Lost, width);
    return height;
}

// Works downwards with y as the running bottom edge; an empty part takes neither height nor
// separation. The height of the given rectangle is not used.
void CombatReportSection::LayoutAt(const Rect& rect)
{
    const int32_t separation = GetPanelSeparation();
    const int32_t nameHeight = TextHeight(m_Name, rect.width);
    m_Name.SetRect(Rect{rect.x, rect.y, rect.width, nameHeight});
    const int32_t nameBottom = rect.y + nameHeight;
    // The band is the coloured background behind the name and the pictures, reaching one pixel
    // below them.
    m_Band = Rect{rect.x, rect.y, rect.width, nameHeight + kPictureSize + 1};
    m_FrontRect = Rect{rect.x, nameBottom, kPictureSize, kPictureSize};
    // The back picture starts 54 pixels to the right of the front one, and both are 80 wide, so
    // they overlap by 26 pixels.
    m_BackRect = Rect{rect.x + kBackPictureOffset, nameBottom, kPictureSize, kPictureSize};
    int32_t y = nameBottom + kPictureSize;
    if (!m_Summary.GetText().empty()) {
        y += separation;
        m_Summary.SetRect(Rect{rect.x, y, rect.width, m_Summary.GetLineHeight()});
        y += m_Summary.GetLineHeight();
    }
    if (!m_Columns[0].GetText().empty()) {
        y += separation;
        // The first column sets the height for all five, which holds because each column has the
        // same number of lines. The extra pixel of width here matches the box width set in the
        // loop below.
        const int32_t tableHeight = TextHeight(m_Columns[0], TextWidth(m_Columns[0]) + 1);
        int32_t x = rect.x;
        for (TextBox& column : m_Columns) {
            const int32_t width = TextWidth(column) + 1;
            column.SetRect(Rect{x, y, width, tableHeight});
            x += width + kColumnGap;
        }
        y += tableHeight;
    }
    if (!m_Lost.GetText().empty()) {
        y += separation;
        const int32_t lostHeight = TextHeight(m_Lost, rect.width);
        m_Lost.SetRect(Rect{rect.x, y, rect.width, lostHeight});
        y += lostHeight;
    }
    // The section's own rectangle ends where its last part ends, whatever height the caller
    // passed.
    SetRect(Rect{rect.x, rect.y, rect.width, y - rect.y});
}

void CombatReportSection::Draw()
{
    static const float kBackTint[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (const GUIResources* resources = GUIResources::Get()) {
        // A local copy of the player's colour, so halving its alpha for a translucent band does
        // not affect other users of that colour.
        std::array<float, 4> colour = GetPlayerDisplayColor(m_pPlayer);
        colour[3] *= 0.5f;
        resources->DrawWhiteBlock(m_Band, colour.data());
    }
    // The order sets the overlap: band first, then the slightly darkened back picture, then the
    // front picture over its left part.
    if (!m_Back.IsEmpty())
        m_Back.Draw(m_BackRect, kBackTint, 0);
    if (!m_Front.IsEmpty())
        m_Front.Draw(m_FrontRect, kWhite, 0);
}

// --- Weapon row ---

CombatReportWeaponRow::CombatReportWeaponRow()
{
    SetUp(m_Count, DefaultUIFontHeight(), this);
    m_Count.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
}

CombatReportWeaponRow::~CombatReportWeaponRow()
{
    m_Count.SetParent(nullptr);
}

// Looks the weapon up by name in the current game definitions. The name and the number are set
// only after the icon has loaded, so a false result leaves both unchanged, and Build drops such a
// row. The number shown is the weapon's ship damage.
bool CombatReportWeaponRow::Fill(const CombatWeaponStats& report)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const Weapon* weapon =
        weapons ? WeaponList::FindByName(weapons->GetWeapons(), report.m_Weapon.c_str()) : nullptr;
    if (!weapon || weapon->m_IconFile.empty() || !m_Icon.Load(weapon->m_IconFile, weapon->m_IconRect))
        return false;
    m_WeaponName = weapon->m_DisplayName;
    m_Count.SetText(FormatGroupedNumber(report.m_ShipDamage));
    return true;
}

int32_t CombatReportWeaponRow::GetCountWidth() const
{
    return TextWidth(m_Count);
}

// Icon and number are each centred vertically in the row: in a row 40 high the 32 pixel icon
// starts 4 pixels down. The number takes the rest of the width, never less than 0.
void CombatReportWeaponRow::OnResize(const Rect& rect)
{
    m_IconRect = Rect{rect.x, rect.y + (rect.height - kIconSize) / 2, kIconSize, kIconSize};
    const int32_t textX = rect.x + kIconSize + GetPanelSeparation();
    const int32_t line = m_Count.GetLineHeight();
    m_Count.SetRect(
        Rect{textX, rect.y + (rect.height - line) / 2, std::max(0, rect.x + rect.width - textX), line});
}

void CombatReportWeaponRow::Draw()
{
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Icon.Draw(m_IconRect, kWhite, 0);
}

// Answers only tooltip requests, and only once Fill has stored a name. The request counts as
// handled even when there is no panel manager to show the text.
bool CombatReportWeaponRow::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest || m_WeaponName.empty())
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(m_WeaponName.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

// --- Body ---

CombatReportBody::CombatReportBody(StrategyClient& client) : m_Client(client)
{
    SetMouseTransparent(true);
    SetUp(m_Description, DefaultUIFontHeight(), this);
    SetUp(m_AlliesTitle, kTitleFontHeight, this);
    SetUp(m_EnemiesTitle, kTitleFontHeight, this);
    SetUp(m_WeaponsTitle, kTitleFontHeight, this);
    m_AlliesTitle.SetText(s_Allies);
    m_EnemiesTitle.SetText(s_Enemies);
    m_WeaponsTitle.SetText(s_WeaponsTitle);
}

// Sections and rows are detached and destroyed first, while the body is still a complete parent,
// and the member boxes are unlinked after them.
CombatReportBody::~CombatReportBody()
{
    Clear();
    for (TextBox* box : {&m_WeaponsTitle, &m_EnemiesTitle, &m_AlliesTitle, &m_Description})
        box->SetParent(nullptr);
}

// Detaches every panel before the vectors destroy it. The column width returns to 0 because Build
// grows it as a running maximum and would otherwise keep the width of an earlier battle.
void CombatReportBody::Clear()
{
    for (auto* list : {&m_Allies, &m_Enemies})
        for (std::unique_ptr<CombatReportSection>& section : *list)
            section->SetParent(nullptr);
    for (std::unique_ptr<CombatReportWeaponRow>& row : m_WeaponRows)
        row->SetParent(nullptr);
    m_Allies.clear();
    m_Enemies.clear();
    m_WeaponRows.clear();
    m_WeaponColumnWidth = 0;
}

void CombatReportBody::Build(int32_t systemId, int32_t index)
{
    // The id and the lists are reset before the lookups, so a bad index or an unknown battle
    // leaves record id 0 and no sections or rows.
    m_RecordId = 0;
    Clear();
    CombatReportEntry entry;
    if (!FindCombatReportEntry(m_Client, systemId, index, entry) || entry.m_CombatId == 0)
        return;
    const CombatDescriptor* descriptor = m_Client.FindCombatReport(entry.m_CombatId);
    if (!descriptor)
        return;
    m_RecordId = entry.m_CombatId;

    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    m_Picture.Clear();
    if (!entry.m_Image.empty() && SpriteTable::HasSprite(entry.m_Image))
        LoadSpeciesSprite(&m_Picture, entry.m_Image.c_str(), local ? local->GetSpeciesIndex() : 0);
    m_Description.SetText(entry.m_Description);

    // The pooled players (the game's non-player sides) share one record.
    std::vector<CombatPlayerStatus> kept;
    // Remembers the place in the list instead of a pointer, since a later push_back can move the
    // elements. The first pooled record stays in the list and the following ones are merged into
    // it: players A, N1, B, N2, with N1 and N2 pooled, leave A, N1 with N2 added, and B.
    int32_t pooledAt = -1;
    for (const CombatPlayerStatus& record : descriptor->m_Players) {
        const StrategyPlayer* player = m_Client.FindPlayerById(record.m_PlayerId);
        if (player && player->IsNPC()) {
            if (pooledAt >= 0) {
                PoolCombatStatus(kept[static_cast<size_t>(pooledAt)], record);
                continue;
            }
            pooledAt = static_cast<int32_t>(kept.size());
        }
        kept.push_back(record);
    }
    const int32_t localBit = local ? local->GetPlayerIndex() : -1;
    for (const CombatPlayerStatus& record : kept) {
        const StrategyPlayer* player = m_Client.FindPlayerById(record.m_PlayerId);
        // Records whose player the client does not know get no section.
        if (!player)
            continue;
        auto section = std::make_unique<CombatReportSection>();
        section->SetParent(this);
        section->Fill(player, record);
        // A side is allied when it is the local player or when its mask has the local player's
        // bit. With index 2 the bit is 4, so a mask of 5 is allied and a mask of 3 is not. The
        // range check comes before the shift, because shifting by a negative or too large count is
        // undefined.
        const bool allied =
            player == local || (localBit >= 0 && localBit < 32 && (record.m_AllyMask & (1 << localBit)) != 0);
        (allied ? m_Allies : m_Enemies).push_back(std::move(section));
    }
    const int32_t separation = GetPanelSeparation();
    for (const CombatWeaponStats& report : descriptor->m_Weapons) {
        auto row = std::make_unique<CombatReportWeaponRow>();
        if (!row->Fill(report))
            continue;
        row->SetParent(this);
        // All rows share the widest column needed, at least 120. With a separation of 4, a number
        // 50 wide needs 50 + 4 + 82 = 136, while one 20 wide needs 106 and is raised to 120. The
        // number must be filled in before it is measured.
        m_WeaponColumnWidth =
            std::max(m_WeaponColumnWidth,
                     std::max(kMinWeaponColumn, row->GetCountWidth() + separation + kWeaponTextRoom));
        m_WeaponRows.push_back(std::move(row));
    }
}

// Uses the height of the allies title for both sides, which relies on the constructor giving both
// titles the same font height. The gap is also added after the last section.
int32_t CombatReportBody::ColumnHeight(const std::vector<std::unique_ptr<CombatReportSection>>& sections,
                                       int32_t width) const
{
    int32_t height = m_AlliesTitle.GetLineHeight() + GetPanelSeparation();
    for (const std::unique_ptr<CombatReportSection>& section : sections)
        height += section->GetHeightFor(width) + kSectionGap;
    return height;
}

// Places everything from the top down and returns the height used, measured from the top of the
// rectangle. Picture and description share the first band, the two side columns follow, and the
// weapon grid comes last.
int32_t CombatReportBody::LayoutContent(const Rect& rect)
{
    const int32_t separation = GetPanelSeparation();
    const FrameStyle& frame = GetEditBackgroundFrame();
    const int32_t pictureWidth = m_Picture.IsEmpty() ? 0 : m_Picture.GetRect()[2];
    const int32_t pictureHeight = m_Picture.IsEmpty() ? 0 : m_Picture.GetRect()[3];
    m_PictureRect = Rect{rect.x + rect.width - pictureWidth, rect.y, pictureWidth, pictureHeight};
    const int32_t descriptionWidth = std::max(0, rect.width - pictureWidth - 2 * separation);
    const int32_t descriptionHeight = m_Description.GetPreferredHeight(descriptionWidth);
    m_Description.SetRect(Rect{rect.x + separation, rect.y, descriptionWidth, descriptionHeight});

    // Leaves at least 10 pixels between the frames: a width of 700 gives two columns of 345, with
    // the right one starting at 355.
    const int32_t columnWidth = (rect.width - 10) / 2;
    // The probe finds the width inside the frame's border before the height is known. Section
    // heights depend on that width, and OuterHeight then adds the border back.
    Rect probe{0, 0, columnWidth, 0};
    frame.GetInnerRect(&probe, probe);
    const int32_t innerWidth = std::max(0, probe.width);
    // Both frames take the height of the taller side, so they end on the same line even when one
    // side has fewer sections.
    const int32_t height =
        frame.OuterHeight(std::max(ColumnHeight(m_Allies, innerWidth), ColumnHeight(m_Enemies, innerWidth)));
    // The columns start below whichever reaches lower, the picture or the description.
    const int32_t top =
        std::max(m_PictureRect.y + m_PictureRect.height, rect.y + descriptionHeight) + separation;
    m_AlliesFrame = Rect{rect.x, top, columnWidth, height};
    m_EnemiesFrame = Rect{rect.x + rect.width - columnWidth, top, columnWidth, height};
    const std::pair<Rect*, std::pair<TextBox*, std::vector<std::unique_ptr<CombatReportSection>>*>>
        columns[] = {{&m_AlliesFrame, {&m_AlliesTitle, &m_Allies}},
                     {&m_EnemiesFrame, {&m_EnemiesTitle, &m_Enemies}}};
    for (const auto& [frameRect, parts] : columns) {
        Rect inner = *frameRect;
        frame.GetInnerRect(&inner, *frameRect);
        parts.first->SetRect(Rect{inner.x, inner.y, inner.width, parts.first->GetLineHeight()});
        int32_t y = inner.y + parts.first->GetLineHeight() + separation;
        for (std::unique_ptr<CombatReportSection>& section : *parts.second) {
            const int32_t sectionHeight = section->GetHeightFor(inner.width);
            section->LayoutAt(Rect{inner.x, y, inner.width, sectionHeight});
            y += sectionHeight + kSectionGap;
        }
    }
    int32_t bottom = top + height;
    m_WeaponsTitle.SetHidden(m_WeaponRows.empty());
    m_WeaponColumns = 0;
    if (!m_WeaponRows.empty()) {
        const int32_t titleTop = bottom + separation;
        const int32_t titleHeight = m_WeaponsTitle.GetLineHeight();
        m_WeaponsTitle.SetRect(Rect{rect.x, titleTop, rect.width, titleHeight});
        const int32_t gridTop = titleTop + titleHeight + separation;
        // As many columns as fit, but at least one, and no division by a width below 1. With a
        // width of 700 and columns of 120, n is 5 and the gap is (700 - 600) / 6 = 16, the same at
        // both edges and between columns.
        const int32_t n = m_WeaponColumnWidth < 1 ? 1 : std::max(1, rect.width / m_WeaponColumnWidth);
        const int32_t gap = (rect.width - m_WeaponColumnWidth * n) / (n + 1);
        const int32_t rowHeight = std::max(kMinWeaponRow, m_WeaponRows.front()->GetLineHeight());
        m_WeaponColumns = n;
        for (size_t i = 0; i < m_WeaponRows.size(); ++i) {
            const int32_t column = static_cast<int32_t>(i) % n;
            const int32_t line = static_cast<int32_t>(i) / n;
            const Rect cell{rect.x + gap + column * (m_WeaponColumnWidth + gap),
                            gridTop + line * (rowHeight + kWeaponRowGap), m_WeaponColumnWidth, rowHeight};
            m_WeaponRows[i]->SetRect(cell);
            // The last cell is on the lowest line, so the value left after the loop is the bottom
            // of the grid.
            bottom = cell.y + cell.height;
        }
    }
    return bottom - rect.y;
}

// The widest section or side title counts twice, because both columns get equal width; a widest
// section of 340 asks for 680. The result depends on the sections made by the last Build and is at
// least 350.
int32_t CombatReportBody::GetPreferredWidth() const
{
    int32_t widest =
        std::max(FontTextWidth(m_AlliesTitle.GetTextBlock().GetFont(), m_AlliesTitle.GetText()),
                 FontTextWidth(m_EnemiesTitle.GetTextBlock().GetFont(), m_EnemiesTitle.GetText()));
    for (auto* list : {&m_Allies, &m_Enemies})
        for (const std::unique_ptr<CombatReportSection>& section : *list)
            widest = std::max(widest, section->GetPreferredWidth());
    const int32_t weapons = FontTextWidth(m_WeaponsTitle.GetTextBlock().GetFont(), m_WeaponsTitle.GetText());
    return std::max({kMinWidth, 2 * widest, weapons});
}

// Draws only the frames and the picture, at the rectangles kept from the last LayoutContent.
void CombatReportBody::Draw()
{
    static const float kColumnFill[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const FrameStyle& frame = GetEditBackgroundFrame();
    frame.Draw(m_AlliesFrame, kColumnFill);
    frame.Draw(m_EnemiesFrame, kColumnFill);
    if (!m_Picture.IsEmpty())
        m_Picture.Draw(m_PictureRect, kWhite, 0);
}
