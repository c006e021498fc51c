/*
 * Turns an encounter kind, a script name or a scenario id into a newly made script object. The
 * caller owns the result and must test it for null, which the kind and name makers return for a
 * value they do not know.
 */
#include "game/encounters/strategy/EncounterScript.h"

#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/encounters/strategy/CrowDefendersScript.h"
#include "game/encounters/strategy/DerelictScript.h"
#include "game/encounters/strategy/LocustScript.h"
#include "game/encounters/strategy/MonitorScript.h"
#include "game/encounters/strategy/PuppetMasterScript.h"
#include "game/encounters/strategy/SlaversRefuelScript.h"
#include "game/encounters/strategy/SwarmQueenScript.h"
#include "game/encounters/strategy/SwarmScript.h"
#include "game/encounters/strategy/SystemKillerScript.h"
#include "game/encounters/strategy/TrapScript.h"
#include "game/encounters/strategy/VonNeumannScript.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/server/NPCPlayer.h"

#include <strings.h>

// ENCOUNTER_CROWDEFENDERS has no case here and gives null; that script is made by name in
// MakeExtraScript. A new kind needs its own case, or it falls to the default.
std::unique_ptr<ScriptObject> MakeEncounterScript(int32_t kind)
{
    switch (kind) {
    case ENCOUNTER_DERELICT:
        return std::make_unique<DerelictScript>();
    case ENCOUNTER_MONITOR:
        return std::make_unique<MonitorScript>();
    case ENCOUNTER_SLAVERSREFUEL:
        return std::make_unique<SlaversRefuelScript>();
    case ENCOUNTER_VONNEUMANN:
        return std::make_unique<VonNeumannScript>();
    case ENCOUNTER_SYSTEMKILLER:
        return std::make_unique<SystemKillerScript>();
    case ENCOUNTER_PUPPETMASTER:
        return std::make_unique<PuppetMasterScript>();
    case ENCOUNTER_LOCUST:
        return std::make_unique<LocustScript>();
    case ENCOUNTER_SWARM:
        return std::make_unique<SwarmScript>();
    case ENCOUNTER_SWARMQUEEN:
        return std::make_unique<SwarmQueenScript>();
    default:
        return nullptr;
    }
}

std::unique_ptr<ScriptObject> MakeExtraScript(const std::string& name)
{
    if (strcasecmp(name.c_str(), NPCPlayer::kTrapsName) == 0)
        return std::make_unique<TrapScript>();
    // Made without a server, so the script uses the running game's until AttachServer gives it
    // one.
    if (strcasecmp(name.c_str(), NPCPlayer::kCrowDefendersName) == 0)
        return std::make_unique<CrowDefendersScript>();
    return nullptr;
}

// Forwards to the scenario maker and passes on its result, null included.
std::unique_ptr<ScriptObject> MakeScenarioScript(int32_t scenarioId)
{
    return MakeScenarioObject(scenarioId);
}
