#pragma once
// Helpers for the galaxy generation tests: tunables pinned to fixed values (so
// map checksums do not follow the data file), the settings of the test maps,
// and a bit-exact text form and checksum of a generated map.
#include "engine/core/LockstepMath.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace galaxytest {

inline void PinStarMapTunables()
{
    g_StarmapMaxSystemsPerCluster = 12;
    g_StarmapMaxClusterSeparation = 15.0f;
    g_StarmapMaxClusterNodepathLength = 30.0f;
    g_StarmapRiftMinSep = 4.5f;
    g_StarmapRiftMaxSep = 8.5f;
    g_StarmapRiftWidth = 18.0f;
    g_StarmapCollisionAngle = -1.0471976f;
    g_StarMapCollisionOffsetX = -0.25f;
    g_StarMapCollisionOffsetY = -0.25f;
    g_StarMapCollisionOffsetZ = 0.25f;
    g_StarMapCollisionMinSep = 3.0f;
    g_StarMapCollisionArmRatio = 0.8f;
    g_StarMapCollisionArmLength = 60.0f;
    g_StarmapNumSystemsMin = 20;
    g_StarmapNumSystemsMax = 400;
    g_StarmapNumSystemsDefault = 200;
}

// The generated shapes, Random excluded.
inline constexpr int32_t kGeneratedShapes[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17};

inline MapGenSettings TestSettings(int32_t shape, int32_t systems = 120, int32_t players = 4,
                                   int32_t colonies = 3, uint32_t seed = 0x5EEDF00Du)
{
    MapGenSettings settings;
    settings.m_Shape = shape;
    settings.m_NumSystems = systems;
    settings.m_NumPlayers = players;
    for (int32_t p = 0; p < players && p < MapGenSettings::kMaxPlayers; ++p)
        settings.m_StartCount[p] = colonies;
    settings.m_Seed = seed;
    return settings;
}

// Every position as float bits, every start list and node line, in order.
inline std::string DumpMap(const MapGenParams& map)
{
    std::string text;
    char line[96];
    std::snprintf(line, sizeof(line), "shape %d seed %d state %u\n", map.GetShape(), map.GetSeed(),
                  map.GetRandomStateValue());
    text += line;
    for (const Vec3& p : map.GetPositionList()) {
        std::snprintf(line, sizeof(line), "p %08x %08x %08x\n", lockstep::Bits(p.x), lockstep::Bits(p.y),
                      lockstep::Bits(p.z));
        text += line;
    }
    for (int32_t player = 0; player < map.GetStartListCount(); ++player) {
        text += "s";
        for (int32_t system : map.GetStartList(player))
            text += " " + std::to_string(system);
        text += "\n";
    }
    for (const MapNodeLine& l : map.GetNodeLines())
        text += "n " + std::to_string(l.GetFirst()) + " " + std::to_string(l.GetSecond()) + "\n";
    return text;
}

// FNV-1a over the dump.
inline uint64_t MapChecksum(const MapGenParams& map)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : DumpMap(map)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace galaxytest
