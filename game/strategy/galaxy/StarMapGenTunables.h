#pragma once
// Tunable constants of galaxy generation (Data/Strategy/starmap.txt): cluster
// sizes and spacing, the rift, the collision of two galaxies and the range of
// system counts a game may ask for.
#include <cstdint>

extern int32_t g_StarmapMaxSystemsPerCluster;
extern float g_StarmapMaxClusterSeparation;
extern float g_StarmapMaxClusterNodepathLength;
extern float g_StarmapRiftMinSep;
extern float g_StarmapRiftMaxSep;
extern float g_StarmapRiftWidth;
// Radians (the file gives degrees). The collision offsets and arms are the
// galaxy tunables' (GalaxyTunables.h).
extern float g_StarmapCollisionAngle;
extern int32_t g_StarmapNumSystemsMin;
extern int32_t g_StarmapNumSystemsMax;
extern int32_t g_StarmapNumSystemsDefault;

// The keys registered here, for content checks.
constexpr const char* kStarMapGenDataFile = "Data/Strategy/starmap.txt";
int StarMapGenTunableCount();
const char* StarMapGenTunableKey(int index);
