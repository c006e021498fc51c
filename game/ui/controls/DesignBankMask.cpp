/*
 * Walks a design's three section slots and sets a bit for each gun bank that carries the given
 * weapon and falls in the given turret row. A null design or weapon gives empty masks.
 */
#include "game/ui/controls/DesignBankMask.h"

#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipDesign.h"

#include <algorithm>

int32_t TurretRowOfBank(int32_t turretClass, int32_t turretSize)
{
    if (turretClass != 0)
        return 3;
    return turretSize == 2 ? 1 : turretSize == 3 ? 2 : 0;
}

DesignBankMasks DesignBankMask(const ShipDesign* design, const Weapon* weapon, int32_t turretRow)
{
    DesignBankMasks result;
    if (!design || !weapon)
        return result;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const SectionDictionary::Section* section = design->GetSection(slot);
        if (!section)
            continue;
        const std::vector<GunBank>& banks = design->m_Blueprint.m_Sections[slot].m_GunBanks;
        // The definition and the blueprint are read in parallel, so only indices found in both
        // count.
        const size_t count = std::min(section->m_Banks.size(), banks.size());
        // A mask has 32 bits, so later banks are left out.
        for (size_t i = 0; i < count && i < 32; ++i) {
            if (banks[i].m_WeaponId != weapon->m_Number)
                continue;
            const SectionBank& bank = section->m_Banks[i];
            // If banks 0 and 2 match, the mask is 1 + 4 = 5.
            if (TurretRowOfBank(bank.m_TurretClass, bank.m_TurretSize) == turretRow)
                result.m_Masks[slot] |= 1u << i;
        }
    }
    return result;
}
