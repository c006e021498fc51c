#pragma once
// The star map's bar colours (BARCOLOR_STARMAP, BARCOLOR_STARMAPBG of
// Data/globals.txt), shared by the strategy main screen, its processing
// notice and the battle screen's bar: four floats each, red, green, blue, alpha.
const float* GetStarMapBarColour();
const float* GetStarMapBarBackgroundColour();
// The intelligence screen's and the ship popup's colours ("BARCOLOR_INTEL", "BARCOLOR_INTELBG").
extern float g_BarcolorIntel[4];
extern float g_BarcolorIntelbg[4];
