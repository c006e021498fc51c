/*
 * Holds the terrain constants and links each one to its key in a data file. Every constant has a
 * private variable, a GlobalConstEntry that receives the variable's address, key, parser and file
 * path, and a public const reference through which other code reads it. Nothing here assigns the
 * loaded values: the variables start at zero or empty, and RegisterTerrainConstants hands this
 * file's entries over by source path.
 */
#include "game/combat/entities/TerrainConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

// A new constant needs four matching pieces: the variable, its entry, the reference at the end of
// this file and the extern declaration in the header.
float s_AsteroidbeltInnerRadius = 0;
GlobalConstEntry s_AsteroidbeltInnerRadiusEntry(&s_AsteroidbeltInnerRadius, "ASTEROIDBELT_INNER_RADIUS",
                                                ParseConstFloat, "Data/Combat/terrain.txt");
float s_AsteroidbeltOuterRadius = 0;
GlobalConstEntry s_AsteroidbeltOuterRadiusEntry(&s_AsteroidbeltOuterRadius, "ASTEROIDBELT_OUTER_RADIUS",
                                                ParseConstFloat, "Data/Combat/terrain.txt");
float s_AsteroidbeltAsteroidRotspeed = 0;
// The one float here read with ParseConstDegrees, because the data gives an angle; ParseConstFloat
// would be the wrong parser for it.
GlobalConstEntry s_AsteroidbeltAsteroidRotspeedEntry(&s_AsteroidbeltAsteroidRotspeed,
                                                     "ASTEROIDBELT_ASTEROID_ROTSPEED", ParseConstDegrees,
                                                     "Data/Combat/terrain.txt");
int32_t s_AsteroidbeltAsteroidCount = 0;
GlobalConstEntry s_AsteroidbeltAsteroidCountEntry(&s_AsteroidbeltAsteroidCount, "ASTEROIDBELT_ASTEROID_COUNT",
                                                  ParseConstInt, "Data/Combat/terrain.txt");
float s_MoonSpawnDistance = 0;
GlobalConstEntry s_MoonSpawnDistanceEntry(&s_MoonSpawnDistance, "MOON_SPAWN_DISTANCE", ParseConstFloat,
                                          "Data/Combat/terrain.txt");
// Divisor in the shadow growth formula given in the header, so a shadow needs a value other than
// the initial 0 here.
float s_DyingShadowTime = 0;
GlobalConstEntry s_DyingShadowTimeEntry(&s_DyingShadowTime, "DYING_SHADOW_TIME", ParseConstFloat,
                                        "Data/Combat/terrain.txt");
// By that same formula, a radius of 10 with a scale of 2 has grown to 10 + 0.5 × 10 × 2 = 20
// halfway through the shadow's time.
float s_DyingShadowRadiusScale = 0;
GlobalConstEntry s_DyingShadowRadiusScaleEntry(&s_DyingShadowRadiusScale, "DYING_SHADOW_RADIUS_SCALE",
                                               ParseConstFloat, "Data/Combat/terrain.txt");
float s_MoonSensorShadowDist = 0;
GlobalConstEntry s_MoonSensorShadowDistEntry(&s_MoonSensorShadowDist, "MOON_SENSOR_SHADOW_DIST",
                                             ParseConstFloat, "Data/Combat/Terrain.txt");
// The four text constants of a node point start as empty strings, so a reader that runs before the
// values are loaded gets an empty name.
std::string s_CombatNodepointRingmodel;
GlobalConstEntry s_CombatNodepointRingmodelEntry(&s_CombatNodepointRingmodel, "COMBAT_NODEPOINT_RINGMODEL",
                                                 ParseConstString, "Data/Combat/Terrain.txt");
std::string s_CombatNodepointPsys;
GlobalConstEntry s_CombatNodepointPsysEntry(&s_CombatNodepointPsys, "COMBAT_NODEPOINT_PSYS", ParseConstString,
                                            "Data/Combat/Terrain.txt");
std::string s_CombatNodepointEffect;
GlobalConstEntry s_CombatNodepointEffectEntry(&s_CombatNodepointEffect, "COMBAT_NODEPOINT_EFFECT",
                                              ParseConstString, "Data/Combat/Terrain.txt");
std::string s_CombatNodepointTexturename;
GlobalConstEntry s_CombatNodepointTexturenameEntry(&s_CombatNodepointTexturename,
                                                   "COMBAT_NODEPOINT_TEXTURENAME", ParseConstString,
                                                   "Data/Combat/Terrain.txt");
float s_CombatNodepointRadius = 0;
GlobalConstEntry s_CombatNodepointRadiusEntry(&s_CombatNodepointRadius, "COMBAT_NODEPOINT_RADIUS",
                                              ParseConstFloat, "Data/Combat/Terrain.txt");
float s_CombatNodepointRange = 0;
GlobalConstEntry s_CombatNodepointRangeEntry(&s_CombatNodepointRange, "COMBAT_NODEPOINT_RANGE",
                                             ParseConstFloat, "Data/Combat/Terrain.txt");
float s_CombatNodepointRingscale = 0;
GlobalConstEntry s_CombatNodepointRingscaleEntry(&s_CombatNodepointRingscale, "COMBAT_NODEPOINT_RINGSCALE",
                                                 ParseConstFloat, "Data/Combat/Terrain.txt");
float s_CombatNodepointRingintensity = 0;
GlobalConstEntry s_CombatNodepointRingintensityEntry(&s_CombatNodepointRingintensity,
                                                     "COMBAT_NODEPOINT_RINGINTENSITY", ParseConstFloat,
                                                     "Data/Combat/Terrain.txt");
// Four floats loaded as one constant: the entry takes the address of the whole array, so its
// length has to agree with what ParseConstColor writes.
float s_CombatNodepointRingcolor[4]{};
GlobalConstEntry s_CombatNodepointRingcolorEntry(&s_CombatNodepointRingcolor, "COMBAT_NODEPOINT_RINGCOLOR",
                                                 ParseConstColor, "Data/Combat/Terrain.txt");
float s_SmallAsteroidSensorShadowDist = 0;
GlobalConstEntry s_SmallAsteroidSensorShadowDistEntry(&s_SmallAsteroidSensorShadowDist,
                                                      "SMALL_ASTEROID_SENSOR_SHADOW_DIST", ParseConstFloat,
                                                      "Data/Combat/Terrain.txt");
float s_LargeAsteroidSensorShadowDist = 0;
GlobalConstEntry s_LargeAsteroidSensorShadowDistEntry(&s_LargeAsteroidSensorShadowDist,
                                                      "LARGE_ASTEROID_SENSOR_SHADOW_DIST", ParseConstFloat,
                                                      "Data/Combat/Terrain.txt");

} // namespace

// The references are bound to the variables themselves, not to copies, so a value loaded later
// shows through every name at once. Being const, they keep other code from changing a constant by
// assignment.
const float& ASTEROIDBELT_INNER_RADIUS = s_AsteroidbeltInnerRadius;
const float& ASTEROIDBELT_OUTER_RADIUS = s_AsteroidbeltOuterRadius;
const float& ASTEROIDBELT_ASTEROID_ROTSPEED = s_AsteroidbeltAsteroidRotspeed;
const int32_t& ASTEROIDBELT_ASTEROID_COUNT = s_AsteroidbeltAsteroidCount;
const float& MOON_SPAWN_DISTANCE = s_MoonSpawnDistance;
const float& DYING_SHADOW_TIME = s_DyingShadowTime;
const float& DYING_SHADOW_RADIUS_SCALE = s_DyingShadowRadiusScale;
const float& MOON_SENSOR_SHADOW_DIST = s_MoonSensorShadowDist;
const std::string& COMBAT_NODEPOINT_RINGMODEL = s_CombatNodepointRingmodel;
const std::string& COMBAT_NODEPOINT_PSYS = s_CombatNodepointPsys;
const std::string& COMBAT_NODEPOINT_EFFECT = s_CombatNodepointEffect;
const std::string& COMBAT_NODEPOINT_TEXTURENAME = s_CombatNodepointTexturename;
const float& COMBAT_NODEPOINT_RADIUS = s_CombatNodepointRadius;
const float& COMBAT_NODEPOINT_RANGE = s_CombatNodepointRange;
const float& COMBAT_NODEPOINT_RINGSCALE = s_CombatNodepointRingscale;
const float& COMBAT_NODEPOINT_RINGINTENSITY = s_CombatNodepointRingintensity;
// A reference to the whole array keeps its length of 4 in the type, which a plain pointer would
// lose; the header's declaration has to state the same length.
const float (&COMBAT_NODEPOINT_RINGCOLOR)[4] = s_CombatNodepointRingcolor;
const float& SMALL_ASTEROID_SENSOR_SHADOW_DIST = s_SmallAsteroidSensorShadowDist;
const float& LARGE_ASTEROID_SENSOR_SHADOW_DIST = s_LargeAsteroidSensorShadowDist;

void RegisterTerrainConstants()
{
    // __FILE__ expands to the path of the source file it is written in, so this call has to stay
    // beside the entries it registers. Moved to another source file, it would pass that file's
    // path instead.
    RegisterConstantsDeclaredIn(__FILE__);
}
