/*
 * Copies a ship's lasting values out and back, and resolves weapon and technology references
 * against the game's definitions. Weapon references keep only an id and a name, so each lookup
 * goes through the dictionary of the current definitions, and without one it finds nothing.
 */
#include "game/strategy/model/ModelHelpers.h"

#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/defs/WeaponDictionary.h"

namespace {

const char* const kSpecialArmourTechs[] = {"IND_StlthArm"};

const WeaponDictionary* CurrentWeapons()
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    return definitions ? definitions->GetWeaponDictionary() : nullptr;
}

} // namespace

// Must stay the mirror of CopyIn: a value handled in only one of the two would be lost or
// overwritten with a default on the way back. The design is copied as a pointer, so it has to
// outlive the snapshot.
void ShipStateSnapshot::CopyOut(const StarShip& ship)
{
    m_pDesign = ship.m_pDesign;
    m_Plague = ship.m_Plague;
    m_Action = ship.m_Action;
    m_Range = ship.m_Range;
    m_Health = ship.m_Health;
    m_Flags = ship.m_Flags;
    m_MountHealth = ship.m_MountHealth;
    m_RefuelCapacity = ship.m_RefuelCapacity;
    m_RepairCapacity = ship.m_RepairCapacity;
    m_MiningCapacity = ship.m_MiningCapacity;
    m_bDeployed = ship.m_bDeployed;
    m_EncounterId = ship.m_EncounterId;
    m_PrisonerHold = ship.m_PrisonerHold;
}

void ShipStateSnapshot::CopyIn(StarShip& ship) const
{
    ship.m_pDesign = m_pDesign;
    ship.m_Plague = m_Plague;
    ship.m_Action = m_Action;
    ship.m_Range = m_Range;
    ship.m_Health = m_Health;
    ship.m_Flags = m_Flags;
    ship.m_MountHealth = m_MountHealth;
    ship.m_RefuelCapacity = m_RefuelCapacity;
    ship.m_RepairCapacity = m_RepairCapacity;
    ship.m_MiningCapacity = m_MiningCapacity;
    ship.m_bDeployed = m_bDeployed;
    ship.m_EncounterId = m_EncounterId;
    ship.m_PrisonerHold = m_PrisonerHold;
}

void WeaponRef::Set(int32_t weaponId)
{
    // The id is kept even when no weapon has it; only the name is then empty. GetWeapons goes by
    // the id and looks it up again.
    m_WeaponId = weaponId;
    const WeaponDictionary* weapons = CurrentWeapons();
    const Weapon* weapon = weapons ? weapons->FindWeaponById(weaponId) : nullptr;
    m_Name = weapon ? weapon->m_Name : std::string();
}

void WeaponRefGroups::GetWeapons(int32_t category, std::vector<const Weapon*>& out) const
{
    // Emptied before the checks, so a bad category or a missing dictionary yields an empty list
    // and not the caller's old contents.
    out.clear();
    if (category < 0 || category >= kCategoryCount)
        return;
    const WeaponDictionary* weapons = CurrentWeapons();
    if (!weapons)
        return;
    // Repeated references stay repeated: ids 4, 9, 4 with 9 gone give weapon 4 twice.
    for (const WeaponRef& ref : m_Refs[category])
        if (const Weapon* weapon = weapons->FindWeaponById(ref.m_WeaponId))
            out.push_back(weapon);
}

void GetSpecialArmourTechs(const TechTree* tree, std::vector<const Tech*>& out)
{
    out.clear();
    const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
    if (!master)
        return;
    // The search is in the master tree, and names it does not hold are left out.
    for (const char* name : kSpecialArmourTechs)
        if (const Tech* tech = master->FindTech(name))
            out.push_back(tech);
}
