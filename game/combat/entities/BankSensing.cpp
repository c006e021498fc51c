/*
 * Serves the weapon banks' questions about targets; the search around a point asks the battle for
 * nearby bodies and filters them into the caller's array.
 */
#include "game/combat/entities/BankSensing.h"

#include "engine/core/Log.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/session/GameCombatSim.h"

#include <vector>

bool BankPlayerSees(const CombatPlayer& player, Actor& actor)
{
    return true;
}

bool BankPlayerMayTarget(const CombatPlayer& player, Actor& actor)
{
    return true;
}

Vec3 BankPickAimPoint(const CombatPlayer& player, Actor& actor, uint32_t seed)
{
    return Vec3{0.0f, 0.0f, 0.0f};
}

// The caller's array needs room for max entries. Bodies that are no actors, untargetable actors
// and those with a relation above 0 are dropped before the limit is tested, so the message appears
// only when a further suitable actor turns up.
int BankAcquireTargets(Actor** out, int max, const Vec3& centre, float radius, int playerIndex)
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle || !out || max <= 0)
        return 0;
    // One more than asked tells that the list was cut.
    std::vector<PhysicalEntity*> found(static_cast<size_t>(max) + 1, nullptr);
    const int count = battle->RadiusQuery(centre, radius, 0, 0, found.data(), max + 1);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        auto* actor = dynamic_cast<Actor*>(found[static_cast<size_t>(i)]);
        if (!actor || !actor->IsTargetable() || actor->GetRelationToPlayer(playerIndex) > 0)
            continue;
        if (kept == max) {
            LogPrint(2, "AcquirePTS: maxActors\n");
            break;
        }
        out[kept++] = actor;
    }
    return kept;
}
