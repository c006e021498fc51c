/*
 * Holds the galaxy generation constants and ties each one to its key, its parser and the data file
 * through a table of entries. The globals carry starting values until the file is read; the two
 * query functions expose the table's keys by index.
 */
#include "game/strategy/galaxy/StarMapGenTunables.h"

#include "engine/core/GlobalConsts.h"

// Values before the data file is read.
int32_t g_StarmapMaxSystemsPerCluster = 0;
float g_StarmapMaxClusterSeparation = 15.0f;
float g_StarmapMaxClusterNodepathLength = 30.0f;
float g_StarmapRiftMinSep = 0.0f;
float g_StarmapRiftMaxSep = 0.0f;
float g_StarmapRiftWidth = 0.0f;
// The file's degrees go through ParseConstDegrees, but this start value is converted by hand: -60
// degrees is about -1.047 radians.
float g_StarmapCollisionAngle = -60.0f * 3.14159265358979323846f / 180.0f;
int32_t g_StarmapNumSystemsMin = 0;
int32_t g_StarmapNumSystemsMax = 0;
int32_t g_StarmapNumSystemsDefault = 0;

namespace {

#define STARMAP_TUNABLE(variable, key, parser) GlobalConstEntry(&variable, key, parser, kStarMapGenDataFile)

// A new tunable needs a row here as well as its global, since the count and the key lookup work
// from this table.
GlobalConstEntry s_Entries[] = {
    STARMAP_TUNABLE(g_StarmapMaxSystemsPerCluster, "STARMAP_MAX_SYSTEMS_PER_CLUSTER", ParseConstInt),
    STARMAP_TUNABLE(g_StarmapMaxClusterSeparation, "STARMAP_MAX_CLUSTER_SEPARATION", ParseConstFloat),
    STARMAP_TUNABLE(g_StarmapMaxClusterNodepathLength, "STARMAP_MAX_CLUSTER_NODEPATH_LENGTH",
                    ParseConstFloat),
    STARMAP_TUNABLE(g_StarmapRiftMinSep, "STARMAP_RIFT_MINSEP", ParseConstFloat),
    STARMAP_TUNABLE(g_StarmapRiftMaxSep, "STARMAP_RIFT_MAXSEP", ParseConstFloat),
    STARMAP_TUNABLE(g_StarmapRiftWidth, "STARMAP_RIFT_WIDTH", ParseConstFloat),
    STARMAP_TUNABLE(g_StarmapCollisionAngle, "STARMAP_COLLISION_ANGLE", ParseConstDegrees),
    STARMAP_TUNABLE(g_StarmapNumSystemsMin, "STARMAP_NUMSYSTEMS_MIN", ParseConstInt),
    STARMAP_TUNABLE(g_StarmapNumSystemsMax, "STARMAP_NUMSYSTEMS_MAX", ParseConstInt),
    STARMAP_TUNABLE(g_StarmapNumSystemsDefault, "STARMAP_NUMSYSTEMS_DEFAULT", ParseConstInt),
};

#undef STARMAP_TUNABLE

constexpr int kEntryCount = static_cast<int>(sizeof(s_Entries) / sizeof(s_Entries[0]));

} // namespace

int StarMapGenTunableCount()
{
    return kEntryCount;
}

const char* StarMapGenTunableKey(int index)
{
    // An index below 0 or past the last row gives "", so a caller need not check the range first.
    return index >= 0 && index < kEntryCount ? s_Entries[index].m_Key.c_str() : "";
}

void RegisterStarMapGenTunablesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
