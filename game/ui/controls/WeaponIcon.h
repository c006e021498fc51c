#pragma once
// A toggle button that shows a weapon's picture inside a border whose colour
// tells the control state and whether it is checked; the weapon lists of the
// design screens use it. The border and the unknown-weapon picture are
// shared by every instance, loaded by the first and released by the last.
#include "engine/render/Sprite.h"
#include "engine/ui/Checkbox.h"

#include <cstdint>

class WeaponDictionary;

class WeaponIcon : public Checkbox {
public:
    WeaponIcon();
    ~WeaponIcon() override;

    // Shows the weapon of that number from the dictionary, or the unknown
    // picture when it has none or its icon does not load.
    void SetWeapon(const WeaponDictionary* weapons, int32_t weaponId);
    int32_t GetWeaponId() const { return m_WeaponId; }

    using Checkbox::GetPreferredHeight;
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    void DrawAlpha(float alpha) override;

private:
    int32_t m_WeaponId = -1;
    Sprite m_Image;
    bool m_bHasImage = false;
    int32_t m_MouseOverInset = -1;
    int32_t m_PressedInset = 1;
    int32_t m_ImageInset = 2;
};

// The icon border colour of a control state (0 idle, 1 disabled, 2 pressed,
// 3 mouse-over), on or off (WEAPONPANEL_ICONBORDER_ON_* and _OFF_*).
const float* GetWeaponIconBorderColour(int32_t state, bool on);

void RegisterWeaponIconLabels();
