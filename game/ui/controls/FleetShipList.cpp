/*
 * Lists ships under the fleets they belong to, as entries that open and close gradually. Adding
 * ships creates entries and rows, after which SortAndLayout measures, orders and places them.
 * Layout stores rectangles that drawing and hit-testing rely on, so whatever changes a height or
 * the scroll position has to run it again. Update moves the visible heights towards their goal on
 * each frame, and the inner panels call back into the list to paint. Rows keep ship IDs instead of
 * pointers, so a ship deleted meanwhile leaves an empty row.
 */
#include "game/ui/controls/FleetShipList.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/List.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/FleetDetailBlock.h"
#include "game/ui/controls/ShipDragPayload.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

// Default colours as red, green, blue and alpha from 0 to 1, for the four combinations of active
// and selected. They are not const because the entries below tie them to keys in the constants
// file.
float s_IdleBg[4] = {40.0f / 255, 48.0f / 255, 64.0f / 255, 1.0f};
float s_IdleText[4] = {200.0f / 255, 210.0f / 255, 225.0f / 255, 1.0f};
float s_ActiveBg[4] = {30.0f / 255, 80.0f / 255, 130.0f / 255, 1.0f};
float s_ActiveText[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_SelIdleBg[4] = {70.0f / 255, 90.0f / 255, 120.0f / 255, 1.0f};
float s_SelIdleText[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_SelActiveBg[4] = {40.0f / 255, 120.0f / 255, 190.0f / 255, 1.0f};
float s_SelActiveText[4] = {1.0f, 1.0f, 210.0f / 255, 1.0f};
GlobalConstEntry s_IdleBgEntry(s_IdleBg, "FLEETLIST_FLEET_IDLE_BG", ParseConstColor, "Data/globals.txt");
GlobalConstEntry s_IdleTextEntry(s_IdleText, "FLEETLIST_FLEET_IDLE_TEXT", ParseConstColor,
                                 "Data/globals.txt");
GlobalConstEntry s_ActiveBgEntry(s_ActiveBg, "FLEETLIST_FLEET_ACTIVE_BG", ParseConstColor,
                                 "Data/globals.txt");
GlobalConstEntry s_ActiveTextEntry(s_ActiveText, "FLEETLIST_FLEET_ACTIVE_TEXT", ParseConstColor,
                                   "Data/globals.txt");
GlobalConstEntry s_SelIdleBgEntry(s_SelIdleBg, "FLEETLIST_FLEET_SEL_IDLE_BG", ParseConstColor,
                                  "Data/globals.txt");
GlobalConstEntry s_SelIdleTextEntry(s_SelIdleText, "FLEETLIST_FLEET_SEL_IDLE_TEXT", ParseConstColor,
                                    "Data/globals.txt");
GlobalConstEntry s_SelActiveBgEntry(s_SelActiveBg, "FLEETLIST_FLEET_SEL_ACTIVE_BG", ParseConstColor,
                                    "Data/globals.txt");
GlobalConstEntry s_SelActiveTextEntry(s_SelActiveText, "FLEETLIST_FLEET_SEL_ACTIVE_TEXT", ParseConstColor,
                                      "Data/globals.txt");

const char* s_EditLayoutTooltip = "";
LocalizedString s_EditLayoutTooltipEntry(&s_EditLayoutTooltip, "TOOLTIP_FLEETLISTBTN_EDITLAYOUT");

// Every list, for the main screen's frame step.
std::vector<FleetShipList*>& Lists()
{
    // A local static is built at the first call, so the registry does not depend on the order in
    // which source files set up their globals.
    static std::vector<FleetShipList*> s_Lists;
    return s_Lists;
}

// One handler serves all lists; setting it replaces the previous one for every list.
FleetShipList::ShipDescriptionHandler s_ShipDescriptionHandler = nullptr;

// The inner panel: the header bars of the entries.
class FleetListInnerPanel : public Panel {
public:
    explicit FleetListInnerPanel(FleetShipList& list) : m_List(list) { SetMouseTransparent(true); }
    void Draw() override { m_List.DrawHeaders(); }

private:
    FleetShipList& m_List;
};

// One entry's rows; the panel clips the rows of a half-open entry.
class FleetRowsPanel : public Panel {
public:
    // Keeps a reference to the entry. That holds through sorting because the list stores entries
    // by unique_ptr: the pointers change places while the entry stays where it is.
    FleetRowsPanel(FleetShipList& list, const FleetShipEntry& entry) : m_List(list), m_Entry(entry)
    {
        SetMouseTransparent(true);
    }
    void Draw() override { m_List.DrawRows(m_Entry); }

private:
    FleetShipList& m_List;
    const FleetShipEntry& m_Entry;
};

// Builds the sprite only to measure it and drops it on return. An element that cannot be created
// counts as height 0.
int32_t SpriteHeightOf(const char* element)
{
    std::unique_ptr<Sprite> sprite;
    return CreateSpriteFromTable(element, sprite) && sprite ? sprite->GetRect()[3] : 0;
}

int32_t LineHeightOr(const Font& font, int32_t fallback)
{
    return font.IsLoaded() ? font.GetLineHeight() : fallback;
}

int32_t WidthIn(const Font& font, const std::string& text)
{
    return FontTextWidth(font, text);
}

bool NameLess(const std::string& a, const std::string& b)
{
    // Ignores case, so names that differ only in case are equal and the stable sorts keep them in
    // their earlier order.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Right and bottom edges are exclusive.
bool Contains(const Rect& rect, int32_t x, int32_t y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

bool Overlaps(const Rect& a, const Rect& band)
{
    // Compares heights only and counts touching edges as overlap: a rectangle from 0 to 20
    // overlaps a band that starts at 20. It serves to skip drawing, where one rectangle too many
    // does no harm.
    return a.y + a.height >= band.y && a.y <= band.y + band.height;
}

} // namespace

FleetShipEntry::FleetShipEntry() = default;

// The body runs before the members are destroyed, so the rows panel that is the widgets' parent
// still exists while they are detached.
FleetShipEntry::~FleetShipEntry()
{
    // The owners' widgets outlive their rows.
    for (auto& row : m_Rows)
        if (row->m_pWidget)
            row->m_pWidget->SetParent(nullptr);
}

// Tests the combined state first, since an entry that is both active and selected would also match
// the single tests. A null entry gets the idle colours.
void FleetRowColours(const FleetShipEntry* entry, float outBackground[4], float outText[4])
{
    const float* bg = s_IdleBg;
    const float* text = s_IdleText;
    if (entry && entry->m_bActive && entry->m_bSelected) {
        bg = s_SelActiveBg;
        text = s_SelActiveText;
    } else if (entry && entry->m_bActive) {
        bg = s_ActiveBg;
        text = s_ActiveText;
    } else if (entry && entry->m_bSelected) {
        bg = s_SelIdleBg;
        text = s_SelIdleText;
    }
    std::copy(bg, bg + 4, outBackground);
    std::copy(text, text + 4, outText);
}

FleetShipList::FleetShipList(StrategyClient* client) : m_pClient(client)
{
    m_ScrollBar.SetParent(this);
    if (GUIResources* resources = GUIResources::Get())
        m_ScrollBar.SetAppearances(resources->GetScrollBarAppearance());
    m_pInner = std::make_unique<FleetListInnerPanel>(*this);
    m_pInner->SetParent(this);
    const FontDesc header = DefaultUIFontDesc(20);
    FontDesc row;
    const GUIResources* resources = GUIResources::Get();
    row.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    // While the font system is not ready the fonts stay unloaded, and the heights below fall back
    // on the font descriptions.
    if (IsFontSystemReady()) {
        m_HeaderFont.Load(header);
        m_RowFont.Load(row);
    }
    // The taller of cap sprite and text line decides: 24 and 20 give 24. The same value later
    // serves as the indent of the rows and details.
    m_HeaderHeight =
        std::max(SpriteHeightOf("LIST_GROUPHEADER_CAPL"), LineHeightOr(m_HeaderFont, header.m_Height));
    m_EntryGap = GetPanelSeparation();
    m_RowHeight = LineHeightOr(m_RowFont, row.m_Height);
    // The corner sprite's height is used here as a horizontal distance, the left inset of the row
    // text.
    m_RowTextInset = SpriteHeightOf("FLEETLIST_SHIPBG_CORNER");
    // At least 1, so that a line step still scrolls when the row height is 0.
    m_ScrollBar.SetLineStep(std::max(1, m_RowHeight));
    // Part 0 is the checked look, part 1 the clear one (LabeledCheckbox).
    const std::pair<int32_t, const char*> states[] = {{CONTROL_STATE_IDLE, "IDLE"},
                                                      {CONTROL_STATE_DISABLED, "DISABLED"},
                                                      {CONTROL_STATE_PRESSED, "PRESSED"},
                                                      {CONTROL_STATE_MOUSEOVER, "MOUSEOVER"}};
    for (const auto& [state, name] : states) {
        // The names are put together from state and suffix: the idle state looks up
        // FLEETMAN_LAYOUTBTN_IDLE_ON and FLEETMAN_LAYOUTBTN_IDLE_OFF.
        m_LayoutButtonLook.SetElement(state, 0, (std::string("FLEETMAN_LAYOUTBTN_") + name + "_ON").c_str());
        m_LayoutButtonLook.SetElement(state, 1, (std::string("FLEETMAN_LAYOUTBTN_") + name + "_OFF").c_str());
    }
    // Registered last, when the fonts, metrics and inner panel that a frame step uses are in
    // place.
    Lists().push_back(this);
}

FleetShipList::~FleetShipList()
{
    auto& lists = Lists();
    // Leaving the registry is what tells a running UpdateShownLists that this list is gone.
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    // The entries go before the inner panel, because their buttons and panels are its children.
    m_Entries.clear();
    m_SelectedShips.clear();
    m_SelectedFleets.clear();
    m_pInner.reset();
    m_ScrollBar.SetParent(nullptr);
}

void FleetShipList::SetShipDescriptionHandler(ShipDescriptionHandler handler)
{
    s_ShipDescriptionHandler = handler;
}

FleetShipList::ShipDescriptionHandler FleetShipList::GetShipDescriptionHandler()
{
    return s_ShipDescriptionHandler;
}

bool FleetShipList::IsShown() const
{
    // A list without a parent is on no screen, even if nothing in its chain is hidden.
    if (!GetParent())
        return false;
    for (const Panel* panel = this; panel; panel = panel->GetParent())
        if (panel->IsHidden())
            return false;
    return true;
}

void FleetShipList::UpdateShownLists(float frameSeconds)
{
    // A copy: an owner may drop a list while another one steps.
    const std::vector<FleetShipList*> lists = Lists();
    // Each pointer is looked up in the live registry before it is used, as the list behind it may
    // have been destroyed earlier in this loop. The lookup compares addresses only. Lists created
    // during the loop wait for the next frame.
    for (FleetShipList* list : lists)
        if (std::find(Lists().begin(), Lists().end(), list) != Lists().end() && list->IsShown())
            list->Update(frameSeconds);
}

StarShip* FleetShipList::ResolveShip(const FleetShipRow& row, bool log) const
{
    const NetworkIDMap* ids = m_pClient ? m_pClient->GetNetworkIDMap() : nullptr;
    // The cast also yields null when the ID belongs to an object that is not a ship.
    StarShip* ship = ids ? dynamic_cast<StarShip*>(ids->Find(row.m_ShipId)) : nullptr;
    if (!ship && log)
        LogWarningLevel(2, "FleetShipList Bug: Ship %s %d(id) has been deleted, but is still in the list.\n",
                        row.m_Name.c_str(), static_cast<int32_t>(row.m_ShipId));
    return ship;
}

void FleetShipList::AddShip(const StarShip* ship, Panel* widget)
{
    if (AddShipRow(ship, widget))
        SortAndLayout();
}

void FleetShipList::AddShips(const std::vector<const StarShip*>& ships)
{
    bool added = false;
    // AddShipRow stands left of the || so that it runs for every ship. The other way round, the
    // first success would stop the remaining ships from being added. Layout then runs once for the
    // whole batch.
    for (const StarShip* ship : ships)
        added = AddShipRow(ship, nullptr) || added;
    if (added)
        SortAndLayout();
}

// Adds the row without sorting or placing it; a caller that gets true has to run SortAndLayout
// afterwards.
bool FleetShipList::AddShipRow(const StarShip* ship, Panel* widget)
{
    const auto* fleet = ship ? dynamic_cast<const StarFleet*>(ship->m_pFleet) : nullptr;
    if (!fleet) {
        LogWarningLevel(2, "FleetShipList::AddShip: a ship without a fleet is not listed.\n");
        return false;
    }
    // 1. The place all listed ships share.
    if (m_Entries.empty()) {
        if (m_pLocation)
            LogWarningLevel(2, "FleetList: List is empty, but still is referring to a location.\n");
        m_pLocation = fleet->GetLocation();
    } else if (fleet->GetLocation() != m_pLocation) {
        // Ships from different places leave the list without a common location, and further ships
        // do not bring it back: after places A, B and A, the third ship compares A with null and
        // stores null again.
        m_pLocation = nullptr;
    }
    // 2. The fleet's entry.
    FleetShipEntry* entry = EntryOfFleet(fleet->GetID());
    if (!entry) {
        auto made = std::make_unique<FleetShipEntry>();
        // The plain pointer stays valid after the unique_ptr is moved into m_Entries, since the
        // move passes on ownership and not the object.
        entry = made.get();
        entry->m_FleetId = fleet->GetID();
        entry->m_bFlagA = fleet->m_bPermanent;
        entry->m_bFlagB = fleet->HasFlags(StarFleet::FLAG_GUARD);
        entry->m_Name = fleet->GetDisplayName();
        // The asterisk becomes part of the stored name, so it is drawn in the header and also
        // takes part in sorting.
        if (fleet->HasFlags(StarFleet::FLAG_DEFAULT))
            entry->m_Name += "*";
        if (HasListFlags(FLEETLIST_DETAILS)) {
            entry->m_pDetail = std::make_unique<FleetDetailBlock>(m_pClient);
            entry->m_pDetail->SetParent(m_pInner.get());
            entry->m_pDetail->SetTextInset(m_RowTextInset);
            entry->m_pDetail->Refresh(fleet);
        }
        entry->m_pRowsPanel = std::make_unique<FleetRowsPanel>(*this, *entry);
        entry->m_pRowsPanel->SetParent(m_pInner.get());
        entry->m_pExpandButton = std::make_unique<ImageButton>();
        entry->m_pExpandButton->SetParent(m_pInner.get());
        SetExpandLook(*entry);
        FleetRowColours(entry, entry->m_Background, entry->m_TextColour);
        if (entry->m_pDetail)
            entry->m_pDetail->SetColours(entry->m_TextColour, false);
        m_Entries.push_back(std::move(made));
    }
    // 3. The ship's row.
    auto row = std::make_unique<FleetShipRow>();
    row->m_ShipId = ship->GetID();
    row->m_pEntry = entry;
    // The name is copied so that sorting and the log message still have it after the ship is
    // deleted. A ship without a design gets an empty name.
    row->m_Name = ship->m_pDesign ? ship->m_pDesign->m_Blueprint.m_Name : std::string();
    row->m_NameWidth = WidthIn(m_RowFont, row->m_Name);
    row->m_pWidget = widget;
    // The widget becomes a child of the rows panel but is still owned by the caller; the entry's
    // destructor only detaches it.
    if (widget)
        widget->SetParent(entry->m_pRowsPanel.get());
    entry->m_Rows.push_back(std::move(row));
    // Only the goal grows here. For an expanded entry, Update raises the visible height to it over
    // the following frames.
    entry->m_FullHeight += m_RowHeight;
    // 4. A fleet led by a ship above 12 command points can be laid out.
    if (!entry->m_pLayoutButton && ship->IsHighRank()) {
        // Made once per entry, at its first high-ranking ship.
        entry->m_pLayoutButton = std::make_unique<LabeledCheckbox>();
        entry->m_pLayoutButton->SetAppearance(&m_LayoutButtonLook);
        entry->m_pLayoutButton->SetParent(m_pInner.get());
        // Without the list flag the button is still made and takes its place in the header, but it
        // is disabled and has no tooltip.
        entry->m_pLayoutButton->SetEnabled(HasListFlags(FLEETLIST_LAYOUT_BUTTONS));
        if (entry->m_pLayoutButton->IsEnabled())
            entry->m_pLayoutButton->SetTooltip(s_EditLayoutTooltip);
    }
    return true;
}

void FleetShipList::SortAndLayout()
{
    // The total does not depend on the order of entries, so it may be taken before sorting. It has
    // to come before the scroll position is set again, which needs the new range.
    RecomputeSize();
    for (auto& entry : m_Entries)
        std::stable_sort(entry->m_Rows.begin(), entry->m_Rows.end(),
                         [](const auto& a, const auto& b) { return NameLess(a->m_Name, b->m_Name); });
    const bool grouped = HasListFlags(FLEETLIST_GROUPED);
    // In grouped mode entries with flag A come first, then those with flag B, and the name decides
    // among equals. An entry "Zeta" with flag A thus stands above "Alpha" without it.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [grouped](const auto& a, const auto& b) {
        if (grouped) {
            if (a->m_bFlagA != b->m_bFlagA)
                return a->m_bFlagA;
            if (a->m_bFlagB != b->m_bFlagB)
                return a->m_bFlagB;
        }
        return NameLess(a->m_Name, b->m_Name);
    });
    // The scroll position stays, within the new range.
    m_ScrollBar.SetPosition(m_ScrollBar.GetPosition());
    // The origin is the top of the whole content: scrolled by 30, it lies 30 above the inner
    // panel's top.
    m_Origin.y = m_pInner->GetRect().y - m_ScrollBar.GetPosition();
    Layout();
}

void FleetShipList::RecomputeSize()
{
    // Has to add up the same pieces as Layout, or the scroll range would not match the content.
    // With a header of 24, kHeaderGap 2, three open rows of 16, no details and an entry gap of 4,
    // an entry takes 24 + 2 + 2 + 48 + 4 = 80.
    int32_t total = 0;
    for (const auto& entry : m_Entries) {
        total += m_HeaderHeight + kHeaderGap;
        if (entry->m_pDetail && entry->m_bExpanded)
            total += entry->m_pDetail->GetHeight();
        if (!entry->m_Rows.empty())
            total += kHeaderGap;
        total += entry->m_VisibleHeight + m_EntryGap;
    }
    m_ContentHeight = total;
    m_Origin.height = total;
    m_ScrollBar.SetRange(0, total);
}

void FleetShipList::Layout()
{
    const int32_t x = m_Origin.x;
    const int32_t width = m_Origin.width;
    const int32_t indent = m_HeaderHeight;
    int32_t y = m_Origin.y;
    for (auto& entryPtr : m_Entries) {
        FleetShipEntry& entry = *entryPtr;
        entry.m_HeaderRect = Rect{x, y, width, m_HeaderHeight};
        if (LabeledCheckbox* button = entry.m_pLayoutButton.get()) {
            const int32_t bw = button->GetPreferredWidth(), bh = button->GetPreferredHeight();
            // The free height is split evenly, and the same distance is kept from the right edge.
            // A 20 by 16 button in a header of 24 by 200 at the origin lands at x 176, y 4.
            button->SetRect(
                Rect{x + width - bw - (m_HeaderHeight - bh) / 2, y + (m_HeaderHeight - bh) / 2, bw, bh});
        }
        ImageButton& expand = *entry.m_pExpandButton;
        const int32_t ew = expand.GetPreferredWidth(), eh = expand.GetPreferredHeight();
        expand.SetRect(Rect{x + (m_HeaderHeight - eh) / 2, y + (m_HeaderHeight - eh) / 2, ew, eh});
        y += m_HeaderHeight + kHeaderGap;
        if (FleetDetailBlock* detail = entry.m_pDetail.get()) {
            // A collapsed entry gives its details no height and hides them, so EntryAt does not
            // hit them.
            const int32_t height = entry.m_bExpanded ? detail->GetHeight() : 0;
            detail->SetHidden(height == 0);
            detail->SetRect(Rect{x + indent, y, std::max(0, width - indent), height});
            y += height;
        }
        if (!entry.m_Rows.empty())
            y += kHeaderGap;
        entry.m_pRowsPanel->SetRect(Rect{x, y, width, entry.m_VisibleHeight});
        // Stacked up from the container's bottom: a half-open entry shows its last rows.
        int32_t rowY = y + entry.m_VisibleHeight;
        // With the container at 100, a visible height of 20 and three rows of 16, the last row
        // lies at 104, the second at 88 and the first at 72. The container clips what lies above
        // 100.
        for (auto it = entry.m_Rows.rbegin(); it != entry.m_Rows.rend(); ++it) {
            FleetShipRow& row = **it;
            rowY -= m_RowHeight;
            row.m_Rect = Rect{x + indent, rowY, std::max(0, width - indent), m_RowHeight};
            // Looked up even for rows without a widget, because this call reports a deleted ship.
            StarShip* ship = ResolveShip(row, true);
            if (!row.m_pWidget)
                continue;
            if (!ship) {
                row.m_pWidget->SetHidden(true);
                continue;
            }
            row.m_pWidget->SetHidden(false);
            // A trial run with drawing off that only asks where the columns fall. Its position,
            // size and reserved width have to match those in DrawRows, or the widget would not sit
            // in the gap left by the painted row.
            ShipItemParams params = row.m_Painter;
            params.m_pShip = ship;
            params.m_bDraw = false;
            params.m_X = row.m_Rect.x + m_RowTextInset;
            params.m_Y = row.m_Rect.y;
            params.m_Width = row.m_Rect.width - m_RowTextInset;
            params.m_Height = m_RowHeight;
            params.m_ReserveRight = row.m_pWidget->GetRect().width;
            ShipItemLayout layout;
            DrawShipItem(params, &layout);
            row.m_pWidget->SetRect(layout.m_Rects[ShipItemLayout::COLUMN_RESERVED]);
        }
        const int32_t bottom = y + entry.m_VisibleHeight;
        // Reaches from the header to the last visible row; the gap to the next entry belongs to
        // neither, so a click there hits no entry.
        entry.m_EntryRect = Rect{x, entry.m_HeaderRect.y, width, bottom - entry.m_HeaderRect.y};
        y = bottom + m_EntryGap;
    }
}

void FleetShipList::Update(float frameSeconds)
{
    bool changed = false;
    for (auto& entry : m_Entries) {
        const int32_t full = entry->m_FullHeight;
        // The step grows with the full height, so long and short fleets open in about the same
        // time. With a full height of 100, a rate of 4 and 0.05 seconds it is 20. The minimum of 1
        // keeps very short frames from rounding the step to 0 and stalling.
        const int32_t step =
            std::max(1, static_cast<int32_t>(static_cast<float>(full) * kOpenRate * frameSeconds));
        if (entry->m_bExpanded && entry->m_VisibleHeight < full) {
            // Clamped so that the last step ends exactly on the goal; an overshoot would leave a
            // gap under the header.
            entry->m_VisibleHeight = std::min(entry->m_VisibleHeight + step, full);
            changed = true;
        } else if (!entry->m_bExpanded && entry->m_VisibleHeight > 0) {
            entry->m_VisibleHeight = std::max(entry->m_VisibleHeight - step, 0);
            changed = true;
        }
    }
    // With all entries at rest the frame costs no layout.
    if (!changed)
        return;
    RecomputeSize();
    // Read after RecomputeSize, since a smaller range may have changed the scroll position.
    m_Origin.y = m_pInner->GetRect().y - m_ScrollBar.GetPosition();
    Layout();
}

void FleetShipList::OnResize(const Rect& rect)
{
    // The bar is at least 16 wide but never wider than the list itself: a list of width 10 gets a
    // bar of 10.
    const int32_t barWidth =
        std::min(std::max(0, rect.width), std::max(Checkbox::GetBoxWidth(m_ScrollBar), 16));
    const int32_t height = std::max(0, rect.height);
    m_ScrollBar.SetPageSize(height);
    m_ScrollBar.SetRect(Rect{rect.x, rect.y, barWidth, height});
    const int32_t margin = g_BrimTextMargin;
    // The content lies right of the bar. At x 0 with width 200, a bar of 16 and a margin of 2 it
    // starts at 18 and is 182 wide.
    m_pInner->SetRect(
        Rect{rect.x + barWidth + margin, rect.y, std::max(0, rect.width - barWidth - margin), height});
    m_ScrollBar.SetRange(0, m_ContentHeight);
    const Rect& inner = m_pInner->GetRect();
    // The page size and range are already set here, so the scroll position read is the one that
    // holds for the new size.
    m_Origin = Rect{inner.x, inner.y - m_ScrollBar.GetPosition(), inner.width, m_ContentHeight};
    Layout();
}

void FleetShipList::SetExpandLook(FleetShipEntry& entry)
{
    entry.m_pExpandButton->SetAppearance(entry.m_bExpanded ? GetListCollapseButtonStyle()
                                                           : GetListExpandButtonStyle());
}

void FleetShipList::Notify(int32_t kind, uint32_t fleetId, bool checked)
{
    // The note lives on the stack, so a parent that needs it after the call has to copy it.
    FleetShipListNotification note;
    note.m_Kind = kind;
    note.m_FleetId = fleetId;
    note.m_bChecked = checked;
    NotifyParents(&note);
}

bool FleetShipList::OnNotify(Panel* sender, const void* data)
{
    // The data is expected to begin with an int32_t code; null data counts as code 0.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    if (sender == &m_ScrollBar) {
        if (code == 0) {
            m_Origin.y = m_pInner->GetRect().y - m_ScrollBar.GetPosition();
            Layout();
        }
        return true;
    }
    // Other codes from the entries' controls end here and are not passed on as a list
    // notification.
    if (code != 0)
        return true;
    for (auto& entry : m_Entries) {
        // The layout button is asked before the expand button of the same entry.
        if (entry->m_pLayoutButton && sender == entry->m_pLayoutButton.get()) {
            const bool checked = entry->m_pLayoutButton->IsChecked();
            // The tooltip is shown only while the button is not checked.
            entry->m_pLayoutButton->SetTooltip(checked ? std::string() : std::string(s_EditLayoutTooltip));
            Notify(FleetShipListNotification::KIND_LAYOUT_BUTTON, entry->m_FleetId, checked);
            return true;
        }
        if (sender == entry->m_pExpandButton.get()) {
            // The sound depends on the state before the click, so it has to be chosen before the
            // flag is flipped.
            PlayUIEvent(entry->m_bExpanded ? "UI_TREE_COLLAPSE" : "UI_TREE_EXPAND");
            entry->m_bExpanded = !entry->m_bExpanded;
            SetExpandLook(*entry);
            // The detail block folds at once; the rows follow through Update.
            RecomputeSize();
            Layout();
            return true;
        }
    }
    return true;
}

bool FleetShipList::OnMouseWheel(const WheelEventData& data)
{
    // Turning the wheel anywhere over the list scrolls it. The event counts as handled even if the
    // bar did not move.
    m_ScrollBar.OnMouseWheel(data);
    return true;
}

FleetShipEntry* FleetShipList::EntryOfFleet(uint32_t fleetId) const
{
    for (const auto& entry : m_Entries)
        if (entry->m_FleetId == fleetId)
            return entry.get();
    return nullptr;
}

FleetShipEntry* FleetShipList::EntryAt(const Point& point, int32_t mode) const
{
    // Entries scrolled out of view keep their rectangles, so a point outside the inner panel has
    // to be rejected first.
    if (!Contains(m_pInner->GetRect(), point.x, point.y))
        return nullptr;
    for (const auto& entry : m_Entries) {
        if (mode == 0 && Contains(entry->m_EntryRect, point.x, point.y))
            return entry.get();
        // Mode 1 accepts the header and visible details, mode 0 the whole entry including its
        // rows. Any other mode finds nothing.
        if (mode == 1 && (Contains(entry->m_HeaderRect, point.x, point.y) ||
                          (entry->m_pDetail && !entry->m_pDetail->IsHidden() &&
                           Contains(entry->m_pDetail->GetRect(), point.x, point.y))))
            return entry.get();
    }
    return nullptr;
}

FleetShipRow* FleetShipList::RowAt(const Point& point) const
{
    if (!Contains(m_pInner->GetRect(), point.x, point.y))
        return nullptr;
    for (const auto& entry : m_Entries) {
        if (Contains(entry->m_HeaderRect, point.x, point.y))
            continue;
        // Rows hidden above a half-open container are not hit.
        if (!Contains(entry->m_pRowsPanel->GetRect(), point.x, point.y))
            continue;
        for (const auto& row : entry->m_Rows)
            if (Contains(row->m_Rect, point.x, point.y))
                return row.get();
    }
    return nullptr;
}

FleetShipRow* FleetShipList::RowOfShip(uint32_t shipId) const
{
    for (const auto& entry : m_Entries)
        for (const auto& row : entry->m_Rows)
            if (row->m_ShipId == shipId)
                return row.get();
    return nullptr;
}

void FleetShipList::GetFleetIds(std::vector<uint32_t>& out) const
{
    // The old content is dropped; the IDs then follow the order in which the entries are
    // displayed.
    out.clear();
    for (const auto& entry : m_Entries)
        out.push_back(entry->m_FleetId);
}

void FleetShipList::DrawHeaders()
{
    const GUIResources* resources = GUIResources::Get();
    const Rect& band = m_pInner->GetRect();
    static const TextAlign kLeftCentred(0, 1);
    for (const auto& entry : m_Entries) {
        if (!Overlaps(entry->m_EntryRect, band))
            continue;
        // The bar comes first, then the selection and the name on top. Without a loaded font the
        // bars are still drawn.
        DrawGroupHeaderBar(entry->m_HeaderRect, entry->m_Background);
        if (entry->m_bSelected && resources)
            resources->DrawSelection(entry->m_HeaderRect, 1.0f);
        if (!m_HeaderFont.IsLoaded())
            continue;
        const Rect& header = entry->m_HeaderRect;
        const int32_t left = header.x + m_HeaderHeight;
        // The name ends before the layout button, or at the header's end if there is none. In a
        // header too narrow for that the name is left out.
        const int32_t right =
            (entry->m_pLayoutButton ? entry->m_pLayoutButton->GetRect().x : header.x + header.width) -
            m_EntryGap;
        if (right > left)
            m_HeaderFont.DrawText(entry->m_Name.c_str(), Rect{left, header.y, right - left, header.height},
                                  &kLeftCentred, entry->m_TextColour, false);
    }
}

void FleetShipList::DrawRows(const FleetShipEntry& entry)
{
    const Rect& area = entry.m_pRowsPanel->GetRect();
    if (area.height <= 0)
        return;
    const int32_t indent = m_HeaderHeight;
    // One background covers the visible part of all rows, so it has to be painted before them.
    DrawShipRowBackground(Rect{area.x + indent, area.y, std::max(0, area.width - indent), area.height});
    const GUIResources* resources = GUIResources::Get();
    const ClientUI* ui = m_pClient ? m_pClient->GetClientUI() : nullptr;
    for (const auto& row : entry.m_Rows) {
        // Overlaps also accepts a row that merely touches the area. The second test drops those
        // ending at its top: a row from 84 to 100 is skipped in an area that starts at 100.
        if (!Overlaps(row->m_Rect, area) || row->m_Rect.y + row->m_Rect.height <= area.y)
            continue;
        // A ship that is gone was reported by the layout; its row stays empty.
        StarShip* ship = ResolveShip(*row, false);
        if (!ship)
            continue;
        if (row->m_bSelected && resources)
            resources->DrawSelection(row->m_Rect, 1.0f);
        // Works on a copy of the row's painter settings, so the values filled in for this frame do
        // not stay in the row.
        ShipItemParams params = row->m_Painter;
        params.m_pShip = ship;
        params.m_pIcons = ui ? &ui->GetIcons() : nullptr;
        params.m_bDraw = true;
        params.m_X = row->m_Rect.x + m_RowTextInset;
        params.m_Y = row->m_Rect.y;
        params.m_Width = row->m_Rect.width - m_RowTextInset;
        params.m_Height = row->m_Rect.height;
        // Keeps the same width free as Layout did, so the painted columns stop short of the
        // widget.
        params.m_ReserveRight = row->m_pWidget ? row->m_pWidget->GetRect().width : 0;
        params.m_bWarnHealth = HasListFlags(FLEETLIST_WARN_HEALTH);
        params.m_bWarnRange = HasListFlags(FLEETLIST_WARN_RANGE);
        std::copy(entry.m_TextColour, entry.m_TextColour + 4, params.m_TextColour);
        DrawShipItem(params, nullptr);
    }
}

void RegisterFleetShipListLabels()
{
    // Colours and texts are held in separate registries, so both calls are needed.
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterLabelsDeclaredIn(__FILE__);
}
