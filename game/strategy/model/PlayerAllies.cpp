// The list of a player's allies, as the diplomacy screen shows it.
#include "game/strategy/model/StrategyPlayer.h"

void StrategyPlayer::GetAllies(std::vector<StrategyPlayer*>& out) const
{
    // Member bits without an alliance are left-overs of a dissolved one.
    if (m_Team.m_AllianceId == -1 || !m_pSim)
        return;
    const int32_t count = m_pSim->GetPlayerCount();
    for (int32_t i = 0; i < count; ++i) {
        StrategyPlayer* other = m_pSim->GetPlayerAt(i);
        if (!other || other == this)
            continue;
        const int32_t index = other->GetPlayerIndex();
        if (index >= 0 && index < 32 && (m_Team.m_AllianceMask & (1u << index)) != 0)
            out.push_back(other);
    }
}
