/*
 * Shows fleets as a sortable table with one row per added fleet: texts first, then action icons,
 * then a guard icon. A row copies what it displays from the fleet in Refresh, so sorting,
 * measuring and drawing work on the row's copies and not on the live fleet. The list owns the
 * column widths, which are computed from the row contents and the headings and then used by both
 * for drawing, so a content change shows its full effect only after a new layout. Rows sort
 * through RowBefore with the column and direction kept in the list, and the selection is carried
 * across a sort by fleet id.
 */
#include "game/ui/panels/FleetOverviewList.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by a ship's m_Action value, so the order must follow the action numbers; the icon of
// action n belongs to column kFirstActionColumn + n.
const char* const kActionIcons[FleetOverviewRow::kActionCount] = {
    "ACTION_ICON_Idle", "ACTION_ICON_Colonize", "ACTION_ICON_DeployGate", "ACTION_ICON_Refine",
    "ACTION_ICON_Mine", "ACTION_ICON_DumpOre",  "ACTION_ICON_Scuttle",    "ACTION_ICON_DumpSlaves"};
// The fleet's own flags the row reads.
constexpr uint32_t kDefaultFleetFlag = 0x20;
constexpr uint32_t kGuardFleetFlag = 0x40;

const char* ActionTooltip(int32_t action)
{
    return ActionNameOrUnknown(action);
}

const char* HeadingCaption(int32_t column)
{
    // The column numbers are shared with FleetOverviewRow::Refresh, which fills the same texts,
    // and with RowBefore, which decides by number whether a column sorts as text or as a number.
    // Columns 3 to 5 are ship classes 0 to 2.
    switch (column) {
    case 0:
        return g_strFleetsortName;
    case 1:
        return g_strFleetsortLocation;
    case 2:
        return g_strFleetsortNumships;
    case 3:
        return ShipClassLocalizedAbbrev(0);
    case 4:
        return ShipClassLocalizedAbbrev(1);
    case 5:
        return ShipClassLocalizedAbbrev(2);
    case 6:
        return g_strFleetsortDestination;
    case 7:
        return g_strFleetsortEta;
    default:
        return "";
    }
}

int32_t DefaultLineHeight()
{
    const GUIResources* resources = GUIResources::Get();
    Font font;
    LoadDefaultUIFont(font);
    // Without a loaded font the height comes from a font description, so rows and headings can
    // still be laid out.
    if (font.IsLoaded())
        return font.GetLineHeight();
    return resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
}

// Byte-wise, an empty text after every other one; equal texts are not before.
bool TextBefore(const std::string& a, const std::string& b, bool ascending)
{
    // Equal texts must give false both ways, since sorting needs a strict order.
    if (a == b)
        return false;
    // Exactly one text is empty here. Ascending, "Sol" comes before an empty text; descending is
    // the mirror image, with the empty text first.
    if (a.empty() || b.empty())
        return ascending ? b.empty() : a.empty();
    const int32_t order = std::strcmp(a.c_str(), b.c_str());
    return ascending ? order < 0 : order > 0;
}

int32_t IconWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t IconHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

int32_t CellNumber(const std::string& text)
{
    // An empty cell reads as 0, so a fleet without an arrival time sorts like one with 0.
    return std::atoi(text.c_str());
}

// An icon heading: the icon tinted with the content colour of the state.
class IconHeading : public TextButton {
public:
    explicit IconHeading(const char* icon) { m_Icon.LoadFromTable(SpriteTable::Get(icon)); }
    int32_t GetPreferredWidth() const override { return IconWidth(m_Icon); }
    int32_t GetPreferredHeight() const override { return IconHeight(m_Icon); }
    void DrawAlpha(float alpha) override
    {
        const float* tint = g_BrimContentColorIdle;
        switch (GetState()) {
        case CONTROL_STATE_DISABLED:
            tint = g_BrimContentColorDisabled;
            break;
        case CONTROL_STATE_PRESSED:
            tint = g_BrimContentColorPressed;
            break;
        case CONTROL_STATE_MOUSEOVER:
            tint = g_BrimContentColorMouseOver;
            break;
        default:
            break;
        }
        // Only the alpha is scaled by the caller's fade; the state decides the colour.
        const float colour[4] = {tint[0], tint[1], tint[2], tint[3] * alpha};
        const Rect& r = GetRect();
        // A hidden column has width 0 and draws nothing. Otherwise the icon keeps its own size and
        // is centred: in a heading 40 wide, a 24 wide icon starts 8 in.
        if (r.width > 0)
            m_Icon.Draw(Rect{r.x + (r.width - GetPreferredWidth()) / 2,
                             r.y + (r.height - GetPreferredHeight()) / 2, GetPreferredWidth(),
                             GetPreferredHeight()},
                        colour, 0);
    }

private:
    Sprite m_Icon;
};

} // namespace

// --- TextCell ---

int32_t TextCell::GetWidth() const
{
    Font font;
    LoadDefaultUIFont(font);
    // An empty text measures 0, which LayoutColumns reads as no content and gives no separation.
    return m_Text.empty() ? 0 : FontTextWidth(font, m_Text);
}

int32_t TextCell::GetHeight() const
{
    return DefaultLineHeight();
}

void TextCell::Draw(const Rect& rect, const float* colour) const
{
    if (m_Text.empty())
        return;
    Font font;
    LoadDefaultUIFont(font);
    const TextAlign align(0, 0, 0);
    font.DrawText(m_Text.c_str(), rect, &align, colour, false);
}

// --- FleetOverviewRow ---

FleetOverviewRow::FleetOverviewRow(const FleetOverviewList& list, uint32_t fleetId)
    : m_List(list), m_FleetId(fleetId)
{
}

FleetOverviewRow::~FleetOverviewRow() = default;

void FleetOverviewRow::Reset()
{
    // Clears what is shown but keeps the fleet id and the ship ids; Refresh replaces those itself.
    for (TextCell& cell : m_Texts)
        cell.m_Text.clear();
    m_Actions.fill(false);
    m_bGuard = false;
}

bool FleetOverviewRow::ListsShip(uint32_t shipId) const
{
    // Searches the ids recorded by the last Refresh, not the fleet's present ships.
    return std::find(m_ShipIds.begin(), m_ShipIds.end(), shipId) != m_ShipIds.end();
}

void FleetOverviewRow::Refresh(const StarFleet& fleet, const StrategyClient& client)
{
    // The steps below write only cells that have something to show, so old texts and flags have to
    // go first; otherwise a fleet that lost its destination would still show it.
    Reset();
    m_FleetId = fleet.GetID();
    m_ShipIds.clear();
    m_Texts[0].m_Text = fleet.m_Name + (fleet.HasFlags(kDefaultFleetFlag) ? "*" : "");
    if (const auto* system = dynamic_cast<const StarSystem*>(fleet.GetLocationSystem()))
        m_Texts[1].m_Text = system->m_Name;
    FleetShipCounts counts;
    fleet.CountShipsByClass(counts);
    char text[32];
    std::snprintf(text, sizeof(text), "%d", fleet.GetShipCount());
    m_Texts[2].m_Text = text;
    // A class without ships stays blank instead of showing 0. For counts 2, 0, 1, columns 3 and 5
    // read 2 and 1 and column 4 is empty.
    for (int32_t c = 0; c < 3; ++c)
        if (counts.m_ByClass[c] > 0) {
            std::snprintf(text, sizeof(text), "%d", counts.m_ByClass[c]);
            m_Texts[static_cast<size_t>(3 + c)].m_Text = text;
        }
    if (const StarSystem* destination = client.GetFleetDestination(&fleet))
        m_Texts[6].m_Text = destination->m_Name;
    if (fleet.GetWaypoints()) {
        std::snprintf(text, sizeof(text), "%d", fleet.m_FlightPlan.m_ETA);
        m_Texts[7].m_Text = text;
    }
    for (int32_t i = 0; i < fleet.GetShipCount(); ++i) {
        const StarShip* ship = fleet.GetShip(i);
        if (!ship)
            continue;
        m_ShipIds.push_back(ship->GetID());
        // The range check keeps an action number outside the icon table from indexing past
        // m_Actions. Several ships with the same action light one icon.
        if (ship->m_Action >= 0 && ship->m_Action < kActionCount)
            m_Actions[static_cast<size_t>(ship->m_Action)] = true;
    }
    m_bGuard = fleet.HasFlags(kGuardFleetFlag);
}

int32_t FleetOverviewRow::GetCellWidth(int32_t column) const
{
    // The tests run in column order, texts, actions, guard, so each one may rely on the earlier
    // ones having failed.
    if (column < kTextColumns)
        return m_Texts[static_cast<size_t>(column)].GetWidth();
    if (column < kGuardColumn)
        return HasAction(column - kFirstActionColumn)
                   ? IconWidth(m_List.GetActionIcon(column - kFirstActionColumn))
                   : 0;
    return m_bGuard ? IconWidth(m_List.GetGuardIcon()) : 0;
}

void FleetOverviewRow::Draw()
{
    const Rect& r = GetRect();
    static const float kHalfBlack[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    // Odd rows get a half black band, which makes long lines easier to follow.
    if (m_bOdd)
        GetThinBorderFrame().Draw(r, kHalfBlack);
    if (IsSelected())
        if (GUIResources* resources = GUIResources::Get())
            resources->DrawSelection(r, 1.0f);
    float background[4], colour[4];
    FleetShipEntry selected;
    selected.m_bSelected = IsSelected();
    // FleetRowColours takes a fleet list entry, so a temporary one carries just the selected
    // state; of the two results only the text colour is used here.
    FleetRowColours(&selected, background, colour);
    Rect outer;
    GetThinBorderFrame().GetOuterRect(outer, Rect{0, 0, 0, 0});
    int32_t x = r.x + outer.width / 4;
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int32_t column = 0; column < kColumns; ++column) {
        const int32_t width = m_List.GetColumnWidth(column);
        const Rect cell{x, r.y, width, r.height};
        if (width > 0) {
            if (column < kTextColumns)
                m_Texts[static_cast<size_t>(column)].Draw(cell, colour);
            else if (column < kGuardColumn && HasAction(column - kFirstActionColumn))
                m_List.GetActionIcon(column - kFirstActionColumn)
                    .Draw(Rect{x, r.y, std::min(width, r.height), r.height}, kWhite, 0);
            else if (column == kGuardColumn && m_bGuard)
                m_List.GetGuardIcon().Draw(Rect{x, r.y, std::min(width, r.height), r.height}, kWhite, 0);
        }
        // Advances for hidden columns too; their width is 0, so the next cell starts at the same
        // place.
        x += width;
    }
}

// --- FleetOverviewRows ---

int32_t FleetOverviewRows::LayoutRows(const Rect& rect)
{
    // The odd marks are set from the present positions, so they follow the order after a sort and
    // not the fleets.
    const int32_t height = LayoutItemsWithHeight(rect, DefaultLineHeight());
    for (int32_t i = 0; i < GetItemCount(); ++i)
        static_cast<FleetOverviewRow*>(GetItem(i))->SetOddRow(i % 2 == 1);
    return height;
}

bool FleetOverviewRows::CompareItems(const StaticControl* a, const StaticControl* b) const
{
    // The casts hold because AddFleet puts only FleetOverviewRow items into the list. Column and
    // direction come from the table, so they must be set before Sort runs.
    return FleetOverviewList::RowBefore(*static_cast<const FleetOverviewRow*>(a),
                                        *static_cast<const FleetOverviewRow*>(b), m_Table.GetSortColumn(),
                                        m_Table.IsAscending());
}

// --- FleetOverviewList ---

FleetOverviewList::FleetOverviewList(StrategyClient& client) : m_Client(client), m_Rows(*this)
{
    for (int32_t column = 0; column < kColumns; ++column) {
        std::unique_ptr<TextButton> heading;
        if (column < FleetOverviewRow::kFirstActionColumn) {
            heading = std::make_unique<TextButton>();
            // The plain caption is kept because SetHeadingCount builds on it. Icon headings store
            // none and leave theirs empty.
            m_Captions[static_cast<size_t>(column)] = HeadingCaption(column);
            heading->SetCaption(HeadingCaption(column));
        } else if (column < FleetOverviewRow::kGuardColumn) {
            const int32_t action = column - FleetOverviewRow::kFirstActionColumn;
            heading = std::make_unique<IconHeading>(kActionIcons[action]);
            heading->SetTooltip(ActionTooltip(action));
            m_ActionIcons[static_cast<size_t>(action)].LoadFromTable(SpriteTable::Get(kActionIcons[action]));
        } else {
            heading = std::make_unique<IconHeading>("ACTION_ICON_GUARD");
            heading->SetTooltip(g_strFleetactionGuarding);
        }
        heading->SetParent(this);
        m_Headings[static_cast<size_t>(column)] = std::move(heading);
    }
    m_GuardIcon.LoadFromTable(SpriteTable::Get("ACTION_ICON_GUARD"));
    m_Rows.SetParent(this);
}

FleetOverviewList::~FleetOverviewList()
{
    // The rows refer back to this list and the headings have it as parent, so both are cleared or
    // detached before the members are destroyed.
    m_Rows.Clear();
    m_Rows.SetParent(nullptr);
    for (auto& heading : m_Headings)
        heading->SetParent(nullptr);
}

bool FleetOverviewList::RowBefore(const FleetOverviewRow& a, const FleetOverviewRow& b, int32_t column,
                                  bool ascending)
{
    // Guarding fleets go below the others in either direction, whatever column is sorted; only a
    // sort by the guard column itself lets the direction decide.
    if (column != FleetOverviewRow::kGuardColumn && a.IsGuarding() != b.IsGuarding())
        return b.IsGuarding();
    // Name, location and destination compare as text, and a column past the end falls back to the
    // name.
    if (column <= 1 || column == 6 || column >= kColumns)
        return TextBefore(a.GetText(column >= kColumns ? 0 : column),
                          b.GetText(column >= kColumns ? 0 : column), ascending);
    int32_t va = 0, vb = 0;
    if (column < FleetOverviewRow::kFirstActionColumn) {
        va = CellNumber(a.GetText(column));
        vb = CellNumber(b.GetText(column));
    } else if (column < FleetOverviewRow::kGuardColumn) {
        // Flags count as 0 or 1, so ascending puts fleets without the action first and descending
        // those with it.
        va = a.HasAction(column - FleetOverviewRow::kFirstActionColumn) ? 1 : 0;
        vb = b.HasAction(column - FleetOverviewRow::kFirstActionColumn) ? 1 : 0;
    } else {
        va = a.IsGuarding() ? 1 : 0;
        vb = b.IsGuarding() ? 1 : 0;
    }
    // Ties are settled by name in the same direction: two fleets of 5 ships sort A before B
    // ascending and B before A descending.
    if (va == vb)
        return TextBefore(a.GetText(0), b.GetText(0), ascending);
    return ascending ? va < vb : va > vb;
}

bool FleetOverviewList::IsColumnShown(int32_t column) const
{
    // The column of action 0 is never shown, though its heading and icon exist, so column numbers
    // stay unbroken.
    if (column < 0 || column >= kColumns || column == FleetOverviewRow::kFirstActionColumn)
        return false;
    // Action 2 has a column only when the local player's species is kGateSpecies; without a local
    // player it is hidden.
    if (column == FleetOverviewRow::kFirstActionColumn + 2) {
        const StrategyPlayer* player = m_Client.GetLocalPlayer();
        return player && player->GetSpeciesIndex() == kGateSpecies;
    }
    return true;
}

void FleetOverviewList::AddFleet(const StarFleet* fleet)
{
    if (!fleet)
        return;
    auto* row = new FleetOverviewRow(*this, fleet->GetID());
    // Filled before it joins the list, because the sort reads the row's texts and the layout
    // measures them.
    row->Refresh(*fleet, m_Client);
    m_Rows.AddItem(row);
    SortBy(m_SortColumn, m_bAscending);
    OnResize(GetRect());
}

void FleetOverviewList::RefreshShip(const StarShip* ship)
{
    if (!ship)
        return;
    for (int32_t i = 0; i < m_Rows.GetItemCount(); ++i) {
        FleetOverviewRow* row = GetRow(i);
        // The row is found by the ships it listed last time, so a ship that has since left the
        // fleet still leads to the row that must drop it.
        if (!row->ListsShip(ship->GetID()))
            continue;
        if (const auto* fleet = dynamic_cast<const StarFleet*>(
                m_Client.GetNetworkIDMap() ? m_Client.GetNetworkIDMap()->Find(row->GetFleetId()) : nullptr))
            row->Refresh(*fleet, m_Client);
        // Stops at the first row that lists the ship. If the fleet no longer resolves, the row
        // keeps its old contents; sort order and column widths are not touched here.
        return;
    }
}

void FleetOverviewList::Clear()
{
    m_Rows.Clear();
}

FleetOverviewRow* FleetOverviewList::GetRow(int32_t index) const
{
    return static_cast<FleetOverviewRow*>(m_Rows.GetItem(index));
}

uint32_t FleetOverviewList::GetSelectedFleetId() const
{
    const auto* row = static_cast<const FleetOverviewRow*>(m_Rows.GetLastSelected());
    // Returns 0 when nothing is selected, the value SortBy tests for.
    return row ? row->GetFleetId() : 0;
}

bool FleetOverviewList::SelectFleet(uint32_t fleetId, bool scroll)
{
    for (int32_t i = 0; i < m_Rows.GetItemCount(); ++i)
        if (GetRow(i)->GetFleetId() == fleetId) {
            m_Rows.SelectOnly(i);
            if (scroll)
                m_Rows.EnsureIndexVisible(i);
            return true;
        }
    // An unknown fleet leaves the present selection as it was.
    return false;
}

void FleetOverviewList::SortBy(int32_t column, bool ascending)
{
    m_SortColumn = column;
    m_bAscending = ascending;
    // Remembered by fleet id because sorting changes the row indices. Restoring goes through
    // SelectOnly, so of several selected rows only the last selected one remains.
    const uint32_t selected = GetSelectedFleetId();
    m_Rows.Sort();
    if (selected != 0)
        SelectFleet(selected, true);
}

void FleetOverviewList::SetHeadingCount(int32_t heading, int32_t count)
{
    if (heading < 0 || heading >= kColumns)
        return;
    // Starts from the stored caption, so counts do not pile up: "Ships" with 3 becomes "Ships
    // (3)", then with 5 "Ships (5)", and with 0 "Ships" again. An icon heading shows just "(3)".
    std::string text = m_Captions[static_cast<size_t>(heading)];
    if (count > 0) {
        char number[32];
        std::snprintf(number, sizeof(number), "(%d)", count);
        text += (text.empty() ? "" : " ") + std::string(number);
    }
    m_Headings[static_cast<size_t>(heading)]->SetCaption(text);
}

void FleetOverviewList::LayoutColumns(int32_t width)
{
    Rect outer;
    GetThinBorderFrame().GetOuterRect(outer, Rect{0, 0, 0, 0});
    const int32_t inner = width - outer.width;
    const int32_t sep = GetPanelSeparation();
    int32_t sum = 0, shown = 0;
    for (int32_t column = 0; column < kColumns; ++column) {
        int32_t& w = m_Widths[static_cast<size_t>(column)];
        // A hidden column keeps width 0, which OnResize, the row drawing and the heading all read
        // as not shown.
        w = 0;
        if (!IsColumnShown(column))
            continue;
        ++shown;
        int32_t content = 0;
        for (int32_t i = 0; i < m_Rows.GetItemCount(); ++i)
            content = std::max(content, GetRow(i)->GetCellWidth(column));
        if (content > 0)
            content += sep;
        int32_t heading = m_Headings[static_cast<size_t>(column)]->GetPreferredWidth();
        if (heading > 0)
            heading += sep;
        // The wider of cells and heading wins. With a separation of 4, cells up to 50 and a
        // heading of 30 give max(54, 34) = 54.
        w = std::max(content, heading);
        sum += w;
    }
    // Spare width is shared out in whole pixels, at most kMaxExtraWidth per column. Requiring more
    // than one shown column keeps the divisor above zero.
    if (sum < inner && shown > 1) {
        const int32_t extra = std::min(kMaxExtraWidth, (inner - sum) / (shown - 1));
        for (int32_t column = 0; column < kColumns; ++column)
            if (IsColumnShown(column))
                m_Widths[static_cast<size_t>(column)] += extra;
    }
}

void FleetOverviewList::OnResize(const Rect& rect)
{
    // Runs first, since the heading rectangles below are built from the widths it computes.
    LayoutColumns(rect.width);
    m_HeadingHeight = 0;
    for (auto& heading : m_Headings)
        m_HeadingHeight = std::max(m_HeadingHeight, heading->GetPreferredHeight());
    m_HeadingHeight = std::max(m_HeadingHeight, DefaultLineHeight());
    Rect outer;
    GetThinBorderFrame().GetOuterRect(outer, Rect{0, 0, 0, 0});
    int32_t x = rect.x + outer.width / 4;
    for (int32_t column = 0; column < kColumns; ++column) {
        TextButton& heading = *m_Headings[static_cast<size_t>(column)];
        const int32_t width = m_Widths[static_cast<size_t>(column)];
        const int32_t height = std::min(m_HeadingHeight, heading.GetPreferredHeight());
        heading.SetHidden(width <= 0);
        // Lower headings are centred in the heading line: 18 high in a line of 24 starts 3 down.
        heading.SetRect(Rect{x, rect.y + (m_HeadingHeight - height) / 2, width, height});
        x += width;
    }
    // Leaves one panel separation directly above the rows, where Draw puts the black line.
    const int32_t top = rect.y + m_HeadingHeight + 2 + GetPanelSeparation();
    m_Rows.SetRect(Rect{rect.x + kListInset, top, std::max(0, rect.width - 2 * kListInset),
                        std::max(0, rect.y + rect.height - top - 4)});
}

void FleetOverviewList::Draw()
{
    const Rect& r = GetRect();
    float background[4], text[4];
    FleetRowColours(nullptr, background, text);
    GetThinBorderFrame().Draw(r, background);
    if (GUIResources* resources = GUIResources::Get()) {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const int32_t sep = GetPanelSeparation();
        resources->DrawWhiteBlock(Rect{r.x, m_Rows.GetRect().y - sep, r.width, sep}, kBlack);
    }
}

bool FleetOverviewList::OnNotify(Panel* sender, const void* data)
{
    for (int32_t column = 0; column < kColumns; ++column) {
        if (sender != m_Headings[static_cast<size_t>(column)].get())
            continue;
        // Other notifications from a heading are taken without effect. The data is read only once
        // the sender is known to be a heading.
        if (static_cast<const ControlNotification*>(data)->m_Code != CONTROL_NOTIFY_CLICKED)
            return true;
        // A second click on the sorted column turns the direction around; a click on another
        // column starts ascending.
        SortBy(column, column == m_SortColumn ? !m_bAscending : true);
        OnResize(GetRect());
        return true;
    }
    return false;
}

void RegisterFleetOverviewListLabels()
{
    // __FILE__ names the source it is written in, so this call has to stay in the same file as the
    // labels it registers.
    RegisterLabelsDeclaredIn(__FILE__);
}
