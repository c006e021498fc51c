#pragma once
// How many times each object was the subject of a forwarded server event, per
// player index. The server's event dispatcher raises the count of an object
// right after it has forwarded an event of the counted code to that player.
// Counts are kept in maps ordered by object id, so every machine walks them
// in the same order.
#include <cstdint>
#include <map>

class NetworkObject;

class EventCounter {
public:
    static constexpr int32_t kMaxPlayers = 16;
    // The server event code whose forwarding is counted.
    static constexpr int32_t kCountedEventCode = 22;

    // Raises the object's count for the player (from 0 when missing); a
    // missing object counts under id 0. False, with a log line, for a player
    // index outside 0 to kMaxPlayers - 1.
    bool Increment(int32_t playerIndex, const NetworkObject* object);
    // The count of the object id for the player; 0 when none.
    int32_t Get(int32_t playerIndex, uint32_t objectId) const;
    void Clear();

private:
    std::map<uint32_t, int32_t> m_Counts[kMaxPlayers];
};
