#pragma once
// What the design screens, the AI, scripts and the battle use to put weapons on
// mounts: the weapons players may be offered, the turret table
// ("Weapons/_turrets.txt") and the default weapon of each turret class and
// size ("Weapons/_defaultweapons.txt"), and the choice of weapons for a mount.
//
// The choice asks the player's tech tree which techs are researched; a null
// tree means "no tree".
#include <cstdint>
#include <string>
#include <vector>

class Tech;
class TechTree;
class Weapon;
class WeaponDictionary;
struct SectionMount;

// One row of the turret table. The figures are the battle turret's: its health,
// its track speed, and the scales of its azimuth and inclination arcs.
struct TurretEntry {
    int32_t m_MountSize = 0;
    int32_t m_WeaponSize = 0;
    int32_t m_TurretClass = 0;
    float m_Value1 = 0.0f; // turret health
    float m_Angle = 0.0f;  // track speed, radians per second (degrees in the file)
    float m_Value2 = 0.0f; // azimuth arc scale
    float m_Value3 = 0.0f; // inclination arc scale
    std::string m_Model;   // default turret model file

    bool IsTinyWeapon() const { return IsTinyWeapon(m_WeaponSize); }
    bool IsLargerWeaponInSmallMount() const { return IsLargerWeaponInSmallMount(m_WeaponSize, m_MountSize); }
    static bool IsTinyWeapon(int32_t weaponSize) { return weaponSize == 0; }
    static bool IsLargerWeaponInSmallMount(int32_t weaponSize, int32_t mountSize)
    {
        return weaponSize != 0 && mountSize == 1;
    }
};

struct DefaultWeaponEntry {
    int32_t m_TurretClass = 0;
    int32_t m_TurretSize = 0;
    std::string m_WeaponPath; // "Weapons/" + file name
};

// The arc limits the battle keeps for each mount of a bank.
struct MountArc {
    const SectionMount* m_pMount = nullptr;
    const void* m_pOwner = nullptr;
    uint32_t m_Reserved = 0;
    float m_MinAzimuth = 0.0f;
    float m_MaxAzimuth = 0.0f;
    float m_MinInclination = 0.0f;
    float m_MaxInclination = 0.0f;

    void Clear() { *this = MountArc(); }
    void Init(const SectionMount* mount, const void* owner);
};

// The weapon's requirement groups each hold a tech the tree has researched;
// false without a tree.
bool WeaponTechsResearched(const Weapon& weapon, const TechTree* techTree);

class DefaultWeaponTable {
public:
    static constexpr const char* kTurretFile = "Weapons/_turrets.txt";
    static constexpr const char* kDefaultWeaponDir = "Weapons/";
    static constexpr const char* kDefaultWeaponFile = "_defaultweapons.txt";
    static constexpr size_t kMountableTurretCapacity = 16;
    static constexpr size_t kAvailableCapacity = 200;

    // Reads both files and takes every weapon of the dictionary that is not
    // hidden as a candidate. The dictionary must outlive the table.
    explicit DefaultWeaponTable(const WeaponDictionary& weapons);

    void LoadTurrets();
    void LoadDefaultWeapons();

    // The path of the last entry for that class and size; "" when none.
    std::string FindDefaultWeapon(int32_t turretClass, int32_t turretSize) const;
    const TurretEntry* FindTurret(int32_t turretClass, int32_t mountSize, int32_t weaponSize) const;
    // Positions of the turret entries that fit a mount of that class and size
    // (missile turrets also fit standard mounts); at most capacity of them.
    size_t FindMountableTurrets(std::vector<size_t>& out, size_t capacity, int32_t mountClass,
                                int32_t mountSize) const;

    // The candidates that can sit on the mount. Species -1: any species.
    void CandidateWeaponsFor(int32_t species, std::vector<Weapon*>& out,
                             const std::vector<int32_t>* excludedNumbers,
                             const std::vector<int32_t>* excludedClasses, int32_t mountClass,
                             int32_t mountSize) const;
    // The design screens' weapon list for a mount: the candidates of that
    // species (-1: none given, any) that fit one of the table's turrets of the
    // mount class and size, leaving out the weapon numbers of both lists.
    void ListFittingWeapons(int32_t species, std::vector<Weapon*>& out, const std::vector<int32_t>* excluded,
                            const std::vector<int32_t>* excludedToo, int32_t mountClass,
                            int32_t mountSize) const;
    // The candidates whose techs the player has researched, at most capacity.
    size_t SelectAvailableWeaponsFor(int32_t species, const TechTree* techTree,
                                     const std::vector<int32_t>* excludedNumbers,
                                     const std::vector<int32_t>* excludedClasses, int32_t mountClass,
                                     int32_t mountSize, std::vector<Weapon*>& out, size_t capacity) const;
    // The best available weapon; with tryLargest the largest turret size that
    // yields one wins. Family -1: any family.
    Weapon* SelectBestWeapon(int32_t species, const TechTree* techTree,
                             const std::vector<int32_t>* excludedNumbers,
                             const std::vector<int32_t>* excludedClasses, int32_t family, int32_t mountClass,
                             int32_t mountSize, bool tiny, bool skipGuided, bool tryLargest) const;

    const std::vector<Weapon*>& GetCandidateWeapons() const { return m_CandidateWeapons; }
    const std::vector<TurretEntry>& GetTurrets() const { return m_Turrets; }
    const std::vector<DefaultWeaponEntry>& GetDefaultWeapons() const { return m_DefaultWeapons; }

private:
    std::vector<Weapon*> m_CandidateWeapons;
    std::vector<TurretEntry> m_Turrets;
    std::vector<DefaultWeaponEntry> m_DefaultWeapons;
};

// The weapon with the largest damage estimate among those that pass the
// filters; a later weapon wins a tie and a negative estimate never wins.
// Family and turret size -1: any.
Weapon* PickBestWeapon(const std::vector<Weapon*>& weapons, size_t count, int32_t family, int32_t turretSize,
                       bool tiny, bool skipGuided);

// The weapon can sit on a bank of that turret class and size: its size up to
// two above its own (one for a tiny weapon), and the class its own, or the
// standard class for a missile weapon. False without a weapon.
bool WeaponFitsMount(const Weapon* weapon, int32_t turretClass, int32_t turretSize);

// The best researched weapon for the mount; without a turret table or a tree,
// or (with fallBack) when nothing fits, the default weapon of the mount.
Weapon* ComputeBestWeapon(const WeaponDictionary* weapons, const DefaultWeaponTable* table, int32_t species,
                          const TechTree* techTree, int32_t mountClass, int32_t mountSize, bool fallBack);

// The variant-th of the weapons the player can mount there (at most 200,
// in the table's order); null when the variant lies beyond them, so a
// caller may try the next one.
Weapon* PickWeaponVariant(const DefaultWeaponTable* table, int32_t species, const TechTree* techTree,
                          int32_t mountClass, int32_t mountSize, int32_t variant);

// FindDefaultWeapon on the loaded game definitions' table; "" without one.
std::string GetDefaultWeapon(int32_t turretClass, int32_t turretSize);
