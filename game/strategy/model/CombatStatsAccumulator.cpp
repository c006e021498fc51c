/*
 * Turns a stream of damage amounts into running totals, one entry per design id and one per weapon
 * id, held in two ordered maps. AddDesign and AddWeapon must come first for an id: the damage
 * methods look their entry up through FindDesign and FindWeapon and do nothing when it is missing.
 * Export copies the totals out and leaves the maps as they are, so it can run more than once.
 */
#include "game/strategy/model/CombatStatsAccumulator.h"

#include "game/defs/GameDefinitions.h"
#include "game/defs/WeaponDictionary.h"

#include <climits>
#include <cmath>

namespace {

// Adds the amount truncated toward zero; a battle's figures stay far inside
// 32 bits, but a broken amount must not overflow.
void AddTruncated(int32_t& field, float amount)
{
    // A double holds every 32-bit integer exactly, so the field loses nothing before the range
    // checks. A field of 10 with an amount of -3.9 becomes 7.
    double sum = static_cast<double>(field) + std::trunc(static_cast<double>(amount));
    // The negated test is also true for NaN, which leaves the field unchanged; a plain less-than
    // would let NaN through to the cast.
    if (!(sum >= static_cast<double>(INT32_MIN)))
        sum = std::isnan(sum) ? field : INT32_MIN;
    else if (sum > static_cast<double>(INT32_MAX))
        sum = INT32_MAX;
    field = static_cast<int32_t>(sum);
}

} // namespace

CombatStatsAccumulator::CombatStatsAccumulator(const WeaponDictionary* weapons) : m_pWeaponDictionary(weapons)
{
}

CombatDesignDamage* CombatStatsAccumulator::FindDesign(int32_t designId)
{
    if (designId == 0)
        return nullptr;
    auto it = m_Designs.find(designId);
    return it == m_Designs.end() ? nullptr : &it->second;
}

CombatWeaponDamage* CombatStatsAccumulator::FindWeapon(int32_t weaponId)
{
    if (weaponId == 0)
        return nullptr;
    auto it = m_Weapons.find(weaponId);
    return it == m_Weapons.end() ? nullptr : &it->second;
}

void CombatStatsAccumulator::AddDesign(int32_t designId)
{
    // Registering a design again must not reset the totals gathered so far.
    if (designId == 0 || m_Designs.count(designId))
        return;
    CombatDesignDamage entry;
    entry.m_DesignId = designId;
    m_Designs.emplace(designId, entry);
}

void CombatStatsAccumulator::AddWeapon(int32_t weaponId)
{
    if (weaponId == 0 || m_Weapons.count(weaponId))
        return;
    // Resolved at each call and not kept, so the definitions loaded at that moment count.
    const WeaponDictionary* dictionary = m_pWeaponDictionary;
    if (!dictionary) {
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        dictionary = definitions ? definitions->GetWeaponDictionary() : nullptr;
    }
    const Weapon* weapon = dictionary ? dictionary->FindWeaponById(weaponId) : nullptr;
    if (!weapon)
        return;
    CombatWeaponDamage entry;
    entry.m_Weapon = weapon->m_Name;
    m_Weapons.emplace(weaponId, entry);
}

void CombatStatsAccumulator::AddDamageTaken(int32_t designId, float amount)
{
    if (CombatDesignDamage* entry = FindDesign(designId))
        AddTruncated(entry->m_DamageTaken, amount);
}

void CombatStatsAccumulator::AddShipDamage(int32_t designId, float amount)
{
    if (CombatDesignDamage* entry = FindDesign(designId))
        AddTruncated(entry->m_ShipDamage, amount);
}

void CombatStatsAccumulator::AddPlanetDamage(int32_t designId, float population, float infrastructure,
                                             float climate)
{
    if (CombatDesignDamage* entry = FindDesign(designId)) {
        // Each amount is truncated before it is added, so two hits of 0.6 leave the population
        // total unchanged.
        AddTruncated(entry->m_PopulationDamage, population);
        entry->m_InfrastructureDamage += infrastructure;
        entry->m_ClimateDamage += climate;
    }
}

void CombatStatsAccumulator::AddWeaponShipDamage(int32_t weaponId, float amount)
{
    if (CombatWeaponDamage* entry = FindWeapon(weaponId))
        AddTruncated(entry->m_ShipDamage, amount);
}

void CombatStatsAccumulator::AddWeaponPlanetDamage(int32_t weaponId, float population, float infrastructure,
                                                   float climate)
{
    if (CombatWeaponDamage* entry = FindWeapon(weaponId)) {
        AddTruncated(entry->m_PopulationDamage, population);
        entry->m_InfrastructureDamage += infrastructure;
        entry->m_ClimateDamage += climate;
    }
}

void CombatStatsAccumulator::Export(CombatDamageStats& target) const
{
    // The map keys are not passed on: a design entry carries its id, a weapon entry the name
    // stored by AddWeapon.
    target.m_Designs.clear();
    target.m_Weapons.clear();
    target.m_Designs.reserve(m_Designs.size());
    target.m_Weapons.reserve(m_Weapons.size());
    for (const auto& [id, entry] : m_Designs)
        target.m_Designs.push_back(entry);
    for (const auto& [id, entry] : m_Weapons)
        target.m_Weapons.push_back(entry);
}
