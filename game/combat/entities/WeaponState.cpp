/*
 * A null-safe test that a weapon's flags, state and range allow use.
 */
#include "game/combat/entities/WeaponState.h"

bool IsWeaponUsable(const WeaponState* weapon)
{
    return weapon && (weapon->m_Flags & kWeaponFlagOperational) != 0 &&
           weapon->m_State != kWeaponStateDestroyed && weapon->m_Range != 0.0f;
}
