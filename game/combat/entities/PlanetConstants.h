#pragma once
// Tunable constants of the battle's planet. Values live in the data files;
// each name reads its constant.
#include <cstdint>

// added to the planet's bounding radius for its owner's tactical sensor sphere
extern const float& PLANET_TAC_SENSOR_RANGE;
// added to the planet's bounding radius for its owner's spotting sphere
extern const float& PLANET_SPOTTER_RANGE;
// seconds between two thinks of the planet's defences
extern const float& PLANET_THINK_PERIOD;
// no missile leaves the planet before this battle time (seconds)
extern const float& PLANET_INITIAL_HOLDFIRE_DELAY;
// the defences look for targets this far around a launch point
extern const float& PLANET_TARGET_SEEK_RANGE;
// the target is drawn from this many nearest candidates
extern const int32_t& PLANET_SELECT_TARGET_FROM_X_NEAREST;
// fewest and most missiles fired at one target before choosing again
extern const int32_t& PLANET_TARGET_MIN_VOLLEYS;
extern const int32_t& PLANET_TARGET_MAX_VOLLEYS;
// seconds before a ground unit that could not leave tries again
extern const float& PLANET_GROUNDUNIT_LEAVE_DELAY;

void RegisterPlanetConstants();
