#pragma once
// Encounter kinds: the small numbers that name every non-player actor of a
// battle (a system's resident encounter, a fleet's and a ship's encounter id,
// a battle's kind mask, the result records and the script objects all carry
// them), their names, their groups and the fixed kind lists with their bit
// masks. A kind mask has bit k set for kind k.
//
// Other code builds labels from the names ("EVENT_" + name and the like), so
// the names never change.
#include <cstdint>
#include <span>
#include <vector>

enum EncounterKind : int32_t {
    ENCOUNTER_STANDARD = 0,
    ENCOUNTER_VONNEUMANN = 1,
    ENCOUNTER_METEOR = 2,
    ENCOUNTER_SWARM = 3,
    ENCOUNTER_DERELICT = 4,
    ENCOUNTER_MONITOR = 5,
    ENCOUNTER_PIRATE = 6,
    ENCOUNTER_SYSTEMKILLER = 7,
    ENCOUNTER_PUPPETMASTER = 8,
    ENCOUNTER_SLAVERSREFUEL = 9,
    ENCOUNTER_SWARMQUEEN = 10,
    ENCOUNTER_GASCLOUD = 11,
    ENCOUNTER_CROWSNEST = 12,
    ENCOUNTER_GRAVTRAP = 13,
    ENCOUNTER_LOCUST = 14,
    ENCOUNTER_BERSERKER = 15,
    ENCOUNTER_CROWDEFENDERS = 16,
};
constexpr int32_t kEncounterKindCount = 17;

// The kind's name ("Standard" ... "CrowDefenders"); "" for any other value.
const char* EncounterKindName(int32_t kind);
// The kind's name as players read it (its "ENCOUNTERNAME_" label's text); ""
// for any other value.
const char* EncounterKindDisplayName(int32_t kind);
// 2 for SystemKiller and Locust; 1 for SlaversRefuel, GasCloud, CrowsNest and
// GravTrap; 0 otherwise. A battle at a system with a group-2 kind keeps its
// planet, one with a group-1 kind has none.
int32_t EncounterKindGroup(int32_t kind);
// SystemKiller, PuppetMaster, SwarmQueen and Locust have a star-map model of
// their own.
bool IsStarMapEncounterKind(int32_t kind);

// The fixed kind lists, in their stored order (the order matters where a list
// is walked).
// What the per-turn random encounter roll may give a player's fleet.
std::span<const int32_t> FleetEncounterKinds();
// What the trap script hides in unowned systems.
std::span<const int32_t> TrapEncounterKinds();
// Kinds that live in a star system.
std::span<const int32_t> SystemEncounterKinds();
// Kinds that roam the galaxy (the monsters).
std::span<const int32_t> RoamingEncounterKinds();
// Kinds that neither the random rolls nor the galaxy set-up place.
std::span<const int32_t> UnplacedEncounterKinds();

// Each list as a kind mask, built on first use and the same ever after.
uint32_t FleetEncounterMask();
uint32_t TrapEncounterMask();
uint32_t SystemEncounterMask();
uint32_t RoamingEncounterMask();
uint32_t UnplacedEncounterMask();

// False for a kind outside 0 to 16.
bool IsSystemEncounterKind(int32_t kind);
bool IsRoamingEncounterKind(int32_t kind);

// Replaces outKinds with the list's members, in order, that are not unplaced.
void CopyPlaceableKinds(std::span<const int32_t> kinds, std::vector<int32_t>& outKinds);

// The flag a resident kind ORs into its system's encounter flags when the
// galaxy set-up places it.
struct SystemEncounterFlag {
    int32_t m_Kind = 0;
    int32_t m_Flag = 0;
};
// The kind's entry, or null when the kind has none.
const SystemEncounterFlag* FindSystemEncounterFlag(int32_t kind);

// The leading kind of a battle with this kind mask: a kind of none of the
// fleet, trap and system lists first, then fleet kinds, then trap kinds, then
// system kinds; the lowest number among equals; Standard (0) for a mask
// without any other kind.
int32_t PickEncounterKindFromMask(uint32_t mask);
