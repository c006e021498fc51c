#pragma once
// What the server keeps for the players' clients between turn updates: one
// entry per player index into which the rules queue the player's client
// notifications, and the queued entries of the client updates, each addressed
// to players by a mask of two bits per player (bits 2i and 2i + 1 for player i).
#include <cstdint>
#include <vector>

struct PlayerClientEntry {
    // Client notification numbers (ClientNotificationNumber), oldest first.
    std::vector<int32_t> m_Notifications;
};

struct ClientQueueEntry {
    uint32_t m_PlayerMask = 0; // two bits per player index
    uint32_t m_ObjectID = 0;
    int32_t m_Code = 0;
    int32_t m_Data = 0;
};

// The two-bit mask of player index i (0 for an index outside 0 to 15).
inline uint32_t TwoBitPlayerMask(int32_t playerIndex)
{
    return playerIndex >= 0 && playerIndex < 16 ? 3u << (2 * playerIndex) : 0u;
}
