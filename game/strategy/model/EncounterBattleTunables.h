#pragma once
// The tunable constants of Data/encounters.txt that the battle reads: the gap
// kept between the players' formations at the start of a battle. A key the
// file lacks leaves 0.

extern float g_EncounterStartPointSeparation; // ENCOUNTER_STARTPOINT_SEPARATION
