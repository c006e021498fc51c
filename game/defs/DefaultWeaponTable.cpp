/*
 * Decides which weapons a ship's mount can take and which of them is best. The constructor reads
 * the turret and default weapon files and collects the weapons that are not hidden. A selection
 * then narrows in steps: turrets that suit the mount, weapons that suit those turrets, weapons
 * whose techs are researched, and finally the highest damage estimate. The default weapon list is
 * separate and serves ComputeBestWeapon when that selection cannot run or, on request, finds
 * nothing.
 */
#include "game/defs/DefaultWeaponTable.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kTokenSize = 256;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// An unknown name warns and becomes class 0, so the entry is still stored and the tokens after it
// keep their places.
int32_t ReadTurretClass(const char* text)
{
    int32_t value = 0;
    if (!TurretClassFromName(text, value)) {
        LogWarning("  [%s] unrecognized TurretClass\n", text);
        value = 0;
    }
    return value;
}

int32_t ReadTurretSize(const char* text)
{
    int32_t value = 0;
    if (!TurretSizeFromName(text, value)) {
        LogWarning("  [%s] unrecognized TurretSize\n", text);
        value = 0;
    }
    return value;
}

// Reads count tokens; false when the data ends first (an entry cut short by
// the end is dropped) or on a read error, which sets error.
bool ReadTokens(ScriptReader& reader, char (*tokens)[kTokenSize], int count, bool& error)
{
    for (int i = 0; i < count; ++i) {
        const int status = reader.ReadToken(tokens[i], kTokenSize);
        if (status == SCRIPT_OK)
            continue;
        // Running out of data is the normal way for the callers' loops to finish, so anything else
        // but success counts as an error. Entries completed before it stay in the table.
        if (status != SCRIPT_END)
            error = true;
        return false;
    }
    return true;
}

// A weapon sits on mounts of its own size and up to two larger (one for a tiny weapon).
bool FitsSize(const Weapon& weapon, int32_t mountSize)
{
    // A weapon of size n fits mounts n to n + 2, but a tiny one just n and n + 1. A mount smaller
    // than the weapon never fits.
    const int32_t reach = weapon.m_TurretSize == TURRET_TINY ? 1 : 2;
    return mountSize >= weapon.m_TurretSize && mountSize <= weapon.m_TurretSize + reach;
}

bool Contains(const std::vector<int32_t>* values, int32_t value)
{
    return values && std::find(values->begin(), values->end(), value) != values->end();
}

} // namespace

void MountArc::Init(const SectionMount* mount, const void* owner)
{
    // Clearing comes first, so a null mount leaves the arc with its cleared limits and just the
    // owner set.
    Clear();
    m_pMount = mount;
    m_pOwner = owner;
    if (mount) {
        m_MinAzimuth = mount->m_MinAzimuth;
        m_MaxAzimuth = mount->m_MaxAzimuth;
        m_MinInclination = mount->m_MinInclination;
        m_MaxInclination = mount->m_MaxInclination;
    }
}

// The requirement is a list of groups: one researched tech is enough within a group, but every
// group needs one. For (A or B) and (C), holding B and C passes while A and B fails. A weapon with
// no groups passes, a group without a usable tech fails, and without a tech tree the answer is
// false even for a weapon that needs nothing.
bool WeaponTechsResearched(const Weapon& weapon, const TechTree* techTree)
{
    if (!techTree)
        return false;
    const TechSet& needs = weapon.m_Requires;
    for (size_t group = 0; group < needs.GetGroupCount(); ++group) {
        bool held = false;
        for (int i = 0; i < needs.GetGroupSize(group) && !held; ++i) {
            const Tech* tech = needs.GetGroupTech(group, i);
            held = tech && techTree->IsResearched(tech);
        }
        if (!held)
            return false;
    }
    return true;
}

// The candidates are raw pointers to weapons the dictionary holds, so the dictionary must outlive
// this table. Their order follows the dictionary and carries through to the selections, where it
// settles ties and variant numbers.
DefaultWeaponTable::DefaultWeaponTable(const WeaponDictionary& weapons)
{
    LoadTurrets();
    for (const auto& weapon : weapons.GetWeapons())
        if (!weapon->IsHidden())
            m_CandidateWeapons.push_back(weapon.get());
    LoadDefaultWeapons();
}

void DefaultWeaponTable::LoadTurrets()
{
    m_Turrets.clear();
    m_Turrets.reserve(10);
    ScriptReader reader;
    bool error = !reader.Open(kTurretFile);
    // The buffers are reused for each entry, and a failed read may leave them partly overwritten;
    // the loop then ends without using them.
    char tokens[8][kTokenSize];
    while (!error && ReadTokens(reader, tokens, 8, error)) {
        TurretEntry entry;
        entry.m_MountSize = ReadTurretSize(tokens[0]);
        entry.m_WeaponSize = ReadTurretSize(tokens[1]);
        entry.m_TurretClass = ReadTurretClass(tokens[2]);
        entry.m_Value1 = static_cast<float>(atof(tokens[3]));
        // The file gives degrees and the table keeps radians: 90 becomes about 1.571.
        entry.m_Angle = static_cast<float>(atof(tokens[4]) * kDegreesToRadians);
        entry.m_Value2 = static_cast<float>(atof(tokens[5]));
        entry.m_Value3 = static_cast<float>(atof(tokens[6]));
        entry.m_Model = tokens[7];
        m_Turrets.push_back(std::move(entry));
    }
    if (error)
        LogWarning("Failed to read one or more turrets from Weapons/turrets!\n");
}

void DefaultWeaponTable::LoadDefaultWeapons()
{
    m_DefaultWeapons.clear();
    ScriptReader reader;
    bool error = !reader.Open(std::string(kDefaultWeaponDir) + kDefaultWeaponFile);
    char tokens[3][kTokenSize];
    while (!error && ReadTokens(reader, tokens, 3, error)) {
        DefaultWeaponEntry entry;
        entry.m_TurretClass = ReadTurretClass(tokens[0]);
        entry.m_TurretSize = ReadTurretSize(tokens[1]);
        // The folder is put in front here because ComputeBestWeapon hands the stored path to
        // FindWeapon as it is.
        entry.m_WeaponPath = std::string(kDefaultWeaponDir) + tokens[2];
        m_DefaultWeapons.push_back(std::move(entry));
    }
    if (error)
        LogWarning("Failed to read one or more default weapons!\n");
}

std::string DefaultWeaponTable::FindDefaultWeapon(int32_t turretClass, int32_t turretSize) const
{
    if (turretClass < 0 || turretClass >= TURRET_CLASS_COUNT || turretSize < 0 ||
        turretSize >= TURRET_SIZE_COUNT)
        return std::string();
    // Searching from the back lets a later line override an earlier one for the same class and
    // size. FindTurret works the other way round and returns the first match.
    for (auto it = m_DefaultWeapons.rbegin(); it != m_DefaultWeapons.rend(); ++it)
        if (it->m_TurretClass == turretClass && it->m_TurretSize == turretSize)
            return it->m_WeaponPath;
    return std::string();
}

const TurretEntry* DefaultWeaponTable::FindTurret(int32_t turretClass, int32_t mountSize,
                                                  int32_t weaponSize) const
{
    for (const TurretEntry& entry : m_Turrets)
        if (entry.m_TurretClass == turretClass && entry.m_MountSize == mountSize &&
            entry.m_WeaponSize == weaponSize)
            return &entry;
    return nullptr;
}

// Collects positions in the turret list rather than pointers, in file order. A mount takes turrets
// of its own size and class, and a standard mount takes missile turrets as well; a missile mount
// does not take standard ones.
size_t DefaultWeaponTable::FindMountableTurrets(std::vector<size_t>& out, size_t capacity, int32_t mountClass,
                                                int32_t mountSize) const
{
    out.clear();
    for (size_t i = 0; i < m_Turrets.size(); ++i) {
        const TurretEntry& entry = m_Turrets[i];
        if (entry.m_MountSize != mountSize)
            continue;
        if (entry.m_TurretClass != mountClass &&
            !(entry.m_TurretClass == TURRET_MISSILE && mountClass == TURRET_STANDARD))
            continue;
        // Tested just before adding, so exactly capacity matches pass without a warning and one
        // more triggers it. The list then holds the first capacity matches.
        if (out.size() >= capacity) {
            LogWarning("FindMountableTurrets: maxTurrets (%i) exceeded!\n", static_cast<int>(capacity));
            return capacity;
        }
        out.push_back(i);
    }
    return out.size();
}

void DefaultWeaponTable::CandidateWeaponsFor(int32_t species, std::vector<Weapon*>& out,
                                             const std::vector<int32_t>* excludedNumbers,
                                             const std::vector<int32_t>* excludedClasses, int32_t mountClass,
                                             int32_t mountSize) const
{
    out.clear();
    // The turrets a mount takes do not depend on the weapon: look them up once.
    std::vector<size_t> turrets;
    FindMountableTurrets(turrets, kMountableTurretCapacity, mountClass, mountSize);
    for (Weapon* weapon : m_CandidateWeapons) {
        // -1 means no restriction on either side: a caller passing -1 sees the exclusive weapons
        // of all species, and a weapon marked -1 is open to everyone.
        if (species != -1 && weapon->m_ExclusiveSpecies != -1 && weapon->m_ExclusiveSpecies != species)
            continue;
        if (Contains(excludedNumbers, weapon->m_Number) || Contains(excludedClasses, weapon->m_WeaponClass))
            continue;
        for (size_t position : turrets) {
            const TurretEntry& entry = m_Turrets[position];
            // The weapon is compared with the turret's class, not the mount's. That is how a
            // missile weapon reaches a standard mount: through a missile turret admitted by
            // FindMountableTurrets.
            if (entry.m_TurretClass == weapon->m_TurretClass && FitsSize(*weapon, entry.m_MountSize)) {
                out.push_back(weapon);
                // One suitable turret is enough; going on would list the weapon again for each
                // further match.
                break;
            }
        }
    }
}

void DefaultWeaponTable::ListFittingWeapons(int32_t species, std::vector<Weapon*>& out,
                                            const std::vector<int32_t>* excluded,
                                            const std::vector<int32_t>* excludedToo, int32_t mountClass,
                                            int32_t mountSize) const
{
    // Both lists hold weapon numbers here, so the class filter is passed as null and the second
    // list is applied afterwards.
    CandidateWeaponsFor(species, out, excluded, nullptr, mountClass, mountSize);
    if (!excludedToo)
        return;
    std::vector<Weapon*> kept;
    for (Weapon* weapon : out)
        if (!Contains(excludedToo, weapon->m_Number))
            kept.push_back(weapon);
    out = std::move(kept);
}

// Applies the class and size rules directly, without the turret list. It can therefore accept a
// pairing for which CandidateWeaponsFor finds no turret entry.
bool WeaponFitsMount(const Weapon* weapon, int32_t turretClass, int32_t turretSize)
{
    if (!weapon)
        return false;
    const bool classFits = weapon->m_TurretClass == turretClass ||
                           (weapon->m_TurretClass == TURRET_MISSILE && turretClass == TURRET_STANDARD);
    return classFits && FitsSize(*weapon, turretSize);
}

size_t DefaultWeaponTable::SelectAvailableWeaponsFor(int32_t species, const TechTree* techTree,
                                                     const std::vector<int32_t>* excludedNumbers,
                                                     const std::vector<int32_t>* excludedClasses,
                                                     int32_t mountClass, int32_t mountSize,
                                                     std::vector<Weapon*>& out, size_t capacity) const
{
    out.clear();
    if (!techTree)
        return 0;
    std::vector<Weapon*> candidates;
    CandidateWeaponsFor(species, candidates, excludedNumbers, excludedClasses, mountClass, mountSize);
    for (Weapon* weapon : candidates) {
        if (!WeaponTechsResearched(*weapon, techTree))
            continue;
        // Weapons with missing techs were skipped before this test, so they use up none of the
        // capacity.
        if (out.size() >= capacity) {
            LogWarning("SelectAvailableWeaponsFor: maxout\n");
            break;
        }
        out.push_back(weapon);
    }
    return out.size();
}

Weapon* DefaultWeaponTable::SelectBestWeapon(int32_t species, const TechTree* techTree,
                                             const std::vector<int32_t>* excludedNumbers,
                                             const std::vector<int32_t>* excludedClasses, int32_t family,
                                             int32_t mountClass, int32_t mountSize, bool tiny,
                                             bool skipGuided, bool tryLargest) const
{
    std::vector<Weapon*> available;
    const size_t count = SelectAvailableWeaponsFor(species, techTree, excludedNumbers, excludedClasses,
                                                   mountClass, mountSize, available, kAvailableCapacity);
    if (!tryLargest)
        return PickBestWeapon(available, count, family, -1, tiny, skipGuided);
    // Size goes before damage here: a large weapon with estimate 10 beats a smaller one with 30.
    // With tiny set, just the last pass can match; without it, that pass finds nothing.
    for (int32_t size = TURRET_LARGE; size >= TURRET_TINY; --size)
        if (Weapon* weapon = PickBestWeapon(available, count, family, size, tiny, skipGuided))
            return weapon;
    return nullptr;
}

// A family or turretSize of -1 switches that filter off. The tiny flag works both ways: true
// admits tiny weapons alone, false shuts them out.
Weapon* PickBestWeapon(const std::vector<Weapon*>& weapons, size_t count, int32_t family, int32_t turretSize,
                       bool tiny, bool skipGuided)
{
    Weapon* best = nullptr;
    float bestEstimate = 0.0f;
    count = std::min(count, weapons.size());
    for (size_t i = 0; i < count; ++i) {
        Weapon* weapon = weapons[i];
        if (!weapon)
            continue;
        if (family != -1 && weapon->m_WeaponFamily != family)
            continue;
        if (turretSize != -1 && weapon->m_TurretSize != turretSize)
            continue;
        if (tiny != (weapon->m_TurretSize == TURRET_TINY))
            continue;
        if (skipGuided && weapon->IsGuided())
            continue;
        // With >= the later weapon wins a tie, so estimates 5, 8, 8 pick the third. Starting from
        // 0 still lets a weapon with estimate 0 be chosen, but not one below 0.
        if (weapon->m_DamageEstimate >= bestEstimate) {
            best = weapon;
            bestEstimate = weapon->m_DamageEstimate;
        }
    }
    return best;
}

// The variant is a position in the list of available weapons, so the same number can mean another
// weapon once more techs are researched. Numbers past the end of the list give null.
Weapon* PickWeaponVariant(const DefaultWeaponTable* table, int32_t species, const TechTree* techTree,
                          int32_t mountClass, int32_t mountSize, int32_t variant)
{
    constexpr size_t kMaxVariants = 200;
    if (!table || variant < 0)
        return nullptr;
    std::vector<Weapon*> available;
    const size_t count = table->SelectAvailableWeaponsFor(species, techTree, nullptr, nullptr, mountClass,
                                                          mountSize, available, kMaxVariants);
    return static_cast<size_t>(variant) < count ? available[static_cast<size_t>(variant)] : nullptr;
}

Weapon* ComputeBestWeapon(const WeaponDictionary* weapons, const DefaultWeaponTable* table, int32_t species,
                          const TechTree* techTree, int32_t mountClass, int32_t mountSize, bool fallBack)
{
    if (!weapons)
        return nullptr;
    // Without a table the path comes from the current game definitions. An empty path means no
    // default is listed and gives null.
    auto defaultWeapon = [&]() -> Weapon* {
        const std::string path =
            table ? table->FindDefaultWeapon(mountClass, mountSize) : GetDefaultWeapon(mountClass, mountSize);
        return path.empty() ? nullptr : weapons->FindWeapon(path);
    };
    // The default is used here whatever fallBack says, since the flag matters just when a full
    // search finds nothing.
    if (!table || !techTree)
        return defaultWeapon();

    std::vector<Weapon*> candidates;
    table->CandidateWeaponsFor(species, candidates, nullptr, nullptr, mountClass, mountSize);
    Weapon* best = nullptr;
    float bestEstimate = 0.0f;
    // Unlike SelectBestWeapon, this lets tiny and guided weapons compete with the rest and sets no
    // limit on the number of weapons. Ties again go to the later one.
    for (Weapon* weapon : candidates) {
        if (!WeaponTechsResearched(*weapon, techTree))
            continue;
        if (weapon->m_DamageEstimate >= bestEstimate) {
            best = weapon;
            bestEstimate = weapon->m_DamageEstimate;
        }
    }
    if (!best && fallBack) {
        LogWarning("ComputeBestWeapon: no matching weapons (mountclass=%s,mountsize=%s)\n",
                   TurretClassName(mountClass), TurretSizeName(mountSize));
        LogWarning("    using inappropriate default weapon instead.\n");
        return defaultWeapon();
    }
    return best;
}

// Callers must expect an empty string: it stands for no current definitions, no table in them, or
// no entry for the mount.
std::string GetDefaultWeapon(int32_t turretClass, int32_t turretSize)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const DefaultWeaponTable* table = definitions ? definitions->GetDefaultWeaponTable() : nullptr;
    return table ? table->FindDefaultWeapon(turretClass, turretSize) : std::string();
}
