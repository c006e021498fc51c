/*
 * Handles two set-up events. When the players exist it hands the map made by BuildMap to the game,
 * and once the galaxy stands LevelSystems evens out the systems nobody owns. The second step takes
 * nothing from the first: it reads the players and systems from the server again.
 */
#include "game/encounters/scenarios/SVSOTournament.h"

#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

namespace {

const char* SpeciesText(int32_t species)
{
    // A species without a name gives an empty string, because a null pointer must not reach the %s
    // in the warning.
    const char* name = SpeciesName(species);
    return name ? name : "";
}

} // namespace

SVSOTournament::SVSOTournament() : SVScenarioObject(SCENARIO_TOURNAMENT)
{
}

int32_t SVSOTournament::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    if (code == CODE_PLAYERS_CREATED) {
        AddScenarioMap();
    } else if (code == CODE_GALAXY_BUILT) {
        if (StrategyServer* server = GetScenarioServer())
            LevelSystems(*server);
    }
    return 0;
}

bool SVSOTournament::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    MapGenSettings settings =
        ScenarioMapSettings("SVSOTournament", StarMapShape::SHAPE_TOURNAMENT, keyFile, ScenarioMapSeed());
    // Done after ScenarioMapSettings, so it replaces the start counts that came from there.
    for (int32_t p = 0; p < settings.m_NumPlayers; ++p)
        settings.m_StartCount[p] = 1;
    StarMapGen(out, settings);
    return true;
}

float SVSOTournament::TargetSuitability(float idealSuitability)
{
    // The target lies 2 away from the ideal: 11 gives 9, while exactly 10 goes up to 12.
    return idealSuitability > 10.0f ? idealSuitability - 2.0f : idealSuitability + 2.0f;
}

void SVSOTournament::LevelSystems(StrategyServer& server)
{
    float target = 10.0f; // the middle of the suitability range
    if (const StrategyPlayer* reference = server.GetPlayerAt(0)) {
        target = TargetSuitability(reference->m_IdealSuitability);
        for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
            const StrategyPlayer* player = server.GetPlayerAt(p);
            if (IsScenarioPlayer(server, player) && player->m_Species != reference->m_Species)
                LogWarning("Player %s is %s, %s expected.\n", player->m_Name.c_str(),
                           SpeciesText(player->m_Species), SpeciesText(reference->m_Species));
        }
    }
    MersenneTwister& random = server.GetRandom().GetGenerator();
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        StarSystem* system = server.GetStarSystem(i);
        // Owned systems keep the size and climate the map gave them.
        if (!system || system->GetOwner())
            continue;
        // Draws from the server's own generator, so another draw here shifts the random results
        // that follow.
        system->m_Size = kBaseSize + static_cast<int32_t>(random.NextBelow(kSizeSpread));
        system->m_Suitability = target;
    }
}
