/*
 * Loads a scenario's key file and turns its counts into generator settings, and tells real players
 * from the non-player side's.
 */
#include "game/encounters/scenarios/ScenarioSupport.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

void ReadScenarioKeyFile(const char* path, ScenarioKeyFile& out)
{
    // Resetting first keeps values of an earlier parse from surviving where the new file sets
    // none.
    out = ScenarioKeyFile();
    out.Parse(path);
}

MapGenSettings ScenarioMapSettings(const char* scenario, int32_t shape, const ScenarioKeyFile& keyFile,
                                   uint32_t seed)
{
    MapGenSettings settings;
    settings.Clear();
    settings.m_Shape = shape;
    settings.m_NumSystems = keyFile.m_NumSystems;
    // A negative count becomes 0, which differs from the key file's and so is logged too.
    settings.m_NumPlayers = std::clamp(keyFile.m_NumPlayers, 0, MapGenSettings::kMaxPlayers);
    if (settings.m_NumPlayers != keyFile.m_NumPlayers)
        LogWarning("%s: %d players named, %d hold systems; the others get none\n", scenario,
                   keyFile.m_NumPlayers, settings.m_NumPlayers);
    settings.m_Seed = seed;
    return settings;
}

bool IsScenarioPlayer(const StrategyServer& server, const StrategyPlayer* player)
{
    // A null player is never a scenario player.
    return player && player != server.GetNPCPlayer();
}
