/*
 * Offers the weapons that fit a mount in an icon grid beside an info box, and reports the player's
 * choice to the parents as plain integer codes. Fill builds the grid from the default weapon table
 * and the player's technologies, and PlaceAt then positions both children around an anchor, so the
 * contents and the icon size must be settled before it. Rolling over the grid changes the weapon
 * in the info box, while the current weapon from SetWeapon stays as the one to fall back to. The
 * codes carry no weapon, so the info box is brought up to date before a choice is reported.
 */
#include "game/ui/panels/WeaponSelectorPopup.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIEventSounds.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <vector>

const float WeaponSelectorPopup::kShadowColour[4] = {0.0f, 0.0f, 0.0f, 0.5f};

WeaponSelectorPopup::WeaponSelectorPopup(const DefaultWeaponTable* defaults, const WeaponDictionary* weapons)
    : m_pWeapons(weapons), m_pDefaults(defaults)
{
    SetMouseTransparent(true);
    m_InfoBox.SetParent(this);
    m_Grid.SetParent(this);
    // Without a player or a mount the list is not narrowed by species, exclusions or technology.
    Fill(nullptr, WeaponListTab::kNoMountClass, WeaponListTab::kNoMountSize);
}

WeaponSelectorPopup::~WeaponSelectorPopup()
{
    m_Grid.SetParent(nullptr);
    m_InfoBox.SetParent(nullptr);
}

// Sorts a weapon into one of four grid groups. The turret class is tested first and overrides the
// size, so a large weapon of class TURRET_SIEGE goes to group 3, not 0. Tiny and small weapons
// share group 2, and unlisted sizes also end in 3.
int32_t WeaponSelectorPopup::GroupKey(const Weapon& weapon)
{
    const int32_t turretClass = weapon.m_TurretClass;
    if ((turretClass >= TURRET_PLANETMISSILE && turretClass <= TURRET_SIEGE) ||
        turretClass == TURRET_PRISONERSHUTTLERIDER || turretClass == TURRET_BOARDINGPOD)
        return 3;
    switch (weapon.m_TurretSize) {
    case TURRET_LARGE:
        return 0;
    case TURRET_MEDIUM:
        return 1;
    case TURRET_TINY:
    case TURRET_SMALL:
        return 2;
    default:
        return 3;
    }
}

void WeaponSelectorPopup::SetIconSize(int32_t width)
{
    m_IconSize = width;
    // The info box icon is 20 larger than a grid cell, so 40 gives 60. The grid is laid out again
    // because PlaceAt reads its size from its rectangle.
    m_InfoBox.SetIconBox(width + 20);
    m_Grid.SetCellSize(width);
    m_Grid.SetRect(m_Grid.Layout());
}

void WeaponSelectorPopup::SetWeapon(const Weapon* weapon)
{
    m_pCurrentWeapon = weapon;
    m_InfoBox.ShowWeapon(weapon);
}

void WeaponSelectorPopup::SetMount(int32_t mountClass, int32_t mountSize, int32_t mountCount)
{
    m_InfoBox.SetMount(mountClass, mountSize, mountCount);
}

// Replaces the whole grid. Without a default weapon table it ends up empty.
void WeaponSelectorPopup::Fill(const StrategyPlayer* player, int32_t mountClass, int32_t mountSize)
{
    std::vector<Weapon*> fitting;
    if (m_pDefaults)
        m_pDefaults->ListFittingWeapons(player ? player->GetSpeciesIndex() : -1, fitting,
                                        player ? &player->m_ExcludedWeapons : nullptr, nullptr, mountClass,
                                        mountSize);
    const TechTree* tree = player ? player->GetTechTree() : nullptr;
    m_Grid.Clear();
    for (Weapon* weapon : fitting) {
        if (!weapon)
            continue;
        // A player without a tech tree gets no weapons at all, whereas no player means that
        // requirements are not tested.
        if (player && (!tree || !tree->AreRequirementsMet(weapon->m_Requires)))
            continue;
        IconGrid::Item& item = m_Grid.AddItem(GroupKey(*weapon), weapon);
        // A weapon without a picture shows the unknown weapon's.
        if (weapon->m_IconFile.empty() || !item.m_Sprite.Load(weapon->m_IconFile, weapon->m_IconRect))
            item.m_Sprite.LoadFromTable(SpriteTable::Get("WEAPONICON_UNKNOWN"));
    }
    m_Grid.SetRect(m_Grid.Layout());
}

void WeaponSelectorPopup::PlaceAt(const Point& anchor, const Rect& bounds)
{
    const int32_t sep = m_InfoBox.GetMargin();
    const Rect& icon = m_InfoBox.GetIconRect();
    const Rect& box = m_InfoBox.GetRect();
    const int32_t tabWidth = m_InfoBox.GetTabSide();
    const int32_t cornerHeight = m_InfoBox.GetCornerHeight();
    const int32_t ratingsHeight = m_InfoBox.GetRatingsHeight();
    const Rect gridSize = m_Grid.GetRect();
    const int32_t bottom = bounds.y + bounds.height;

    // Puts the centre of the info box icon on the anchor. With the anchor at 300, the box at 0 and
    // an icon 60 wide at 10, the box goes to 260 and the icon's centre is 260 + 10 + 30 = 300. The
    // left edge is held inside the bounds.
    const int32_t boxX = std::max(bounds.x, anchor.x + box.x - icon.x - icon.width / 2);
    const int32_t gridX = boxX + tabWidth + 3;
    int32_t boxY = 0;
    int32_t gridY = 0;
    // The grid's height below the anchor decides the direction: with a bottom of 600 and an anchor
    // at 300, a grid of 250 fits and one of 350 does not. The box is measured again after
    // SetPointsDown, so the sizes used belong to the chosen direction.
    if (anchor.y + gridSize.height <= bottom) {
        m_InfoBox.SetPointsDown(true);
        const Rect& laid = m_InfoBox.GetRect();
        boxY = std::min(anchor.y + sep + m_InfoBox.GetIconRect().height / 2 - laid.height, bottom);
        gridY = boxY + 2 * cornerHeight + ratingsHeight + 3;
    } else {
        m_InfoBox.SetPointsDown(false);
        const Rect& laid = m_InfoBox.GetRect();
        boxY = std::min(anchor.y + sep - m_InfoBox.GetIconRect().height / 2, bottom);
        gridY = boxY + laid.height - 2 * cornerHeight - ratingsHeight - gridSize.height - 3;
    }
    const Rect& laid = m_InfoBox.GetRect();
    m_InfoBox.SetRect(Rect{boxX, boxY, laid.width, laid.height});
    m_Grid.SetRect(Rect{gridX, gridY, gridSize.width, gridSize.height});
    const Rect& a = m_InfoBox.GetRect();
    const Rect& g = m_Grid.GetRect();
    // The popup's own rectangle is the union of both children, so it is computed after they have
    // been moved.
    const int32_t left = std::min(a.x, g.x);
    const int32_t top = std::min(a.y, g.y);
    const int32_t right = std::max(a.x + a.width, g.x + g.width);
    const int32_t lower = std::max(a.y + a.height, g.y + g.height);
    // Room for the shadows.
    SetRect(Rect{left, top, right - left + 11, lower - top + 11});
}

// Draws just the shadows, as copies of the two outlines moved by the same offset both ways.
void WeaponSelectorPopup::Draw()
{
    const Rect& a = m_InfoBox.GetRect();
    m_InfoBox.DrawTabOutline(Rect{a.x + kShadowOffset, a.y + kShadowOffset, a.width, a.height},
                             kShadowColour);
    const Rect& g = m_Grid.GetRect();
    GetThinBorderFrame().Draw(Rect{g.x + kShadowOffset, g.y + kShadowOffset, g.width, g.height},
                              kShadowColour);
}

void WeaponSelectorPopup::NotifyCode(int32_t code)
{
    NotifyParents(&code);
}

void WeaponSelectorPopup::ShowInInfoBox(const Weapon* weapon)
{
    // Skips the update when the weapon is already shown.
    if (m_InfoBox.GetWeapon() != weapon)
        m_InfoBox.ShowWeapon(weapon);
}

bool WeaponSelectorPopup::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_Grid && data) {
        const auto& note = *static_cast<const IconGridNotification*>(data);
        const auto* weapon = static_cast<const Weapon*>(note.m_pData);
        if (note.m_Kind == 2) {
            // The info box must hold the chosen weapon before the apply code goes out. Apply is
            // sent ahead of close, and a button other than left or right closes without applying.
            ShowInInfoBox(weapon ? weapon : m_pCurrentWeapon);
            if (note.m_Button == KEY_MOUSE_LEFT)
                NotifyCode(CODE_APPLY);
            else if (note.m_Button == KEY_MOUSE_RIGHT)
                NotifyCode(CODE_APPLY_LIKE);
            NotifyCode(CODE_CLOSE);
            PlayUIEvent("UI_DESIGN_WEAPON_SELECTED");
        } else if (note.m_Kind == 1) {
            // A rollover without a weapon brings the current weapon back.
            ShowInInfoBox(weapon ? weapon : m_pCurrentWeapon);
            PlayUIEvent("UI_DESIGN_WEAPON_ROLLOVER");
        } else if (note.m_Kind == 0) {
            NotifyCode(CODE_CLOSE);
        }
        return true;
    }
    if (sender == &m_InfoBox && data && *static_cast<const int32_t*>(data) == 0)
        NotifyCode(CODE_CLOSE);
    // Everything else stops here.
    return true;
}

void WeaponSelectorPopup::OnPopupClosed()
{
    // Closing from outside sends the same code as closing from within, so the parents need a
    // single path for both.
    NotifyCode(CODE_CLOSE);
}
