// links: game_strategy_model
// Feeds arbitrary bytes to the custom map reader and converts what it read
// into a map record: every start system and node line must name a system.
#include "engine/core/RandomSource.h"
#include "fuzz/FuzzInput.h"
#include "game/strategy/galaxy/CustomMap.h"
#include "game/strategy/galaxy/MapGenParams.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (size > (1u << 20))
        return 0;
    CustomMap map;
    map.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.map");
    if (map.GetSystemCount() > CustomMap::kMaxSystems)
        __builtin_trap();
    for (const CustomMapSystem& system : map.GetSystems())
        if (!std::isfinite(system.m_X) || !std::isfinite(system.m_Y) || !std::isfinite(system.m_Z))
            __builtin_trap();
    RandomSource random(1);
    MapGenParams params;
    params.FromCustomMap(&random, {2, 2, 1, 2147483647}, &map);
    for (int32_t p = 0; p < params.GetStartListCount(); ++p)
        for (int32_t system : params.GetStartList(p))
            if (system < 0 || system >= params.GetPositionCount())
                __builtin_trap();
    for (const MapNodeLine& line : params.GetNodeLines())
        if (line.GetFirst() < 0 || line.GetFirst() >= params.GetPositionCount() || line.GetSecond() < 0 ||
            line.GetSecond() >= params.GetPositionCount())
            __builtin_trap();
    return 0;
}
