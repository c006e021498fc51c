/*
 * Draws a checkable weapon button as a tinted border with a picture inset in it. The border
 * colours are named constants tied to file-level arrays, chosen by control state and checked flag.
 * An instance count governs the two shared sprites, while each icon loads its own weapon picture
 * in SetWeapon. DrawAlpha combines them and falls back to the shared unknown picture when no
 * weapon image is loaded.
 */
#include "game/ui/controls/WeaponIcon.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <memory>

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
// These arrays hold zeros, alpha included, until the entries below have their values parsed from
// kGlobalsFile.
float s_OnIdle[4]{};
float s_OnMouseOver[4]{};
float s_OnPressed[4]{};
float s_OnDisabled[4]{};
float s_OffIdle[4]{};
float s_OffMouseOver[4]{};
float s_OffPressed[4]{};
float s_OffDisabled[4]{};
GlobalConstEntry s_OnIdleEntry(s_OnIdle, "WEAPONPANEL_ICONBORDER_ON_IDLE", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OnMouseOverEntry(s_OnMouseOver, "WEAPONPANEL_ICONBORDER_ON_MOUSEOVER", ParseConstColor,
                                    kGlobalsFile);
GlobalConstEntry s_OnPressedEntry(s_OnPressed, "WEAPONPANEL_ICONBORDER_ON_PRESSED", ParseConstColor,
                                  kGlobalsFile);
GlobalConstEntry s_OnDisabledEntry(s_OnDisabled, "WEAPONPANEL_ICONBORDER_ON_DISABLED", ParseConstColor,
                                   kGlobalsFile);
GlobalConstEntry s_OffIdleEntry(s_OffIdle, "WEAPONPANEL_ICONBORDER_OFF_IDLE", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_OffMouseOverEntry(s_OffMouseOver, "WEAPONPANEL_ICONBORDER_OFF_MOUSEOVER", ParseConstColor,
                                     kGlobalsFile);
GlobalConstEntry s_OffPressedEntry(s_OffPressed, "WEAPONPANEL_ICONBORDER_OFF_PRESSED", ParseConstColor,
                                   kGlobalsFile);
GlobalConstEntry s_OffDisabledEntry(s_OffDisabled, "WEAPONPANEL_ICONBORDER_OFF_DISABLED", ParseConstColor,
                                    kGlobalsFile);

// Shared by every instance.
int s_Instances = 0;
std::unique_ptr<Sprite> s_pBorder;
std::unique_ptr<Sprite> s_pUnknown;
int32_t s_PreferredWidth = 0;
int32_t s_PreferredHeight = 0;

} // namespace

// Returns a pointer into the shared arrays, so the caller must not free it. State 2 with on false
// gives s_OffPressed; a state outside 1 to 3 counts as idle.
const float* GetWeaponIconBorderColour(int32_t state, bool on)
{
    switch (state) {
    case 1:
        return on ? s_OnDisabled : s_OffDisabled;
    case 2:
        return on ? s_OnPressed : s_OffPressed;
    case 3:
        return on ? s_OnMouseOver : s_OffMouseOver;
    default:
        return on ? s_OnIdle : s_OffIdle;
    }
}

// Passes this source file's own name, so the call has to stay in the file that declares the
// constants.
void RegisterWeaponIconLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

WeaponIcon::WeaponIcon()
{
    // The default mouse-over inset is -1, which lets the border reach one pixel outside the
    // control's rectangle.
    SetClipping(false);
    if (s_Instances++ == 0) {
        CreateSpriteFromTable("WEAPONICON_BORDER", s_pBorder);
        CreateSpriteFromTable("WEAPONICON_UNKNOWN", s_pUnknown);
        // The preferred size comes from the border sprite and stays 0 until a border has loaded.
        if (s_pBorder && !s_pBorder->IsEmpty()) {
            s_PreferredWidth = s_pBorder->GetRect()[2];
            s_PreferredHeight = s_pBorder->GetRect()[3];
        }
    }
}

WeaponIcon::~WeaponIcon()
{
    if (--s_Instances == 0) {
        s_pBorder.reset();
        s_pUnknown.reset();
    }
}

// The id is kept even when no weapon is found. The old picture is cleared first, so a failed
// lookup or load cannot leave the previous weapon showing.
void WeaponIcon::SetWeapon(const WeaponDictionary* weapons, int32_t weaponId)
{
    m_WeaponId = weaponId;
    m_Image.Clear();
    m_bHasImage = false;
    const Weapon* weapon = weapons ? weapons->FindWeaponById(weaponId) : nullptr;
    if (weapon && !weapon->m_IconFile.empty())
        m_bHasImage = m_Image.Load(weapon->m_IconFile, weapon->m_IconRect);
}

int32_t WeaponIcon::GetPreferredWidth() const
{
    return s_PreferredWidth;
}

int32_t WeaponIcon::GetPreferredHeight() const
{
    return s_PreferredHeight;
}

void WeaponIcon::DrawAlpha(float alpha)
{
    Rect border = GetRect();
    const bool on = IsChecked();
    const float* colour = on ? s_OnIdle : s_OffIdle;
    switch (GetState()) {
    case CONTROL_STATE_DISABLED:
        colour = on ? s_OnDisabled : s_OffDisabled;
        break;
    case CONTROL_STATE_PRESSED:
        colour = on ? s_OnPressed : s_OffPressed;
        InsetRect(&border, border, m_PressedInset, m_PressedInset);
        break;
    case CONTROL_STATE_MOUSEOVER:
        colour = on ? s_OnMouseOver : s_OffMouseOver;
        InsetRect(&border, border, m_MouseOverInset, m_MouseOverInset);
        break;
    default:
        break;
    }
    // The caller's alpha scales the constant's own: 0.8 drawn at 0.5 gives 0.4.
    const float borderColour[4] = {colour[0], colour[1], colour[2], colour[3] * alpha};
    if (s_pBorder)
        s_pBorder->Draw(border, borderColour, 0);
    Rect image;
    // Inset from the already adjusted border, so the picture shrinks and grows with it: a 40 pixel
    // wide control, pressed, has a 38 pixel border and a 34 pixel picture.
    InsetRect(&image, border, m_ImageInset, m_ImageInset);
    const float tint[4] = {1.0f, 1.0f, 1.0f, alpha};
    if (m_bHasImage)
        m_Image.Draw(image, tint, 0);
    else if (s_pUnknown)
        s_pUnknown->Draw(image, tint, 0);
}
