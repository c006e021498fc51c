// What the server adds to a new galaxy beyond its systems: moons and asteroid
// belts for the battles fought there, and the debug report of where the
// easter eggs went.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategyServerTunables.h"

void StrategyServer::PlaceMoonsAndAsteroidBelts()
{
    MersenneTwister& random = m_pRNG->GetGenerator();
    int32_t moons = 0;
    int32_t belts = 0;
    for (const auto& system : m_Systems) {
        auto* serverSystem = dynamic_cast<ServerSystem*>(system.get());
        // Both draws are made for every system, whatever they give: every
        // machine stays on the same numbers.
        // A draw runs from 0 to 100: odds of 0 still win on a 0.
        const auto moonDraw = static_cast<int32_t>(random.NextBelow(100));
        if (g_StarmapMoonOdds >= moonDraw) {
            if (serverSystem)
                serverSystem->m_TerrainFlags |= ServerSystem::TERRAIN_MOONS;
            ++moons;
        }
        const auto beltDraw = static_cast<int32_t>(random.NextBelow(100));
        if (g_StarmapAsteroidBeltOdds >= beltDraw) {
            if (serverSystem)
                serverSystem->m_TerrainFlags |= ServerSystem::TERRAIN_ASTEROIDS;
            ++belts;
        }
    }
    LogDebug("Asteroid belts placed on %d of %d systems.\n", belts, GetSystemCount());
    LogDebug("Moons placed on %d of %d systems.\n", moons, GetSystemCount());
}

void StrategyServer::ReportEasterEggs() const
{
    if (IsVerbosityBelow(2))
        return;
    LogPrint(2, "Easter Egg Distribution:\n");
    int32_t counts[kEncounterKindCount] = {};
    for (const auto& system : m_Systems)
        if (IsSystemEncounterKind(system->m_EasterEggID))
            ++counts[system->m_EasterEggID];
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind)
        if (counts[kind] > 0)
            LogPrint(2, "%15s: %d\n", EncounterKindName(kind), counts[kind]);
    for (const auto& system : m_Systems)
        if (system->m_EasterEggID != -1)
            LogPrint(2, "%15s: %s\n", system->m_Name.c_str(), EncounterKindName(system->m_EasterEggID));
    LogPrint(2, "\n");
}
