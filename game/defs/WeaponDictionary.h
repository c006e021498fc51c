#pragma once
// Every weapon of the game: the files listed in "Weapons/_weapons.txt", read at
// start-up and kept sorted by file path, plus files loaded later on request,
// which get negative numbers (-1, -2, ...) in request order.
#include "game/defs/Weapon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MasterTechTree;

class WeaponDictionary {
public:
    static constexpr const char* kIndexFile = "Weapons/_weapons.txt";

    // The tech tree resolves "requires" lines; it must outlive the dictionary.
    explicit WeaponDictionary(const MasterTechTree* techTree);
    ~WeaponDictionary();
    WeaponDictionary(const WeaponDictionary&) = delete;
    WeaponDictionary& operator=(const WeaponDictionary&) = delete;

    // Loads every weapon the index file lists, then sorts.
    void CacheWeapons();
    // Loads one weapon file under that number; returns the reader's status (0
    // when the weapon was added). The new weapon goes to out when given.
    int Init(const std::string& path, int32_t number, Weapon** out = nullptr);
    // Binary search by file path (case and separators ignored); warns when absent.
    Weapon* FindWeapon(const std::string& path) const;
    // The weapon of that path, loading its file when the dictionary lacks it.
    Weapon* CreateRequestedWeapon(const std::string& path);
    // The first weapon with that number (linear search).
    Weapon* FindWeaponById(int32_t number) const;

    const std::vector<std::unique_ptr<Weapon>>& GetWeapons() const { return m_Weapons; }
    size_t GetCount() const { return m_Weapons.size(); }
    const MasterTechTree* GetTechTree() const { return m_pTechTree; }

private:
    void Sort();
    Weapon* Find(const std::string& path) const;

    int32_t m_NextRequestedNumber = 0;
    const MasterTechTree* m_pTechTree = nullptr;
    std::vector<std::unique_ptr<Weapon>> m_Weapons;
};

namespace WeaponList {
// The first weapon whose Name (file name without directory and extension)
// equals the text without regard to case.
Weapon* FindByName(const std::vector<std::unique_ptr<Weapon>>& weapons, const char* name);
Weapon* FindByName(const std::vector<Weapon*>& weapons, const char* name);
} // namespace WeaponList
