/*
 * Binds four bar colours to named constants of Data/globals.txt; two are reached through getters,
 * the other two are globals that callers read directly.
 */
#include "game/ui/controls/BarColours.h"

#include "engine/core/GlobalConsts.h"

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
float s_BarColorStarmap[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_BarColorStarmapBg[4] = {0.0f, 0.0f, 0.0f, 1.0f};
GlobalConstEntry s_BarColorStarmapEntry(s_BarColorStarmap, "BARCOLOR_STARMAP", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BarColorStarmapBgEntry(s_BarColorStarmapBg, "BARCOLOR_STARMAPBG", ParseConstColor,
                                          kGlobalsFile);

} // namespace

// Outside the unnamed namespace because the header declares them extern; all zero, alpha included,
// until a value is loaded.
float g_BarcolorIntel[4] = {};
float g_BarcolorIntelbg[4] = {};
namespace {
GlobalConstEntry s_BarcolorIntelEntry(g_BarcolorIntel, "BARCOLOR_INTEL", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BarcolorIntelbgEntry(g_BarcolorIntelbg, "BARCOLOR_INTELBG", ParseConstColor, kGlobalsFile);
} // namespace

const float* GetStarMapBarColour()
{
    // Points at the array itself, so a caller must not free it.
    return s_BarColorStarmap;
}

const float* GetStarMapBarBackgroundColour()
{
    return s_BarColorStarmapBg;
}

void RegisterBarColoursLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
