/*
 * Runs the locust side of a battle, from bringing nests in to reporting what survived.
 * HandlePostInit builds the nests through BringNest, which keeps a network reference to each in
 * m_Nests; FirstLiveNest and FillResult later resolve those references and skip nests that are
 * gone. The free functions serve nests and locusts alike: both reach the shared m_Launched and
 * m_PlanetHits counters through GetLocustEncounter, and both can choose targets with
 * PickLocustTarget.
 */
#include "game/encounters/combat/LocustEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/encounters/combat/Locust.h"
#include "game/encounters/combat/LocustNest.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <cfloat>

namespace {

const EntityFactoryOf<LocustEncounter> s_LocustEncounterFactory;

int32_t AttackerLimit(int32_t shipClass)
{
    if (shipClass == ShipBase::kClassCruiser)
        return 10;
    if (shipClass == ShipBase::kClassDreadnought)
        return 15;
    return 5;
}

} // namespace

ClassDesc LocustEncounter::s_ClassDesc("LocustEncounter", "CombatEncounterBase", &s_LocustEncounterFactory);

LocustEncounter::LocustEncounter() : CombatEncounterBase(ENCOUNTER_LOCUST)
{
}

LocustEncounter* GetLocustEncounter(const GameCombatSim* battle)
{
    return battle ? dynamic_cast<LocustEncounter*>(battle->GetEncounter(ENCOUNTER_LOCUST)) : nullptr;
}

bool CanHitPlanet(const Locust& locust)
{
    // A battle without this encounter yields null here, so the answer is then no dive at all.
    const LocustEncounter* encounter = GetLocustEncounter(locust.GetBattle());
    return !locust.IsLanded() && encounter && encounter->m_PlanetHits < LocustEncounter::kMaxPlanetHits;
}

Actor* PickLocustTarget(GameCombatSim& battle, int32_t playerIndex, const Vec3& position, bool planetAllowed)
{
    ShipBase* best = nullptr;
    float bestDistance = FLT_MAX;
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i) {
        const CombatPlayer* player = battle.GetPlayer(i);
        if (!player || battle.GetRelation(i, playerIndex) > 0)
            continue;
        for (ShipBase* ship : player->m_Ships) {
            // The limit is exclusive: a cruiser with 9 attackers can still be picked, one with 10
            // is passed over. This spreads a swarm over several ships.
            if (!IsLiveActor(ship) || !ship->IsSpawned() ||
                ship->GetTargetedByCount() >= AttackerLimit(ship->GetShipClass()))
                continue;
            const Vec3& at = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
            const float dx = at.x - position.x;
            const float dy = at.y - position.y;
            const float dz = at.z - position.z;
            // The squared distance is enough for comparing, so no root is taken. The strict test
            // below keeps the earlier ship on a tie.
            const float distance = dx * dx + dy * dy + dz * dz;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = ship;
            }
        }
    }
    if (best)
        return best;
    return planetAllowed ? battle.GetCombatPlanet() : nullptr;
}

LocustNest* LocustEncounter::BringNest(const ShipLaunchParams& entry)
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return nullptr;
    // Created unspawned, because the resources and the launch record must be in place before Spawn
    // runs.
    auto* nest =
        dynamic_cast<LocustNest*>(battle->CreateEntity(&LocustNest::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!nest)
        return nullptr;
    // A ship id absent from the combat data, or no data at all, leaves the nest with 0 resources.
    int32_t resources = 0;
    if (const EncounterCombatData* data = GetCombatData()) {
        const auto found = data->m_Table.find(entry.m_ShipId);
        if (found != data->m_Table.end())
            resources = found->second;
    }
    nest->SetResources(resources);
    ShipLaunchParams record = entry;
    record.m_bArriving = true;
    record.m_Transport = 0;
    if (!nest->Spawn(record)) {
        LogWarning("LocustEncounter: the nest \"%s\" did not build\n", record.m_DesignName.c_str());
        battle->DestroyEntity(nest);
        return nullptr;
    }
    // Arming waits until Spawn has succeeded, so a nest that fails to build never creates its
    // brood.
    nest->Arm();
    if (Reserves* reserves = battle->GetReserves())
        reserves->AddReserveShip(nest);
    m_Nests.emplace_back(nest);
    return nest;
}

void LocustEncounter::HandlePostInit()
{
    if (GetShips().empty()) {
        BringNest(MonsterSpawnRecord(GetPlayer(), swarmsections::kLocustNest));
        return;
    }
    for (const ShipLaunchParams& entry : GetShips())
        BringNest(entry);
}

LocustNest* LocustEncounter::FirstLiveNest() const
{
    for (const NetworkObjectRef& ref : m_Nests) {
        auto* nest = dynamic_cast<LocustNest*>(ref.Get());
        if (IsLiveActor(nest))
            return nest;
    }
    return nullptr;
}

void LocustEncounter::FillResult(EncounterResult& result)
{
    // Only live nests get an entry, keyed by strategy id, so the emptiness of this map decides the
    // outcome: of two nests with one dead, one entry remains and the encounter stays unresolved.
    result.m_Resources.clear();
    for (const NetworkObjectRef& ref : m_Nests) {
        auto* nest = dynamic_cast<LocustNest*>(ref.Get());
        if (IsLiveActor(nest))
            result.m_Resources[nest->m_StrategyId] = nest->GetResources();
    }
    result.m_Outcome =
        result.m_Resources.empty() ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
}

void LinkLocustEncounter()
{
}
