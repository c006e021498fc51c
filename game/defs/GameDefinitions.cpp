/*
 * Builds the tech tree, weapons, sections and default weapon table as one set, and keeps a
 * process-wide list of loaded sets. LoadGameDefinitions drops the old parts, builds new ones, puts
 * the set at the end of the list and then checks the sections' banks against the weapons.
 * GetCurrent reads the end of that list, and the destructor takes the set off it. The list has no
 * lock, so loads, lookups and destruction must not overlap across threads.
 */
#include "game/defs/GameDefinitions.h"

#include "engine/core/Log.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <vector>

namespace {

// The sets alive, in the order they were last loaded: the last is current.
// A set destroyed leaves the list, so the one loaded before it is current again.
std::vector<GameDefinitions*>& LoadedSets()
{
    static std::vector<GameDefinitions*> s_Sets;
    return s_Sets;
}

// A set that is not in the list leaves it unchanged, so one that was never loaded can be destroyed
// too.
void Forget(GameDefinitions* definitions)
{
    std::vector<GameDefinitions*>& sets = LoadedSets();
    sets.erase(std::remove(sets.begin(), sets.end(), definitions), sets.end());
}

} // namespace

GameDefinitions::~GameDefinitions()
{
    Release();
    Forget(this);
}

void GameDefinitions::Release()
{
    // A reload runs this as well as the destructor, so the order is spelled out here: the table
    // holds pointers to the dictionary's weapons and goes before it.
    m_pDefaultWeapons.reset();
    m_pSections.reset();
    m_pWeapons.reset();
    m_pTechTree.reset();
}

GameDefinitions* GameDefinitions::GetCurrent()
{
    const std::vector<GameDefinitions*>& sets = LoadedSets();
    return sets.empty() ? nullptr : sets.back();
}

bool GameDefinitions::LoadGameDefinitions()
{
    Release();
    m_pTechTree = std::make_unique<MasterTechTree>();
    m_pWeapons = std::make_unique<WeaponDictionary>(m_pTechTree.get());
    m_pWeapons->CacheWeapons();
    m_pSections = std::make_unique<SectionDictionary>(m_pTechTree.get());
    m_pDefaultWeapons = std::make_unique<DefaultWeaponTable>(*m_pWeapons);
    // Taking the set out before appending keeps it in the list once. With A and B loaded,
    // reloading A turns the list A, B into B, A.
    Forget(this);
    LoadedSets().push_back(this);
    CheckBankWeapons();
    return true;
}

int GameDefinitions::CheckBankWeapons()
{
    // Before the first load this gives 0, the same answer as a set without problems.
    if (!m_pSections || !m_pWeapons)
        return 0;
    int problems = 0;
    for (const auto& section : m_pSections->GetSections()) {
        for (size_t i = 0; i < section->m_Banks.size(); ++i) {
            const SectionBank& bank = section->m_Banks[i];
            if (bank.m_Weapon.empty())
                continue;
            const Weapon* weapon = m_pWeapons->CreateRequestedWeapon(bank.m_Weapon);
            if (!weapon) {
                LogWarningLevel(2, "%s specifies weapon %s, but weapon not found.\n",
                                section->m_FilePath.c_str(), bank.m_Weapon.c_str());
                ++problems;
            } else if (!WeaponTurretFits(weapon, bank.m_TurretClass, bank.m_TurretSize)) {
                LogWarningLevel(2, "%s species weapon %s, but weapon does not fit mounts for bank %d.\n",
                                section->m_FilePath.c_str(), weapon->m_FilePath.c_str(), static_cast<int>(i));
                ++problems;
            }
        }
    }
    return problems;
}
