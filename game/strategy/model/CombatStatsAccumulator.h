#pragma once
// Gathers a battle's damage per design and per weapon while the battle runs;
// the battle and the automatic resolution each keep one and export it into the
// combat result's damage summary. Entries exist only for the designs and
// weapons registered first: an amount for an unknown or zero key is dropped.
#include "game/strategy/model/CombatRecords.h"

#include <cstdint>
#include <map>

class WeaponDictionary;

class CombatStatsAccumulator {
public:
    // Weapon names come from the dictionary; null means the loaded game
    // definitions' dictionary.
    explicit CombatStatsAccumulator(const WeaponDictionary* weapons = nullptr);

    // Registers a design with zero damage; nothing for 0 or a design already there.
    void AddDesign(int32_t designId);
    // Registers a weapon with its name and zero damage when the dictionary has it.
    void AddWeapon(int32_t weaponId);

    // Amounts arrive as floats; integer fields add them truncated toward zero.
    void AddDamageTaken(int32_t designId, float amount);
    void AddShipDamage(int32_t designId, float amount);
    void AddPlanetDamage(int32_t designId, float population, float infrastructure, float climate);
    void AddWeaponShipDamage(int32_t weaponId, float amount);
    void AddWeaponPlanetDamage(int32_t weaponId, float population, float infrastructure, float climate);

    // Replaces the target's entries with every design and then every weapon, in
    // ascending id order.
    void Export(CombatDamageStats& target) const;

    const std::map<int32_t, CombatDesignDamage>& GetDesigns() const { return m_Designs; }
    const std::map<int32_t, CombatWeaponDamage>& GetWeapons() const { return m_Weapons; }

private:
    CombatDesignDamage* FindDesign(int32_t designId);
    CombatWeaponDamage* FindWeapon(int32_t weaponId);

    const WeaponDictionary* m_pWeaponDictionary = nullptr;
    std::map<int32_t, CombatDesignDamage> m_Designs;
    std::map<int32_t, CombatWeaponDamage> m_Weapons;
};
