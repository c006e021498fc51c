/*
 * Fills, lays out and draws the card for one star system. Refresh is the hub: the constructor and
 * SetSystem end in it, it decides what the viewer may see, writes the rows through SetRow, gathers
 * defence counts and occupants, and then calls OnResize. OnResize turns those results and the
 * loaded fonts into rectangles, which DrawOverlay and HitTest later read without recomputing them,
 * so new data must go through a refresh before it is drawn or hit. The defence icons, species tabs
 * and count font are file statics whose lifetime follows the count of live cards.
 */
#include "game/ui/panels/SystemSummary.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Control.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/SystemHudPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

DECLARE_LOCALIZED_STRING(s_Hazard, "SYSSUM_HAZARD");
DECLARE_LOCALIZED_STRING(s_Unexplored, "SYSSUM_UNEXPLORED");
DECLARE_LOCALIZED_STRING(s_Abandoning, "SYSSUM_ABANDONING");
DECLARE_LOCALIZED_STRING(s_Size, "SYSSUM_SIZE");
DECLARE_LOCALIZED_STRING(s_Resources, "SYSSUM_RESOURCES");
DECLARE_LOCALIZED_STRING(s_Infrastructure, "SYSSUM_INFRASTRUCTURE");
DECLARE_LOCALIZED_STRING(s_Population, "SYSSUM_POPULATION");
DECLARE_LOCALIZED_STRING(s_Cost, "SYSSUM_COST");
DECLARE_LOCALIZED_STRING(s_CostProhibitive, "SYSSUM_COSTPROHIBITIVE");
DECLARE_LOCALIZED_STRING(s_Output, "SYSSUM_OUTPUT");
DECLARE_LOCALIZED_STRING(s_Income, "SYSSUM_INCOME");
// Measured here, not shown: its width in the value font becomes the width of the value column, so
// a translation has to be about as wide as the widest caption and value together.
DECLARE_LOCALIZED_STRING(s_LongestLine, "SYSSUM_LONGESTLINE");
DECLARE_LOCALIZED_STRING(s_NameArea, "SYSSUM_NAME");
DECLARE_LOCALIZED_STRING(s_Gates, "SYSSUM_GATES");
DECLARE_LOCALIZED_STRING(s_Defences, "SYSSUM_DEFSATS");
DECLARE_LOCALIZED_STRING(s_Owner, "SYSSUM_OWNER");

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kAbandonColour[4] = {1.0f, 0.0f, 0.0f, 0.65f};

// Shared by every card.
std::unique_ptr<Sprite> s_DefenceIcons[SystemSummary::kClassCount];
Font s_CountFont;
// The species tabs of the occupants strip, loaded when first shown.
constexpr int32_t kSpeciesTabs = 6;
std::unique_ptr<Sprite> s_SpeciesTabs[kSpeciesTabs];
// Remembers the attempt and not the success, so a tab that failed to load is not tried again on
// every refresh. The last card's destructor clears it.
bool s_SpeciesTabTried[kSpeciesTabs] = {};

// Returns a borrowed pointer, null for a species outside 0 to 5 or a tab that did not load. The
// sprite lives until the last card is destroyed, so occupants may keep the pointer between
// refreshes.
const Sprite* SpeciesTab(int32_t species)
{
    if (species < 0 || species >= kSpeciesTabs)
        return nullptr;
    if (!s_SpeciesTabTried[species]) {
        s_SpeciesTabTried[species] = true;
        auto tab = std::make_unique<Sprite>();
        if (SystemHudPainter::LoadSpeciesTab(species, *tab))
            s_SpeciesTabs[species] = std::move(tab);
    }
    return s_SpeciesTabs[species].get();
}
int32_t s_CountFontHeight = SystemSummary::kMinCountFontHeight;

// Fonts stay unloaded while the font system is not ready; the height that was asked for then
// stands in, so the layout still gets usable line heights.
int32_t LineHeightOf(const Font& font, int32_t fallback)
{
    return font.IsLoaded() ? font.GetLineHeight() : fallback;
}

std::string Caption(const char* label)
{
    return std::string(label) + ": ";
}

int32_t Sign(int32_t value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// The right and bottom edges lie outside: x 10 with width 5 covers 10 to 14. Stacked rows that
// share an edge therefore never both claim a point, and a rectangle of zero size contains none.
bool PointInRect(const Rect& rect, const Point& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

// A null sprite measures 0, so a missing icon takes no room in the layout instead of needing a
// check at each use.
int32_t SpriteWidth(const Sprite* sprite)
{
    return sprite ? sprite->GetRect()[2] : 0;
}

int32_t SpriteHeight(const Sprite* sprite)
{
    return sprite ? sprite->GetRect()[3] : 0;
}

} // namespace

void RegisterSystemSummaryLabels()
{
    // Passes this file's own path, so the call has to stay in the same source file as the label
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

// Live cards. The step from 0 to 1 loads the shared sprites and the count font, the step back to 0
// releases them.
int32_t SystemSummary::s_Instances = 0;

// --- SystemSummaryFrame ---

SystemSummaryFrame::SystemSummaryFrame()
{
    m_Top.LoadFromTable(SpriteTable::Get("SYSINFO_SYSTEMSUM_TOP"));
    m_Fill.LoadFromTable(SpriteTable::Get("SYSINFO_SYSTEMSUM_FILL"));
    m_Bottom.LoadFromTable(SpriteTable::Get("SYSINFO_SYSTEMSUM_BTM"));
}

SystemSummaryFrame::~SystemSummaryFrame()
{
    m_Bottom.Clear();
    m_Fill.Clear();
    m_Top.Clear();
}

void SystemSummaryFrame::Draw(const Rect& rect) const
{
    DrawThreePieceBarV(m_Top, m_Fill, m_Bottom, rect);
}

int32_t SystemSummaryFrame::GetTopHeight() const
{
    return m_Top.GetRect()[3];
}

int32_t SystemSummaryFrame::GetBottomHeight() const
{
    return m_Bottom.GetRect()[3];
}

// --- SystemSummary ---

SystemSummary::SystemSummary(StrategyPlayer* viewer, uint8_t flags)
    : m_pViewer(viewer), m_Flags(flags), m_Icon(true, viewer), m_Overlay(*this)
{
    // The old value is tested, so only a card that finds no other one alive loads the shared
    // resources.
    if (s_Instances++ == 0) {
        for (int32_t c = 0; c < kClassCount; ++c) {
            char name[64];
            std::snprintf(name, sizeof(name), "SYSINFO_ICON_DEFSATS_%s", ShipClassName(c));
            s_DefenceIcons[c] = std::make_unique<Sprite>();
            s_DefenceIcons[c]->LoadFromTable(SpriteTable::Get(name));
        }
        // The larger of the two heights: a default of 10 gives 12, a default of 16 stays 16. It is
        // kept even if the font is not loaded, because LayoutDefenceBadges then measures with it.
        s_CountFontHeight = std::max(DefaultUIFontHeight(), static_cast<int32_t>(kMinCountFontHeight));
        if (IsFontSystemReady())
            s_CountFont.Load(DefaultUIFontDesc(s_CountFontHeight));
    }
    SetMouseTransparent(true);
    SetResizeNotify(true);
    if (IsFontSystemReady())
        m_NameFont.Load(DefaultUIFontDesc(kNameFontHeight));
    // Must come before Refresh, since it sets m_ValueFontHeight, on which the row heights and the
    // text width rest when no font is loaded.
    LoadValueFont(DefaultUIFontHeight());

    m_Name.SetParent(this);
    LoadTextBoxFont(m_Name, DefaultUIFontDesc(kNameFontHeight));
    m_Name.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Name.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    m_Name.SetMouseTransparent(true);
    m_HazardLabel.SetParent(this);
    m_HazardLabel.SetCaption(Caption(s_Hazard));
    m_HazardLabel.SetFormat(TextAlign(1, 0, 0));
    m_HazardLabel.SetHidden(true);
    m_Hazard.SetParent(this);
    m_Icon.SetParent(this);
    m_Unexplored.SetParent(this);
    LoadTextBoxFont(m_Unexplored, DefaultUIFontDesc(DefaultUIFontHeight()));
    m_Unexplored.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Unexplored.GetTextBlock().SetAlignment(
        TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Unexplored.SetText(s_Unexplored);
    m_Unexplored.SetMouseTransparent(true);
    m_Unexplored.SetHidden(true);
    for (TextLabel& row : m_Rows) {
        row.SetParent(this);
        row.SetFont(m_ValueFont);
        row.SetHidden(true);
    }
    m_NoteButton.SetParent(this);
    m_NoteButton.SetAppearance(GetNoteButtonStyle());
    m_NoteOverlay.LoadFromTable(SpriteTable::Get("NOTEBUTTON_OVERLAY"));
    m_Abandoning.SetParent(this);
    LoadTextBoxFont(m_Abandoning, DefaultUIFontDesc(kAbandonFontHeight));
    m_Abandoning.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Abandoning.GetTextBlock().SetAlignment(
        TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Abandoning.SetTextColour(kAbandonColour);
    m_Abandoning.SetText(s_Abandoning);
    m_Abandoning.SetMouseTransparent(true);
    m_Abandoning.SetHidden(true);
    // Parented after all other children, so that the badges and the note overlay come out on top
    // of them.
    m_Overlay.SetParent(this);
    // No system is set yet, so this first pass hides the rows, the hazard parts and the note
    // button and gives the name strip its text for open space.
    Refresh();
}

SystemSummary::~SystemSummary()
{
    // Walks a copy of the child list, because detaching a child from inside a loop over the live
    // list could invalidate the iteration. The children set up by the constructor are members of
    // the card, so they are unhooked here and not deleted.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    m_ValueFont.Release();
    m_NameFont.Release();
    if (--s_Instances == 0) {
        for (std::unique_ptr<Sprite>& icon : s_DefenceIcons)
            icon.reset();
        // The flags are reset along with the sprites; otherwise a card created later would take
        // the tabs for already tried and show no occupants.
        for (int32_t i = 0; i < kSpeciesTabs; ++i) {
            s_SpeciesTabs[i].reset();
            s_SpeciesTabTried[i] = false;
        }
        s_CountFont.Release();
    }
}

// Records the height even when no font can be loaded, since GetValueLineHeight and
// GetLongestLineWidth fall back on it. The rows get the font again after each reload, so the two
// never go separate ways.
void SystemSummary::LoadValueFont(int32_t height)
{
    m_ValueFontHeight = height;
    m_ValueFont.Release();
    if (IsFontSystemReady())
        m_ValueFont.Load(DefaultUIFontDesc(height));
    for (TextLabel& row : m_Rows)
        row.SetFont(m_ValueFont);
}

int32_t SystemSummary::GetNameLineHeight() const
{
    // Zero stands for a card without the name strip, and OnResize takes it as the sign to collapse
    // the name and the note button.
    return (m_Flags & FLAG_NAME) ? LineHeightOf(m_NameFont, kNameFontHeight) : 0;
}

int32_t SystemSummary::GetValueLineHeight() const
{
    return LineHeightOf(m_ValueFont, m_ValueFontHeight);
}

int32_t SystemSummary::GetThumbHeight() const
{
    return m_Hazard.GetPreferredHeight();
}

int32_t SystemSummary::GetMinimumHeight() const
{
    // The seven lines are the hazard label and the six rows. With a name line of 24, value lines
    // of 16 and a gauge of 20 this gives 24 + 112 + 20 = 156.
    return GetNameLineHeight() + 7 * GetValueLineHeight() + GetThumbHeight();
}

int32_t SystemSummary::GetLongestLineWidth() const
{
    if (m_ValueFont.IsLoaded())
        return m_ValueFont.GetTextWidth(s_LongestLine, false);
    return MeasureTextWidth(s_LongestLine, m_ValueFontHeight);
}

// The two enums are numbered differently, so a cast would name the wrong area: ROW_SIZE is 0,
// which as an area is AREA_NAME, while AREA_SIZE is 3.
int32_t SystemSummary::AreaOfKind(uint8_t kind)
{
    switch (kind) {
    case ROW_SIZE:
        return AREA_SIZE;
    case ROW_RESOURCES:
        return AREA_RESOURCES;
    case ROW_INFRASTRUCTURE:
        return AREA_INFRASTRUCTURE;
    case ROW_POPULATION:
        return AREA_POPULATION;
    case ROW_COST:
        return AREA_COST;
    case ROW_OUTPUT:
        return AREA_OUTPUT;
    case ROW_INCOME:
        return AREA_INCOME;
    default:
        return AREA_NONE;
    }
}

// The empty string is a signal as well: GetSortMenuEntries leaves out any key whose label is
// empty, which is how the icon's area stays off the menu.
const char* SystemSummary::GetAreaLabel(int32_t area)
{
    switch (area) {
    case AREA_NAME:
        return s_NameArea;
    case AREA_HAZARD:
        return s_Hazard;
    case AREA_INFRASTRUCTURE:
        return s_Infrastructure;
    case AREA_SIZE:
        return s_Size;
    case AREA_POPULATION:
        return s_Population;
    case AREA_INCOME:
        return s_Income;
    case AREA_COST:
        return s_Cost;
    case AREA_RESOURCES:
        return s_Resources;
    case AREA_OUTPUT:
        return s_Output;
    case AREA_OCCUPANTS:
        return s_Gates;
    case AREA_DEFENCE:
        return s_Defences;
    case AREA_OWNER:
        return s_Owner;
    default:
        return "";
    }
}

// The hazard label and the rows take the value at once, while the occupants and defence badges
// read m_Alpha when they are drawn. The owner's flag and the note overlay are drawn in plain white
// and do not fade. Values outside 0 to 1 are clamped, so 1.5 counts as 1.
void SystemSummary::SetAlpha(float alpha)
{
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
    m_HazardLabel.SetAlpha(m_Alpha);
    for (TextLabel& row : m_Rows)
        row.SetAlpha(m_Alpha);
}

// The card keeps the bare pointer and does not own the system, so it must be given another one, or
// null, before the system goes away.
void SystemSummary::SetSystem(StarSystem* system)
{
    // Compared before the member is overwritten. Setting the same system again leaves the sun
    // where it is but still refreshes the values.
    const bool changed = system != m_pSystem;
    m_pSystem = system;
    m_Icon.SetSystem(system);
    if (changed)
        m_Icon.AdvanceSun(0.033333335f);
    Refresh();
}

// The order matters: a null or destroyed system is refused before the flag is looked at, so
// FLAG_ALWAYS_VISIBLE cannot bring it back. The code in Refresh that runs on a true result may
// therefore use m_pSystem without another check.
bool SystemSummary::IsVisibleToViewer() const
{
    if (!m_pSystem || m_pSystem->IsDestroyed())
        return false;
    if (m_Flags & FLAG_ALWAYS_VISIBLE)
        return true;
    return m_pSystem->IsVisibleTo(m_pViewer);
}

// Runs from the general to the particular: everything is hidden or zeroed first, then only what
// the viewer may see is filled in. What the previous system left behind thus cannot show through,
// for example the output and income rows after changing from an own system to a foreign one.
void SystemSummary::Refresh()
{
    // 1.
    m_Name.SetHidden(!(m_Flags & FLAG_NAME));
    m_NoteButton.SetHidden(!(m_Flags & FLAG_NAME) || !m_pSystem);
    m_Abandoning.SetHidden(true);
    m_Unexplored.SetHidden(true);
    // 2-3.
    const bool visible = IsVisibleToViewer();
    m_HazardLabel.SetHidden(!visible);
    m_Hazard.SetHidden(!visible);
    m_Unexplored.SetHidden(visible || !m_pSystem);
    for (int32_t row = 0; row < kRowCount; ++row)
        m_RowKinds[row] = ROW_NONE;
    std::fill(std::begin(m_Defence), std::end(m_Defence), 0);
    if (visible) {
        // 4.
        const double hazard = m_pSystem->GetSuitabilityDistance(m_pViewer);
        // The gauge gets the signed distance, while the label shows its size without the sign, to
        // one decimal.
        m_Hazard.SetValue(static_cast<float>(hazard), false);
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f", std::fabs(hazard));
        m_HazardLabel.SetValue(text);
        m_HazardLabel.SetValueSign(static_cast<float>(m_pSystem->GetSuitabilityTrend(m_pViewer)));
        // Overrides the visibility set above: a distance that would print as 0.0 hides the label
        // and leaves the gauge alone. A value of 0.04 is hidden, 0.05 prints as 0.1 and stays.
        m_HazardLabel.SetHidden(std::fabs(hazard) < 0.05);
        const StrategyPlayer* owner = m_pSystem->GetOwner();
        // 0 is unowned, 1 another player's, 2 the viewer's own. The missing owner is tested first,
        // so an unowned system seen without a viewer counts as 0 and not as 2.
        const int32_t relation = !owner ? 0 : (owner == m_pViewer ? 2 : 1);
        // 5.
        SetRow(0, ROW_SIZE);
        SetRow(1, ROW_RESOURCES);
        SetRow(2, ROW_INFRASTRUCTURE);
        SetRow(3, relation == 0 ? ROW_COST : ROW_POPULATION);
        if (relation == 2) {
            SetRow(4, ROW_OUTPUT);
            SetRow(5, ROW_INCOME);
            // Relation 2 means that the owner exists and is the viewer, so m_pViewer cannot be
            // null here. The viewer's home system shows no notice.
            if (m_pSystem->IsAbandoned() && m_pViewer->m_pHomeSystem != m_pSystem)
                m_Abandoning.SetHidden(false);
        }
        // 6.
        SystemDefenseRating defence;
        m_pSystem->GetDefenceFleetCounts(defence);
        for (int32_t c = 0; c < kClassCount; ++c)
            m_Defence[c] = defence.m_ByHullClass[c];
    }
    // Has to follow the hazard gauge's visibility above, which it reads, and precede OnResize
    // below, which sizes the strip from its result.
    FillOccupants();
    for (int32_t row = 0; row < kRowCount; ++row)
        m_Rows[row].SetHidden(m_RowKinds[row] == ROW_NONE);
    // 7.
    if (m_pSystem) {
        m_Name.SetText(m_pSystem->GetDisplayName());
    } else {
        StarFleet* fleet =
            StarMapScreen::GetCurrent() ? StarMapScreen::GetCurrent()->GetSelectedFleet() : nullptr;
        NodeRoute next;
        // Only a selected fleet with a next waypoint gives deep space. No current screen, no
        // selected fleet or no waypoint all end in node space.
        m_Name.SetText(fleet && fleet->GetNextWaypoint(next) ? g_strCommonDeepSpace : g_strCommonNodeSpace);
    }
    m_Name.UpdateLayout();
    // HasOwnerFlag goes by the sprite's texture name, so the old flag is dropped first; an owner
    // without a usable badge then shows none instead of the previous owner's.
    m_OwnerFlag.Clear();
    if ((m_Flags & FLAG_OWNER) && m_pSystem && m_pSystem->GetOwner()) {
        const std::string& badge = m_pSystem->GetOwner()->m_Badge;
        if (!badge.empty() && SpriteTable::HasSprite(badge))
            m_OwnerFlag.LoadFromTable(SpriteTable::Get(badge));
    }
    // Called directly because new counts and occupants move the badge and strip rectangles even
    // when the card's own size has not changed.
    OnResize(GetRect());
}

void SystemSummary::FillOccupants()
{
    m_Occupants.clear();
    // The hidden gauge stands for a system the viewer may not see, as Refresh has just decided, so
    // occupants are not given away there.
    if (!m_pSystem || m_Hazard.IsHidden())
        return;
    std::vector<StarFleet*> fleets;
    for (int32_t i = 0; i < m_pSystem->GetFleetCount(); ++i)
        fleets.push_back(m_pSystem->GetFleet(i));
    StarMapMarkerRows rows;
    // Friendly entries are added before the others, and this order is also the order from left to
    // right in the strip.
    StarMapScene::BuildMarkerRows(m_pSystem, fleets, m_pViewer, rows);
    auto add = [this](const StarMapMarkerEntry& entry) {
        const Sprite* tab = SpeciesTab(entry.m_Species);
        // Entries without a drawable tab are dropped here, so the strip has no gaps and OnResize
        // can measure the first occupant without checking its sprite.
        if (!tab || tab->IsEmpty())
            return;
        Occupant occupant;
        occupant.m_pTab = tab;
        // The four floats are copied because the marker rows are local and end with this function,
        // while the occupants are drawn later.
        std::copy(entry.m_Colour, entry.m_Colour + 4, occupant.m_Colour);
        m_Occupants.push_back(occupant);
    };
    for (int32_t i = 0; i < rows.m_FriendlyCount; ++i)
        add(rows.m_Friendly[i]);
    for (int32_t i = 0; i < rows.m_OtherCount; ++i)
        add(rows.m_Other[i]);
}

// Needs a system, which it dereferences at once, and a row from 0 to 5; Refresh calls it only
// after the visibility test. The trend starts at 0 and is written in every case that fills the
// label, so a row kind without a trend also clears the sign of whatever the row showed before.
void SystemSummary::SetRow(int32_t row, uint8_t kind)
{
    m_RowKinds[row] = kind;
    TextLabel& label = m_Rows[row];
    StarSystem& system = *m_pSystem;
    std::string value;
    int32_t trend = 0;
    const char* caption = "";
    switch (kind) {
    case ROW_SIZE: {
        caption = s_Size;
        char text[16];
        std::snprintf(text, sizeof(text), "%d", system.m_Size);
        value = text;
        break;
    }
    case ROW_RESOURCES: {
        caption = s_Resources;
        value = FormatGroupedNumber(system.GetAvailableResources(m_pViewer));
        if (system.GetOwner() == m_pViewer) {
            SystemOutputReport report;
            system.ComputeOutputReport(report);
            // Only the owner sees this addition: an over-harvest of 50 appends (-50) to the
            // available amount.
            if (report.m_OverHarvest > 0)
                value += " (-" + FormatGroupedNumber(report.m_OverHarvest) + ")";
        }
        trend = system.GetResourcesTrend(m_pViewer);
        break;
    }
    case ROW_INFRASTRUCTURE: {
        caption = s_Infrastructure;
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(system.GetInfrastructure()));
        value = text;
        trend = system.GetInfrastructureTrend();
        break;
    }
    case ROW_POPULATION:
        caption = s_Population;
        // A population of zero or less is shown as unknown, not as a number.
        value = system.GetPopulation() > 0 ? FormatGroupedNumber(system.GetPopulation())
                                           : std::string(g_strCommonUnknown);
        trend = system.GetPopulationTrend();
        break;
    case ROW_COST:
        // The notice stands alone without the colon that Caption adds, so this case returns early.
        // It must then clear the value and sign itself, or those of the last system would stay
        // beside it.
        if (system.GetSuitabilityFor(m_pViewer) == SUITABILITY_DEAD) {
            label.SetCaption(s_CostProhibitive);
            label.SetValue("");
            label.SetValueSign(0.0f);
            return;
        }
        caption = s_Cost;
        value = m_pViewer ? FormatGroupedNumber(system.EstimateColonyUpkeep(m_pViewer)) : std::string();
        break;
    case ROW_OUTPUT: {
        caption = s_Output;
        SystemOutputReport report;
        system.ComputeOutputReport(report);
        value = FormatGroupedNumber(report.m_TotalOutput);
        break;
    }
    case ROW_INCOME: {
        caption = s_Income;
        value = FormatGroupedNumber(system.GetIncome());
        // The sign of the income is only the starting point; a system with trade routes replaces
        // it below.
        trend = Sign(system.GetIncome());
        // A trading owner's routes from here: those in use of all of them.
        const StrategyPlayer* owner = system.GetOwner();
        int32_t total = 0, used = 0;
        if (owner && owner->m_bCanTrade)
            system.CountTradeRoutes(total, used);
        // Both counts stay 0 for an owner who cannot trade, and nothing is appended. With 2 of 3
        // routes in use the value ends in (2/3) and the trend is -1; equal counts give 0, more
        // used than counted gives 1.
        if (total > 0) {
            value += " (" + std::to_string(used) + "/" + std::to_string(total) + ")";
            trend = used > total ? 1 : (used < total ? -1 : 0);
        }
        break;
    }
    default:
        return;
    }
    label.SetCaption(Caption(caption));
    label.SetValue(value);
    label.SetValueSign(static_cast<float>(trend));
}

bool SystemSummary::OnNotify(Panel* sender, const void* data)
{
    // The data is cast only once the sender is known to be the note button. The click counts as
    // handled even when there is no screen or system to open notes for.
    if (sender == &m_NoteButton && data &&
        static_cast<const ControlNotification*>(data)->m_Code == CONTROL_NOTIFY_CLICKED) {
        if (StarMapScreen* screen = StarMapScreen::GetCurrent(); screen && m_pSystem)
            screen->OpenNotes(m_pSystem);
        return true;
    }
    return false;
}

// Runs on a resize and at the end of Refresh, working from top to bottom, with each block placed
// from the end of the one above. It reads m_Defence and m_Occupants, so these must be up to date.
void SystemSummary::OnResize(const Rect& rect)
{
    const int32_t m = g_BrimTextMargin;
    m_Overlay.SetRect(rect);
    // 1.
    const int32_t nameH = GetNameLineHeight();
    const int32_t barH = GetThumbHeight();
    // When seven value lines no longer fit, the font height is derived from the room left: height
    // 128, name 24 and gauge 20 leave 84, so 12 for each line, and never less than 8. A card that
    // is tall enough, or has no height yet, keeps its font.
    if (rect.height > 0 && rect.height < barH + 7 * GetValueLineHeight() + nameH) {
        const int32_t height =
            std::max(static_cast<int32_t>(kMinValueFontHeight), (rect.height - nameH - barH) / 7);
        if (height != m_ValueFontHeight)
            LoadValueFont(height);
    }
    // Read only now, because the step above may have loaded another font; an earlier value would
    // space the rows for the old one.
    const int32_t rowH = GetValueLineHeight();
    // 2. The name strip.
    if (nameH > 0) {
        // The note button is a square inset by the margin on every side: a strip of 24 with a
        // margin of 4 gives a side of 16, and the name starts 24 from the left edge.
        const int32_t side = std::max(0, nameH - 2 * m);
        m_NoteButton.SetRect(Rect{rect.x + m, rect.y + m, side, side});
        const int32_t nameX = rect.x + m + side + m;
        m_Name.SetRect(Rect{nameX, rect.y, std::max(0, rect.x + rect.width - nameX), nameH});
    } else {
        m_NoteButton.SetRect(Rect{rect.x, rect.y, 0, 0});
        m_Name.SetRect(Rect{rect.x, rect.y, 0, 0});
    }
    m_Name.UpdateLayout();
    // 3. The hazard label and its gauge centred below it.
    m_HazardLabel.SetRect(Rect{rect.x, rect.y + nameH, rect.width, rowH});
    const int32_t gaugeWidth = rect.width * 2 / 3;
    const int32_t gaugeTop = rect.y + nameH + rowH;
    m_Hazard.SetRect(Rect{rect.x + (rect.width - gaugeWidth) / 2, gaugeTop, gaugeWidth, barH});
    // 4. The icon and the value column right of it.
    const int32_t top = gaugeTop + barH;
    const int32_t textW = GetLongestLineWidth();
    const int32_t heightLeft = std::max(0, rect.y + rect.height - top);
    // The icon is the largest square that fits both the height left and the width beside the text.
    // With width 300, text 150, margin 4 and 120 left below, it is min(120, 146) = 120. The block
    // is then max(120, 96) = 120 for rows of 16, the icon starts at 13, the rows at 137 and 12
    // further down. Whichever of icon and rows is shorter is centred against the other, and a card
    // that is too narrow ends with an icon of size 0.
    const int32_t u = std::max(0, std::min(heightLeft, rect.width - textW - m));
    const int32_t blockH = std::max(u, 6 * rowH);
    const int32_t iconX = rect.x + std::max(0, (rect.width - textW - m - u) / 2);
    m_Icon.SetRect(Rect{iconX, top + (blockH - u) / 2, u, u});
    const int32_t rowsX = iconX + u + m;
    const int32_t rowsTop = top + (blockH - 6 * rowH) / 2;
    for (int32_t row = 0; row < kRowCount; ++row)
        m_Rows[row].SetRect(Rect{rowsX, rowsTop + row * rowH, textW, rowH});
    // 5.
    m_Abandoning.SetRect(Rect{rect.x, top, rect.width, blockH});
    m_Abandoning.UpdateLayout();
    // Takes the place of the value rows, which are all hidden whenever this notice shows. The
    // abandonment notice instead spans the whole block, over the rows that stay visible.
    m_Unexplored.SetRect(Rect{rowsX, rowsTop, textW, 6 * rowH});
    m_Unexplored.UpdateLayout();
    // The side of the flag equals the name strip plus the hazard label line, 24 + 16 = 40, and the
    // flag sits at the right edge, level with the top of the gauge.
    const int32_t d = gaugeTop - rect.y;
    m_OwnerRect = Rect{rect.x + rect.width - d, gaugeTop, d, d};
    // The icon's column at the height of the six rows. The occupants start at its top and the
    // defence badges pile up from its bottom.
    m_StatArea = Rect{iconX, rowsTop, u, 6 * rowH};
    m_OccupantRect = Rect{m_StatArea.x, m_StatArea.y, 0, 0};
    if (!m_Occupants.empty()) {
        const Sprite* tab = m_Occupants.front().m_pTab;
        m_OccupantRect.width =
            18 + static_cast<int32_t>(kOccupantScale * static_cast<float>(SpriteWidth(tab)));
        m_OccupantRect.height = static_cast<int32_t>(kOccupantScale * static_cast<float>(SpriteHeight(tab)));
    }
    LayoutDefenceBadges(m_StatArea);
}

// Works upwards from the bottom with the highest class lowest, leaving no hole for classes without
// platforms. From a bottom of 200, with an icon 20 high and a line of 16, the row starts at 178,
// the count is centred at 180, and the next class starts from 178.
void SystemSummary::LayoutDefenceBadges(const Rect& statArea)
{
    const int32_t m = g_BrimTextMargin;
    const int32_t lineH = LineHeightOf(s_CountFont, s_CountFontHeight);
    const int32_t countW = FontTextWidth(s_CountFont, "99");
    int32_t bottom = statArea.y + statArea.height;
    for (int32_t c = kClassCount - 1; c >= 0; --c) {
        // Emptied before the count is tested, so a class that has lost its platforms keeps no old
        // rectangle.
        m_DefenceIcon[c] = Rect{0, 0, 0, 0};
        m_DefenceCount[c] = Rect{0, 0, 0, 0};
        if (m_Defence[c] <= 0)
            continue;
        const Sprite* icon = s_DefenceIcons[c].get();
        const int32_t iw = SpriteWidth(icon);
        const int32_t ih = SpriteHeight(icon);
        const int32_t rowH = std::max(lineH, ih);
        const int32_t rowTop = bottom - 2 - rowH;
        m_DefenceIcon[c] = Rect{statArea.x, rowTop + (rowH - ih) / 2, iw, ih};
        m_DefenceCount[c] = Rect{statArea.x + iw + m, rowTop + (rowH - lineH) / 2, countW, lineH};
        bottom = m_DefenceIcon[c].y;
    }
}

// Tests the small areas before what they lie on: the occupants and defence badges sit over the
// icon's column, so asking for the icon first would hide them. Hidden controls are passed over,
// and a point in a gap gives AREA_NONE.
int32_t SystemSummary::HitTest(const Point& point) const
{
    const Rect& r = GetRect();
    if (!PointInRect(r, point))
        return AREA_NONE;
    if (HasOwnerFlag() && PointInRect(m_OwnerRect, point))
        return AREA_OWNER;
    if (!m_Name.IsHidden() && PointInRect(m_Name.GetRect(), point))
        return AREA_NAME;
    // Either part is enough, since the label disappears near zero hazard while the gauge remains.
    if ((!m_HazardLabel.IsHidden() && PointInRect(m_HazardLabel.GetRect(), point)) ||
        (!m_Hazard.IsHidden() && PointInRect(m_Hazard.GetRect(), point)))
        return AREA_HAZARD;
    for (int32_t row = 0; row < kRowCount; ++row)
        if (!m_Rows[row].IsHidden() && PointInRect(m_Rows[row].GetRect(), point))
            return AreaOfKind(m_RowKinds[row]);
    if (!m_Occupants.empty() && PointInRect(m_OccupantRect, point))
        return AREA_OCCUPANTS;
    for (int32_t c = 0; c < kClassCount; ++c)
        if (m_Defence[c] > 0 &&
            (PointInRect(m_DefenceIcon[c], point) || PointInRect(m_DefenceCount[c], point)))
            return AREA_DEFENCE;
    if (PointInRect(m_Icon.GetRect(), point))
        return AREA_ICON;
    return AREA_NONE;
}

// Empty on purpose of the layering: anything painted here would not lie above the child controls,
// so the card's own painting is left to DrawOverlay.
void SystemSummary::Draw()
{
}

void SystemSummary::DrawOverlay()
{
    // The note overlay over the note button.
    if (!m_NoteButton.IsHidden() && m_pSystem && m_pViewer &&
        m_pViewer->FindNote(static_cast<int32_t>(m_pSystem->GetID())))
        m_NoteOverlay.Draw(m_NoteButton.GetRect(), kWhite, 0);
    if (HasOwnerFlag())
        m_OwnerFlag.Draw(m_OwnerRect, kWhite, 0);
    // The occupants side by side from the strip's corner, in their players' colours.
    int32_t x = m_OccupantRect.x;
    // Each tab advances x by its own scaled width, so one of 100 takes 30 and the next begins
    // right beside it.
    for (const Occupant& occupant : m_Occupants) {
        const int32_t w =
            static_cast<int32_t>(kOccupantScale * static_cast<float>(SpriteWidth(occupant.m_pTab)));
        const int32_t h =
            static_cast<int32_t>(kOccupantScale * static_cast<float>(SpriteHeight(occupant.m_pTab)));
        float tint[4];
        std::copy(occupant.m_Colour, occupant.m_Colour + 4, tint);
        // The card's alpha multiplies the colour's own, 0.5 and 0.5 giving 0.25. It works on a
        // copy, as fading the stored colour would darken it further with each frame.
        tint[3] *= m_Alpha;
        occupant.m_pTab->Draw(Rect{x, m_OccupantRect.y, w, h}, tint, 0);
        x += w;
    }
    const float colour[4] = {1.0f, 1.0f, 1.0f, m_Alpha};
    // Skips the same classes as LayoutDefenceBadges, which left their rectangles empty.
    for (int32_t c = kClassCount - 1; c >= 0; --c) {
        if (m_Defence[c] <= 0)
            continue;
        if (s_DefenceIcons[c])
            s_DefenceIcons[c]->Draw(m_DefenceIcon[c], colour, 0);
        char text[16];
        std::snprintf(text, sizeof(text), "%d", m_Defence[c]);
        s_CountFont.DrawText(text, m_DefenceCount[c], nullptr, colour, true);
    }
}
