#pragma once
// The records of the technology catalogue: a tech, a branch from one tech to the
// next, and a named group of techs. MasterTechTree builds and owns them all; they
// never change once the catalogue is loaded.
#include "game/defs/TechSet.h"

#include <cstdint>
#include <string>
#include <vector>

class Tech;

// Number of species indexes in a branch's odds table.
constexpr int kTechSpeciesCount = 6;

class TechBranch {
public:
    TechBranch();

    // The odds for a species index, 0 for an index outside the table.
    float GetOdds(int species) const;

    std::string m_Name; // from name + "/" + to name
    int32_t m_ResearchCost = 0;
    float m_Odds[kTechSpeciesCount];
    Tech* m_pFrom = nullptr;
    Tech* m_pTo = nullptr;
};

class Tech {
public:
    enum { TYPE_NONE = 0, TYPE_P = 1 };

    const std::string& GetName() const { return m_Name; }
    const std::string& GetDisplayName() const { return m_DisplayName; }
    const std::string& GetDescription() const { return m_Description; }
    const std::string& GetFamily() const { return m_Family; }
    // The sprite that stands for the tech's family.
    std::string GetFamilyIconName() const;

    int32_t m_Index = -1;
    std::string m_Name;
    std::string m_Family;
    int32_t m_Type = TYPE_NONE;
    std::string m_DisplayName;
    std::string m_Description;
    std::vector<TechBranch*> m_Allows;
    TechSet m_Requires;
    float m_OptionCost = 1.0f;
    int32_t m_Threat = 0;
    bool m_bUnlockExplicitly = false;
    // The tech can be salvaged from the colony owner's side of a battle it
    // lost ("salvageable" in the catalogue).
    bool m_bSalvageable = false;
    bool m_bHasStrategyTexts = false;
    std::vector<std::string> m_IncreaseTexts;
    std::vector<std::string> m_DecreaseTexts;
    std::vector<std::string> m_IncreaseLabels;
    std::vector<std::string> m_DecreaseLabels;
    bool m_bHasWeapon = false;
    std::string m_WeaponFileName;
    bool m_bHasShip = false;
    std::vector<std::string> m_ShipSections;
};

class TechGroup {
public:
    std::string m_Name;
    std::vector<Tech*> m_Members;
};
