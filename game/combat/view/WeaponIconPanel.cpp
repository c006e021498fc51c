/*
 * Shows a ship's weapon banks as icons on its silhouette, one set of icons per section slot, and
 * reports clicks on them to the parent panel. RebuildForShip chooses the icon rows for a ship, and
 * RefreshFromShip then copies each bank's state into the icons, which Draw reads. The mouse
 * methods keep a hovered and a pressed icon, and a click counts only if press and release hit the
 * same one. What a click means for groups and orders is left to the parent, which also sets
 * through SetGroupMask which icons are lit. In this code "group" mostly means the section slot;
 * only an icon's own m_Group is a weapon group.
 */
#include "game/combat/view/WeaponIconPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <string>

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
// These values stay zero until the entries below have been filled from the globals file, each
// entry holding the address of its variable.
int32_t s_MouseOverInset = 0;
int32_t s_PressedInset = 0;
int32_t s_IconInset = 0;
float s_BorderDefault[4]{};
float s_BorderDisabled[4]{};
float s_BorderDestroyed[4]{};
float s_BorderSolution[4]{};
float s_BorderNoSolution[4]{};
GlobalConstEntry s_MouseOverInsetEntry(&s_MouseOverInset, "WEAPONPANEL_COMBAT_MOUSEOVER_INSET", ParseConstInt,
                                       kGlobalsFile);
GlobalConstEntry s_PressedInsetEntry(&s_PressedInset, "WEAPONPANEL_COMBAT_PRESSED_INSET", ParseConstInt,
                                     kGlobalsFile);
GlobalConstEntry s_IconInsetEntry(&s_IconInset, "WEAPONPANEL_COMBAT_ICON_INSET", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_BorderDefaultEntry(s_BorderDefault, "WEAPONPANEL_COMBAT_BORDER_DEFAULT", ParseConstColor,
                                      kGlobalsFile);
GlobalConstEntry s_BorderDisabledEntry(s_BorderDisabled, "WEAPONPANEL_COMBAT_BORDER_DISABLED",
                                       ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BorderDestroyedEntry(s_BorderDestroyed, "WEAPONPANEL_COMBAT_BORDER_DESTROYED",
                                        ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BorderSolutionEntry(s_BorderSolution, "WEAPONPANEL_COMBAT_BORDER_SOLUTION",
                                       ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BorderNoSolutionEntry(s_BorderNoSolution, "WEAPONPANEL_COMBAT_BORDER_NOSOLUTION",
                                         ParseConstColor, kGlobalsFile);

// These start as valid pointers because TooltipText appends them to a std::string, for which a
// null pointer would be undefined.
const char* s_ToLaunch = "";
const char* s_ToFire = "";
const char* s_ToToggle = "";
LocalizedString s_ToLaunchEntry(&s_ToLaunch, "TOOLTIP_WEAPON_TOLAUNCH");
LocalizedString s_ToFireEntry(&s_ToFire, "TOOLTIP_WEAPON_TOFIRE");
LocalizedString s_ToToggleEntry(&s_ToToggle, "TOOLTIP_WEAPON_TOTOGGLE");

// Decides between the launch wording and the other tooltip hints, by payload alone.
bool IsLaunched(const Weapon& weapon)
{
    switch (weapon.m_PayloadKind) {
    case PAYLOAD_MINE:
    case PAYLOAD_MISSILE:
    case PAYLOAD_TORPEDO:
    case PAYLOAD_RIDER:
        return true;
    default:
        return false;
    }
}

// There is no upper limit for the icon here; the click and tooltip code also checks that GetIcon
// returns one.
bool IsValidIcon(int32_t group, int32_t icon)
{
    return group >= 0 && group < WeaponPanel::kGroupCount && icon >= 0;
}

} // namespace

void RegisterWeaponIconPanelLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterLabelsDeclaredIn(__FILE__);
}

WeaponIconPanel::WeaponIconPanel(const SectionDictionary* sections, const WeaponDictionary* weapons,
                                 const DefaultWeaponTable* defaults, const TechTree* techTree,
                                 const char* placementsFile)
    : m_pLayout(std::make_unique<WeaponPanel>(sections, weapons, defaults, techTree, placementsFile))
{
    CreateSpriteFromTable("WEAPONICON_UNKNOWN", m_pUnknown);
    CreateSpriteFromTable("WEAPONICON_DESTROYED", m_pDestroyed);
    CreateSpriteFromTable("WEAPONICON_BORDER", m_pBorder);
    CreateSpriteFromTable("WEAPONICON_TOGGLEON", m_pToggle);
    // Comes after the layout has been made, because OnResize places the icons through m_pLayout.
    SetRect(Rect{0, 0, WeaponPanel::GetWidth(), WeaponPanel::GetHeight()});
}

WeaponIconPanel::~WeaponIconPanel() = default;

void WeaponIconPanel::OnResize(const Rect& rect)
{
    m_pLayout->LayoutBankIcons(rect);
}

// The group is a section slot and bit i stands for its icon i. A slot outside 0 to 2 is ignored.
void WeaponIconPanel::SetGroupMask(int32_t group, uint32_t mask)
{
    if (group >= 0 && group < 3)
        m_GroupMasks[group] = mask;
}

bool WeaponIconPanel::OnMouseMove(const PointEventData& data, int32_t /*hoverCode*/)
{
    int32_t group = -1;
    int32_t icon = -1;
    m_pLayout->HitTest(Point{data.x, data.y}, group, icon);
    // Both indices are set or both are -1, so a half-valid hit never counts as a hovered icon.
    m_HoveredGroup = IsValidIcon(group, icon) ? group : -1;
    m_HoveredIcon = IsValidIcon(group, icon) ? icon : -1;
    return true;
}

void WeaponIconPanel::Notify(int32_t kind, int32_t group, int32_t icon)
{
    // A stack object again: the parent must finish with it before the call returns.
    const Notification notification{kind, group, icon};
    NotifyParents(&notification);
}

// A press on an enabled icon is remembered and captures the mouse, so that the release comes here
// even outside the panel. The release ends the capture and runs the action if it is still over
// that icon; dragging off the icon cancels the click.
bool WeaponIconPanel::OnMouseButton(const MouseButtonEventData& data)
{
    int32_t group = -1;
    int32_t index = -1;
    m_pLayout->HitTest(Point{data.x, data.y}, group, index);
    // Worked out before the release clears the pressed icon. The validity test matters: with
    // nothing pressed and nothing hit, -1 equals -1 and would otherwise pass as a click.
    const bool overPressed = group == m_PressedGroup && index == m_PressedIcon && IsValidIcon(group, index);
    WeaponPanel::BankIcon* icon = m_pLayout->GetIcon(group, index);
    PanelManager* manager = PanelManager::GetCurrent();
    if (data.up) {
        m_PressedGroup = -1;
        m_PressedIcon = -1;
        if (manager && manager->GetCapture() == this)
            manager->SetCapture(nullptr);
    } else if (data.button == KEY_MOUSE_LEFT || data.button == KEY_MOUSE_RIGHT) {
        // A disabled icon never becomes the pressed one, so neither the left button's actions nor
        // the right button's grouping can reach it.
        if (!icon || IsDisabled(*icon)) {
            m_PressedGroup = -1;
            m_PressedIcon = -1;
        } else {
            m_PressedGroup = group;
            m_PressedIcon = index;
            if (manager)
                manager->SetCapture(this);
        }
    }
    if (!data.up || !overPressed || !icon)
        return true;
    if (data.button == KEY_MOUSE_LEFT) {
        if (icon->m_bManualFire) {
            const bool armed = !icon->m_bHighlighted;
            // The parent negates IsFireMode() while it handles this, so m_bFireMode may change
            // only afterwards.
            Notify(4, group, index);
            // Highlighting goes by weapon, not by icon. The parent's GetHighlightMask later reads
            // the result from the layout as the banks an attack uses.
            if (armed)
                m_pLayout->HighlightWeapon(icon->m_pWeapon);
            else
                m_pLayout->ClearHighlights();
            m_bFireMode = armed;
        } else if (icon->m_bToggleable) {
            // The order matters: the parent sends the opposite of m_bSwitchedOn, so flipping first
            // would order the state the bank already has. The flip shows the change at once, until
            // RefreshFromShip copies the bank's real flag.
            Notify(3, group, index);
            icon->m_bSwitchedOn = !icon->m_bSwitchedOn;
        } else {
            Notify(2, group, index);
        }
    } else if (data.button == KEY_MOUSE_RIGHT) {
        m_LastClickedGroup = group;
        m_LastClickedIcon = index;
        const uint32_t bit = index < 32 ? 1u << index : 0u;
        // Read before the bit is set, because only a dim icon is news to the parent. A right click
        // on a lit bank does nothing more, so while all groups are shown a bank that already has a
        // group is not moved.
        const bool wasSet = (m_GroupMasks[group] & bit) != 0;
        m_GroupMasks[group] |= bit;
        if (!wasSet) {
            // Kind 1 moves the bank in the parent's masks, and kind 0 then has the masks written
            // to the ships, so this order lets the write include the move.
            Notify(1, group, index);
            Notify(0, 0, 0);
        }
    }
    return true;
}

bool WeaponIconPanel::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest)
        return false;
    // Uses the icon found by the last mouse move. The request is left unhandled when the mouse is
    // over none.
    const WeaponPanel::BankIcon* icon = m_pLayout->GetIcon(m_HoveredGroup, m_HoveredIcon);
    if (!icon)
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(TooltipText(*icon).c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

std::string WeaponIconPanel::TooltipText(const WeaponPanel::BankIcon& icon)
{
    if (!icon.m_pWeapon)
        return std::string();
    std::string text =
        icon.m_pWeapon->m_DisplayName.empty() ? icon.m_pWeapon->m_Name : icon.m_pWeapon->m_DisplayName;
    // The first match wins: a toggleable missile bank gets the launch hint, not the toggle one. A
    // weapon that fits no case shows its name alone.
    if (IsLaunched(*icon.m_pWeapon))
        text = text + ", " + s_ToLaunch;
    else if (icon.m_pWeapon->m_PayloadKind == PAYLOAD_NODECANNON ||
             (icon.m_pWeapon->m_FireControl & FC_MANUAL_TARGET))
        text = text + ", " + s_ToFire;
    else if (icon.m_bToggleable || icon.m_bManualFire)
        text = text + ", " + s_ToToggle;
    return text;
}

// An icon without a weapon, or with one the player cannot control, takes no clicks and has no
// hover or press effect. OnMouseButton and DrawIcon both ask here, so look and behaviour agree.
bool WeaponIconPanel::IsDisabled(const WeaponPanel::BankIcon& icon)
{
    return !icon.m_pWeapon || (icon.m_pWeapon->m_FireControl2 & FC2_CONTROLLABLE) == 0;
}

void WeaponIconPanel::Draw()
{
    // Opens a batch only if the caller has none and closes only its own; ending the caller's batch
    // would break the drawing that follows in it.
    const bool opened = !Sprite::IsBatchOpen();
    if (opened)
        Sprite::BeginBatch();
    m_pLayout->DrawSilhouette(m_Alpha);
    for (int32_t g = 0; g < WeaponPanel::kGroupCount; ++g) {
        for (int32_t i = 0; i < m_pLayout->GetIconCount(g); ++i)
            DrawIcon(*m_pLayout->GetIcon(g, i), g, i);
    }
    if (opened)
        Sprite::EndBatch();
    m_pLayout->DrawGroupNumbers(m_Alpha);
}

void WeaponIconPanel::DrawIcon(const WeaponPanel::BankIcon& icon, int32_t group, int32_t index) const
{
    const bool disabled = IsDisabled(icon);
    Rect r = icon.m_ScreenRect;
    if (!disabled) {
        // Pressed is tested first, since a pressed icon is normally hovered as well and only one
        // inset may apply.
        if (group == m_PressedGroup && index == m_PressedIcon)
            InsetRect(&r, r, s_PressedInset, s_PressedInset);
        else if (group == m_HoveredGroup && index == m_HoveredIcon)
            InsetRect(&r, r, s_MouseOverInset, s_MouseOverInset);
    }
    // The later cases rank by order: disabled hides destroyed, and destroyed hides whether there
    // is a firing solution.
    const float* chosen = s_BorderNoSolution;
    if (disabled)
        chosen = s_BorderDisabled;
    else if (icon.m_bDestroyed)
        chosen = s_BorderDestroyed;
    else if (icon.m_bHasSolution)
        chosen = s_BorderSolution;
    float border[4] = {chosen[0], chosen[1], chosen[2], chosen[3]};
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const bool inGroup = index < 32 && (m_GroupMasks[group] & (1u << index)) != 0;
    // Icons outside the shown group lose 30 percent of their brightness but not their opacity. The
    // border's alpha from the globals is replaced by 1 here, so only the panel's alpha can make
    // them transparent.
    if (!inGroup) {
        for (int c = 0; c < 3; ++c) {
            border[c] *= 0.7f;
            tint[c] *= 0.7f;
        }
        border[3] = 1.0f;
        tint[3] = 1.0f;
    }
    border[3] *= m_Alpha;
    tint[3] *= m_Alpha;

    if (m_pBorder && !m_pBorder->IsEmpty()) {
        const float readiness = icon.m_Readiness;
        if (readiness >= 1.0f) {
            m_pBorder->Draw(r, border, 0);
        } else {
            // The part still charging is drawn at half colour from the top.
            const float waiting = std::max(0.0f, 1.0f - readiness);
            const int32_t* source = m_pBorder->GetRect();
            const int32_t topSource = static_cast<int32_t>(static_cast<float>(source[3]) * waiting);
            const int32_t topHeight = static_cast<int32_t>(static_cast<float>(r.height) * waiting);
            const float half[4] = {border[0] * 0.5f, border[1] * 0.5f, border[2] * 0.5f, border[3]};
            if (topSource > 0 && topHeight > 0)
                m_pBorder->DrawScaled(Rect{source[0], source[1], source[2], topSource},
                                      Rect{r.x, r.y, r.width, topHeight}, half, 0);
            // The lower part takes the remainder instead of its own rounded height, so the two
            // parts meet without a gap or overlap.
            if (source[3] - topSource > 0 && r.height - topHeight > 0)
                m_pBorder->DrawScaled(
                    Rect{source[0], source[1] + topSource, source[2], source[3] - topSource},
                    Rect{r.x, r.y + topHeight, r.width, r.height - topHeight}, border, 0);
        }
    }
    const Sprite* image = nullptr;
    Rect imageRect = r;
    if (icon.m_bDestroyed) {
        image = m_pDestroyed.get();
    } else {
        // A weapon without a loaded image gets the unknown sprite. The inset of 3 keeps the image
        // clear of the border, while the destroyed sprite fills the whole icon.
        image = icon.m_Icon.IsEmpty() ? m_pUnknown.get() : &icon.m_Icon;
        InsetRect(&imageRect, r, 3, 3);
    }
    if (image && !image->IsEmpty())
        image->Draw(imageRect, tint, 0);
    if (m_pToggle && !m_pToggle->IsEmpty()) {
        // Both marks can apply; the white one for switched on is then drawn over the green one for
        // armed.
        if (icon.m_bHighlighted) {
            const float armed[4] = {0.5f, 1.0f, 0.5f, m_Alpha};
            m_pToggle->Draw(r, armed, 0);
        }
        if (icon.m_bSwitchedOn) {
            const float on[4] = {1.0f, 1.0f, 1.0f, m_Alpha};
            m_pToggle->Draw(r, on, 0);
        }
    }
}

// Sets the panel up for another ship and drops the click, fire mode and row choices of the last
// one. The masks set here are defaults, so a caller that shows a single group must call
// SetGroupMask afterwards.
void WeaponIconPanel::RebuildForShip(const ShipBase* ship)
{
    m_LastClickedGroup = -1;
    m_LastClickedIcon = -1;
    m_bFireMode = false;
    for (int32_t g = 0; g < WeaponPanel::kGroupCount; ++g)
        m_pLayout->SetGroupSelection(g, -1);
    if (!ship) {
        // With no row chosen and no bit set, nothing of the previous ship stays selected.
        std::fill(std::begin(m_GroupMasks), std::end(m_GroupMasks), 0u);
        return;
    }
    m_pLayout->SetShipIcon(ship->m_Species, ship->GetShipClass(), ship->IsDefencePlatform());
    for (int32_t slot = 0; slot < ship->GetSectionCount() && slot < WeaponPanel::kGroupCount; ++slot) {
        const ShipSectionInstance* section = ship->GetSection(slot);
        const SectionDictionary::Section* definition = section ? section->GetDefinition() : nullptr;
        if (!definition)
            continue;
        // Rows are found by the section's file path and added only when missing, so showing the
        // same section again reuses its row.
        int32_t row = m_pLayout->FindRow(slot, definition->m_FilePath);
        if (row < 0)
            row = m_pLayout->AddWeaponIcon(slot, definition->m_FilePath);
        m_pLayout->SetGroupSelection(slot, row);
    }
    std::fill(std::begin(m_GroupMasks), std::end(m_GroupMasks), 0xFFFFFFFFu);
    // Must run before the loop below, which looks at m_pWeapon, because this call gives the icons
    // their weapons.
    RefreshFromShip(ship);
    // Riders leave their launchers by their own rules: never part of a group.
    for (int32_t g = 0; g < WeaponPanel::kGroupCount; ++g) {
        for (int32_t i = 0; i < m_pLayout->GetIconCount(g) && i < 32; ++i) {
            const WeaponPanel::BankIcon* icon = m_pLayout->GetIcon(g, i);
            // A rider at icon 3 turns 0xFFFFFFFF into 0xFFFFFFF7.
            if (icon->m_pWeapon && icon->m_pWeapon->m_PayloadKind == PAYLOAD_RIDER)
                m_GroupMasks[g] &= ~(1u << i);
        }
    }
}

// Copies the banks' present state into icons that RebuildForShip has already laid out; a bank
// without an icon is skipped. It leaves m_bHighlighted alone, so an armed weapon stays armed
// across refreshes.
void WeaponIconPanel::RefreshFromShip(const ShipBase* ship)
{
    const ShipWeapons* weapons = ship ? ship->GetWeapons() : nullptr;
    if (!weapons)
        return;
    for (const WeaponBank& bank : weapons->GetBanks()) {
        WeaponPanel::BankIcon* icon = m_pLayout->GetIcon(bank.m_SectionIndex, bank.m_BankIndex);
        if (!icon)
            continue;
        if (const Weapon* weapon = bank.GetWeapon()) {
            // The image is loaded only when the weapon changes, as the parent calls this again and
            // again. Clearing first makes a weapon without an icon file fall back to the unknown
            // sprite instead of keeping the old picture.
            if (icon->m_pWeapon != weapon) {
                icon->m_pWeapon = weapon;
                icon->m_Icon.Clear();
                if (!weapon->m_IconFile.empty())
                    icon->m_Icon.Load(weapon->m_IconFile, weapon->m_IconRect);
            }
        }
        // This is the bank's weapon group, unlike the section slot that the icon is looked up by.
        icon->m_Group = bank.GetGroup();
        icon->m_bDestroyed = bank.m_LiveGuns <= 0;
        icon->m_Readiness = bank.GetChargeFraction();
        icon->m_bToggleable = bank.IsManualToggle();
        icon->m_bManualFire = bank.IsExplicitTarget();
        icon->m_bSwitchedOn = (bank.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON) != 0;
        icon->m_bHasSolution = (bank.m_Status & WeaponBank::STATUS_SOLUTION) != 0;
    }
}

// Changes the icons only, not the ship's banks, so the next RefreshFromShip puts the banks' own
// groups back. Masks of {0x5, 0, 0} with value 2 mark icons 0 and 2 of the first slot, if they
// exist.
void WeaponIconPanel::SetGroupValue(const uint32_t masks[3], int32_t value)
{
    for (int32_t g = 0; g < WeaponPanel::kGroupCount; ++g) {
        for (int32_t i = 0; i < m_pLayout->GetIconCount(g) && i < 32; ++i) {
            if (masks[g] & (1u << i))
                m_pLayout->GetIcon(g, i)->m_Group = value;
        }
    }
}

void WeaponIconPanel::GetSelectedMasks(uint32_t outMasks[3]) const
{
    for (int32_t g = 0; g < WeaponPanel::kGroupCount; ++g) {
        // The stored masks can have bits without an icon, as after a rebuild that sets them all.
        // With five icons present is 0x1F, and 0xFFFFFFFF is cut down to 0x1F.
        uint32_t present = 0;
        for (int32_t i = 0; i < m_pLayout->GetIconCount(g) && i < 32; ++i)
            present |= 1u << i;
        outMasks[g] = m_GroupMasks[g] & present;
    }
}
