#pragma once
// The definitions a ship design is resolved against: sections, weapons, the
// default weapon of each mount and the master tech tree. Normally those the
// application loaded; tests hand in their own.
class DefaultWeaponTable;
class GameDefinitions;
class MasterTechTree;
class SectionDictionary;
class WeaponDictionary;

struct DesignDefinitions {
    const SectionDictionary* m_pSections = nullptr;
    const WeaponDictionary* m_pWeapons = nullptr;
    const MasterTechTree* m_pTechTree = nullptr;
    const DefaultWeaponTable* m_pDefaultWeapons = nullptr;

    static DesignDefinitions From(const GameDefinitions* definitions);
    // The loaded game definitions (all null when none are loaded).
    static DesignDefinitions Current();
};
