#pragma once
// What the battle view and the ship panels ask of a ship's weapon: its flags,
// its firing state and its range. The battle's weapon entities fill one per
// weapon bank.
#include <cstdint>

constexpr uint32_t kWeaponFlagOperational = 0x2; // bit 1: the bank can fire at all
constexpr int32_t kWeaponStateDestroyed = 3;

struct WeaponState {
    uint32_t m_Flags = 0;
    int32_t m_State = 0;
    float m_Range = 0.0f;
};

// True for an existing weapon with bit 1 of its flags set, a state other than
// 3 and a range other than 0.
bool IsWeaponUsable(const WeaponState* weapon);
