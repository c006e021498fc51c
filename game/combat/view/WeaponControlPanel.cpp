/*
 * Lets the player sort the weapon banks of one ship design into three groups and turns clicks on
 * groups and banks into orders for the selected ships. Clicks rise through the panels: a checkbox
 * notifies its group button, the group panel updates the selection and sends a
 * WeaponGroupNotification, and the control panel acts on it. The control panel's m_GroupMasks is
 * the working copy of the grouping: SetShips reads it from the first ship, the icon panel shows
 * it, and edits are written back to the ships. Orders and writes are addressed by m_Design, so
 * SetShips has to run first.
 */
#include "game/combat/view/WeaponControlPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/StanceButton.h"
#include "game/combat/view/WeaponIconPanel.h"
#include "game/defs/GameDefinitions.h"

// Tooltip texts by key. RegisterWeaponControlPanelLabels at the end of the file registers them, so
// a new one belongs in this file too.
DECLARE_LOCALIZED_STRING(s_SelectAll, "TOOLTIP_COMBATBTN_SELECTALL");
DECLARE_LOCALIZED_STRING(s_SelectGroup, "TOOLTIP_COMBATBTN_SELECTGROUP");
DECLARE_LOCALIZED_STRING(s_HoldFireGroup, "TOOLTIP_COMBATBTN_HOLDFIRE_GROUP");
DECLARE_LOCALIZED_STRING(s_OnlyMyTargetGroup, "TOOLTIP_COMBATBTN_ONLYMYTARGET_GROUP");
DECLARE_LOCALIZED_STRING(s_OnlyMyTarget, "TOOLTIP_COMBATBTN_ONLYMYTARGET");

namespace {

// Null data counts as no click, so callers need no check of their own.
bool IsClick(const void* data)
{
    const auto* notification = static_cast<const ControlNotification*>(data);
    return notification && notification->m_Code == CONTROL_NOTIFY_CLICKED;
}

// The group button's boxes have their own drawing switched off, so a hidden box has to be skipped
// here by hand.
void DrawBox(LabeledCheckbox& box, float alpha)
{
    if (!box.IsHidden())
        box.DrawAlpha(alpha);
}

// The looks every group button shares, made with the first and released
// with the last.
int32_t s_GroupButtonUsers = 0;
std::unique_ptr<AppearanceSet> s_pGroupHoldFireLook;
std::unique_ptr<AppearanceSet> s_pOnlyMyTargetLook;
std::unique_ptr<Sprite> s_pGroupSprites[3];

// A null look leaves the box with its stock appearance. The box gets a plain pointer, so whoever
// owns the look must detach it before releasing it.
void UseLook(LabeledCheckbox& box, AppearanceSet* look)
{
    if (!look)
        return;
    box.SetAppearance(look);
    box.SetStyle(CHECKBOX_STYLE_SCALE_BOX, true);
}

} // namespace

WeaponGroupButton::WeaponGroupButton(int32_t index) : m_Index(index)
{
    // The boxes do not draw themselves because Draw paints them with the button's alpha, which
    // dims them along with an empty group.
    for (LabeledCheckbox* box : {&m_Select, &m_HoldFire, &m_OnlyMyTarget}) {
        box->SetParent(this);
        box->SetDrawSelf(false);
    }
    m_Select.SetTooltip(s_SelectGroup);
    m_HoldFire.SetTooltip(s_HoldFireGroup);
    m_OnlyMyTarget.SetTooltip(s_OnlyMyTargetGroup);
    // The post-increment makes only the first button load the looks: the count is 0 before it and
    // 3 once the panel has built its three buttons.
    if (s_GroupButtonUsers++ == 0) {
        s_pGroupHoldFireLook = MakeToggleLook("COMBATHUD_GROUPCON_HOLDFIRE", false);
        s_pOnlyMyTargetLook = MakeToggleLook("COMBATHUD_ONLYMYTARGET", true);
        const char* const names[3] = {"COMBATHUD_GROUPCON_BUTTON1", "COMBATHUD_GROUPCON_BUTTON2",
                                      "COMBATHUD_GROUPCON_BUTTON3"};
        for (int32_t i = 0; i < 3; ++i)
            CreateSpriteFromTable(names[i], s_pGroupSprites[i]);
    }
    UseLook(m_HoldFire, s_pGroupHoldFireLook.get());
    UseLook(m_OnlyMyTarget, s_pOnlyMyTargetLook.get());
}

WeaponGroupButton::~WeaponGroupButton()
{
    // The boxes are members and are destroyed after this body, so they must let go of the shared
    // looks before the last button releases them below.
    m_HoldFire.SetAppearance(nullptr);
    m_OnlyMyTarget.SetAppearance(nullptr);
    if (--s_GroupButtonUsers == 0) {
        s_pGroupHoldFireLook.reset();
        s_pOnlyMyTargetLook.reset();
        for (std::unique_ptr<Sprite>& sprite : s_pGroupSprites)
            sprite.reset();
    }
}

// Keeps the flag that Draw reads and the box's check in step; changing only one would make the
// button look different from what a click reports.
void WeaponGroupButton::SetSelected(bool selected)
{
    m_bSelected = selected;
    m_Select.SetChecked(selected);
}

void WeaponGroupButton::OnResize(const Rect& rect)
{
    // The select box covers the whole 24 by 70 button, and the two small boxes lie inside its
    // area.
    m_Select.SetRect(Rect{rect.x, rect.y, 24, 70});
    m_HoldFire.SetRect(Rect{rect.x + 2, rect.y + 25, 20, 20});
    m_OnlyMyTarget.SetRect(Rect{rect.x, rect.y + 47, 20, 20});
}

void WeaponGroupButton::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const float* bar = GetCombatBarColour();
    // The two dimming factors multiply: an unselected group without banks has its edge at 0.4 *
    // 0.4 = 0.16 of the bar colour's alpha, a selected one without banks at 0.4.
    const float alpha = m_bHasBanks ? 1.0f : 0.4f;
    const float edge[4] = {bar[0], bar[1], bar[2], bar[3] * (m_bSelected ? 1.0f : 0.4f) * alpha};
    const Rect& r = GetRect();
    // Without the sprite an outline stands in, and its thickness of 2 or 1 shows the selection as
    // well.
    if (const Sprite* sprite = s_pGroupSprites[m_Index].get())
        sprite->Draw(r, edge, 0);
    else
        resources->DrawRectOutline(r, edge, m_bSelected ? 2 : 1);
    // The group's number at the top: lit while a bank of the group can fire.
    static const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float* lit = m_bCanFire ? g_BrimDefaultColor : kGrey;
    const float number[4] = {lit[0], lit[1], lit[2], lit[3] * alpha};
    // The index counts from 0 and the label from 1, so index 2 shows "3". A single character is
    // enough for three groups.
    const char text[2] = {static_cast<char>('1' + m_Index), 0};
    resources->GetDefaultFont().DrawText(text, Rect{r.x + 7, r.y + 4, 14, 18}, nullptr, number, true);
    DrawBox(m_HoldFire, alpha);
    DrawBox(m_OnlyMyTarget, alpha);
}

WeaponGroupPanel::WeaponGroupPanel()
{
    CreateSpriteFromTable("COMBATHUD_GROUPCON_BG", m_pBackground);
    m_pSelectAllLook = MakeToggleLook("COMBATHUD_GROUPCON_SELECTALL", true);
    UseLook(m_SelectAll, m_pSelectAllLook.get());
    m_SelectAll.SetTooltip(s_SelectAll);
    m_SelectAll.SetParent(this);
    for (int32_t i = 0; i < 3; ++i) {
        m_pButtons[i] = std::make_unique<WeaponGroupButton>(i);
        m_pButtons[i]->SetParent(this);
    }
    // Has to follow the loop, because SelectGroup goes through all three buttons. The panel thus
    // starts with the first group selected.
    SelectGroup(0);
}

// Defined here because the header only forward-declares Sprite and AppearanceSet, and unique_ptr
// needs the complete types to delete them.
WeaponGroupPanel::~WeaponGroupPanel() = default;

void WeaponGroupPanel::SelectGroup(int32_t kind)
{
    // Selecting all leaves m_LastSingle alone, so that unchecking the box can return to the group
    // chosen before. With group 1 selected, checking and then unchecking select-all ends at group
    // 1 again.
    if (kind == -1) {
        m_SelectAll.SetChecked(true);
        for (auto& button : m_pButtons)
            button->SetSelected(true);
        return;
    }
    if (kind < 0 || kind > 2)
        return;
    m_LastSingle = kind;
    m_SelectAll.SetChecked(false);
    for (auto& button : m_pButtons)
        button->SetSelected(button->GetIndex() == kind);
}

int32_t WeaponGroupPanel::GetSelectedGroup() const
{
    // Must be tested first: while all are selected each button is selected too, and the loop would
    // answer 0.
    if (m_SelectAll.IsChecked())
        return -1;
    for (const auto& button : m_pButtons) {
        if (button->IsSelected())
            return button->GetIndex();
    }
    return -1;
}

void WeaponGroupPanel::Tell(int32_t kind, int32_t group, bool value)
{
    // The notification lives on the stack, so a receiver has to read it during the call and may
    // not keep the pointer.
    const WeaponGroupNotification notification{kind, group, value};
    NotifyParents(&notification);
}

bool WeaponGroupPanel::OnNotify(Panel* sender, const void* data)
{
    // Only the boxes' own clicks: the panel's notifications pass on to its parent.
    if (!IsClick(data) || sender == this)
        return false;
    if (sender == &m_SelectAll) {
        // The box already holds its new state when the click is handled, so checked means that the
        // player has just turned it on.
        if (m_SelectAll.IsChecked()) {
            SelectGroup(-1);
            Tell(3, -1, true);
        } else {
            SelectGroup(m_LastSingle);
            Tell(0, m_LastSingle, true);
        }
        return true;
    }
    for (auto& button : m_pButtons) {
        if (sender == &button->GetSelectBox()) {
            // SelectGroup sets the checks afresh, so a click on the group already selected cannot
            // leave the panel with no group selected.
            SelectGroup(button->GetIndex());
            Tell(0, button->GetIndex(), true);
            return true;
        }
        if (sender == &button->GetHoldFireBox()) {
            // Hold fire and only-my-target do not touch the selection; a group can be held while
            // another one is selected.
            Tell(1, button->GetIndex(), button->GetHoldFireBox().IsChecked());
            return true;
        }
        if (sender == &button->GetOnlyMyTargetBox()) {
            Tell(2, button->GetIndex(), button->GetOnlyMyTargetBox().IsChecked());
            return true;
        }
    }
    return false;
}

void WeaponGroupPanel::OnResize(const Rect& rect)
{
    m_SelectAll.SetRect(Rect{rect.x + 6, rect.y + 229, 14, 14});
    // Each button is 70 high with a gap of 3, so they start at 6, 79 and 152. The last ends at
    // 222, above the select-all box at 229.
    for (int32_t i = 0; i < 3; ++i)
        m_pButtons[i]->SetRect(Rect{rect.x + 6, rect.y + 6 + 73 * i, 24, 70});
}

void WeaponGroupPanel::Draw()
{
    const float* bar = GetCombatBarColour();
    const float edge[4] = {bar[0], bar[1], bar[2], bar[3] * (m_SelectAll.IsChecked() ? 1.0f : 0.3f)};
    if (m_pBackground)
        m_pBackground->Draw(GetRect(), edge, 0);
    else if (const GUIResources* resources = GUIResources::Get())
        resources->DrawRectOutline(GetRect(), edge, 1);
}

WeaponControlPanel::WeaponControlPanel(CombatScreen* screen) : m_pScreen(screen)
{
    // The registered label of the single bank's tooltip, kept for the icon panel's texts.
    (void)s_OnlyMyTarget;
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    // Without current definitions the icon panel gets null dictionaries. The fourth argument, the
    // tech tree, is null in either case.
    m_pIconPanel = std::make_unique<WeaponIconPanel>(
        definitions ? definitions->GetSectionDictionary() : nullptr,
        definitions ? definitions->GetWeaponDictionary() : nullptr,
        definitions ? definitions->GetDefaultWeaponTable() : nullptr, nullptr);
    m_pIconPanel->SetParent(this);
    CreateSpriteFromTable("COMBATHUD_WEAPONS_BG", m_pBackground);
    m_pGroupPanel = std::make_unique<WeaponGroupPanel>();
    m_pGroupPanel->SetParent(this);
}

WeaponControlPanel::~WeaponControlPanel()
{
    // Releases the group panel first; left to themselves, the members would go in reverse order of
    // declaration, with the icon panel first.
    m_pGroupPanel.reset();
    m_pIconPanel.reset();
}

void WeaponControlPanel::OnResize(const Rect& rect)
{
    // The group panel reaches 14 pixels into the background that Draw starts at x + 22, and the
    // icon panel lies wholly within that background's width.
    m_pGroupPanel->SetRect(Rect{rect.x, rect.y + 4, 36, 245});
    m_pIconPanel->SetRect(Rect{rect.x + 58, rect.y + 8, 170, 329});
}

void WeaponControlPanel::Draw()
{
    const float* bar = GetCombatBarColour();
    const Rect& r = GetRect();
    const Rect area{r.x + 22, r.y, 215, r.height};
    if (m_pBackground) {
        m_pBackground->Draw(area, bar, 0);
    } else if (const GUIResources* resources = GUIResources::Get()) {
        resources->DrawWhiteBlock(area, GetCombatBarBackgroundColour());
        resources->DrawRectOutline(area, bar, 1);
    }
}

bool WeaponControlPanel::GetHighlightMask(WeaponBankMask& out) const
{
    // Design 0 stands for an empty panel, as SetShips sets it. The output is left untouched then,
    // so a caller must check the result before using it.
    if (m_Design == 0)
        return false;
    uint32_t masks[3] = {0, 0, 0};
    m_pIconPanel->GetLayout().GetHighlightMask(masks);
    for (int32_t i = 0; i < 3; ++i)
        out.m_Masks[i] = masks[i];
    return true;
}

// Shows the selected group in the icon panel by handing it one mask per ship section. The masks
// here are indexed by weapon group and then by section, while the icon panel's "group" is the
// section slot.
void WeaponControlPanel::ApplySelectedGroup()
{
    const int32_t group = m_pGroupPanel->GetSelectedGroup();
    for (int32_t slot = 0; slot < 3; ++slot) {
        uint32_t mask = 0;
        if (group >= 0)
            mask = m_GroupMasks[group].m_Words[slot];
        else
            mask =
                m_GroupMasks[0].m_Words[slot] | m_GroupMasks[1].m_Words[slot] | m_GroupMasks[2].m_Words[slot];
        m_pIconPanel->SetGroupMask(slot, mask);
    }
}

// Copies the grouping into the selected ships of m_Design and skips other designs, whose section
// and bank numbers mean other weapons. With assignBanks the banks' own group numbers change too,
// which is needed only after a bank has moved; a bank found in none of the masks keeps the group
// it had.
void WeaponControlPanel::WriteMasksToShips(bool assignBanks)
{
    if (!m_pScreen)
        return;
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = m_pScreen->GetSelection().SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    for (int32_t i = 0; i < count; ++i) {
        ShipBase* ship = ships[i];
        if (ship->GetDesignIndex() != m_Design)
            continue;
        for (int32_t g = 0; g < 3; ++g) {
            for (int32_t s = 0; s < 3; ++s)
                ship->m_WeaponGroupMasks[g][s] = m_GroupMasks[g].m_Words[s];
        }
        if (!assignBanks || !ship->GetWeapons())
            continue;
        for (WeaponBank& bank : ship->GetWeapons()->GetBanks()) {
            for (int32_t g = 0; g < 3; ++g) {
                if (m_GroupMasks[g].Test(bank.m_SectionIndex, bank.m_BankIndex))
                    bank.SetGroup(g);
            }
        }
    }
}

// Moves one bank into the selected group. This needs a single group as the target, so it fails and
// changes nothing here while all are selected.
bool WeaponControlPanel::AddBankToSelectedGroup(int32_t section, int32_t bank)
{
    const int32_t group = m_pGroupPanel->GetSelectedGroup();
    if (group < 0) {
        LogPrint(2, "Weapon Control Panel: A bank was added, but no group was selected.\n");
        return false;
    }
    // Sets the bit in one mask and clears it in the other two, which keeps a bank in at most one
    // group. Adding bank 2 of section 1 to group 0 takes it out of groups 1 and 2.
    for (int32_t g = 0; g < 3; ++g)
        m_GroupMasks[g].Set(section, bank, g == group);
    ApplySelectedGroup();
    WriteMasksToShips(true);
    // Sent after the banks have their new group numbers, so that the group's hold fire setting is
    // ordered for the group as it now stands.
    if (m_pScreen)
        m_pScreen->GetSelection().SetHoldFire(
            m_Design, group, m_pGroupPanel->GetButton(group).GetHoldFireBox().IsChecked(), true);
    return true;
}

// Takes the panel's state from the first ship, which stands for all the others; the list must
// therefore hold ships of one design, without null entries.
void WeaponControlPanel::SetShips(const std::vector<ShipBase*>& ships)
{
    if (ships.empty()) {
        m_Design = 0;
        m_pIconPanel->RebuildForShip(nullptr);
        return;
    }
    const ShipBase* first = ships.front();
    m_Design = first->GetDesignIndex();
    m_pIconPanel->RebuildForShip(first);
    bool any = false;
    for (int32_t g = 0; g < 3; ++g) {
        for (int32_t s = 0; s < 3; ++s) {
            // Overwrites all nine words, so nothing of the previous design's grouping remains. If
            // they are all zero, the fallback below starts from empty masks.
            m_GroupMasks[g].m_Words[s] = first->m_WeaponGroupMasks[g][s];
            any = any || m_GroupMasks[g].m_Words[s] != 0;
        }
    }
    if (!any && first->GetWeapons()) {
        // A ship the panel never wrote to: its banks' own groups.
        for (const WeaponBank& bank : first->GetWeapons()->GetBanks()) {
            const int32_t g = bank.GetGroup();
            if (g >= 0 && g < 3)
                m_GroupMasks[g].Set(bank.m_SectionIndex, bank.m_BankIndex);
        }
    }
    for (int32_t g = 0; g < 3; ++g)
        m_pGroupPanel->GetButton(g).GetHoldFireBox().SetChecked(first->IsGroupHoldFire(g));
    // Has to come after RebuildForShip, which fills the icon panel's masks with its own defaults;
    // the selected group's masks replace them here.
    ApplySelectedGroup();
    RefreshGroups(ships);
}

// One bank is enough for true: it must belong to the group, have a live gun and not be held. Ships
// that are null or carry no weapons are passed over.
bool WeaponControlPanel::GroupCanFire(const std::vector<ShipBase*>& ships, int32_t group)
{
    for (const ShipBase* ship : ships) {
        const ShipWeapons* weapons = ship ? ship->GetWeapons() : nullptr;
        if (!weapons)
            continue;
        for (const WeaponBank& bank : weapons->GetBanks()) {
            if (bank.GetGroup() == group && bank.m_LiveGuns > 0 && !bank.GetEffectiveHoldFire())
                return true;
        }
    }
    return false;
}

void WeaponControlPanel::RefreshGroups(const std::vector<ShipBase*>& ships)
{
    for (int32_t g = 0; g < 3; ++g) {
        bool has = false;
        for (const ShipBase* ship : ships) {
            // Fresh masks for each ship, and only the full one counts. A group whose banks are all
            // held thus still has banks: it is drawn at full strength with a grey number.
            BankMask held, all;
            ship->GetGroupBanks(g, held, all);
            has = has || !all.IsEmpty();
        }
        m_pGroupPanel->GetButton(g).SetHasBanks(has);
        m_pGroupPanel->GetButton(g).SetCanFire(GroupCanFire(ships, g));
    }
    if (!ships.empty())
        m_pIconPanel->RefreshFromShip(ships.front());
}

// Handles whatever the two child panels report and returns true in every case, so notifications
// count as handled here. The sender decides which struct the data is, so it has to be compared
// before the cast.
bool WeaponControlPanel::OnNotify(Panel* sender, const void* data)
{
    if (!m_pScreen || !data)
        return true;
    CombatSelection& selection = m_pScreen->GetSelection();
    if (sender == m_pGroupPanel.get()) {
        const auto* group = static_cast<const WeaponGroupNotification*>(data);
        switch (group->m_Kind) {
        // Only the view changes with the selection, so the ships get the masks but their banks
        // keep their groups.
        case 0:
        case 3:
            ApplySelectedGroup();
            WriteMasksToShips(false);
            break;
        case 1:
            // A refused order puts the box back.
            if (!selection.SetHoldFire(m_Design, group->m_Group, group->m_bValue, false))
                m_pGroupPanel->GetButton(group->m_Group).GetHoldFireBox().SetChecked(!group->m_bValue);
            break;
        case 2: {
            // The order carries the group's banks as one word per section, copied from the panel's
            // own masks.
            WeaponBankMask mask;
            for (int32_t s = 0; s < 3; ++s)
                mask.m_Masks[s] = m_GroupMasks[group->m_Group].m_Words[s];
            if (!selection.SetOnlyMyTarget(m_Design, group->m_Group, mask, group->m_bValue, false))
                m_pGroupPanel->GetButton(group->m_Group).GetOnlyMyTargetBox().SetChecked(!group->m_bValue);
            break;
        }
        default:
            break;
        }
        return true;
    }
    if (sender == m_pIconPanel.get()) {
        const auto* icon = static_cast<const WeaponIconPanel::Notification*>(data);
        WeaponBankMask one;
        // The icon notification's m_Group is a section slot, not a weapon group. Icons from 32 up
        // are left out because shifting a 32-bit value that far is undefined. Icon 5 in slot 1
        // gives m_Masks[1] = 0x20.
        if (icon->m_Group >= 0 && icon->m_Group < 3 && icon->m_Icon >= 0 && icon->m_Icon < 32)
            one.m_Masks[icon->m_Group] = 1u << icon->m_Icon;
        switch (icon->m_Kind) {
        case 0:
            WriteMasksToShips(false);
            break;
        case 1:
            AddBankToSelectedGroup(icon->m_Group, icon->m_Icon);
            break;
        case 2:
            selection.FireOnce(m_Design, one);
            break;
        case 3: {
            // Orders the opposite of the state shown. The icon panel flips its own flag only after
            // this notification returns, so the old state is still there to read.
            const WeaponPanel::BankIcon* bank =
                m_pIconPanel->GetLayout().GetIcon(icon->m_Group, icon->m_Icon);
            selection.ToggleBank(m_Design, one, bank ? !bank->m_bSwitchedOn : true);
            break;
        }
        case 4:
            m_pScreen->SetWeaponTargetingPending(!m_pIconPanel->IsFireMode());
            break;
        default:
            break;
        }
        return true;
    }
    return true;
}

void RegisterWeaponControlPanelLabels()
{
    // __FILE__ must expand in this file, since it names the file whose labels are to be
    // registered.
    RegisterLabelsDeclaredIn(__FILE__);
}
