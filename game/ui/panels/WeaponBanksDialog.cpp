/*
 * Draws the bank icons of the composed ship and turns mouse input on them into a selection or a
 * group assignment, reported to the parents. The dialog keeps row and index pairs for the
 * selected, hovered and pressed icon, with -1 for none, and asks its WeaponPanel for the icons,
 * their rectangles and hit tests. A bank's group is stored in its icon, so GetGroups and SetGroups
 * copy between the icons and a WeaponGroupSet. The nested selector holds the checked group, which
 * a release on an icon reads in group mode. SetGroupMode switches what a click means, along with
 * the title and the arrow button shown.
 */
#include "game/ui/panels/WeaponBanksDialog.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/app/Application.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/WeaponGroupSet.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/WeaponIcon.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
// The group buttons' colours: per control state (idle, disabled, pressed,
// mouse-over), unchecked then checked.
float s_GroupColours[CONTROL_STATE_COUNT][2][4]{};
// Each entry ties one colour of four floats to a constant name, with the first index the control
// state and the second 1 for checked. DrawButtons relies on this order when it indexes the table
// by a button's state.
GlobalConstEntry s_IdleUnchecked(s_GroupColours[0][0], "COMBAT_GUNBANKSEL_IDLE_UNCHECKED", ParseConstColor,
                                 kGlobalsFile);
GlobalConstEntry s_IdleChecked(s_GroupColours[0][1], "COMBAT_GUNBANKSEL_IDLE_CHECKED", ParseConstColor,
                               kGlobalsFile);
GlobalConstEntry s_DisabledUnchecked(s_GroupColours[1][0], "COMBAT_GUNBANKSEL_DISABLED_UNCHECKED",
                                     ParseConstColor, kGlobalsFile);
GlobalConstEntry s_DisabledChecked(s_GroupColours[1][1], "COMBAT_GUNBANKSEL_DISABLED_CHECKED",
                                   ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PressedUnchecked(s_GroupColours[2][0], "COMBAT_GUNBANKSEL_PRESSED_UNCHECKED",
                                    ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PressedChecked(s_GroupColours[2][1], "COMBAT_GUNBANKSEL_PRESSED_CHECKED", ParseConstColor,
                                  kGlobalsFile);
GlobalConstEntry s_MouseOverUnchecked(s_GroupColours[3][0], "COMBAT_GUNBANKSEL_MOUSEOVER_UNCHECKED",
                                      ParseConstColor, kGlobalsFile);
GlobalConstEntry s_MouseOverChecked(s_GroupColours[3][1], "COMBAT_GUNBANKSEL_MOUSEOVER_CHECKED",
                                    ParseConstColor, kGlobalsFile);

// Indexed by group number, so the order here decides which picture stands for group 0, 1 and 2.
const char* const kGroupElements[3] = {"SHIPDESIGN_GROUP_BUTTON0", "SHIPDESIGN_GROUP_BUTTON1",
                                       "SHIPDESIGN_GROUP_BUTTON2"};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Reads the integer at the start of a notification, with null giving -1. This also works for a
// struct such as WeaponBanksNotification, whose first member is its integer kind.
int32_t CodeOf(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

// Null when there is no application, so callers test the result before they use capture or
// tooltips.
PanelManager* GetPanels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : nullptr;
}

} // namespace

void RegisterWeaponBanksDialogLabels()
{
    // __FILE__ expands to the path of this source file, where the colour entries are declared, so
    // the call has to stay in the same file as they do.
    RegisterConstantsDeclaredIn(__FILE__);
}

// --- WeaponGroupSelector ---

WeaponGroupSelector::WeaponGroupSelector()
{
    // The dialog gives the selector its own whole rectangle, so without this the selector would
    // cover the bank icons for the mouse.
    SetMouseTransparent(true);
    for (int32_t g = 0; g < 3; ++g) {
        m_Styles[g] = std::make_unique<AppearanceSet>();
        // All four parts of a state get the same picture; checked and unchecked buttons therefore
        // differ by the colour DrawButtons applies, not by their art.
        for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
            m_Styles[g]->SetElement(state, 0, kGroupElements[g]);
            m_Styles[g]->SetElement(state, 1, kGroupElements[g]);
            m_Styles[g]->SetElement(state, 2, kGroupElements[g]);
            m_Styles[g]->SetElement(state, 3, kGroupElements[g]);
        }
        m_Buttons[g] = std::make_unique<ImageButton>();
        m_Buttons[g]->SetAppearance(m_Styles[g].get());
        // The owner draws them in their checked colours.
        m_Buttons[g]->SetDrawSelf(false);
        m_Buttons[g]->SetParent(this);
    }
}

WeaponGroupSelector::~WeaponGroupSelector()
{
    // The buttons are detached while the selector still exists, before its members are destroyed.
    for (auto& button : m_Buttons)
        button->SetParent(nullptr);
}

void WeaponGroupSelector::SetChecked(int32_t group)
{
    // Out of range groups are pulled to the nearest valid one, so 5 checks group 2 and -1 checks
    // group 0. This keeps one button checked at all times.
    m_Checked = std::clamp(group, 0, 2);
}

bool WeaponGroupSelector::OnNotify(Panel* sender, const void* data)
{
    // A click on the button that is already checked leaves it checked, since the click sets the
    // group and does not toggle it.
    for (int32_t g = 0; g < 3; ++g)
        if (sender == m_Buttons[g].get() && CodeOf(data) == CONTROL_NOTIFY_CLICKED) {
            SetChecked(g);
            return true;
        }
    return false;
}

void WeaponGroupSelector::OnResize(const Rect& rect)
{
    // The first button's size is used for all three, which sit in a row at the bottom left with 3
    // pixels between them. With a width of 30 they start at x, x + 33 and x + 66.
    const int32_t width = m_Buttons[0]->GetPreferredWidth();
    const int32_t height = m_Buttons[0]->GetPreferredHeight();
    int32_t x = rect.x + 5 + GetThinBorderFrame().OuterHeight(0) / 2;
    const int32_t y = rect.y + rect.height - height - GetThinBorderFrame().OuterHeight(0) / 2;
    for (auto& button : m_Buttons) {
        button->SetRect(Rect{x, y, width, height});
        x += width + 3;
    }
}

// Draws the buttons for the owner, because their own drawing is switched off. A button whose
// appearance lacks the needed part is skipped.
void WeaponGroupSelector::DrawButtons(float alpha) const
{
    for (int32_t g = 0; g < 3; ++g) {
        const ImageButton& button = *m_Buttons[g];
        // The state indexes the colour table, so it is clamped to the table's range first.
        const int32_t state = std::clamp(button.GetState(), 0, CONTROL_STATE_COUNT - 1);
        const bool checked = g == m_Checked;
        const AppearanceState& entry = button.GetAppearance(state);
        const int32_t part = checked ? 3 : 1;
        if (part >= static_cast<int32_t>(entry.m_Parts.size()) || !entry.m_Parts[part])
            continue;
        // The colour is copied before alpha is multiplied in, so that the shared table keeps its
        // values from one draw to the next.
        float colour[4];
        std::copy(s_GroupColours[state][checked ? 1 : 0], s_GroupColours[state][checked ? 1 : 0] + 4, colour);
        colour[3] *= alpha;
        DrawSpritePart(*entry.m_Parts[part], button.GetRect(), colour, 0);
    }
}

// --- WeaponBanksDialog ---

WeaponBanksDialog::WeaponBanksDialog(const SectionDictionary* sections, const WeaponDictionary* weapons,
                                     const DefaultWeaponTable* defaults, const TechTree* techTree)
    : m_pWeaponPanel(std::make_unique<WeaponPanel>(sections, weapons, defaults, techTree))
{
    // The fonts and button appearances are set before the rectangle, because OnResize works from
    // the title's line height and the buttons' preferred sizes. The weapon panel already exists by
    // then, as the initializer list creates it.
    m_Title.SetParent(this);
    m_Title.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_IconBorder.LoadFromTable(SpriteTable::Get("WEAPONICON_BORDER"));
    m_UnknownIcon.LoadFromTable(SpriteTable::Get("WEAPONICON_UNKNOWN"));
    m_GroupOnButton.SetAppearance(GetRightArrowButtonStyle());
    m_GroupOffButton.SetAppearance(GetLeftArrowButtonStyle());
    m_GroupOnButton.SetParent(this);
    m_GroupOffButton.SetParent(this);
    m_GroupSelector.SetParent(this);
    SetRect(Rect{0, 0, kWidth, kHeight});
    // Brings the title, the arrows and the selector into agreement with the mode from the start.
    SetGroupMode(false);
}

WeaponBanksDialog::~WeaponBanksDialog()
{
    // Children are detached in the reverse of the order they were attached, before the members are
    // destroyed.
    m_GroupSelector.SetParent(nullptr);
    m_GroupOffButton.SetParent(nullptr);
    m_GroupOnButton.SetParent(nullptr);
    m_Title.SetParent(nullptr);
}

// Stores the pair without a check or a notification; a negative value in either means no
// selection, as GetSelectedIcon tests.
void WeaponBanksDialog::SelectIcon(int32_t row, int32_t index)
{
    m_SelectedRow = row;
    m_SelectedIndex = index;
}

WeaponPanel::BankIcon* WeaponBanksDialog::GetSelectedIcon() const
{
    if (m_SelectedRow < 0 || m_SelectedIndex < 0)
        return nullptr;
    return m_pWeaponPanel->GetIcon(m_SelectedRow, m_SelectedIndex);
}

void WeaponBanksDialog::Clear()
{
    m_pWeaponPanel->Clear();
    m_SelectedRow = m_SelectedIndex = -1;
    m_PressedRow = m_PressedIndex = -1;
    m_HoveredRow = m_HoveredIndex = -1;
}

void WeaponBanksDialog::SetMasks(const uint32_t masks[3])
{
    std::copy(masks, masks + 3, m_Masks);
}

// Resets the masks of all three rows, but the groups of the given row only. The new entry is
// selected first, so the loop below runs over the icons the row has after the switch.
void WeaponBanksDialog::ShowEntry(int32_t row, int32_t entry)
{
    m_pWeaponPanel->SetGroupSelection(row, entry);
    m_SelectedRow = m_SelectedIndex = -1;
    m_HoveredRow = m_HoveredIndex = -1;
    std::fill(m_Masks, m_Masks + 3, 0u);
    for (int32_t i = 0; i < m_pWeaponPanel->GetIconCount(row); ++i)
        if (WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, i))
            icon->m_Group = 0;
}

void WeaponBanksDialog::GetGroups(WeaponGroupSet& out) const
{
    // The result starts from an empty set, so nothing the caller had in it survives. Row and icon
    // index identify a bank here exactly as in SetGroups, which lets the two round trip.
    out = WeaponGroupSet();
    for (int32_t row = 0; row < WeaponPanel::kGroupCount; ++row)
        for (int32_t i = 0; i < m_pWeaponPanel->GetIconCount(row); ++i)
            if (const WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, i))
                out.SetBankGroup(row, i, icon->m_Group);
}

void WeaponBanksDialog::SetGroups(const WeaponGroupSet* groups)
{
    for (int32_t row = 0; row < WeaponPanel::kGroupCount; ++row)
        for (int32_t i = 0; i < m_pWeaponPanel->GetIconCount(row); ++i)
            if (WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, i))
                icon->m_Group = groups ? groups->GroupOfBank(row, i) : 0;
}

// Appends to the list without clearing it, so a caller can collect several rows in turn. A row
// that is out of range or has no selected entry adds nothing, and an icon without a weapon adds a
// null pointer.
void WeaponBanksDialog::GetRowWeapons(int32_t row, std::vector<const Weapon*>& out) const
{
    if (row < 0 || row >= WeaponPanel::kGroupCount || !m_pWeaponPanel->GetSelectedRow(row))
        return;
    for (int32_t i = 0; i < m_pWeaponPanel->GetIconCount(row); ++i)
        if (const WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, i))
            out.push_back(icon->m_pWeapon);
}

// Exactly one arrow is visible in either mode: the one that leads to the other mode. The selected
// icon and the groups already assigned are kept.
void WeaponBanksDialog::SetGroupMode(bool on)
{
    m_bGroupMode = on;
    m_GroupSelector.SetHidden(!on);
    m_GroupOffButton.SetHidden(!on);
    m_GroupOnButton.SetHidden(on);
    m_Title.SetText(on ? g_strDesignWeaponsTitleGroupmode : g_strDesignWeaponsTitle);
}

void WeaponBanksDialog::OnResize(const Rect& r)
{
    // The selector takes the full rectangle and places its buttons at the bottom of it by itself.
    m_GroupSelector.SetRect(r);
    Rect inner = r;
    if (const FrameStyle* border = GetVeryThinBorderFrame())
        border->GetInnerRect(&inner, r);
    const int32_t line = m_Title.GetLineHeight();
    int32_t buttonX = inner.x + inner.width;
    // Both arrows are set against the right inner edge, since one of them is hidden at any time.
    // Each is centred on the title line: a line of 28 and a button of 20 put it 4 pixels down.
    for (ImageButton* button : {&m_GroupOnButton, &m_GroupOffButton}) {
        const int32_t w = button->GetPreferredWidth();
        const int32_t h = button->GetPreferredHeight();
        buttonX = inner.x + inner.width - w;
        button->SetRect(Rect{buttonX, inner.y + (line - h) / 2, w, h});
    }
    // The title ends one panel separation before the arrow. The width is held at 0 or more in case
    // the panel is too narrow for both.
    m_Title.SetRect(Rect{inner.x, inner.y, std::max(0, buttonX - inner.x - GetPanelSeparation()), line});
    const int32_t w = WeaponPanel::GetWidth();
    const int32_t h = WeaponPanel::GetHeight();
    // The icons are centred in the whole rectangle, not in the part left under the title. A panel
    // 180 wide in a dialog of 200 starts 10 pixels in.
    m_pWeaponPanel->LayoutBankIcons(Rect{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h});
}

Rect WeaponBanksDialog::DrawRectOf(int32_t row, int32_t index) const
{
    const WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, index);
    if (!icon)
        return Rect{};
    Rect r = icon->m_ScreenRect;
    // Pressed wins over hovered when an icon is both. An icon at 10, 10 of size 30 is drawn at 11,
    // 11 with size 28 when pressed, and at 9, 9 with size 32 when hovered.
    const int32_t grow = (row == m_PressedRow && index == m_PressedIndex)   ? -1
                         : (row == m_HoveredRow && index == m_HoveredIndex) ? 1
                                                                            : 0;
    return Rect{r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
}

void WeaponBanksDialog::Draw()
{
    const Rect& r = GetRect();
    const FrameStyle* fill = GetVeryThinBorderFillFrame();
    const FrameStyle* border = GetVeryThinBorderFrame();
    // The order matters, as later parts cover earlier ones: fill, group buttons in group mode,
    // border, then the silhouette and the icons on top.
    if (m_bGroupMode) {
        // Group mode takes the design bar's colours.
        if (fill)
            fill->Draw(r, g_BarcolorDesignbg);
        m_GroupSelector.DrawButtons(1.0f);
        if (border)
            border->Draw(r, g_BarcolorDesign);
    } else {
        if (fill)
            fill->Draw(r, g_DesignFillColor);
        if (border)
            border->Draw(r, GetDesignBorderColour());
    }
    m_pWeaponPanel->DrawSilhouette(1.0f);
    for (int32_t row = 0; row < WeaponPanel::kGroupCount; ++row)
        for (int32_t i = 0; i < m_pWeaponPanel->GetIconCount(row); ++i) {
            const WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, i);
            if (!icon)
                continue;
            const int32_t state = (row == m_PressedRow && i == m_PressedIndex)   ? CONTROL_STATE_PRESSED
                                  : (row == m_HoveredRow && i == m_HoveredIndex) ? CONTROL_STATE_MOUSEOVER
                                                                                 : CONTROL_STATE_IDLE;
            // Bit i of a row's mask belongs to the row's bank i and selects the border colour.
            // With a mask of 5, banks 0 and 2 are on.
            const bool on = (m_Masks[row] >> i) & 1u;
            const Rect box = DrawRectOf(row, i);
            DrawSpritePart(m_IconBorder, box, GetWeaponIconBorderColour(state, on), 0);
            // A bank without a weapon, or with one that has no name or picture, shows the unknown
            // icon, so no frame stays empty.
            const bool known = icon->m_pWeapon && !icon->m_pWeapon->m_Name.empty() && !icon->m_Icon.IsEmpty();
            DrawSpritePart(known ? icon->m_Icon : m_UnknownIcon,
                           Rect{box.x + 2, box.y + 2, box.width - 4, box.height - 4}, kWhite, 0);
        }
}

void WeaponBanksDialog::Notify(const WeaponBanksNotification& note)
{
    NotifyParents(&note);
}

bool WeaponBanksDialog::OnMouseMove(const PointEventData& data, int32_t hoverCode)
{
    int32_t row = -1;
    int32_t index = -1;
    // Leaving the panel counts as being over no icon, even if the last position would still hit
    // one. Both values are then reset, so they are -1 together.
    if (hoverCode == HOVER_LEFT || !m_pWeaponPanel->HitTest(Point{data.x, data.y}, row, index)) {
        row = -1;
        index = -1;
    }
    // Parents hear of a change of icon, not of each mouse move. Going from bank 2 to bank 3 in row
    // 1 sends row 1 again, and the index in the notification stays -1.
    if (row != m_HoveredRow || index != m_HoveredIndex) {
        m_HoveredRow = row;
        m_HoveredIndex = index;
        WeaponBanksNotification note;
        note.m_Kind = 1;
        note.m_Row = row;
        Notify(note);
    }
    return true;
}

// A press marks the icon and captures the mouse; the release does the selecting. Any mouse button
// does this, and its code is passed on for the parents to tell apart.
bool WeaponBanksDialog::OnMouseButton(const MouseButtonEventData& data)
{
    int32_t row = -1;
    int32_t index = -1;
    const bool onIcon = m_pWeaponPanel->HitTest(Point{data.x, data.y}, row, index);
    PanelManager* panels = GetPanels();
    if (!data.up) {
        if (onIcon) {
            m_PressedRow = row;
            m_PressedIndex = index;
            // Capture brings the release here even when the pointer has left the panel, so the
            // pressed look can be undone.
            if (panels)
                panels->SetCapture(this);
            return true;
        }
    } else {
        const bool wasPressed = m_PressedRow >= 0;
        // The pressed state and the capture are given up before the parents are notified, so a
        // handler that opens something else does not find the mouse still held.
        m_PressedRow = m_PressedIndex = -1;
        if (panels && panels->GetCapture() == this)
            panels->ReleaseCapture();
        if (onIcon) {
            // This has to be compared before SelectIcon overwrites the old selection.
            const bool changed = row != m_SelectedRow || index != m_SelectedIndex;
            SelectIcon(row, index);
            WeaponBanksNotification note;
            note.m_Row = row;
            note.m_Index = index;
            note.m_Button = data.button;
            note.m_bChanged = changed;
            // The group is written to the icon before the notification, so a parent that calls
            // GetGroups from its handler gets the new assignment.
            if (m_bGroupMode) {
                if (WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(row, index))
                    icon->m_Group = std::clamp(m_GroupSelector.GetChecked(), 0, 2);
                note.m_Kind = 3;
            } else {
                note.m_Kind = 0;
            }
            Notify(note);
            // The first click on a bank sends kind 0 or 3 and then kind 2; a second click on the
            // same bank sends the first kind alone.
            if (changed) {
                WeaponBanksNotification moved;
                moved.m_Kind = 2;
                moved.m_Row = row;
                moved.m_Index = index;
                Notify(moved);
            }
            return true;
        }
        if (wasPressed)
            return true;
    }
    // A press on an icon has returned by now, so a double click switches the mode only beside the
    // icons.
    if (data.button == KEY_MOUSE_LEFT && data.isDouble && !data.up)
        SetGroupMode(!m_bGroupMode);
    return true;
}

bool WeaponBanksDialog::OnEvent(const InputEvent& event)
{
    // Tooltips are the one event handled here. The hovered pair kept by OnMouseMove decides the
    // weapon, not the position in the event, which merely places the tooltip.
    if (event.type != InputEventType::TooltipRequest)
        return false;
    const WeaponPanel::BankIcon* icon = m_pWeaponPanel->GetIcon(m_HoveredRow, m_HoveredIndex);
    if (m_HoveredRow < 0 || !icon || !icon->m_pWeapon)
        return false;
    if (PanelManager* panels = GetPanels())
        panels->ShowTooltip(icon->m_pWeapon->m_DisplayName.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

bool WeaponBanksDialog::OnKey(const KeyEventData& data)
{
    // The parent gets the key first, but its answer is ignored and the key counts as handled
    // either way.
    if (Panel* parent = GetParent())
        parent->OnKey(data);
    return true;
}

bool WeaponBanksDialog::OnNotify(Panel* sender, const void* data)
{
    if (CodeOf(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    // The sender tells the two arrows apart, as both report the same click code.
    if (sender == &m_GroupOnButton) {
        SetGroupMode(true);
        return true;
    }
    if (sender == &m_GroupOffButton) {
        SetGroupMode(false);
        return true;
    }
    return false;
}
