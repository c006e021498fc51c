/*
 * Defines tunable values for ships in combat, read from text under Data/Combat, and exposes them
 * to other code as read-only names. Each value has three linked parts: private storage, a
 * GlobalConstEntry that joins the storage's address to a key, a parser and a data path, and a
 * public const reference bound to the same storage. A value written through the address given to
 * the entry therefore shows up through the reference, with no copy to refresh. Until that write
 * happens, a reader sees zero or an empty string, so values must not be copied out during static
 * initialization. RegisterShipConstants identifies this group of constants by passing on this
 * source file's path.
 */
#include "game/combat/entities/ShipConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

// Storage comes before its entry throughout this namespace. Objects in one source file are
// constructed in the order they are defined and destroyed in reverse, so the string outlives the
// entry that was given its address. Keep that order when adding a pair.
std::string s_RezidSpawnDestEffectname;
// The four arguments are the destination, the key, the parser and the data file. The entry is not
// named again in this file: constructing it is its whole purpose, so it is not dead code. The key
// repeats the name of the public reference defined further down, and as it is a plain string the
// compiler cannot notice when one is renamed without the other.
GlobalConstEntry s_RezidSpawnDestEffectnameEntry(&s_RezidSpawnDestEffectname, "REZID_SPAWN_DEST_EFFECTNAME",
                                                 ParseConstString, "Data/Combat/Ship.txt");
// DEST, CRUS and DRED variants are separate variables with separate keys, not elements of a table.
// Code that needs one of them has to choose the matching name itself, and a new variant needs its
// own storage, entry and reference.
std::string s_RezidSpawnCrusEffectname;
GlobalConstEntry s_RezidSpawnCrusEffectnameEntry(&s_RezidSpawnCrusEffectname, "REZID_SPAWN_CRUS_EFFECTNAME",
                                                 ParseConstString, "Data/Combat/Ship.txt");
std::string s_RezidSpawnDredEffectname;
GlobalConstEntry s_RezidSpawnDredEffectnameEntry(&s_RezidSpawnDredEffectname, "REZID_SPAWN_DRED_EFFECTNAME",
                                                 ParseConstString, "Data/Combat/Ship.txt");
// The zero is in place before any constructor in the program runs, so an early reader gets 0 and
// not an indeterminate value. It is a placeholder for the time before loading and says nothing
// about a sensible speed.
float s_RezidSpawnSpeed = 0;
GlobalConstEntry s_RezidSpawnSpeedEntry(&s_RezidSpawnSpeed, "REZID_SPAWN_SPEED", ParseConstFloat,
                                        "Data/Combat/Ship.txt");
// The empty braces set all three floats to zero. The length has to suit the parser named in the
// entry: ParseConstVec3 is paired with three-float arrays here, while ParseConstColor further down
// is paired with four-float arrays.
float s_RezidSpawnDestGateHeight[3]{};
// Taking the address of the array gives a pointer to the whole float[3], not a pointer to a
// pointer. Its address is the same as that of element 0, so the components lie at byte offsets 0,
// 4 and 8 from it with 4-byte floats.
GlobalConstEntry s_RezidSpawnDestGateHeightEntry(&s_RezidSpawnDestGateHeight, "REZID_SPAWN_DEST_GATE_HEIGHT",
                                                 ParseConstVec3, "Data/Combat/Ship.txt");
// Gate heights exist for DEST and CRUS only; there is no DRED key in this group, although the
// effect names and ship offsets have one. Code that handles the three variants alike cannot assume
// a gate height for DRED.
float s_RezidSpawnCrusGateHeight[3]{};
GlobalConstEntry s_RezidSpawnCrusGateHeightEntry(&s_RezidSpawnCrusGateHeight, "REZID_SPAWN_CRUS_GATE_HEIGHT",
                                                 ParseConstVec3, "Data/Combat/Ship.txt");
// Held as a full three-component vector, unlike the farcast distances below, which are single
// floats. The two kinds of value cannot be swapped without changing storage, parser and public
// reference together.
float s_RezidSpawnDestShipOffset[3]{};
GlobalConstEntry s_RezidSpawnDestShipOffsetEntry(&s_RezidSpawnDestShipOffset, "REZID_SPAWN_DEST_SHIP_OFFSET",
                                                 ParseConstVec3, "Data/Combat/Ship.txt");
float s_RezidSpawnCrusShipOffset[3]{};
GlobalConstEntry s_RezidSpawnCrusShipOffsetEntry(&s_RezidSpawnCrusShipOffset, "REZID_SPAWN_CRUS_SHIP_OFFSET",
                                                 ParseConstVec3, "Data/Combat/Ship.txt");
float s_RezidSpawnDredShipOffset[3]{};
GlobalConstEntry s_RezidSpawnDredShipOffsetEntry(&s_RezidSpawnDredShipOffset, "REZID_SPAWN_DRED_SHIP_OFFSET",
                                                 ParseConstVec3, "Data/Combat/Ship.txt");
// The farcast keys have their own storage and do not fall back to the plain REZID_SPAWN names. If
// only REZID_SPAWN_DEST_EFFECTNAME has been loaded, this string is still empty.
std::string s_RezidFarcastSpawnDestEffectname;
GlobalConstEntry s_RezidFarcastSpawnDestEffectnameEntry(&s_RezidFarcastSpawnDestEffectname,
                                                        "REZID_FARCAST_SPAWN_DEST_EFFECTNAME",
                                                        ParseConstString, "Data/Combat/Ship.txt");
std::string s_RezidFarcastSpawnCrusEffectname;
GlobalConstEntry s_RezidFarcastSpawnCrusEffectnameEntry(&s_RezidFarcastSpawnCrusEffectname,
                                                        "REZID_FARCAST_SPAWN_CRUS_EFFECTNAME",
                                                        ParseConstString, "Data/Combat/Ship.txt");
std::string s_RezidFarcastSpawnDredEffectname;
GlobalConstEntry s_RezidFarcastSpawnDredEffectnameEntry(&s_RezidFarcastSpawnDredEffectname,
                                                        "REZID_FARCAST_SPAWN_DRED_EFFECTNAME",
                                                        ParseConstString, "Data/Combat/Ship.txt");
// One time serves all three farcast variants, whereas the distances that follow are given per
// variant. Changing this key therefore affects DEST, CRUS and DRED together.
float s_RezidFarcastSpawnTime = 0;
GlobalConstEntry s_RezidFarcastSpawnTimeEntry(&s_RezidFarcastSpawnTime, "REZID_FARCAST_SPAWN_TIME",
                                              ParseConstFloat, "Data/Combat/Ship.txt");
// Kept apart from REZID_FARCAST_SPAWN_TIME and not added to it here. With 3 in the time key and 1
// in this one, the two names read 3 and 1, and any combining is up to the code that uses them.
float s_RezidFarcastSpawnOffsetTime = 0;
GlobalConstEntry s_RezidFarcastSpawnOffsetTimeEntry(&s_RezidFarcastSpawnOffsetTime,
                                                    "REZID_FARCAST_SPAWN_OFFSET_TIME", ParseConstFloat,
                                                    "Data/Combat/Ship.txt");
// A scalar per variant, so it carries a length but no direction. The direction has to come from
// the code that reads it.
float s_RezidFarcastSpawnDestDistance = 0;
GlobalConstEntry s_RezidFarcastSpawnDestDistanceEntry(&s_RezidFarcastSpawnDestDistance,
                                                      "REZID_FARCAST_SPAWN_DEST_DISTANCE", ParseConstFloat,
                                                      "Data/Combat/Ship.txt");
float s_RezidFarcastSpawnCrusDistance = 0;
GlobalConstEntry s_RezidFarcastSpawnCrusDistanceEntry(&s_RezidFarcastSpawnCrusDistance,
                                                      "REZID_FARCAST_SPAWN_CRUS_DISTANCE", ParseConstFloat,
                                                      "Data/Combat/Ship.txt");
float s_RezidFarcastSpawnDredDistance = 0;
GlobalConstEntry s_RezidFarcastSpawnDredDistanceEntry(&s_RezidFarcastSpawnDredDistance,
                                                      "REZID_FARCAST_SPAWN_DRED_DISTANCE", ParseConstFloat,
                                                      "Data/Combat/Ship.txt");
// The RORU group has timing and distance values but no effect names, unlike the REZID and REDEDO
// groups. A lookup that expects an effect name for every group finds none here.
float s_RoruSpawnOffsetTime = 0;
GlobalConstEntry s_RoruSpawnOffsetTimeEntry(&s_RoruSpawnOffsetTime, "RORU_SPAWN_OFFSET_TIME", ParseConstFloat,
                                            "Data/Combat/Ship.txt");
// This is stored as a bare number, with no base distance beside it in the RORU group. It starts at
// 0 rather than 1, so before loading it is neutral if added to a distance but not if multiplied by
// one.
float s_RoruSpawnDestDistancemod = 0;
GlobalConstEntry s_RoruSpawnDestDistancemodEntry(&s_RoruSpawnDestDistancemod, "RORU_SPAWN_DEST_DISTANCEMOD",
                                                 ParseConstFloat, "Data/Combat/Ship.txt");
float s_RoruSpawnCrusDistancemod = 0;
GlobalConstEntry s_RoruSpawnCrusDistancemodEntry(&s_RoruSpawnCrusDistancemod, "RORU_SPAWN_CRUS_DISTANCEMOD",
                                                 ParseConstFloat, "Data/Combat/Ship.txt");
float s_RoruSpawnDredDistancemod = 0;
GlobalConstEntry s_RoruSpawnDredDistancemodEntry(&s_RoruSpawnDredDistancemod, "RORU_SPAWN_DRED_DISTANCEMOD",
                                                 ParseConstFloat, "Data/Combat/Ship.txt");
// Its position after the distance values has no effect on loading, since each entry carries its
// own key and address. Entries can be reordered as long as each stays behind its own storage.
float s_RoruSpawnTime = 0;
GlobalConstEntry s_RoruSpawnTimeEntry(&s_RoruSpawnTime, "RORU_SPAWN_TIME", ParseConstFloat,
                                      "Data/Combat/Ship.txt");
// Nothing in this file records the unit. The number is handed on as the parser stores it, so the
// unit is an agreement between the data file and the code that applies the delay.
float s_ShipInitialWeaponsfreeDelay = 0;
GlobalConstEntry s_ShipInitialWeaponsfreeDelayEntry(&s_ShipInitialWeaponsfreeDelay,
                                                    "SHIP_INITIAL_WEAPONSFREE_DELAY", ParseConstFloat,
                                                    "Data/Combat/Ship.txt");
float s_ShipPursueCeiling = 0;
GlobalConstEntry s_ShipPursueCeilingEntry(&s_ShipPursueCeiling, "SHIP_PURSUE_CEILING", ParseConstFloat,
                                          "Data/Combat/Ship.txt");
// Read with the plain float parser, while the rotation speed next to it uses ParseConstDegrees.
// The two minimums look alike but do not share a parser, so copying one entry to make the other
// would change how the text is interpreted.
float s_ShipMinSpeed = 0;
GlobalConstEntry s_ShipMinSpeedEntry(&s_ShipMinSpeed, "SHIP_MIN_SPEED", ParseConstFloat,
                                     "Data/Combat/Ship.txt");
// One of two values here parsed by ParseConstDegrees, the other being SHIP_STARTPOINT_ROTATE_BY.
// The storage is an ordinary float, so its type gives no hint that it is an angle quantity.
// Readers should rely on the unit that the parser produces, not on the number as typed in the data
// file.
float s_ShipMinRotspeed = 0;
GlobalConstEntry s_ShipMinRotspeedEntry(&s_ShipMinRotspeed, "SHIP_MIN_ROTSPEED", ParseConstDegrees,
                                        "Data/Combat/Ship.txt");
// A multiplier that begins at 0, not 1. Before loading, a glow of 0.8 multiplied by it gives 0, so
// an unloaded value shows up as no glow and not as an unmodified one.
float s_ShipRededoEngineGlowMultiplier = 0;
GlobalConstEntry s_ShipRededoEngineGlowMultiplierEntry(&s_ShipRededoEngineGlowMultiplier,
                                                       "SHIP_REDEDO_ENGINE_GLOW_MULTIPLIER", ParseConstFloat,
                                                       "Data/Combat/Ship.txt");
// Independent of the multiplier above: this file does not clamp one against the other. Whether the
// minimum is applied before or after multiplying is decided where both are read.
float s_ShipMinimumEngineGlow = 0;
GlobalConstEntry s_ShipMinimumEngineGlowEntry(&s_ShipMinimumEngineGlow, "SHIP_MINIMUM_ENGINE_GLOW",
                                              ParseConstFloat, "Data/Combat/Ship.txt");
// Sounds are kept as strings, so they are resolved by the code that plays them and not here. A
// misspelled name in the data file is still a valid string and cannot be detected at this level.
std::string s_ShipDestExplodeSound;
GlobalConstEntry s_ShipDestExplodeSoundEntry(&s_ShipDestExplodeSound, "SHIP_DEST_EXPLODE_SOUND",
                                             ParseConstString, "Data/Combat/Ship.txt");
std::string s_ShipCrusExplodeSound;
GlobalConstEntry s_ShipCrusExplodeSoundEntry(&s_ShipCrusExplodeSound, "SHIP_CRUS_EXPLODE_SOUND",
                                             ParseConstString, "Data/Combat/Ship.txt");
std::string s_ShipDredExplodeSound;
GlobalConstEntry s_ShipDredExplodeSoundEntry(&s_ShipDredExplodeSound, "SHIP_DRED_EXPLODE_SOUND",
                                             ParseConstString, "Data/Combat/Ship.txt");
// The minimum and maximum range of a sound are two unrelated entries. Either can be changed alone,
// and the pair is stored as given: nothing here swaps or compares them. Before loading both are 0,
// which makes the range between them zero wide, so a falloff that divides by max minus min needs
// loaded values.
float s_ShipDestExplodeSoundMinrange = 0;
GlobalConstEntry s_ShipDestExplodeSoundMinrangeEntry(&s_ShipDestExplodeSoundMinrange,
                                                     "SHIP_DEST_EXPLODE_SOUND_MINRANGE", ParseConstFloat,
                                                     "Data/Combat/Ship.txt");
float s_ShipDestExplodeSoundMaxrange = 0;
GlobalConstEntry s_ShipDestExplodeSoundMaxrangeEntry(&s_ShipDestExplodeSoundMaxrange,
                                                     "SHIP_DEST_EXPLODE_SOUND_MAXRANGE", ParseConstFloat,
                                                     "Data/Combat/Ship.txt");
float s_ShipCrusExplodeSoundMinrange = 0;
GlobalConstEntry s_ShipCrusExplodeSoundMinrangeEntry(&s_ShipCrusExplodeSoundMinrange,
                                                     "SHIP_CRUS_EXPLODE_SOUND_MINRANGE", ParseConstFloat,
                                                     "Data/Combat/Ship.txt");
float s_ShipCrusExplodeSoundMaxrange = 0;
GlobalConstEntry s_ShipCrusExplodeSoundMaxrangeEntry(&s_ShipCrusExplodeSoundMaxrange,
                                                     "SHIP_CRUS_EXPLODE_SOUND_MAXRANGE", ParseConstFloat,
                                                     "Data/Combat/Ship.txt");
float s_ShipDredExplodeSoundMinrange = 0;
GlobalConstEntry s_ShipDredExplodeSoundMinrangeEntry(&s_ShipDredExplodeSoundMinrange,
                                                     "SHIP_DRED_EXPLODE_SOUND_MINRANGE", ParseConstFloat,
                                                     "Data/Combat/Ship.txt");
float s_ShipDredExplodeSoundMaxrange = 0;
GlobalConstEntry s_ShipDredExplodeSoundMaxrangeEntry(&s_ShipDredExplodeSoundMaxrange,
                                                     "SHIP_DRED_EXPLODE_SOUND_MAXRANGE", ParseConstFloat,
                                                     "Data/Combat/Ship.txt");
// The SHIP_SECTION sounds form a second set beside the SHIP_DEST, SHIP_CRUS and SHIP_DRED ones.
// Neither set stands in for the other, so changing an explosion sound for ships leaves the section
// sound as it was.
std::string s_ShipSectionDestExplodeSound;
GlobalConstEntry s_ShipSectionDestExplodeSoundEntry(&s_ShipSectionDestExplodeSound,
                                                    "SHIP_SECTION_DEST_EXPLODE_SOUND", ParseConstString,
                                                    "Data/Combat/Ship.txt");
std::string s_ShipSectionCrusExplodeSound;
GlobalConstEntry s_ShipSectionCrusExplodeSoundEntry(&s_ShipSectionCrusExplodeSound,
                                                    "SHIP_SECTION_CRUS_EXPLODE_SOUND", ParseConstString,
                                                    "Data/Combat/Ship.txt");
std::string s_ShipSectionDredExplodeSound;
GlobalConstEntry s_ShipSectionDredExplodeSoundEntry(&s_ShipSectionDredExplodeSound,
                                                    "SHIP_SECTION_DRED_EXPLODE_SOUND", ParseConstString,
                                                    "Data/Combat/Ship.txt");
// Section sounds have their own ranges too, which lets them carry a different distance from the
// whole-ship sounds. These keys differ from the earlier ones only by the word SECTION, so check it
// when editing the data file.
float s_ShipSectionDestExplodeSoundMinrange = 0;
GlobalConstEntry s_ShipSectionDestExplodeSoundMinrangeEntry(&s_ShipSectionDestExplodeSoundMinrange,
                                                            "SHIP_SECTION_DEST_EXPLODE_SOUND_MINRANGE",
                                                            ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipSectionDestExplodeSoundMaxrange = 0;
GlobalConstEntry s_ShipSectionDestExplodeSoundMaxrangeEntry(&s_ShipSectionDestExplodeSoundMaxrange,
                                                            "SHIP_SECTION_DEST_EXPLODE_SOUND_MAXRANGE",
                                                            ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipSectionCrusExplodeSoundMinrange = 0;
GlobalConstEntry s_ShipSectionCrusExplodeSoundMinrangeEntry(&s_ShipSectionCrusExplodeSoundMinrange,
                                                            "SHIP_SECTION_CRUS_EXPLODE_SOUND_MINRANGE",
                                                            ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipSectionCrusExplodeSoundMaxrange = 0;
GlobalConstEntry s_ShipSectionCrusExplodeSoundMaxrangeEntry(&s_ShipSectionCrusExplodeSoundMaxrange,
                                                            "SHIP_SECTION_CRUS_EXPLODE_SOUND_MAXRANGE",
                                                            ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipSectionDredExplodeSoundMinrange = 0;
GlobalConstEntry s_ShipSectionDredExplodeSoundMinrangeEntry(&s_ShipSectionDredExplodeSoundMinrange,
                                                            "SHIP_SECTION_DRED_EXPLODE_SOUND_MINRANGE",
                                                            ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipSectionDredExplodeSoundMaxrange = 0;
GlobalConstEntry s_ShipSectionDredExplodeSoundMaxrangeEntry(&s_ShipSectionDredExplodeSoundMaxrange,
                                                            "SHIP_SECTION_DRED_EXPLODE_SOUND_MAXRANGE",
                                                            ParseConstFloat, "Data/Combat/Ship.txt");
// Start of a grid of nine values: DE, CR and DN crossed with DAM_POP, DAM_INFRA and RES_BONUS. The
// first two rows are floats and the last is integers. Adding another column means three new keys,
// not one.
float s_ShipPlanetcolDeDamPop = 0;
GlobalConstEntry s_ShipPlanetcolDeDamPopEntry(&s_ShipPlanetcolDeDamPop, "SHIP_PLANETCOL_DE_DAM_POP",
                                              ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipPlanetcolCrDamPop = 0;
GlobalConstEntry s_ShipPlanetcolCrDamPopEntry(&s_ShipPlanetcolCrDamPop, "SHIP_PLANETCOL_CR_DAM_POP",
                                              ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipPlanetcolDnDamPop = 0;
GlobalConstEntry s_ShipPlanetcolDnDamPopEntry(&s_ShipPlanetcolDnDamPop, "SHIP_PLANETCOL_DN_DAM_POP",
                                              ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipPlanetcolDeDamInfra = 0;
GlobalConstEntry s_ShipPlanetcolDeDamInfraEntry(&s_ShipPlanetcolDeDamInfra, "SHIP_PLANETCOL_DE_DAM_INFRA",
                                                ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipPlanetcolCrDamInfra = 0;
GlobalConstEntry s_ShipPlanetcolCrDamInfraEntry(&s_ShipPlanetcolCrDamInfra, "SHIP_PLANETCOL_CR_DAM_INFRA",
                                                ParseConstFloat, "Data/Combat/Ship.txt");
float s_ShipPlanetcolDnDamInfra = 0;
GlobalConstEntry s_ShipPlanetcolDnDamInfraEntry(&s_ShipPlanetcolDnDamInfra, "SHIP_PLANETCOL_DN_DAM_INFRA",
                                                ParseConstFloat, "Data/Combat/Ship.txt");
// The bonus is an integer, so it needs ParseConstInt. Parser and storage must agree on the type
// because the parser is named separately from the variable. If the bits of the float 1.0 were
// written into this int32_t, it would read back as 1065353216 and not as 1.
int32_t s_ShipPlanetcolDeResBonus = 0;
GlobalConstEntry s_ShipPlanetcolDeResBonusEntry(&s_ShipPlanetcolDeResBonus, "SHIP_PLANETCOL_DE_RES_BONUS",
                                                ParseConstInt, "Data/Combat/Ship.txt");
int32_t s_ShipPlanetcolCrResBonus = 0;
GlobalConstEntry s_ShipPlanetcolCrResBonusEntry(&s_ShipPlanetcolCrResBonus, "SHIP_PLANETCOL_CR_RES_BONUS",
                                                ParseConstInt, "Data/Combat/Ship.txt");
int32_t s_ShipPlanetcolDnResBonus = 0;
GlobalConstEntry s_ShipPlanetcolDnResBonusEntry(&s_ShipPlanetcolDnResBonus, "SHIP_PLANETCOL_DN_RES_BONUS",
                                                ParseConstInt, "Data/Combat/Ship.txt");
// The effect name and the time after it are loaded as two separate keys. Having one does not imply
// having the other, so a loaded name can be seen together with a time that is still 0.
std::string s_ShipEmpSurfaceEffect;
GlobalConstEntry s_ShipEmpSurfaceEffectEntry(&s_ShipEmpSurfaceEffect, "SHIP_EMP_SURFACE_EFFECT",
                                             ParseConstString, "Data/Combat/Ship.txt");
float s_ShipEmpEffectTime = 0;
GlobalConstEntry s_ShipEmpEffectTimeEntry(&s_ShipEmpEffectTime, "SHIP_EMP_EFFECT_TIME", ParseConstFloat,
                                          "Data/Combat/Ship.txt");
float s_ShipNolodDecalFadeDistance = 0;
GlobalConstEntry s_ShipNolodDecalFadeDistanceEntry(&s_ShipNolodDecalFadeDistance,
                                                   "SHIP_NOLOD_DECAL_FADE_DISTANCE", ParseConstFloat,
                                                   "Data/Combat/Ship.txt");
// This factor also starts at 0. Multiplying a damage of 100 by it before loading gives 0, so the
// collision damage would vanish instead of passing through unscaled.
float s_ShipCollVsBiomissileDamageFactor = 0;
GlobalConstEntry s_ShipCollVsBiomissileDamageFactorEntry(&s_ShipCollVsBiomissileDamageFactor,
                                                         "SHIP_COLL_VS_BIOMISSILE_DAMAGE_FACTOR",
                                                         ParseConstFloat, "Data/Combat/Ship.txt");
// The scale and the duration that follows describe one slowdown in two keys. They are stored side
// by side without being combined, so tuning the slowdown means looking at both: the scale sets how
// strong it is and the duration how long it lasts.
float s_ShipEmergencySlowSpeedScale = 0;
GlobalConstEntry s_ShipEmergencySlowSpeedScaleEntry(&s_ShipEmergencySlowSpeedScale,
                                                    "SHIP_EMERGENCY_SLOW_SPEED_SCALE", ParseConstFloat,
                                                    "Data/Combat/Ship.txt");
float s_ShipEmergencySlowDuration = 0;
GlobalConstEntry s_ShipEmergencySlowDurationEntry(&s_ShipEmergencySlowDuration,
                                                  "SHIP_EMERGENCY_SLOW_DURATION", ParseConstFloat,
                                                  "Data/Combat/Ship.txt");
float s_ShipMineAlarmRange = 0;
GlobalConstEntry s_ShipMineAlarmRangeEntry(&s_ShipMineAlarmRange, "SHIP_MINE_ALARM_RANGE", ParseConstFloat,
                                           "Data/Combat/Ship.txt");
// The key has no SHIP prefix although it belongs to the same group and data source. Searching for
// SHIP_ misses it, and its public name sits in the global namespace without anything that marks it
// as a ship value.
float s_SoundStartDelay = 0;
GlobalConstEntry s_SoundStartDelayEntry(&s_SoundStartDelay, "SOUND_START_DELAY", ParseConstFloat,
                                        "Data/Combat/Ship.txt");
// The HUMAN group has times for stages two, three and four but no key for stage one. The stage
// numbers are part of the names and not array positions, so there is no index to shift if a stage
// is added.
float s_HumanSpawnOffsetTime = 0;
GlobalConstEntry s_HumanSpawnOffsetTimeEntry(&s_HumanSpawnOffsetTime, "HUMAN_SPAWN_OFFSET_TIME",
                                             ParseConstFloat, "Data/Combat/ship.txt");
// The stage times are stored one by one and not accumulated. If the keys for stages two to four
// hold 1, 2 and 3, the names read 1, 2 and 3 and not 1, 3 and 6. Code that needs running totals
// has to add them itself.
float s_HumanSpawnStageTwoTime = 0;
GlobalConstEntry s_HumanSpawnStageTwoTimeEntry(&s_HumanSpawnStageTwoTime, "HUMAN_SPAWN_STAGE_TWO_TIME",
                                               ParseConstFloat, "Data/Combat/ship.txt");
float s_HumanSpawnStageThreeTime = 0;
GlobalConstEntry s_HumanSpawnStageThreeTimeEntry(&s_HumanSpawnStageThreeTime, "HUMAN_SPAWN_STAGE_THREE_TIME",
                                                 ParseConstFloat, "Data/Combat/ship.txt");
float s_HumanSpawnStageFourTime = 0;
GlobalConstEntry s_HumanSpawnStageFourTimeEntry(&s_HumanSpawnStageFourTime, "HUMAN_SPAWN_STAGE_FOUR_TIME",
                                                ParseConstFloat, "Data/Combat/ship.txt");
// A single distance for the whole HUMAN group, unlike the REZID farcast group with a distance for
// each of DEST, CRUS and DRED.
float s_HumanSpawnOffsetDistance = 0;
GlobalConstEntry s_HumanSpawnOffsetDistanceEntry(&s_HumanSpawnOffsetDistance, "HUMAN_SPAWN_OFFSET_DISTANCE",
                                                 ParseConstFloat, "Data/Combat/ship.txt");
// The tube model and the entry effect below are chosen separately for each variant, so six strings
// have to be filled for a complete set. Pairing the DEST model with the DEST effect is left to the
// reader of these names.
std::string s_HumanSpawnDestTubemodelname;
GlobalConstEntry s_HumanSpawnDestTubemodelnameEntry(&s_HumanSpawnDestTubemodelname,
                                                    "HUMAN_SPAWN_DEST_TUBEMODELNAME", ParseConstString,
                                                    "Data/Combat/ship.txt");
std::string s_HumanSpawnCrusTubemodelname;
GlobalConstEntry s_HumanSpawnCrusTubemodelnameEntry(&s_HumanSpawnCrusTubemodelname,
                                                    "HUMAN_SPAWN_CRUS_TUBEMODELNAME", ParseConstString,
                                                    "Data/Combat/ship.txt");
std::string s_HumanSpawnDredTubemodelname;
GlobalConstEntry s_HumanSpawnDredTubemodelnameEntry(&s_HumanSpawnDredTubemodelname,
                                                    "HUMAN_SPAWN_DRED_TUBEMODELNAME", ParseConstString,
                                                    "Data/Combat/ship.txt");
std::string s_HumanSpawnDestEntryeffectname;
GlobalConstEntry s_HumanSpawnDestEntryeffectnameEntry(&s_HumanSpawnDestEntryeffectname,
                                                      "HUMAN_SPAWN_DEST_ENTRYEFFECTNAME", ParseConstString,
                                                      "Data/Combat/ship.txt");
std::string s_HumanSpawnCrusEntryeffectname;
GlobalConstEntry s_HumanSpawnCrusEntryeffectnameEntry(&s_HumanSpawnCrusEntryeffectname,
                                                      "HUMAN_SPAWN_CRUS_ENTRYEFFECTNAME", ParseConstString,
                                                      "Data/Combat/ship.txt");
std::string s_HumanSpawnDredEntryeffectname;
GlobalConstEntry s_HumanSpawnDredEntryeffectnameEntry(&s_HumanSpawnDredEntryeffectname,
                                                      "HUMAN_SPAWN_DRED_ENTRYEFFECTNAME", ParseConstString,
                                                      "Data/Combat/ship.txt");
// Shared by all variants: there is one drive file name next to three tube models and three entry
// effects. A drive that differs by variant would need new keys and a choice in the code that reads
// this one.
std::string s_HumanSpawnDrivefilename;
GlobalConstEntry s_HumanSpawnDrivefilenameEntry(&s_HumanSpawnDrivefilename, "HUMAN_SPAWN_DRIVEFILENAME",
                                                ParseConstString, "Data/Combat/ship.txt");
// REDEDO follows the three-name pattern of the REZID effects but with its own storage, so the two
// groups can be tuned without affecting each other.
std::string s_RededoSpawnDestEffectname;
GlobalConstEntry s_RededoSpawnDestEffectnameEntry(&s_RededoSpawnDestEffectname,
                                                  "REDEDO_SPAWN_DEST_EFFECTNAME", ParseConstString,
                                                  "Data/Combat/ship.txt");
std::string s_RededoSpawnCrusEffectname;
GlobalConstEntry s_RededoSpawnCrusEffectnameEntry(&s_RededoSpawnCrusEffectname,
                                                  "REDEDO_SPAWN_CRUS_EFFECTNAME", ParseConstString,
                                                  "Data/Combat/ship.txt");
std::string s_RededoSpawnDredEffectname;
GlobalConstEntry s_RededoSpawnDredEffectnameEntry(&s_RededoSpawnDredEffectname,
                                                  "REDEDO_SPAWN_DRED_EFFECTNAME", ParseConstString,
                                                  "Data/Combat/ship.txt");
// The key ends in DURATION, where the RORU and farcast groups use TIME. Keys are spelled out for
// each group and not built from a common pattern, so a name cannot be derived by swapping the
// group prefix alone.
float s_RededoSpawnDuration = 0;
GlobalConstEntry s_RededoSpawnDurationEntry(&s_RededoSpawnDuration, "REDEDO_SPAWN_DURATION", ParseConstFloat,
                                            "Data/Combat/ship.txt");
float s_RededoSpawnOffsetTime = 0;
GlobalConstEntry s_RededoSpawnOffsetTimeEntry(&s_RededoSpawnOffsetTime, "REDEDO_SPAWN_OFFSET_TIME",
                                              ParseConstFloat, "Data/Combat/ship.txt");
// The second value that goes through ParseConstDegrees. Use the same angle unit for it as for
// SHIP_MIN_ROTSPEED, since both come out of the same parser.
float s_ShipStartpointRotateBy = 0;
GlobalConstEntry s_ShipStartpointRotateByEntry(&s_ShipStartpointRotateBy, "SHIP_STARTPOINT_ROTATE_BY",
                                               ParseConstDegrees, "Data/Combat/ship.txt");
// A plain scalar despite the word offset, in contrast to REZID_SPAWN_DEST_SHIP_OFFSET, which has
// three components. The axis or direction it applies along is not part of the data.
float s_ShipStartpointRezidOffset = 0;
GlobalConstEntry s_ShipStartpointRezidOffsetEntry(&s_ShipStartpointRezidOffset,
                                                  "SHIP_STARTPOINT_REZID_OFFSET", ParseConstFloat,
                                                  "Data/Combat/ship.txt");
// The general, light and effect view distances are three independent limits. Raising this one does
// not raise the other two, and their relative order is whatever the data file gives.
float s_ShipMaxViewdist = 0;
GlobalConstEntry s_ShipMaxViewdistEntry(&s_ShipMaxViewdist, "SHIP_MAX_VIEWDIST", ParseConstFloat,
                                        "Data/Combat/ship.txt");
float s_ShipMaxLightsViewdist = 0;
GlobalConstEntry s_ShipMaxLightsViewdistEntry(&s_ShipMaxLightsViewdist, "SHIP_MAX_LIGHTS_VIEWDIST",
                                              ParseConstFloat, "Data/Combat/ship.txt");
float s_ShipMaxEffectViewdist = 0;
GlobalConstEntry s_ShipMaxEffectViewdistEntry(&s_ShipMaxEffectViewdist, "SHIP_MAX_EFFECT_VIEWDIST",
                                              ParseConstFloat, "Data/Combat/ship.txt");
// Kept separate from the distances above, which are stored unmodified. Code that wants a modified
// distance has to apply this value itself, and must not expect SHIP_MAX_VIEWDIST to include it
// already.
float s_ShipLargeViewdistMod = 0;
GlobalConstEntry s_ShipLargeViewdistModEntry(&s_ShipLargeViewdistMod, "SHIP_LARGE_VIEWDIST_MOD",
                                             ParseConstFloat, "Data/Combat/ship.txt");
// First of seven integer priorities. Before loading all seven are 0 and so compare equal, which
// means an ordering based on them is decided by its tie-breaking rule alone. Distinct values are
// not enforced, so ties remain possible after loading too.
int32_t s_ShipTrafficPriDe = 0;
GlobalConstEntry s_ShipTrafficPriDeEntry(&s_ShipTrafficPriDe, "SHIP_TRAFFIC_PRI_DE", ParseConstInt,
                                         "Data/Combat/ship.txt");
int32_t s_ShipTrafficPriCr = 0;
GlobalConstEntry s_ShipTrafficPriCrEntry(&s_ShipTrafficPriCr, "SHIP_TRAFFIC_PRI_CR", ParseConstInt,
                                         "Data/Combat/ship.txt");
int32_t s_ShipTrafficPriDn = 0;
GlobalConstEntry s_ShipTrafficPriDnEntry(&s_ShipTrafficPriDn, "SHIP_TRAFFIC_PRI_DN", ParseConstInt,
                                         "Data/Combat/ship.txt");
// From here the priorities go beyond the DE, CR and DN variants used elsewhere. A switch over
// those three covers less than half of the seven keys, so each further kind needs its own case.
int32_t s_ShipTrafficPriDefplat = 0;
GlobalConstEntry s_ShipTrafficPriDefplatEntry(&s_ShipTrafficPriDefplat, "SHIP_TRAFFIC_PRI_DEFPLAT",
                                              ParseConstInt, "Data/Combat/ship.txt");
int32_t s_ShipTrafficPriBiomis = 0;
GlobalConstEntry s_ShipTrafficPriBiomisEntry(&s_ShipTrafficPriBiomis, "SHIP_TRAFFIC_PRI_BIOMIS",
                                             ParseConstInt, "Data/Combat/ship.txt");
int32_t s_ShipTrafficPriGate = 0;
GlobalConstEntry s_ShipTrafficPriGateEntry(&s_ShipTrafficPriGate, "SHIP_TRAFFIC_PRI_GATE", ParseConstInt,
                                           "Data/Combat/ship.txt");
int32_t s_ShipTrafficPriAshuttle = 0;
GlobalConstEntry s_ShipTrafficPriAshuttleEntry(&s_ShipTrafficPriAshuttle, "SHIP_TRAFFIC_PRI_ASHUTTLE",
                                               ParseConstInt, "Data/Combat/ship.txt");
// This sound comes without range keys, unlike the ship and section explosion sounds. The code that
// plays it has to take its ranges from somewhere else.
std::string s_ShipTurretExplodeSound;
GlobalConstEntry s_ShipTurretExplodeSoundEntry(&s_ShipTurretExplodeSound, "SHIP_TURRET_EXPLODE_SOUND",
                                               ParseConstString, "Data/Combat/ship.txt");
// Debris has three sound names with no fallback between them. This one and
// SHIP_DEBRIS_EXPLODE_SOUND differ by a single word in the key, yet fill different strings.
std::string s_ShipDebrisShowoffExplodeSound;
GlobalConstEntry s_ShipDebrisShowoffExplodeSoundEntry(&s_ShipDebrisShowoffExplodeSound,
                                                      "SHIP_DEBRIS_SHOWOFF_EXPLODE_SOUND", ParseConstString,
                                                      "Data/Combat/ship.txt");
std::string s_ShipDebrisCollideSound;
GlobalConstEntry s_ShipDebrisCollideSoundEntry(&s_ShipDebrisCollideSound, "SHIP_DEBRIS_COLLIDE_SOUND",
                                               ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipDebrisExplodeSound;
GlobalConstEntry s_ShipDebrisExplodeSoundEntry(&s_ShipDebrisExplodeSound, "SHIP_DEBRIS_EXPLODE_SOUND",
                                               ParseConstString, "Data/Combat/ship.txt");
// The two mass bounds are loaded separately and are both 0 at first, so only a mass of exactly 0
// lies within them until they are filled.
float s_ShipDebrisMinMass = 0;
GlobalConstEntry s_ShipDebrisMinMassEntry(&s_ShipDebrisMinMass, "SHIP_DEBRIS_MIN_MASS", ParseConstFloat,
                                          "Data/Combat/ship.txt");
float s_ShipDebrisMaxMass = 0;
GlobalConstEntry s_ShipDebrisMaxMassEntry(&s_ShipDebrisMaxMass, "SHIP_DEBRIS_MAX_MASS", ParseConstFloat,
                                          "Data/Combat/ship.txt");
// With the initial 0, a test such as health below this limit is false for every health of 0 or
// more. The threshold takes effect once a positive number has been loaded.
float s_ShipMinHealthForDamagefx = 0;
GlobalConstEntry s_ShipMinHealthForDamagefxEntry(&s_ShipMinHealthForDamagefx, "SHIP_MIN_HEALTH_FOR_DAMAGEFX",
                                                 ParseConstFloat, "Data/Combat/ship.txt");
// A period of 0 means that a check of the form elapsed time at least equal to the period succeeds
// at once, every time it is made. The loaded value is what spaces the checks out.
float s_ShipPlanetProximityCheckPeriod = 0;
GlobalConstEntry s_ShipPlanetProximityCheckPeriodEntry(&s_ShipPlanetProximityCheckPeriod,
                                                       "SHIP_PLANET_PROXIMITY_CHECK_PERIOD", ParseConstFloat,
                                                       "Data/Combat/ship.txt");
// The cloak delay and the intangibility delay are separate keys, so changing how long one takes
// leaves the other alone. At 0, neither adds any wait.
float s_ShipCloakDelay = 0;
GlobalConstEntry s_ShipCloakDelayEntry(&s_ShipCloakDelay, "SHIP_CLOAK_DELAY", ParseConstFloat,
                                       "Data/Combat/ship.txt");
float s_ShipIntangDelay = 0;
GlobalConstEntry s_ShipIntangDelayEntry(&s_ShipIntangDelay, "SHIP_INTANG_DELAY", ParseConstFloat,
                                        "Data/Combat/ship.txt");
// This effect is specific to allies, and there is no matching enemy effect key, although both
// sides have a color below. Do not assume the two sides are symmetrical when extending this group.
std::string s_ShipAllyCloakEffect;
GlobalConstEntry s_ShipAllyCloakEffectEntry(&s_ShipAllyCloakEffect, "SHIP_ALLY_CLOAK_EFFECT",
                                            ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipIntangEffect;
GlobalConstEntry s_ShipIntangEffectEntry(&s_ShipIntangEffect, "SHIP_INTANG_EFFECT", ParseConstString,
                                         "Data/Combat/ship.txt");
std::string s_ShipCloakBadgeEffect;
GlobalConstEntry s_ShipCloakBadgeEffectEntry(&s_ShipCloakBadgeEffect, "SHIP_CLOAK_BADGE_EFFECT",
                                             ParseConstString, "Data/Combat/ship.txt");
// Four floats, matched to ParseConstColor. All four begin at 0, the last component included. The
// component order and scale are those the parser produces, so code using this array must follow
// the parser and not the notation used in the data file.
float s_ShipAllyCloakColor[4]{};
GlobalConstEntry s_ShipAllyCloakColorEntry(&s_ShipAllyCloakColor, "SHIP_ALLY_CLOAK_COLOR", ParseConstColor,
                                           "Data/Combat/ship.txt");
float s_ShipEnemyCloakColor[4]{};
GlobalConstEntry s_ShipEnemyCloakColorEntry(&s_ShipEnemyCloakColor, "SHIP_ENEMY_CLOAK_COLOR", ParseConstColor,
                                            "Data/Combat/ship.txt");
float s_ShipGateDeployedAnimTime = 0;
GlobalConstEntry s_ShipGateDeployedAnimTimeEntry(&s_ShipGateDeployedAnimTime, "SHIP_GATE_DEPLOYED_ANIM_TIME",
                                                 ParseConstFloat, "Data/Combat/ship.txt");
// The jammer, spotter and breakoff ranges are unrelated to each other and hold plain distances.
// Code that compares squared distances must square them first: a range of 30 has to be compared as
// 900.
float s_ShipJammerRange = 0;
GlobalConstEntry s_ShipJammerRangeEntry(&s_ShipJammerRange, "SHIP_JAMMER_RANGE", ParseConstFloat,
                                        "Data/Combat/ship.txt");
float s_ShipSpotterRange = 0;
GlobalConstEntry s_ShipSpotterRangeEntry(&s_ShipSpotterRange, "SHIP_SPOTTER_RANGE", ParseConstFloat,
                                         "Data/Combat/ship.txt");
float s_ShipBreakoffRange = 0;
GlobalConstEntry s_ShipBreakoffRangeEntry(&s_ShipBreakoffRange, "SHIP_BREAKOFF_RANGE", ParseConstFloat,
                                          "Data/Combat/ship.txt");
float s_ShipDefendingGateOrbitDistance = 0;
GlobalConstEntry s_ShipDefendingGateOrbitDistanceEntry(&s_ShipDefendingGateOrbitDistance,
                                                       "SHIP_DEFENDING_GATE_ORBIT_DISTANCE", ParseConstFloat,
                                                       "Data/Combat/ship.txt");
// The factor is given for each of DE, CR and DN with no common default. A new variant that is
// missing from this set would have no value to fall back on.
float s_ShipDeEmpshutdownfactor = 0;
GlobalConstEntry s_ShipDeEmpshutdownfactorEntry(&s_ShipDeEmpshutdownfactor, "SHIP_DE_EMPSHUTDOWNFACTOR",
                                                ParseConstFloat, "Data/Combat/ship.txt");
float s_ShipCrEmpshutdownfactor = 0;
GlobalConstEntry s_ShipCrEmpshutdownfactorEntry(&s_ShipCrEmpshutdownfactor, "SHIP_CR_EMPSHUTDOWNFACTOR",
                                                ParseConstFloat, "Data/Combat/ship.txt");
float s_ShipDnEmpshutdownfactor = 0;
GlobalConstEntry s_ShipDnEmpshutdownfactorEntry(&s_ShipDnEmpshutdownfactor, "SHIP_DN_EMPSHUTDOWNFACTOR",
                                                ParseConstFloat, "Data/Combat/ship.txt");
// Limits on a count, hence integers. While a limit is 0, a test such as count less than limit
// fails from the start, so no decal would be admitted before loading.
int32_t s_ShipDeMaxDecals = 0;
GlobalConstEntry s_ShipDeMaxDecalsEntry(&s_ShipDeMaxDecals, "SHIP_DE_MAX_DECALS", ParseConstInt,
                                        "Data/Combat/ship.txt");
int32_t s_ShipCrMaxDecals = 0;
GlobalConstEntry s_ShipCrMaxDecalsEntry(&s_ShipCrMaxDecals, "SHIP_CR_MAX_DECALS", ParseConstInt,
                                        "Data/Combat/ship.txt");
int32_t s_ShipDnMaxDecals = 0;
GlobalConstEntry s_ShipDnMaxDecalsEntry(&s_ShipDnMaxDecals, "SHIP_DN_MAX_DECALS", ParseConstInt,
                                        "Data/Combat/ship.txt");
float s_ShipQuantumchaffAttractRange = 0;
GlobalConstEntry s_ShipQuantumchaffAttractRangeEntry(&s_ShipQuantumchaffAttractRange,
                                                     "SHIP_QUANTUMCHAFF_ATTRACT_RANGE", ParseConstFloat,
                                                     "Data/Combat/ship.txt");
float s_ShipEmptumbleRotmomentum = 0;
GlobalConstEntry s_ShipEmptumbleRotmomentumEntry(&s_ShipEmptumbleRotmomentum, "SHIP_EMPTUMBLE_ROTMOMENTUM",
                                                 ParseConstFloat, "Data/Combat/ship.txt");
// Collision settings are spread over several keys: particles, sound, sound range and drift. They
// load independently, so an empty particle name does not imply that the sound name is empty as
// well.
std::string s_ShipCollParticles;
GlobalConstEntry s_ShipCollParticlesEntry(&s_ShipCollParticles, "SHIP_COLL_PARTICLES", ParseConstString,
                                          "Data/Combat/ship.txt");
std::string s_ShipCollSound;
GlobalConstEntry s_ShipCollSoundEntry(&s_ShipCollSound, "SHIP_COLL_SOUND", ParseConstString,
                                      "Data/Combat/ship.txt");
// There is a minimum range for the collision sound but no maximum key, unlike the ship and section
// explosion sounds, which have both. The upper limit has to come from the code that plays it.
float s_ShipCollSoundMinrange = 0;
GlobalConstEntry s_ShipCollSoundMinrangeEntry(&s_ShipCollSoundMinrange, "SHIP_COLL_SOUND_MINRANGE",
                                              ParseConstFloat, "Data/Combat/ship.txt");
// The threshold is a speed and the duration below is a time, so they answer different questions:
// whether drifting begins, and how long it goes on. At a threshold of 0, a test for speed above
// the threshold passes for any movement at all.
float s_ShipCollDriftSpeedThreshold = 0;
GlobalConstEntry s_ShipCollDriftSpeedThresholdEntry(&s_ShipCollDriftSpeedThreshold,
                                                    "SHIP_COLL_DRIFT_SPEED_THRESHOLD", ParseConstFloat,
                                                    "Data/Combat/ship.txt");
float s_ShipCollDriftDuration = 0;
GlobalConstEntry s_ShipCollDriftDurationEntry(&s_ShipCollDriftDuration, "SHIP_COLL_DRIFT_DURATION",
                                              ParseConstFloat, "Data/Combat/ship.txt");
// This and the stutterwarp factor that follows are stored as independent numbers. If both were
// applied to one ship, 0.5 and 0.4 would give 0.2, but no combined value is kept here.
float s_ShipDeadSectionManeuverFactor = 0;
GlobalConstEntry s_ShipDeadSectionManeuverFactorEntry(&s_ShipDeadSectionManeuverFactor,
                                                      "SHIP_DEAD_SECTION_MANEUVER_FACTOR", ParseConstFloat,
                                                      "Data/Combat/ship.txt");
float s_ShipStutterwarpDeepspaceManeuverFactor = 0;
GlobalConstEntry s_ShipStutterwarpDeepspaceManeuverFactorEntry(&s_ShipStutterwarpDeepspaceManeuverFactor,
                                                               "SHIP_STUTTERWARP_DEEPSPACE_MANEUVER_FACTOR",
                                                               ParseConstFloat, "Data/Combat/ship.txt");
// A further key beside the DEST, CRUS and DRED explosion sounds, with storage of its own. Setting
// it does not fill those three, and setting them does not fill this one.
std::string s_ShipExplodeSound;
GlobalConstEntry s_ShipExplodeSoundEntry(&s_ShipExplodeSound, "SHIP_EXPLODE_SOUND", ParseConstString,
                                         "Data/Combat/ship.txt");
// Start of a grid of twelve names: CMD, MIS, ENG and a fireball for each of DE, CR and DN. Every
// cell is a separate string, so a name left out of the data file leaves just that one cell without
// a value and does not borrow from its neighbours.
std::string s_ShipDeCmdExplodePsys;
GlobalConstEntry s_ShipDeCmdExplodePsysEntry(&s_ShipDeCmdExplodePsys, "SHIP_DE_CMD_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipDeMisExplodePsys;
GlobalConstEntry s_ShipDeMisExplodePsysEntry(&s_ShipDeMisExplodePsys, "SHIP_DE_MIS_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipDeEngExplodePsys;
GlobalConstEntry s_ShipDeEngExplodePsysEntry(&s_ShipDeEngExplodePsys, "SHIP_DE_ENG_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
// The word order changes for the fireball: EXPLODE comes before FIREBALL, while the three names
// above put CMD, MIS or ENG before EXPLODE. A key assembled by substituting one word would not
// match this one.
std::string s_ShipDeExplodeFireballPsys;
GlobalConstEntry s_ShipDeExplodeFireballPsysEntry(&s_ShipDeExplodeFireballPsys,
                                                  "SHIP_DE_EXPLODE_FIREBALL_PSYS", ParseConstString,
                                                  "Data/Combat/ship.txt");
std::string s_ShipCrCmdExplodePsys;
GlobalConstEntry s_ShipCrCmdExplodePsysEntry(&s_ShipCrCmdExplodePsys, "SHIP_CR_CMD_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipCrMisExplodePsys;
GlobalConstEntry s_ShipCrMisExplodePsysEntry(&s_ShipCrMisExplodePsys, "SHIP_CR_MIS_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipCrEngExplodePsys;
GlobalConstEntry s_ShipCrEngExplodePsysEntry(&s_ShipCrEngExplodePsys, "SHIP_CR_ENG_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipCrExplodeFireballPsys;
GlobalConstEntry s_ShipCrExplodeFireballPsysEntry(&s_ShipCrExplodeFireballPsys,
                                                  "SHIP_CR_EXPLODE_FIREBALL_PSYS", ParseConstString,
                                                  "Data/Combat/ship.txt");
std::string s_ShipDnCmdExplodePsys;
GlobalConstEntry s_ShipDnCmdExplodePsysEntry(&s_ShipDnCmdExplodePsys, "SHIP_DN_CMD_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipDnMisExplodePsys;
GlobalConstEntry s_ShipDnMisExplodePsysEntry(&s_ShipDnMisExplodePsys, "SHIP_DN_MIS_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipDnEngExplodePsys;
GlobalConstEntry s_ShipDnEngExplodePsysEntry(&s_ShipDnEngExplodePsys, "SHIP_DN_ENG_EXPLODE_PSYS",
                                             ParseConstString, "Data/Combat/ship.txt");
std::string s_ShipDnExplodeFireballPsys;
GlobalConstEntry s_ShipDnExplodeFireballPsysEntry(&s_ShipDnExplodeFireballPsys,
                                                  "SHIP_DN_EXPLODE_FIREBALL_PSYS", ParseConstString,
                                                  "Data/Combat/ship.txt");
// An integer count that applies across all the crew groups listed below. There is no separate
// limit per group.
int32_t s_ShipMaxCrew = 0;
GlobalConstEntry s_ShipMaxCrewEntry(&s_ShipMaxCrew, "SHIP_MAX_CREW", ParseConstInt, "Data/Combat/ship.txt");
// Crew effects are keyed by HUMAN, REZID, REDEDO, RORU and VARU, and not by DE, CR and DN. Adding
// another group here means one new string with its entry and public reference.
std::string s_ShipHumanCrewPsys;
GlobalConstEntry s_ShipHumanCrewPsysEntry(&s_ShipHumanCrewPsys, "SHIP_HUMAN_CREW_PSYS", ParseConstString,
                                          "Data/Combat/ship.txt");
std::string s_ShipRezidCrewPsys;
GlobalConstEntry s_ShipRezidCrewPsysEntry(&s_ShipRezidCrewPsys, "SHIP_REZID_CREW_PSYS", ParseConstString,
                                          "Data/Combat/ship.txt");
std::string s_ShipRededoCrewPsys;
GlobalConstEntry s_ShipRededoCrewPsysEntry(&s_ShipRededoCrewPsys, "SHIP_REDEDO_CREW_PSYS", ParseConstString,
                                           "Data/Combat/ship.txt");
std::string s_ShipRoruCrewPsys;
GlobalConstEntry s_ShipRoruCrewPsysEntry(&s_ShipRoruCrewPsys, "SHIP_RORU_CREW_PSYS", ParseConstString,
                                         "Data/Combat/ship.txt");
// VARU appears in this file only with a crew effect. It has no spawn keys of its own, unlike the
// other four groups, so spawn code cannot look for VARU names here.
std::string s_ShipVaruCrewPsys;
GlobalConstEntry s_ShipVaruCrewPsysEntry(&s_ShipVaruCrewPsys, "SHIP_VARU_CREW_PSYS", ParseConstString,
                                         "Data/Combat/ship.txt");

} // namespace

// The public names are references, so reading one always reaches the current storage, while const
// stops callers from assigning through it. They have external linkage although their targets are
// hidden in the unnamed namespace. Binding to a static object needs no run-time code, so the
// references are usable before constructors run, even though the values behind them are not loaded
// yet.
const std::string& REZID_SPAWN_DEST_EFFECTNAME = s_RezidSpawnDestEffectname;
const std::string& REZID_SPAWN_CRUS_EFFECTNAME = s_RezidSpawnCrusEffectname;
const std::string& REZID_SPAWN_DRED_EFFECTNAME = s_RezidSpawnDredEffectname;
// This must stay a reference. Declaring it as a plain const float would copy the number during
// initialization, and if the key were later loaded as 25, the copy would still read 0.
const float& REZID_SPAWN_SPEED = s_RezidSpawnSpeed;
// The parentheses make this a reference to an array of three floats; without them it would be an
// array of references, which the language does not allow. The length stays part of the type, so
// sizeof gives the size of all three floats and an array of another length cannot be bound.
const float (&REZID_SPAWN_DEST_GATE_HEIGHT)[3] = s_RezidSpawnDestGateHeight;
const float (&REZID_SPAWN_CRUS_GATE_HEIGHT)[3] = s_RezidSpawnCrusGateHeight;
const float (&REZID_SPAWN_DEST_SHIP_OFFSET)[3] = s_RezidSpawnDestShipOffset;
const float (&REZID_SPAWN_CRUS_SHIP_OFFSET)[3] = s_RezidSpawnCrusShipOffset;
const float (&REZID_SPAWN_DRED_SHIP_OFFSET)[3] = s_RezidSpawnDredShipOffset;
const std::string& REZID_FARCAST_SPAWN_DEST_EFFECTNAME = s_RezidFarcastSpawnDestEffectname;
const std::string& REZID_FARCAST_SPAWN_CRUS_EFFECTNAME = s_RezidFarcastSpawnCrusEffectname;
const std::string& REZID_FARCAST_SPAWN_DRED_EFFECTNAME = s_RezidFarcastSpawnDredEffectname;
const float& REZID_FARCAST_SPAWN_TIME = s_RezidFarcastSpawnTime;
const float& REZID_FARCAST_SPAWN_OFFSET_TIME = s_RezidFarcastSpawnOffsetTime;
const float& REZID_FARCAST_SPAWN_DEST_DISTANCE = s_RezidFarcastSpawnDestDistance;
const float& REZID_FARCAST_SPAWN_CRUS_DISTANCE = s_RezidFarcastSpawnCrusDistance;
const float& REZID_FARCAST_SPAWN_DRED_DISTANCE = s_RezidFarcastSpawnDredDistance;
const float& RORU_SPAWN_OFFSET_TIME = s_RoruSpawnOffsetTime;
const float& RORU_SPAWN_DEST_DISTANCEMOD = s_RoruSpawnDestDistancemod;
const float& RORU_SPAWN_CRUS_DISTANCEMOD = s_RoruSpawnCrusDistancemod;
const float& RORU_SPAWN_DRED_DISTANCEMOD = s_RoruSpawnDredDistancemod;
const float& RORU_SPAWN_TIME = s_RoruSpawnTime;
const float& SHIP_INITIAL_WEAPONSFREE_DELAY = s_ShipInitialWeaponsfreeDelay;
const float& SHIP_PURSUE_CEILING = s_ShipPursueCeiling;
const float& SHIP_MIN_SPEED = s_ShipMinSpeed;
// Callers see an ordinary float and nothing in the type shows that an angle parser filled it.
// Convert at the point of use only if the parser's unit differs from what the calculation needs.
const float& SHIP_MIN_ROTSPEED = s_ShipMinRotspeed;
const float& SHIP_REDEDO_ENGINE_GLOW_MULTIPLIER = s_ShipRededoEngineGlowMultiplier;
const float& SHIP_MINIMUM_ENGINE_GLOW = s_ShipMinimumEngineGlow;
const std::string& SHIP_DEST_EXPLODE_SOUND = s_ShipDestExplodeSound;
const std::string& SHIP_CRUS_EXPLODE_SOUND = s_ShipCrusExplodeSound;
const std::string& SHIP_DRED_EXPLODE_SOUND = s_ShipDredExplodeSound;
const float& SHIP_DEST_EXPLODE_SOUND_MINRANGE = s_ShipDestExplodeSoundMinrange;
const float& SHIP_DEST_EXPLODE_SOUND_MAXRANGE = s_ShipDestExplodeSoundMaxrange;
const float& SHIP_CRUS_EXPLODE_SOUND_MINRANGE = s_ShipCrusExplodeSoundMinrange;
const float& SHIP_CRUS_EXPLODE_SOUND_MAXRANGE = s_ShipCrusExplodeSoundMaxrange;
const float& SHIP_DRED_EXPLODE_SOUND_MINRANGE = s_ShipDredExplodeSoundMinrange;
const float& SHIP_DRED_EXPLODE_SOUND_MAXRANGE = s_ShipDredExplodeSoundMaxrange;
const std::string& SHIP_SECTION_DEST_EXPLODE_SOUND = s_ShipSectionDestExplodeSound;
const std::string& SHIP_SECTION_CRUS_EXPLODE_SOUND = s_ShipSectionCrusExplodeSound;
const std::string& SHIP_SECTION_DRED_EXPLODE_SOUND = s_ShipSectionDredExplodeSound;
const float& SHIP_SECTION_DEST_EXPLODE_SOUND_MINRANGE = s_ShipSectionDestExplodeSoundMinrange;
const float& SHIP_SECTION_DEST_EXPLODE_SOUND_MAXRANGE = s_ShipSectionDestExplodeSoundMaxrange;
const float& SHIP_SECTION_CRUS_EXPLODE_SOUND_MINRANGE = s_ShipSectionCrusExplodeSoundMinrange;
const float& SHIP_SECTION_CRUS_EXPLODE_SOUND_MAXRANGE = s_ShipSectionCrusExplodeSoundMaxrange;
const float& SHIP_SECTION_DRED_EXPLODE_SOUND_MINRANGE = s_ShipSectionDredExplodeSoundMinrange;
const float& SHIP_SECTION_DRED_EXPLODE_SOUND_MAXRANGE = s_ShipSectionDredExplodeSoundMaxrange;
const float& SHIP_PLANETCOL_DE_DAM_POP = s_ShipPlanetcolDeDamPop;
const float& SHIP_PLANETCOL_CR_DAM_POP = s_ShipPlanetcolCrDamPop;
const float& SHIP_PLANETCOL_DN_DAM_POP = s_ShipPlanetcolDnDamPop;
const float& SHIP_PLANETCOL_DE_DAM_INFRA = s_ShipPlanetcolDeDamInfra;
const float& SHIP_PLANETCOL_CR_DAM_INFRA = s_ShipPlanetcolCrDamInfra;
const float& SHIP_PLANETCOL_DN_DAM_INFRA = s_ShipPlanetcolDnDamInfra;
// The referenced type must match the storage exactly. A const float reference bound to an int32_t
// would compile, but it would refer to a converted temporary holding the initial 0, so a bonus
// loaded later as 50 would never be seen through it.
const int32_t& SHIP_PLANETCOL_DE_RES_BONUS = s_ShipPlanetcolDeResBonus;
const int32_t& SHIP_PLANETCOL_CR_RES_BONUS = s_ShipPlanetcolCrResBonus;
const int32_t& SHIP_PLANETCOL_DN_RES_BONUS = s_ShipPlanetcolDnResBonus;
const std::string& SHIP_EMP_SURFACE_EFFECT = s_ShipEmpSurfaceEffect;
const float& SHIP_EMP_EFFECT_TIME = s_ShipEmpEffectTime;
const float& SHIP_NOLOD_DECAL_FADE_DISTANCE = s_ShipNolodDecalFadeDistance;
const float& SHIP_COLL_VS_BIOMISSILE_DAMAGE_FACTOR = s_ShipCollVsBiomissileDamageFactor;
const float& SHIP_EMERGENCY_SLOW_SPEED_SCALE = s_ShipEmergencySlowSpeedScale;
const float& SHIP_EMERGENCY_SLOW_DURATION = s_ShipEmergencySlowDuration;
const float& SHIP_MINE_ALARM_RANGE = s_ShipMineAlarmRange;
// As a name without a SHIP prefix in the global namespace, this one is more likely than its
// neighbours to clash with a name from another part of the program. A second external definition
// would fail at link time.
const float& SOUND_START_DELAY = s_SoundStartDelay;
const float& HUMAN_SPAWN_OFFSET_TIME = s_HumanSpawnOffsetTime;
const float& HUMAN_SPAWN_STAGE_TWO_TIME = s_HumanSpawnStageTwoTime;
const float& HUMAN_SPAWN_STAGE_THREE_TIME = s_HumanSpawnStageThreeTime;
const float& HUMAN_SPAWN_STAGE_FOUR_TIME = s_HumanSpawnStageFourTime;
const float& HUMAN_SPAWN_OFFSET_DISTANCE = s_HumanSpawnOffsetDistance;
const std::string& HUMAN_SPAWN_DEST_TUBEMODELNAME = s_HumanSpawnDestTubemodelname;
const std::string& HUMAN_SPAWN_CRUS_TUBEMODELNAME = s_HumanSpawnCrusTubemodelname;
const std::string& HUMAN_SPAWN_DRED_TUBEMODELNAME = s_HumanSpawnDredTubemodelname;
const std::string& HUMAN_SPAWN_DEST_ENTRYEFFECTNAME = s_HumanSpawnDestEntryeffectname;
const std::string& HUMAN_SPAWN_CRUS_ENTRYEFFECTNAME = s_HumanSpawnCrusEntryeffectname;
const std::string& HUMAN_SPAWN_DRED_ENTRYEFFECTNAME = s_HumanSpawnDredEntryeffectname;
const std::string& HUMAN_SPAWN_DRIVEFILENAME = s_HumanSpawnDrivefilename;
const std::string& REDEDO_SPAWN_DEST_EFFECTNAME = s_RededoSpawnDestEffectname;
const std::string& REDEDO_SPAWN_CRUS_EFFECTNAME = s_RededoSpawnCrusEffectname;
const std::string& REDEDO_SPAWN_DRED_EFFECTNAME = s_RededoSpawnDredEffectname;
const float& REDEDO_SPAWN_DURATION = s_RededoSpawnDuration;
const float& REDEDO_SPAWN_OFFSET_TIME = s_RededoSpawnOffsetTime;
// Filled through ParseConstDegrees, like SHIP_MIN_ROTSPEED, so both can be used in the same
// calculation without converting between them.
const float& SHIP_STARTPOINT_ROTATE_BY = s_ShipStartpointRotateBy;
const float& SHIP_STARTPOINT_REZID_OFFSET = s_ShipStartpointRezidOffset;
const float& SHIP_MAX_VIEWDIST = s_ShipMaxViewdist;
const float& SHIP_MAX_LIGHTS_VIEWDIST = s_ShipMaxLightsViewdist;
const float& SHIP_MAX_EFFECT_VIEWDIST = s_ShipMaxEffectViewdist;
const float& SHIP_LARGE_VIEWDIST_MOD = s_ShipLargeViewdistMod;
const int32_t& SHIP_TRAFFIC_PRI_DE = s_ShipTrafficPriDe;
const int32_t& SHIP_TRAFFIC_PRI_CR = s_ShipTrafficPriCr;
const int32_t& SHIP_TRAFFIC_PRI_DN = s_ShipTrafficPriDn;
const int32_t& SHIP_TRAFFIC_PRI_DEFPLAT = s_ShipTrafficPriDefplat;
const int32_t& SHIP_TRAFFIC_PRI_BIOMIS = s_ShipTrafficPriBiomis;
const int32_t& SHIP_TRAFFIC_PRI_GATE = s_ShipTrafficPriGate;
const int32_t& SHIP_TRAFFIC_PRI_ASHUTTLE = s_ShipTrafficPriAshuttle;
const std::string& SHIP_TURRET_EXPLODE_SOUND = s_ShipTurretExplodeSound;
const std::string& SHIP_DEBRIS_SHOWOFF_EXPLODE_SOUND = s_ShipDebrisShowoffExplodeSound;
const std::string& SHIP_DEBRIS_COLLIDE_SOUND = s_ShipDebrisCollideSound;
const std::string& SHIP_DEBRIS_EXPLODE_SOUND = s_ShipDebrisExplodeSound;
const float& SHIP_DEBRIS_MIN_MASS = s_ShipDebrisMinMass;
const float& SHIP_DEBRIS_MAX_MASS = s_ShipDebrisMaxMass;
const float& SHIP_MIN_HEALTH_FOR_DAMAGEFX = s_ShipMinHealthForDamagefx;
const float& SHIP_PLANET_PROXIMITY_CHECK_PERIOD = s_ShipPlanetProximityCheckPeriod;
const float& SHIP_CLOAK_DELAY = s_ShipCloakDelay;
const float& SHIP_INTANG_DELAY = s_ShipIntangDelay;
const std::string& SHIP_ALLY_CLOAK_EFFECT = s_ShipAllyCloakEffect;
const std::string& SHIP_INTANG_EFFECT = s_ShipIntangEffect;
const std::string& SHIP_CLOAK_BADGE_EFFECT = s_ShipCloakBadgeEffect;
// The extent of four is part of the type here and has to equal that of the storage. Changing a
// color to three components would mean changing the array, the parser and this reference in one
// step.
const float (&SHIP_ALLY_CLOAK_COLOR)[4] = s_ShipAllyCloakColor;
const float (&SHIP_ENEMY_CLOAK_COLOR)[4] = s_ShipEnemyCloakColor;
const float& SHIP_GATE_DEPLOYED_ANIM_TIME = s_ShipGateDeployedAnimTime;
const float& SHIP_JAMMER_RANGE = s_ShipJammerRange;
const float& SHIP_SPOTTER_RANGE = s_ShipSpotterRange;
const float& SHIP_BREAKOFF_RANGE = s_ShipBreakoffRange;
const float& SHIP_DEFENDING_GATE_ORBIT_DISTANCE = s_ShipDefendingGateOrbitDistance;
const float& SHIP_DE_EMPSHUTDOWNFACTOR = s_ShipDeEmpshutdownfactor;
const float& SHIP_CR_EMPSHUTDOWNFACTOR = s_ShipCrEmpshutdownfactor;
const float& SHIP_DN_EMPSHUTDOWNFACTOR = s_ShipDnEmpshutdownfactor;
const int32_t& SHIP_DE_MAX_DECALS = s_ShipDeMaxDecals;
const int32_t& SHIP_CR_MAX_DECALS = s_ShipCrMaxDecals;
const int32_t& SHIP_DN_MAX_DECALS = s_ShipDnMaxDecals;
const float& SHIP_QUANTUMCHAFF_ATTRACT_RANGE = s_ShipQuantumchaffAttractRange;
const float& SHIP_EMPTUMBLE_ROTMOMENTUM = s_ShipEmptumbleRotmomentum;
const std::string& SHIP_COLL_PARTICLES = s_ShipCollParticles;
const std::string& SHIP_COLL_SOUND = s_ShipCollSound;
const float& SHIP_COLL_SOUND_MINRANGE = s_ShipCollSoundMinrange;
const float& SHIP_COLL_DRIFT_SPEED_THRESHOLD = s_ShipCollDriftSpeedThreshold;
const float& SHIP_COLL_DRIFT_DURATION = s_ShipCollDriftDuration;
const float& SHIP_DEAD_SECTION_MANEUVER_FACTOR = s_ShipDeadSectionManeuverFactor;
const float& SHIP_STUTTERWARP_DEEPSPACE_MANEUVER_FACTOR = s_ShipStutterwarpDeepspaceManeuverFactor;
const std::string& SHIP_EXPLODE_SOUND = s_ShipExplodeSound;
const std::string& SHIP_DE_CMD_EXPLODE_PSYS = s_ShipDeCmdExplodePsys;
const std::string& SHIP_DE_MIS_EXPLODE_PSYS = s_ShipDeMisExplodePsys;
const std::string& SHIP_DE_ENG_EXPLODE_PSYS = s_ShipDeEngExplodePsys;
const std::string& SHIP_DE_EXPLODE_FIREBALL_PSYS = s_ShipDeExplodeFireballPsys;
const std::string& SHIP_CR_CMD_EXPLODE_PSYS = s_ShipCrCmdExplodePsys;
const std::string& SHIP_CR_MIS_EXPLODE_PSYS = s_ShipCrMisExplodePsys;
const std::string& SHIP_CR_ENG_EXPLODE_PSYS = s_ShipCrEngExplodePsys;
const std::string& SHIP_CR_EXPLODE_FIREBALL_PSYS = s_ShipCrExplodeFireballPsys;
const std::string& SHIP_DN_CMD_EXPLODE_PSYS = s_ShipDnCmdExplodePsys;
const std::string& SHIP_DN_MIS_EXPLODE_PSYS = s_ShipDnMisExplodePsys;
const std::string& SHIP_DN_ENG_EXPLODE_PSYS = s_ShipDnEngExplodePsys;
const std::string& SHIP_DN_EXPLODE_FIREBALL_PSYS = s_ShipDnExplodeFireballPsys;
// An integer in the midst of string names, so copying a neighbouring line as a template for it
// would give the wrong type. A string reference could not bind to it and would be rejected by the
// compiler.
const int32_t& SHIP_MAX_CREW = s_ShipMaxCrew;
const std::string& SHIP_HUMAN_CREW_PSYS = s_ShipHumanCrewPsys;
const std::string& SHIP_REZID_CREW_PSYS = s_ShipRezidCrewPsys;
const std::string& SHIP_REDEDO_CREW_PSYS = s_ShipRededoCrewPsys;
const std::string& SHIP_RORU_CREW_PSYS = s_ShipRoruCrewPsys;
// The list above follows the order of the storage, which makes a missing line easy to spot by
// comparing the two. A new constant needs a storage variable, an entry whose key equals the public
// name, and a reference here, plus an extern declaration wherever other source files are to see
// it.
const std::string& SHIP_VARU_CREW_PSYS = s_ShipVaruCrewPsys;

// Gives the program an explicit call that ties in this source file. It takes no arguments and
// returns nothing, so a caller learns nothing from it about whether loading succeeded. If this
// code is built into a static library, referring to a symbol defined here is also what makes the
// linker include the object file, and with it the entries constructed above.
void RegisterShipConstants()
{
    // The macro expands to the path of the source file in which it is written, in the form given
    // to the compiler. The call therefore has to stay in the same file as the entries: moved
    // elsewhere, it would name that other file instead. Avoid replacing it with a typed path,
    // since the spelling can vary with how the build invokes the compiler.
    RegisterConstantsDeclaredIn(__FILE__);
}
