#pragma once
// Tunable constants of the battle's planet. Values live in the data files;
// each name reads its constant.

// added to the planet's bounding radius for its owner's tactical sensor sphere
extern const float& PLANET_TAC_SENSOR_RANGE;
// added to the planet's bounding radius for its owner's spotting sphere
extern const float& PLANET_SPOTTER_RANGE;

void RegisterPlanetConstants();
