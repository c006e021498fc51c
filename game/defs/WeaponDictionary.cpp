/*
 * Loads weapon definitions from text files and looks them up by path, number or name. CacheWeapons
 * walks the index and hands each file to Init, which lets Weapon::ParseScript fill a new object
 * and appends it to m_Weapons. Path lookups are binary searches, so Sort must run after an append
 * and before the next lookup; CacheWeapons and CreateRequestedWeapon see to that, Init alone does
 * not. The vector holds unique_ptrs, so weapon pointers handed out survive sorting and growth, but
 * a weapon's dictionary index can change.
 */
#include "game/defs/WeaponDictionary.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Tokens of the index file are at most 255 characters.
constexpr size_t kIndexTokenSize = 256;

} // namespace

WeaponDictionary::WeaponDictionary(const MasterTechTree* techTree) : m_pTechTree(techTree)
{
}

WeaponDictionary::~WeaponDictionary() = default;

void WeaponDictionary::CacheWeapons()
{
    LogPrint(4, "WeaponDictionary: Caching weapon files...\n");
    ScriptReader reader;
    if (!reader.Open(kIndexFile)) {
        LogWarning("WeaponDictionary: Couldn't open %s\n", kIndexFile);
    } else {
        char number[kIndexTokenSize];
        char file[kIndexTokenSize];
        while (reader.ReadToken(number, sizeof(number)) == SCRIPT_OK) {
            // Cleared for each pair, so that a read that stores nothing cannot leave the previous
            // file name to be loaded again.
            file[0] = '\0';
            const int status = reader.ReadToken(file, sizeof(file));
            // A number is followed by its file name; the last token may end the data.
            if ((status != SCRIPT_OK && status != SCRIPT_END) || file[0] == '\0')
                break;
            // The pair "12 laser.txt" loads Weapons/laser.txt as number 12. The result is ignored,
            // so a file that fails to load does not stop the rest.
            Init(std::string("Weapons/") + file, static_cast<int32_t>(atoi(number)));
            if (status != SCRIPT_OK)
                break;
        }
    }
    Sort();
}

int WeaponDictionary::Init(const std::string& path, int32_t number, Weapon** out)
{
    ScriptReader reader;
    int status = SCRIPT_NOT_OPENED;
    bool loaded = false;
    if (reader.Open(path)) {
        ScriptEntry entry;
        for (;;) {
            status = reader.ReadEntry(entry);
            if (status != SCRIPT_OK)
                break;
            if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
                continue; // top-level key lines mean nothing here
            if (strcasecmp(entry.m_Key, "weapon") != 0) {
                // The reader already stands inside the foreign block; unless it is skipped to its
                // end, its inner entries would be read as top-level ones.
                status = reader.SkipBlock(1);
                if (status != SCRIPT_OK)
                    break;
                continue;
            }
            auto weapon = std::make_unique<Weapon>();
            weapon->m_DictionaryIndex = static_cast<int32_t>(m_Weapons.size());
            weapon->m_Number = number;
            weapon->m_FilePath = path;
            weapon->m_Name = PathGetBaseName(path);
            loaded = weapon->ParseScript(reader, status, m_pTechTree);
            if (loaded) {
                const uint8_t fc = weapon->m_FireControl;
                const uint8_t fc2 = weapon->m_FireControl2;
                // These combinations only draw warnings; the weapon is still added with its flags
                // unchanged.
                if (!(fc2 & FC2_CONTROLLABLE)) {
                    const char* name = weapon->m_DisplayName.c_str();
                    if (fc2 & FC2_HOLDSFIRE)
                        LogWarning("%s is not controllable, so it shouldn't be able to hold fire.\n", name);
                    if (fc & FC_MANUAL_LAUNCH)
                        LogWarning("%s is not controllable, but requires the player to launch it manually.\n",
                                   name);
                    if (fc & FC_MANUAL_TARGET)
                        LogWarning(
                            "%s is not controllable, but requires the player to select a target manually.\n",
                            name);
                    if (fc & FC_MANUAL_TOGGLE)
                        LogWarning("%s is not controllable, but requires the player to toggle it on/off.\n",
                                   name);
                }
                LogPrint(4, " [%3i] %s, %s\n", weapon->m_Number, weapon->m_FilePath.c_str(),
                         WeaponClassDisplayName(weapon->m_WeaponClass));
                if (out)
                    *out = weapon.get();
                m_Weapons.push_back(std::move(weapon));
            }
            break; // only the first weapon block counts
        }
    }
    if (!loaded) {
        LogWarning("WeaponDictionary::Init: failed to load: %s\n", path.c_str());
        // Callers test for SCRIPT_OK, so a failure whose last reader status was fine is turned
        // into SCRIPT_ERROR.
        return status != SCRIPT_OK ? status : SCRIPT_ERROR;
    }
    return SCRIPT_OK;
}

void WeaponDictionary::Sort()
{
    std::sort(m_Weapons.begin(), m_Weapons.end(),
              [](const auto& a, const auto& b) { return ComparePaths(a->m_FilePath, b->m_FilePath) < 0; });
    // Sorting moves weapons to other slots, so the indices are renumbered: b.txt at 0 and a.txt at
    // 1 become a.txt 0 and b.txt 1.
    for (size_t i = 0; i < m_Weapons.size(); ++i)
        m_Weapons[i]->m_DictionaryIndex = static_cast<int32_t>(i);
}

Weapon* WeaponDictionary::Find(const std::string& path) const
{
    // lower_bound gives the first path not below the key, which may be another one: with a.txt and
    // c.txt stored, b.txt lands on c.txt and the equality test rejects it. The comparison must
    // stay the one Sort uses.
    auto it = std::lower_bound(
        m_Weapons.begin(), m_Weapons.end(), path,
        [](const auto& weapon, const std::string& key) { return ComparePaths(weapon->m_FilePath, key) < 0; });
    if (it != m_Weapons.end() && ComparePaths((*it)->m_FilePath, path) == 0)
        return it->get();
    return nullptr;
}

Weapon* WeaponDictionary::FindWeapon(const std::string& path) const
{
    Weapon* weapon = Find(path);
    if (!weapon)
        LogWarning("Weapon not found: \"%s\" - Was it added to the index file?\n", path.c_str());
    return weapon;
}

Weapon* WeaponDictionary::CreateRequestedWeapon(const std::string& path)
{
    if (Weapon* weapon = Find(path))
        return weapon;
    LogDebug("[%s] Creating requested weapon in dictionary.\n", path.c_str());
    // Counted down before the load, so the first request gets -1 and a failed load uses up its
    // number too.
    --m_NextRequestedNumber;
    Weapon* weapon = nullptr;
    if (Init(path, m_NextRequestedNumber, &weapon) != SCRIPT_OK)
        return nullptr;
    Sort();
    return weapon;
}

Weapon* WeaponDictionary::FindWeaponById(int32_t number) const
{
    // Loading does not check numbers for duplicates; of two equal ones, the weapon that sorts
    // first by path is returned.
    for (const auto& weapon : m_Weapons)
        if (weapon->m_Number == number)
            return weapon.get();
    return nullptr;
}

Weapon* WeaponList::FindByName(const std::vector<std::unique_ptr<Weapon>>& weapons, const char* name)
{
    if (name)
        for (const auto& weapon : weapons)
            if (strcasecmp(weapon->m_Name.c_str(), name) == 0)
                return weapon.get();
    return nullptr;
}

Weapon* WeaponList::FindByName(const std::vector<Weapon*>& weapons, const char* name)
{
    // This list may hold null slots, which are passed over; a null name matches nothing.
    if (name)
        for (Weapon* weapon : weapons)
            if (weapon && strcasecmp(weapon->m_Name.c_str(), name) == 0)
                return weapon;
    return nullptr;
}
