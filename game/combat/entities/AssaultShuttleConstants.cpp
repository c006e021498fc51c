/*
 * Ties the tunables of assault shuttles to keys of assaultshuttle.txt. Each value is a private
 * variable paired with an entry that names its address, key, parser and file, and the public name
 * is a const reference to that variable, so other code can read it but not assign it. Numbers
 * start at zero and strings empty, so the values mean nothing until the entries are registered and
 * the data is loaded.
 */
#include "game/combat/entities/AssaultShuttleConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

// The string stands ahead of its entry because objects of one file are constructed in order of
// definition, and the entry takes the string's address.
std::string s_AssaultshuttleStrafeExplosionPsysName;
GlobalConstEntry s_AssaultshuttleStrafeExplosionPsysNameEntry(&s_AssaultshuttleStrafeExplosionPsysName,
                                                              "ASSAULTSHUTTLE_STRAFE_EXPLOSION_PSYS_NAME",
                                                              ParseConstString,
                                                              "Data/Combat/assaultshuttle.txt");
std::string s_AssaultshuttleStrafeExplosionSoundName;
GlobalConstEntry s_AssaultshuttleStrafeExplosionSoundNameEntry(&s_AssaultshuttleStrafeExplosionSoundName,
                                                               "ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_NAME",
                                                               ParseConstString,
                                                               "Data/Combat/assaultshuttle.txt");
float s_AssaultshuttleStrafeExplosionSoundMindist = 0;
GlobalConstEntry
    s_AssaultshuttleStrafeExplosionSoundMindistEntry(&s_AssaultshuttleStrafeExplosionSoundMindist,
                                                     "ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MINDIST",
                                                     ParseConstFloat, "Data/Combat/assaultshuttle.txt");
float s_AssaultshuttleStrafeExplosionSoundMaxdist = 0;
GlobalConstEntry
    s_AssaultshuttleStrafeExplosionSoundMaxdistEntry(&s_AssaultshuttleStrafeExplosionSoundMaxdist,
                                                     "ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MAXDIST",
                                                     ParseConstFloat, "Data/Combat/assaultshuttle.txt");
// Whole percent: 25 in the data file is a chance of 0.25 once scaled by 0.01.
int32_t s_AssaultshuttleUndockedRecoveryChance = 0;
GlobalConstEntry s_AssaultshuttleUndockedRecoveryChanceEntry(&s_AssaultshuttleUndockedRecoveryChance,
                                                             "ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE",
                                                             ParseConstInt, "Data/Combat/assaultshuttle.txt");

// Parsed apart from the maximum and not compared with it here, so the data file has to keep the
// pair in order.
int32_t s_StrafeMinExplosions = 0;
GlobalConstEntry s_StrafeMinExplosionsEntry(&s_StrafeMinExplosions, "ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS",
                                            ParseConstInt, "Data/Combat/assaultshuttle.txt");
int32_t s_StrafeMaxExplosions = 0;
GlobalConstEntry s_StrafeMaxExplosionsEntry(&s_StrafeMaxExplosions, "ASSAULTSHUTTLE_STRAFE_MAX_EXPLOSIONS",
                                            ParseConstInt, "Data/Combat/assaultshuttle.txt");
// The plain middle value; the 20% spread is put on where it is used, so 5 means waits of 4 to 6
// seconds.
float s_StrafeDelay = 0;
GlobalConstEntry s_StrafeDelayEntry(&s_StrafeDelay, "ASSAULTSHUTTLE_STRAFE_DELAY", ParseConstFloat,
                                    "Data/Combat/assaultshuttle.txt");
// Written in degrees but held in radians: 90 in the file becomes about 1.571 here, so users must
// not convert again.
float s_StrafeInitRotStep = 0;
GlobalConstEntry s_StrafeInitRotStepEntry(&s_StrafeInitRotStep, "ASSAULTSHUTTLE_STRAFE_INIT_ROTSTEP",
                                          ParseConstDegrees, "Data/Combat/assaultshuttle.txt");
float s_StrafeExplosionPeriod = 0;
GlobalConstEntry s_StrafeExplosionPeriodEntry(&s_StrafeExplosionPeriod,
                                              "ASSAULTSHUTTLE_STRAFE_EXPLOSION_PERIOD", ParseConstFloat,
                                              "Data/Combat/assaultshuttle.txt");
float s_StrafeExplosionRotStep = 0;
GlobalConstEntry s_StrafeExplosionRotStepEntry(&s_StrafeExplosionRotStep,
                                               "ASSAULTSHUTTLE_STRAFE_EXPLOSION_ROTSTEP", ParseConstDegrees,
                                               "Data/Combat/assaultshuttle.txt");
// One distance serves both the departure from the carrier and the stand-off before a runway, so
// tuning it for one changes the other.
float s_HardpointClearDist = 0;
GlobalConstEntry s_HardpointClearDistEntry(&s_HardpointClearDist, "ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST",
                                           ParseConstFloat, "Data/Combat/assaultshuttle.txt");

} // namespace

const std::string& ASSAULTSHUTTLE_STRAFE_EXPLOSION_PSYS_NAME = s_AssaultshuttleStrafeExplosionPsysName;
const std::string& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_NAME = s_AssaultshuttleStrafeExplosionSoundName;
const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MINDIST = s_AssaultshuttleStrafeExplosionSoundMindist;
const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MAXDIST = s_AssaultshuttleStrafeExplosionSoundMaxdist;
const int32_t& ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE = s_AssaultshuttleUndockedRecoveryChance;

const int32_t& ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS = s_StrafeMinExplosions;
const int32_t& ASSAULTSHUTTLE_STRAFE_MAX_EXPLOSIONS = s_StrafeMaxExplosions;
const float& ASSAULTSHUTTLE_STRAFE_DELAY = s_StrafeDelay;
const float& ASSAULTSHUTTLE_STRAFE_INIT_ROTSTEP = s_StrafeInitRotStep;
const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_PERIOD = s_StrafeExplosionPeriod;
const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_ROTSTEP = s_StrafeExplosionRotStep;
const float& ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST = s_HardpointClearDist;

void RegisterAssaultShuttleConstants()
{
    // Picks the entries by source file, so the call belongs in the file that declares them.
    RegisterConstantsDeclaredIn(__FILE__);
}
