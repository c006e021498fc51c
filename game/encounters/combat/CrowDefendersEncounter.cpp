/*
 * Turns the encounter's launch entries into ships at the start of a battle, puts them in the
 * reserves and, at the end, judges the outcome by who still has ships. HandlePostInit keeps a
 * reference to each ship that was built in m_Defenders, and FillResult rests on that list, so an
 * entry that failed to build has no say in the outcome.
 */
#include "game/encounters/combat/CrowDefendersEncounter.h"

#include "engine/core/Log.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

namespace {

const EntityFactoryOf<CrowDefendersEncounter> s_CrowDefendersEncounterFactory;

} // namespace

ClassDesc CrowDefendersEncounter::s_ClassDesc("CrowDefendersEncounter", "CombatEncounterBase",
                                              &s_CrowDefendersEncounterFactory);

void LinkCrowDefendersEncounter()
{
}

CrowDefendersEncounter::CrowDefendersEncounter() : CombatEncounterBase(ENCOUNTER_CROWDEFENDERS)
{
}

void CrowDefendersEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    for (const ShipLaunchParams& entry : GetShips()) {
        auto* ship =
            dynamic_cast<ShipBase*>(battle->CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!ship)
            continue;
        // The ship was created unspawned so that the launch entry can shape it first. One that
        // does not build is destroyed here and the loop goes on with the next entry.
        if (!ship->Spawn(entry)) {
            LogWarning("CrowDefendersEncounter: the defender \"%s\" did not build\n",
                       entry.m_DesignName.c_str());
            battle->DestroyEntity(ship);
            continue;
        }
        ship->m_bNeverRetreat = true;
        m_Defenders.emplace_back(ship);
        if (Reserves* reserves = battle->GetReserves())
            reserves->AddReserveShip(ship);
    }
}

void CrowDefendersEncounter::FillResult(EncounterResult& result)
{
    // A reference reads null once its ship is gone; dropping those first makes empty() below mean
    // that no defender is left.
    std::erase_if(m_Defenders, [](const NetworkObjectRef& ref) { return ref.Get() == nullptr; });
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    size_t intruders = 0;
    for (int32_t i = 0; battle && i < battle->GetPlayerCount(); ++i) {
        const CombatPlayer* player = battle->GetPlayer(i);
        // Relations are not looked at: the ships of each player but the encounter's own count as
        // intruders.
        if (player && player != npc)
            intruders += player->m_Ships.size();
    }
    // The intruders are tested first, so if both sides lost everything the encounter still reports
    // its own victory.
    if (intruders == 0)
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
    else
        result.m_Outcome =
            m_Defenders.empty() ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
}
