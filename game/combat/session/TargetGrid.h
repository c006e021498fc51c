#pragma once
// A per-frame index of the battle's actors for the weapon banks' fallback
// search: a uniform grid with one entry per actor (its picking-sphere centre,
// the reach of its scene objects around that centre, its player index).
//
// The battle builds it at the start of a frame, before the weapons step, and
// closes it after that step: the actors do not move in between. It is valid
// only in the frame and at the battle time it was built in, while no entity
// left the world since; entities spawned after the build are searched one by
// one. The search gives the actor the world's radius query would give when
// filtered and tried nearest first, so both paths pick the same target.
#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class Actor;
class GameCombatSim;

class TargetGrid {
public:
    // Whether the candidate is one the caller may take (its own tests).
    using AcceptFunction = std::function<bool(Actor*)>;

    TargetGrid() = default;
    TargetGrid(const TargetGrid&) = delete;
    TargetGrid& operator=(const TargetGrid&) = delete;

    // Indexes every spawned actor of the battle's world that has objects in
    // the world's partition; the grid is then valid.
    void Build(GameCombatSim& battle);
    void Invalidate() { m_bBuilt = false; }
    bool IsValid() const;

    // The nearest actor (by squared distance from origin to its picking-sphere
    // centre, the earlier entry among equals) whose scene objects meet the
    // sphere, with a class bit in classBits, a relation <= 0 to the player,
    // targetable and accepted; null for none. distanceSq receives its distance.
    Actor* FindNearest(const Vec3& origin, float radius, int32_t playerIndex, uint8_t classBits,
                       const AcceptFunction& accept, float& distanceSq);

    int32_t GetEntryCount() const { return static_cast<int32_t>(m_Entries.size()); }

private:
    struct Entry {
        Actor* m_pActor = nullptr;
        Vec3 m_Centre = {0.0f, 0.0f, 0.0f};
        // Distance from the centre to the far side of the farthest object.
        float m_Reach = 0.0f;
        int32_t m_PlayerIndex = -1;
    };

    bool MakeEntry(Actor* actor, Entry& entry) const;
    void AddSpawnedSinceBuild();
    int32_t CellIndex(int32_t x, int32_t y, int32_t z) const { return (z * m_Dims[1] + y) * m_Dims[0] + x; }
    void CollectCell(int32_t cell, const Vec3& origin, float radius, int32_t playerIndex, uint8_t classBits);
    void CollectEntry(int32_t index, const Vec3& origin, float radius, int32_t playerIndex,
                      uint8_t classBits);

    GameCombatSim* m_pBattle = nullptr;
    bool m_bBuilt = false;
    uint32_t m_Frame = 0;
    float m_Time = 0.0f;
    uint32_t m_UnspawnCount = 0;
    size_t m_SpawnedCount = 0;

    std::vector<Entry> m_Entries;
    // Entries added after the build, outside the cells.
    std::vector<int32_t> m_Loose;
    float m_MaxReach = 0.0f;
    Vec3 m_Min = {0.0f, 0.0f, 0.0f};
    float m_CellSize = 1.0f;
    int32_t m_Dims[3] = {1, 1, 1};
    // Entries of cell c: m_CellEntries[m_CellStart[c] .. m_CellStart[c + 1]).
    std::vector<int32_t> m_CellStart;
    std::vector<int32_t> m_CellEntries;
    // Collected and not yet tried: (squared distance, entry).
    std::vector<std::pair<float, int32_t>> m_Pool;
};
