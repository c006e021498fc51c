#include "game/strategy/server/EncounterResultContext.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/ServerSystem.h"

#include <algorithm>
#include <cstddef>

void EncounterResultContext::ApplyBioWeaponHits()
{
    if (!m_pBioWeaponHits || m_pBioWeaponHits->empty() || !m_pSystem)
        return;
    if (m_pSystem->GetPopulation() <= 0) {
        if (m_ColonyOwnerIndex == -1)
            LogDebug("PLAGUE: Ignoring bio weapon hits because %s is uninhabited.\n",
                     m_pSystem->m_Name.c_str());
        else
            LogDebug("PLAGUE: Ignoring bio weapon hits because colony on %s was destroyed.\n",
                     m_pSystem->m_Name.c_str());
        return;
    }
    m_pSystem->HaltGrowth();

    for (const BioWeaponHit& hit : *m_pBioWeaponHits) {
        // The result comes from a battle host: a record outside the plague
        // types or with negative hits is damaged and skipped.
        if (hit.m_PlagueType < 0 || hit.m_PlagueType >= BioWeaponTotals::kTypeCount || hit.m_Hits < 0) {
            LogWarningLevel(
                2, "EncounterResultContext::ApplyBioWeaponHits: skipping %d hits of plague type %d\n",
                hit.m_Hits, hit.m_PlagueType);
            continue;
        }
        StrategyPlayer* attacker = nullptr;
        if (hit.m_Participant >= 0 && static_cast<size_t>(hit.m_Participant) < m_Participants.size())
            attacker = m_Participants[static_cast<size_t>(hit.m_Participant)];
        const bool infected =
            m_pSystem->InfectPlague(hit.m_PlagueType, attacker, static_cast<float>(hit.m_Hits));
        const size_t type = static_cast<size_t>(hit.m_PlagueType);
        m_BioWeapons.m_TotalHits = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(m_BioWeapons.m_TotalHits) + hit.m_Hits, INT32_MAX));
        m_BioWeapons.m_HitsByType[type] = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(m_BioWeapons.m_HitsByType[type]) + hit.m_Hits, INT32_MAX));
        if (infected) {
            m_BioWeapons.m_bAnyInfection = true;
        } else {
            m_BioWeapons.m_ResistedByType[type] = true;
            m_BioWeapons.m_bAnyResisted = true;
        }
    }
}
