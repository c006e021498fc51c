/*
 * Fields either a hive with its swarmers or a single larva, as the strategy layer's stage value
 * selects, and reports what is left of them. Setup builds the one monster, places it and keeps a
 * reference to it. The result looks at both references, so a larva assigned through SetLarva
 * during a hive battle counts as what the hive left behind.
 */
#include "game/encounters/combat/SwarmEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/encounters/combat/SwarmHive.h"
#include "game/encounters/combat/SwarmLarva.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SwarmTunables.h"
#include "game/encounters/combat/Swarmer.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <algorithm>

namespace {

const EntityFactoryOf<SwarmEncounter> s_SwarmEncounterFactory;

} // namespace

ClassDesc SwarmEncounter::s_ClassDesc("SwarmEncounter", "CombatEncounterBase", &s_SwarmEncounterFactory);

SwarmEncounter::SwarmEncounter() : CombatEncounterBase(ENCOUNTER_SWARM)
{
}

SwarmHive* SwarmEncounter::GetHive() const
{
    auto* hive = dynamic_cast<SwarmHive*>(m_Hive.Get());
    return IsLiveActor(hive) ? hive : nullptr;
}

SwarmLarva* SwarmEncounter::GetLarva() const
{
    auto* larva = dynamic_cast<SwarmLarva*>(m_Larva.Get());
    return IsLiveActor(larva) ? larva : nullptr;
}

void SwarmEncounter::SetLarva(ShipBase* larva)
{
    m_Larva.Assign(larva);
}

int32_t SwarmEncounter::GetStage() const
{
    const EncounterCombatData* data = GetCombatData();
    // Without combat data the stage is 0, which means a hive battle.
    return data ? data->m_Value : 0;
}

int32_t SwarmEncounter::GetStageOutcome() const
{
    // The hive is tested first, so a larva does not matter while the hive lives. Only when neither
    // lives is the result -1.
    if (GetHive())
        return 0;
    return GetLarva() ? 1 : -1;
}

void SwarmEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    const CombatPlayer* npc = GetPlayer();
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    const int32_t stage = GetStage();
    // 1.
    ShipLaunchParams record;
    if (!GetShips().empty())
        record = GetShips().front();
    else
        record = MonsterSpawnRecord(npc, stage == 1 ? swarmsections::kLarva : swarmsections::kHive);
    const Vec3 direction = GetApproachDirection(*battle, npcIndex);
    if (stage == 0) {
        // 2.
        auto* hive = dynamic_cast<SwarmHive*>(
            battle->CreateEntity(&SwarmHive::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (hive && hive->Spawn(record)) {
            m_Hive.Assign(hive);
            // Runways come from frames of the built hive, so this has to follow the successful
            // build.
            AddRunwaysAtFrames(*hive, FindFramesByPrefix(*hive, 0, "Bee"), g_SwarmSwarmerLaunchRange, 0);
            CreateCarriedCraft(g_SwarmNumSwarmers, 0, *hive,
                               MonsterSpawnRecord(*battle, hive->GetPlayerIndex(), swarmsections::kSwarmer),
                               Swarmer::s_ClassDesc);
            // The first launch waits a full period from now instead of coming at once.
            hive->SetNextLaunch(battle->GetTime() + g_SwarmLaunchPeriod);
            PlaceAtArrival(*hive, direction);
            // Comes last, when runways, craft and position are all in place.
            hive->EntityBase::Spawn();
        } else if (hive) {
            LogWarning("SwarmEncounter: the hive did not build\n");
            battle->DestroyEntity(hive);
        }
    } else if (stage == 1) {
        // 3.
        auto* larva = dynamic_cast<SwarmLarva*>(
            battle->CreateEntity(&SwarmLarva::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (larva && larva->Spawn(record)) {
            m_Larva.Assign(larva);
            PlaceAtArrival(*larva, direction);
            larva->EntityBase::Spawn();
        } else if (larva) {
            LogWarning("SwarmEncounter: the larva did not build\n");
            battle->DestroyEntity(larva);
        }
    }
    // 4. Any other stage (the strategy side's -1) fields nothing. 5.
    SetNextThink(g_SwarmEncounterThinkPeriod);
}

void SwarmEncounter::Think()
{
    // Only rearms itself; the encounter changes no state while the battle runs.
    SetNextThink(g_SwarmEncounterThinkPeriod);
}

void SwarmEncounter::FillResult(EncounterResult& result)
{
    const int32_t outcome = GetStageOutcome();
    // Despite its name this takes the three-way stage outcome: 0, 1 or -1.
    result.m_NotAHive = outcome;
    result.m_Health = TripleSum();
    if (GetStage() == 0 && outcome == 1) {
        // Needs no null test, because an outcome of 1 means that the larva was found alive just
        // above.
        const SwarmLarva* larva = GetLarva();
        // The smaller count bounds the loop: a larva with two sections sets indices 0 and 1, one
        // with five sets only 0 to 2.
        const int32_t sections = std::min(larva->GetSectionCount(), 3);
        for (int32_t i = 0; i < sections; ++i)
            result.m_Health.Set(i, larva->GetSection(i)->GetHealth());
    }
    // While a hive or larva survives, the general outcome is left as the caller set it and no
    // bonus is drawn.
    if (outcome != -1)
        return;
    result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    // The upper bound is raised to the lower one if it is set below it: with 1000 and 800 the draw
    // runs from 1000 to 1000.
    const int32_t bonus = RandomIntTriangular(battle->GetSeedState(), g_SwarmMinSavingsBonus,
                                              std::max(g_SwarmMinSavingsBonus, g_SwarmMaxSavingsBonus));
    AwardMonsterSavingsBonus(*battle, GetPlayer(), bonus);
}

void LinkSwarmEncounter()
{
}
