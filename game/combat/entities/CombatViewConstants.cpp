/*
 * Gives each battle view constant a private variable, an entry tying that variable to its key,
 * parser and data file, and a public const reference to read it through. Other code sees a loaded
 * value through the reference without a lookup by key and cannot assign to it. Until a value is
 * loaded, reads give 0 or an empty string.
 */
#include "game/combat/entities/CombatViewConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

// A zero known at compile time is in place before any constructor runs, so nothing can overwrite a
// loaded value with it during start-up.
float s_GunMediumVisibleDistance = 0;
// The entry gets the variable's address, so parser and variable must agree: ParseConstFloat for a
// float, ParseConstString for a std::string, ParseConstColor for four floats.
GlobalConstEntry s_GunMediumVisibleDistanceEntry(&s_GunMediumVisibleDistance, "GUN_MEDIUM_VISIBLE_DISTANCE",
                                                 ParseConstFloat, "data/globals.txt");
float s_GunSmallVisibleDistance = 0;
GlobalConstEntry s_GunSmallVisibleDistanceEntry(&s_GunSmallVisibleDistance, "GUN_SMALL_VISIBLE_DISTANCE",
                                                ParseConstFloat, "data/globals.txt");
float s_GunLargeVisibleDistance = 0;
GlobalConstEntry s_GunLargeVisibleDistanceEntry(&s_GunLargeVisibleDistance, "GUN_LARGE_VISIBLE_DISTANCE",
                                                ParseConstFloat, "data/globals.txt");
float s_GunTinyVisibleDistance = 0;
GlobalConstEntry s_GunTinyVisibleDistanceEntry(&s_GunTinyVisibleDistance, "GUN_TINY_VISIBLE_DISTANCE",
                                               ParseConstFloat, "data/globals.txt");
float s_GunFarVisibilityMod = 0;
GlobalConstEntry s_GunFarVisibilityModEntry(&s_GunFarVisibilityMod, "GUN_FAR_VISIBILITY_MOD", ParseConstFloat,
                                            "data/globals.txt");
float s_CombathudMousePickingRadius = 0;
GlobalConstEntry s_CombathudMousePickingRadiusEntry(&s_CombathudMousePickingRadius,
                                                    "COMBATHUD_MOUSE_PICKING_RADIUS", ParseConstFloat,
                                                    "Data/globals.txt");
// Unlike the floats, a string is built by a constructor at start-up. Standing above its entry, it
// is built before the entry takes its address and destroyed after it.
std::string s_CombathudShipoverlaySpritename;
GlobalConstEntry s_CombathudShipoverlaySpritenameEntry(&s_CombathudShipoverlaySpritename,
                                                       "COMBATHUD_SHIPOVERLAY_SPRITENAME", ParseConstString,
                                                       "Data/globals.txt");
float s_CombathudShipoverlayScale = 0;
GlobalConstEntry s_CombathudShipoverlayScaleEntry(&s_CombathudShipoverlayScale, "COMBATHUD_SHIPOVERLAY_SCALE",
                                                  ParseConstFloat, "Data/globals.txt");
// The empty braces set all four components to 0.
float s_CombathudShipoverlayColor[4]{};
GlobalConstEntry s_CombathudShipoverlayColorEntry(&s_CombathudShipoverlayColor, "COMBATHUD_SHIPOVERLAY_COLOR",
                                                  ParseConstColor, "Data/globals.txt");
float s_CombathudShipoverlayFadeMinDist = 0;
GlobalConstEntry s_CombathudShipoverlayFadeMinDistEntry(&s_CombathudShipoverlayFadeMinDist,
                                                        "COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST",
                                                        ParseConstFloat, "Data/globals.txt");
float s_CombathudShipoverlayFadeMaxDist = 0;
GlobalConstEntry s_CombathudShipoverlayFadeMaxDistEntry(&s_CombathudShipoverlayFadeMaxDist,
                                                        "COMBATHUD_SHIPOVERLAY_FADE_MAX_DIST",
                                                        ParseConstFloat, "Data/globals.txt");
std::string s_CombathudModelSelection;
GlobalConstEntry s_CombathudModelSelectionEntry(&s_CombathudModelSelection, "COMBATHUD_MODEL_SELECTION",
                                                ParseConstString, "Data/globals.txt");
std::string s_CombathudModelEnemy;
GlobalConstEntry s_CombathudModelEnemyEntry(&s_CombathudModelEnemy, "COMBATHUD_MODEL_ENEMY", ParseConstString,
                                            "Data/globals.txt");

} // namespace

// These references are bound before start-up constructors run, but what they show then is still
// the initial value. Reading one from another file's static initialiser is too early for the data
// file's value, and a string may not be constructed yet.
const float& GUN_MEDIUM_VISIBLE_DISTANCE = s_GunMediumVisibleDistance;
const float& GUN_SMALL_VISIBLE_DISTANCE = s_GunSmallVisibleDistance;
const float& GUN_LARGE_VISIBLE_DISTANCE = s_GunLargeVisibleDistance;
const float& GUN_TINY_VISIBLE_DISTANCE = s_GunTinyVisibleDistance;
const float& GUN_FAR_VISIBILITY_MOD = s_GunFarVisibilityMod;
const float& COMBATHUD_MOUSE_PICKING_RADIUS = s_CombathudMousePickingRadius;
const std::string& COMBATHUD_SHIPOVERLAY_SPRITENAME = s_CombathudShipoverlaySpritename;
const float& COMBATHUD_SHIPOVERLAY_SCALE = s_CombathudShipoverlayScale;
// The reference keeps the array length in its type, so a definition with another number of
// components would not compile against the header.
const float (&COMBATHUD_SHIPOVERLAY_COLOR)[4] = s_CombathudShipoverlayColor;
const float& COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST = s_CombathudShipoverlayFadeMinDist;
const float& COMBATHUD_SHIPOVERLAY_FADE_MAX_DIST = s_CombathudShipoverlayFadeMaxDist;
const std::string& COMBATHUD_MODEL_SELECTION = s_CombathudModelSelection;
const std::string& COMBATHUD_MODEL_ENEMY = s_CombathudModelEnemy;

void RegisterCombatViewConstants()
{
    // __FILE__ names the file it is written in, so this call has to stay beside the entries it is
    // meant for.
    RegisterConstantsDeclaredIn(__FILE__);
}
