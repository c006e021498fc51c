#pragma once
// Tunable sounds of every body of a battle.
// Values live in the data files; each name reads its constant.
#include <cstdint>
#include <string>

// sound of a collision with an asteroid
extern const std::string& ACTOR_ASTEROID_COLLIDE_SOUND;
// sound of a collision with a moon
extern const std::string& ACTOR_MOON_COLLIDE_SOUND;

// The title of the reserve queue.
const char* GetReserveQueueTitle();

// The sounds above and the label of the reserve queue.
void RegisterActorConstants();
