#pragma once
// What the weapon banks ask of their owner's sensor picture: whether an actor
// is seen and may be targeted, where to aim on it, and which actors lie
// around a point. Kept behind these functions so the banks do not depend on
// how the players keep their picture.
#include "engine/core/Math.h"

#include <cstdint>

class Actor;
class CombatPlayer;

// The player sees the actor (it is not ignored by the player's sensors).
bool BankPlayerSees(const CombatPlayer& player, Actor& actor);
// The player may target the actor with sensors required.
bool BankPlayerMayTarget(const CombatPlayer& player, Actor& actor);
// The point, in the actor's frame, the player aims at on that actor.
Vec3 BankPickAimPoint(const CombatPlayer& player, Actor& actor, uint32_t seed);
// The targetable actors within the radius that are not allied to the player,
// at most max of them; writes "AcquirePTS: maxActors\n" when more were found.
int BankAcquireTargets(Actor** out, int max, const Vec3& centre, float radius, int playerIndex);
