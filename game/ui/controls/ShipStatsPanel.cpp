/*
 * Shows a ship design's figures in two columns, values on the left and weapon mounts by turret row
 * on the right, or a single "unavailable" message in their place. The constructor loads fonts and
 * measures captions, and OnResize depends on the heights and widths it stores. ShowDesign switches
 * between the two states through Clear and SetShown, then fills every row. A click on a weapon in
 * a turret row arrives in OnNotify, which moves the mark and passes the row and weapon key on to
 * the parents.
 */
#include "game/ui/controls/ShipStatsPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/DesignBankMask.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cstdio>

namespace {

// The design flag that takes a design out of battles: no tactical figures.
constexpr uint32_t kNoTacticalFlag = 1024u;

DECLARE_LOCALIZED_STRING(s_Title, "SHIPSTATS_TITLE");
DECLARE_LOCALIZED_STRING(s_Unavailable, "SHIPSTATS_UNAVAILABLE");
DECLARE_LOCALIZED_STRING(s_SavCost, "SHIPSTATS_STAT_SAVCOST");
DECLARE_LOCALIZED_STRING(s_ConCost, "SHIPSTATS_STAT_CONCOST");
DECLARE_LOCALIZED_STRING(s_Armor, "SHIPSTATS_STAT_ARMOR");
DECLARE_LOCALIZED_STRING(s_Mass, "SHIPSTATS_STAT_MASS");
DECLARE_LOCALIZED_STRING(s_Range, "SHIPSTATS_STAT_RANGE");
DECLARE_LOCALIZED_STRING(s_Speed, "SHIPSTATS_STAT_SPEED");
DECLARE_LOCALIZED_STRING(s_TacSpeed, "SHIPSTATS_STAT_TACSPEED");
DECLARE_LOCALIZED_STRING(s_TacTurn, "SHIPSTATS_STAT_TACTURN");
DECLARE_LOCALIZED_STRING(s_NodeSpeed, "SHIPSTATS_STAT_NODESPEED");
DECLARE_LOCALIZED_STRING(s_TurretsTitle, "SHIPSTATS_TURRETS_TITLE");
DECLARE_LOCALIZED_STRING(s_Small, "SHIPSTATS_TURRETS_SMALL");
DECLARE_LOCALIZED_STRING(s_Medium, "SHIPSTATS_TURRETS_MEDIUM");
DECLARE_LOCALIZED_STRING(s_Large, "SHIPSTATS_TURRETS_LARGE");
DECLARE_LOCALIZED_STRING(s_Special, "SHIPSTATS_TURRETS_SPECIAL");

// Holds the addresses of the string pointers, not the texts, so a caption is read when it is used.
// The order is the row order that ShowDesign fills by number: row 5, for instance, must stay the
// speed row.
const char* const* const kValueCaptions[ShipStatsPanel::kValueRows] = {
    &s_SavCost, &s_ConCost, &s_Armor, &s_Mass, &s_Range, &s_Speed, &s_TacSpeed, &s_TacTurn};
const char* const* const kTurretCaptions[ShipStatsPanel::kTurretRows] = {&s_Small, &s_Medium, &s_Large,
                                                                         &s_Special};

// Falls back to the box's nominal font height while no font is loaded, so layout still gets a
// usable height.
int32_t LineHeight(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetFontHeight();
}

int32_t LabelLineHeight(const TextLabel& label)
{
    const Font& font = label.GetFont();
    if (font.IsLoaded())
        return font.GetLineHeight();
    return DefaultUIFontDesc(0).m_Height;
}

} // namespace

// Kinds 1 to 3 pick the first three turret captions, so kind 2 reads index 1, the medium text. The
// special caption is never returned here; hidden or out-of-range kinds give an empty string.
std::string TurretSizeText(bool hidden, int32_t kind)
{
    if (hidden || kind < 1 || kind > 3)
        return std::string();
    return *kTurretCaptions[kind - 1];
}

// Locked wins over the kind and gives 3. Otherwise kind 2 gives 1, kind 3 gives 2 and every other
// kind gives 0.
int32_t DesignIconIndex(bool locked, int32_t kind)
{
    if (locked)
        return 3;
    return kind == 2 ? 1 : kind == 3 ? 2 : 0;
}

// An unknown selector gives an empty string, never null, so the result can be used as text
// directly.
const char* GetShipStatsText(int32_t which)
{
    switch (which) {
    case SHIPSTATS_TEXT_UNAVAILABLE:
        return s_Unavailable;
    case SHIPSTATS_TEXT_CONCOST:
        return s_ConCost;
    case SHIPSTATS_TEXT_SAVCOST:
        return s_SavCost;
    case SHIPSTATS_TEXT_RANGE:
        return s_Range;
    case SHIPSTATS_TEXT_ARMOR:
        return s_Armor;
    case SHIPSTATS_TEXT_SPEED:
        return s_Speed;
    case SHIPSTATS_TEXT_NODESPEED:
        return s_NodeSpeed;
    default:
        return "";
    }
}

void RegisterShipStatsPanelLabels()
{
    // __FILE__ names this source file, so the call has to stay in the same file as the string
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

ShipStatsPanel::ShipStatsPanel(const float* borderColor, const float* fillColor, const float* bandColor)
    : m_BorderFrame(GetThinBorderFrame()), m_FillFrame(GetThinBorderFillFrame(0))
{
    // Each colour is read as exactly four floats and copied, so the caller's arrays need not
    // outlive the constructor.
    std::copy(borderColor, borderColor + 4, m_Border);
    std::copy(fillColor, fillColor + 4, m_FillColor);
    std::copy(bandColor, bandColor + 4, m_Band);

    m_Title.SetParent(this);
    m_Title.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetText(s_Title);
    m_Number.SetParent(this);
    m_Number.GetTextBlock().SetAlignment(TextAlign(2, 1, 0));
    m_Number.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Number, DefaultUIFontDesc(kTitleFontHeight));
    m_Unavailable.SetParent(this);
    m_Unavailable.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    m_Unavailable.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Unavailable, DefaultUIFontDesc(DefaultUIFontDesc(0).m_Height));
    m_Unavailable.SetText(s_Unavailable);

    // The value column fits the widest caption, a gap and six digits.
    int32_t widest = 0;
    for (int32_t i = 0; i < kValueRows; ++i) {
        m_Values[i].SetParent(this);
        m_Values[i].SetCaption(*kValueCaptions[i]);
        widest = std::max(widest, m_Values[i].TextWidth(*kValueCaptions[i]));
    }
    // Row 5 swaps its caption for the node speed one in ShowDesign, so that text has to be
    // measured too or it could overrun the column.
    widest = std::max(widest, m_Values[0].TextWidth(s_NodeSpeed));
    m_RowHeight = LabelLineHeight(m_Values[0]);
    m_ValueWidth = widest + 100 + m_Values[0].TextWidth("999999");

    m_TurretsTitle.SetParent(this);
    m_TurretsTitle.GetTextBlock().SetAlignment(TextAlign(0, 0, 0));
    m_TurretsTitle.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_TurretsTitle, DefaultUIFontDesc(DefaultUIFontDesc(0).m_Height));
    m_TurretsTitle.SetText(s_TurretsTitle);
    int32_t widestTurret = 0;
    // All four captions are measured before any row is set up, because every row gets the same
    // caption width and the counts then line up.
    for (int32_t i = 0; i < kTurretRows; ++i)
        widestTurret =
            std::max(widestTurret, MeasureTextWidth(*kTurretCaptions[i], DefaultUIFontDesc(0).m_Height));
    for (int32_t i = 0; i < kTurretRows; ++i) {
        ShipStatsTurretRow& row = m_Turrets[i];
        row.SetParent(this);
        row.SetCaption(*kTurretCaptions[i]);
        row.SetCaptionWidth(std::max(0, widestTurret + 100));
        row.SetCountWidth(50);
        // Small and large mounts stand on the band colour.
        if (i == 0 || i == 2)
            row.SetBackgroundColor(m_Band);
        // The height keeps growing to the tallest row's need, so all turret rows end up sharing
        // one height that is never below kMinTurretRowHeight.
        const int32_t text = std::max(LineHeight(row.GetCaption()), LineHeight(row.GetCount()));
        m_TurretRowHeight =
            std::max(m_TurretRowHeight, std::max(kMinTurretRowHeight, row.GetFrame().OuterHeight(text)));
    }
    // The two columns stand side by side, so the taller one decides the content height.
    m_ContentHeight =
        std::max(kValueRows * m_RowHeight, LineHeight(m_TurretsTitle) + kTurretRows * m_TurretRowHeight);
    // The panel starts out showing the message until a design is given.
    Clear(true);
}

ShipStatsPanel::~ShipStatsPanel() = default;

void ShipStatsPanel::Clear(bool unavailable)
{
    SetShown(!unavailable);
}

// The message and the figures share the same area, so exactly one of them is visible at a time.
// The title and number stay visible in both states.
void ShipStatsPanel::SetShown(bool shown)
{
    m_bShown = shown;
    m_Unavailable.SetHidden(shown);
    for (TextLabel& value : m_Values)
        value.SetHidden(!shown);
    m_TurretsTitle.SetHidden(!shown);
    for (ShipStatsTurretRow& row : m_Turrets)
        row.SetHidden(!shown);
}

// Selects within one row only and leaves marks in other rows alone; call ClearMarks first for a
// single mark. Rows out of range are ignored.
void ShipStatsPanel::MarkWeapon(int32_t row, int32_t key)
{
    if (row >= 0 && row < kTurretRows)
        m_Turrets[row].SelectKey(key);
}

void ShipStatsPanel::ClearMarks()
{
    for (ShipStatsTurretRow& row : m_Turrets)
        row.ClearSelection();
}

void ShipStatsPanel::SetNumber(int32_t number)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 is
    // enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    m_Number.SetText(text);
}

bool ShipStatsPanel::OnNotify(Panel* sender, const void* data)
{
    const auto* click = static_cast<const TurretRowNotification*>(data);
    for (int32_t i = 0; i < kTurretRows; ++i) {
        // The sender is compared before the data is read, since only the turret rows are known to
        // send this type. Other senders, null data and other kinds change nothing, yet the method
        // still returns true.
        if (sender != &m_Turrets[i] || !click || click->m_Kind != 0)
            continue;
        ClearMarks();
        MarkWeapon(i, click->m_Key);
        // The notification lives on the stack, so a receiver has to copy what it needs before
        // returning.
        ShipStatsNotification out{0, i, click->m_Key};
        NotifyParents(&out);
        return true;
    }
    return true;
}

void ShipStatsPanel::OnResize(const Rect& rect)
{
    Rect inner;
    m_BorderFrame.GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    const int32_t right = inner.x + inner.width;
    const int32_t bottom = inner.y + inner.height;
    const int32_t titleHeight = LineHeight(m_Title);
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, titleHeight});
    // Shares the title's rectangle; the different alignments set in the constructor place the two
    // texts apart.
    m_Number.SetRect(Rect{inner.x, inner.y, inner.width, titleHeight});
    const int32_t b = inner.y + titleHeight + s;
    const int32_t d = std::min(m_ContentHeight, bottom - b);

    // Spare height is spread over the seven gaps between eight rows. With rows of 14 and d at 140,
    // 28 is left over and each gap is 4, so the last row ends at 140. Without spare height the
    // rows keep their size and are not squeezed.
    const int32_t gap = kValueRows * m_RowHeight < d ? (d - kValueRows * m_RowHeight) / 7 : 0;
    for (int32_t i = 0; i < kValueRows; ++i)
        m_Values[i].SetRect(Rect{inner.x + kIndent, b + i * (m_RowHeight + gap), m_ValueWidth, m_RowHeight});

    // The turret column starts one indent after the value column and takes the rest of the inner
    // width.
    const int32_t t = inner.x + kIndent + m_ValueWidth + kIndent;
    const int32_t turretsTitleHeight = LineHeight(m_TurretsTitle);
    m_TurretsTitle.SetRect(Rect{t, b, right - t, turretsTitleHeight});
    const int32_t spare = turretsTitleHeight - kTurretRows * m_TurretRowHeight;
    const int32_t turretGap = spare > 0 ? spare / 3 : 0;
    int32_t y = b + turretsTitleHeight;
    for (ShipStatsTurretRow& row : m_Turrets) {
        row.SetRect(Rect{t + kTurretIndent, y, right - t - kTurretIndent, m_TurretRowHeight});
        y += m_TurretRowHeight + turretGap;
    }
    m_Unavailable.SetRect(Rect{inner.x, b, inner.width, d});
}

int32_t ShipStatsPanel::GetPreferredHeight(int32_t) const
{
    const int32_t s = GetPanelSeparation();
    // The message and the turret heading are given the same font in the constructor, so the
    // message's line height can stand for the heading's here.
    const int32_t content =
        std::max(LineHeight(m_Unavailable) + kTurretRows * m_TurretRowHeight, kValueRows * m_RowHeight);
    return m_BorderFrame.OuterHeight(LineHeight(m_Title) + s + content);
}

void ShipStatsPanel::Draw()
{
    // The fill goes first so that the border is drawn over it.
    m_FillFrame.Draw(GetRect(), m_FillColor);
    m_BorderFrame.Draw(GetRect(), m_Border);
}

// --- A design's figures for the build screen ---

int32_t ShipStatsPanel::TurnRateDegrees(const ShipDesign& design)
{
    if (design.m_AbilityFlags & kNoTacticalFlag)
        return 0;
    // Radians to degrees, with the fraction dropped: 0.5 gives 28.6 and shows as 28.
    return static_cast<int32_t>(design.m_Summary.m_MaxTurnRate * 57.29577951308232);
}

void ShipStatsPanel::ShowDesign(const ShipDesign* design)
{
    if (!design) {
        Clear(true);
        return;
    }
    Clear(false);
    const ShipBlueprintSummary& summary = design->m_Summary;
    const bool noTactical = (design->m_AbilityFlags & kNoTacticalFlag) != 0;
    char text[64];
    // Also unhides the row, so a value that is set is always visible.
    auto set = [&](int32_t row, const char* value) {
        m_Values[row].SetValue(value);
        m_Values[row].SetHidden(false);
    };
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(design->GetSavingsCost()));
    set(0, text);
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(design->GetBuildCost()));
    set(1, text);
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(design->GetMaxHealth().GetTotal()));
    set(2, text);
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(summary.m_Mass));
    set(3, text);
    std::snprintf(text, sizeof(text), "%.1f", summary.m_Range);
    set(4, text);
    // Both branches set the caption, because the panel is reused and the previous design may have
    // left the other one. Speeds of 5 and 8 read "5.0 (8.0)".
    if (summary.m_NodeSpeed > 0.0f) {
        m_Values[5].SetCaption(s_NodeSpeed);
        std::snprintf(text, sizeof(text), "%.1f (%.1f)", summary.m_FtlSpeed, summary.m_NodeSpeed);
    } else {
        m_Values[5].SetCaption(s_Speed);
        std::snprintf(text, sizeof(text), "%.1f", summary.m_FtlSpeed);
    }
    set(5, text);
    std::snprintf(text, sizeof(text), "%.1f", noTactical ? 0.0f : summary.m_MaxSpeed);
    set(6, text);
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(TurnRateDegrees(*design)));
    set(7, text);

    // The mounts by turret row: their counts and each weapon once.
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    std::vector<TurretWeaponItem> rows[kTurretRows];
    int32_t counts[kTurretRows] = {0, 0, 0, 0};
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = design->GetSection(slot);
        if (!section)
            continue;
        const std::vector<GunBank>& banks = design->m_Blueprint.m_Sections[slot].m_GunBanks;
        // Section banks and blueprint banks are paired by index, so the shorter list ends the
        // loop.
        for (size_t i = 0; i < section->m_Banks.size() && i < banks.size(); ++i) {
            const SectionBank& bank = section->m_Banks[i];
            const int32_t row = TurretRowOfBank(bank.m_TurretClass, bank.m_TurretSize);
            // A bank counts as at least one mount: banks with mount counts 0 and 3 add 1 + 3 = 4.
            counts[row] += std::max(1, bank.m_MountCount);
            const int32_t id = banks[i].m_WeaponId;
            // A negative id means no weapon is listed for the bank, but its mounts have already
            // been counted.
            if (id < 0)
                continue;
            // Weapons appear once per row, in order of first use: ids 7, 7, 9 give 7, 9. The id
            // doubles as the key that a click reports.
            if (std::none_of(rows[row].begin(), rows[row].end(),
                             [id](const TurretWeaponItem& item) { return item.m_Key == id; }))
                rows[row].push_back(TurretWeaponItem{id, id});
        }
    }
    for (int32_t row = 0; row < kTurretRows; ++row) {
        // Rows without mounts are written too, so nothing from the previously shown design
        // remains.
        m_Turrets[row].SetWeapons(weapons, rows[row]);
        m_Turrets[row].SetCount(counts[row]);
    }
}
