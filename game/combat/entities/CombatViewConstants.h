#pragma once
// Tunable constants of how the battle is shown: gun draw distances and the ship overlay.
// Values live in the data files; each name reads its constant.
#include <cstdint>
#include <string>

// distance up to which medium and small guns are drawn
extern const float& GUN_MEDIUM_VISIBLE_DISTANCE;
// distance up to which medium and small guns are drawn
extern const float& GUN_SMALL_VISIBLE_DISTANCE;
// the same for large and tiny guns; no code reads them
extern const float& GUN_LARGE_VISIBLE_DISTANCE;
// the same for large and tiny guns; no code reads them
extern const float& GUN_TINY_VISIBLE_DISTANCE;
// factor on those distances for far views
extern const float& GUN_FAR_VISIBILITY_MOD;
// pixels around the cursor the tactical view picks ships in
extern const float& COMBATHUD_MOUSE_PICKING_RADIUS;
// sprite of the ship overlay in the battle view
extern const std::string& COMBATHUD_SHIPOVERLAY_SPRITENAME;
// scale of that overlay
extern const float& COMBATHUD_SHIPOVERLAY_SCALE;
// colour of that overlay
extern const float (&COMBATHUD_SHIPOVERLAY_COLOR)[4];
// distances between which the overlay fades
extern const float& COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST;
// distances between which the overlay fades
extern const float& COMBATHUD_SHIPOVERLAY_FADE_MAX_DIST;
// models marking the selection and enemies
extern const std::string& COMBATHUD_MODEL_SELECTION;
// models marking the selection and enemies
extern const std::string& COMBATHUD_MODEL_ENEMY;

void RegisterCombatViewConstants();
