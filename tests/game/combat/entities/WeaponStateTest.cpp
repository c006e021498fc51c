/*
 * Checks which mixes of flags, state and range IsWeaponUsable accepts, reusing one weapon for a
 * table of cases.
 */
#include "game/combat/entities/WeaponState.h"

#include <gtest/gtest.h>

namespace {

TEST(WeaponStateTest, UsableNeedsTheFlagALiveStateAndARange)
{
    EXPECT_FALSE(IsWeaponUsable(nullptr));
    WeaponState weapon;
    weapon.m_Flags = kWeaponFlagOperational | 0x1;
    weapon.m_State = 0;
    weapon.m_Range = 1500.0f;
    EXPECT_TRUE(IsWeaponUsable(&weapon));
    struct Case {
        uint32_t m_Flags;
        int32_t m_State;
        float m_Range;
        bool m_bUsable;
    };
    // Bit 0x2 is required and other bits don't matter; states 0 to 2 pass while 3 fails. Range is
    // refused only at exactly zero, so -5 still counts.
    for (const Case& c :
         {Case{0x1, 0, 1500.0f, false}, Case{0x2, 3, 1500.0f, false}, Case{0x2, 2, 1500.0f, true},
          Case{0x2, 0, 0.0f, false}, Case{0x6, 1, -5.0f, true}}) {
        weapon.m_Flags = c.m_Flags;
        weapon.m_State = c.m_State;
        weapon.m_Range = c.m_Range;
        EXPECT_EQ(IsWeaponUsable(&weapon), c.m_bUsable) << c.m_Flags << " " << c.m_State << " " << c.m_Range;
    }
}

} // namespace
