#include "game/encounters/strategy/EncounterScript.h"

#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/encounters/strategy/TrapScript.h"
#include "game/encounters/strategy/VonNeumannScript.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/server/NPCPlayer.h"

#include <strings.h>

std::unique_ptr<ScriptObject> MakeEncounterScript(int32_t kind)
{
    switch (kind) {
    case ENCOUNTER_VONNEUMANN:
        return std::make_unique<VonNeumannScript>();
    case ENCOUNTER_SWARM:
    case ENCOUNTER_DERELICT:
    case ENCOUNTER_MONITOR:
    case ENCOUNTER_SYSTEMKILLER:
    case ENCOUNTER_PUPPETMASTER:
    case ENCOUNTER_SLAVERSREFUEL:
    case ENCOUNTER_SWARMQUEEN:
    case ENCOUNTER_LOCUST:
        return std::make_unique<EncounterScript>(kind);
    default:
        return nullptr;
    }
}

std::unique_ptr<ScriptObject> MakeExtraScript(const std::string& name)
{
    if (strcasecmp(name.c_str(), NPCPlayer::kTrapsName) == 0)
        return std::make_unique<TrapScript>();
    if (strcasecmp(name.c_str(), NPCPlayer::kCrowDefendersName) == 0)
        // CrowDefendersScript builds its design and fleets through the script
        // API, which acts on the process's running game; it joins the actor
        // once it builds on its own server.
        return std::make_unique<EncounterScript>(ENCOUNTER_CROWDEFENDERS);
    return nullptr;
}

std::unique_ptr<ScriptObject> MakeScenarioScript(int32_t scenarioId)
{
    return MakeScenarioObject(scenarioId);
}
