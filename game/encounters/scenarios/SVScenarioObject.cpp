/*
 * Turns a scenario id into its script object and gives the scenarios their shared steps.
 * MakeScenarioObject picks the class; a scenario that builds its own galaxy then goes through
 * AddScenarioMap, which passes on the record its BuildMap filled. GetScenarioServer decides which
 * server is meant, and ScenarioMapSeed draws from that server's generator.
 */
#include "game/encounters/scenarios/SVScenarioObject.h"

#include "engine/core/MersenneTwister.h"
#include "engine/core/Random.h"
#include "game/encounters/scenarios/SVSOBrokenEmpire.h"
#include "game/encounters/scenarios/SVSOCivilWar.h"
#include "game/encounters/scenarios/SVSOEndFlesh.h"
#include "game/encounters/scenarios/SVSOHolyLands.h"
#include "game/encounters/scenarios/SVSOJewelsOfTheCrown.h"
#include "game/encounters/scenarios/SVSOMasterVoice.h"
#include "game/encounters/scenarios/SVSORezidInvasion.h"
#include "game/encounters/scenarios/SVSOTournament.h"
#include "game/encounters/scenarios/SVSOUpstartApes.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

void SVScenarioObject::AddScenarioMap()
{
    MapGenParams map;
    map.Clear();
    // The base BuildMap returns false, so a scenario that does not override it leaves the pending
    // set-up untouched.
    if (BuildMap(map))
        sv_AddMapGenImpl(map);
}

void SVScenarioObject::SetObjective(StrategyPlayer* player, int32_t number, const char* description,
                                    bool complete)
{
    // The cast also yields null for a null player, so both cases end without an objective.
    auto* serverPlayer = dynamic_cast<ServerPlayer*>(player);
    if (!serverPlayer)
        return;
    const sv_Player handle(serverPlayer);
    // The objective is added first because the calls after it address it by this number.
    sv_AddPlayerObjective(&handle, number);
    sv_SetPlayerObjectiveDescription(&handle, number, description);
    sv_SetPlayerObjectiveComplete(&handle, number, complete);
    sv_SetPlayerObjectiveStarMapNode(&handle, number, nullptr);
}

StrategyServer* GetScenarioServer()
{
    // The launching server must be asked first: while a set-up is open it wins over the running
    // game's.
    if (StrategyServer* launching = GetScriptGameSetupServer())
        return launching;
    return GetScriptServer();
}

uint32_t ScenarioMapSeed()
{
    StrategyServer* server = GetScenarioServer();
    // Each call advances the shared generator, so one extra call shifts every later draw from it.
    return server ? server->GetRandom().GetGenerator().NextUInt32() : RandomSeedFromTime();
}

std::unique_ptr<ScriptObject> MakeScenarioObject(int32_t id)
{
    switch (id) {
    case SCENARIO_CIVILWAR:
        return std::make_unique<SVSOCivilWar>();
    case SCENARIO_TOURNAMENT:
        return std::make_unique<SVSOTournament>();
    case SCENARIO_ENDFLESH:
        return std::make_unique<SVSOEndFlesh>();
    case SCENARIO_BROKENEMPIRE:
        return std::make_unique<SVSOBrokenEmpire>();
    case SCENARIO_REZIDINVASION:
        return std::make_unique<SVSORezidInvasion>();
    case SCENARIO_MASTERVOICE:
        return std::make_unique<SVSOMasterVoice>();
    case SCENARIO_JEWELSOFTHECROWN:
        return std::make_unique<SVSOJewelsOfTheCrown>();
    case SCENARIO_HOLYLANDS:
        return std::make_unique<SVSOHolyLands>();
    case SCENARIO_UPSTARTAPES:
        return std::make_unique<SVSOUpstartApes>();
    // SCENARIO_NONE lands here too, as do negative ids.
    default:
        return nullptr;
    }
}

void RegisterScenarioLabels()
{
    RegisterCivilWarLabels();
    RegisterEndFleshLabels();
    RegisterBrokenEmpireLabels();
    RegisterRezidInvasionLabels();
    RegisterMasterVoiceLabels();
    RegisterJewelsOfTheCrownLabels();
    RegisterHolyLandsLabels();
    RegisterUpstartApesLabels();
}
