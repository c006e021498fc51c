#pragma once
// Tunable constants of the battle's terrain: asteroid belts, moons, node points and shadows.
// Values live in the data files; each name reads its constant.
#include <cstdint>
#include <string>

// inner radius of an asteroid belt; no code reads it
extern const float& ASTEROIDBELT_INNER_RADIUS;
// outer radius of an asteroid belt
extern const float& ASTEROIDBELT_OUTER_RADIUS;
// rotation speed of belt asteroids
extern const float& ASTEROIDBELT_ASTEROID_ROTSPEED;
// number of asteroids in a belt
extern const int32_t& ASTEROIDBELT_ASTEROID_COUNT;
// distance of moons from their planet
extern const float& MOON_SPAWN_DISTANCE;
// how long the shadow left by a dying object lasts
extern const float& DYING_SHADOW_TIME;
// growth of that shadow's radius: radius = r + (elapsed / time) × r × scale
extern const float& DYING_SHADOW_RADIUS_SCALE;
// sensor shadow distance of a moon; no code reads it
extern const float& MOON_SENSOR_SHADOW_DIST;
// model, particle system, effect and texture of a node point
extern const std::string& COMBAT_NODEPOINT_RINGMODEL;
// model, particle system, effect and texture of a node point
extern const std::string& COMBAT_NODEPOINT_PSYS;
// model, particle system, effect and texture of a node point
extern const std::string& COMBAT_NODEPOINT_EFFECT;
// model, particle system, effect and texture of a node point
extern const std::string& COMBAT_NODEPOINT_TEXTURENAME;
// radius of a node point
extern const float& COMBAT_NODEPOINT_RADIUS;
// range within which a node point acts
extern const float& COMBAT_NODEPOINT_RANGE;
// scale and intensity of a node point's ring
extern const float& COMBAT_NODEPOINT_RINGSCALE;
// scale and intensity of a node point's ring
extern const float& COMBAT_NODEPOINT_RINGINTENSITY;
// colour of that ring
extern const float (&COMBAT_NODEPOINT_RINGCOLOR)[4];
// sensor shadow distance of small and large asteroids
extern const float& SMALL_ASTEROID_SENSOR_SHADOW_DIST;
// sensor shadow distance of small and large asteroids
extern const float& LARGE_ASTEROID_SENSOR_SHADOW_DIST;

void RegisterTerrainConstants();
