#pragma once
// The banks of a design that carry a weapon in one of the ship statistics
// panel's four turret rows: row 0 small, 1 medium, 2 large (turret class 0 by
// its size) and 3 special (any other turret class).
#include <cstdint>

class ShipDesign;
class Weapon;

struct DesignBankMasks {
    // Bit i of mask s: bank i of section slot s.
    uint32_t m_Masks[3] = {0, 0, 0};
};

// The turret row of a bank of that turret class and size.
int32_t TurretRowOfBank(int32_t turretClass, int32_t turretSize);
DesignBankMasks DesignBankMask(const ShipDesign* design, const Weapon* weapon, int32_t turretRow);
