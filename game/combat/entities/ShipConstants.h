#pragma once
// Tunable constants of ships in battle: arrival sequences, behaviour, set-up, traffic and effects.
// Values live in the data files; each name reads its constant.
#include <cstdint>
#include <string>

// effect played when a destroyer, cruiser or dreadnought arrives through a deployed gate
extern const std::string& REZID_SPAWN_DEST_EFFECTNAME;
// effect played when a destroyer, cruiser or dreadnought arrives through a deployed gate
extern const std::string& REZID_SPAWN_CRUS_EFFECTNAME;
// effect played when a destroyer, cruiser or dreadnought arrives through a deployed gate
extern const std::string& REZID_SPAWN_DRED_EFFECTNAME;
// speed of a ship leaving the gate
extern const float& REZID_SPAWN_SPEED;
// gate-relative point at which an arriving destroyer or cruiser is placed
extern const float (&REZID_SPAWN_DEST_GATE_HEIGHT)[3];
// gate-relative point at which an arriving destroyer or cruiser is placed
extern const float (&REZID_SPAWN_CRUS_GATE_HEIGHT)[3];
// offset of the arriving ship by class
extern const float (&REZID_SPAWN_DEST_SHIP_OFFSET)[3];
// offset of the arriving ship by class
extern const float (&REZID_SPAWN_CRUS_SHIP_OFFSET)[3];
// offset of the arriving ship by class
extern const float (&REZID_SPAWN_DRED_SHIP_OFFSET)[3];
// effect of a farcast arrival by class
extern const std::string& REZID_FARCAST_SPAWN_DEST_EFFECTNAME;
// effect of a farcast arrival by class
extern const std::string& REZID_FARCAST_SPAWN_CRUS_EFFECTNAME;
// effect of a farcast arrival by class
extern const std::string& REZID_FARCAST_SPAWN_DRED_EFFECTNAME;
// duration of a farcast arrival
extern const float& REZID_FARCAST_SPAWN_TIME;
// delay between successive farcast arrivals
extern const float& REZID_FARCAST_SPAWN_OFFSET_TIME;
// distance covered during a farcast arrival by class
extern const float& REZID_FARCAST_SPAWN_DEST_DISTANCE;
// distance covered during a farcast arrival by class
extern const float& REZID_FARCAST_SPAWN_CRUS_DISTANCE;
// distance covered during a farcast arrival by class
extern const float& REZID_FARCAST_SPAWN_DRED_DISTANCE;
// delay between successive arrivals
extern const float& RORU_SPAWN_OFFSET_TIME;
// arrival distance factor by class
extern const float& RORU_SPAWN_DEST_DISTANCEMOD;
// arrival distance factor by class
extern const float& RORU_SPAWN_CRUS_DISTANCEMOD;
// arrival distance factor by class
extern const float& RORU_SPAWN_DRED_DISTANCEMOD;
// duration of an arrival
extern const float& RORU_SPAWN_TIME;
// delay after a ship enters the battle before its weapons may fire
extern const float& SHIP_INITIAL_WEAPONSFREE_DELAY;
// ceiling of the pursue stance: a larger magnitude is cut to it
extern const float& SHIP_PURSUE_CEILING;
// lower bound of a ship's maximum speed after damage modifiers
extern const float& SHIP_MIN_SPEED;
// lower bound of a ship's maximum rotation speed after damage modifiers
extern const float& SHIP_MIN_ROTSPEED;
// engine glow factor of Rededo ships
extern const float& SHIP_REDEDO_ENGINE_GLOW_MULTIPLIER;
// engine glow at rest
extern const float& SHIP_MINIMUM_ENGINE_GLOW;
// explosion sound by class
extern const std::string& SHIP_DEST_EXPLODE_SOUND;
// explosion sound by class
extern const std::string& SHIP_CRUS_EXPLODE_SOUND;
// explosion sound by class
extern const std::string& SHIP_DRED_EXPLODE_SOUND;
// distance range of that explosion sound by class
extern const float& SHIP_DEST_EXPLODE_SOUND_MINRANGE;
// distance range of that explosion sound by class
extern const float& SHIP_DEST_EXPLODE_SOUND_MAXRANGE;
// distance range of that explosion sound by class
extern const float& SHIP_CRUS_EXPLODE_SOUND_MINRANGE;
// distance range of that explosion sound by class
extern const float& SHIP_CRUS_EXPLODE_SOUND_MAXRANGE;
// distance range of that explosion sound by class
extern const float& SHIP_DRED_EXPLODE_SOUND_MINRANGE;
// distance range of that explosion sound by class
extern const float& SHIP_DRED_EXPLODE_SOUND_MAXRANGE;
// section explosion sound by class; no code reads it
extern const std::string& SHIP_SECTION_DEST_EXPLODE_SOUND;
// section explosion sound by class; no code reads it
extern const std::string& SHIP_SECTION_CRUS_EXPLODE_SOUND;
// section explosion sound by class; no code reads it
extern const std::string& SHIP_SECTION_DRED_EXPLODE_SOUND;
// section explosion sound range by class; no code reads it
extern const float& SHIP_SECTION_DEST_EXPLODE_SOUND_MINRANGE;
// section explosion sound range by class; no code reads it
extern const float& SHIP_SECTION_DEST_EXPLODE_SOUND_MAXRANGE;
// section explosion sound range by class; no code reads it
extern const float& SHIP_SECTION_CRUS_EXPLODE_SOUND_MINRANGE;
// section explosion sound range by class; no code reads it
extern const float& SHIP_SECTION_CRUS_EXPLODE_SOUND_MAXRANGE;
// section explosion sound range by class; no code reads it
extern const float& SHIP_SECTION_DRED_EXPLODE_SOUND_MINRANGE;
// section explosion sound range by class; no code reads it
extern const float& SHIP_SECTION_DRED_EXPLODE_SOUND_MAXRANGE;
// population damage when a destroyer, cruiser or dreadnought collides with a planet
extern const float& SHIP_PLANETCOL_DE_DAM_POP;
// population damage when a destroyer, cruiser or dreadnought collides with a planet
extern const float& SHIP_PLANETCOL_CR_DAM_POP;
// population damage when a destroyer, cruiser or dreadnought collides with a planet
extern const float& SHIP_PLANETCOL_DN_DAM_POP;
// infrastructure damage of that collision, in percent (value × 0.01)
extern const float& SHIP_PLANETCOL_DE_DAM_INFRA;
// infrastructure damage of that collision, in percent (value × 0.01)
extern const float& SHIP_PLANETCOL_CR_DAM_INFRA;
// infrastructure damage of that collision, in percent (value × 0.01)
extern const float& SHIP_PLANETCOL_DN_DAM_INFRA;
// resource bonus of that collision
extern const int32_t& SHIP_PLANETCOL_DE_RES_BONUS;
// resource bonus of that collision
extern const int32_t& SHIP_PLANETCOL_CR_RES_BONUS;
// resource bonus of that collision
extern const int32_t& SHIP_PLANETCOL_DN_RES_BONUS;
// effect shown on a ship shut down by EMP
extern const std::string& SHIP_EMP_SURFACE_EFFECT;
// duration of that effect
extern const float& SHIP_EMP_EFFECT_TIME;
// distance at which decals of ships without levels of detail fade
extern const float& SHIP_NOLOD_DECAL_FADE_DISTANCE;
// collision damage factor of a ship against a biomissile
extern const float& SHIP_COLL_VS_BIOMISSILE_DAMAGE_FACTOR;
// factor on the ship's dynamics while its emergency slow-down lasts
extern const float& SHIP_EMERGENCY_SLOW_SPEED_SCALE;
// how long the emergency slow-down lasts
extern const float& SHIP_EMERGENCY_SLOW_DURATION;
// a mine within this distance starts the emergency slow-down
extern const float& SHIP_MINE_ALARM_RANGE;
// delay before the sound of a deploy sequence starts
extern const float& SOUND_START_DELAY;
// delay between successive node-drive arrivals
extern const float& HUMAN_SPAWN_OFFSET_TIME;
// times of the stages of a node-drive arrival
extern const float& HUMAN_SPAWN_STAGE_TWO_TIME;
// times of the stages of a node-drive arrival
extern const float& HUMAN_SPAWN_STAGE_THREE_TIME;
// times of the stages of a node-drive arrival
extern const float& HUMAN_SPAWN_STAGE_FOUR_TIME;
// distance covered during a node-drive arrival
extern const float& HUMAN_SPAWN_OFFSET_DISTANCE;
// model of the node tube by class
extern const std::string& HUMAN_SPAWN_DEST_TUBEMODELNAME;
// model of the node tube by class
extern const std::string& HUMAN_SPAWN_CRUS_TUBEMODELNAME;
// model of the node tube by class
extern const std::string& HUMAN_SPAWN_DRED_TUBEMODELNAME;
// entry effect by class
extern const std::string& HUMAN_SPAWN_DEST_ENTRYEFFECTNAME;
// entry effect by class
extern const std::string& HUMAN_SPAWN_CRUS_ENTRYEFFECTNAME;
// entry effect by class
extern const std::string& HUMAN_SPAWN_DRED_ENTRYEFFECTNAME;
// file of the node-drive effect
extern const std::string& HUMAN_SPAWN_DRIVEFILENAME;
// arrival effect (used for every class)
extern const std::string& REDEDO_SPAWN_DEST_EFFECTNAME;
// arrival effect by class; no code reads it
extern const std::string& REDEDO_SPAWN_CRUS_EFFECTNAME;
// arrival effect by class; no code reads it
extern const std::string& REDEDO_SPAWN_DRED_EFFECTNAME;
// duration of an arrival
extern const float& REDEDO_SPAWN_DURATION;
// delay between successive arrivals
extern const float& REDEDO_SPAWN_OFFSET_TIME;
// angle added to the heading of a player's start point
extern const float& SHIP_STARTPOINT_ROTATE_BY;
// vertical offset of a Rezid player's start point
extern const float& SHIP_STARTPOINT_REZID_OFFSET;
// distance beyond which a ship is not drawn
extern const float& SHIP_MAX_VIEWDIST;
// draw distances of ship lights and effects; no code reads them
extern const float& SHIP_MAX_LIGHTS_VIEWDIST;
// draw distances of ship lights and effects; no code reads them
extern const float& SHIP_MAX_EFFECT_VIEWDIST;
// factor on SHIP_MAX_VIEWDIST for ships of a large design
extern const float& SHIP_LARGE_VIEWDIST_MOD;
// traffic priority of destroyers, cruisers and dreadnoughts; asteroids use SHIP_TRAFFIC_PRI_DN − 1
extern const int32_t& SHIP_TRAFFIC_PRI_DE;
// traffic priority of destroyers, cruisers and dreadnoughts; asteroids use SHIP_TRAFFIC_PRI_DN − 1
extern const int32_t& SHIP_TRAFFIC_PRI_CR;
// traffic priority of destroyers, cruisers and dreadnoughts; asteroids use SHIP_TRAFFIC_PRI_DN − 1
extern const int32_t& SHIP_TRAFFIC_PRI_DN;
// traffic priority of defence platforms, biomissiles, gate ships and assault shuttles
extern const int32_t& SHIP_TRAFFIC_PRI_DEFPLAT;
// traffic priority of defence platforms, biomissiles, gate ships and assault shuttles
extern const int32_t& SHIP_TRAFFIC_PRI_BIOMIS;
// traffic priority of defence platforms, biomissiles, gate ships and assault shuttles
extern const int32_t& SHIP_TRAFFIC_PRI_GATE;
// traffic priority of defence platforms, biomissiles, gate ships and assault shuttles
extern const int32_t& SHIP_TRAFFIC_PRI_ASHUTTLE;
// sound of a destroyed turret
extern const std::string& SHIP_TURRET_EXPLODE_SOUND;
// sounds of debris: show-off explosion, collision, explosion
extern const std::string& SHIP_DEBRIS_SHOWOFF_EXPLODE_SOUND;
// sounds of debris: show-off explosion, collision, explosion
extern const std::string& SHIP_DEBRIS_COLLIDE_SOUND;
// sounds of debris: show-off explosion, collision, explosion
extern const std::string& SHIP_DEBRIS_EXPLODE_SOUND;
// mass range of debris pieces
extern const float& SHIP_DEBRIS_MIN_MASS;
// mass range of debris pieces
extern const float& SHIP_DEBRIS_MAX_MASS;
// health threshold compared when a ship loads to set up its damage effects
extern const float& SHIP_MIN_HEALTH_FOR_DAMAGEFX;
// interval of the check for nearby planets
extern const float& SHIP_PLANET_PROXIMITY_CHECK_PERIOD;
// time to cloak or decloak
extern const float& SHIP_CLOAK_DELAY;
// time of the intangibility fades
extern const float& SHIP_INTANG_DELAY;
// cloak effect seen by allies; no code reads it
extern const std::string& SHIP_ALLY_CLOAK_EFFECT;
// intangibility effect
extern const std::string& SHIP_INTANG_EFFECT;
// badge effect of a cloaked ship
extern const std::string& SHIP_CLOAK_BADGE_EFFECT;
// tint of a cloaked ship seen by allies and by enemies
extern const float (&SHIP_ALLY_CLOAK_COLOR)[4];
// tint of a cloaked ship seen by allies and by enemies
extern const float (&SHIP_ENEMY_CLOAK_COLOR)[4];
// length of the gate deployment animation
extern const float& SHIP_GATE_DEPLOYED_ANIM_TIME;
// ranges of jammer and spotter equipment
extern const float& SHIP_JAMMER_RANGE;
// ranges of jammer and spotter equipment
extern const float& SHIP_SPOTTER_RANGE;
// distance kept by the break-off stance
extern const float& SHIP_BREAKOFF_RANGE;
// distance from the gate at which arriving ships defending a gate are placed
extern const float& SHIP_DEFENDING_GATE_ORBIT_DISTANCE;
// EMP shutdown time factor by class
extern const float& SHIP_DE_EMPSHUTDOWNFACTOR;
// EMP shutdown time factor by class
extern const float& SHIP_CR_EMPSHUTDOWNFACTOR;
// EMP shutdown time factor by class
extern const float& SHIP_DN_EMPSHUTDOWNFACTOR;
// largest number of damage decals by class
extern const int32_t& SHIP_DE_MAX_DECALS;
// largest number of damage decals by class
extern const int32_t& SHIP_CR_MAX_DECALS;
// largest number of damage decals by class
extern const int32_t& SHIP_DN_MAX_DECALS;
// range at which quantum chaff draws missiles
extern const float& SHIP_QUANTUMCHAFF_ATTRACT_RANGE;
// rotational momentum given to a ship shut down by EMP
extern const float& SHIP_EMPTUMBLE_ROTMOMENTUM;
// particle effect and sound of a ship collision
extern const std::string& SHIP_COLL_PARTICLES;
// particle effect and sound of a ship collision
extern const std::string& SHIP_COLL_SOUND;
// near range of the collision sound
extern const float& SHIP_COLL_SOUND_MINRANGE;
// contact speed at or above which a collision makes the ship's movement drift, and for how long
extern const float& SHIP_COLL_DRIFT_SPEED_THRESHOLD;
// contact speed at or above which a collision makes the ship's movement drift, and for how long
extern const float& SHIP_COLL_DRIFT_DURATION;
// manoeuvre factor for a destroyed section
extern const float& SHIP_DEAD_SECTION_MANEUVER_FACTOR;
// manoeuvre factor of stutter-warp ships in deep space
extern const float& SHIP_STUTTERWARP_DEEPSPACE_MANEUVER_FACTOR;
// general ship explosion sound
extern const std::string& SHIP_EXPLODE_SOUND;
// destroyer explosion particle systems: command, mission and engine section, fireball
extern const std::string& SHIP_DE_CMD_EXPLODE_PSYS;
// destroyer explosion particle systems: command, mission and engine section, fireball
extern const std::string& SHIP_DE_MIS_EXPLODE_PSYS;
// destroyer explosion particle systems: command, mission and engine section, fireball
extern const std::string& SHIP_DE_ENG_EXPLODE_PSYS;
// destroyer explosion particle systems: command, mission and engine section, fireball
extern const std::string& SHIP_DE_EXPLODE_FIREBALL_PSYS;
// the same for cruisers
extern const std::string& SHIP_CR_CMD_EXPLODE_PSYS;
// the same for cruisers
extern const std::string& SHIP_CR_MIS_EXPLODE_PSYS;
// the same for cruisers
extern const std::string& SHIP_CR_ENG_EXPLODE_PSYS;
// the same for cruisers
extern const std::string& SHIP_CR_EXPLODE_FIREBALL_PSYS;
// the same for dreadnoughts
extern const std::string& SHIP_DN_CMD_EXPLODE_PSYS;
// the same for dreadnoughts
extern const std::string& SHIP_DN_MIS_EXPLODE_PSYS;
// the same for dreadnoughts
extern const std::string& SHIP_DN_ENG_EXPLODE_PSYS;
// the same for dreadnoughts
extern const std::string& SHIP_DN_EXPLODE_FIREBALL_PSYS;
// largest crew count
extern const int32_t& SHIP_MAX_CREW;
// particle system of escaping crew by species
extern const std::string& SHIP_HUMAN_CREW_PSYS;
// particle system of escaping crew by species
extern const std::string& SHIP_REZID_CREW_PSYS;
// particle system of escaping crew by species
extern const std::string& SHIP_REDEDO_CREW_PSYS;
// particle system of escaping crew by species
extern const std::string& SHIP_RORU_CREW_PSYS;
// particle system of escaping crew by species
extern const std::string& SHIP_VARU_CREW_PSYS;

void RegisterShipConstants();
