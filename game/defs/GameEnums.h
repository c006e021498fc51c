#pragma once
// The small closed vocabularies shared by the definition files and the rest of
// the game: section types, ship classes, stardrives, turret classes and sizes,
// the weapon class tree, weapon families, warhead techs, payload kinds and
// combat player roles. Names compare without regard to case. A "logged" parser
// that finds no match warns "  [text] unrecognized <kind>" and stores the first
// value of its list.
#include <cstdint>
#include <string>

class MasterTechTree;

enum SectionType : int32_t {
    SECTION_MISSION = 0,
    SECTION_COMMAND = 1,
    SECTION_ENGINE = 2,
    SECTION_TYPE_COUNT = 3,
};

enum ShipClassValue : int32_t {
    SHIPCLASS_DESTROYER = 0,
    SHIPCLASS_CRUISER = 1,
    SHIPCLASS_DREADNOUGHT = 2,
    SHIPCLASS_COUNT = 3,
};

enum DriveType : int32_t {
    DRIVE_STL = 0,
    DRIVE_WARP = 1,
    DRIVE_STUTTER = 2,
    DRIVE_NODE = 3,
    DRIVE_TELEPORT = 4,
    DRIVE_FARCAST = 5,
    DRIVE_TYPE_COUNT = 6, // also the answer for a name that is no stardrive
};

enum TurretClass : int32_t {
    TURRET_STANDARD = 0,
    TURRET_MISSILE = 1,
    TURRET_PLANETMISSILE = 2,
    TURRET_BEAM = 3,
    TURRET_SPINAL = 4,
    TURRET_TORPEDO = 5,
    TURRET_MINE = 6,
    TURRET_MISSILERIDER = 7,
    TURRET_NODEMISSILERIDER = 8,
    TURRET_ASSAULTSHUTTLERIDER = 9,
    TURRET_SIEGE = 10,
    TURRET_GRAPPLE = 11,
    TURRET_PRISONERSHUTTLERIDER = 12,
    TURRET_PROJECTOR = 13,
    TURRET_FREEBEAM = 14,
    TURRET_BOARDINGPOD = 15,
    TURRET_WRAITH = 16,
    TURRET_NODECANNON = 17,
    TURRET_CLASS_COUNT = 18,
};
// The craft-launching classes whose craft board: assault shuttles, prisoner shuttles, boarding pods.
inline bool WeaponClassIsBoardingCraft(int32_t turretClass)
{
    return turretClass == TURRET_ASSAULTSHUTTLERIDER || turretClass == TURRET_PRISONERSHUTTLERIDER ||
           turretClass == TURRET_BOARDINGPOD;
}

enum TurretSize : int32_t {
    TURRET_TINY = 0,
    TURRET_SMALL = 1,
    TURRET_MEDIUM = 2,
    TURRET_LARGE = 3,
    TURRET_SIZE_COUNT = 4,
};

enum WeaponFamily : int32_t {
    WEAPONFAMILY_UNSPECIFIED = 0,
    WEAPONFAMILY_LASER = 1,
    WEAPONFAMILY_EMITTER = 2,
    WEAPONFAMILY_ENERGYCANNON = 3,
    WEAPONFAMILY_MISSILE = 4,
    WEAPONFAMILY_CONVENTIONALMINE = 5,
    WEAPONFAMILY_CONVENTIONALBEAM = 6,
    WEAPONFAMILY_HEAVYBEAM = 7,
    WEAPONFAMILY_GAUSS = 8,
    WEAPONFAMILY_TORPEDO = 9,
    WEAPONFAMILY_COUNT = 10,
};

enum WarheadTech : int32_t {
    WARHEAD_NUKES = 0,
    WARHEAD_NUKEWHD = 1,
    WARHEAD_GMAWHD = 2,
    WARHEAD_FUSWHD = 3,
    WARHEAD_AMWHD = 4,
    WARHEAD_TECH_COUNT = 5,
};

enum PayloadKind : int32_t {
    PAYLOAD_BEAM = 0,
    PAYLOAD_CHAINLIGHTNING = 1,
    PAYLOAD_BOLT = 2,
    PAYLOAD_MINE = 3,
    PAYLOAD_MISSILE = 4,
    PAYLOAD_TORPEDO = 5,
    PAYLOAD_RIDER = 6,
    PAYLOAD_SIEGE = 7,
    PAYLOAD_GRAPPLE = 8,
    PAYLOAD_WRAITH = 9,
    PAYLOAD_NODECANNON = 10,
    PAYLOAD_NONE = 11,
};

enum PlayerRole : int32_t {
    PLAYERROLE_ATTACKER = 0,
    PLAYERROLE_DEFENDER = 1,
    PLAYERROLE_OBSERVER = 2,
    PLAYERROLE_COUNT = 3,
};

// Name functions give "" for a value outside their list.
const char* SectionTypeName(int32_t value);
bool SectionTypeFromName(const char* text, int32_t& out);
bool SectionTypeFromNameLogged(const char* text, int32_t& out);
// Display texts from the string table; "" outside the list.
const char* SectionTypeLocalizedName(int32_t value);

const char* ShipClassName(int32_t value);
// "DE", "CR" or "DN"; "" otherwise.
const char* ShipClassAbbrev(int32_t value);
bool ShipClassFromName(const char* text, int32_t& out);
bool ShipClassFromNameLogged(const char* text, int32_t& out);
const char* ShipClassLocalizedName(int32_t value);
const char* ShipClassLocalizedAbbrev(int32_t value);

const char* DriveTypeName(int32_t value);
// DRIVE_TYPE_COUNT (6) when no stardrive has that name.
int32_t DriveTypeFromName(const char* text);
bool DriveTypeIsNode(int32_t value);
bool DriveTypeIsTeleport(int32_t value);
// 1, 2, 3 for warp, stutter and node; 0 for anything else.
int32_t DriveTableIndex(int32_t value);

const char* TurretClassName(int32_t value);
bool TurretClassFromName(const char* text, int32_t& out);
bool TurretClassFromNameLogged(const char* text, int32_t& out);
// Rider, boarding pod, wraith and node cannon classes.
bool IsLauncherTurretClass(int32_t value);
bool IsBoardingCraftClass(int32_t value);
extern const int32_t kBoardingCraftClasses[3];
constexpr int kBoardingCraftClassCount = 3;

const char* TurretSizeName(int32_t value);
bool TurretSizeFromName(const char* text, int32_t& out);
bool TurretSizeFromNameLogged(const char* text, int32_t& out);
// How much a weapon's damage estimate counts on a mount: 1 when b is 0 or a
// equals b, 2 when a is b + 1, 3 when a is b + 2, otherwise 0.
int TurretSizeMultiplier(int32_t a, int32_t b);

const char* WeaponFamilyName(int32_t value);
// Logged; on failure the output is left alone (the caller picks the fallback).
bool WeaponFamilyFromName(const char* text, int32_t& out);

// The tech each warhead value stands for; "" outside 0-4.
const char* WarheadTechName(int32_t value);
// The display name of the warhead's tech in the tech tree; "" outside 0-4, for
// a tech the tree lacks, or without a tree.
std::string WarheadTechDisplayName(int32_t value, const MasterTechTree* techTree);

// "beam" ... "nodecannon"; "" for PAYLOAD_NONE and anything else.
const char* PayloadKindName(int32_t value);

const char* PlayerRoleName(int32_t value);
bool PlayerRoleFromName(const char* text, int32_t& out);
bool PlayerRoleFromNameLogged(const char* text, int32_t& out);

// The fixed weapon class tree; a root is its own parent.
struct WeaponClassEntry {
    int32_t m_Id;
    int32_t m_Parent;
    const char* m_Name;
};
constexpr int kWeaponClassCount = 27;
extern const WeaponClassEntry kWeaponClassTree[kWeaponClassCount];

enum WeaponClassId : int32_t {
    WEAPONCLASS_WEAPON = 0,
    WEAPONCLASS_ENERGY = 1,
    WEAPONCLASS_BALLISTIC = 2,
    WEAPONCLASS_LASER = 3,
    WEAPONCLASS_BEAM = 4,
    WEAPONCLASS_TRACTORBEAM = 7,
    WEAPONCLASS_BULLET = 8,
    WEAPONCLASS_THUMPER = 10,
    WEAPONCLASS_MISSILE = 13,
    WEAPONCLASS_TORPEDO = 14,
    WEAPONCLASS_MINE = 16,
    WEAPONCLASS_NUKEMINE = 17,
    WEAPONCLASS_BURSTER = 19,
    WEAPONCLASS_SHIELDBREAKER = 21,
    WEAPONCLASS_LEECHROUND = 22,
    WEAPONCLASS_CORROSIVEMISSILE = 23,
    WEAPONCLASS_NANITEMISSILE = 24,
};

// Finds an entry by name; false when none matches (no log).
bool WeaponClassFromName(const char* text, const WeaponClassEntry*& out);
// The entry's name for 0-26, "(invalid)" otherwise.
const char* WeaponClassDisplayName(int32_t id);
