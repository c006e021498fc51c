/*
 * Queues computer players by id and turns each accepted entry into one SNMRunAI for the first
 * client.
 */
#include "game/strategy/model/AIStartList.h"

#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/StrategyHostLink.h"

void AIStartList::Add(int32_t playerId, const std::string& saveName, bool flag)
{
    // Removing first keeps ids unique; a player added again moves to the back.
    Remove(playerId);
    m_Entries.push_back({playerId, saveName, flag});
}

void AIStartList::Remove(int32_t playerId)
{
    std::erase_if(m_Entries, [playerId](const Entry& entry) { return entry.m_PlayerId == playerId; });
}

int32_t AIStartList::SendWaiting(IStrategyHostLink& link, int32_t firstClientId,
                                 const std::function<bool(int32_t playerId)>& mayStart)
{
    if (firstClientId < 0)
        return 0;
    int32_t sent = 0;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        // An empty mayStart accepts everyone; a refused player stays queued for a later call.
        if (mayStart && !mayStart(it->m_PlayerId)) {
            ++it;
            continue;
        }
        SNMRunAI run;
        run.m_PlayerId = it->m_PlayerId;
        run.m_SavedGameName = it->m_SaveName;
        run.m_bFlag = it->m_bFlag;
        link.SendTo(firstClientId, run);
        ++sent;
        // The iterator continues from what erase returns, since the erased one is invalid.
        it = m_Entries.erase(it);
    }
    return sent;
}
