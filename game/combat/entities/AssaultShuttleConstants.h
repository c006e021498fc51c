#pragma once
// Tunable constants of assault shuttles, registered with the other combat entities.
// Values live in the data files; each name reads its constant.
#include <cstdint>
#include <string>

// particle system and sound of a strafing explosion
extern const std::string& ASSAULTSHUTTLE_STRAFE_EXPLOSION_PSYS_NAME;
// particle system and sound of a strafing explosion
extern const std::string& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_NAME;
// distance range of that sound
extern const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MINDIST;
// distance range of that sound
extern const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MAXDIST;
// chance in percent (value × 0.01) tested for each undocked assault shuttle when the results of a battle are
// applied
extern const int32_t& ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE;

// fewest and most explosions of a strafing burst
extern const int32_t& ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS;
extern const int32_t& ASSAULTSHUTTLE_STRAFE_MAX_EXPLOSIONS;
// seconds before a burst, randomised by 20% either way
extern const float& ASSAULTSHUTTLE_STRAFE_DELAY;
// random offset of both explosion angles at each burst (radians)
extern const float& ASSAULTSHUTTLE_STRAFE_INIT_ROTSTEP;
// seconds between two explosions of a burst
extern const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_PERIOD;
// bound of the per-explosion angle steps (radians)
extern const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_ROTSTEP;
// how far a shuttle first flies straight away from its carrier, and stands
// off a runway before landing on it
extern const float& ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST;

void RegisterAssaultShuttleConstants();
