/*
 * Turns the numbers of the game's small enums into names and back, by position in fixed name
 * lists. Most functions here are thin wrappers over three templates: NameOf reads a list, ValueOf
 * searches it, and ValueOfLogged adds a warning and a fallback of 0. The weapon class tree has its
 * own search because its rows also carry a parent. Nothing here changes after start-up except the
 * label registration at the end, and returned names are not the caller's to free.
 */
#include "game/defs/GameEnums.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"

#include <strings.h>

namespace {

// In these lists the position is the enum value: "Engine" at position 2 is SECTION_ENGINE. A name
// inserted in the middle would shift the later ones away from their enum values.
const char* const kSectionTypeNames[] = {"Mission", "Command", "Engine"};
const char* const kShipClassNames[] = {"Destroyer", "Cruiser", "Dreadnought"};
const char* const kShipClassAbbrevs[] = {"DE", "CR", "DN"};
const char* const kDriveTypeNames[] = {"stl", "warp", "stutter", "node", "teleport", "farcast"};
const char* const kTurretClassNames[] = {"standard",
                                         "missile",
                                         "planetmissile",
                                         "beam",
                                         "spinal",
                                         "torpedo",
                                         "mine",
                                         "missilerider",
                                         "nodemissilerider",
                                         "assaultshuttlerider",
                                         "siege",
                                         "grapple",
                                         "prisonershuttlerider",
                                         "projector",
                                         "freebeam",
                                         "boardingpod",
                                         "wraith",
                                         "nodecannon"};
const char* const kTurretSizeNames[] = {"tiny", "small", "medium", "large"};
const char* const kWeaponFamilyNames[] = {
    "unspecified",      "laser",     "emitter", "energycannon", "missile", "conventionalmine",
    "conventionalbeam", "heavybeam", "gauss",   "torpedo"};
const char* const kWarheadTechNames[] = {"WEP_Nukes", "WEP_NukeWhd", "WEP_GmaWhd", "WEP_FusWhd", "WEP_AmWhd"};
// The list has 11 names, positions 0 to 10, so PAYLOAD_NONE (11) falls just past the end and gets
// "".
const char* const kPayloadKindNames[] = {"beam",    "chainlightning", "bolt",      "mine",
                                         "missile", "torpedo",        "rider",     "siege",
                                         "grapple", "wraith",         "nodecannon"};
const char* const kPlayerRoleNames[] = {"attacker", "defender", "observer"};

DECLARE_LOCALIZED_STRING(s_SectionMission, "SECTIONNAME_MISSION");
DECLARE_LOCALIZED_STRING(s_SectionCommand, "SECTIONNAME_COMMAND");
DECLARE_LOCALIZED_STRING(s_SectionEngine, "SECTIONNAME_ENGINE");
DECLARE_LOCALIZED_STRING(s_ShipClassDestroyer, "SHIPCLASS_DESTROYER");
DECLARE_LOCALIZED_STRING(s_ShipClassCruiser, "SHIPCLASS_CRUISER");
DECLARE_LOCALIZED_STRING(s_ShipClassDreadnought, "SHIPCLASS_DREADNOUGHT");
DECLARE_LOCALIZED_STRING(s_ShipClassDE, "SHIPCLASS_DE");
DECLARE_LOCALIZED_STRING(s_ShipClassCR, "SHIPCLASS_CR");
DECLARE_LOCALIZED_STRING(s_ShipClassDN, "SHIPCLASS_DN");

// N comes from the array itself, so the bound follows the list when names are added. With the
// three section names, 2 gives "Engine", while 3 and -1 give "". Callers can read the first
// character without a null check.
template <size_t N> const char* NameOf(const char* const (&names)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "";
}

// Writes out only on a match. DriveTypeFromName and WeaponFamilyFromName rely on the old value
// surviving a failed search. A null text counts as no match.
template <size_t N> bool ValueOf(const char* const (&names)[N], const char* text, int32_t& out)
{
    if (!text)
        return false;
    for (size_t i = 0; i < N; ++i) {
        if (strcasecmp(names[i], text) == 0) {
            out = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

template <size_t N>
bool ValueOfLogged(const char* const (&names)[N], const char* text, int32_t& out, const char* kind)
{
    if (ValueOf(names, text, out))
        return true;
    // A null text is logged as "", since passing null to %s is undefined.
    LogWarning("  [%s] unrecognized %s\n", text ? text : "", kind);
    // 0 is also a real value, the first of the list, so only the return value tells a fallback
    // from a match.
    out = 0;
    return false;
}

} // namespace

const int32_t kBoardingCraftClasses[3] = {TURRET_ASSAULTSHUTTLERIDER, TURRET_PRISONERSHUTTLERIDER,
                                          TURRET_BOARDINGPOD};

// Each row's id equals its position, which WeaponClassDisplayName relies on when it indexes by id.
// Following the parents from nanitemissile goes 24, 23, 13, 2, 0; "weapon" is the only row that is
// its own parent, so a walk upwards must stop there.
const WeaponClassEntry kWeaponClassTree[kWeaponClassCount] = {
    {0, 0, "weapon"},          {1, 0, "energy"},      {2, 0, "ballistic"},
    {3, 1, "laser"},           {4, 1, "beam"},        {5, 1, "heavybeam"},
    {6, 1, "emitter"},         {7, 4, "tractorbeam"}, {8, 2, "bullet"},
    {9, 2, "siege"},           {10, 2, "thumper"},    {11, 2, "rider"},
    {12, 11, "boardingpod"},   {13, 2, "missile"},    {14, 2, "torpedo"},
    {15, 14, "dettorpedo"},    {16, 2, "mine"},       {17, 16, "nukemine"},
    {18, 16, "gravmine"},      {19, 8, "burster"},    {20, 14, "disruptor"},
    {21, 2, "shieldbreaker"},  {22, 2, "leechround"}, {23, 13, "corrosivemissile"},
    {24, 23, "nanitemissile"}, {25, 2, "grapple"},    {26, 4, "nodecannon"},
};

const char* SectionTypeName(int32_t value)
{
    return NameOf(kSectionTypeNames, value);
}
bool SectionTypeFromName(const char* text, int32_t& out)
{
    return ValueOf(kSectionTypeNames, text, out);
}
bool SectionTypeFromNameLogged(const char* text, int32_t& out)
{
    return ValueOfLogged(kSectionTypeNames, text, out, "section");
}

const char* SectionTypeLocalizedName(int32_t value)
{
    // The array is filled on each call, so the texts are read when asked for and not at start-up.
    // The pointer returned is one of the texts, not part of this local array.
    const char* const texts[] = {s_SectionMission, s_SectionCommand, s_SectionEngine};
    return NameOf(texts, value);
}

const char* ShipClassName(int32_t value)
{
    return NameOf(kShipClassNames, value);
}
const char* ShipClassAbbrev(int32_t value)
{
    return NameOf(kShipClassAbbrevs, value);
}
bool ShipClassFromName(const char* text, int32_t& out)
{
    return ValueOf(kShipClassNames, text, out);
}
bool ShipClassFromNameLogged(const char* text, int32_t& out)
{
    return ValueOfLogged(kShipClassNames, text, out, "ship class");
}

const char* ShipClassLocalizedName(int32_t value)
{
    const char* const texts[] = {s_ShipClassDestroyer, s_ShipClassCruiser, s_ShipClassDreadnought};
    return NameOf(texts, value);
}
const char* ShipClassLocalizedAbbrev(int32_t value)
{
    const char* const texts[] = {s_ShipClassDE, s_ShipClassCR, s_ShipClassDN};
    return NameOf(texts, value);
}

const char* DriveTypeName(int32_t value)
{
    return NameOf(kDriveTypeNames, value);
}
int32_t DriveTypeFromName(const char* text)
{
    // Preset to the "no stardrive" answer, because ValueOf leaves it alone when nothing matches:
    // "warp" gives 1, an unknown or null name gives 6.
    int32_t value = DRIVE_TYPE_COUNT;
    ValueOf(kDriveTypeNames, text, value);
    return value;
}
bool DriveTypeIsNode(int32_t value)
{
    return value == DRIVE_NODE;
}
bool DriveTypeIsTeleport(int32_t value)
{
    return value == DRIVE_TELEPORT || value == DRIVE_FARCAST;
}
// The enum value can't serve as the index itself: DRIVE_TELEPORT is 4 and DRIVE_FARCAST is 5, yet
// both share index 0 with DRIVE_STL.
int32_t DriveTableIndex(int32_t value)
{
    switch (value) {
    case DRIVE_WARP:
        return 1;
    case DRIVE_STUTTER:
        return 2;
    case DRIVE_NODE:
        return 3;
    default:
        return 0;
    }
}

const char* TurretClassName(int32_t value)
{
    return NameOf(kTurretClassNames, value);
}
bool TurretClassFromName(const char* text, int32_t& out)
{
    return ValueOf(kTurretClassNames, text, out);
}
bool TurretClassFromNameLogged(const char* text, int32_t& out)
{
    return ValueOfLogged(kTurretClassNames, text, out, "TurretClass");
}
// A class added to the enum counts as no launcher until it gets a case here.
bool IsLauncherTurretClass(int32_t value)
{
    switch (value) {
    case TURRET_MISSILERIDER:
    case TURRET_NODEMISSILERIDER:
    case TURRET_ASSAULTSHUTTLERIDER:
    case TURRET_PRISONERSHUTTLERIDER:
    case TURRET_BOARDINGPOD:
    case TURRET_WRAITH:
    case TURRET_NODECANNON:
        return true;
    default:
        return false;
    }
}
// Searches the shared array, while WeaponClassIsBoardingCraft in the header spells out the same
// three classes; a change to one needs the same change in the other.
bool IsBoardingCraftClass(int32_t value)
{
    for (int32_t boarding : kBoardingCraftClasses)
        if (boarding == value)
            return true;
    return false;
}

const char* TurretSizeName(int32_t value)
{
    return NameOf(kTurretSizeNames, value);
}
bool TurretSizeFromName(const char* text, int32_t& out)
{
    return ValueOf(kTurretSizeNames, text, out);
}
bool TurretSizeFromNameLogged(const char* text, int32_t& out)
{
    return ValueOfLogged(kTurretSizeNames, text, out, "TurretSize");
}
// The order of the arguments matters: (3, 1) gives 3, but (1, 3) gives 0. The test for b == 0 has
// to come first, as (1, 0) would otherwise give 2 and (3, 0) would give 0 instead of 1.
int TurretSizeMultiplier(int32_t a, int32_t b)
{
    if (b == 0 || a == b)
        return 1;
    if (a == b + 1)
        return 2;
    if (a == b + 2)
        return 3;
    return 0;
}

const char* WeaponFamilyName(int32_t value)
{
    return NameOf(kWeaponFamilyNames, value);
}
bool WeaponFamilyFromName(const char* text, int32_t& out)
{
    // ValueOfLogged would not do here, since it stores 0 on failure and would overwrite the value
    // the caller had set.
    if (ValueOf(kWeaponFamilyNames, text, out))
        return true;
    LogWarning("  [%s] unrecognized WeaponFamilyID\n", text ? text : "");
    return false;
}

const char* WarheadTechName(int32_t value)
{
    return NameOf(kWarheadTechNames, value);
}

std::string WarheadTechDisplayName(int32_t value, const MasterTechTree* techTree)
{
    const char* name = WarheadTechName(value);
    // A value outside the list has the name "", and the test of name[0] then skips the lookup.
    // Value 1 looks up "WEP_NukeWhd", while 7 ends in an empty string.
    const Tech* tech = techTree && name[0] ? techTree->FindTech(name) : nullptr;
    return tech ? tech->GetDisplayName() : std::string();
}

const char* PayloadKindName(int32_t value)
{
    return NameOf(kPayloadKindNames, value);
}

const char* PlayerRoleName(int32_t value)
{
    return NameOf(kPlayerRoleNames, value);
}
bool PlayerRoleFromName(const char* text, int32_t& out)
{
    return ValueOf(kPlayerRoleNames, text, out);
}
bool PlayerRoleFromNameLogged(const char* text, int32_t& out)
{
    return ValueOfLogged(kPlayerRoleNames, text, out, "player role");
}

// On a match, out points into the static table, so it stays valid for the whole run and must not
// be freed; "missile" gives the row with id 13. On failure out is not touched, so the caller must
// check the result or preset the pointer.
bool WeaponClassFromName(const char* text, const WeaponClassEntry*& out)
{
    if (!text)
        return false;
    for (const WeaponClassEntry& entry : kWeaponClassTree) {
        if (strcasecmp(entry.m_Name, text) == 0) {
            out = &entry;
            return true;
        }
    }
    return false;
}

const char* WeaponClassDisplayName(int32_t id)
{
    return id >= 0 && id < kWeaponClassCount ? kWeaponClassTree[id].m_Name : "(invalid)";
}

void RegisterGameEnumsLabels()
{
    // __FILE__ names the source file it is written in, so this call has to stay in the same file
    // as the DECLARE_LOCALIZED_STRING lines above. Moved into RegisterGameDefsLabels it would pass
    // that file's path instead.
    RegisterLabelsDeclaredIn(__FILE__);
}
