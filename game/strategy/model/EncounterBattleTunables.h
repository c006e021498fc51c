#pragma once
// The tunable constants of Data/encounters.txt that the battle reads: the gap
// kept between the players' formations at the start of a battle. A key the
// file lacks leaves 0.

extern float g_EncounterStartPointSeparation; // ENCOUNTER_STARTPOINT_SEPARATION
// How far from the centre an owned asteroid monitor starts when its player
// fields it.
extern float g_AsteroidMonitorStartRangeOwned; // ASTEROIDMONITOR_START_RANGE_OWNED
