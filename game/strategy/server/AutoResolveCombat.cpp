#include "game/strategy/server/AutoResolveCombat.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

AutoResolveCombat::AutoResolveCombat(const void* combatData, const TurnEncounter& encounter,
                                     const CombatParticipantList& decisions, CombatResultRecord& result)
    : m_pCombatData(combatData), m_Encounter(encounter), m_Decisions(decisions), m_Result(result)
{
}

bool AutoResolveCombat::Run(int32_t turn)
{
    if (m_bDone) {
        LogWarningLevel(2, "AutoResolveCombat::Run: encounter %d is resolved already.\n",
                        static_cast<int>(m_Encounter.m_ID));
        return false;
    }
    m_bDone = true;

    CombatDescriptor& battle = m_Result.m_Descriptor;
    battle.m_CombatId = m_Encounter.m_ID;
    battle.m_Turn = turn;
    battle.m_Position = m_Encounter.m_Position;
    battle.m_bAutomatic = true;
    if (const IStarSystem* system = m_Encounter.m_pSystem) {
        battle.m_SystemId = static_cast<int32_t>(system->GetID());
        if (const StrategyPlayer* owner = system->GetOwner()) {
            // Nothing was fought, so the colony stands.
            battle.m_ColonyOwner = static_cast<int32_t>(owner->GetID());
            battle.m_bColonyDestroyed = false;
        }
    }

    // One entry per participant, in the encounter's order; every ship comes
    // out as it went in.
    m_Result.m_ParticipantStats.assign(m_Encounter.m_Participants.size(), CombatParticipantStats());
    for (const TurnEncounter::Participant& side : m_Encounter.m_Participants) {
        CombatPlayerStatus status;
        status.m_PlayerId = side.m_pPlayer ? static_cast<int32_t>(side.m_pPlayer->GetID()) : 0;
        status.m_Status = CombatPlayerStatus::STATUS_ENGAGED;
        battle.m_Players.push_back(status);
        for (const StarFleet* fleet : side.m_Fleets) {
            if (!fleet)
                continue;
            for (const auto& ship : fleet->m_Ships) {
                ShipDamageState state;
                state.m_ShipId = static_cast<int32_t>(ship->GetID());
                state.m_Health = ship->m_Health;
                state.m_Mounts = ship->m_MountHealth;
                m_Result.m_DamageStates.push_back(state);
            }
        }
    }
    return true;
}
