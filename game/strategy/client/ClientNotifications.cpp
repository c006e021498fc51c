/*
 * Keeps a first-in, first-out queue of numbers per player; each access checks the player index
 * first, because it goes straight into a fixed array. Nothing removes duplicates, so a number
 * posted twice is read twice.
 */
#include "game/strategy/client/ClientNotifications.h"

#include "engine/core/Log.h"

bool ClientNotifications::PostNotification(int32_t playerIndex, int32_t number)
{
    if (!IsPlayerIndex(playerIndex)) {
        LogWarningLevel(2, "ClientNotifications::PostNotification: no player %d for notification %d\n",
                        playerIndex, number);
        return false;
    }
    m_Queues[playerIndex].push_back(number);
    return true;
}

// outNumber is written only on success; after false it holds what the caller put there.
bool ClientNotifications::ReadNotification(int32_t playerIndex, int32_t& outNumber) const
{
    if (!IsPlayerIndex(playerIndex) || m_Queues[playerIndex].empty())
        return false;
    outNumber = m_Queues[playerIndex].front();
    return true;
}

bool ClientNotifications::PopNotification(int32_t playerIndex, int32_t& outNumber)
{
    // ReadNotification also rules out a bad index and an empty queue, on which pop_front would be
    // undefined.
    if (!ReadNotification(playerIndex, outNumber))
        return false;
    m_Queues[playerIndex].pop_front();
    return true;
}

int32_t ClientNotifications::GetNotificationCount(int32_t playerIndex) const
{
    return IsPlayerIndex(playerIndex) ? static_cast<int32_t>(m_Queues[playerIndex].size()) : 0;
}

void ClientNotifications::Clear(int32_t playerIndex)
{
    if (IsPlayerIndex(playerIndex))
        m_Queues[playerIndex].clear();
}

void ClientNotifications::ClearAll()
{
    for (std::deque<int32_t>& queue : m_Queues)
        queue.clear();
}
