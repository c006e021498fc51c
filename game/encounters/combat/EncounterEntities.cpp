/*
 * Supplies the factories and class descriptors behind the KindEncounter template and gathers the
 * start-up calls of the encounter entities. LinkEncounterEntities reaches into the kinds' own
 * files so that their registrations stay in the program, and RegisterEncounterCombatLabels passes
 * on to the kinds that bring texts.
 */
#include "game/encounters/combat/EncounterEntities.h"

#include "game/encounters/combat/BerserkerEncounter.h"
#include "game/encounters/combat/CrowDefendersEncounter.h"
#include "game/encounters/combat/CrowsNestEncounter.h"
#include "game/encounters/combat/DerelictEncounter.h"
#include "game/encounters/combat/GasCloudEncounter.h"
#include "game/encounters/combat/GravTrapEncounter.h"
#include "game/encounters/combat/LocustEncounter.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/encounters/combat/MonitorEncounter.h"
#include "game/encounters/combat/PirateEncounter.h"
#include "game/encounters/combat/PuppetMasterEncounter.h"
#include "game/encounters/combat/SlaversRefuelEncounter.h"
#include "game/encounters/combat/SwarmEncounter.h"
#include "game/encounters/combat/SwarmQueenEncounter.h"
#include "game/encounters/combat/SystemKillerEncounter.h"
#include "game/encounters/combat/VonNeumannEncounter.h"

namespace {

// One factory per kind, instantiated when the descriptor of that kind takes its address below.
template <int32_t Kind> const EntityFactoryOf<KindEncounter<Kind>> s_KindFactory;

} // namespace

// One descriptor per kind, named as CreateCombatEncounters looks them up.
template <int32_t Kind> ClassDesc KindEncounter<Kind>::s_ClassDesc(CombatEncounterClassName(Kind),
                                                                   "CombatEncounterBase",
                                                                   &s_KindFactory<Kind>);


// A kind whose file nothing else refers to needs its call here: a linker may drop an unreferenced
// library member together with its self-registering globals.
void LinkEncounterEntities()
{
    // Referenced from the framework's start-up so that the linker keeps the
    // descriptors above and the kinds' own, which register themselves.
    LinkMeteorEncounter();
    LinkMonitorEncounter();
    LinkSwarmEncounter();
    LinkSwarmQueenEncounter();
    LinkVonNeumannEncounter();
    LinkLocustEncounter();
    LinkSlaversRefuelEncounter();
    LinkGravTrapEncounter();
    LinkCrowDefendersEncounter();
    LinkBerserkerEncounter();
    LinkSystemKillerEncounter();
    LinkPuppetMasterEncounter();
    LinkCrowsNestEncounter();
    LinkGasCloudEncounter();
}

// The derelict's call, for one, supplies the two texts that DerelictCondition names once the wreck
// is silent or gone.
void RegisterEncounterCombatLabels()
{
    RegisterMeteorEncounterLabels();
    RegisterDerelictEncounterLabels();
    RegisterVonNeumannEncounterLabels();
    RegisterPirateEncounterLabels();
}
