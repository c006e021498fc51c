#pragma once
// Small records of the strategy model that turn steps, screens and the AI
// share: a ship's persistent values in one record, weapon references and
// their group sets, the special armour technologies of a tree and the moving
// of flagged entries out of a list.
#include "game/strategy/model/PrisonerHold.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TripleSum.h"

#include <cstdint>
#include <string>
#include <vector>

class ShipDesign;
class Tech;
class TechTree;
class Weapon;

// The values of a strategy ship that persist between turns, copied out of
// and back into the ship field by field.
struct ShipStateSnapshot {
    ShipDesign* m_pDesign = nullptr;
    int32_t m_Plague = -1;
    int32_t m_Action = 0;
    float m_Range = 0.0f;
    TripleSum m_Health; // total, then sections 0-2
    uint32_t m_Flags = 0;
    std::vector<MountHealth> m_MountHealth;
    float m_RefuelCapacity = 0.0f;
    float m_RepairCapacity = 0.0f;
    int32_t m_MiningCapacity = 0;
    bool m_bDeployed = false;
    int32_t m_EncounterId = 0;
    PrisonerHold m_PrisonerHold;

    void CopyOut(const StarShip& ship);
    void CopyIn(StarShip& ship) const;
};

// A weapon named by its dictionary number, with the name it had when set.
struct WeaponRef {
    std::string m_Name;
    int32_t m_WeaponId = -1;

    // Stores the id and takes the name from the game's weapon dictionary;
    // empty when the dictionary has no weapon of that number.
    void Set(int32_t weaponId);
};

// Weapon references in the three categories of a weapon group set.
struct WeaponRefGroups {
    static constexpr int32_t kCategoryCount = 3;
    std::vector<WeaponRef> m_Refs[kCategoryCount];

    // Empties the list, then, for a category 0-2, appends the dictionary's
    // weapon of every reference of that category in order (references whose
    // weapon is gone are left out).
    void GetWeapons(int32_t category, std::vector<const Weapon*>& out) const;
};

// The technologies of the tree's master that count as special armour.
void GetSpecialArmourTechs(const TechTree* tree, std::vector<const Tech*>& out);

// Moves every entry whose flag word holds all bits of the mask, in order, to
// the result; the rest keep their order.
template <typename Entry, typename FlagsOf>
std::vector<Entry> TakeFlaggedEntries(std::vector<Entry>& list, uint32_t mask, FlagsOf flagsOf)
{
    std::vector<Entry> taken;
    std::vector<Entry> kept;
    for (Entry& entry : list) {
        if ((flagsOf(entry) & mask) == mask)
            taken.push_back(std::move(entry));
        else
            kept.push_back(std::move(entry));
    }
    list = std::move(kept);
    return taken;
}
