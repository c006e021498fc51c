#pragma once
// The game's definitions read once at start-up, in the order each needs the
// one before: the master tech tree, the weapon dictionary, the section
// dictionary and the default weapon table. The application owns one of these
// for the whole run; while it is loaded it is also the process-wide current
// set that lookups such as GetDefaultWeapon use.
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/WeaponDictionary.h"

#include <memory>

class GameDefinitions {
public:
    GameDefinitions() = default;
    ~GameDefinitions();
    GameDefinitions(const GameDefinitions&) = delete;
    GameDefinitions& operator=(const GameDefinitions&) = delete;

    // Builds all four and checks that every bank's weapon exists and fits its
    // mounts (warnings at level 2). Replaces anything loaded before. Always true:
    // broken definitions are logged and left out.
    bool LoadGameDefinitions();
    // Warnings for banks whose weapon is missing or does not fit; returns how many.
    int CheckBankWeapons();

    const MasterTechTree* GetMasterTechTree() const { return m_pTechTree.get(); }
    WeaponDictionary* GetWeaponDictionary() const { return m_pWeapons.get(); }
    SectionDictionary* GetSectionDictionary() const { return m_pSections.get(); }
    const DefaultWeaponTable* GetDefaultWeaponTable() const { return m_pDefaultWeapons.get(); }

    // The set loaded last and not yet destroyed, or null: destroying the
    // current set makes the one loaded before it current again.
    static GameDefinitions* GetCurrent();

private:
    void Release();

    // Destroyed in reverse order: the later ones point into the earlier ones.
    std::unique_ptr<MasterTechTree> m_pTechTree;
    std::unique_ptr<WeaponDictionary> m_pWeapons;
    std::unique_ptr<SectionDictionary> m_pSections;
    std::unique_ptr<DefaultWeaponTable> m_pDefaultWeapons;
};
