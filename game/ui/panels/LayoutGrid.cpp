/*
 * Draws a fleet layout on square cells around a centre and turns mouse input on it into selection,
 * squad clicks, tooltips and ship drags. OnResize fixes the cell size and centre, and the other
 * methods convert between cells and pixels with them. Draw stores each entry's icon rectangle, and
 * EntryAt tests the mouse against those stored rectangles, so hits answer for the last drawing and
 * not for a layout set since. The selection is a list of ship ids, while the methods that take an
 * index mean a position in the layout's entry list. Changes made by a click are reported to the
 * parents as integer codes.
 */
#include "game/ui/panels/LayoutGrid.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/render/Font.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/List.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipDragPayload.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/FixLayout.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kNoLayoutFontHeight = 36;
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kOverlapA[4] = {1.0f, 0.0f, 0.0f, 0.5f};
const float kOverlapB[4] = {1.0f, 0.8f, 0.8f, 0.5f};

// Draws nothing while no GUI resources exist, so callers need no check of their own.
void Fill(const Rect& rect, const float* colour)
{
    if (const GUIResources* resources = GUIResources::Get())
        resources->DrawWhiteBlock(rect, colour);
}

// Multiplies the colour channels to darken them. Alpha becomes 1 when opaque is set and is scaled
// like the rest otherwise, so factor 0.7 turns alpha 1 into 0.7 for a see-through result.
std::array<float, 4> Scaled(const std::array<float, 4>& c, float factor, bool opaque)
{
    return {c[0] * factor, c[1] * factor, c[2] * factor, opaque ? 1.0f : c[3] * factor};
}

// Gives the share of the footprint that the icon fills, not the margin around it: DrawEntry takes
// 80 of a 60 pixel footprint as a 48 pixel icon. An unknown class gives 0 and so an empty icon.
int32_t InsetPercent(int32_t shipClass)
{
    switch (shipClass) {
    case SHIPCLASS_DESTROYER:
        return g_FleetmanDeInset;
    case SHIPCLASS_CRUISER:
        return g_FleetmanCrInset;
    case SHIPCLASS_DREADNOUGHT:
        return g_FleetmanDnInset;
    default:
        return 0;
    }
}

} // namespace

// The smaller of the two whole-pixel cell sizes wins, so the cells stay square and fit both ways.
// For 20 x 10 cells in 410 x 300 pixels, k is min(20, 30) = 20, which gives a 400 x 200 grid moved
// in by 5 and 50. A column or row count of zero or less gives k = 0 and no division.
Rect FitGridRect(int32_t columns, int32_t rows, const Rect& rect)
{
    const int32_t k = std::min(columns > 0 ? std::max(0, rect.width / columns) : 0,
                               rows > 0 ? std::max(0, rect.height / rows) : 0);
    const int32_t width = columns * k;
    const int32_t height = rows * k;
    return Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
}

LayoutGrid::LayoutGrid()
{
    m_NoLayout.SetParent(this);
    // The text lies over the whole grid, so it must let the mouse through to it.
    m_NoLayout.SetMouseTransparent(true);
    m_NoLayout.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_NoLayout.GetTextBlock().SetAlignment(
        TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(m_NoLayout, DefaultUIFontDesc(kNoLayoutFontHeight));
    m_NoLayout.SetText(g_strFleetmanNolayout);
}

// The text box is a member, destroyed before the Panel base, so it is detached while both are
// still whole.
LayoutGrid::~LayoutGrid()
{
    m_NoLayout.SetParent(nullptr);
}

// Keeps both pointers without owning them; they must stay valid until the next call. Dropping the
// icon rectangles makes EntryAt return -1 until Draw has run for the new layout, so a click can't
// hit an entry of the old one. The selection is not touched here.
void LayoutGrid::SetLayout(FleetLayout* layout, const StarFleet* fleet)
{
    m_pLayout = layout;
    m_pFleet = fleet;
    m_IconRects.clear();
    m_NoLayout.SetText(g_strFleetmanNolayout);
    m_NoLayout.SetHidden(layout != nullptr);
}

// Loads all the class icons when the local species differs from the cached one, then answers from
// the cache. A failed load is remembered too, so it is logged once for each species change and not
// at each drawing.
const Sprite* LayoutGrid::GetClassIcon(int32_t shipClass)
{
    if (shipClass < 0 || shipClass >= kIconClasses)
        return nullptr;
    // The icons are the local player's species' pictures; the player is known
    // only once a game runs, and a loaded game may be of another species.
    const StarMapScreen* screen = StarMapScreen::GetCurrent();
    const StrategyPlayer* local = screen ? screen->GetClient().GetLocalPlayer() : nullptr;
    const int32_t species = local ? local->GetSpeciesIndex() : -1;
    // m_IconSpecies starts at -2, which differs even from the -1 of a missing player, so the first
    // call always goes through the reset.
    if (species != m_IconSpecies) {
        m_IconSpecies = species;
        for (int32_t i = 0; i < kIconClasses; ++i) {
            m_Icons[i].Clear();
            m_bIconLoaded[i] = false;
            if (!IsValidSpecies(species))
                continue;
            const std::string name = std::string("FLEETMAN_SHIPICON_") + ShipClassName(i);
            m_bIconLoaded[i] = LoadSpeciesSprite(&m_Icons[i], name.c_str(), species);
            if (!m_bIconLoaded[i])
                LogWarningLevel(2, "LayoutGrid: no ship icon %s for species %d.\n", name.c_str(), species);
        }
    }
    return m_bIconLoaded[shipClass] ? &m_Icons[shipClass] : nullptr;
}

// Replaces the whole selection: with false it only clears, with true it takes the ids in layout
// order. It sends no notification; OnMouseButton does that after comparing the result.
void LayoutGrid::SelectAll(bool selected)
{
    m_Selected.clear();
    if (selected && m_pLayout)
        for (const FleetTemplatePosition& entry : m_pLayout->m_FormationPoints.m_Positions)
            m_Selected.push_back(static_cast<uint32_t>(entry.m_ShipId));
}

bool LayoutGrid::IsEntrySelected(int32_t index) const
{
    if (!m_pLayout || index < 0 ||
        index >= static_cast<int32_t>(m_pLayout->m_FormationPoints.m_Positions.size()))
        return false;
    const uint32_t id = static_cast<uint32_t>(m_pLayout->m_FormationPoints.m_Positions[index].m_ShipId);
    return std::find(m_Selected.begin(), m_Selected.end(), id) != m_Selected.end();
}

// Does nothing when the entry is already in the wanted state. That check keeps ids from entering
// the list twice, and it also guarantees that the find before erase succeeds, since erasing end()
// would be undefined.
void LayoutGrid::SetEntrySelected(int32_t index, bool selected)
{
    if (!m_pLayout || index < 0 ||
        index >= static_cast<int32_t>(m_pLayout->m_FormationPoints.m_Positions.size()) ||
        IsEntrySelected(index) == selected)
        return;
    const uint32_t id = static_cast<uint32_t>(m_pLayout->m_FormationPoints.m_Positions[index].m_ShipId);
    if (selected)
        m_Selected.push_back(id);
    else
        m_Selected.erase(std::find(m_Selected.begin(), m_Selected.end(), id));
}

void LayoutGrid::SelectShips(const std::vector<uint32_t>& shipIds)
{
    m_Selected.clear();
    if (!m_pLayout)
        return;
    for (uint32_t id : shipIds) {
        const int32_t index = m_pLayout->IndexOfShip(static_cast<int32_t>(id));
        // Ships that are not in the layout are skipped, and an id given twice is added once.
        if (index >= 0)
            SetEntrySelected(index, true);
    }
}

// Builds entries whose positions are offsets, which DrawEntry later adds to gridPosition. With
// dragged ships placed at (2, 1) and (5, 1), the first is the anchor and the offsets are (0, 0)
// and (3, 0), so the group keeps its shape wherever it is moved. Ids the fleet can't resolve are
// left out.
void LayoutGrid::SetPreview(const std::vector<uint32_t>& shipIds, const Point& gridPosition)
{
    m_Preview.clear();
    if (!m_pLayout || !m_pFleet)
        return;
    // Ships of the first wave keep their places relative to the first of them.
    const FleetTemplatePosition* anchor = nullptr;
    for (uint32_t id : shipIds) {
        const int32_t index = m_pLayout->IndexOfShip(static_cast<int32_t>(id));
        if (index >= 0) {
            // Points into the layout's own vector, which must not change until the second loop is
            // done.
            anchor = &m_pLayout->m_FormationPoints.m_Positions[static_cast<size_t>(index)];
            break;
        }
    }
    for (uint32_t id : shipIds)
        if (const StarShip* ship = m_pFleet->FindGameShip(id)) {
            FleetTemplatePosition entry = MakeLayoutEntry(*ship);
            const int32_t index = m_pLayout->IndexOfShip(static_cast<int32_t>(id));
            if (index >= 0 && anchor) {
                const FleetTemplatePosition& placed =
                    m_pLayout->m_FormationPoints.m_Positions[static_cast<size_t>(index)];
                entry.m_X = placed.m_X - anchor->m_X;
                entry.m_Y = placed.m_Y - anchor->m_Y;
                entry.m_Squad = placed.m_Squad;
            }
            m_Preview.push_back(entry);
        }
    m_PreviewPosition = gridPosition;
    // Set even when no ship was resolved; Draw therefore also checks that the preview has entries.
    m_bPreview = true;
}

void LayoutGrid::ClearPreview()
{
    m_Preview.clear();
    m_bPreview = false;
}

// Works out the cell size as FitGridRect does, with at least one column and row to avoid dividing
// by zero. The centre is the middle of the panel, and cell (0, 0) has its top left corner there.
void LayoutGrid::OnResize(const Rect& rect)
{
    m_NoLayout.SetRect(rect);
    const int32_t columns = std::max(1, g_FleetmanGridSizex);
    const int32_t rows = std::max(1, g_FleetmanGridSizey);
    m_CellSize = std::min(std::max(0, rect.width / columns), std::max(0, rect.height / rows));
    m_Centre = Point{rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Scales a rectangle in cells to pixels from the centre. With 20 pixel cells and the centre at
// (400, 300), cells {-2, 1, 3, 2} become {360, 320, 60, 40}. The offset is in cells as well.
Rect LayoutGrid::GetFootprintRect(const FleetTemplatePosition& entry, const Point& offset) const
{
    FormationGrid footprint;
    footprint.Init(entry, m_pFleet);
    const Rect cells = LayoutCellRect(entry.m_X + offset.x, entry.m_Y + offset.y, footprint);
    return Rect{m_Centre.x + cells.x * m_CellSize, m_Centre.y + cells.y * m_CellSize,
                cells.width * m_CellSize, cells.height * m_CellSize};
}

// An index outside the last drawing gives an empty rectangle.
Rect LayoutGrid::GetIconRect(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(m_IconRects.size()) ? m_IconRects[index]
                                                                          : Rect{0, 0, 0, 0};
}

Point LayoutGrid::CellAt(const Point& point) const
{
    if (m_CellSize <= 0)
        return Point{0, 0};
    // Plain integer division rounds towards zero and would put the pixels on both sides of an axis
    // into cell 0. With b = 20, -1 and -20 give -1 here, and -21 gives -2.
    const auto floorDiv = [](int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return Point{floorDiv(point.x - m_Centre.x, m_CellSize), floorDiv(point.y - m_Centre.y, m_CellSize)};
}

// Returns the index of the entry whose icon is under the point, or -1. Points outside the panel
// are refused first, because an icon can reach past its edge. Where icons overlap, the lowest
// index wins.
int32_t LayoutGrid::EntryAt(const Point& point) const
{
    const Rect& rect = GetRect();
    if (point.x < rect.x || point.y < rect.y || point.x >= rect.x + rect.width ||
        point.y >= rect.y + rect.height)
        return -1;
    for (size_t i = 0; i < m_IconRects.size(); ++i) {
        const Rect& icon = m_IconRects[i];
        if (point.x >= icon.x && point.y >= icon.y && point.x < icon.x + icon.width &&
            point.y < icon.y + icon.height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Counts fifteenths of a second and picks the colour by odd or even. At 1000 ticks a second, tick
// 66 gives 990 / 1000 = 0, the first colour, and tick 67 gives 1, the second. A frequency of zero
// or less keeps the first colour.
const float* LayoutGrid::OverlapColour(uint64_t ticks, int64_t frequency)
{
    const uint64_t phase = frequency > 0 ? (ticks * 15 / static_cast<uint64_t>(frequency)) % 2 : 0;
    return phase == 0 ? kOverlapA : kOverlapB;
}

void LayoutGrid::DrawGridLines(const float* colour) const
{
    const Rect& r = GetRect();
    // A step of zero would never end the loops below.
    if (m_CellSize <= 0)
        return;
    // The lines run outwards from the centre so that they fall on cell borders; the second loop of
    // each pair starts one cell away because the first has drawn the centre line.
    for (int32_t x = m_Centre.x; x < r.x + r.width; x += m_CellSize)
        Fill(Rect{x, r.y, 1, r.height}, colour);
    for (int32_t x = m_Centre.x - m_CellSize; x >= r.x; x -= m_CellSize)
        Fill(Rect{x, r.y, 1, r.height}, colour);
    for (int32_t y = m_Centre.y; y < r.y + r.height; y += m_CellSize)
        Fill(Rect{r.x, y, r.width, 1}, colour);
    for (int32_t y = m_Centre.y - m_CellSize; y >= r.y; y -= m_CellSize)
        Fill(Rect{r.x, y, r.width, 1}, colour);
    // The axes again a pixel to either side: three pixels wide.
    Fill(Rect{m_Centre.x - 1, r.y, 3, r.height}, colour);
    Fill(Rect{r.x, m_Centre.y - 1, r.width, 3}, colour);
}

// Draws one placed or previewed ship: the class icon centred in its footprint, then the squad
// number and the design name for placed ships. The icon rectangle goes to outIcon, when given, for
// later hit tests.
void LayoutGrid::DrawEntry(const FleetTemplatePosition& entry, const Point& offset, bool preview,
                           bool selected, bool outline, Rect* outIcon)
{
    const std::array<float, 4> c = GetPlayerDisplayColor(
        StarMapScreen::GetCurrent() ? StarMapScreen::GetCurrent()->GetClient().GetLocalPlayer() : nullptr);
    // A preview is dimmed and see-through, a selected entry has the full colour, and the others
    // are dimmed but opaque.
    const std::array<float, 4> colour = preview    ? Scaled(c, 0.7f, false)
                                        : selected ? std::array<float, 4>{c[0], c[1], c[2], 1.0f}
                                                   : Scaled(c, 0.7f, true);
    const Rect foot = GetFootprintRect(entry, offset);
    const StarShip* ship = m_pFleet ? m_pFleet->FindGameShip(static_cast<uint32_t>(entry.m_ShipId)) : nullptr;
    // A ship or design that can't be found gives class -1: no sprite is drawn and the icon is
    // empty, so the mouse can't hit it.
    const int32_t shipClass = ship && ship->m_pDesign ? ship->m_pDesign->GetShipClass() : -1;
    const int32_t percent = InsetPercent(shipClass);
    const int32_t w = foot.width * percent / 100;
    const int32_t h = foot.height * percent / 100;
    const Rect icon{foot.x + (foot.width - w) / 2, foot.y + (foot.height - h) / 2, w, h};
    if (outIcon)
        *outIcon = icon;
    if (const Sprite* sprite = GetClassIcon(shipClass))
        sprite->Draw(icon, colour.data(), 0);
    if (outline)
        if (const GUIResources* resources = GUIResources::Get())
            resources->DrawRectOutline(foot, colour.data(), 1);
    const GUIResources* resources = GUIResources::Get();
    if (preview || !resources)
        return;
    const Font& font = resources->GetDefaultFont();
    const float* label = selected ? resources->GetSelectionColour() : kWhite;
    // Squads count from 0 in the layout and from 1 on screen.
    const std::string squad = std::to_string(entry.m_Squad + 1);
    const TextAlign centred(1, 1);
    font.DrawText(squad.c_str(), icon, &centred, label, true);
    if (!(m_GridFlags & kShowNames) || !ship || !ship->m_pDesign)
        return;
    const std::string& name = ship->m_pDesign->m_Blueprint.m_Name;
    const int32_t width = font.GetTextWidth(name.c_str(), false) + 10;
    const int32_t line = font.GetLineHeight();
    const Rect& r = GetRect();
    // The name sits one line above the icon and is then pushed back inside the grid. The max in
    // each clamp keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a name wider than the grid starts at its left edge.
    Rect box{icon.x + (icon.width - width) / 2, icon.y - line, width, line};
    box.x = std::clamp(box.x, r.x, std::max(r.x, r.x + r.width - box.width));
    box.y = std::clamp(box.y, r.y, std::max(r.y, r.y + r.height - box.height));
    font.DrawText(name.c_str(), box, &centred, label, true);
}

void LayoutGrid::Draw()
{
    DrawGridLines(kBlack);
    if (!m_pLayout)
        return;
    const std::vector<FleetTemplatePosition>& entries = m_pLayout->m_FormationPoints.m_Positions;
    const bool dragging = m_bPreview && !m_Preview.empty();
    // Sized before the loop because DrawEntry writes through pointers to its elements.
    m_IconRects.assign(entries.size(), Rect{0, 0, 0, 0});
    for (size_t i = 0; i < entries.size(); ++i)
        DrawEntry(entries[i], Point{0, 0}, false, IsEntrySelected(static_cast<int32_t>(i)), dragging,
                  &m_IconRects[i]);
    if (!dragging)
        return;
    for (const FleetTemplatePosition& entry : m_Preview)
        DrawEntry(entry, m_PreviewPosition, true, false, true, nullptr);
    const float* blink = OverlapColour(GetTimerTicks(), GetTimerFrequency());
    for (const FleetTemplatePosition& preview : m_Preview) {
        const Rect moving = GetFootprintRect(preview, m_PreviewPosition);
        for (const FleetTemplatePosition& placed : entries) {
            // A dragged ship is still in the layout at its old place, and that place must not
            // count as an overlap with itself.
            if (placed.m_ShipId == preview.m_ShipId)
                continue;
            // IntersectRect narrows its first argument, so each test starts from a fresh copy.
            Rect shared = moving;
            if (IntersectRect(shared, GetFootprintRect(placed, Point{0, 0})))
                Fill(shared, blink);
        }
    }
}

// ComputeClickSelection decides what a left click does to the selection; this method applies it
// and tells the parents only if the list really changed. EntryAt may give -1 for empty ground,
// which IsEntrySelected answers with false.
bool LayoutGrid::OnMouseButton(const MouseButtonEventData& data)
{
    const int32_t index = EntryAt(Point{data.x, data.y});
    if (data.button == KEY_MOUSE_LEFT) {
        const bool toggle = IsToggleSelect(false, true);
        bool newSelected = false, clear = false, notify = false, range = false;
        if (ComputeClickSelection(data, index >= 0, IsEntrySelected(index),
                                  static_cast<int32_t>(m_Selected.size()), toggle, false, false, &newSelected,
                                  &clear, &notify, &range)) {
            const std::vector<uint32_t> before = m_Selected;
            // Clearing must come first, or it would drop the entry just selected. Clicking the
            // only selected ship 7 can go from {7} to {} and back to {7}, which equals the earlier
            // list and sends nothing.
            if (clear)
                SelectAll(false);
            if (index >= 0)
                SetEntrySelected(index, newSelected);
            if (m_Selected != before) {
                int32_t code = 0;
                NotifyParents(&code);
            }
        }
    }
    // A right release on an entry: the editor gives that ship the current squad.
    if (data.button == KEY_MOUSE_RIGHT && data.up && index >= 0 && m_pLayout &&
        index < static_cast<int32_t>(m_pLayout->m_FormationPoints.m_Positions.size())) {
        // Stored before the notification so that a parent can read it while handling the code.
        m_RightClickedShip = static_cast<uint32_t>(
            m_pLayout->m_FormationPoints.m_Positions[static_cast<size_t>(index)].m_ShipId);
        const int32_t code = kNotifySquadClick;
        NotifyParents(&code);
    }
    return true;
}

bool LayoutGrid::GetEntryTooltip(std::string& text, const Point& point) const
{
    if ((m_GridFlags & kShowNames) || !m_pLayout || !m_pFleet)
        return false;
    const int32_t index = EntryAt(point);
    // The icon rectangles are from the last drawing, so the index is checked against the layout as
    // it is now.
    if (index < 0 || index >= static_cast<int32_t>(m_pLayout->m_FormationPoints.m_Positions.size()))
        return false;
    const StarShip* ship = m_pFleet->FindGameShip(
        static_cast<uint32_t>(m_pLayout->m_FormationPoints.m_Positions[static_cast<size_t>(index)].m_ShipId));
    if (!ship || !ship->m_pDesign || ship->m_pDesign->m_Blueprint.m_Name.empty())
        return false;
    text = ship->m_pDesign->m_Blueprint.m_Name;
    return true;
}

bool LayoutGrid::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest)
        return false;
    std::string text;
    if (!GetEntryTooltip(text, Point{event.tooltip.x, event.tooltip.y}))
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(text.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

// A drag starts only from a selected entry, and the payload then carries the whole selection, not
// just the ship under the mouse. On false the two outputs are left unwritten.
bool LayoutGrid::BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload)
{
    const int32_t index = EntryAt(Point{pressX, pressY});
    if (!(m_GridFlags & kAllowDrag) || m_Selected.empty() || index < 0 || !IsEntrySelected(index) ||
        !visual || !payload)
        return false;
    *payload = new ShipDragPayload(m_Selected);
    *visual = new ShipDragSource(this);
    return true;
}
