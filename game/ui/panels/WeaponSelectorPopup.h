#pragma once
// The popup the ship design screen opens next to a weapon bank icon: the
// weapons that fit the bank's mount (and that the player may use) as picture
// cells grouped by kind, and beside them the weapon information tab showing
// the weapon under the mouse, or the bank's current weapon when the mouse is
// over no cell. It tells its parents (an int): 1 apply the shown weapon to the
// bank (left click), 2 apply it to every like bank (right click), 0 close;
// a click on a cell sends 1 or 2 and then 0, a click with another button only 0.
// One popup lives as long as the design screen and is refilled at each opening.
#include "engine/core/Math.h"
#include "engine/ui/Panel.h"
#include "game/ui/controls/IconGrid.h"
#include "game/ui/controls/WeaponListTab.h"

#include <cstdint>

class DefaultWeaponTable;
class StrategyPlayer;
class Weapon;
class WeaponDictionary;

class WeaponSelectorPopup : public Panel {
public:
    enum Code : int32_t {
        CODE_CLOSE = 0,
        CODE_APPLY = 1,
        CODE_APPLY_LIKE = 2,
    };

    WeaponSelectorPopup(const DefaultWeaponTable* defaults, const WeaponDictionary* weapons);
    ~WeaponSelectorPopup() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnPopupClosed() override;

    void SetIconSize(int32_t width);
    void SetWeapon(const Weapon* weapon);
    void SetMount(int32_t mountClass, int32_t mountSize, int32_t mountCount);
    // The fitting weapons of the default table, without the player's excluded
    // ones and those whose techs the player lacks (every fitting one without
    // a player), in groups: large, medium, small and tiny, then the special classes.
    void Fill(const StrategyPlayer* player, int32_t mountClass, int32_t mountSize);
    // Puts the tab's icon on the anchor, inside the bounds on the left and at
    // the bottom (nothing is clamped on the right or at the top), and the
    // grid beside the tab, below or above the anchor as it fits.
    void PlaceAt(const Point& anchor, const Rect& bounds);

    // The group a weapon's cell goes to.
    static int32_t GroupKey(const Weapon& weapon);

    IconGrid& GetGrid() { return m_Grid; }
    WeaponListTab& GetInfoBox() { return m_InfoBox; }
    const Weapon* GetCurrentWeapon() const { return m_pCurrentWeapon; }
    int32_t GetIconSize() const { return m_IconSize; }

    static const float kShadowColour[4];
    static constexpr int32_t kShadowOffset = 8;

private:
    void NotifyCode(int32_t code);
    void ShowInInfoBox(const Weapon* weapon);

    WeaponListTab m_InfoBox;
    IconGrid m_Grid;
    int32_t m_IconSize = 48;
    const Weapon* m_pCurrentWeapon = nullptr;
    const WeaponDictionary* m_pWeapons = nullptr;
    const DefaultWeaponTable* m_pDefaults = nullptr;
};
