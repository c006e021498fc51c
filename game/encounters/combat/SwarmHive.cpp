/*
 * Runs a stationary carrier by adding to Carrier's hooks. Spawning pins it and clears the rocks
 * around it, updates launch craft whenever the battle clock reaches m_NextLaunch, and death may
 * put a SwarmLarva where the hive stood. That larva is reported to the swarm encounter, so the
 * encounter can tell an escape from a full defeat.
 */
#include "game/encounters/combat/SwarmHive.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/SwarmEncounter.h"
#include "game/encounters/combat/SwarmLarva.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SwarmTunables.h"
#include "game/strategy/model/EncounterKinds.h"

namespace {

const EntityFactoryOf<SwarmHive> s_SwarmHiveFactory;

} // namespace

ClassDesc SwarmHive::s_ClassDesc("SwarmHive", "Carrier", &s_SwarmHiveFactory);

void SwarmHive::OnSpawn()
{
    Carrier::OnSpawn();
    SetImmobilized(true);
    SetStance(STANCE_AGGRESSIVE);
    // The hive sits in open space: rocks inside its own bounds go at once.
    Sphere bounds;
    // The collected sphere is relative to the body, which is why the centroid is added to its
    // centre below.
    CollectSpheres(bounds, false);
    if (CombatSim* world = GetWorld()) {
        const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
        RemoveAsteroidsInSphere(*world,
                                Vec3(at.x + bounds.center.x, at.y + bounds.center.y, at.z + bounds.center.z),
                                bounds.radius);
    }
}

void SwarmHive::Update()
{
    Carrier::Update();
    GameCombatSim* battle = GetBattle();
    // The next time counts from the actual launch, so a late update shifts the schedule instead of
    // bunching launches: with a period of 10, a launch at 10.3 makes the next due at 20.3.
    if (!battle || battle->GetTime() < m_NextLaunch)
        return;
    LaunchFightersNearest(0, g_SwarmLaunchCount, m_RigidBody.m_ActiveConfig.m_Centroid);
    m_NextLaunch = battle->GetTime() + g_SwarmLaunchPeriod;
}

void SwarmHive::OnDeath()
{
    Carrier::OnDeath();
    GameCombatSim* battle = GetBattle();
    // The roll uses the battle's own seed state, so it advances that state and repeats with the
    // same seed.
    if (!battle || !RandomChance(battle->GetSeedState(), kLarvaEscapeChance))
        return;
    auto* larva =
        dynamic_cast<SwarmLarva*>(battle->CreateEntity(&SwarmLarva::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!larva)
        return;
    // PlaceAt leaves a ship that failed to build in the world, so it is destroyed here before
    // leaving.
    if (!PlaceAt(*larva, MonsterSpawnRecord(*battle, GetPlayerIndex(), swarmsections::kLarva),
                 m_RigidBody.m_ActiveConfig.m_Centroid)) {
        battle->DestroyEntity(larva);
        return;
    }
    larva->EntityBase::Spawn();
    LogPrint(3, "SwarmHive: the mother larva escapes\n");
    if (auto* encounter = dynamic_cast<SwarmEncounter*>(battle->GetEncounter(ENCOUNTER_SWARM)))
        encounter->SetLarva(larva);
}
