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

void RegisterAssaultShuttleConstants();
