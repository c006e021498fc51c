/*
 * Shows a fleet's battle layout as a grid with squad toggles, beside two ship lists for the first
 * wave and the reserves. SetFleet copies the layout and divides the ships between the lists. A
 * selection made in either list or in the grid arrives in OnNotify, is filtered by SelectShips, is
 * applied to all three and is then passed to the parents. Changes to the reserve order and squad
 * clicks go to the current FleetManager instead. OnResize computes the rectangles that Draw later
 * uses, so a changed size or sprite needs a new layout before it shows properly.
 */
#include "game/ui/panels/FleetLayoutPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/galaxy/FleetBattleLayout.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <string>

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Returns null after a warning when the table has no such sprite. Drawing code tests for that, and
// the size helpers below count a missing sprite as 0 pixels.
std::unique_ptr<Sprite> TableSprite(const char* name)
{
    std::unique_ptr<Sprite> sprite;
    if (!CreateSpriteFromTable(name, sprite))
        LogWarningLevel(2, "FleetLayoutPanel: no sprite %s.\n", name);
    return sprite;
}

void SetUpText(TextBox& box, Panel* parent)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
}

int32_t SpriteHeight(const std::unique_ptr<Sprite>& sprite)
{
    return sprite ? sprite->GetRect()[3] : 0;
}

int32_t SpriteWidth(const std::unique_ptr<Sprite>& sprite)
{
    return sprite ? sprite->GetRect()[2] : 0;
}

int32_t LineHeight(TextBox& box)
{
    return box.GetTextBlock().GetFont().GetLineHeight();
}

} // namespace

LayoutListPanel::LayoutListPanel(const char* title, bool secondText) : m_bSecondText(secondText)
{
    m_pTitleStrip = TableSprite("FLEETMAN_LAYOUT_LIST_TITLEBG");
    m_pQuotaCap = TableSprite("FLEETMAN_QUOTABG_CAP");
    m_pQuotaFill = TableSprite("FLEETMAN_QUOTABG_FILL");
    SetUpText(m_Title, this);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(0));
    // A null title is accepted and shown as empty text.
    m_Title.SetText(title ? title : "");
    m_List.SetParent(this);
    SetUpText(m_Quota, this);
    LoadTextBoxFont(m_Quota, DefaultUIFontDesc(0));
    SetUpText(m_Second, this);
    LoadTextBoxFont(m_Second, DefaultUIFontDesc(0));
    // The second line is set up in either case and merely hidden when not wanted; OnResize leaves
    // its height out by the same flag.
    m_Second.SetHidden(!secondText);
}

LayoutListPanel::~LayoutListPanel()
{
    // Iterates over a copy because detaching changes the parent's children. It runs while the
    // panel is still whole, before its member controls are destroyed.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

bool LayoutListPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender != &m_List)
        return Panel::OnNotify(sender, data);
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    // Translates the list's codes into this panel's own: 0 stays 0 for a selection, and
    // kOrderChanged becomes 1. Minus one means there is nothing to pass on.
    int32_t up = -1;
    if (code == 0)
        up = 0;
    else if (code == ShipList::kOrderChanged)
        up = 1;
    // Parents get the address of a local variable, so they must read the code during the call and
    // not keep the pointer.
    if (up >= 0)
        NotifyParents(&up);
    // Other codes from the list end here without reaching the base class.
    return true;
}

void LayoutListPanel::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, g_FleetmanListBackgroundColor);
    if (m_pTitleStrip)
        m_pTitleStrip->Draw(m_TitleRect, g_FleetmanLayoutListTitlebgColor, 0);
    // The border comes after the background and title strip so that neither covers it.
    GetThinBorderFrame().Draw(rect, g_FleetmanListBorderColor);
    if (!m_pQuotaCap)
        return;
    const int32_t cap = SpriteHeight(m_pQuotaCap);
    const Rect& q = m_QuotaRect;
    m_pQuotaCap->Draw(Rect{q.x, q.y, q.width, cap}, kWhite, 0);
    // One cap sprite serves both ends; the lower one is the same image mirrored vertically.
    m_pQuotaCap->Draw(Rect{q.x, q.y + q.height - cap, q.width, cap}, kWhite, SPRITE_MIRROR_Y);
    // The fill takes what the caps leave. With caps of 12, a bar 40 high gets 16 pixels of fill,
    // and one of 24 gets none.
    if (m_pQuotaFill && q.height > 2 * cap)
        m_pQuotaFill->Draw(Rect{q.x, q.y + cap, q.width, q.height - 2 * cap}, kWhite, 0);
}

void LayoutListPanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    const int32_t strip = SpriteHeight(m_pTitleStrip);
    m_TitleRect = Rect{rect.x, rect.y, rect.width, strip};
    const int32_t indent = strip / 2;
    const int32_t line = LineHeight(m_Title);
    // The title sits on the strip's lower edge, indented by half the strip's height. A strip of 30
    // and a line of 18 put it 12 pixels down and 15 in from both sides.
    m_Title.SetRect(Rect{rect.x + indent, rect.y + strip - line, std::max(0, rect.width - 2 * indent), line});
    // The quota bar 4 pixels in from the left and bottom edges.
    const int32_t capWidth = SpriteWidth(m_pQuotaCap);
    int32_t texts = LineHeight(m_Quota);
    if (m_bSecondText)
        texts += LineHeight(m_Second);
    // Tall enough for both caps, so they never overlap, and for the texts with a margin above and
    // below. Caps of 12, one line of 18 and a margin of 5 give max(24, 28) = 28.
    const int32_t barHeight = std::max(2 * SpriteHeight(m_pQuotaCap), texts + 2 * g_BrimTextMargin);
    m_QuotaRect = Rect{rect.x + 4, rect.y + rect.height - 4 - barHeight, capWidth, barHeight};
    const int32_t textX = m_QuotaRect.x + m_QuotaRect.width + s;
    // Centres the text block as a whole; in a bar of 28 with 18 of text it starts 5 pixels down.
    const int32_t textTop = m_QuotaRect.y + (barHeight - texts) / 2;
    m_Quota.SetRect(Rect{textX, textTop, std::max(0, rect.x + rect.width - textX), LineHeight(m_Quota)});
    m_Second.SetRect(Rect{textX, textTop + LineHeight(m_Quota), std::max(0, rect.x + rect.width - textX),
                          LineHeight(m_Second)});
    // The list between the strip and the bar.
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    // The sides come from the frame's inner area, but top and bottom come from the strip and quota
    // bar, which must be placed first. A panel too short for all of them gives a list of height 0.
    const int32_t top = rect.y + strip + s;
    const int32_t bottom = m_QuotaRect.y - s;
    m_List.SetRect(Rect{inner.x, top, inner.width, std::max(0, bottom - top)});
}

FleetLayoutPanel::FleetLayoutPanel()
    : m_FirstWave(g_strFleetmanFirstwave, false), m_Reserves(g_strFleetmanReserves, false)
{
    m_pTitleBar = TableSprite("FLEETMAN_LAYOUT_TITLEBG");
    SetUpText(m_Title, this);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Grid.SetParent(this);
    m_Grid.SetGridFlags(LayoutGrid::kShowNames | LayoutGrid::kAllowDrag);
    m_FirstWave.SetParent(this);
    m_Reserves.SetParent(this);
    SetUpText(m_SquadsLabel, this);
    LoadTextBoxFont(m_SquadsLabel, DefaultUIFontDesc(0));
    m_SquadsLabel.SetText(g_strFleetmanSquads);
    for (int32_t i = 0; i < kSquadCount; ++i) {
        LabeledCheckbox& toggle = m_Squads[static_cast<size_t>(i)];
        toggle.SetParent(this);
        toggle.SetAppearance(GetRoundToggleButtonStyle());
        // Squads are indexed from 0 but captioned from 1, so index 0 reads "1".
        toggle.SetCaption(std::to_string(i + 1));
    }
    // Gives the toggles their one checked member from the start, so GetSelectedSquad has an answer
    // before any click.
    SelectSquad(0);
    SetFleet(nullptr, nullptr);
}

FleetLayoutPanel::~FleetLayoutPanel()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void FleetLayoutPanel::SetFleet(StarFleet* fleet, const FleetLayout* layout)
{
    // 1. Empty: no layout, no rows, the grid's text shown.
    m_pFleet = fleet;
    // Everything from the previous fleet goes first, whatever comes next. The caller's layout must
    // therefore not be m_Layout itself, which is empty by the time it would be copied.
    m_Layout.Clear();
    m_Selected.clear();
    m_FirstWave.GetList().Clear();
    m_Reserves.GetList().Clear();
    m_Grid.SetLayout(nullptr, fleet);
    // 2.
    if (!fleet) {
        m_Title.SetText("");
        return;
    }
    m_Title.SetText(fleet->m_Name);
    // 3.
    if (layout) {
        // The grid is given the panel's copy, not the caller's object, so its pointer stays valid
        // for as long as the panel lives.
        m_Layout = *layout;
        m_Grid.SetLayout(&m_Layout, fleet);
    } else {
        // Not fatal: m_Layout stays empty and the ships are still divided by it below.
        LogWarningLevel(2, "No layout specified for selected fleet.\n");
    }
    // 4. The fleet's ships by the layout: fielded, then reserves, then the rest.
    m_Grid.SelectAll(false);
    FleetBattleLayout groups;
    groups.Split(fleet, m_Layout);
    for (StarShip* ship : groups.m_First)
        m_FirstWave.GetList().AddShip(ship);
    for (StarShip* ship : groups.m_Second)
        m_Reserves.GetList().AddShip(ship);
    // The third group shares the reserve list and follows the second. Groups {A, B}, {C} and {D}
    // give a first wave of A, B and reserves of C, D.
    for (StarShip* ship : groups.m_Third)
        m_Reserves.GetList().AddShip(ship);
}

void FleetLayoutPanel::SelectShips(const std::vector<uint32_t>& shipIds)
{
    // Cleared before shipIds is read, so callers must not pass m_Selected itself.
    m_Selected.clear();
    if (m_pFleet)
        for (uint32_t id : shipIds) {
            const StarShip* ship = m_pFleet->FindGameShip(id);
            // An id is kept only if the ship is found and still belongs to this fleet. The cast
            // compares both pointers as the same base type.
            if (ship && ship->m_pFleet == static_cast<IStarFleet*>(m_pFleet))
                m_Selected.push_back(id);
        }
    for (LayoutListPanel* panel : {&m_FirstWave, &m_Reserves}) {
        // Clears first, so ships from the previous selection do not remain marked in a list.
        panel->GetList().SetAllSelected(false);
        panel->GetList().SelectShipIds(m_Selected);
    }
    m_Grid.SelectShips(m_Selected);
}

void FleetLayoutPanel::SelectSquad(int32_t index)
{
    // An index out of range leaves the current choice alone; otherwise the loop checks one toggle
    // and unchecks the rest, as with radio buttons.
    if (index < 0 || index >= kSquadCount)
        return;
    for (int32_t i = 0; i < kSquadCount; ++i)
        m_Squads[static_cast<size_t>(i)].SetChecked(i == index);
}

int32_t FleetLayoutPanel::GetSelectedSquad() const
{
    for (int32_t i = 0; i < kSquadCount; ++i)
        if (m_Squads[static_cast<size_t>(i)].IsChecked())
            return i;
    // Reached when no toggle is checked, so callers have to allow for -1.
    return -1;
}

int32_t FleetLayoutPanel::RemoveShip(const StarShip* ship)
{
    int32_t result = -1;
    for (LayoutListPanel* panel : {&m_FirstWave, &m_Reserves}) {
        const int32_t index = panel->GetList().RemoveShip(ship);
        if (index >= 0) {
            // Sets the same rect again to lay out the list panel after its contents shrank. The
            // grid, m_Layout and m_Selected are not touched here.
            panel->SetRect(panel->GetRect());
            result = index;
        }
    }
    // The row index within whichever list held the ship, without telling which list; -1 if neither
    // did.
    return result;
}

bool FleetLayoutPanel::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    // Null data also counts as code 0, and so as a selection change when it comes from one of
    // these three.
    if (code == 0 && (sender == &m_FirstWave || sender == &m_Reserves || sender == &m_Grid)) {
        if (sender == &m_Grid)
            SelectShips(m_Grid.GetSelectedShips());
        else
            SelectShips(static_cast<LayoutListPanel*>(sender)->GetList().GetSelectedShipIds());
        // Sent after SelectShips, so parents that ask for the selection find the lists and grid in
        // agreement.
        NotifyParents(data);
        return true;
    }
    if (sender == &m_Reserves && code == 1) {
        if (FleetManager* manager = FleetManager::GetCurrent())
            if (manager->GetParent())
                manager->StoreReserveOrder();
        return true;
    }
    if (sender == &m_Grid && code == LayoutGrid::kNotifySquadClick) {
        if (FleetManager* manager = FleetManager::GetCurrent())
            if (manager->GetParent())
                manager->SetEntrySquad(m_Grid.GetRightClickedShip());
        return true;
    }
    for (int32_t i = 0; i < kSquadCount; ++i)
        if (sender == &m_Squads[static_cast<size_t>(i)] && code == CONTROL_NOTIFY_CLICKED) {
            // Sets all toggles anew, so clicking the squad already chosen leaves it checked
            // instead of leaving none.
            SelectSquad(i);
            return true;
        }
    return Panel::OnNotify(sender, data);
}

void FleetLayoutPanel::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, g_FleetmanLayoutBackgroundColor);
    DrawHorizontalBar(Rect{rect.x, rect.y, rect.width, 0}, kWhite);
    if (m_pTitleBar)
        m_pTitleBar->Draw(m_TitleBarRect, g_FleetmanLayoutTitlebgColor, 0);
    GetThinBorderFrame().Draw(rect, g_FleetmanLayoutBorderColor);
}

void FleetLayoutPanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    // 1. The lists' column at the right.
    const int32_t columnX = inner.x + inner.width - kListColumnWidth;
    // Half the height after one gap: 406 with a gap of 6 gives two lists of 200. The lower list is
    // placed from the bottom edge, so an odd pixel widens the gap.
    const int32_t listHeight = std::max(0, (inner.height - s) / 2);
    m_FirstWave.SetRect(Rect{columnX, inner.y, kListColumnWidth, listHeight});
    m_Reserves.SetRect(Rect{columnX, inner.y + inner.height - listHeight, kListColumnWidth, listHeight});
    // 2. The title line, and its bar from the panel's corner.
    const int32_t line = LineHeight(m_Title);
    const int32_t titleRight = columnX - s;
    m_Title.SetRect(Rect{inner.x, inner.y, std::max(0, titleRight - inner.x), line});
    // Starts at the outer corner, not inside the border, and reaches down to where the grid
    // begins. Without the sprite its width is 0.
    m_TitleBarRect =
        Rect{rect.x, rect.y, m_pTitleBar ? m_pTitleBar->GetRect()[2] : 0, inner.y + line + s - rect.y};
    // 3. The squad toggles from the right, as high as the title; each as wide
    // as its round box and its number beside it (a square would cut the number).
    int32_t x = titleRight - s;
    // Placed from the last squad back to the first, so that they read in ascending order from the
    // left. With titleRight 500, a gap of 6 and a width of 40, the last toggle starts at 454 and
    // the next one ends at 448.
    for (int32_t i = kSquadCount - 1; i >= 0; --i) {
        LabeledCheckbox& toggle = m_Squads[static_cast<size_t>(i)];
        const int32_t width = std::max(line, toggle.GetPreferredWidth());
        x -= width;
        toggle.SetRect(Rect{x, inner.y, width, line});
        x -= s;
    }
    const int32_t labelWidth =
        m_SquadsLabel.GetTextBlock().GetFont().GetTextWidth(m_SquadsLabel.GetText().c_str(), false);
    const int32_t labelLine = LineHeight(m_SquadsLabel);
    // After the loop x is already one gap left of the first toggle, so the label ends there and is
    // centred on the title line.
    m_SquadsLabel.SetRect(Rect{x - labelWidth, inner.y + (line - labelLine) / 2, labelWidth, labelLine});
    // 4. The grid fills the rest.
    const int32_t gridTop = inner.y + line + s;
    // The grid shares its right edge with the title, one gap short of the lists. Both sizes are
    // held at 0 or more for a panel that is too small.
    m_Grid.SetRect(Rect{inner.x, gridTop, std::max(0, titleRight - inner.x),
                        std::max(0, inner.y + inner.height - gridTop)});
}
