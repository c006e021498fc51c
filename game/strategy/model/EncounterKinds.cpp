/*
 * Answers questions about an encounter kind's number from fixed tables: its names, its group, the
 * lists it belongs to and its system flag. Each mask is derived from its list on first use, so a
 * change to a list carries over to the mask, the membership tests and PickEncounterKindFromMask.
 * Display names are read through pointers to the label variables at each call.
 */
#include "game/strategy/model/EncounterKinds.h"

#include "engine/core/LocalizedString.h"

// The kinds' names as players read them, in kind order.
DECLARE_LOCALIZED_STRING(s_StandardName, "ENCOUNTERNAME_STANDARD");
DECLARE_LOCALIZED_STRING(s_VonNeumannName, "ENCOUNTERNAME_VONNEUMANN");
DECLARE_LOCALIZED_STRING(s_MeteorName, "ENCOUNTERNAME_METEOR");
DECLARE_LOCALIZED_STRING(s_SwarmName, "ENCOUNTERNAME_SWARM");
DECLARE_LOCALIZED_STRING(s_DerelictName, "ENCOUNTERNAME_DERELICT");
DECLARE_LOCALIZED_STRING(s_MonitorName, "ENCOUNTERNAME_MONITOR");
DECLARE_LOCALIZED_STRING(s_PirateName, "ENCOUNTERNAME_PIRATE");
DECLARE_LOCALIZED_STRING(s_SystemKillerName, "ENCOUNTERNAME_SYSTEMKILLER");
DECLARE_LOCALIZED_STRING(s_PuppetMasterName, "ENCOUNTERNAME_PUPPETMASTER");
DECLARE_LOCALIZED_STRING(s_SlaversRefuelName, "ENCOUNTERNAME_SLAVERSREFUEL");
DECLARE_LOCALIZED_STRING(s_SwarmQueenName, "ENCOUNTERNAME_SWARMQUEEN");
DECLARE_LOCALIZED_STRING(s_GasCloudName, "ENCOUNTERNAME_GASCLOUD");
DECLARE_LOCALIZED_STRING(s_CrowsNestName, "ENCOUNTERNAME_CROWSNEST");
DECLARE_LOCALIZED_STRING(s_GravTrapName, "ENCOUNTERNAME_GRAVTRAP");
DECLARE_LOCALIZED_STRING(s_LocustName, "ENCOUNTERNAME_LOCUST");
DECLARE_LOCALIZED_STRING(s_BerserkerName, "ENCOUNTERNAME_BERSERKER");
DECLARE_LOCALIZED_STRING(s_CrowDefendersName, "ENCOUNTERNAME_CROWDEFENDERS");

namespace {

// Holds the addresses of the label variables, not their texts, so a text set later is still the
// one returned. Entry k belongs to kind k, here and in kKindNames; a table left short would end in
// null pointers.
const char* const* const kDisplayNames[kEncounterKindCount] = {
    &s_StandardName,   &s_VonNeumannName,    &s_MeteorName,       &s_SwarmName,        &s_DerelictName,
    &s_MonitorName,    &s_PirateName,        &s_SystemKillerName, &s_PuppetMasterName, &s_SlaversRefuelName,
    &s_SwarmQueenName, &s_GasCloudName,      &s_CrowsNestName,    &s_GravTrapName,     &s_LocustName,
    &s_BerserkerName,  &s_CrowDefendersName,
};

constexpr const char* kKindNames[kEncounterKindCount] = {
    "Standard",  "VonNeumann",   "Meteor",       "Swarm",         "Derelict",      "Monitor",
    "Pirate",    "SystemKiller", "PuppetMaster", "SlaversRefuel", "SwarmQueen",    "GasCloud",
    "CrowsNest", "GravTrap",     "Locust",       "Berserker",     "CrowDefenders",
};

// Pirate is also in kUnplacedKinds, so the fleet mask covers it while CopyPlaceableKinds leaves it
// out.
constexpr int32_t kFleetKinds[] = {ENCOUNTER_GASCLOUD, ENCOUNTER_METEOR, ENCOUNTER_VONNEUMANN,
                                   ENCOUNTER_PIRATE};
constexpr int32_t kTrapKinds[] = {ENCOUNTER_CROWSNEST, ENCOUNTER_GRAVTRAP};
constexpr int32_t kSystemKinds[] = {ENCOUNTER_SWARM, ENCOUNTER_DERELICT, ENCOUNTER_MONITOR,
                                    ENCOUNTER_SLAVERSREFUEL};
// PickEncounterKindFromMask has no step for this list: these kinds rank first there, together with
// SwarmQueen, Berserker and CrowDefenders, which are in no list.
constexpr int32_t kRoamingKinds[] = {ENCOUNTER_SYSTEMKILLER, ENCOUNTER_PUPPETMASTER, ENCOUNTER_LOCUST};
constexpr int32_t kUnplacedKinds[] = {ENCOUNTER_PIRATE, ENCOUNTER_SLAVERSREFUEL};

// An entry with flag 0 still differs from no entry: FindSystemEncounterFlag gives Derelict a
// record that adds no bit, but Pirate null.
constexpr SystemEncounterFlag kSystemFlags[] = {
    {ENCOUNTER_SWARM, 1},         {ENCOUNTER_SWARMQUEEN, 1}, {ENCOUNTER_DERELICT, 0}, {ENCOUNTER_MONITOR, 1},
    {ENCOUNTER_SLAVERSREFUEL, 0}, {ENCOUNTER_CROWSNEST, 0},  {ENCOUNTER_GRAVTRAP, 1},
};

bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < kEncounterKindCount;
}

// The trap kinds 12 and 13 give 4096 + 8192 = 12288. Duplicates change nothing and an empty list
// gives 0. The shift needs each kind to be 0 to 31.
uint32_t MaskOf(std::span<const int32_t> kinds)
{
    uint32_t mask = 0;
    for (int32_t kind : kinds)
        mask |= 1u << kind;
    return mask;
}

} // namespace

const char* EncounterKindName(int32_t kind)
{
    return IsKind(kind) ? kKindNames[kind] : "";
}

const char* EncounterKindDisplayName(int32_t kind)
{
    return IsKind(kind) ? *kDisplayNames[kind] : "";
}

void RegisterEncounterKindsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

int32_t EncounterKindGroup(int32_t kind)
{
    switch (kind) {
    case ENCOUNTER_SYSTEMKILLER:
    case ENCOUNTER_LOCUST:
        return 2;
    case ENCOUNTER_SLAVERSREFUEL:
    case ENCOUNTER_GASCLOUD:
    case ENCOUNTER_CROWSNEST:
    case ENCOUNTER_GRAVTRAP:
        return 1;
    default:
        return 0;
    }
}

bool IsStarMapEncounterKind(int32_t kind)
{
    return kind == ENCOUNTER_SYSTEMKILLER || kind == ENCOUNTER_PUPPETMASTER || kind == ENCOUNTER_SWARMQUEEN ||
           kind == ENCOUNTER_LOCUST;
}

std::span<const int32_t> FleetEncounterKinds()
{
    return kFleetKinds;
}

std::span<const int32_t> TrapEncounterKinds()
{
    return kTrapKinds;
}

std::span<const int32_t> SystemEncounterKinds()
{
    return kSystemKinds;
}

std::span<const int32_t> RoamingEncounterKinds()
{
    return kRoamingKinds;
}

std::span<const int32_t> UnplacedEncounterKinds()
{
    return kUnplacedKinds;
}

uint32_t FleetEncounterMask()
{
    // A local static is set once, even with several threads calling, and its source is a constexpr
    // array, so the first call may come during static initialization.
    static const uint32_t mask = MaskOf(kFleetKinds);
    return mask;
}

uint32_t TrapEncounterMask()
{
    static const uint32_t mask = MaskOf(kTrapKinds);
    return mask;
}

uint32_t SystemEncounterMask()
{
    static const uint32_t mask = MaskOf(kSystemKinds);
    return mask;
}

uint32_t RoamingEncounterMask()
{
    static const uint32_t mask = MaskOf(kRoamingKinds);
    return mask;
}

uint32_t UnplacedEncounterMask()
{
    static const uint32_t mask = MaskOf(kUnplacedKinds);
    return mask;
}

bool IsSystemEncounterKind(int32_t kind)
{
    // IsKind has to come first: shifting by a negative number or by 32 and more is undefined.
    return IsKind(kind) && (SystemEncounterMask() & (1u << kind)) != 0;
}

bool IsRoamingEncounterKind(int32_t kind)
{
    return IsKind(kind) && (RoamingEncounterMask() & (1u << kind)) != 0;
}

// Clears outKinds first, so kinds must not be a view of that same vector. The fleet list comes out
// as GasCloud, Meteor, VonNeumann; a number outside 0 to 16 has no bit to test and is passed
// through.
void CopyPlaceableKinds(std::span<const int32_t> kinds, std::vector<int32_t>& outKinds)
{
    outKinds.clear();
    outKinds.reserve(kinds.size());
    for (int32_t kind : kinds)
        if (!IsKind(kind) || (UnplacedEncounterMask() & (1u << kind)) == 0)
            outKinds.push_back(kind);
}

const SystemEncounterFlag* FindSystemEncounterFlag(int32_t kind)
{
    for (const SystemEncounterFlag& entry : kSystemFlags)
        if (entry.m_Kind == kind)
            return &entry;
    return nullptr;
}

// Strikes one list after another from the mask, each only if something else is left. Meteor with
// Swarm is 4 + 8 = 12: striking the system kinds leaves 4, the trap step changes nothing, the
// fleet step would leave 0 and is passed over, so Meteor (2) is returned.
int32_t PickEncounterKindFromMask(uint32_t mask)
{
    // Bits past the last kind name no kind: they must not outrank real ones.
    uint32_t kinds = mask & ((1u << kEncounterKindCount) - 1u) & ~(1u << ENCOUNTER_STANDARD);
    // Drop the commoner lists while something rarer remains.
    for (uint32_t common : {SystemEncounterMask(), TrapEncounterMask(), FleetEncounterMask()})
        if ((kinds & ~common) != 0)
            kinds &= ~common;
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind)
        if ((kinds & (1u << kind)) != 0)
            return kind;
    return ENCOUNTER_STANDARD;
}
