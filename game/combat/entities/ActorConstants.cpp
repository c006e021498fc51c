/*
 * Binds two collision sound names to keys of actor.txt and supplies one localized title; the
 * strings start empty.
 */
#include "game/combat/entities/ActorConstants.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"

// The title of the reserve queue in the battle view.
DECLARE_LOCALIZED_STRING(s_ReserveQueueTitle, "COMBATHUD_RESQUEUE_TITLE");

namespace {

std::string s_ActorAsteroidCollideSound;
GlobalConstEntry s_ActorAsteroidCollideSoundEntry(&s_ActorAsteroidCollideSound,
                                                  "ACTOR_ASTEROID_COLLIDE_SOUND", ParseConstString,
                                                  "Data/Combat/actor.txt");
std::string s_ActorMoonCollideSound;
GlobalConstEntry s_ActorMoonCollideSoundEntry(&s_ActorMoonCollideSound, "ACTOR_MOON_COLLIDE_SOUND",
                                              ParseConstString, "Data/Combat/actor.txt");

} // namespace

// References, not copies, so a value parsed later shows through the public name.
const std::string& ACTOR_ASTEROID_COLLIDE_SOUND = s_ActorAsteroidCollideSound;
const std::string& ACTOR_MOON_COLLIDE_SOUND = s_ActorMoonCollideSound;

const char* GetReserveQueueTitle()
{
    return s_ReserveQueueTitle;
}

void RegisterActorConstants()
{
    // Both lookups go by source file, so these calls must stay in the file that declares the
    // entries.
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterLabelsDeclaredIn(__FILE__);
}
