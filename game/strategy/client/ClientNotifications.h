#pragma once
// The numbered notifications waiting for the players' clients: one queue per
// player index, read oldest first. The strategy rules post through
// IClientNotifications; a client reads and pops its own player's queue.
#include "game/strategy/model/ClientNotificationLink.h"

#include <cstdint>
#include <deque>

class ClientNotifications : public IClientNotifications {
public:
    // Player indexes 0 to 13.
    static constexpr int32_t kMaxPlayers = 14;

    bool PostNotification(int32_t playerIndex, int32_t number) override;

    // The oldest number queued for the player, left in place; false when none is.
    bool ReadNotification(int32_t playerIndex, int32_t& outNumber) const;
    // The same, taken off the queue.
    bool PopNotification(int32_t playerIndex, int32_t& outNumber);
    // 0 for an index that names no player.
    int32_t GetNotificationCount(int32_t playerIndex) const;
    void Clear(int32_t playerIndex);
    void ClearAll();

private:
    static bool IsPlayerIndex(int32_t playerIndex) { return playerIndex >= 0 && playerIndex < kMaxPlayers; }

    std::deque<int32_t> m_Queues[kMaxPlayers];
};
