#include "game/combat/entities/AssaultShuttleConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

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
int32_t s_AssaultshuttleUndockedRecoveryChance = 0;
GlobalConstEntry s_AssaultshuttleUndockedRecoveryChanceEntry(&s_AssaultshuttleUndockedRecoveryChance,
                                                             "ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE",
                                                             ParseConstInt, "Data/Combat/assaultshuttle.txt");

} // namespace

const std::string& ASSAULTSHUTTLE_STRAFE_EXPLOSION_PSYS_NAME = s_AssaultshuttleStrafeExplosionPsysName;
const std::string& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_NAME = s_AssaultshuttleStrafeExplosionSoundName;
const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MINDIST = s_AssaultshuttleStrafeExplosionSoundMindist;
const float& ASSAULTSHUTTLE_STRAFE_EXPLOSION_SOUND_MAXDIST = s_AssaultshuttleStrafeExplosionSoundMaxdist;
const int32_t& ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE = s_AssaultshuttleUndockedRecoveryChance;

void RegisterAssaultShuttleConstants()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
