#pragma once
// The target search the planet's launchers and the re-acquiring munitions
// share: enemy ships (and other ship-class bodies) near a point that no more
// than the allowed number of weapons already hold, not docked to anything,
// and that the searching player may aim at.
#include "engine/core/Math.h"
#include "game/combat/entities/PlanetConstants.h"

#include <cstdint>

class Actor;
class CombatPlayer;

// Who searches and how many weapons may already hold a candidate.
struct PlanetTargetFilter {
    int32_t m_MaxLockCount = 1;
    int32_t m_PlayerIndex = -1;

    bool Test(Actor& actor) const;
};

// The results of the battle's radius query (at most 1024) that pass the
// filter, in query order; stops with "AcquirePTSIf: maxActors" once out holds
// maxActors.
int32_t AcquirePTSIf(Actor** out, int32_t maxActors, const Vec3& point, float radius,
                     const PlanetTargetFilter& filter);
// Spawned, targetable and, with a player, one it may aim at.
bool IsValidTargetFor(const CombatPlayer* player, Actor* actor);
// The player's candidates within PLANET_TARGET_SEEK_RANGE of the point,
// nearest first (equals keep the query's order).
int32_t FindPlanetTargetsNear(int32_t playerIndex, const Vec3& point, Actor** out, int32_t maxActors);
