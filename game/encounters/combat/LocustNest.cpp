/*
 * Turns a carrier into a steady source of locusts. Arm prepares the runways and the brood once;
 * after that each Update checks the battle-wide count of launched locusts and may ask the carrier
 * for one launch. OnFighterLaunched closes the loop by raising that same count, which is shared by
 * all nests of the encounter.
 */
#include "game/encounters/combat/LocustNest.h"

#include "game/combat/entities/Planet.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/Locust.h"
#include "game/encounters/combat/LocustEncounter.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <algorithm>

namespace {

const EntityFactoryOf<LocustNest> s_LocustNestFactory;

} // namespace

ClassDesc LocustNest::s_ClassDesc("LocustNest", "Carrier", &s_LocustNestFactory);

void LocustNest::Arm()
{
    AddRunwaysAtFrames(*this, FindFramesByPrefix(*this, 0, "LocustLauncher"), kRunwayLength, 0);
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    CreateCarriedCraft(kLocustCount, 0, *this,
                       MonsterSpawnRecord(*battle, GetPlayerIndex(), swarmsections::kLocust),
                       Locust::s_ClassDesc);
}

void LocustNest::Update()
{
    Carrier::Update();
    GameCombatSim* battle = GetBattle();
    const LocustEncounter* encounter = GetLocustEncounter(battle);
    // With 99 out the remainder is 1 and a launch follows; at 100 or more it is clamped to 0 and
    // the nest waits.
    if (!encounter || std::max(0, LocustEncounter::kMaxLaunched - encounter->m_Launched) == 0)
        return;
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    const Actor* target = PickLocustTarget(*battle, GetPlayerIndex(), at, true);
    // Without a target the nest's own centre stands in, so launching goes on.
    LaunchFightersNearest(0, 1, target ? target->GetRigidBody().m_ActiveConfig.m_Centroid : at);
}

void LocustNest::OnFighterLaunched(EntityBase* fighter)
{
    auto* locust = dynamic_cast<Locust*>(fighter);
    if (!locust)
        return;
    // The locust is marked below even when no encounter is there to count it.
    if (LocustEncounter* encounter = GetLocustEncounter(GetBattle()))
        ++encounter->m_Launched;
    locust->MarkLaunched();
}

void LocustNest::OnCollision(const CollisionInfo& info)
{
    // Its own brood flies out through it.
    if (dynamic_cast<Locust*>(info.m_pOther))
        return;
    Carrier::OnCollision(info);
}

void LocustNest::OnDeath()
{
    if (GameCombatSim* battle = GetBattle())
        if (Planet* planet = battle->GetCombatPlanet())
            planet->AddResources(g_LocustNestDeathResourceBonus);
    Carrier::OnDeath();
}
