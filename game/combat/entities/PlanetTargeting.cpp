/*
 * Finds the bodies a planet or munition may aim at. AcquirePTSIf takes the battle's radius query,
 * keeps the results that are actors and pass PlanetTargetFilter, and writes them in query order;
 * FindPlanetTargetsNear runs it with the planet's seek range and sorts the output by distance. The
 * caller owns the output array, and only the returned number of slots is filled.
 */
#include "game/combat/entities/PlanetTargeting.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>

namespace {

constexpr int kMaxQueryResults = 1024;
constexpr uint8_t kShipClassTarget = 0x4;

Vec3 RootPosition(Actor& actor)
{
    if (const Frame* frame = actor.GetRootFrame()) {
        const Mat4& m = frame->GetToRootMatrix();
        return Vec3(m(3, 0), m(3, 1), m(3, 2));
    }
    // Without a root frame the rigid body's centroid stands for the position.
    return actor.GetRigidBody().m_ActiveConfig.m_Centroid;
}

float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

} // namespace

bool IsValidTargetFor(const CombatPlayer* player, Actor* actor)
{
    if (!actor || !actor->IsSpawned() || !actor->IsTargetable())
        return false;
    return !player || player->IsExcludedTarget(actor, false);
}

bool PlanetTargetFilter::Test(Actor& actor) const
{
    if ((actor.GetTargetClassBits() & kShipClassTarget) == 0)
        return false;
    // With a limit of 1, a body that is already targeted once fails.
    if (actor.GetTargetedByCount() >= m_MaxLockCount)
        return false;
    const GameCombatSim* battle = actor.GetBattle();
    // Only a positive relation rules a body out; zero passes, and it is also the value used when
    // the actor has no battle.
    const int32_t relation = battle ? battle->GetRelation(m_PlayerIndex, actor.GetPlayerIndex()) : 0;
    if (relation > 0)
        return false;
    // Docked or carried bodies hang below another frame.
    if (const Frame* frame = actor.GetRootFrame(); frame && frame->GetParent())
        return false;
    // The player's check applies to ships alone; other ship-class bodies have passed once they get
    // here.
    if (CachedCast<ShipBase>(&actor)) {
        const CombatPlayer* player = battle ? battle->GetPlayer(m_PlayerIndex) : nullptr;
        return IsValidTargetFor(player, &actor);
    }
    return true;
}

int32_t AcquirePTSIf(Actor** out, int32_t maxActors, const Vec3& point, float radius,
                     const PlanetTargetFilter& filter)
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!out || !battle)
        return 0;
    PhysicalEntity* found[kMaxQueryResults];
    const int count = battle->RadiusQuery(point, radius, 0, 0, found, kMaxQueryResults);
    int32_t written = 0;
    for (int i = 0; i < count; ++i) {
        // Tested before the next result is looked at, so the warning means results were left
        // unexamined, not that one of them would have passed. An array filled by the very last
        // result gives no warning.
        if (written >= maxActors) {
            LogWarning("AcquirePTSIf: maxActors\n");
            break;
        }
        auto* actor = CachedCast<Actor>(found[i]);
        if (actor && filter.Test(*actor))
            out[written++] = actor;
    }
    return written;
}

int32_t FindPlanetTargetsNear(int32_t playerIndex, const Vec3& point, Actor** out, int32_t maxActors)
{
    // Returns before the search, so a zero or negative capacity logs no warning.
    if (maxActors <= 0)
        return 0;
    const PlanetTargetFilter filter{1, playerIndex};
    const int32_t count = AcquirePTSIf(out, maxActors, point, PLANET_TARGET_SEEK_RANGE, filter);
    std::stable_sort(out, out + count, [&point](Actor* a, Actor* b) {
        return DistanceSquared(RootPosition(*a), point) < DistanceSquared(RootPosition(*b), point);
    });
    return count;
}
