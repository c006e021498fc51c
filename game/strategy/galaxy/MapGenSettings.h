#pragma once
// What a galaxy is generated from: the shape, the numbers of systems and
// players, the start systems each player is to receive, the seed and the
// separation offset. The same settings give the same map on every machine.
#include <cstdint>

struct MapGenSettings {
    static constexpr int32_t kMaxPlayers = 14;

    int32_t m_Shape = 0;
    int32_t m_NumSystems = 0;
    int32_t m_NumPlayers = 0;
    // Start systems per player slot (0 = none).
    int32_t m_StartCount[kMaxPlayers] = {};
    uint32_t m_Seed = 0;
    // Added to both ends of the wanted separation; limited to [-2, 2] when used.
    float m_SeparationOffset = 0.0f;

    void Clear() { *this = MapGenSettings(); }
    // The start count of a player slot; 0 outside the slots.
    int32_t GetStartCount(int32_t player) const
    {
        return player >= 0 && player < kMaxPlayers ? m_StartCount[player] : 0;
    }
};
